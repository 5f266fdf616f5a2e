#include "resources/Background.h"
#include "GifTestSupport.h"
#include "core/PlatformBitmap.h"
#include "core/RunnerLog.h"
#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tarvo {
namespace {

namespace fs = std::filesystem;

class Backgrounds : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("background_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        SetGraphicsLayer(&g_);
        BACKGROUND_INIT();
    }
    void TearDown() override {
        BACKGROUND_INIT();
        SetGraphicsLayer(nullptr);
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& b) {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                           std::streamsize(b.size()));
    }
    fs::path dir_, old_;
    RecordingGraphicsLayer g_;
};

TBITMAP Picture(int32_t w, int32_t h, uint32_t colour) {
    TBITMAP b;
    b.width = w;
    b.height = h;
    b.pixels.assign(size_t(w) * h, colour);
    b.pixels.back() = 0xFF0000FFu;  // bottom-right differs from bottom-left
    return b;
}

TEST_F(Backgrounds, FilesAndListRoutines) {
    Write("pic.bmp", EncodeBmp(Picture(5, 4, 0xFF112233u)));
    test::GifFile gif;
    gif.width = 6;
    gif.height = 3;
    gif.global = {{10, 20, 30}, {40, 50, 60}};
    test::GifFrame first;
    first.width = 6;
    first.height = 3;
    first.indices.assign(18, 0);
    first.minCodeSize = 2;
    test::GifFrame second = first;
    second.indices.assign(18, 1);
    gif.frames = {first, second};
    Write("two.Gif", test::WriteGif(gif));

    const int32_t a = BACKGROUND_ADD("pic.bmp", true, true, false);
    ASSERT_GE(a, 0);
    const CBACKGROUND& b = *BACKGROUND_DATA(a);
    EXPECT_EQ(b.width, 5);
    EXPECT_TRUE(b.transparent && b.smooth);
    EXPECT_EQ(b.bitmap->pixels[0] >> 24, 0u);  // the bottom-left colour is transparent
    EXPECT_GE(b.texture, 0);

    // Alpha: transparent and unsmoothed whatever the file holds.
    const int32_t alpha = BACKGROUND_ADD_ALPHA("pic.bmp", true);
    ASSERT_GE(alpha, 0);
    EXPECT_TRUE(BACKGROUND_DATA(alpha)->transparent);
    EXPECT_FALSE(BACKGROUND_DATA(alpha)->smooth);
    EXPECT_EQ(BACKGROUND_DATA(alpha)->bitmap->pixels[0] >> 24, 255u);

    // A picture with an alpha channel keeps it whether or not the alpha
    // flag is given; without the flag the bottom-left colour becomes
    // transparent on top of it, and a picture without one is opaque.
    TBITMAP halfClear = Picture(3, 2, 0x80445566u);
    halfClear.bitsPerPixel = 32;
    halfClear.pixels[0] = 0xFF010203u;  // top-left, opaque
    Write("half.bmp", EncodeBmp32(halfClear));
    struct Row {
        bool transparent, alpha;
        uint32_t topLeft, bottomLeft, bottomRight;
    } rows[] = {{false, false, 0xFFu, 0x80u, 0xFFu}, {true, false, 0xFFu, 0x00u, 0xFFu}, {true, true, 0xFFu, 0x80u, 0xFFu}};
    for (const Row& r : rows) {
        const int32_t h = r.alpha ? BACKGROUND_ADD_ALPHA("half.bmp", false) : BACKGROUND_ADD("half.bmp", r.transparent, false, false);
        ASSERT_GE(h, 0);
        const std::vector<uint32_t>& px = BACKGROUND_DATA(h)->bitmap->pixels;
        EXPECT_EQ(px[0] >> 24, r.topLeft) << r.transparent << r.alpha;
        EXPECT_EQ(px[3] >> 24, r.bottomLeft) << r.transparent << r.alpha;
        EXPECT_EQ(px[5] >> 24, r.bottomRight) << r.transparent << r.alpha;
        BACKGROUND_DELETE(h);
    }
    EXPECT_EQ(BACKGROUND_DATA(BACKGROUND_ADD("pic.bmp", false, false, false))->bitmap->pixels[0] >> 24, 255u);

    // The first image of a GIF of several; replacing keeps the name.
    const std::string name = BACKGROUND_NAME(a);
    ASSERT_TRUE(BACKGROUND_REPLACE(a, "two.Gif", false, false, false));
    EXPECT_EQ(BACKGROUND_NAME(a), name);
    EXPECT_EQ(BACKGROUND_DATA(a)->width, 6);
    EXPECT_EQ(BACKGROUND_DATA(a)->bitmap->pixels[17], 0xFF0A141Eu);

    // Absent or unreadable files: -1 or false, the background unchanged.
    Write("broken.png", {1, 2, 3});
    EXPECT_EQ(BACKGROUND_ADD("absent.png", false, false, false), -1);
    EXPECT_EQ(BACKGROUND_ADD("broken.png", false, false, false), -1);
    EXPECT_FALSE(BACKGROUND_REPLACE_ALPHA(a, "broken.png", false));
    EXPECT_FALSE(BACKGROUND_REPLACE(a + 10, "pic.bmp", false, false, false));
    EXPECT_EQ(BACKGROUND_DATA(a)->width, 6);
    EXPECT_TRUE(BACKGROUND_ASSIGN(a, a));
    EXPECT_EQ(BACKGROUND_DATA(a)->width, 6);

    // A GIF clears the background before it is read: one that cannot be
    // read leaves it empty (its texture released).
    Write("damaged.gif", {'G', 'I', 'F', '8', '9', 'a', 6, 0});
    EXPECT_FALSE(BACKGROUND_REPLACE(a, "damaged.gif", true, true, true));
    EXPECT_EQ(BACKGROUND_DATA(a)->width, 0);
    EXPECT_FALSE(BACKGROUND_DATA(a)->bitmap);
    EXPECT_EQ(BACKGROUND_DATA(a)->texture, -1);
    // Nor is a GIF of one image loaded that ends without its trailer (the
    // first read reads on to the trailer or the next image).
    test::GifFile untrailed = gif;
    untrailed.frames = {first};
    untrailed.trailer = false;
    Write("untrailed.gif", test::WriteGif(untrailed));
    EXPECT_EQ(BACKGROUND_ADD("untrailed.gif", false, false, false), -1);

    // A deleted slot comes alive with an empty name, even when the load
    // fails; each replacement revives it.
    using Replace = bool (*)(int32_t, const char*);
    const Replace replacements[] = {
        [](int32_t i, const char* f) { return BACKGROUND_REPLACE(i, f, false, false, false); },
        [](int32_t i, const char* f) { return BACKGROUND_REPLACE_ALPHA(i, f, false); },
    };
    for (const Replace replace : replacements) {
        for (const char* file : {"pic.bmp", "broken.png"}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(BACKGROUND_DELETE(alpha));
            EXPECT_EQ(replace(alpha, file), std::string(file) == "pic.bmp");
            EXPECT_TRUE(BACKGROUND_EXISTS(alpha));
            EXPECT_EQ(BACKGROUND_NAME(alpha), "");
            EXPECT_EQ(BACKGROUND_FIND(""), alpha);
        }
    }
}

