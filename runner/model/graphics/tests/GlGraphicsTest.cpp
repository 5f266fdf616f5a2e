// The SDL/OpenGL layer under Xvfb: pixels read back before and after the
// swap. One video start for the whole program.
#include "GlTestLayer.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "gl/GlGraphics.h"
#include "graphics/Primitives.h"
#include "graphics/Region.h"
#include "graphics/TextureSurfaceCalls.h"
#include "graphics/Transform3D.h"
#include "graphics/Transition.h"
#include "graphics/WindowHandle.h"
#include "functions/FunctionLibraries.h"
#include "functions/tests/BuiltinCall.h"
#include "resources/Background.h"
#include "resources/Font.h"
#include "resources/Path.h"
#include "resources/Sprite.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

namespace {
using namespace tarvo;

constexpr TGRAPHICSCOLOR kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

class GlLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (g != nullptr) return;
        g = test::StartGlTestLayer(640, 480);
        ASSERT_NE(g, nullptr);
        g->pace = nullptr;  // transition frames at full speed here
    }
    void SetUp() override {
        ASSERT_NE(g, nullptr);
        GR_3D_SET_MODE(false);
        GR_WINDOW_SET_REGION_SCALE(1, false);
        GR_VIEW_UNDEFINE_ALL();
        g->SurfaceResetTarget();
        g->D3DSetRegion(640, 480);
        g->D3DSetBlend(0);
        g->D3DSetTextureInterpolation(false);
        PRIMITIVES_RESET();
        g->D3DStartFrame();
        g->DrawClear(0x202020);
    }
    void TearDown() override { g->D3DReset(); }

    static TGRAPHICSCOLOR px(int32_t x, int32_t y) { return GR_D3D_GETPIXEL(x, y); }
    static void expectNear(TGRAPHICSCOLOR got, TGRAPHICSCOLOR want, int tolerance, const std::string& what) {
        for (int s = 0; s < 24; s += 8)
            EXPECT_NEAR((got >> s) & 0xFF, (want >> s) & 0xFF, tolerance)
                << what << std::hex << " got " << got << " want " << want;
    }
    static void fill(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c) {
        GR_DRAW_SET_COLOR(c);
        GR_DRAW_RECTANGLE(x1, y1, x2, y2, false);
    }
    static int32_t texture(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
        std::vector<uint32_t> words(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) words[static_cast<size_t>(y) * w + x] = pixel(x, y);
        auto b = CBITMAP32::CREATEFROMPIXELS(w, h, words);
        MakeBitmapSurface(*b, true);
        return GR_TEXTURE_CREATE_DIRECT(*b);
    }
    static SdlGlGraphicsLayer* g;
};
SdlGlGraphicsLayer* GlLayer::g = nullptr;

TEST_F(GlLayer, BitmapDrawnOneToOneBeforeAndAfterTheSwap) {
    const int32_t t = texture(100, 50, [](int32_t x, int32_t y) {
        if (x == 0 && y == 0) return PixelFromColor(kRed);
        if (x == 99 && y == 0) return PixelFromColor(kGreen);
        if (x == 0 && y == 49) return PixelFromColor(kBlue);
        if (x == 99 && y == 49) return PixelFromColor(kWhite);
        return PixelFromColor(0x404040);
    });
    ASSERT_GE(t, 0);
    EXPECT_EQ(g->TextureEntry(t)->TEXWIDTH, 128);
    g->D3DSetTextureInterpolation(true);  // padding stays unseen even with linear filtering
    GR_TEXTURE_DRAW_SIMPLE(t, 10, 20);
    for (int pass = 0; pass < 2; ++pass) {
        const std::string when = pass == 0 ? "before the swap " : "after the swap ";
        EXPECT_EQ(px(10, 20), kRed) << when;
        EXPECT_EQ(px(109, 20), kGreen) << when;
        EXPECT_EQ(px(10, 69), kBlue) << when;
        EXPECT_EQ(px(109, 69), kWhite) << when;
        EXPECT_EQ(px(50, 40), 0x404040) << when;
        EXPECT_EQ(px(110, 20), 0x202020) << when;
        EXPECT_EQ(px(10, 70), 0x202020) << when;
        GRAPHICS_FLIP_SDL();
    }
    // Reads are clipped to the region; a rectangle off the region gives none.
    auto corner = GR_D3D_SCREENSHOT_PART(-5, 15, 20, 10);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->width, 15);
    EXPECT_EQ(corner->Pixel(10, 5) & 0xFFFFFFu, static_cast<uint32_t>(kRed));  // top row first
    EXPECT_FALSE(GR_D3D_SCREENSHOT_PART(700, 0, 10, 10));
    // A rectangle of no width or height is a picture of its size without
    // pixels, wherever it lies; a negative size gives none.
    struct Empty {
        int32_t x, y, w, h;
        bool picture;
    } empties[] = {{10, 20, 0, 5, true}, {10, 20, 7, 0, true}, {700, -9, 0, 3, true},
                   {0, 0, 0, 0, true},   {0, 0, -1, 5, false}, {0, 0, 0, -1, false}};
    for (const Empty& e : empties) {
        const auto shot = GR_D3D_SCREENSHOT_PART(e.x, e.y, e.w, e.h);
        ASSERT_EQ(shot != nullptr, e.picture) << e.x << "," << e.y << " " << e.w << "x" << e.h;
        if (!shot) continue;
        EXPECT_EQ(shot->width, e.w);
        EXPECT_EQ(shot->height, e.h);
        EXPECT_TRUE(shot->pixels.empty());
    }
    GR_TEXTURE_FREE(t);
    // A picture of no width (a strip cut into more frames than it has
    // columns) still gets its texture, one texel wide.
    const auto narrow = CBITMAP32::CREATEFROMPIXELS(0, 4, {});
    MakeBitmapSurface(*narrow, true);
    const int32_t n = GR_TEXTURE_CREATE_DIRECT(*narrow);
    ASSERT_GE(n, 0);
    EXPECT_EQ(g->TextureEntry(n)->TEXWIDTH, 1);
    EXPECT_EQ(g->TextureEntry(n)->TEXHEIGHT, 4);
    EXPECT_EQ(g->TextureGetActualWidth(n), 0);
    GR_TEXTURE_FREE(n);
}

