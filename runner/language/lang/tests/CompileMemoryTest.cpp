// What a compilation costs in memory: the peak of the heap while one text is
// compiled, counted by this program's own operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include <malloc.h>

#include "LangTestSupport.h"

namespace {

size_t g_live = 0;
size_t g_peak = 0;

}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
    return p;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace tarvo::test {
namespace {

using CompileMemory = LangTest;

TEST_F(CompileMemory, AboutEightyBytesPerByteOfCodeAtThePeak) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory aside";
#endif
    // Short names and numbers: the most tokens and nodes per byte.
    std::string text;
    while (text.size() < (1u << 20))
        text += "for (i = 0; i < 10; i += 1) { a[i] = i * 2 + $ff; if a[i] > 0.5 { s += 'x' } else { b = c + 3 } }\n";
    CCODE code(text, false);
    const size_t before = g_live;
    g_peak = g_live;
    ASSERT_TRUE(code.COMPILE()) << CODE_ERROR_STRING;
    const double perByte = static_cast<double>(g_peak - before) / static_cast<double>(text.size());
    // The tool's size limit (16 MiB of code) assumes this figure.
    EXPECT_LT(perByte, 85.0);
    std::printf("peak heap while compiling: %.1f bytes per byte of code\n", perByte);
}

// The densest texts the tool's help speaks of: nothing but short statements,
// each a node or more for two to five bytes. The help promises at most about
// 185 bytes per byte (the process's peak; the heap alone is below it).
TEST_F(CompileMemory, ShortStatementsStayWithinTheFigureTheHelpGives) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory aside";
#endif
    for (const char* unit : {"a=1;", "a=-1;", "a[1]=b;", "if a b=1;"}) {
        SCOPED_TRACE(unit);
        std::string text;
        while (text.size() < (1u << 19)) text += unit;
        CCODE code(text, false);
        const size_t before = g_live;
        g_peak = g_live;
        ASSERT_TRUE(code.COMPILE()) << CODE_ERROR_STRING;
        const double perByte = static_cast<double>(g_peak - before) / static_cast<double>(text.size());
        EXPECT_LT(perByte, 190.0);
        std::printf("%-10s peak heap while compiling: %.1f bytes per byte of code\n", unit, perByte);
    }
}

}  // namespace
}  // namespace tarvo::test
