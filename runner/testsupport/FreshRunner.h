#pragma once
// Tests: the runner's language and run-time state as at start-up, so that
// each test starts from the same place whatever the one before it did.
#include <functional>

#include "core/RunGlobals.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"

namespace tarvo::test {

// Clears the hooks, the function and variable name tables, the built-in
// variables, the recorded error and the run-time globals, and starts the
// language. `beforeLanguage` runs on the empty tables before the language
// starts (a test's own built-in variables go there).
inline void START_FRESH_RUNNER(const std::function<void()>& beforeLanguage = nullptr) {
    RESET_ZDR_HOST();
    RESET_FUNCTION_TABLE();
    RESET_VARIABLE_NAMES();
    RESET_BUILTIN_VARIABLES();
    if (beforeLanguage) beforeLanguage();
    LANG_UNIT_START();
    RESET_ERROR_STATE();
    ResetRunGlobals();
}

}  // namespace tarvo::test
