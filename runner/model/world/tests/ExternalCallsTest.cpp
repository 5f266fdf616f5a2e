// External library calls against a library built beside the test: every
// class of call shape, ids, refusals, one open per library, and freeing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "resources/ExternalCalls.h"

namespace tarvo {
namespace {

// The library as a game names it: KX_TEST_LIBRARY is ".../libkxcalls.so".
std::string gameName() {
    std::string path = KX_TEST_LIBRARY;
    return path.substr(0, path.rfind('/') + 1) + "kxcalls.dll";
}

class ExternalCallsTest : public ::testing::Test {
protected:
    void TearDown() override { DLL_RESET(); }
    static int32_t defineN(const std::string& symbol, int32_t count, std::vector<int32_t> types, int32_t result,
                           int32_t callType = 0) {
        types.resize(DLL_ARGUMENT_SLOTS, 0);
        return DLL_DEFINE(gameName(), symbol, callType, count, types.data(), result);
    }
    static std::vector<RVALUE> args(std::initializer_list<RVALUE> values) {
        std::vector<RVALUE> a(values);
        a.resize(DLL_ARGUMENT_SLOTS);
        return a;
    }
};

TEST(ExternalNames, Mapping) {
    const char* cases[][2] = {{"Foo.dll", "libFoo.so"},           {"/games/x/Foo.dll", "/games/x/libFoo.so"},
                              {"Foo", "libFoo.so"},               {"a.b.dll", "liba.b.so"},
                              {"libFoo.so", "liblibFoo.so"},      {"C:\\x\\Foo.dll", "C:\\x\\libFoo.so"},
                              {"dir.d/Foo", "dir.d/libFoo.so"}};
    for (const auto& c : cases) EXPECT_EQ(DLL_MAP_NAME(c[0]), c[1]) << c[0];
}

TEST_F(ExternalCallsTest, EveryShapeClass) {
    const int32_t mixed = defineN("kx_mixed", 4, {0, 1, 0, 1}, 0, 1);  // stdcall is a C call here
    const int32_t join = defineN("kx_join", 3, {1, 0, 1}, 1);
    const int32_t sum = defineN("kx_sum16", 16, {}, 0);
    const int32_t five = defineN("kx_five_text", 5, {}, 1);
    const int32_t none = defineN("kx_null_text", 1, {0}, 1);
    const int32_t empty = defineN("kx_is_empty_text", 1, {1}, 0);
    const int32_t count = defineN("kx_count", 0, {}, 0);
    ASSERT_EQ(mixed, 0);
    EXPECT_EQ(join, 1);
    EXPECT_EQ(count, 6);

    auto a = args({RVALUE::Real(3), RVALUE::String("ab"), RVALUE::Real(2), RVALUE::String("xyz")});
    RVALUE r = DLL_CALL(mixed, 4, a.data());
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, 3 + 20 + 200 + 3000);
    // Types pick the slot: a string value for a real argument passes its real part.
    a = args({RVALUE::String("s"), RVALUE::Real(1.5), RVALUE::Real(7)});
    r = DLL_CALL(join, 3, a.data());
    EXPECT_EQ(r.kind, VALUE_STRING);
    EXPECT_EQ(r.str, "s|1.5|");
    std::vector<RVALUE> reals;
    for (int i = 0; i < 16; ++i) reals.push_back(RVALUE::Real(1));
    reals.resize(DLL_ARGUMENT_SLOTS);
    EXPECT_EQ(DLL_CALL(sum, 16, reals.data()).real, 136);  // 1 + 2 + ... + 16
    for (int i = 0; i < 5; ++i) reals[static_cast<size_t>(i)] = RVALUE::Real(i);
    EXPECT_EQ(DLL_CALL(five, 5, reals.data()).str, "0,1,2,3,4");
    r = DLL_CALL(none, 1, reals.data());
    EXPECT_EQ(r.kind, VALUE_STRING);
    EXPECT_EQ(r.str, "");
    a = args({RVALUE::String("")});
    EXPECT_EQ(DLL_CALL(empty, 1, a.data()).real, 1);
    EXPECT_EQ(DLL_CALL(count, 0, a.data()).real, 3);  // kx_mixed and kx_join counted too
}

TEST_F(ExternalCallsTest, DefinitionsAndRefusals) {
    std::vector<int32_t> types(DLL_ARGUMENT_SLOTS, 0);
    // More than 16 arguments, or a string among 5: -1 before any library opens.
    EXPECT_EQ(DLL_DEFINE("/nowhere/x.dll", "f", 0, 17, types.data(), 0), -1);
    types[2] = 1;
    EXPECT_EQ(DLL_DEFINE(gameName(), "kx_sum16", 0, 5, types.data(), 0), -1);
    EXPECT_EQ(DLL_DEFINE("/nowhere/x.dll", "f", 0, 1, types.data(), 0), -1);
    EXPECT_EQ(defineN("kx_not_exported", 0, {}, 0), -1);
    EXPECT_EQ(FUNCTION_NUMBER, 0);
    // The library that definition opened is closed again (no one else holds
    // it in this process: the fixture frees every library after each test).
    void* left = ::dlopen(KX_TEST_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(left, nullptr) << "a failed definition left its library open";
    if (left != nullptr) ::dlclose(left);
    // Ids from 0; the same function twice gives two working ids.
    const int32_t first = defineN("kx_count", 0, {}, 0);
    const int32_t second = defineN("kx_count", 0, {}, 0);
    const int32_t any = defineN("kx_count", -1, {}, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(FUNCTION_LOADED[0].handle, FUNCTION_LOADED[1].handle);
    auto a = args({});
    const double before = DLL_CALL(first, 0, a.data()).real;
    EXPECT_EQ(DLL_CALL(second, 0, a.data()).real, before + 1);
    // Refused calls: the real 0 and no call.
    EXPECT_EQ(DLL_CALL(first, 1, a.data()).real, 0);
    EXPECT_EQ(DLL_CALL(-1, 0, a.data()).real, 0);
    EXPECT_EQ(DLL_CALL(FUNCTION_NUMBER, 0, a.data()).real, 0);
    EXPECT_EQ(DLL_CALL(any, 0, a.data()).real, 0);
    EXPECT_EQ(DLL_CALL(first, 0, a.data()).real, before + 2);
}

TEST_F(ExternalCallsTest, FreeingClosesOnceForEveryEntry) {
    const int32_t a = defineN("kx_count", 0, {}, 0);
    const int32_t b = defineN("kx_is_empty_text", 1, {1}, 0);
    auto v = args({RVALUE::String("")});
    DLL_FREE("no-such.dll");
    EXPECT_EQ(DLL_CALL(b, 1, v.data()).real, 1);
    // The name as defined, in other letter case, is accepted as well as the mapped one.
    std::string upper = gameName();
    upper.replace(upper.size() - 11, 11, "KXCALLS.DLL");
    DLL_FREE(upper);
    EXPECT_EQ(FUNCTION_LOADED[0].handle, nullptr);
    EXPECT_EQ(FUNCTION_LOADED[1].handle, nullptr);
    EXPECT_EQ(DLL_CALL(a, 0, v.data()).real, 0);
    EXPECT_EQ(DLL_CALL(b, 1, v.data()).real, 0);
    // Defined again: a new id that works; the old one stays refused.
    const int32_t again = defineN("kx_is_empty_text", 1, {1}, 0);
    EXPECT_EQ(again, 2);
    EXPECT_EQ(DLL_CALL(again, 1, v.data()).real, 1);
    EXPECT_EQ(DLL_CALL(b, 1, v.data()).real, 0);
    DLL_FREE(DLL_MAP_NAME(gameName()));
    EXPECT_EQ(DLL_CALL(again, 1, v.data()).real, 0);
    DLL_FREE_ALL();
    DLL_FREE_ALL();
    EXPECT_EQ(FUNCTION_NUMBER, 3);
}

}  // namespace
}  // namespace tarvo
