#pragma once
// The tree interpreter: runs a compiled code object for a pair of instances.
//
// The execution's result value is written by call statements, assignments and
// return statements at any depth (the last one that ran wins); the
// interpreter never resets it, so the caller chooses its initial content.
#include <cstdint>
#include <memory>

#include "lang/Code.h"
#include "lang/VariableList.h"

namespace tarvo {

class CINSTANCE;

struct RENV {
    CINSTANCE* self = nullptr;
    CINSTANCE* other = nullptr;
    std::unique_ptr<CVARIABLELIST> locals;  // created on the first store to a local
    const CCODE* code = nullptr;
};

// Result codes of statements and expressions.
inline constexpr int32_t RESULT_OK = 0;
inline constexpr int32_t RESULT_ERROR = -1;
inline constexpr int32_t RESULT_EXIT = -2;
inline constexpr int32_t RESULT_BREAK = -3;
inline constexpr int32_t RESULT_CONTINUE = -4;

// Deepest nesting of executions (scripts calling scripts) before the
// innermost one fails with "Script recursion too deep." instead of
// exhausting the stack.
inline constexpr int32_t EXECUTE_MAX_NESTING = 400;

// The nesting count shared by executions and by whatever performs code on
// their behalf (events performed inside events count too). ENTER is false,
// and changes nothing, once the limit is reached; every successful ENTER is
// paired with one LEAVE.
bool EXECUTE_NESTING_ENTER();
void EXECUTE_NESTING_LEAVE();
int32_t EXECUTE_NESTING();

// Runs `code`; false after a recorded error (CODE_ERROR_STRING).
bool EXECUTEIT(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);
// EXECUTEIT; on failure shows the error (not fatal) and clears the error flag.
bool CODE_EXECUTE(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);
// EXECUTEIT; on failure the result becomes the string "ERROR", nothing is
// shown and the error stays recorded.
bool CODE_EXECUTE_SPECIAL(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);

}  // namespace tarvo
