#pragma once
// What the loaded extension packages become when the game is prepared: their
// constants, their library functions defined in the external call layer,
// their script functions compiled; their initialisation and finalisation
// functions at game start and end; and the calls of their functions by id
// (the language's function number 500000 + id).
//
// The call tables are keyed by id: a function with a negative id is skipped
// when the tables are built, so the tables hold every id from 0 to the
// largest and nothing else.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "values/Value.h"

namespace tarvo {

class CCODE;
class CINSTANCE;

extern int32_t MAXFUNCTION;
extern std::vector<int32_t> CALLLIST;
extern std::vector<int32_t> CALLKIND;
extern std::vector<std::unique_ptr<CCODE>> CALLCODE;

bool EXTENSION_PREPARE();
bool EXTENSION_INITIALIZE();
bool EXTENSION_FINALIZE();
int32_t EXTENSION_FUNCTION_GETID(const std::string& name);
int32_t EXTENSION_FUNCTION_GETARGUMENTS(int32_t id);
std::string EXTENSION_FUNCTION_GETNAME(int32_t id);
bool EXTENSION_FUNCTION_PERFORM(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argument_count,
                                const RVALUE* arguments, RVALUE& result);

// Start-up of the extension unit: installs the language's extension hooks
// and the run hooks for preparation, game start and game end. Call once
// after LANG_UNIT_START.
void EXTENSION_UNIT_START();
// The runner's end: the call tables released, every external library closed.
void EXTENSION_UNIT_FINISH();

}  // namespace tarvo
