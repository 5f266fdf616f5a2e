// Fonts, the room drawing and pictures of SDL surfaces through the
// SDL/OpenGL layer under Xvfb, pixels read back.
#include "graphics/tests/GlTestLayer.h"
#include "core/RunGlobals.h"
#include "gl/GlGraphics.h"
#include "instances/Instance.h"
#include "resources/Font.h"
#include "world/Room.h"
#include "run/RoomDraw.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"
#include "SurfacePicture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvo {
namespace {

constexpr TGRAPHICSCOLOR kBack = 0x202020, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// The layer with a 320 x 240 region shown whole, nearest-pixel sampling.
SdlGlGraphicsLayer* StartLayer() {
    SdlGlGraphicsLayer* g = test::StartGlTestLayer(320, 240);
    if (g == nullptr) return nullptr;
    g->WindowSetRegionSize(320, 240, true);
    g->D3DSetRegion(320, 240);
    g->D3DSetViewPort(0, 0, 320, 240);
    g->D3DSetViewArea(0, 0, 320, 240, 0);
    g->D3DSetTextureInterpolation(false);
    return g;
}

int Channel(TGRAPHICSCOLOR c, int shift) { return (c >> shift) & 0xFF; }

// A package-style font: an atlas of two solid 8 x 10 glyphs, 'A' at (0, 0)
// and 'B' at (9, 0), B drawn 2 pixels left of its pen.
void BlockFont(CFONT& f) {
    f.name = "blocks";
    f.first = 'A';
    f.last = 'B';
    f.atlas_width = 32;
    f.atlas_height = 10;
    f.atlas.assign(320, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            f.atlas[size_t(y) * 32 + x] = 255;
            f.atlas[size_t(y) * 32 + 9 + x] = 255;
        }
    f.glyph_x['A'] = 0;
    f.glyph_x['B'] = 9;
    for (int c : {'A', 'B'}) {
        f.glyph_y[size_t(c)] = 0;
        f.glyph_w[size_t(c)] = 8;
        f.glyph_h[size_t(c)] = 10;
        f.shift[size_t(c)] = 12;
    }
    f.offset['B'] = -2;
    f.INITTEXTURE();
}

TEST(WorldDrawGl, PackageFontStringAndGradient) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    CFONT f;
    BlockFont(f);
    ASSERT_GE(f.texture, 0);

    g->D3DStartFrame();
    g->DrawClear(kBack);
    f.DRAW_STRING(40, 30, "AB", kRed, 1);
    // A covers x 40-47, B (pen 52, offset -2) x 50-57; rows 30-39.
    for (auto [x, y] : {std::pair {40, 30}, {47, 39}, {50, 30}, {57, 39}}) EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kRed) << x;
    for (auto [x, y] : {std::pair {39, 30}, {48, 35}, {49, 35}, {58, 35}, {45, 40}, {45, 29}})
        EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kBack) << x << "," << y;

    // The gradient over the string (width 24): red to blue along the top,
    // green to green along the bottom.
    g->DrawClear(kBack);
    f.DRAW_STRING_COLOR(100, 100, "AB", kRed, kBlue, kGreen, kGreen, 1);
    const TGRAPHICSCOLOR topLeft = GR_D3D_GETPIXEL(100, 100), topRight = GR_D3D_GETPIXEL(117, 100);
    const TGRAPHICSCOLOR bottom = GR_D3D_GETPIXEL(104, 109);
    EXPECT_GT(Channel(topLeft, 0), 200);
    EXPECT_LT(Channel(topLeft, 16), 60);
    EXPECT_GT(Channel(topRight, 16), 100);  // B's right edge: amount near 1
    EXPECT_LT(Channel(topRight, 0), 150);
    EXPECT_GT(Channel(bottom, 8), 200);
    EXPECT_LT(Channel(bottom, 0), 60);
    g->D3DFinishFrame();
    f.CLEAR();
}

