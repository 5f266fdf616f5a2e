#pragma once
// The built-in function table and the user variable name table: names to
// ids, fixed at compile time.
//   functions: 0..THE_NUMB-1 built-in, 100000 + index a script,
//              500000 + id an extension function
//   variables: below 100000 a built-in variable, 100000 + index a user variable
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/Value.h"

namespace tarvo {

class CINSTANCE;

inline constexpr int32_t FUNCTION_SCRIPT_BASE = 100000;
inline constexpr int32_t FUNCTION_EXTENSION_BASE = 500000;
inline constexpr int32_t VARIABLE_USER_BASE = 100000;

// A built-in routine: receives all 16 argument slots; the first argc hold the
// arguments, the rest are real 0.
using TROUTINE = RVALUE (*)(CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args);

struct RFUNCTION {
    std::string_view name;  // at most 64 bytes; lives as long as the table
    TROUTINE routine = nullptr;
    int32_t argument_count = -1;  // -1: any number up to 16
};

// Appends a built-in (no duplicate check; lookups find the first). The table
// keeps a copy of the name.
void FUNCTION_ADD(const std::string& name, TROUTINE routine, int32_t argumentCount);
// The same for a name that lives as long as the process (a literal): the
// table refers to it, no copy.
void FUNCTION_ADD_FIXED(std::string_view name, TROUTINE routine, int32_t argumentCount);
// The same for a row that lives as long as the process (a registration
// table's constant row): the table refers to the row itself.
void FUNCTION_ADD_ROW(const RFUNCTION& row);
int32_t FUNCTION_GETARGUMENTS(int32_t id);
bool CODE_FUNCTION_FIND(const std::string& name, int32_t& id);
int32_t THE_NUMB();
const RFUNCTION& FUNCTION_ENTRY(int32_t id);
// The routine of each built-in by id, kept beside the table for the
// interpreter's calls.
extern std::vector<TROUTINE> FUNCTION_ROUTINES;
// The routine of built-in `id`; null for an id outside the table.
inline TROUTINE FUNCTION_ROUTINE(int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < FUNCTION_ROUTINES.size() ? FUNCTION_ROUTINES[static_cast<size_t>(id)]
                                                                          : nullptr;
}

int32_t VARIABLE_FINDNAME(const std::string& name);
std::string VARIABLE_GETNAME(int32_t id);
int32_t CODE_VARIABLE_FIND(const std::string& name);
std::string CODE_VARIABLE_FIND_NAME(int32_t id);
int32_t VARNUMB();

// Empties both tables (tests; a runner fills them once).
void RESET_FUNCTION_TABLE();
void RESET_VARIABLE_NAMES();

}  // namespace tarvo
