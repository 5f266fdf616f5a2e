// Events, code execution and variables by name: the argument table around
// executed code, nesting, the compile-error text, execute_file's text, the
// index test, and stores never touched outside their elements.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "functions/FunctionMisc.h"
#include "functions/tests/ShownErrors.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Event.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "testsupport/FreshRunner.h"
#include "world/Room.h"

namespace tarvo {
namespace {

std::vector<std::string> g_trace;

std::string shownValue(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return "'" + v.str + "'";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v.real);
    return buffer;
}

// args(): records the whole argument table as the running code sees it.
RVALUE argsRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    std::string line;
    for (size_t k = 0; k < ARGUMENT.size(); ++k) line += (k ? "," : "") + shownValue(ARGUMENT[k]);
    g_trace.push_back(line);
    return RVALUE{};
}
// trace(v): records v.
RVALUE traceRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    g_trace.push_back(shownValue(a[0]));
    return RVALUE{};
}

// The error window's memo shows each CR as a line end.
std::string memoLines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

class MiscFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::START_FRESH_RUNNER([] {
            VARIABLE_BUILTIN_ADD(
                "argument0", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[0]; return true; },
                [](CINSTANCE*, int32_t, const RVALUE& v) { ARGUMENT[0] = v; return true; }, true);
            VARIABLE_BUILTIN_ADD("argument1", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[1]; return true; },
                                 nullptr, false);
        });
        FUNCTION_ADD("args", argsRoutine, 0);
        FUNCTION_ADD("trace", traceRoutine, 1);
        INITMISCFUNCTIONS();
        OBJECT_INIT();
        GAME_MODEL_UNIT_START();
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        g_trace.clear();
        ROOM_MAXID = 100000;
        NEW_ROOM = NEW_ROOM_NONE;
        for (size_t k = 0; k < ARGUMENT.size(); ++k) ARGUMENT[k] = RVALUE::Real(100.0 + static_cast<double>(k));
        SET_CURRENT_INSTANCES(&room.INSTANCES());
        object = OBJECT_ADD();
        self = room.ADDINSTANCE(0, 0, object);
    }
    void TearDown() override {
        SET_CURRENT_INSTANCES(nullptr);
        room.CLEAR();
        OBJECT_INIT();
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        for (RVALUE& a : ARGUMENT) a = RVALUE{};
        ::unsetenv("KX_DIALOG_ANSWER");
    }

    // Runs a program for the instance: its value as "%g" / 'text', or the error.
    std::string run(const std::string& text) {
        CCODE code(text, false);
        RVALUE result;
        if (!code.COMPILE() || !EXECUTEIT(self, self, &code, result)) return "error: " + CODE_ERROR_STRING;
        return shownValue(result);
    }
    std::string untouchedArguments() const {
        std::string line;
        for (size_t k = 0; k < 16; ++k) line += (k ? "," : "") + std::to_string(100 + k);
        return line;
    }
    static void event(int32_t object, int32_t type, int32_t number, const std::string& code) {
        CEVENT* e = OBJECT_DATA(object)->CREATEEVENT(type, number);
        e->CLEAR();
        e->ADDCODEACTION(code);
        ASSERT_TRUE(EVENT_COMPILE(*e));
    }

    CROOM room;
    int32_t object = -1;
    CINSTANCE* self = nullptr;
};

TEST_F(MiscFunctionsTest, ExecuteStringGivesEveryArgumentItsSlotAndPutsThemBack) {
    // One argument: all 16 are 0 during the run; afterwards they are back.
    EXPECT_EQ(run("execute_string('args()'); args()"), "0");
    ASSERT_EQ(g_trace.size(), 2u);
    EXPECT_EQ(g_trace[0], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(g_trace[1], untouchedArguments());

    // Twenty arguments (a caller other than ZDR code, which passes at most
    // 16): the text and the first 15 values.
    g_trace.clear();
    std::array<RVALUE, 20> twenty;
    twenty[0] = RVALUE::String("args()");
    for (size_t k = 1; k < 20; ++k) twenty[k] = RVALUE::Real(static_cast<double>(k));
    twenty[15] = RVALUE::String("o");
    int32_t id = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("execute_string", id));
    FUNCTION_ENTRY(id).routine(self, self, 20, twenty.data());
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0], "1,2,3,4,5,6,7,8,9,10,11,12,13,14,'o',0");
    EXPECT_EQ(ARGUMENT[15].real, 115);

    // Without an other instance the code runner refuses the text with its
    // own report; the arguments come back.
    g_trace.clear();
    RESET_ERROR_STATE();
    FUNCTION_ENTRY(id).routine(self, nullptr, 2, twenty.data());
    EXPECT_TRUE(g_trace.empty());
    EXPECT_NE(ERROR_MEMO_TEXT().find("Internal Error: Executing code for nil instance."), std::string::npos)
        << ERROR_MEMO_TEXT();
    EXPECT_EQ(ARGUMENT[1].real, 101);
}