TEST(WorldDrawGl, SystemFontGlyphsLandInTheirCells) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    CFONT f;
    f.CREATEFONT("DejaVu Sans", 24, false, false, 32, 127);
    ASSERT_GE(f.texture, 0);
    g->D3DStartFrame();
    g->DrawClear(kBack);
    const int32_t x0 = 20, y0 = 50;
    f.DRAW_STRING(x0, y0, "H", 0xFFFFFF, 1);
    // Every atlas pixel of the cell shows where the pen put it: ink white,
    // the rest the background.
    int32_t ink = 0, mismatches = 0;
    const int c = 'H';
    for (int32_t y = 0; y < f.glyph_h[c]; ++y)
        for (int32_t x = 0; x < f.glyph_w[c]; ++x) {
            const bool on = f.atlas[size_t(f.glyph_y[c] + y) * f.atlas_width + f.glyph_x[c] + x] == 255;
            ink += on;
            mismatches += GR_D3D_GETPIXEL(x0 + x, y0 + y) != (on ? 0xFFFFFF : kBack);
        }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(mismatches, 0);
    // Nothing outside the cell.
    for (int32_t y = y0 - 2; y < y0 + f.glyph_h[c] + 2; ++y) {
        EXPECT_EQ(GR_D3D_GETPIXEL(x0 - 1, y), kBack);
        EXPECT_EQ(GR_D3D_GETPIXEL(x0 + f.glyph_w[c], y), kBack);
    }
    g->D3DFinishFrame();
    f.CLEAR();
}

int32_t SolidSprite(uint32_t word) {
    const int32_t i = SPRITE_ADDEMPTY();
    CSPRITE* s = SPRITE_DATA(i);
    s->width = s->height = 10;
    s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(10, 10, std::vector<uint32_t>(100, word)));
    s->frame_count = 1;
    s->INITTEXTURE();
    return i;
}

TEST(WorldDrawGl, RoomWithTwoViews) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    SPRITE_INIT();
    const int32_t red = SolidSprite(0xFFFF0000u), green = SolidSprite(0xFF00FF00u);
    CROOM room;
    room.width = 400;
    room.height = 300;
    room.color = 0x404040;
    room.views_enabled = true;
    // View 0 shows the room's top-left 100 x 100 at the port's origin; view
    // 1 shows (200, 0)-(300, 100) scaled 2 into a 200 x 200 port at (120, 0).
    room.views[0] = CVIEW {true, 0, 0, 100, 100, 0, 0, 100, 100, 0, 32, 32, -1, -1, -1};
    room.views[1] = CVIEW {true, 200, 0, 100, 100, 120, 0, 200, 200, 0, 32, 32, -1, -1, -1};
    ROOM_MAXID = 100000;
    CINSTANCE* a = room.ADDINSTANCE(20, 20, -1);
    a->sprite_index = red;
    a->visible = true;
    CINSTANCE* b = room.ADDINSTANCE(250, 50, -1);
    b->sprite_index = green;
    b->visible = true;
    b->depth = -1;
    RUN_ROOM = &room;
    G_WINDOWCOLOUR = 0x000080;

    DRAW_ROOM_SETSIZE();
    EXPECT_EQ(g->WindowGetRegionWidth(), 320);
    EXPECT_EQ(g->WindowGetRegionHeight(), 200);
    g->D3DStartFrame();
    DRAW_ROOM();
    EXPECT_EQ(GR_D3D_GETPIXEL(25, 25), kRed);
    EXPECT_EQ(GR_D3D_GETPIXEL(15, 25), 0x404040);  // the room colour
    EXPECT_EQ(GR_D3D_GETPIXEL(110, 50), 0x000080);  // between the ports
    EXPECT_EQ(GR_D3D_GETPIXEL(50, 150), 0x000080);  // below view 0's port
    // The green instance at (250, 50) lands at 120 + 2 x 50 = 220, 100.
    EXPECT_EQ(GR_D3D_GETPIXEL(222, 102), kGreen);
    EXPECT_EQ(GR_D3D_GETPIXEL(238, 118), kGreen);
    EXPECT_EQ(GR_D3D_GETPIXEL(218, 102), 0x404040);
    EXPECT_EQ(GR_D3D_GETPIXEL(242, 118), 0x404040);
    g->D3DFinishFrame();
    RUN_ROOM = nullptr;
    room.CLEAR();
    SPRITE_INIT();
}

