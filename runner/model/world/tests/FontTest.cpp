// Fonts: system-font atlases (layout rules on a real face), sprite fonts,
// the four string drawings through the recording layer, and the list
// routines.
#include "resources/Font.h"

#include "graphics/RecordingGraphics.h"
#include "resources/Text.h"
#include "resources/FontRaster.h"
#include "resources/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tarvo {
namespace {

std::vector<double> Args(const TGraphicsCall& c) {
    std::vector<double> v;
    std::stringstream in(c.args);
    std::string item;
    while (std::getline(in, item, ',')) v.push_back(std::strtod(item.c_str(), nullptr));
    return v;
}

class FontWorld : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphicsLayer(&g);
        FONT_INIT();
        SPRITE_INIT();
    }
    void TearDown() override {
        FONT_INIT();
        SPRITE_INIT();
        TEXT_HOOKS() = {};
        SetGraphicsLayer(nullptr);
    }
    // A sprite of w x h frames; frame f is opaque in columns cols[f].first to
    // cols[f].second (none when first > second).
    static int32_t ColumnSprite(int32_t w, int32_t h, std::vector<std::pair<int32_t, int32_t>> cols) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->width = w;
        s->height = h;
        for (auto [a, b] : cols) {
            std::vector<uint32_t> px(size_t(w) * h, 0);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = a; x <= b; ++x) px[size_t(y) * w + x] = 0xFFFFFFFFu;
            s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(w, h, std::move(px)));
        }
        s->frame_count = int32_t(cols.size());
        return i;
    }
    RecordingGraphicsLayer g;
};

// The layout rule redone from the font's own widths: every glyph where the
// pen puts it, the rows breaking as the rule says, the atlas the smallest
// power of two from 128 whose rows fit.
void ExpectLayoutRule(const CFONT& f) {
    const int32_t h = f.glyph_h[size_t(f.first)];
    auto layout = [&](int64_t width, bool check) {
        int64_t x = 0, y = 0;
        for (int32_t c = f.first; c <= f.last; ++c) {
            const int32_t w = f.glyph_w[size_t(c)];
            if (x > 0 && x + w >= width) x = 0, y += h;
            if (check) {
                EXPECT_EQ(f.glyph_x[size_t(c)], x) << c;
                EXPECT_EQ(f.glyph_y[size_t(c)], y) << c;
            }
            x += w + 1;
        }
        return h + y;
    };
    ASSERT_GE(f.atlas_width, 128);
    EXPECT_EQ(f.atlas_width & (f.atlas_width - 1), 0);
    EXPECT_EQ(layout(f.atlas_width, true), f.atlas_height);
    EXPECT_LE(f.atlas_height, f.atlas_width);
    if (f.atlas_width > 128) {
        EXPECT_GT(layout(f.atlas_width / 2, false), f.atlas_width / 2);
    }
    EXPECT_EQ(f.atlas.size(), size_t(f.atlas_width) * f.atlas_height);
}