TEST_F(GlLayer, SdlSurfacesDrawnDirectly) {
    TBITMAP picture;
    picture.width = 4, picture.height = 2, picture.bitsPerPixel = 24;
    picture.pixels.assign(8, 0xFF0000FFu);  // red (platform words: red in the low byte)
    picture.pixels[3] = 0xFF00FF00u;        // top-right green
    SDL_Surface* s = GRAPHICS_CREATESDLSURFACEFROMBITMAP(picture);
    ASSERT_NE(s, nullptr);
    GR_TEXTURE_DRAW_SIMPLE(s, 50, 60);
    EXPECT_EQ(px(50, 60), kRed);
    EXPECT_EQ(px(53, 60), kGreen);
    EXPECT_EQ(px(54, 60), 0x202020);
    GR_TEXTURE_DRAW_STRETCHED(s, 100, 100, 40, 20, kBlue, 0.1);  // colour and alpha are not applied
    EXPECT_EQ(px(101, 115), kRed);
    EXPECT_EQ(px(139, 101), kGreen);
    EXPECT_EQ(px(141, 101), 0x202020);
    // Shown twice its size (a view area half its port), the simple form takes
    // the nearest texel and the stretched one, even at the surface's own
    // size, interpolates: a quarter of the way from the third to the fourth
    // column of the top row is red with a quarter of green.
    g->D3DSetViewArea(0, 0, 320, 240, 0);
    GR_TEXTURE_DRAW_SIMPLE(s, 10, 10);
    GR_TEXTURE_DRAW_STRETCHED(s, 10, 20, 4, 2, kWhite, 1);
    EXPECT_EQ(px(25, 20), kRed);
    expectNear(px(25, 40), 0x0040BF, 8, "stretched to its own size");
    SDL_FreeSurface(s);
}

TEST_F(GlLayer, RotatedQuadAndTiledStrip) {
    // Left half red, right half green.
    const int32_t t = texture(20, 10, [](int32_t x, int32_t) { return PixelFromColor(x < 10 ? kRed : kGreen); });
    GR_TEXTURE_DRAW(t, 0, 0, 300, 300, 1, 1, std::numbers::pi / 2, kWhite, 1);
    // +90 degrees turns counter-clockwise: the picture's right half points up.
    EXPECT_EQ(px(305, 295), kRed);
    EXPECT_EQ(px(305, 285), kGreen);
    EXPECT_EQ(px(315, 295), 0x202020);

    const int32_t strip = texture(32, 4, [](int32_t x, int32_t) { return PixelFromColor(x == 0 ? kRed : kBlue); });
    GR_TEXTURE_DRAW_TILED(strip, true, false, 0, 0, 40, 400, 1, 1, 0, 400, 100, 4, kWhite, 1);
    for (int32_t x : {8, 40, 72}) EXPECT_EQ(px(x, 401), kRed) << x;
    EXPECT_EQ(px(7, 401), kBlue);
    EXPECT_EQ(px(103, 401), kBlue);
    EXPECT_EQ(px(104, 401), 0x202020);  // no column at 104
    GR_TEXTURE_FREE(t);
    GR_TEXTURE_FREE(strip);
}

