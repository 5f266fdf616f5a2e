// 3D drawing on the real layer under Xvfb: the default 3D camera against the
// 2D one, a directional light on a face, light indices beyond the layer's
// count, and texture repeat around a shape.
#include "GlTestLayer.h"
#include "gl/GlGraphics.h"
#include "graphics/Primitives.h"
#include "graphics/Primitives3D.h"
#include "graphics/Region.h"
#include "graphics/Transform3D.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace tarvo_test::gl_3d {
namespace {
using namespace tarvo;

constexpr TGRAPHICSCOLOR kBack = 0x202020, kRed = 0x0000FF;

class Gl3D : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (g == nullptr) g = test::StartGlTestLayer(640, 480);
    }
    void SetUp() override {
        ASSERT_NE(g, nullptr);
        PRIMITIVES_RESET();
        PRIMITIVES3D_RESET();
        g->D3DSetRegion(640, 480);
        g->D3DStartFrame();
    }
    void TearDown() override {
        g->D3DSetLighting(false);
        GR_3D_LIGHT_ENABLE(0, false);
        GR_3D_SET_MODE(false);
    }
    // A frame over the whole region in the current mode, cleared.
    static void frame() {
        g->D3DSetViewPort(0, 0, 640, 480);
        g->D3DSetViewArea(0, 0, 640, 480, 0);
        g->DrawClear(kBack);
        GR_3D_CLEAR_Z();
    }
    static int red(int32_t x, int32_t y) { return GR_D3D_GETPIXEL(x, y) & 0xFF; }
    static SdlGlGraphicsLayer* g;
};
SdlGlGraphicsLayer* Gl3D::g = nullptr;

TEST_F(Gl3D, BlockWithTheDefaultCameraLiesWhereThe2DCameraPutsIt) {
    // The 2D rectangle first, then the block's near face at z = 0 in 3D mode.
    for (bool threeD : {false, true}) {
        ASSERT_TRUE(GR_3D_SET_MODE(threeD));
        frame();
        GR_DRAW_SET_COLOR(kRed);
        if (threeD)
            GR_3D_DRAW_BLOCK(100, 100, 0, 200, 200, 10, -1, 1, 1);
        else
            GR_DRAW_RECTANGLE(100, 100, 199, 199, false);
        for (auto [x, y] : {std::pair {101, 101}, {198, 101}, {101, 198}, {198, 198}, {150, 150}})
            EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kRed) << threeD << " " << x << "," << y;
        for (auto [x, y] : {std::pair {97, 150}, {150, 97}, {204, 150}, {150, 204}})
            EXPECT_EQ(GR_D3D_GETPIXEL(x, y), kBack) << threeD << " " << x << "," << y;
    }
}

TEST_F(Gl3D, DirectionalLightChangesTheBrightnessOfAFace) {
    ASSERT_TRUE(GR_3D_SET_MODE(true));
    g->D3DSetLighting(true);
    GR_3D_LIGHT_ENABLE(0, true);
    int lit[3] = {};
    // Towards the viewer (the near face's normal), from the side, from behind.
    const double directions[3][3] = {{0, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        frame();
        GR_3D_LIGHT_DEFINE_DIRECTION(0, directions[i][0], directions[i][1], directions[i][2], 0xFFFFFF);
        GR_3D_DRAW_BLOCK(100, 100, 0, 200, 200, 10, -1, 1, 1);
        lit[i] = red(150, 150);
    }
    EXPECT_GT(lit[0], 180);
    EXPECT_GT(lit[0], lit[1] + 30);
    EXPECT_GT(lit[1], lit[2] + 30);
    EXPECT_LT(lit[2], 30);
}

TEST_F(Gl3D, LightIndicesBeyondTheCountRaiseNoError) {
    while (glGetError() != GL_NO_ERROR) {
    }
    const int32_t count = g->Light3DCount();
    ASSERT_GE(count, 8);
    GR_3D_LIGHT_DEFINE_POINT(count, 0, 0, 0, 10, 0xFFFFFF);
    GR_3D_LIGHT_ENABLE(count, true);
    GR_3D_LIGHT_ENABLE(-1, true);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GR_3D_LIGHT_ENABLE(count - 1, true);
    EXPECT_TRUE(glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + count - 1)));
    GR_3D_LIGHT_ENABLE(count - 1, false);
}

TEST_F(Gl3D, ShapesRepeatTheirTextureAndLeaveTheSettingAsItWas) {
    ASSERT_TRUE(GR_3D_SET_MODE(true));
    frame();
    // A texture of two columns, red and green, drawn twice across a floor
    // facing the camera: repeat gives red, green, red, green.
    std::vector<uint32_t> words = {PixelFromColor(kRed), PixelFromColor(0x00FF00)};
    auto b = CBITMAP32::CREATEFROMPIXELS(2, 1, words);
    MakeBitmapSurface(*b, true);
    const int32_t t = GR_TEXTURE_CREATE_DIRECT(*b);
    ASSERT_GE(t, 0);
    g->D3DSetTextureInterpolation(false);
    g->SetTextureRepeat(false);
    GR_DRAW_SET_COLOR(0xFFFFFF);
    GR_3D_DRAW_FLOOR(100, 100, 0, 500, 200, 0, t, 2, 1);
    EXPECT_FALSE(g->GetTextureRepeat());
    const int expect[4] = {255, 0, 255, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(red(150 + 100 * i, 150), expect[i]) << i;
    GR_TEXTURE_FREE(t);
}

}  // namespace
}  // namespace tarvo_test::gl_3d