TEST_F(Backgrounds, BuiltImagesAndDrawing) {
    CBACKGROUND c;
    c.CREATECOLOR(4, 3, 0x0000FF, true);
    EXPECT_FALSE(c.transparent || c.smooth);
    EXPECT_EQ(c.bitmap->pixels[0], 0xFFFF0000u);
    CBACKGROUND grey;
    TBITMAP half = Picture(4, 3, 0xFF808080u);
    grey.CREATEFROMBITMAP(&half, false, false, false, false);
    c.SETALPHAFROMBACKGROUND(grey);
    EXPECT_EQ(c.bitmap->pixels[0] >> 24, 0x80u);
    EXPECT_TRUE(c.GETBITMAP24());

    // A colour or gradient keeps the size asked for; its picture is at least
    // 1 x 1, and its texture has the picture's size.
    CBACKGROUND thin, dot;
    g_.calls.clear();
    thin.CREATECOLOR(-5, 10, 0x0000FF, false);
    ASSERT_EQ(g_.CallsNamed("GR_TEXTURE_CREATE_DIRECT").size(), 1u);
    EXPECT_EQ(g_.CallsNamed("GR_TEXTURE_CREATE_DIRECT")[0].args, "1, 10");
    dot.CREATEGRADIENT(0, 0, 0, 0xFFFFFF, 0, false);
    EXPECT_EQ(std::make_pair(thin.width, thin.height), std::make_pair(-5, 10));
    EXPECT_EQ(std::make_pair(thin.bitmap->width, thin.bitmap->height), std::make_pair(1, 10));
    EXPECT_EQ(std::make_pair(dot.width, dot.height), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(dot.bitmap->width, dot.bitmap->height), std::make_pair(1, 1));

    g_.calls.clear();
    c.DRAWSTRETCHED(1, 2, 0, 10, 0xFFFFFF, 1);  // width 0: nothing
    EXPECT_TRUE(g_.calls.empty());
    c.DRAWSTRETCHED(1, 2, 8, 6, 0xFFFFFF, 1);
    c.DRAWTILED(true, 3, 4, 1, 1, true, 0, 0, 100, 100, 0xFFFFFF, 0.5);
    EXPECT_EQ(g_.CallsNamed("GR_TEXTURE_DRAW")[0].args, std::to_string(c.texture) + ", 0, 0, 1, 2, 2, 2, 0, 16777215, 1");
    EXPECT_EQ(g_.CallsNamed("GR_TEXTURE_DRAW_TILED")[0].args,
              std::to_string(c.texture) + ", true, true, 0, 0, 3, 4, 1, 1, 0, 0, 100, 100, 16777215, 0.5");

    // An empty background (no image) has no texture: its draws pass the
    // texture -1, which names no texture and draws nothing.
    CBACKGROUND empty;
    empty.width = 10;
    empty.height = 10;
    empty.INITTEXTURE();
    g_.calls.clear();
    empty.DRAW(0, 0, 1, 1, 0, 0xFFFFFF, 1);
    empty.DRAWSIMPLE(0, 0);
    empty.DRAWTILED(true, 0, 0, 1, 1, true, 0, 0, 10, 10, 0, 1);
    for (const char* draw : {"GR_TEXTURE_DRAW", "GR_TEXTURE_DRAW_SIMPLE", "GR_TEXTURE_DRAW_TILED"}) {
        ASSERT_EQ(g_.CallsNamed(draw).size(), 1u) << draw;
        EXPECT_EQ(g_.CallsNamed(draw)[0].args.substr(0, 4), "-1, ") << draw;
    }
    EXPECT_TRUE(g_.CallsNamed("GR_TEXTURE_CREATE_DIRECT").empty());
    // An empty picture (a package image of another version) still asks the
    // layer for its texture, and a refusal is logged.
    empty.bitmap = std::make_unique<CBITMAP32>();
    g_.texturesFail = true;
    RunnerLog::Instance().OpenInMemory();
    empty.INITTEXTURE();
    const std::string log = RunnerLog::Instance().Text();
    RunnerLog::Instance().Close();
    g_.texturesFail = false;
    EXPECT_EQ(g_.CallsNamed("GR_TEXTURE_CREATE_DIRECT").size(), 1u);
    EXPECT_NE(log.find("Could not init texture"), std::string::npos) << log;
    EXPECT_EQ(empty.GETTEXTURE(), -1);
    EXPECT_EQ(empty.GETTEXTURE(), -1);
    EXPECT_FALSE(empty.GETBITMAP24());
}

}  // namespace
}  // namespace tarvo
