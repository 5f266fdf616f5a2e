// Colour, shape and screen built-ins drawn through the SDL/OpenGL layer
// under Xvfb, pixels read back. The built-ins are called through the
// runner's function table with the window's state left as the layer made it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "core/PlatformBitmap.h"
#include "gl/GlGraphics.h"
#include "graphics/tests/GlTestLayer.h"
#include "kxtest/Pictures.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Value.h"

namespace tarvo {
namespace {

// Draws with the built-ins into a real 320 x 240 OpenGL window and checks the colours that come
// back, from the frame itself or from saved BMP files. The fixture starts the layer, opens a frame
// and clears it to this grey, and tests then reach a built-in by name through call or real. The
// frame stays open through the test and is finished in TearDown before the layer is taken out. The
// grey has three equal channels, so it reads the same whichever way round red and blue are stored.
constexpr TGRAPHICSCOLOR kBack = 0x202020;

class GraphicsPixels : public ::testing::Test {
protected:
    void SetUp() override {
        zdrrun::PrepareHeadlessRunner();
        g = test::StartGlTestLayer(320, 240);
        // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why
        // it checks the pointer.
        ASSERT_NE(g, nullptr);
        g->D3DSetRegion(320, 240);
        SetGraphicsLayer(g);
        g->D3DStartFrame();
        g->DrawClear(kBack);
    }
    void TearDown() override {
        if (g != nullptr) g->D3DFinishFrame();
        SetGraphicsLayer(nullptr);
    }
    // The built-in's result: a real, or the string part.
    static RVALUE call(const std::string& name, std::vector<RVALUE> args) {
        int32_t id = -1;
        EXPECT_TRUE(CODE_FUNCTION_FIND(name, id)) << name;
        // An unknown name has already failed the test; returning here keeps -1 from being used as
        // a table index.
        if (id < 0) return {};
        // The routine gets a bare pointer, so the list is filled up to sixteen values and a
        // built-in that looks at an argument not given finds a default one.
        args.resize(16);
        return FUNCTION_ENTRY(id).routine(nullptr, nullptr, 0, args.data());
    }
    // Suits built-ins with number arguments and a number result; those that take strings go
    // through call.
    static double real(const std::string& name, std::vector<double> args) {
        std::vector<RVALUE> values;
        for (double v : args) values.push_back(RVALUE::Real(v));
        return call(name, values).real;
    }
    SdlGlGraphicsLayer* g = nullptr;
};

TEST_F(GraphicsPixels, GetPixelRoundsDown) {
    real("draw_rectangle_color", {0, 0, 30, 4, 255, 255, 255, 255, 0});
    real("draw_point_color", {10.5, 8.5, 65280});  // the centre of pixel (10, 8)
    // Rounding to nearest would read pixel (11, 9), which is background; rounding down reads (10,
    // 8), the green point.
    EXPECT_EQ(real("draw_getpixel", {10.9, 8.9}), 65280);
    // The neighbour to the right is untouched, so the point covers one pixel and 11.1 goes down to
    // 11.
    EXPECT_EQ(real("draw_getpixel", {11.1, 8}), kBack);
    EXPECT_EQ(real("draw_getpixel", {10.9, 0.5}), 255);
    // (10.9, -0.5) reads the pixel (10, -1), above the region: nothing.
    EXPECT_EQ(real("draw_getpixel", {10.9, -0.5}), 0);
}

// The bar's colour runs from low through the even mix to high.
TEST_F(GraphicsPixels, HealthBarColours) {
    // The bar spans x 10 to 110, so at 50 it is filled up to about x 60: the sample at 20 lies in
    // the fill and the one at 100 in the backing. The fill there is the even mix of 255 and
    // 16711680, with 127.5 rounded to 128 in both channels, hence 0x800080.
    struct Case {
        double amount;
        TGRAPHICSCOLOR left, right;
    } cases[] = {
        {0, kBack, kBack},
        {50, 0x800080, kBack},
        {100, 16711680, 16711680},
    };
    for (const Case& c : cases) {
        // Cleared to black and not to kBack, so a sample that reads kBack must come from the bar's
        // own backing.
        g->DrawClear(0);
        real("draw_healthbar", {10, 10, 110, 30, c.amount, kBack, 255, 16711680, 0, 1, 0});
        EXPECT_EQ(GR_D3D_GETPIXEL(20, 20), c.left) << c.amount;
        EXPECT_EQ(GR_D3D_GETPIXEL(100, 20), c.right) << c.amount;
    }
}

TEST_F(GraphicsPixels, ScreenSaveWritesABmpWhateverTheName) {
    // The process number keeps test runs that share the temporary folder apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gfxa-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "shots");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // save replaces it.
    std::ofstream(folder / "shots" / "pic.png") << "an older file";

    real("draw_rectangle_color", {5, 5, 60, 40, 255, 65280, 16711680, 16777215, 0});
    // Kept for comparison, because the memo may already hold text from before this test.
    const std::string memo = ERROR_MEMO_TEXT();
    call("screen_save", {RVALUE::String("shots\\pic.png")});
    call("screen_save", {RVALUE::String("missing\\pic.png")});
    call("screen_save_part", {RVALUE::String("shots\\part.bmp"), RVALUE::Real(4), RVALUE::Real(4), RVALUE::Real(3),
                              RVALUE::Real(2)});
    EXPECT_EQ(ERROR_MEMO_TEXT(), memo);  // a folder that does not exist is silent
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A file that cannot be opened gives an empty vector, which the size check or the decoder
    // below then catches.
    auto load = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<uint8_t> bytes = load(folder / "shots" / "pic.png");
    // A BMP has a 14-byte file header and a 40-byte info header, so more than 54 bytes means that
    // pixels follow and that the indexes below are in range.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[28], 32);  // bits per pixel
    std::string error;
    const std::unique_ptr<TBITMAP> saved = DecodeBmp(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(saved) << error;
    // Nothing was drawn since the save, so this fresh screenshot shows the same picture as the
    // file.
    const std::unique_ptr<TBITMAP> screen = g->D3DScreenshotFull();
    ASSERT_TRUE(screen);
    ASSERT_EQ(saved->width, screen->width);
    ASSERT_EQ(saved->height, screen->height);
    EXPECT_EQ(kxtest::IdentifyPicture((folder / "shots" / "pic.png").string()),
              "BMP3 " + std::to_string(screen->width) + "x" + std::to_string(screen->height));
    // Guards the comparison below, which two blank pictures would also pass. The mask drops the
    // top byte and leaves the three colour channels.
    EXPECT_NE(screen->Pixel(30, 20) & 0xFFFFFF, 0x202020u) << "the rectangle is drawn";
    for (auto [x, y] : {std::pair {0, 0}, {5, 5}, {30, 20}, {59, 39}, {319, 239}})
        EXPECT_EQ(saved->Pixel(x, y) & 0xFFFFFF, screen->Pixel(x, y) & 0xFFFFFF) << x << "," << y;

    const std::vector<uint8_t> part = load(folder / "shots" / "part.bmp");
    const std::unique_ptr<TBITMAP> piece = DecodeBmp(part.data(), part.size(), &error);
    ASSERT_TRUE(piece) << error;
    EXPECT_EQ(piece->width, 3);
    EXPECT_EQ(piece->height, 2);
    EXPECT_EQ(kxtest::IdentifyPicture((folder / "shots" / "part.bmp").string()), "BMP3 3x2");
    EXPECT_EQ(piece->Pixel(0, 0) & 0xFFFFFF, screen->Pixel(4, 4) & 0xFFFFFF);
    // The part starts at (4, 4), so its pixel (2, 1) is screen pixel (6, 5). The rectangle starts
    // at (5, 5), which puts this sample inside it and the one before outside.
    EXPECT_EQ(piece->Pixel(2, 1) & 0xFFFFFF, screen->Pixel(6, 5) & 0xFFFFFF);
    // A part of no width or height writes nothing: the older file stays.
    call("screen_save_part", {RVALUE::String("shots\\part.bmp"), RVALUE::Real(4), RVALUE::Real(4), RVALUE::Real(0),
                              RVALUE::Real(2)});
    call("screen_save_part", {RVALUE::String("shots\\flat.bmp"), RVALUE::Real(4), RVALUE::Real(4), RVALUE::Real(3),
                              RVALUE::Real(0)});
    EXPECT_EQ(load(folder / "shots" / "part.bmp"), part);
    EXPECT_FALSE(std::filesystem::exists(folder / "shots" / "flat.bmp"));
    EXPECT_EQ(ERROR_MEMO_TEXT(), memo);

    // The process leaves the folder before it is removed, and later tests get their old working
    // directory back.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tarvo
