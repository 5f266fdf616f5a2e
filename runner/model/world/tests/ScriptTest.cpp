// Scripts: compiling the list, the failing script named in its error, and
// running with argument slots saved and restored.
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "QrbWriter.h"
#include "core/RunGlobals.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/Zdr.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "run/GameCode.h"
#include "resources/Script.h"
#include "functions/FunctionMisc.h"
#include "variables/BuiltinVariables.h"

namespace tarvo {
namespace {

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_VARIABLE_NAMES();
        RESET_BUILTIN_VARIABLES();
        VARIABLE_BUILTIN_ADD("argument0", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[0]; return true; },
                             nullptr, false);
        VARIABLE_BUILTIN_ADD("argument2", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[2]; return true; },
                             nullptr, false);
        VARIABLE_BUILTIN_ADD("argument15", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[15]; return true; },
                             nullptr, false);
        LANG_UNIT_START();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        SCRIPT_INSTALL_HOOKS();
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
    }
    void TearDown() override {
        SCRIPT_INIT();
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
    }
    static void load(const std::vector<std::string>& texts) {
        std::vector<qrb::Script> scripts;
        for (size_t i = 0; i < texts.size(); ++i) {
            qrb::Script s;
            s.name = "scr_" + std::to_string(i);
            s.text = texts[i];
            scripts.push_back(s);
        }
        CSTREAM st;
        qrb::WriteScripts(st, scripts);
        st.Seek(0);
        ASSERT_TRUE(SCRIPT_LOAD(st));
    }
};

TEST_F(Scripts, ArgumentSlotsAndResult) {
    load({"return argument0 + argument2 + argument15;", "return scr_0(1, 2, 3);"});
    ASSERT_TRUE(SCRIPT_PREPARE());
    for (auto& a : ARGUMENT) a = RVALUE::Real(9);
    CINSTANCE self(0, 0, 100001, -1);
    RVALUE args[2] = {RVALUE::Real(5), RVALUE::Real(6)};
    RVALUE result;
    ASSERT_TRUE(SCRIPT_PERFORM(0, &self, &self, 2, args, result));
    EXPECT_EQ(result.real, 5);  // slots 2 to 15 are 0 inside
    for (const auto& a : ARGUMENT) EXPECT_EQ(a.real, 9);
    // Through the language: a script calling a script.
    ASSERT_TRUE(SCRIPT_PERFORM(1, &self, &self, 0, args, result));
    EXPECT_EQ(result.real, 1 + 3);

    // Over 16 arguments: the first 16 are used.
    std::vector<RVALUE> many(20, RVALUE::Real(1));
    many[15] = RVALUE::Real(100);
    many[16] = RVALUE::Real(1000);
    ASSERT_TRUE(SCRIPT_PERFORM(0, &self, &self, 20, many.data(), result));
    EXPECT_EQ(result.real, 102);

    result = RVALUE::String("untouched");
    EXPECT_FALSE(SCRIPT_PERFORM(-1, &self, &self, 0, args, result));
    EXPECT_FALSE(SCRIPT_PERFORM(5, &self, &self, 0, args, result));
    EXPECT_EQ(result.str, "untouched");
    EXPECT_EQ(SCRIPT_NAME(5), "<undefined>");
    EXPECT_EQ(SCRIPT_DATA(0)->GETTEXT(), SCRIPT_DATA(0)->GETTEXT());
}

// Ifs and whiles whose tests compare argument variables with each other,
// with locals and with constants decide as the comparison says, also on
// strings, and a test that cannot compare fails the script.
TEST_F(Scripts, IfsAndWhilesOnArgumentsDecideAsTheirComparisons) {
    load({"if (argument0 < argument2) return 1; if (argument0 > 5) return 2; return 3;",
          "var n; n = 0; while (argument0 > n) n += 1; return n;",
          "var n; n = 0; while (argument0 * 2 > n) n += 1; return n;"});
    ASSERT_TRUE(SCRIPT_PREPARE());
    CINSTANCE self(0, 0, 100001, -1);
    const RVALUE a = RVALUE::String("a"), b = RVALUE::String("b"), x = RVALUE::String("x");
    const struct {
        int32_t script;
        RVALUE first, third;
        double expected;  // NaN: the script fails
    } cases[] = {
        {0, RVALUE::Real(1), RVALUE::Real(2), 1}, {0, RVALUE::Real(7), RVALUE::Real(9), 1},
        {0, RVALUE::Real(7), RVALUE::Real(2), 2}, {0, RVALUE::Real(3), RVALUE::Real(1), 3},
        {0, a, b, 1},                             {0, a, RVALUE::Real(1), std::nan("")},
        {1, RVALUE::Real(4), RVALUE::Real(0), 4}, {1, x, RVALUE::Real(0), std::nan("")},
        {2, RVALUE::Real(3), RVALUE::Real(0), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "script " << c.script << " expecting " << c.expected);
        RVALUE args[3] = {c.first, RVALUE::Real(0), c.third};
        RVALUE result;
        const bool ran = SCRIPT_PERFORM(c.script, &self, &self, 3, args, result);
        RESET_ERROR_STATE();
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(ran);
            continue;
        }
        ASSERT_TRUE(ran);
        EXPECT_EQ(result.kind, VALUE_REAL);
        EXPECT_EQ(result.real, c.expected);
    }
}

