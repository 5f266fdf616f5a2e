#include "kxplat/QuotedInput.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedInput, ShowsAShortPrintablePrefixAndMarksACut) {
    struct Row {
        std::string text;
        size_t most;
        std::string shown;
    } rows[] = {
        {"lshift", 48, "lshift"},
        {"", 48, ""},
        {"abcdef", 6, "abcdef"},  // exactly the bound: not cut
        {"abcdefg", 6, "abcdef..."},
        {std::string("a\0b", 3), 48, "a\\x00b"},
        {"tab\there\r\n", 48, "tab\\there\\r\\n"},
        {"\x7f\x80\xff\x1b[2J", 48, "\\x7f\\x80\\xff\\x1b[2J"},
        {"back\\slash", 48, "back\\\\slash"},
        {"\xe2\x82\xac", 2, "\\xe2\\x82..."},  // bytes, not characters, are counted
    };
    for (const Row& r : rows) EXPECT_EQ(kxplat::QuotedInput(r.text, r.most), r.shown) << r.text;
}

TEST(QuotedInput, AHugeTokenGivesAQuoteOfTheDefaultBound) {
    const std::string huge(50u << 20, 'k');
    const std::string shown = kxplat::QuotedInput(huge);
    EXPECT_EQ(shown, std::string(kxplat::kQuotedInputBytes, 'k') + kxplat::kQuotedInputCut);
    // Escapes take four characters a byte at most: the quote stays short.
    EXPECT_EQ(kxplat::QuotedInput(std::string(1000, '\x01')).size(), 4 * kxplat::kQuotedInputBytes + 3);
}

}  // namespace