// A surface as the picture decoder converts what it loads.
std::unique_ptr<TBITMAP> PictureOf(const SDL_Surface* s) {
    KXPicture picture {};
    const bool converted = kxpicture::PictureFromSurface(s, &picture);
    return TakePicture(converted ? 1 : 0, picture, nullptr);
}

// A paletted 4 x 2 surface: red, green, blue, magenta / magenta x 4.
SDL_Surface* PalettedSurface() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 8, 0, 0, 0, 0);
    SDL_Color colours[4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 0, 255, 0}};
    SDL_SetColors(s, colours, 0, 4);
    auto* p = static_cast<uint8_t*>(s->pixels);
    const uint8_t rows[2][4] = {{0, 1, 2, 3}, {3, 3, 3, 3}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) p[y * s->pitch + x] = rows[y][x];
    return s;
}

TEST(WorldDrawGl, PicturesOfSurfaces) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    SDL_Surface* pal = PalettedSurface();
    auto keyed = CBITMAP32::CREATEFROMGRAPHICS(PictureOf(pal).get(), true, false, false);
    ASSERT_TRUE(keyed->present);
    ASSERT_EQ(keyed->width, 4);
    // Magenta (the bottom-left colour) became transparent.
    EXPECT_EQ(keyed->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(keyed->pixels[3] >> 24, 0u);
    EXPECT_EQ(keyed->pixels[4] >> 24, 0u);
    auto opaque = CBITMAP32::CREATEFROMGRAPHICS(PictureOf(pal).get(), false, false, false);
    EXPECT_EQ(opaque->pixels[3], 0xFFFF00FFu);
    SDL_FreeSurface(pal);

    // Half-transparent blue: kept as it is, or blended over black.
    SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u);
    static_cast<uint32_t*>(rgba->pixels)[0] = 0x80FF0000u;
    static_cast<uint32_t*>(rgba->pixels)[1] = 0xFF00FF00u;
    auto kept = CBITMAP32::CREATEFROMGRAPHICS(PictureOf(rgba).get(), false, false, true);
    EXPECT_EQ(kept->pixels[0], 0x800000FFu);
    auto blended = CBITMAP32::CREATEFROMGRAPHICS(PictureOf(rgba).get(), false, false, false);
    EXPECT_EQ(blended->pixels[0], 0xFF000080u);
    SDL_FreeSurface(rgba);
    EXPECT_FALSE(CBITMAP32::CREATEFROMGRAPHICS(nullptr, true, true, true)->present);

    // Drawn: the transparent pixels show the background.
    MakeBitmapSurface(*keyed, true);
    const int32_t tex = GR_TEXTURE_CREATE_DIRECT(*keyed);
    ASSERT_GE(tex, 0);
    g->D3DStartFrame();
    g->DrawClear(kBack);
    GR_D3D_RESET_BLENDMODE();
    GR_TEXTURE_DRAW(tex, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(GR_D3D_GETPIXEL(10, 10), kRed);
    EXPECT_EQ(GR_D3D_GETPIXEL(11, 10), kGreen);
    EXPECT_EQ(GR_D3D_GETPIXEL(12, 10), kBlue);
    EXPECT_EQ(GR_D3D_GETPIXEL(13, 10), kBack);
    EXPECT_EQ(GR_D3D_GETPIXEL(11, 11), kBack);
    g->D3DFinishFrame();
    GR_TEXTURE_FREE(tex);
}

}  // namespace
}  // namespace tarvo