// The sixteen argument slots as scripts see them, with the runner's own
// argument variables: a script sees its arguments and real 0 (no string
// part) in every other slot, may write any slot, and its caller finds every
// slot as it was after the call, also after nested calls and errors.
TEST_F(Scripts, ArgumentSlotRules) {
    RESET_BUILTIN_VARIABLES();
    VARIABLE_BUILTIN_INIT();
    INITMISCFUNCTIONS();
    load({"return argument0 + argument1;",
          "return argument2 + argument4 + argument[14] + argument15 + 1;",
          "argument0 = 'w'; argument9 = 'x'; argument[12] = 5; return argument0 + argument9;",
          "argument1 = scr_0(argument0, 10); return argument1 + argument0;",
          "argument5 = 'x'; return argument5 - 1;",
          "return argument[argument0];",
          "x = scr_2(1); return argument9 + argument12;",
          "return execute_string('return scr_0()', 'e', 'f');",
          "return argument1 + argument5 + argument9 + argument12;",
          "argument5 = argument0; if (argument0 > 0) argument6 = scr_9(argument0 - 1); return argument5 * 10 + argument6;",
          "var q;"});
    ASSERT_TRUE(SCRIPT_PREPARE());
    // The caller's own slots: strings in the even ones, reals in the odd ones.
    std::array<RVALUE, 16> caller;
    for (size_t k = 0; k < caller.size(); ++k) {
        caller[k] = k % 2 ? RVALUE::Real(100.0 + static_cast<double>(k)) : RVALUE::String("c" + std::to_string(k));
        caller[k].real = k % 2 ? caller[k].real : static_cast<double>(k);  // the other part is kept too
    }
    struct Case {
        const char* program;
        const char* expected;  // "" for a failing run
    };
    const Case cases[] = {
        {"return scr_0(2, 3);", "real 5"},
        {"var t; t = 'ab'; return scr_0(t, t) + t;", "string ababab"},
        {"return scr_1(7);", "real 1"},
        {"return scr_1('s', 's', 9);", "real 10"},
        {"return scr_2(1);", "string wx"},
        {"x = scr_2(1); return argument0 + argument12;", "string c0c12"},
        {"x = scr_2(1); return argument9;", "real 109"},
        {"return scr_3(2);", "real 14"},
        {"return scr_3(scr_3(1));", "real 34"},
        {"x = scr_4(1); return 0;", ""},
        {"return scr_5(15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99);", "real 99"},
        {"return scr_5(0);", "real 0"},
        {"return scr_6();", "real 0"},  // what scr_2 wrote into unused slots is gone
        {"return scr_7();", "real 0"},  // a call inside execute_string inside a script
        // The next call from the same place gets slots as fresh as the first.
        {"x = scr_2(1); return scr_8(0, 0);", "real 0"},
        {"x = scr_7(); return scr_8(0, 0);", "real 0"},
        {"x = scr_4(1); return 0;", ""},
        {"return scr_8(0, 0);", "real 0"},  // also after one that failed
        {"return scr_9(3);", "real 60"},  // each level keeps its own slots
        // A script returning nothing gives the real 0 of its fresh slot,
        // whatever the last call from there left in it.
        {"x = scr_0('a', 'b'); return scr_0(scr_10(), 1);", "real 1"},
        {"x = scr_0('a', 'b'); return scr_0(scr_10(), scr_10());", "real 0"},
    };
    CINSTANCE self(0, 0, 100001, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ARGUMENT = caller;
        CCODE code(c.program, false);
        ASSERT_TRUE(code.COMPILE()) << CODE_ERROR_STRING;
        RVALUE result;
        const bool ok = EXECUTEIT(&self, &self, &code, result);
        G_CODE_ERROR_OCCURED = false;
        if (*c.expected == 0) {
            EXPECT_FALSE(ok);
        } else {
            ASSERT_TRUE(ok) << CODE_ERROR_STRING;
            EXPECT_EQ(result.kind == VALUE_STRING ? "string " + result.str : "real " + std::to_string(int(result.real)),
                      c.expected);
        }
        for (size_t k = 0; k < caller.size(); ++k) {
            EXPECT_EQ(ARGUMENT[k].kind, caller[k].kind) << "slot " << k;
            EXPECT_EQ(ARGUMENT[k].real, caller[k].real) << "slot " << k;
            EXPECT_EQ(ARGUMENT[k].str, caller[k].str) << "slot " << k;
        }
    }
}

// A text block that holds no whole text (two bytes, not even a text's
// length) loads as it is; reading its text, as compiling the script does,
// is the stream's read error.
TEST_F(Scripts, ATextBlockWithoutATextLoadsAndFailsWhenRead) {
    CSTREAM st(qrb::ScriptsSectionWithoutAText("scr_broken"));
    ASSERT_TRUE(SCRIPT_LOAD(st));
    ASSERT_TRUE(SCRIPT_EXISTS(0));
    EXPECT_EQ(SCRIPT_NAME(0), "scr_broken");
    EXPECT_THROW(SCRIPT_DATA(0)->GETTEXT(), StreamReadError);
    EXPECT_THROW(SCRIPT_PREPARE(), StreamReadError);
}

TEST_F(Scripts, SecondScriptFailingNamesItself) {
    load({"x = 1;", "x = ;", "y = ;"});
    EXPECT_FALSE(SCRIPT_PREPARE());
    const std::string memo = ERROR_MEMO_TEXT();
    EXPECT_NE(memo.find("COMPILATION ERROR in Script: scr_1\nError in code at line 1"), std::string::npos);
    EXPECT_EQ(memo.find("scr_2"), std::string::npos);
    EXPECT_FALSE(SCRIPT_DATA(2)->code);  // never compiled
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);
}

}  // namespace
}  // namespace tarvo
