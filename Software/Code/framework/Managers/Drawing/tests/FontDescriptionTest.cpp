// Bitmap-font descriptions from small documents: fields, look-ups with
// fallback, kerning order, and documents whose counts and elements disagree.
#include <gtest/gtest.h>

#include "DrawingFixtures.h"
#include "vgm/FontDescription.h"

using vgm::FontDescription;

namespace {

// The glyphs are deliberately out of id order, the size does not fit 16 bits, two glyphs lack most
// attributes and one kerning pair appears twice with different amounts.
const char* kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Velmora Sans" size="70000" bold="2" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1"
        padding="1,2,3,4" spacing="5,6" outline="0"/>
  <common lineHeight="20" base="16" scaleW="256" scaleH="128" pages="1" packed="0" alphaChnl="1" redChnl="3"
          greenChnl="3" blueChnl="3"/>
  <pages><page id="0" file="Body_0.png"/></pages>
  <chars count="3">
    <char id="65" x="1" y="2" width="10" height="12" xoffset="0" yoffset="3" xadvance="12" page="0" chnl="15"/>
    <char id="37" x="20" xadvance="9"/>
    <char id="32" xadvance="5"/>
  </chars>
  <kernings count="2">
    <kerning first="65" second="37" amount="-2"/>
    <kerning first="65" second="37" amount="-7"/>
  </kernings>
</font>)";

TEST(FontDescription, FieldsLookupsAndKerning) {
    auto font = FontDescription::Parse(kFont);
    const vgm::FontInfo& info = font->GetInfo();
    EXPECT_EQ(info.face, "Velmora Sans");
    // 70000 - 65536 = 4464, which fits a signed 16-bit value.
    EXPECT_EQ(info.size, int16_t(70000 & 0xFFFF)) << "the low 16 bits";
    EXPECT_TRUE(info.bold) << "any non-zero number";
    EXPECT_FALSE(info.italic);
    EXPECT_EQ(std::vector<int>(info.padding, info.padding + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(info.spacing, info.spacing + 2), (std::vector<int>{5, 6}));
    EXPECT_EQ(font->GetCommon().lineHeight, 20);
    EXPECT_TRUE(font->IsIconFont());
    ASSERT_EQ(font->GetPageCount(), 1);
    EXPECT_EQ(font->GetPage(0)->file, "Body_0.png");
    EXPECT_EQ(font->GetPage(1), nullptr);

    ASSERT_NE(font->FindGlyph(65), nullptr);
    EXPECT_EQ(font->FindGlyph(65)->xadvance, 12);
    EXPECT_EQ(font->FindGlyph(65)->chnl, 15);
    EXPECT_EQ(font->FindGlyph(37)->y, 0) << "a missing attribute reads as zero";
    // The font has no glyph 66, so the fallback is returned, and as the very same object. When the
    // fallback is missing as well, the result is null.
    EXPECT_EQ(font->FindGlyphOrFallback(66, 37), font->FindGlyph(37));
    EXPECT_EQ(font->FindGlyphOrFallback(66, 67), nullptr);
    EXPECT_EQ(font->GetKerningForCodes(65, 37), -2) << "the first record of a pair";
    // Kerning pairs are ordered: 65 then 37 has a record, 37 then 65 has none and reads as 0.
    EXPECT_EQ(font->GetKerningForCodes(37, 65), 0);
    EXPECT_EQ(font->GetKerningForCodes(65, 66), 0);
    EXPECT_EQ(font->GetKerning(nullptr, font->FindGlyph(65)), 0);
}

// The count sets how many entries there are, and later elements fill them in order. Surplus
// elements are dropped, and entries without an element still count: the document cut short
// declares two glyphs and reports two. A negative count, or one too large for the document, gives
// none.
TEST(FontDescription, CountsAndElementsThatDisagree) {
    struct Case {
        const char* name;
        const char* document;
        int glyphs, kernings, pages;
    } cases[] = {
        {"extra chars are ignored", R"(<f><chars count="1"/><char id="1" xadvance="4"/><char id="2" xadvance="8"/></f>)", 1,
         0, 0},
        {"chars before their count", R"(<f><char id="1" xadvance="4"/><chars count="1"/></f>)", 1, 0, 0},
        {"a count the document cannot hold", R"(<f><chars count="100000"/><char id="1"/></f>)", 0, 0, 0},
        {"a negative count", R"(<f><kernings count="-3"/><kerning first="1"/></f>)", 0, 0, 0},
        {"pages from common", R"(<f><common pages="2"/><page id="7" file="a"/><page/><page id="9"/></f>)", 0, 0, 2},
        {"cut short", R"(<f><chars count="2"><char id="1" xadvance="3"/><char id=)", 2, 0, 0},
        {"not a document", "garbage", 0, 0, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawtest::LogLines log;
        auto font = FontDescription::Parse(c.document);
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs);
        EXPECT_EQ(font->GetKerningCount(), c.kernings);
        EXPECT_EQ(font->GetPageCount(), c.pages);
    }
    auto pages = FontDescription::Parse(R"(<f><common pages="2"/><page id="7" file="a"/><page/><page id="9"/></f>)");
    // Pages are found by position and not by id: the page with id 7 is at index 0. The third page
    // element exceeds the count of 2 and is dropped.
    EXPECT_EQ(pages->GetPage(0)->id, 7);
    EXPECT_EQ(pages->GetPage(1)->id, 0) << "an element without attributes still takes its place";
    EXPECT_EQ(pages->GetPage(1)->file, "");
    auto before = FontDescription::Parse(R"(<f><char id="1" xadvance="4"/><chars count="1"/></f>)");
    // The char element came before there was an array to hold it. The count then made one zeroed
    // entry, whose id is 0, so looking up 0 finds a glyph and looking up 1 does not.
    EXPECT_EQ(before->FindGlyph(1), nullptr) << "the array is zeroed, not filled by an earlier element";
    EXPECT_NE(before->FindGlyph(0), nullptr);
    auto extra = FontDescription::Parse(R"(<f><chars count="1"/><char id="1" xadvance="4"/><char id="2"/></f>)");
    EXPECT_EQ(extra->FindGlyph(1)->xadvance, 4);
    EXPECT_EQ(extra->FindGlyph(2), nullptr);
    // A null document still yields a description object, just an empty one, so callers can query
    // the result directly.
    EXPECT_EQ(FontDescription::Parse(nullptr)->GetGlyphCount(), 0);
}

}  // namespace
