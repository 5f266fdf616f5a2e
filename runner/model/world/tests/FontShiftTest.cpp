#include "resources/Font.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(FontShift, CharactersOutsideTheRangeAdvanceAsTheSpaceOrTheFirst) {
    CFONT f;
    for (int32_t c = 0; c < 256; ++c) f.shift[size_t(c)] = c + 1000;
    struct Case {
        int32_t first, last;
        uint8_t c;
        int32_t expected;
    } cases[] = {
        {32, 127, 'A', 1065},  // inside
        {32, 127, 200, 1032},  // outside: the space
        {32, 127, 10, 1032},
        {48, 57, 'A', 1048},   // no space in the range: the first character
        {0, 255, 255, 1255},   // the whole range
        {-5, 300, 7, 1007},    // a range beyond the bytes counts as 0..255
    };
    for (const Case& c : cases) {
        f.first = c.first;
        f.last = c.last;
        EXPECT_EQ(f.GETSHIFT(c.c), c.expected) << c.first << ".." << c.last << " " << int(c.c);
    }
    f.first = 32;
    f.last = 127;
    EXPECT_EQ(f.TEXTWIDTH("A\xC8"), 1065 + 1032);
}

}  // namespace
}  // namespace tarvo
