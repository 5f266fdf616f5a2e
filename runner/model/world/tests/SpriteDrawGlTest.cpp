// Sprites drawn through the SDL/OpenGL layer under Xvfb: by the origin,
// scaled and rotated, pixels read back.
#include "graphics/tests/GlTestLayer.h"
#include "gl/GlGraphics.h"
#include "graphics/Region.h"
#include "resources/Background.h"
#include "resources/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tarvo {
namespace {

constexpr TGRAPHICSCOLOR kBack = 0x202020, kRed = 0x0000FF;

SdlGlGraphicsLayer* StartLayer() {
    SdlGlGraphicsLayer* g = test::StartGlTestLayer(320, 240);
    if (g != nullptr) g->D3DSetRegion(320, 240);
    return g;
}

TEST(SpriteDrawGl, OriginScaleAndAngle) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    SetGraphicsLayer(g);

    // 20 x 10, opaque red, origin at its centre.
    CSPRITE s;
    s.width = 20;
    s.height = 10;
    s.xorigin = 10;
    s.yorigin = 5;
    s.frames.push_back(CBITMAP32::CREATEFROMPIXELS(20, 10, std::vector<uint32_t>(200, 0xFFFF0000u)));
    s.frame_count = 1;
    s.INITTEXTURE();
    ASSERT_GE(s.GETTEXTURE(0), 0);

    struct Case {
        double xscale, yscale, angle;
        std::vector<std::pair<int32_t, int32_t>> inside, outside;
    } cases[] = {
        {1, 1, 0, {{91, 96}, {108, 103}}, {{89, 100}, {111, 100}, {100, 94}, {100, 106}}},
        {2, 1, 0, {{81, 100}, {118, 100}}, {{79, 100}, {121, 100}, {100, 93}}},
        {1, 1, 90, {{100, 91}, {100, 108}}, {{89, 100}, {110, 100}, {100, 88}, {100, 111}}},
    };
    for (const Case& c : cases) {
        g->D3DStartFrame();
        g->DrawClear(kBack);
        s.DRAW(0, 100, 100, c.xscale, c.yscale, c.angle, 0xFFFFFF, 1);
        for (auto [x, y] : c.inside) EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kRed) << c.angle << " " << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kBack) << c.angle << " " << x << "," << y;
        g->D3DFinishFrame();
    }
    // DRAWSIMPLE puts the origin at the position.
    g->D3DStartFrame();
    g->DrawClear(kBack);
    s.DRAWSIMPLE(0, 50, 50);
    EXPECT_EQ(GR_D3D_GETPIXEL(40, 45), kRed);
    EXPECT_EQ(GR_D3D_GETPIXEL(39, 45), kBack);
    EXPECT_EQ(GR_D3D_GETPIXEL(59, 54), kRed);
    EXPECT_EQ(GR_D3D_GETPIXEL(60, 55), kBack);
    g->D3DFinishFrame();
    s.CLEAR();
    SetGraphicsLayer(nullptr);
}

TEST(SpriteDrawGl, TiledBackground) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    SetGraphicsLayer(g);
    // 8 x 8: the left half green, the right half blue; tiled from (3, 2).
    std::vector<uint32_t> px(64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = i % 8 < 4 ? 0xFF00FF00u : 0xFF0000FFu;
    TBITMAP picture;
    picture.width = picture.height = 8;
    picture.bitsPerPixel = 32;
    for (uint32_t p : px) picture.pixels.push_back(SwapRedBlue(p));
    CBACKGROUND b;
    b.CREATEFROMBITMAP(&picture, false, false, true, false);
    ASSERT_GE(b.GETTEXTURE(), 0);
    g->D3DStartFrame();
    g->DrawClear(kBack);
    b.DRAWTILED(true, 3, 2, 1, 1, true, 0, 0, 320, 240, 0xFFFFFF, 1);
    for (int32_t x : {3, 6, 11, 14, 203, 206, 0, 2})
        for (int32_t y : {2, 9, 130, 0}) {
            // Columns 3-6 of every tile are green, 7-10 blue, from x = 3 on
            // and also left of it (the tiling covers the whole region).
            const int32_t column = ((x - 3) % 8 + 8) % 8;
            EXPECT_EQ(GR_D3D_GETPIXEL(x, y), column < 4 ? 0x00FF00 : 0xFF0000) << x << "," << y;
        }
    g->D3DFinishFrame();
    b.CLEAR();
    SetGraphicsLayer(nullptr);
}