TEST_F(MiscFunctionsTest, ExecuteStringNestsAndReturnsTheValueOfItsReturn) {
    EXPECT_EQ(run("return execute_string('execute_string(\"trace(argument0)\", 7); trace(argument0); "
                  "return argument0 + argument1', 5, 'x' == 'x')"),
              "6");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"7", "5"}));
    EXPECT_EQ(ARGUMENT[0].real, 100);
    // Code that changes an argument changes only its own level.
    EXPECT_EQ(run("execute_string('argument0 = 9'); return argument0"), "100");
    // No return: the result is not set (real 0 here); no argument at all: nothing happens.
    EXPECT_EQ(run("return execute_string('')"), "0");
    EXPECT_EQ(run("return execute_string()"), "0");
    EXPECT_EQ(run("return execute_string('return \"s\"')"), "'s'");
}

TEST_F(MiscFunctionsTest, ExecuteStringReportsTheExactCompileErrorAndTheCallerGoesOn) {
    const std::string bad = "a = ;";
    std::string compilerText;
    {
        CCODE probe(bad, false);
        ASSERT_FALSE(probe.COMPILE());
        compilerText = CODE_ERROR_STRING;
    }
    RESET_ERROR_STATE();
    EXPECT_EQ(run("execute_string('" + bad + "', 1); trace(argument0); return 3"), "3");
    EXPECT_EQ(test::shownCount(memoLines("COMPILATION ERROR in string to be executed\r" + compilerText)), 1)
        << ERROR_MEMO_TEXT();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"100"}));

    // A run-time error inside is reported; the arguments come back too.
    RESET_ERROR_STATE();
    EXPECT_EQ(run("execute_string('trace(1 + \"a\")', 8); return argument0"), "100");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Wrong type of arguments to +."), std::string::npos) << ERROR_MEMO_TEXT();
}

TEST_F(MiscFunctionsTest, ExecuteFileJoinsEveryLineWithACarriageReturn) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"a", "a\r"},
        {"a\nb", "a\rb\r"},
        {"a\r\nb\r\n", "a\rb\r"},
        {"a\rb\r\r", "a\rb\r\r"},
        {"\n\n", "\r\r"},
        {"a\n\rb", "a\r\rb\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(EXECUTE_FILE_TEXT(c.bytes), c.text) << c.bytes;
}

TEST_F(MiscFunctionsTest, ExecuteFileRunsTheWholePathAndReportsAMissingFile) {
    // A folder path far beyond 255 characters: cut short it would name
    // another file.
    std::string folder = ::testing::TempDir() + "execfile";
    ::mkdir(folder.c_str(), 0700);
    while (folder.size() < 400) {
        folder += "/abcdefghijklmnopqrstuvwxyz0123456789";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST, true) << folder;
    }
    const std::string file = folder + "/code.zdr";
    std::ofstream(file, std::ios::binary) << "trace(argument1)\r\nreturn argument0 * 2";
    EXPECT_EQ(run("return execute_file('" + file + "', 21, 'b')"), "42");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"'b'"}));
    EXPECT_EQ(ARGUMENT[1].real, 101);

    EXPECT_EQ(run("execute_file('" + folder + "/none.zdr'); return 1"), "1");
    EXPECT_EQ(test::shownCount("Trying to execute non-existing file."), 1);

    std::ofstream(file, std::ios::binary) << "a = ";
    RESET_ERROR_STATE();
    run("execute_file('" + file + "')");
    EXPECT_EQ(test::shownCount("COMPILATION ERROR in file to be executed\nError in code at line "), 1)
        << ERROR_MEMO_TEXT();
}

TEST_F(MiscFunctionsTest, EventsRunOnSelfThroughTheParentChain) {
    const int32_t grand = OBJECT_ADD(), parent = OBJECT_ADD();
    OBJECT_DATA(parent)->parent = grand;
    OBJECT_DATA(object)->parent = parent;
    event(grand, 7, 13, "trace('grand user 3')");
    event(parent, 3, 0, "trace('parent step'); event_inherited()");
    event(grand, 3, 0, "trace('grand step'); event_inherited()");
    event(object, 3, 0, "trace('own step'); event_inherited()");
    event(parent, 2, 4, "trace('parent alarm 4')");

    run("event_user(3); event_user(4)");  // 4: no object on the chain has it
    EXPECT_EQ(g_trace, (std::vector<std::string>{"'grand user 3'"}));
    g_trace.clear();
    run("event_perform(3, 0)");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"'own step'", "'parent step'", "'grand step'"}));
    g_trace.clear();
    run("event_perform_object(" + std::to_string(grand) + ", 3, 0); event_perform_object(" +
        std::to_string(object) + ", 2, 4)");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"'grand step'", "'parent alarm 4'"}));
    // Outside an event (no current object) inheriting does nothing.
    g_trace.clear();
    CURRENT_OBJECT = -1;
    run("event_inherited()");
    EXPECT_TRUE(g_trace.empty());
}

}  // namespace
}  // namespace tarvo