TEST_F(GlLayer, SurfacesDrawUprightAndReadBack) {
    const int32_t s = GR_SURFACE_CREATE(64, 32);
    ASSERT_GE(s, 0);
    // Making a surface leaves the screen the drawing target.
    fill(0, 0, 4, 4, kGreen);
    EXPECT_EQ(px(1, 1), kGreen);
    ASSERT_TRUE(GR_SURFACE_SET_TARGET(s));
    g->DrawClear(0);
    fill(0, 0, 9, 4, kRed);  // top-left corner of the surface
    EXPECT_EQ(GR_SURFACE_GETPIXEL(s, 0, 0), kRed);
    EXPECT_EQ(GR_SURFACE_GETPIXEL(s, 0, 31), 0);
    EXPECT_EQ(GR_SURFACE_GETPIXEL(s, 0, 32), 0);  // outside
    // A read leaves the surface the target.
    fill(20, 20, 24, 24, kBlue);
    EXPECT_EQ(GR_SURFACE_GETPIXEL(s, 21, 21), kBlue);
    auto part = GR_SURFACE_SCREENSHOT_PART(s, -5, 0, 20, 10);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 15);
    EXPECT_EQ(part->height, 10);
    EXPECT_EQ(part->Pixel(0, 0) & 0xFFFFFFu, static_cast<uint32_t>(kRed));
    EXPECT_EQ(part->Pixel(0, 9) & 0xFFFFFFu, 0u);
    EXPECT_FALSE(GR_SURFACE_SCREENSHOT_PART(s, 100, 0, 10, 10));
    // Unlike the screen's, a surface read of no width or height gives none.
    EXPECT_FALSE(GR_SURFACE_SCREENSHOT_PART(s, 0, 0, 0, 10));
    EXPECT_FALSE(GR_SURFACE_SCREENSHOT_PART(s, 0, 0, 10, 0));
    ASSERT_TRUE(GR_SURFACE_RESET_TARGET());
    GR_SURFACE_DRAW(s, 200, 100, 1, 1, 0, kWhite, 1);
    EXPECT_EQ(px(201, 101), kRed);  // upright
    EXPECT_EQ(px(201, 130), 0);
    EXPECT_EQ(px(221, 121), kBlue);
    // Ids are reused; freeing the target returns to the screen.
    const int32_t s2 = GR_SURFACE_CREATE(8, 8);
    GR_SURFACE_FREE(s);
    EXPECT_EQ(GR_SURFACE_CREATE(8, 8), s);
    GR_SURFACE_SET_TARGET(s2);
    GR_SURFACE_FREE(s2);
    EXPECT_EQ(g->SurfaceGetTarget(), -1);
    int32_t vp[4];
    g->LastViewPort(vp);
    EXPECT_EQ(vp[2], 640);
    // A surface beyond the largest texture is refused with the creation's
    // error line.
    RunnerLog::Instance().OpenInMemory();
    const int32_t wide = g->TextureMaxSize() + 1;
    EXPECT_EQ(GR_SURFACE_CREATE(wide, 8), -1);
    const std::string log = RunnerLog::Instance().Text();
    RunnerLog::Instance().Close();
    EXPECT_NE(log.find("MSG : Width : " + std::to_string(wide) + ". Height : 8. Error - "), std::string::npos) << log;
    EXPECT_NE(log.find(" IN : GR_Surface_Create"), std::string::npos) << log;
}

TEST_F(GlLayer, ShapesAndHealthBar) {
    fill(10, 10, 20, 20, kRed);
    EXPECT_EQ(px(15, 15), kRed);
    EXPECT_EQ(px(19, 19), kRed);
    EXPECT_EQ(px(21, 15), 0x202020);
    GR_DRAW_SET_COLOR(kGreen);
    GR_DRAW_TRIANGLE(100, 100, 140, 100, 100, 140, true);
    EXPECT_EQ(px(110, 110), 0x202020);  // an outline leaves the inside
    GR_DRAW_TRIANGLE(200, 100, 240, 100, 200, 140, false);
    EXPECT_EQ(px(210, 110), kGreen);
    EXPECT_EQ(px(235, 135), 0x202020);
    GR_DRAW_CIRCLE(300, 300, 20, false);
    EXPECT_EQ(px(300, 300), kGreen);
    EXPECT_EQ(px(318, 318), 0x202020);
    GR_DRAW_HEALTHBAR(400, 10, 500, 20, 50, kWhite, kRed, kBlue, kGreen, 0, false, true);
    EXPECT_EQ(px(420, 15), kBlue);       // the bar at 50 has the middle colour
    EXPECT_EQ(px(470, 15), 0x202020);    // no back drawn
    EXPECT_EQ(px(450, 25), 0x202020);
}

// A port of negative width or height holds no pixel: nothing is drawn, where
// OpenGL refuses such a box and would keep the previous port's.
TEST_F(GlLayer, APortOfNegativeSizeDrawsNothing) {
    g->D3DSetViewPort(0, 0, 100, 480);
    const std::pair<int32_t, int32_t> sizes[] = {{-50, 480}, {100, -5}};
    for (auto [w, h] : sizes) {
        g->D3DSetViewPort(0, 0, w, h);
        fill(0, 0, 640, 480, kRed);
        EXPECT_EQ(px(50, 240), 0x202020) << w << " x " << h;
    }
    g->D3DSetViewPort(0, 0, 640, 480);
    fill(0, 0, 640, 480, kRed);
    EXPECT_EQ(px(50, 240), kRed);
}

