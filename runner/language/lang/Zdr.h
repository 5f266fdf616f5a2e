#pragma once
// The ZDR language: the one header for code that compiles and runs ZDR (the
// run loop, actions, scripts, built-ins, tools and tests).
//
// In order of use:
//   LANG_UNIT_START()                       once, before any code is compiled
//   CCODE code(text, expression);           a code object (lang/Code.h)
//   code.COMPILE()                          compile once; false: see CODE_ERROR_STRING
//   EXECUTEIT(self, other, &code, result)   run for a pair of instances, any number of times
//   CODE_ERROR_STRING                       the error of the last compilation or run
//
// Built-in libraries register their functions, variables and constants
// through lang/NameTables.h, lang/VariableAccess.h and lang/Constants.h
// between LANG_UNIT_START and the first compilation; what the language asks
// of the rest of the runner is in core/ZdrHost.h (ZDR_HOST); the error
// window is in lang/Errors.h.
#include <cstdint>
#include <string>

#include "lang/Code.h"
#include "lang/Value.h"

namespace tarvo {

class CINSTANCE;

// Start-up of the language: the constant table with the built-in constants,
// the global variables, and the services the loading units reach through
// their hooks (function lookup, action error display).
void LANG_UNIT_START();

// A fresh run in the same process (tools and tests): no recorded error, no
// error-window text, no global variables. Registered names stay.
void LANG_RESET_RUN();

// Runs a compiled code object for `self` and `other`. The result value is
// written by call statements, assignments and return statements at any
// depth (the last one that ran wins); the interpreter never resets it, so
// the caller chooses its initial content. False after a recorded error.
bool EXECUTEIT(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);
// EXECUTEIT; on failure shows the error (not fatal) and clears the error flag.
bool CODE_EXECUTE(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);
// EXECUTEIT; on failure the result becomes the string "ERROR", nothing is
// shown and the error stays recorded.
bool CODE_EXECUTE_SPECIAL(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);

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

// Text of the error recorded by the last compilation or execution (the first
// error of each wins).
extern std::string CODE_ERROR_STRING;

}  // namespace tarvo
