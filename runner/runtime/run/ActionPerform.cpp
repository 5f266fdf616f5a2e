#include "run/ActionPerform.h"

#include <algorithm>
#include <array>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "lang/FunctionCall.h"

namespace tarvo {

namespace {

// The value of argument i: its constant, or its expression run for the pair.
void argumentValue(CINSTANCE* self, CINSTANCE* other, const CACTION& a, size_t i, RVALUE& into) {
    if (a.argument_kinds[i] == -1) {
        into = a.argument_values[i];
    } else if (a.argument_codes[i]) {
        CODE_EXECUTE(self, other, a.argument_codes[i].get(), into);
    }
}

// A function action: arguments into a fresh array, then the call. False
// when the action has no target (a function name that was not found).
bool callFunction(CINSTANCE* self, CINSTANCE* other, CACTION& a, RVALUE& result) {
    if (a.function_id < 0) {
        if (!a.missing_target_logged)
            LOG_WARNING("Action function " + a.function_name + " has no defined target", "Perform_Action");
        a.missing_target_logged = true;
        return false;
    }
    ARGUMENT_RELATIVE = a.may_be_relative && a.relative;
    std::array<RVALUE, ACTION_MAX_ARGUMENTS> args {};
    const int32_t n = std::clamp(a.argument_count, 0, ACTION_MAX_ARGUMENTS);
    for (int32_t i = 0; i < n; ++i) argumentValue(self, other, a, static_cast<size_t>(i), args[static_cast<size_t>(i)]);
    return CALL_FUNCTION_ID(a.function_id, self, other, n, args.data(), result);
}

// A code action: the arguments go into ARGUMENT (saved and restored around
// the run), each expression seeing the earlier ones' new values.
RVALUE runCode(CINSTANCE* self, CINSTANCE* other, const CACTION& a) {
    const int32_t n = std::clamp(a.argument_count, 0, ACTION_MAX_ARGUMENTS);
    std::array<RVALUE, ACTION_MAX_ARGUMENTS> saved {};
    for (int32_t i = 0; i < n; ++i) saved[static_cast<size_t>(i)] = ARGUMENT[static_cast<size_t>(i)];
    const bool savedRelative = ARGUMENT_RELATIVE;
    ARGUMENT_RELATIVE = a.may_be_relative && a.relative;
    ARGUMENT_WRITTEN |= (1u << n) - 1;
    for (int32_t i = 0; i < n; ++i) argumentValue(self, other, a, static_cast<size_t>(i), ARGUMENT[static_cast<size_t>(i)]);
    RVALUE result;
    if (a.code) CODE_EXECUTE(self, other, a.code.get(), result);
    for (int32_t i = 0; i < n; ++i) ARGUMENT[static_cast<size_t>(i)] = saved[static_cast<size_t>(i)];
    ARGUMENT_RELATIVE = savedRelative;
    return result;
}

}  // namespace

void PERFORM_ACTION_NORMAL(CINSTANCE* self, CINSTANCE* other, CACTION& a) {
    if (a.execution_kind != 1) {
        PERFORM_ACTION_NORMAL_CODE(self, other, a);
        return;
    }
    RVALUE dropped;
    callFunction(self, other, a, dropped);
}

bool PERFORM_ACTION_QUESTION(CINSTANCE* self, CINSTANCE* other, CACTION& a) {
    if (a.execution_kind != 1) return PERFORM_ACTION_QUESTION_CODE(self, other, a);
    // The answer is the result's real part whatever its kind, also when the
    // call failed: a script failing at run time leaves its string "ERROR"
    // over the real its last assignment wrote.
    RVALUE r;
    callFunction(self, other, a, r);
    return VALUE_TRUE(r.real) != a.not_flag;
}

void PERFORM_ACTION_NORMAL_CODE(CINSTANCE* self, CINSTANCE* other, CACTION& a) {
    if (a.execution_kind == 2) runCode(self, other, a);
}

bool PERFORM_ACTION_QUESTION_CODE(CINSTANCE* self, CINSTANCE* other, CACTION& a) {
    if (a.execution_kind != 2) return false;
    return VALUE_TRUE(runCode(self, other, a).real) != a.not_flag;
}

bool LIBRARY_EXECUTE_INITCODE() {
    for (const std::string& text : LIBCODE) {
        if (text.empty()) continue;
        CCODE code(text, false);
        if (!code.COMPILE()) {
            ERROR_SHOW("COMPILATION ERROR in library initialization code" + CODE_ERROR_STRING, true);
            G_CODE_ERROR_OCCURED = false;
            continue;
        }
        CINSTANCE temporary(0, 0, 0, 0);
        RVALUE dropped;
        CODE_EXECUTE(&temporary, &temporary, &code, dropped);
    }
    return true;
}

}  // namespace tarvo