// Every shape made of lines or points shows one of the game's pixels wide,
// whether the game's pixels are window pixels or are shown larger (a scaled
// region, a view whose port is twice its area). The window pixels under each
// game pixel are read, so a line that fills only part of them is caught.
// Shapes here pass through pixel centres (p + 0.5).
TEST_F(GlLayer, LinesAndPointsCoverWholeGamePixelsAtEveryScale) {
    struct Case {
        const char* what;
        int32_t regionW, regionH, regionScale, areaW, areaH, factor;
    };
    const Case cases[] = {
        {"one to one", 640, 480, 1, 640, 480, 1},
        {"region at scale 2", 320, 240, 2, 320, 240, 2},
        {"view twice its area", 640, 480, 1, 320, 240, 2},
    };
    constexpr TGRAPHICSCOLOR kBack = 0x202020, kBar = 0x00C000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GR_WINDOW_SET_REGION_SIZE(c.regionW, c.regionH, true);
        GR_WINDOW_SET_REGION_SCALE(c.regionScale, true);
        g->D3DSetRegion(c.regionW, c.regionH);
        g->D3DStartFrame();
        g->D3DSetViewArea(0, 0, c.areaW, c.areaH, 0);
        g->DrawClear(kBack);
        // How many of the window pixels under game pixel (x, y) have colour `want`.
        const int32_t f = c.factor;
        auto covered = [f](int32_t x, int32_t y, TGRAPHICSCOLOR want) {
            std::vector<GLubyte> raw(static_cast<size_t>(f * f * 4));
            glReadPixels(x * f, 480 - (y + 1) * f, f, f, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
            int n = 0;
            for (size_t i = 0; i < raw.size(); i += 4) {
                const auto got = static_cast<TGRAPHICSCOLOR>(raw[i] | raw[i + 1] << 8 | raw[i + 2] << 16);
                n += got == want;
            }
            return n;
        };
        const int all = f * f;
        GR_DRAW_SET_COLOR(kRed);
        GR_DRAW_LINE(10.5, 20.5, 60.5, 20.5);
        EXPECT_EQ(covered(30, 20, kRed), all);
        EXPECT_EQ(covered(30, 19, kBack), all);
        EXPECT_EQ(covered(30, 21, kBack), all);
        GR_DRAW_LINE(70.5, 10.5, 70.5, 60.5);
        EXPECT_EQ(covered(70, 30, kRed), all);
        EXPECT_EQ(covered(69, 30, kBack), all);
        EXPECT_EQ(covered(71, 30, kBack), all);
        GR_DRAW_SET_COLOR(kGreen);
        GR_DRAW_RECTANGLE(90.5, 10.5, 130.5, 50.5, true);
        for (auto [x, y] : {std::pair {110, 10}, {90, 30}, {130, 30}, {110, 50}})
            EXPECT_EQ(covered(x, y, kGreen), all) << x << "," << y;
        EXPECT_EQ(covered(110, 30, kBack), all);
        EXPECT_EQ(covered(110, 11, kBack), all);
        GR_DRAW_CIRCLE(180.5, 30.5, 20, true);
        EXPECT_EQ(covered(200, 30, kGreen), all);  // a vertex of the outline
        EXPECT_EQ(covered(180, 30, kBack), all);
        GR_DRAW_SET_COLOR(kBlue);
        GR_DRAW_POINT(220.5, 10.5);
        EXPECT_EQ(covered(220, 10, kBlue), all);
        EXPECT_EQ(covered(221, 10, kBack), all);
        // A path is drawn as an untextured line strip of the game's own primitives.
        CPATH path;
        path.ASSIGNPOINTS(0, false, {{20.5, 80.5, 100}, {60.5, 80.5, 100}, {60.5, 120.5, 100}});
        path.DRAW(0, 0, true);
        EXPECT_EQ(covered(40, 80, kBlue), all);
        EXPECT_EQ(covered(60, 100, kBlue), all);
        EXPECT_EQ(covered(40, 100, kBack), all);
        // The health bar's border is a black outline round the bar.
        GR_DRAW_HEALTHBAR(90.5, 80.5, 150.5, 100.5, 100, kWhite, kBar, kBar, kBar, 0, false, true);
        EXPECT_EQ(covered(120, 80, 0), all);
        EXPECT_EQ(covered(150, 90, 0), all);
        EXPECT_EQ(covered(120, 90, kBar), all);
    }
    GR_WINDOW_SET_REGION_SIZE(640, 480, true);
    GR_WINDOW_SET_REGION_SCALE(1, true);
    g->D3DSetRegion(640, 480);
    // At 1:1 an integral coordinate, a pixel's edge, lands in the pixel it names.
    g->D3DStartFrame();
    g->DrawClear(kBack);
    GR_DRAW_SET_COLOR(kRed);
    GR_DRAW_LINE(10, 40, 60, 40);
    GR_DRAW_LINE(80, 40, 80, 90);
    EXPECT_EQ(px(30, 40), kRed);
    EXPECT_EQ(px(30, 39), kBack);
    EXPECT_EQ(px(80, 60), kRed);
    EXPECT_EQ(px(79, 60), kBack);
}