// The texture set-up gives every frame an SDL copy of its pixels and fills
// the texture from that copy: pixels changed behind it do not reach a texture
// until the set-up runs again.
TEST(SpriteDrawGl, TexturesComeFromTheFramesSurfaces) {
    SdlGlGraphicsLayer* g = StartLayer();
    ASSERT_NE(g, nullptr);
    SetGraphicsLayer(g);
    constexpr TGRAPHICSCOLOR kGreen = 0x00FF00, kBlue = 0xFF0000;
    auto drawn = [&](int32_t texture) {
        g->D3DStartFrame();
        g->DrawClear(kBack);
        GR_D3D_RESET_BLENDMODE();
        GR_TEXTURE_DRAW(texture, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
        const TGRAPHICSCOLOR c = GR_D3D_GETPIXEL(11, 11);
        g->D3DFinishFrame();
        return c;
    };
    CSPRITE s;
    s.width = s.height = 4;
    s.frames.push_back(CBITMAP32::CREATEFROMPIXELS(4, 4, std::vector<uint32_t>(16, PixelFromColor(kRed))));
    s.frames.push_back(CBITMAP32::CREATEFROMPIXELS(4, 4, std::vector<uint32_t>(16, PixelFromColor(kGreen))));
    s.frame_count = 2;
    EXPECT_EQ(s.frames[0]->surface, nullptr);
    s.INITTEXTURE();
    for (const auto& f : s.frames) {
        ASSERT_NE(f->surface, nullptr);
        EXPECT_EQ(f->surface->w, 4);
        EXPECT_EQ(f->surface->h, 4);
    }
    EXPECT_EQ(drawn(s.GETTEXTURE(0)), kRed);
    EXPECT_EQ(drawn(s.GETTEXTURE(1)), kGreen);
    // Frame 0's words turn blue behind its surface: a texture made now still
    // shows the surface's red; the next set-up makes a new surface.
    for (uint32_t& p : s.frames[0]->pixels) p = PixelFromColor(kBlue);
    const int32_t stale = GR_TEXTURE_CREATE_DIRECT(*s.frames[0]);
    EXPECT_EQ(drawn(stale), kRed);
    GR_TEXTURE_FREE(stale);
    s.INITTEXTURE();
    EXPECT_EQ(drawn(s.GETTEXTURE(0)), kBlue);

    // A bitmap with no surface gets no texture.
    const auto bare = CBITMAP32::CREATEFROMPIXELS(4, 4, std::vector<uint32_t>(16, PixelFromColor(kRed)));
    EXPECT_EQ(GR_TEXTURE_CREATE_DIRECT(*bare), -1);

    // A surface in the other channel order (a display whose red mask is the
    // low byte keeps the declared layout) still gives the bitmap's colours.
    SDL_Surface* kept = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u);
    ASSERT_NE(kept, nullptr);
    for (int32_t i = 0; i < 16; ++i) static_cast<uint32_t*>(kept->pixels)[i] = PixelFromColor(kRed);
    bare->ReplaceSurface(kept);
    const int32_t swapped = GR_TEXTURE_CREATE_DIRECT(*bare);
    ASSERT_GE(swapped, 0);
    EXPECT_EQ(drawn(swapped), kRed);
    GR_TEXTURE_FREE(swapped);

    // A background makes its surface once; the alpha taken from a black one
    // changes the pixels, so the texture made again is transparent.
    CBACKGROUND b, clear;
    b.CREATECOLOR(4, 4, kRed, false);
    ASSERT_NE(b.bitmap->surface, nullptr);
    SDL_Surface* first = b.bitmap->surface;
    b.INITTEXTURE();
    EXPECT_EQ(b.bitmap->surface, first);
    clear.CREATECOLOR(4, 4, 0x000000, false);  // intensity 0: alpha 0
    b.SETALPHAFROMBACKGROUND(clear);
    EXPECT_EQ(drawn(b.GETTEXTURE()), kBack);
    s.CLEAR();
    b.CLEAR();
    clear.CLEAR();
    SetGraphicsLayer(nullptr);
}

}  // namespace
}  // namespace tarvo
