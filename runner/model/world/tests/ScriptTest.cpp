// Scripts: compiling the list, the failing script named in its error, and
// running with argument slots saved and restored.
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
