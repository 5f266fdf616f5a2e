// The surface built-ins on the SDL/OpenGL layer under Xvfb: a surface
// painted with a texture whose every pixel differs, read back by
// "surface_getpixel" and saved by "surface_save" and "surface_save_part".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "core/PlatformBitmap.h"
#include "core/RunGlobals.h"
#include "graphics/Bitmap32.h"
#include "graphics/Primitives.h"
#include "gl/GlGraphics.h"
#include "graphics/tests/GlTestLayer.h"
#include "lang/Errors.h"

namespace {

using namespace tarvo;

TGRAPHICSCOLOR colourAt(int32_t x, int32_t y) { return (x * 30 + 10) | ((y * 30 + 10) << 8) | (0x40 << 16); }

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SurfaceFunctionsGl : public ::testing::Test {
protected:
    void SetUp() override {
        // The runner's start-up (unit globals) comes before the graphics start.
        zdrrun::PrepareHeadlessRunner();
        g_ = test::StartGlTestLayer(160, 120);
        ASSERT_NE(g_, nullptr);
        SetGraphicsLayer(g_);
        // zdr-run starts each run from fresh run-time globals, which clear
        // the OpenGL extension flags that the layer's start found.
        static const bool framebuffers = G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT;
        static const bool rectangles = G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE;
        G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT = framebuffers;
        G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE = rectangles;
        g_->D3DSetRegion(160, 120);
        g_->D3DStartFrame();
        // An 8 x 8 surface painted pixel by pixel through a texture.
        std::vector<uint32_t> words;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) words.push_back(PixelFromColor(colourAt(x, y)));
        const auto bitmap = CBITMAP32::CREATEFROMPIXELS(8, 8, words);
        MakeBitmapSurface(*bitmap, true);
        texture_ = g_->TextureCreateDirect(*bitmap);
        ASSERT_GE(texture_, 0);
        surface_ = g_->SurfaceCreate(8, 8);
        ASSERT_GE(surface_, 0);
        ASSERT_TRUE(g_->SurfaceSetTarget(surface_));
        g_->D3DSetTextureInterpolation(false);
        g_->TextureDrawSimple(texture_, 0, 0);
        g_->SurfaceResetTarget();

        dir_ = std::filesystem::path(::testing::TempDir()) / "surface-save";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "sub");
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir_);
        if (g_ == nullptr) return;
        g_->SurfaceFree(surface_);
        g_->TextureFree(texture_);
        g_->D3DFinishFrame();
    }
    std::string run(const std::string& code) {
        ERROR_MEMO_CLEAR();
        return zdrrun::RunZdr(code, false).output;
    }
    // The saved file is a 32-bit BMP of the surface's pixels from (x, y).
    void expectSaved(const std::filesystem::path& path, int32_t x, int32_t y, int32_t w, int32_t h) {
        const std::vector<uint8_t> bytes = readFile(path);
        ASSERT_GT(bytes.size(), 54u) << path;
        EXPECT_EQ(bytes[28], 32) << "bits per pixel";
        std::string error;
        const auto picture = DecodeBmp(bytes.data(), bytes.size(), &error);
        ASSERT_NE(picture, nullptr) << error;
        ASSERT_EQ(picture->width, w);
        ASSERT_EQ(picture->height, h);
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                EXPECT_EQ(static_cast<TGRAPHICSCOLOR>(picture->Pixel(i, j) & 0xFFFFFFu), colourAt(x + i, y + j))
                    << i << "," << j;
    }
    SdlGlGraphicsLayer* g_ = nullptr;
    int32_t texture_ = -1, surface_ = -1;
    std::filesystem::path dir_, oldDir_;
};

// Halves go to the even neighbour: (2.5, 3.5) reads the pixel (2, 4).
TEST_F(SurfaceFunctionsGl, GetPixelRounds) {
    const std::string s = std::to_string(surface_);
    EXPECT_EQ(run("return surface_getpixel(" + s + ", 2.5, 3.5)"), "real " + std::to_string(colourAt(2, 4)) + "\n");
    EXPECT_EQ(run("return surface_getpixel(" + s + ", 6.5, 0.4)"), "real " + std::to_string(colourAt(6, 0)) + "\n");
}

// Backslashes become folder separators, the name is taken against the
// current folder, the extension is ignored and an old file is replaced.
TEST_F(SurfaceFunctionsGl, SaveAndSavePart) {
    std::ofstream(dir_ / "sub" / "part.png") << "old contents";
    const std::string s = std::to_string(surface_);
    EXPECT_EQ(run("surface_save_part(" + s + ", 'sub\\part.png', 1, 2, 3, 2); surface_save(" + s + ", 'sub\\whole.bmp'); return 0"), "real 0\n");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    expectSaved(dir_ / "sub" / "part.png", 1, 2, 3, 2);
    expectSaved(dir_ / "sub" / "whole.bmp", 0, 0, 8, 8);
    // A folder that does not exist: nothing is written and nothing reported.
    run("surface_save(" + s + ", 'missing\\shot.bmp')");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

// A rectangle clipped to nothing saves no file and reads no pixel, also
// where its sums lie past 2^31; so does a part of the screen.
TEST_F(SurfaceFunctionsGl, PartsOffTheTargetGiveNothing) {
    const std::string s = std::to_string(surface_);
    const char* const rectangles[] = {"9, 0, 2, 2", "-2000000000, 0, -2000000000, 2", "2147483000, 0, 1000, 1",
                                      "0, 2147483000, 1, 1000"};
    for (const char* r : rectangles) {
        run("surface_save_part(" + s + ", 'part.bmp', " + r + ")");
        EXPECT_EQ(ERROR_MEMO_TEXT(), "") << r;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "part.bmp")) << r;
        std::filesystem::remove(dir_ / "part.bmp");
    }
    for (const char* r : {"-2000000000, 0, -2000000000, 2", "0, -2000000000, 2, -2000000000"}) {
        run(std::string("screen_save_part('screen.bmp', ") + r + ")");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "screen.bmp")) << r;
        std::filesystem::remove(dir_ / "screen.bmp");
    }
    EXPECT_EQ(run("return surface_getpixel(" + s + ", 2147483647, 0)"), "real 0\n");
}

// A size of 0 makes a surface without pixels: it exists, can be the target
// and be drawn, and reads nothing; a negative size makes none.
TEST_F(SurfaceFunctionsGl, SurfacesOfNoSize) {
    const int32_t s = g_->SurfaceCreate(0, 0);
    ASSERT_GE(s, 0);
    EXPECT_TRUE(g_->SurfaceExists(s));
    EXPECT_EQ(g_->SurfaceGetWidth(s), 0);
    EXPECT_TRUE(g_->SurfaceSetTarget(s));
    GR_DRAW_RECTANGLE(0, 0, 4, 4, false);
    EXPECT_TRUE(g_->SurfaceResetTarget());
    g_->SurfaceDraw(s, 0, 0, 2, 2, 0, 0xFFFFFF, 1);
    EXPECT_EQ(g_->SurfaceGetPixel(s, 0, 0), 0);
    EXPECT_EQ(g_->SurfaceScreenshotFull(s), nullptr);
    g_->SurfaceFree(s);
    EXPECT_EQ(g_->SurfaceCreate(-3, 4), -1);
    EXPECT_EQ(run("return surface_create(0, 5) >= 0"), "real 1\n");
}

}  // namespace
