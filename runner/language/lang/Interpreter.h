#pragma once
// The tree interpreter's environment and result codes. Its entry points
// (EXECUTEIT, CODE_EXECUTE, CODE_EXECUTE_SPECIAL, the nesting count) are part
// of the language's public header, lang/Zdr.h.
#include <cstdint>

#include "values/VariableList.h"
#include "lang/Zdr.h"

namespace tarvo {

// One execution's environment.
struct RENV {
    CINSTANCE* self = nullptr;
    CINSTANCE* other = nullptr;
    const CCODE* code = nullptr;
};

// Result codes of statements and expressions.
inline constexpr int32_t RESULT_OK = 0;
inline constexpr int32_t RESULT_ERROR = -1;
inline constexpr int32_t RESULT_EXIT = -2;
inline constexpr int32_t RESULT_BREAK = -3;
inline constexpr int32_t RESULT_CONTINUE = -4;

}  // namespace tarvo