TEST_F(FontWorld, SystemFontAtlasFollowsTheLayoutRules) {
    CFONT f;
    f.CREATEFONT("DejaVu Sans", 12, false, false, -5, 300);
    EXPECT_EQ(f.first, 0);
    EXPECT_EQ(f.last, 255);
    EXPECT_EQ(f.sprite, -1);
    TSYSTEMFONT face("DejaVu Sans", 12, false, false);
    ASSERT_TRUE(face.Ok());
    const int32_t h = face.LineHeight();
    EXPECT_GE(h, 12);
    EXPECT_LE(h, 18);
    EXPECT_EQ(f.TEXTHEIGHT("anything"), h);
    EXPECT_EQ(f.TEXTWIDTH(""), 0);
    for (int32_t c : {int32_t('W'), int32_t('i'), int32_t(' '), 0xE9}) {
        EXPECT_EQ(f.glyph_w[size_t(c)], face.Advance(uint8_t(c))) << c;
        EXPECT_EQ(f.shift[size_t(c)], f.glyph_w[size_t(c)]);
        EXPECT_EQ(f.offset[size_t(c)], 0);
        EXPECT_EQ(f.glyph_h[size_t(c)], h);
    }
    EXPECT_GT(f.glyph_w['W'], f.glyph_w['i']);
    ExpectLayoutRule(f);
    // Two-level alpha: covered pixels 255, the rest 0; a 'W' cell has ink,
    // the space's cell none.
    size_t set = 0;
    for (uint8_t a : f.atlas) {
        ASSERT_TRUE(a == 0 || a == 255);
        set += a == 255;
    }
    EXPECT_GT(set, 0u);
    auto ink = [&](int32_t c) {
        int32_t n = 0;
        for (int32_t y = f.glyph_y[size_t(c)]; y < f.glyph_y[size_t(c)] + h; ++y)
            for (int32_t x = f.glyph_x[size_t(c)]; x < f.glyph_x[size_t(c)] + f.glyph_w[size_t(c)]; ++x)
                n += f.atlas[size_t(y) * f.atlas_width + x] == 255;
        return n;
    };
    EXPECT_GT(ink('W'), 10);
    EXPECT_EQ(ink(' '), 0);
    // The texture is made from the atlas at once.
    EXPECT_GE(f.texture, 0);
    ASSERT_EQ(g.CallsNamed("GR_TEXTURE_CREATE_BYTES").size(), 1u);
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_CREATE_BYTES")[0].args,
              std::to_string(f.atlas_width) + ", " + std::to_string(f.atlas_height));

    // A bigger range of a bigger size needs a wider atlas, by the same rule.
    CFONT big;
    big.CREATEFONT("DejaVu Sans", 40, true, false, 32, 255);
    EXPECT_GT(big.atlas_width, 128);
    ExpectLayoutRule(big);
}

TEST_F(FontWorld, ItalicCellsWidenByHalfTheLineHeightPlusOne) {
    CFONT f;
    f.CREATEFONT("DejaVu Sans", 20, false, true, 32, 127);
    TSYSTEMFONT face("DejaVu Sans", 20, false, true);
    const int32_t h = face.LineHeight();
    for (int32_t c : {int32_t('A'), int32_t('l'), int32_t(' ')}) {
        EXPECT_EQ(f.glyph_w[size_t(c)], face.Advance(uint8_t(c)) + h / 2 + 1) << c;
        EXPECT_EQ(f.shift[size_t(c)], f.glyph_w[size_t(c)]);
    }
    ExpectLayoutRule(f);
}

TEST_F(FontWorld, AnAtlasBeyondTheLargestTextureIsNotMade) {
    g.maxTextureSize = 256;
    CFONT f;
    f.CREATEFONT("DejaVu Sans", 200, false, false, 32, 127);
    EXPECT_TRUE(f.atlas.empty());
    EXPECT_EQ(f.texture, -1);
    EXPECT_TRUE(g.CallsNamed("GR_TEXTURE_CREATE_BYTES").empty());
    // The metrics stay: the text is measured as before.
    EXPECT_GT(f.TEXTWIDTH("Wide"), 200);
    EXPECT_GT(f.TEXTHEIGHT("x"), 200);
    g.calls.clear();
    f.DRAW_STRING(0, 0, "Wide", 0, 1);
    EXPECT_TRUE(g.CallsNamed("GR_TEXTURE_DRAW_PART").empty());

    // No face at all (no size to render at): empty glyphs, nothing drawn.
    CFONT none;
    none.CREATEFONT("DejaVu Sans", 0, false, false, 32, 127);
    EXPECT_EQ(none.TEXTWIDTH("abc"), 0);
    EXPECT_EQ(none.TEXTHEIGHT("abc"), 0);
    EXPECT_EQ(none.texture, -1);
}

