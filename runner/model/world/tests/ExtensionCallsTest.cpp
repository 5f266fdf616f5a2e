// Extension packages made by the package writer, prepared, started, called
// and ended: constants, library functions through the external call layer,
// script functions with their arguments saved and restored, secure mode,
// initialisation and finalisation order, ids shared between packages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/Support.h"
#include "functions/tests/ShownErrors.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/VariableAccess.h"
#include "lang/tests/LangTestSupport.h"
#include "QrbWriter.h"
#include "resources/ExternalCalls.h"
#include "resources/Extension.h"
#include "run/ExtensionCalls.h"

namespace tarvo {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> testLibrary() {
    std::ifstream in(KX_TEST_LIBRARY, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

qrb::ExtFunction function(const std::string& name, const std::string& external, int32_t id, int32_t count) {
    qrb::ExtFunction f;
    f.name = name;
    f.external_name = external;
    f.id = id;
    f.argument_count = count;
    return f;
}

class ExtensionCallsTest : public test::LangTest {
protected:
    void SetUp() override {
        LangTest::SetUp();
        VARIABLE_BUILTIN_ADD("argument0", [](CINSTANCE*, int32_t, RVALUE& v) { return v = ARGUMENT[0], true; },
                             nullptr, false);
        VARIABLE_BUILTIN_ADD("argument1", [](CINSTANCE*, int32_t, RVALUE& v) { return v = ARGUMENT[1], true; },
                             nullptr, false);
        VARIABLE_BUILTIN_ADD("argument2", [](CINSTANCE*, int32_t, RVALUE& v) { return v = ARGUMENT[2], true; },
                             nullptr, false);
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        const char* tmp = std::getenv("TMPDIR");
        ::setenv("temp", tmp && *tmp ? tmp : "/tmp", 1);
        MAKETEMPDIR();
        RESET_RUN_HOOKS();
        EXTENSION_UNIT_START();
    }
    void TearDown() override {
        EXTENSION_UNIT_FINISH();
        DLL_RESET();
        EXTENSION_INIT();
        RESET_RUN_HOOKS();
        DESTROYTEMPDIR();
        LangTest::TearDown();
    }
    static bool load(const std::vector<qrb::ExtPackage>& packages) {
        CSTREAM s;
        qrb::WriteExtensions(s, packages);
        s.Seek(0);
        return EXTENSION_LOAD(s) && RUN_HOOKS().extensionPrepare();
    }

    // A script package: init and final add letters to a global, "twice"
    // reads its arguments, "broken" fails at run time, "absent" has no section.
    static qrb::ExtPackage scripts(const std::string& tag) {
        qrb::ExtPackage p;
        p.name = "scripts " + tag;
        p.folder = "ext" + tag;
        qrb::ExtFile f;
        f.file_name = "code.zdr";
        f.kind = 2;
        f.init_function = "init_" + tag;
        f.final_function = "final_" + tag;
        const int32_t id = 10 + 2 * (tag[0] - 'a');
        f.functions = {function("init_" + tag, "init", id, 0), function("final_" + tag, "final", id + 1, 0)};
        f.contents = bytesOf("#define init\rglobal.order += 'i" + tag + "';\r#define final\rglobal.order += 'f" +
                             tag + "';");
        p.files = {f};
        return p;
    }
};

TEST_F(ExtensionCallsTest, NoFunctionsStillCallIdZero) {
    qrb::ExtPackage empty;
    ASSERT_TRUE(load({empty}));
    EXPECT_EQ(MAXFUNCTION, 0);
    EXPECT_EQ(CALLLIST.size(), 1u);
    RVALUE result = RVALUE::String("x");
    EXPECT_TRUE(EXTENSION_FUNCTION_PERFORM(0, nullptr, nullptr, 0, nullptr, result));
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.real, 0);
    EXPECT_FALSE(EXTENSION_FUNCTION_PERFORM(1, nullptr, nullptr, 0, nullptr, result));
    EXPECT_FALSE(EXTENSION_FUNCTION_PERFORM(-1, nullptr, nullptr, 0, nullptr, result));
}

TEST_F(ExtensionCallsTest, ScriptFunctionsConstantsAndArguments) {
    qrb::ExtPackage p = scripts("a");
    auto& f = p.files[0];
    f.functions.push_back(function("ext_sum", "sum", 2, 2));
    f.functions.push_back(function("ext_broken", "broken", 3, 0));
    f.functions.push_back(function("ext_absent", "absent", 4, 0));
    f.functions.push_back(function("ext_negative", "sum", -7, 2));  // skipped by the tables
    f.contents = bytesOf(std::string(f.contents.begin(), f.contents.end()) +
                         "\r#define sum\rreturn argument0 + argument1 * 10 + argument2 * 100;\r#define broken\r"
                         "return 1 +;");
    f.constants = {{"EXT_K", "40 + 2"}, {"ext bad", "1"}};
    // The broken section does not compile: preparation stops.
    CSTREAM s;
    qrb::WriteExtensions(s, {p});
    s.Seek(0);
    ASSERT_TRUE(EXTENSION_LOAD(s));
    EXPECT_FALSE(EXTENSION_PREPARE());
    EXPECT_EQ(test::shownCount("COMPILATION ERROR in extension package scripts a"), 1);

    p.files[0].contents = bytesOf("#define sum\rreturn argument0 + argument1 * 10 + argument2 * 100;\r#define broken\r"
                                  "return undefined_variable;\r#define init\rglobal.order = 'i';");
    ASSERT_TRUE(load({p}));
    EXPECT_EQ(run("return EXT_K"), "real 42");
    EXPECT_EQ(MAXFUNCTION, 11);  // the negative id takes no place
    for (auto& a : ARGUMENT) a = RVALUE::Real(9);
    RVALUE args[16] = {RVALUE::Real(1), RVALUE::Real(2)};
    RVALUE result;
    ASSERT_TRUE(EXTENSION_FUNCTION_PERFORM(2, self_.get(), self_.get(), 2, args, result));
    EXPECT_EQ(result.real, 21);  // the third argument reads as 0
    for (const auto& a : ARGUMENT) EXPECT_EQ(a.real, 9);
    EXPECT_EQ(run("return ext_sum(3, 4)"), "real 43");
    // A failing function: "ERROR" and its name before the error text.
    EXPECT_FALSE(EXTENSION_FUNCTION_PERFORM(3, self_.get(), self_.get(), 0, args, result));
    EXPECT_EQ(result.str, "ERROR");
    EXPECT_EQ(CODE_ERROR_STRING.rfind("In extension function ext_broken:\r", 0), 0u) << CODE_ERROR_STRING;
    // No section: not compiled; calls give the real 0 and succeed.
    result = RVALUE::String("x");
    EXPECT_TRUE(EXTENSION_FUNCTION_PERFORM(4, self_.get(), self_.get(), 0, args, result));
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(EXTENSION_FUNCTION_GETARGUMENTS(2), 2);
    EXPECT_EQ(EXTENSION_FUNCTION_GETARGUMENTS(99), -100);
    EXPECT_EQ(EXTENSION_FUNCTION_GETID("ext_sum"), 2);
    EXPECT_EQ(EXTENSION_FUNCTION_GETID("EXT_SUM"), -1);
}

TEST_F(ExtensionCallsTest, LibraryFunctionsThroughTheCallLayer) {
    qrb::ExtPackage p;
    p.folder = "libs";
    qrb::ExtFile lib;
    lib.file_name = "kxcalls.dll";  // mapped to libkxcalls.so beside it
    lib.kind = 1;
    lib.contents = bytesOf("stand-in of the game's own form");
    auto mixed = function("ext_mixed", " kx_mixed ", 0, 4);
    mixed.argument_kinds = {2, 1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    auto any = function("kx_count", "", 1, -1);  // external name from the name; no call has count -1
    auto join = function("ext_join", "kx_join", 2, 3);
    join.argument_kinds[0] = join.argument_kinds[2] = 1;
    join.result_kind = 1;
    lib.functions = {mixed, any, join};
    qrb::ExtFile shared;
    shared.file_name = "libkxcalls.so";
    shared.kind = 4;
    shared.contents = testLibrary();
    p.files = {lib, shared};
    ASSERT_TRUE(load({p}));
    EXPECT_EQ(CALLLIST[0], 0);
    EXPECT_EQ(CALLLIST[1], 1);
    EXPECT_EQ(run("return ext_mixed(1, 'ab', 2, 'xyz')"), "real 3221");
    EXPECT_EQ(run("return ext_join('p', 2.5, 'q')"), "string p|2.5|q");
    RVALUE result = RVALUE::String("x");
    RVALUE none[16];
    EXPECT_TRUE(EXTENSION_FUNCTION_PERFORM(1, nullptr, nullptr, 0, none, result));
    EXPECT_EQ(result.real, 0);
    // Secure mode: every call fails with the secure-mode text.
    SECURE_MODE = true;
    EXPECT_FALSE(EXTENSION_FUNCTION_PERFORM(0, nullptr, nullptr, 0, none, result));
    EXPECT_EQ(CODE_ERROR_STRING, "In secure mode you cannot use extension packages.");
    // Files naming no initialisation function start without a message.
    EXPECT_TRUE(RUN_HOOKS().extensionInitialize());
}

TEST_F(ExtensionCallsTest, InitialisationAndFinalisationOrderAndSharedIds) {
    qrb::ExtPackage a = scripts("a"), b = scripts("b");
    // Both packages give id 2 to a function: calls reach the later one, the
    // name is the earlier one's.
    a.files[0].functions.push_back(function("first_two", "two", 2, -1));
    b.files[0].functions.push_back(function("second_two", "two", 2, 0));
    a.files[0].contents = bytesOf(std::string(a.files[0].contents.begin(), a.files[0].contents.end()) +
                                  "\r#define two\rreturn 'a';");
    b.files[0].contents = bytesOf(std::string(b.files[0].contents.begin(), b.files[0].contents.end()) +
                                  "\r#define two\rreturn 'b';");
    ASSERT_TRUE(load({a, b}));
    run("global.order = ''");
    EXPECT_TRUE(RUN_HOOKS().extensionInitialize());
    EXPECT_TRUE(RUN_HOOKS().extensionFinalize());
    EXPECT_EQ(run("return global.order"), "string iaibfafb");
    RVALUE result;
    RVALUE none[16];
    EXPECT_TRUE(EXTENSION_FUNCTION_PERFORM(2, self_.get(), self_.get(), 0, none, result));
    EXPECT_EQ(result.str, "b");
    EXPECT_EQ(EXTENSION_FUNCTION_GETNAME(2), "first_two");
    EXPECT_EQ(EXTENSION_FUNCTION_GETARGUMENTS(2), 0);  // -1 lets the later package decide
    // Secure mode: a file naming an initialisation function stops the start.
    SECURE_MODE = true;
    EXPECT_FALSE(RUN_HOOKS().extensionInitialize());
    SECURE_MODE = false;
    // A missing initialisation function.
    qrb::ExtPackage c = scripts("c");
    c.files[0].init_function = "nowhere";
    ASSERT_TRUE(load({c}));
    EXPECT_FALSE(EXTENSION_INITIALIZE());
}

}  // namespace
}  // namespace tarvo
