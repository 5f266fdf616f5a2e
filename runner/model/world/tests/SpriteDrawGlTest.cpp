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

}  // namespace
}  // namespace tarvo