TEST_F(FontWorld, SpriteFontsMeasureTheirFrames) {
    // Frames: columns 2-5, the whole width, none (fully transparent).
    const int32_t s = ColumnSprite(10, 7, {{2, 5}, {0, 9}, {1, 0}});
    CFONT prop;
    prop.CREATEFROMSPRITE(s, 'a', true, 2);
    EXPECT_EQ(prop.sprite, s);
    EXPECT_EQ(prop.first, 'a');
    EXPECT_EQ(prop.last, 'c');
    EXPECT_EQ(prop.shift['a'], 3 + 2);
    EXPECT_EQ(prop.offset['a'], -2);
    EXPECT_EQ(prop.shift['b'], 9 + 2);
    EXPECT_EQ(prop.offset['b'], 0);
    EXPECT_EQ(prop.shift['c'], 10 + 2);  // a blank frame: the sprite's width
    EXPECT_EQ(prop.offset['c'], 0);
    EXPECT_EQ(prop.TEXTHEIGHT(""), 7);
    EXPECT_EQ(prop.texture, -1);

    CFONT mono;
    mono.CREATEFROMSPRITE(s, 'a', false, 3);
    for (int32_t c = 'a'; c <= 'c'; ++c) {
        EXPECT_EQ(mono.shift[size_t(c)], 13);
        EXPECT_EQ(mono.offset[size_t(c)], 0);
    }

    CFONT high;
    high.CREATEFROMSPRITE(s, 300, false, 0);
    EXPECT_EQ(high.first, 255);
    EXPECT_EQ(high.last, 255);

    CFONT missing;
    missing.CREATEFROMSPRITE(99, 32, true, 1);
    EXPECT_EQ(missing.sprite, -1);
    EXPECT_EQ(missing.TEXTWIDTH("abc"), 0);
    missing.DRAW_STRING(0, 0, "abc", 0, 1);
    EXPECT_TRUE(g.CallsNamed("GR_TEXTURE_DRAW").empty());

    // Drawing goes frame by frame through the sprite, moved by the offset.
    SPRITE_DATA(s)->textures = {7, 8, 9};
    g.calls.clear();
    prop.DRAW_STRING(100, 50, "ab", 255, 0.5);
    const auto draws = g.CallsNamed("GR_TEXTURE_DRAW");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(Args(draws[0])[0], 7);
    EXPECT_EQ(Args(draws[0])[3], 98);  // pen 100, offset -2
    EXPECT_EQ(Args(draws[1])[0], 8);
    EXPECT_EQ(Args(draws[1])[3], 105);  // pen 100 + 5
}

// A texture font built by hand: texture 5, glyph 'A' and 'B' cells.
void HandFont(CFONT& f) {
    f.name = "hand";
    f.first = 'A';
    f.last = 'B';
    f.texture = 5;
    f.shift['A'] = 10;
    f.shift['B'] = 30;
    f.offset['A'] = 0;
    f.offset['B'] = 2;
    f.glyph_x['B'] = 11;
    f.glyph_w['A'] = 10;
    f.glyph_w['B'] = 20;
    f.glyph_h['A'] = f.glyph_h['B'] = 12;
}

