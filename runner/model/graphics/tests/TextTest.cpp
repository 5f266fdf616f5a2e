// Text layout: line separators, wrapping, measuring, alignment and the
// placement of every line handed to the font.
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "resources/Font.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvo;

struct Placed {
    double x, y;
    std::string line;
    bool operator==(const Placed&) const = default;
};

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        FONT_LIST.Init();
        TEXT_STATE_RESET();
        PRIMITIVES_RESET();
        TEXT_HOOKS() = {};
        TEXT_HOOKS().addDefaultFont = [this] {
            ++defaultsMade;
            return addFont();
        };
        TEXT_HOOKS().drawString = [this](CFONT&, double x, double y, const std::string& l, TGRAPHICSCOLOR, double) {
            placed.push_back({x, y, l});
        };
        TEXT_HOOKS().drawStringTransformed = [this](CFONT&, double x, double y, const std::string& l, double, double,
                                                    double, TGRAPHICSCOLOR, double) { placed.push_back({x, y, l}); };
        font = FONT_DATA(addFont());
    }
    void TearDown() override {
        TEXT_HOOKS() = {};
        TEXT_STATE_RESET();
        FONT_LIST.Init();
    }
    // Every character 1 pixel wide, 10 high.
    static int32_t addFont() {
        const int32_t i = FONT_LIST.AddEmpty();
        CFONT* f = FONT_DATA(i);
        f->shift.fill(1);
        f->glyph_h.fill(10);
        return i;
    }
    std::vector<std::string> split(const std::string& t, int32_t max) { return SPLIT_FONT_TEXTBLOCK(*font, t, max); }

    CFONT* font = nullptr;
    int defaultsMade = 0;
    std::vector<Placed> placed;
};

TEST_F(Text, SplittingTable) {
    using L = std::vector<std::string>;
    struct Row {
        std::string text;
        int32_t max;
        L expect;
    };
    const Row rows[] = {
        {"a#b", -1, {"a", "b"}},
        {"a\\#b", -1, {"a#b"}},
        {"a\r\nb", -1, {"a", "", "b"}},
        {"a##b", -1, {"a", "", "b"}},
        {"a##b", 100, {"a", "b"}},  // wrapping drops empty lines
        {"ab#", -1, {"ab"}},        // no empty last line
        {"", -1, {}},
        {"well-known fact", 9, {"well-", "known ", "fact"}},
        {"extraordinary word", 4, {"extraordinary ", "word"}},  // a long word stays whole
        {"aa bb cc", 6, {"aa bb ", "cc"}},
    };
    for (const Row& r : rows) EXPECT_EQ(split(r.text, r.max), r.expect) << r.text << " / " << r.max;
}

TEST_F(Text, Measuring) {
    EXPECT_EQ(GR_FONT_TEXT_WIDTH(*font, "", -1, -1), 1);
    EXPECT_EQ(GR_FONT_TEXT_HEIGHT(*font, "", -1, -1), 1);
    EXPECT_EQ(GR_FONT_TEXT_WIDTH(*font, "abc#abcdef", -1, -1), 6);
    EXPECT_EQ(GR_FONT_TEXT_HEIGHT(*font, "a#b#c", -1, -1), 11 + 2 * 11);
    EXPECT_EQ(GR_FONT_TEXT_HEIGHT(*font, "a#b#c", 15, -1), 11 + 2 * 15);
}

TEST_F(Text, FontSelectionHoldsIndices) {
    GR_TEXT_SET_HALIGN(3);
    EXPECT_EQ(HALIGN, 0);
    GR_TEXT_SET_VALIGN(2);
    EXPECT_EQ(VALIGN, 2);
    GR_TEXT_SET_FONT(0);
    EXPECT_EQ(GETFONT(), font);
    EXPECT_EQ(defaultsMade, 0);
    GR_TEXT_SET_FONT(42);  // no font: the default, made once
    EXPECT_EQ(defaultsMade, 1);
    EXPECT_EQ(FONT_LIST.NUMBER, 2);
    EXPECT_EQ(GETFONT(), FONT_DATA(1));
    GR_TEXT_WIDTH("x", -1, -1);
    EXPECT_EQ(GR_CURRENT_FONT(), FONT_DATA(1));
    // The default font's slot is deleted: it is made again, nothing dangles.
    FONT_DELETE(1);
    EXPECT_EQ(GR_CURRENT_FONT(), nullptr);
    EXPECT_NE(GETFONT(), nullptr);
    EXPECT_EQ(defaultsMade, 2);
}

TEST_F(Text, PlainPlacement) {
    GR_TEXT_SET_FONT(0);
    GR_TEXT_SET_VALIGN(1);
    GR_TEXT_SET_HALIGN(1);
    GR_TEXT_DRAW(100, 100, "abc#de#f", 15, -1);
    EXPECT_EQ(placed, (std::vector<Placed> {{99, 78, "abc"}, {99, 93, "de"}, {100, 108, "f"}}));  // 45 div 2 = 22
    placed.clear();
    GR_TEXT_SET_VALIGN(0);
    GR_TEXT_SET_HALIGN(2);
    GR_TEXT_DRAW(50, 0, "aa bb", -1, 3);  // centred/right use the width with the trailing space
    EXPECT_EQ(placed, (std::vector<Placed> {{47, 0, "aa "}, {48, 11, "bb"}}));
}

TEST_F(Text, TransformedPlacement) {
    GR_TEXT_SET_FONT(0);
    GR_TEXT_DRAW_TRANSFORMED(0, 0, "ab#c", 10, -1, 1, 1, 90);  // runs upwards, lines go to the right
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[1].x, 10, 1e-9);
    EXPECT_NEAR(placed[1].y, 0, 1e-9);
    placed.clear();
    GR_TEXT_SET_HALIGN(2);
    GR_TEXT_DRAW_TRANSFORMED(0, 0, "abcd", 10, -1, 2, 1, 90);
    EXPECT_NEAR(placed[0].x, 0, 1e-9);
    EXPECT_NEAR(placed[0].y, 8, 1e-9);  // 8 pixels along the line, which runs upwards
    // The rounded offsets are whole numbers of any size, not 32-bit ones:
    // right-aligned "abcd" at x scale 1e9 starts 4e9 to the left, and a
    // bottom-aligned line at y scale 1e9 and separation 10 1e10 above.
    placed.clear();
    GR_TEXT_SET_VALIGN(2);
    GR_TEXT_DRAW_TRANSFORMED(0, 0, "abcd", 10, -1, 1e9, 1e9, 0);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, -4e9);
    EXPECT_EQ(placed[0].y, -1e10);
}

}  // namespace