TEST_F(GlLayer, BlendModesAndFactors) {
    struct Row {
        int32_t mode, source, destination;  // mode -1: factors
        TGRAPHICSCOLOR expect;
    };
    // Grey 100 below, red 200 with alpha 0.5 above.
    const Row rows[] = {
        {0, 0, 0, 0x323296},   // red 0.5 x 200 + 0.5 x 100 = 150, green and blue 50
        {1, 0, 0, 0x6464C8},   // 100 + 100
        {2, 0, 0, 0x64647A},   // 100 + 100 x (1 - 200/255) = 121.6
        {3, 0, 0, 0x646416},   // 100 x (1 - 200/255) = 21.6
        {4, 0, 0, 0x0000B2},   // 100 + 100 x 200/255 = 178.4; green and blue 100 x 0
        {-1, 2, 2, 0x6464FF},  // factors one, one
        {-1, 1, 6, 0x323232},  // zero, one minus source alpha: 100 x 0.5
    };
    for (const Row& r : rows) {
        g->DrawClear(0x646464);
        if (r.mode >= 0)
            g->D3DSetBlend(r.mode);
        else
            g->D3DSetBlendExt(r.source, r.destination);
        GR_DRAW_SET_ALPHA(0.5);
        fill(0, 0, 9, 9, 0x0000C8);
        expectNear(px(5, 5), r.expect, 2, "blend " + std::to_string(r.mode) + " " + std::to_string(r.source));
    }
    // Unknown modes and factor numbers.
    for (int32_t mode : {0, 5, -1}) {
        g->D3DSetBlend(mode);
        EXPECT_EQ(g->Settings().sblend, static_cast<uint32_t>(GL_SRC_ALPHA));
        EXPECT_EQ(g->Settings().dblend, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    }
    g->D3DSetBlendExt(12, 0);
    EXPECT_EQ(g->Settings().dblend, static_cast<uint32_t>(GL_SRC_ALPHA));
}

TEST_F(GlLayer, StoredSettingsSurviveAReset) {
    g->SetFog(true, 0x112233, 10, 100);
    g->SetCulling(true);
    g->SetLighting(true);
    g->SetShading(false);
    g->SetTextureRepeat(true);
    g->D3DReset();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint shade = 0, wrap = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(shade, GL_FLAT);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_TRUE(g->GetTextureRepeat());
    g->SetFog(false, 0, 0, 1);
    g->SetCulling(false);
    g->SetLighting(false);
    g->SetShading(true);
    g->SetTextureRepeat(false);
    // The depth buffer setting outside the 3D mode turns both tests off.
    g->SetZBuffer(true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    g->D3DSetViewArea(0, 0, 640, 480, 0);  // the next view area enables the depth test again
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GlLayer, PrimitivesLeaveTheTexturingSwitchShapesTurnItBackOn) {
    // The primitive builder binds its texture (an id that names none binds
    // none) and leaves the texturing switch as it is; a shape turns texturing
    // off around itself and on again after.
    g->SetTextureBlending(false);
    for (int32_t texture : {-1, -2, 99}) {
        GR_DRAW_PRIMITIVE_BEGIN(4, texture);
        GR_DRAW_VERTEX(0, 0);
        GR_DRAW_VERTEX(10, 0);
        GR_DRAW_VERTEX(0, 10);
        GR_DRAW_PRIMITIVE_END();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texture " << texture;
    }
    fill(0, 0, 4, 4, kRed);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    g->SetTextureBlending(true);
}

TEST_F(GlLayer, WindowSettingsAndSmallQueries) {
    g->WindowSetCursor(-1);
    EXPECT_EQ(g->WindowGetCursor(), 0);
    g->WindowSetCursor(3);
    EXPECT_EQ(g->WindowGetCursor(), 1);
    g->WindowSetCaption("Card");
    EXPECT_EQ(g->WindowGetCaption(), "Card");
    // The window's X11 id, as the desktop knows it.
    EXPECT_NE(g->WindowGetHandle(), 0u);
    EXPECT_EQ(g->WindowGetHandle(), GR_WINDOW_GET_HANDLE());
    // Border, icons, sizeable and position re-create nothing at an unchanged size.
    const int32_t s = GR_SURFACE_CREATE(8, 8);
    g->WindowSetShowBorder(false);
    g->WindowSetShowIcons(false);
    g->WindowSetSizeable(false);
    GR_WINDOW_SET_POSITION(300, 200);
    EXPECT_TRUE(GR_SURFACE_EXISTS(s));
    EXPECT_FALSE(g->WindowGetShowBorder());
    EXPECT_FALSE(g->WindowGetSizeable());
    EXPECT_EQ(GR_WINDOW_GET_X(), 0);  // the surface's clip position
    g->WindowSetShowBorder(true);
    g->WindowSetShowIcons(true);
    g->WindowSetSizeable(true);
    g->WindowSetFullscreen(false);  // unchanged: nothing happens
    EXPECT_TRUE(GR_SURFACE_EXISTS(s));
    EXPECT_EQ(g->TextureGetWidth(7), 1.0);
    EXPECT_EQ(g->TextureGetActualWidth(12345), 1.0);
    const int32_t t = GR_TEXTURE_CREATE_BYTES(3, 2, std::vector<uint8_t>(6, 128).data());
    EXPECT_EQ(g->TextureGetActualWidth(t), 3.0);
    GR_TEXTURE_FREE(t);
    EXPECT_EQ(g->TextureGetActualWidth(t), 1.0);
    EXPECT_EQ(GR_TEXTURE_CREATE_BYTES(3, 2, std::vector<uint8_t>(6, 0).data()), t);  // the freed id again
    GR_TEXTURE_FREE(t);
    EXPECT_EQ(GR_TEXTURE_CREATE_BYTES(1 << 20, 1, std::vector<uint8_t>(1 << 20, 0).data()), -1);  // too wide
}

TEST_F(GlLayer, RotatedViewScaledRegionAndThe3DCamera) {
    // A view turned by 90 degrees: the mouse conversion and the camera agree.
    GR_WINDOW_VIEW_DEFINE(0, 0, 0, 640, 480, 0, 0, 640, 480, 90);
    int32_t rx, ry;
    GR_WINDOW_VIEW_CONVERT(0, 100, 50, rx, ry);
    g->D3DSetViewArea(0, 0, 640, 480, 90);
    fill(rx - 3, ry - 3, rx + 3, ry + 3, kRed);
    EXPECT_EQ(px(100, 50), kRed);
    GR_VIEW_UNDEFINE_ALL();

    // Region 320 x 240 at scale 2 in the 640 x 480 window.
    GR_WINDOW_SET_REGION_SIZE(320, 240, true);
    GR_WINDOW_SET_REGION_SCALE(2, true);
    g->D3DSetRegion(320, 240);
    g->D3DStartFrame();
    g->DrawClear(0);
    fill(100, 50, 103, 53, kGreen);
    EXPECT_EQ(px(101, 51), kGreen);  // reads give region pixels
    GR_WINDOW_REGION_CONVERT(203, 103, rx, ry);
    EXPECT_EQ(rx, 102);
    GLubyte raw[4] = {0, 0, 0, 0};
    glReadPixels(203, 480 - 1 - 103, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, raw);  // the window pixel under it
    EXPECT_EQ(raw[1], 255);
    EXPECT_EQ(raw[0], 0);
    GR_WINDOW_SET_REGION_SIZE(640, 480, true);
    GR_WINDOW_SET_REGION_SCALE(1, true);
    g->D3DSetRegion(640, 480);

    // The 3D mode's default camera shows the z = 0 plane as the 2D camera does.
    ASSERT_TRUE(GR_3D_SET_MODE(true));
    g->D3DStartFrame();
    g->DrawClear(0);
    fill(100, 50, 110, 60, kBlue);
    EXPECT_EQ(px(105, 55), kBlue);
    EXPECT_EQ(px(112, 55), 0);
    EXPECT_EQ(px(105, 62), 0);
}

TEST_F(GlLayer, TransitionKindsAtTheirFractions) {
    TRANSITION_HOOKS().drawRoom = [] { GR_DRAW_CLEAR(kRed); };  // the old room
    struct Probe {
        int32_t x, y;
        TGRAPHICSCOLOR colour;
    };
    struct Row {
        int32_t kind;
        double f;
        std::vector<Probe> probes;
    };
    const TGRAPHICSCOLOR mixed = 0x800080, black = 0;
    const Row rows[] = {
        {1, 0, {{10, 10, kRed}, {630, 470, kRed}}},
        {1, 0.5, {{310, 10, kBlue}, {330, 10, kRed}}},
        {1, 1, {{630, 470, kBlue}}},
        {5, 0.5, {{320, 240, kBlue}, {10, 10, kRed}}},
        {6, 0.5, {{310, 10, kBlue}, {330, 10, kRed}}},
        {14, 0.5, {{310, 10, kBlue}, {330, 10, kRed}}},
        {18, 0, {{320, 240, kRed}}},
        {18, 1, {{10, 10, kBlue}, {630, 470, kBlue}}},
        {20, 0.5, {{320, 240, mixed}}},
        {21, 0.5, {{320, 240, black}}},
        {21, 1, {{320, 240, kBlue}}},
    };
    for (const Row& r : rows) {
        GR_TRANSITION_START(r.kind);
        ASSERT_EQ(g->SurfaceGetTarget(), SURF2);
        GR_DRAW_CLEAR(kBlue);  // the new room's first picture
        g->SurfaceResetTarget();
        g->DrawClear(0x202020);
        TRANSBUILTINPERFORM(r.kind, r.f);
        for (const Probe& p : r.probes)
            expectNear(px(p.x, p.y), p.colour, 2, "kind " + std::to_string(r.kind) + " at " + std::to_string(r.f));
        GR_SURFACE_FREE(SURF1);
        GR_SURFACE_FREE(SURF2);
        SURF1 = SURF2 = -1;
    }
    // Every kind starts from the old picture and ends on the new one.
    for (int32_t kind = 1; kind <= 21; ++kind)
        for (double f : {0.0, 1.0}) {
            GR_TRANSITION_START(kind);
            GR_DRAW_CLEAR(kBlue);
            g->SurfaceResetTarget();
            g->DrawClear(0x202020);
            TRANSBUILTINPERFORM(kind, f);
            expectNear(px(320, 240), f == 0 ? kRed : kBlue, 2, "kind " + std::to_string(kind));
            GR_SURFACE_FREE(SURF1);
            GR_SURFACE_FREE(SURF2);
            SURF1 = SURF2 = -1;
        }
    // A finish plays every step and presents the new picture; the surfaces go.
    GR_TRANSITION_SETSTEPS(3);
    GR_TRANSITION_START(20);
    GR_DRAW_CLEAR(kBlue);
    EXPECT_FALSE(GR_TRANSITION_FINISH());
    EXPECT_EQ(px(5, 5), kBlue);
    EXPECT_EQ(SURF1, -1);
    // A frame finished while a transition is pending plays it.
    GR_TRANSITION_START(20);
    GR_DRAW_CLEAR(kGreen);
    g->D3DFinishFrame();
    EXPECT_FALSE(GR_TRANSITION_PENDING());
    EXPECT_EQ(g->SurfaceGetTarget(), -1);
    EXPECT_EQ(px(5, 5), kGreen);
    // A reset of the layer between start and finish (the 3D mode switched on
    // and off by the new room's code) frees the transition's surfaces; a
    // surface the game makes then takes the freed id. The finish presents the
    // frame as it is and leaves the game's surface alone.
    GR_TRANSITION_START(20);
    const int32_t first = SURF1;
    ASSERT_GE(first, 0);
    GR_3D_SET_MODE(true);
    GR_3D_SET_MODE(false);
    const int32_t game = g->SurfaceCreate(16, 16);
    ASSERT_EQ(game, first);
    ASSERT_TRUE(g->SurfaceSetTarget(game));
    GR_DRAW_CLEAR(kGreen);
    g->SurfaceResetTarget();
    g->D3DStartFrame();
    GR_DRAW_CLEAR(kBlue);
    EXPECT_TRUE(GR_TRANSITION_FINISH());
    EXPECT_TRUE(g->SurfaceExists(game));
    EXPECT_EQ(px(5, 5), kBlue);
    g->SurfaceFree(game);
    TRANSITION_HOOKS().drawRoom = nullptr;
}

TEST_F(GlLayer, ModeRecreationDropsSurfacesKeepsSettingsRemakesTextures) {
    FONT_LIST.Init();
    const int32_t fi = FONT_LIST.AddEmpty();
    CFONT* font = FONT_DATA(fi);
    font->name = "atlas";  // a texture font without a name has no texture
    font->atlas_width = 4, font->atlas_height = 4;
    font->atlas.assign(16, 128);
    FONT_INITTEXTURES();
    ASSERT_GE(font->texture, 0);
    const int32_t s = GR_SURFACE_CREATE(16, 16);
    ASSERT_TRUE(GR_SURFACE_EXISTS(s));
    g->D3DSetTextureInterpolation(true);
    g->D3DSetBlend(1);

    // Each texture is freed once with its line, and the font's texture,
    // filled from its bytes, is made again with its allocation line.
    RunnerLog::Instance().OpenInMemory();
    g->WindowSetFullscreen(true);
    const std::string log = RunnerLog::Instance().Text();
    RunnerLog::Instance().Close();
    auto count = [&log](const std::string& line) {
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("MSG : @@@@@@@@@@@ ww=4 hh=4 memsize=64 IN : TextureFree"), 1u) << log;
    EXPECT_EQ(count("MSG : @@@@@@@@@@@ ww=16 hh=16 memsize=1024 IN : TextureFree"), 1u) << log;
    EXPECT_EQ(count("MSG : ####### ww=4 hh=4 memsize=64 IN : TextureAlloc"), 1u) << log;
    EXPECT_FALSE(GR_SURFACE_EXISTS(s));
    EXPECT_TRUE(g->D3DGetTextureInterpolation());
    EXPECT_EQ(g->Settings().dblend, static_cast<uint32_t>(GL_ONE));
    EXPECT_TRUE(g->TextureExists(font->texture));
    g->WindowSetFullscreen(false);

    const int32_t s2 = GR_SURFACE_CREATE(16, 16);
    EXPECT_TRUE(g->DisplaySetSize(800, 600));
    EXPECT_EQ(G_SCREENINFO.w, 800);
    EXPECT_FALSE(GR_SURFACE_EXISTS(s2));
    EXPECT_TRUE(g->TextureExists(font->texture));
    // The re-made font texture draws: a white pixel of alpha 128.
    g->D3DStartFrame();
    g->DrawClear(0);
    g->D3DSetBlend(0);
    GR_TEXTURE_DRAW_SIMPLE(font->texture, 0, 0);
    expectNear(px(1, 1), 0x808080, 2, "alpha 128 white over black");
    EXPECT_TRUE(g->DisplaySetAll(640, 480, 0, 0));
    EXPECT_EQ(G_SCREENINFO.w, 640);
    // Sizes of 0 or less keep the current ones: nothing is re-created.
    const int32_t s3 = GR_SURFACE_CREATE(16, 16);
    EXPECT_TRUE(g->DisplaySetAll(-1, 0, 60, -1));
    EXPECT_EQ(G_SCREENINFO.h, 480);
    EXPECT_TRUE(GR_SURFACE_EXISTS(s3));
    FONT_FREETEXTURES();
    FONT_LIST.Init();
}

// A background's smooth flag filters its own texture, also right after
// another texture was drawn (bound), and leaves the game's switch alone: a
// 2 x 1 red and blue picture stretched over 64 pixels is mixed in the middle
// when smooth and one of its two colours when not.
TEST_F(GlLayer, BackgroundsFilterTheirOwnTexture) {
    const int32_t other = texture(4, 4, [](int32_t, int32_t) { return PixelFromColor(kGreen); });
    CBACKGROUND b;
    b.width = 2, b.height = 1;
    b.bitmap = CBITMAP32::CREATEFROMPIXELS(2, 1, {PixelFromColor(kRed), PixelFromColor(kBlue)});
    b.INITTEXTURE();
    for (const bool smooth : {true, false, true}) {
        b.smooth = smooth;
        GR_TEXTURE_DRAW_SIMPLE(other, 300, 300);
        b.DRAWSTRETCHED(0, 0, 64, 8, kWhite, 1);
        const TGRAPHICSCOLOR middle = px(32, 4);
        const int red = middle & 0xFF, blue = (middle >> 16) & 0xFF;
        EXPECT_EQ(red > 40 && blue > 40, smooth) << std::hex << middle;
        EXPECT_FALSE(g->D3DGetTextureInterpolation());
    }
    GR_TEXTURE_FREE(other);
}

// The pair around a new video mode: the surfaces keep existing without a
// texture, then each gets a new render target of its size.
TEST_F(GlLayer, SurfaceTexturesAreFreedAndRestored) {
    const int32_t s = GR_SURFACE_CREATE(16, 8);
    const int32_t before = g->SurfaceGetTexture(s);
    ASSERT_GE(before, 0);
    g->SurfaceFreeTextures();
    EXPECT_TRUE(GR_SURFACE_EXISTS(s));
    EXPECT_EQ(g->SurfaceGetTexture(s), -1);
    EXPECT_FALSE(g->TextureExists(before));
    g->SurfaceRestoreTextures();
    const RTEXTURE* t = g->TextureEntry(g->SurfaceGetTexture(s));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->ISTARGET);
    EXPECT_EQ(std::make_pair(t->WIDTH, t->HEIGHT), std::make_pair(16, 8));
    GR_SURFACE_FREE(s);
}

// Games hold texture ids (sprite_get_texture, background_get_texture): a mode
// change makes every texture again under the id it had, whatever order the
// resources were made in, and each id still draws its own pixels.
TEST_F(GlLayer, ModeChangeKeepsEveryTextureId) {
    RESET_FUNCTION_TABLE();
    GRAPHIC_ADD_TEXTURE_FUNCTIONS();
    SPRITE_INIT();
    BACKGROUND_INIT();
    FONT_LIST.Init();
    auto solid = [](uint32_t word) { return CBITMAP32::CREATEFROMPIXELS(4, 4, std::vector<uint32_t>(16, word)); };
    auto addBackground = [&](uint32_t word) {
        const int32_t i = BACKGROUND_ADDEMPTY();
        CBACKGROUND* b = BACKGROUND_DATA(i);
        b->width = b->height = 4;
        b->bitmap = solid(word);
        b->INITTEXTURE();
        return i;
    };
    auto texture = [](const char* builtin, int32_t index, int32_t frame) {
        return int32_t(test::CallBuiltin(builtin, {RVALUE::Real(index), RVALUE::Real(frame)}).real);
    };
    // A background, a sprite of two frames, a font, a surface, then a second
    // background and a sprite made later (ids interleaved by kind).
    const int32_t red = addBackground(0xFFFF0000u);
    const int32_t sprite = SPRITE_ADDEMPTY();
    CSPRITE* s = SPRITE_DATA(sprite);
    s->width = s->height = 4;
    s->frames.push_back(solid(0xFF00FF00u));
    s->frames.push_back(solid(0xFF0000FFu));
    s->frame_count = 2;
    s->INITTEXTURE();
    const int32_t fi = FONT_LIST.AddEmpty();
    CFONT* font = FONT_DATA(fi);
    font->name = "atlas";
    font->atlas_width = font->atlas_height = 4;
    font->atlas.assign(16, 255);
    font->INITTEXTURE();
    const int32_t surface = GR_SURFACE_CREATE(8, 8);
    ASSERT_GE(GR_SURFACE_GET_TEXTURE(surface), 0);
    const int32_t white = addBackground(0xFFFFFFFFu);
    const int32_t late = SPRITE_ADDEMPTY();
    SPRITE_DATA(late)->width = SPRITE_DATA(late)->height = 4;
    SPRITE_DATA(late)->frames.push_back(solid(0xFFFFFF00u));
    SPRITE_DATA(late)->frame_count = 1;
    SPRITE_DATA(late)->INITTEXTURE();

    struct Case {
        const char* what;
        int32_t id;
        TGRAPHICSCOLOR colour;
    } cases[] = {
        {"red background", texture("background_get_texture", red, 0), kRed},
        {"sprite frame 0", texture("sprite_get_texture", sprite, 0), kGreen},
        {"sprite frame 1", texture("sprite_get_texture", sprite, 1), kBlue},
        {"font", font->texture, kWhite},
        {"white background", texture("background_get_texture", white, 0), kWhite},
        {"late sprite", texture("sprite_get_texture", late, 0), 0x00FFFF},
    };
    for (const Case& c : cases) ASSERT_GE(c.id, 0) << c.what;

    for (auto change : {+[] { return g->DisplaySetSize(800, 600); }, +[] { return g->DisplaySetAll(640, 480, 0, 0); }}) {
        ASSERT_TRUE(change());
        EXPECT_EQ(texture("background_get_texture", red, 0), cases[0].id);
        EXPECT_EQ(texture("sprite_get_texture", sprite, 0), cases[1].id);
        EXPECT_EQ(texture("sprite_get_texture", sprite, 1), cases[2].id);
        EXPECT_EQ(font->texture, cases[3].id);
        EXPECT_EQ(texture("background_get_texture", white, 0), cases[4].id);
        EXPECT_EQ(texture("sprite_get_texture", late, 0), cases[5].id);
        g->D3DStartFrame();
        g->DrawClear(0);
        g->D3DSetBlend(0);
        for (const Case& c : cases) {
            EXPECT_TRUE(g->TextureExists(c.id)) << c.what;
            GR_TEXTURE_DRAW_SIMPLE(c.id, 0, 0);
            expectNear(px(1, 1), c.colour, 2, c.what);
        }
        g->D3DFinishFrame();
    }
    SPRITE_INIT();
    BACKGROUND_INIT();
    FONT_LIST.Init();
    RESET_FUNCTION_TABLE();
}

}  // namespace

namespace {

// Every incomplete status the framebuffer check can give has its reason.
TEST(FramebufferStatus, EachIncompleteStatusHasItsReason) {
    const std::pair<uint32_t, const char*> rows[] = {
        {0x8CD6, "Incomplete Attachment"},   {0x8CD7, "Missing Attachment"},
        {0x8CD8, "Duplicate Attachment"},    {0x8CD9, "Dimensions Invalid"},
        {0x8CDA, "Fromat Invalid"},          {0x8CDB, "Incomplete Draw Buffer"},
        {0x8CDC, "Incomplete Read buffer"},  {0x0506, "Invalid buffer Operation"},
        {0x8CDD, ""},                        {0x8CD5, ""},
    };
    for (const auto& [status, reason] : rows) EXPECT_STREQ(tarvo::FRAMEBUFFER_STATUS_REASON(status), reason) << status;
}

}  // namespace