TEST_F(FontWorld, StringsAdvanceTheirPenAndSpreadTheGradient) {
    CFONT f;
    HandFont(f);
    // 'Z' is beyond last and the space is not in range: it advances by the
    // first character's advance and draws nothing.
    f.DRAW_STRING(100, 40, "AZB", 0x123456, 0.5);
    std::vector<std::string> names;
    for (const auto& c : g.calls) names.push_back(c.name);
    const std::vector<std::string> expected {"GR_D3D_BLEND_NORMAL_UNSTORED", "GR_D3D_SET_TEXTURE_INTERPOLATION",
                                             "GR_TEXTURE_DRAW_PART", "GR_TEXTURE_DRAW_PART",
                                             "GR_D3D_RESET_BLENDMODE"};
    EXPECT_EQ(names, expected);
    auto parts = g.CallsNamed("GR_TEXTURE_DRAW_PART");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(Args(parts[0]), (std::vector<double> {5, 0, 0, 10, 12, 100, 40, 1, 1, 0, 0x123456, 0.5}));
    // B: pen 100 + 10 + 10, moved by its offset 2.
    EXPECT_EQ(Args(parts[1]), (std::vector<double> {5, 11, 0, 20, 12, 122, 40, 1, 1, 0, 0x123456, 0.5}));

    // Rotated by 90 degrees and scaled 2: the pen goes up the screen.
    g.calls.clear();
    f.DRAW_STRING_TRANSFORMED(0, 0, "AB", 2, 3, 90, 0, 1);
    parts = g.CallsNamed("GR_TEXTURE_DRAW_PART");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(Args(parts[1])[5], 0, 1e-9);
    EXPECT_NEAR(Args(parts[1])[6], -(10 * 2 + 2 * 2), 1e-9);
    EXPECT_NEAR(Args(parts[1])[9], std::acos(0.0), 1e-4);  // radians, printed to 6 digits
    EXPECT_EQ(Args(parts[1])[7], 2);
    EXPECT_EQ(Args(parts[1])[8], 3);

    // Gradient: W = 40; A spans 0..10, B 10..40 of it. Red to blue along the
    // top (colours 1, 2), green to black along the bottom (4, 3).
    g.calls.clear();
    const TGRAPHICSCOLOR red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, black = 0;
    f.DRAW_STRING_COLOR(0, 0, "AB", red, blue, black, green, 1);
    const auto colour = g.CallsNamed("GR_TEXTURE_DRAW_PART_COLOR");
    ASSERT_EQ(colour.size(), 2u);
    auto corners = [](const TGraphicsCall& c) {
        const auto a = Args(c);
        return std::vector<double> {a[10], a[11], a[12], a[13]};
    };
    EXPECT_EQ(corners(colour[0]), (std::vector<double> {double(red), double(GR_COLOR_MERGE(red, blue, 0.25)),
                                                        double(GR_COLOR_MERGE(green, black, 0.25)), double(green)}));
    EXPECT_EQ(corners(colour[1]),
              (std::vector<double> {double(GR_COLOR_MERGE(red, blue, 0.25)), double(blue), double(black),
                                    double(GR_COLOR_MERGE(green, black, 0.25))}));

    // No texture: nothing is drawn, the drawing state still brackets it.
    f.texture = -1;
    g.calls.clear();
    f.DRAW_STRING(0, 0, "AB", 0, 1);
    EXPECT_TRUE(g.CallsNamed("GR_TEXTURE_DRAW_PART").empty());
    EXPECT_EQ(g.CallsNamed("GR_D3D_RESET_BLENDMODE").size(), 1u);
}

TEST_F(FontWorld, ListRoutinesAndTextHooks) {
    const int32_t s = ColumnSprite(4, 4, {{0, 3}});
    EXPECT_EQ(FONT_ADD("DejaVu Sans", 10, false, false, 32, 127), 0);
    EXPECT_EQ(FONT_ADDSPRITE(s, 'A', false, 1), 1);
    EXPECT_EQ(FONT_NAME(0), "__newfont0");
    EXPECT_EQ(FONT_DATA(1)->sprite, s);
    EXPECT_FALSE(FONT_REPLACE(2, "DejaVu Sans", 10, false, false, 32, 127));
    EXPECT_FALSE(FONT_REPLACESPRITE(-1, s, 'A', false, 1));
    const int32_t oldTexture = FONT_DATA(0)->texture;
    ASSERT_GE(oldTexture, 0);
    EXPECT_TRUE(FONT_REPLACESPRITE(0, s, 'A', true, 0));
    EXPECT_EQ(FONT_DATA(0)->sprite, s);
    EXPECT_EQ(FONT_DATA(0)->texture, -1);
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_FREE").size(), 1u);  // the old atlas went
    ASSERT_TRUE(FONT_DELETE(1));
    EXPECT_TRUE(FONT_REPLACE(1, "DejaVu Sans", 14, true, true, 65, 70));  // a deleted slot comes back
    const TFONTDESC d = FONT_DATA(1)->GETFONT();
    EXPECT_EQ(d.name, "DejaVu Sans");
    EXPECT_EQ(d.size, 14);
    EXPECT_TRUE(d.bold && d.italic);
    EXPECT_EQ(FONT_DATA(1)->first, 65);

    FONT_INSTALL_TEXT_HOOKS();
    TEXT_STATE_RESET();
    CFONT* def = GETFONT();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GETFONT().name, "Arial");
    EXPECT_EQ(def->GETFONT().size, 12);
    EXPECT_FALSE(def->GETFONT().bold || def->GETFONT().italic);
    EXPECT_EQ(def->first, 32);
    EXPECT_EQ(def->last, 127);
    g.calls.clear();
    GR_TEXT_DRAW(10, 10, "Hi", -1, -1);
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_DRAW_PART").size(), 2u);
}

}  // namespace
}  // namespace tarvo
