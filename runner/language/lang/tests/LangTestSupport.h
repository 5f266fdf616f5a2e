#pragma once
// Shared fixture of the language tests: a fresh runner state per test (name
// tables, constants, globals, errors, hooks) with one instance in a room.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/RunGlobals.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"

namespace tarvo::test {

class LangTest : public ::testing::Test {
protected:
    void SetUp() override {
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_VARIABLE_NAMES();
        RESET_BUILTIN_VARIABLES();
        CODE_CONSTANT_INIT();
        VARIABLE_GLOBAL_INIT();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        self_ = std::make_unique<CINSTANCE>(0.0, 0.0, 100001, 0);
        room_.CLEAR();
        room_.ADD(self_.get());
        SET_CURRENT_INSTANCES(&room_);
    }
    void TearDown() override {
        SET_CURRENT_INSTANCES(nullptr);
        RESET_ZDR_HOST();
    }

    // Compiles and runs; returns the error text or the value as zdr-run prints it.
    std::string run(const std::string& text, bool expression = false) {
        CCODE code(text, expression);
        RVALUE result;
        if (!code.COMPILE() || !EXECUTEIT(self_.get(), self_.get(), &code, result)) return CODE_ERROR_STRING;
        if (result.kind == VALUE_STRING) return "string " + result.str;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", result.real);
        return std::string("real ") + buffer;
    }

    // The message part of the recorded error (after "position N: ").
    static std::string message(const std::string& errorText) {
        size_t p = errorText.find(": ", errorText.rfind("position"));
        return p == std::string::npos ? errorText : errorText.substr(p + 2);
    }

    std::unique_ptr<CINSTANCE> self_;
    CINSTANCELIST room_;
};

}  // namespace tarvo::test
