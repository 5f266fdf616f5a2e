#pragma once
// The single way into the runner's variables: the built-in variable table,
// the global variables with their globalvar declarations, and reads and
// writes by id for one instance or through an instance selector.
//   ids below 10000 go to the built-in table, the others to a variable list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/Code.h"
#include "lang/Value.h"
#include "values/VariableList.h"

namespace tarvo {

class CINSTANCE;
class CSTREAM;

using TGETVARROUTINE = bool (*)(CINSTANCE* instance, int32_t index, RVALUE& value);
using TSETVARROUTINE = bool (*)(CINSTANCE* instance, int32_t index, const RVALUE& value);

struct RBUILTINVAR {
    std::string name;  // at most 64 bytes
    TGETVARROUTINE getter = nullptr;
    TSETVARROUTINE setter = nullptr;
    bool can_set = false;
};

inline constexpr int32_t BUILTIN_MAX = 500;
// Variable ids below this are built-in variables (read and written through
// their routines); the others live in variable lists.
inline constexpr int32_t VARIABLE_BUILTIN_LIMIT = 10000;

// Adds a built-in variable. The ones named argument0 to argument15 are the
// argument slots: their getter must give ARGUMENT[N], which the interpreter
// reads directly (their writes go through the setter). Only their setters
// and that of "argument" (any slot) may write ARGUMENT for good: see
// ARGUMENT_WRITTEN.
void VARIABLE_BUILTIN_ADD(const std::string& name, TGETVARROUTINE getter, TSETVARROUTINE setter, bool canSet);
// The argument slot read by built-in variable `id`, or none.
extern std::array<int8_t, BUILTIN_MAX> VARIABLE_BUILTIN_ARGUMENT_SLOT;  // -1: not an argument variable
inline RVALUE* VARIABLE_BUILTIN_ARGUMENT(int32_t id) {
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(BUILTIN_MAX)) return nullptr;
    const int8_t slot = VARIABLE_BUILTIN_ARGUMENT_SLOT[static_cast<size_t>(id)];
    return slot < 0 ? nullptr : &ARGUMENT[static_cast<size_t>(slot)];
}
int32_t VARIABLE_BUILTIN_FIND(const std::string& name);
std::string VARIABLE_BUILTIN_FIND_NAME(int32_t id);
int32_t BUILTIN_NUMB();
// Empties the built-in table (tests; the runner fills it once).
void RESET_BUILTIN_VARIABLES();

// The global variables of the run: their store and which user variables were
// declared with globalvar (by id - 100000; the table starts with 10,000
// entries and grows). One object for the whole run, so references to it stay
// valid across loads and resets.
struct RGLOBALVARIABLES {
    CVARIABLELIST list;
    std::vector<uint8_t> declared = std::vector<uint8_t>(10000, 0);
    // Whether any entry of `declared` is set (most runs declare none, and
    // every read of a variable without an instance asks).
    bool anyDeclared = false;
};

inline RGLOBALVARIABLES& VARIABLE_GLOBALS() {
    static RGLOBALVARIABLES globals;
    return globals;
}

void VARIABLE_GLOBAL_INIT();
void VARIABLE_GLOBAL_DECLARE(int32_t id);
inline bool VARIABLE_GLOBAL_DECLARED(int32_t id) {
    if (!VARIABLE_GLOBALS().anyDeclared) return false;
    const std::vector<uint8_t>& declared = VARIABLE_GLOBALS().declared;
    const int64_t k = static_cast<int64_t>(id) - 100000;
    return k >= 0 && static_cast<uint64_t>(k) < declared.size() && declared[static_cast<size_t>(k)] != 0;
}
void VARIABLE_GLOBAL_SETVAR(int32_t id, int32_t index, const RVALUE& value);
// A variable of `list` as the language reads it: a miss gives false and
// leaves `value` alone, or real 0 (the string part kept) and true when the
// game option for unset variables is on.
bool VARIABLE_LIST_GETVAR(const CVARIABLELIST& list, int32_t id, int32_t index, RVALUE& value);
bool VARIABLE_GLOBAL_GETVAR(int32_t id, int32_t index, RVALUE& value);
CVARIABLELIST& VARIABLE_GLOBAL_LIST();
size_t VARIABLE_GLOBAL_DECLCOUNT();

// The saved-game block of the global variables (version 700).
void VARIABLE_GLOBAL_SAVETOBYTES(std::string& out);
// False for a block that does not fit in `size` bytes; then nothing changes.
bool VARIABLE_GLOBAL_LOADFROMBYTES(const uint8_t* data, size_t size, size_t& consumed);
// The same on the runner's stream; a damaged block throws StreamReadError
// and changes nothing.
void VARIABLE_GLOBAL_SAVETOSTREAM(CSTREAM& stream);
void VARIABLE_GLOBAL_LOADFROMSTREAM(CSTREAM& stream);

bool VARIABLE_GETVALUE_DIRECT(CINSTANCE* instance, int32_t id, int32_t index, RVALUE& value);
bool VARIABLE_SETVALUE_DIRECT(CINSTANCE* instance, int32_t id, int32_t index, const RVALUE& value);
bool VARIABLE_GETVALUE(int32_t selector, int32_t id, int32_t index, RVALUE& value);
bool VARIABLE_SETVALUE(int32_t selector, int32_t id, int32_t index, const RVALUE& value);

// The instance of the current room with this id, or none (marked instances
// are returned too; callers skip them). Of several with one id, the last in
// the list or one of the two this gave last; `passMarked` (a read) passes
// over a remembered one that is marked and looks on.
CINSTANCE* VARIABLE_FIND_INSTANCE(int32_t id);
CINSTANCE* VARIABLE_FIND_INSTANCE(int32_t id, bool passMarked);

}  // namespace tarvo
