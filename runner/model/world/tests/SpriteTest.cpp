#include "resources/Sprite.h"
#include "resources/Background.h"
#include "resources/Picture.h"
#include "GifTestSupport.h"
#include "core/PlatformBitmap.h"
#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tarvo {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A w x h picture, opaque, colour from the column; the bottom-left pixel is
// the background colour 0x102030.
TBITMAP Picture(int32_t w, int32_t h) {
    TBITMAP b;
    b.width = w;
    b.height = h;
    b.bitsPerPixel = 32;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.pixels.push_back(0xFF000000u | (x == 0 ? 0x302010u : uint32_t(x)));
    return b;
}

// A PNG file of w x h pixels with an alpha channel (words red low, alpha
// high), written here: signature, IHDR, one IDAT of unfiltered rows, IEND.
std::vector<uint8_t> RgbaPng(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<uint8_t>& v, uint32_t n) {
        for (int shift = 24; shift >= 0; shift -= 8) v.push_back(uint8_t(n >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        be32(out, uint32_t(data.size()));
        out.insert(out.end(), body.begin(), body.end());
        be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    };
    std::vector<uint8_t> header;
    be32(header, uint32_t(w));
    be32(header, uint32_t(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, colour with alpha
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < h; ++y) {
        rows.push_back(0);  // no filter
        for (int32_t x = 0; x < w; ++x)
            for (int shift = 0; shift < 32; shift += 8) rows.push_back(uint8_t(words[size_t(y * w + x)] >> shift));
    }
    uLongf size = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, rows.data(), uLong(rows.size())), Z_OK);
    packed.resize(size);
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

class SpriteFiles : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sprite_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sub");
        old_ = fs::current_path();
        fs::current_path(dir_);
        SetGraphicsLayer(&g_);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_, old_;
    RecordingGraphicsLayer g_;
};

TEST_F(SpriteFiles, StripLoading) {
    WriteBytes(dir_ / "sub" / "strip.bmp", EncodeBmp(Picture(100, 4)));
    struct Case {
        const char* name;
        int32_t frames;
        bool ok;
        int32_t count, width;
    } cases[] = {
        {"sub/strip.bmp", 3, true, 3, 33},   // the last column is dropped
        {"sub\\strip.bmp", 0, true, 1, 100}, // backslashes, relative to the current folder; 0 means 1
        {"sub/strip.bmp", -2, true, 1, 100},
        {"sub/strip.bmp", 100, true, 100, 1},
        {"sub/strip.bmp", 101, false, 0, 0}, // more frames than columns
        {"sub/absent.bmp", 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        CSPRITE s;
        EXPECT_EQ(s.LOADFROMFILE(c.name, c.frames, true, false, false, true, 2, 1, false), c.ok) << c.name << c.frames;
        if (!c.ok) {
            EXPECT_EQ(s.frame_count, 0);
            continue;
        }
        EXPECT_EQ(s.frame_count, c.count);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, 4);
        EXPECT_EQ(s.xorigin, 2);
        ASSERT_EQ(s.frames.size(), size_t(c.count));
        // Frame f starts at column f x width (colour words swap red and blue).
        const CBITMAP32& last = *s.frames.back();
        EXPECT_EQ(last.pixels[0] & 0xFFFFFF, c.count == 1 ? 0x102030u : uint32_t((c.count - 1) * c.width) << 16);
        EXPECT_EQ(s.bbox, (TRECT {0, 0, c.width - 1, 3}));  // not transparent: the full frame
        EXPECT_FALSE(s.mask_present);
        EXPECT_EQ(s.textures.size(), size_t(c.count));
    }
    // A sprite that fails to load is left as it was.
    CSPRITE kept;
    ASSERT_TRUE(kept.LOADFROMFILE("sub/strip.bmp", 2, true, true, false, true, 0, 0, false));
    EXPECT_FALSE(kept.LOADFROMFILE("sub/strip.bmp", 500, true, true, false, true, 0, 0, false));
    EXPECT_FALSE(kept.LOADFROMFILE("nothing.png", 1, true, true, false, true, 0, 0, false));
    EXPECT_EQ(kept.frame_count, 2);
    // Transparent: the bottom-left colour becomes transparent, masks exist.
    EXPECT_TRUE(kept.mask_present);
    EXPECT_EQ(kept.frames[0]->pixels[0] >> 24, 0u);
    EXPECT_EQ(kept.bbox, (TRECT {0, 0, 49, 3}));
}

// Without the alpha flag a strip is the picture drawn over the key colour
// (red 64, green 128, blue 0), whose bottom-left colour then becomes
// transparent: the pixels the picture leaves transparent, whatever colour
// they store, and no opaque pixel of that stored colour. A background keeps
// the picture's own alpha and takes the bottom-left pixel's stored colour.
TEST_F(SpriteFiles, StripWithoutAlphaIsThePictureOverTheKeyColour) {
    // Transparent black, opaque black, opaque red, transparent black.
    WriteBytes(dir_ / "keyed.png", RgbaPng(4, 1, {0x00000000u, 0xFF000000u, 0xFF0000FFu, 0x00000000u}));
    SPRITE_INIT();
    BACKGROUND_INIT();
    const int32_t s = SPRITE_ADD("keyed.png", 1, true, true, false, false, 0, 0);
    ASSERT_GE(s, 0);
    const int32_t r = SPRITE_ADD("keyed.png", 1, true, false, false, false, 0, 0);
    ASSERT_GE(r, 0);
    ASSERT_TRUE(SPRITE_REPLACE(r, "keyed.png", 1, true, true, false, false, 0, 0));
    for (const int32_t index : {s, r}) {
        const CSPRITE& sprite = *SPRITE_DATA(index);
        EXPECT_EQ(sprite.bbox, (TRECT {1, 0, 2, 0})) << index;
        ASSERT_EQ(sprite.frames.size(), 1u);
        const std::vector<uint32_t>& px = sprite.frames[0]->pixels;
        EXPECT_EQ(px[1], 0xFF000000u);
        EXPECT_EQ(px[2], 0xFFFF0000u);
        EXPECT_EQ(px[0] >> 24, 0u);
        EXPECT_EQ(px[3] >> 24, 0u);
    }
    const int32_t b = BACKGROUND_ADD("keyed.png", true, false, false);
    ASSERT_GE(b, 0);
    const std::vector<uint32_t>& bg = BACKGROUND_DATA(b)->bitmap->pixels;
    EXPECT_EQ(bg[1] >> 24, 0u);
    EXPECT_EQ(bg[2], 0xFFFF0000u);
    SPRITE_INIT();
    BACKGROUND_INIT();
}

// A screen of size x size with the colours black and (200, 100, 50), and an
// image filling it with the second colour (the caller adds it as frames).
test::GifFile TwoColourScreen(int size, test::GifFrame& image) {
    test::GifFile gif;
    gif.width = gif.height = size;
    gif.global = {{0, 0, 0}, {200, 100, 50}};
    image.width = image.height = size;
    image.indices.assign(size_t(size) * size_t(size), 1);
    image.minCodeSize = 2;
    return gif;
}

TEST_F(SpriteFiles, GifLoadingTakesEveryFrameWhateverTheCase) {
    test::GifFrame first;
    test::GifFile gif = TwoColourScreen(8, first);
    test::GifFrame second = first;
    second.width = second.height = 2;
    second.left = 3;
    second.indices.assign(4, 0);
    gif.frames = {first, second};
    WriteBytes(dir_ / "anim.GIF", test::WriteGif(gif));
    WriteBytes(dir_ / "bad.gif", {'G', 'I', 'F', '8', '9', 'a', 1});
    WriteBytes(dir_ / "notgif.gif", EncodeBmp(Picture(4, 4)));

    CSPRITE s;
    ASSERT_TRUE(s.LOADFROMFILE("anim.GIF", 9, true, false, false, true, 0, 0, false));  // count ignored
    EXPECT_EQ(s.frame_count, 2);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.frames[0]->pixels[0], 0xFFC86432u);
    EXPECT_EQ(s.frames[1]->pixels[3], 0xFF000000u);
    EXPECT_EQ(s.frames[1]->pixels[2], 0xFFC86432u);
    // Contents that are not a GIF leave the sprite as it was; a GIF that
    // cannot be read leaves it without frames.
    EXPECT_FALSE(s.LOADFROMFILE("notgif.gif", 1, true, false, false, true, 0, 0, false));
    EXPECT_EQ(s.frame_count, 2);
    EXPECT_FALSE(s.LOADFROMFILE("bad.gif", 1, true, false, false, true, 0, 0, false));
    EXPECT_EQ(s.frame_count, 0);
    EXPECT_TRUE(s.frames.empty());
    EXPECT_EQ(s.GETTEXTURE(0), -1);
    EXPECT_EQ(s.width, 8);

    // The list routines: add, add with alpha (transparent and unsmoothed
    // whatever is asked), replace.
    SPRITE_INIT();
    const int32_t a = SPRITE_ADD("anim.GIF", 1, true, false, true, true, 1, 1);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(SPRITE_DATA(a)->smooth);
    const int32_t b = SPRITE_ADD_ALPHA("anim.GIF", 1, true, true, 0, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(SPRITE_DATA(b)->transparent);
    EXPECT_FALSE(SPRITE_DATA(b)->smooth);
    EXPECT_EQ(SPRITE_ADD("absent.gif", 1, true, false, true, true, 1, 1), -1);
    EXPECT_TRUE(SPRITE_REPLACE_ALPHA(a, "anim.GIF", 1, true, true, 0, 0));
    EXPECT_FALSE(SPRITE_DATA(a)->smooth);
    EXPECT_FALSE(SPRITE_REPLACE(b + 5, "anim.GIF", 1, true, true, true, true, 0, 0));
    EXPECT_TRUE(SPRITE_ASSIGN(a, a));
    EXPECT_EQ(SPRITE_DATA(a)->frame_count, 2);
    // A deleted slot comes alive with an empty name, even when the load
    // fails; each replacement revives it.
    using Replace = bool (*)(int32_t, const char*);
    const Replace replacements[] = {
        [](int32_t i, const char* f) { return SPRITE_REPLACE(i, f, 1, true, true, false, true, 0, 0); },
        [](int32_t i, const char* f) { return SPRITE_REPLACE_ALPHA(i, f, 1, true, true, 0, 0); },
    };
    for (const Replace replace : replacements) {
        for (const char* file : {"anim.GIF", "bad.gif"}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(SPRITE_DELETE(b));
            EXPECT_EQ(replace(b, file), std::string(file) == "anim.GIF");
            EXPECT_TRUE(SPRITE_EXISTS(b));
            EXPECT_EQ(SPRITE_NAME(b), "");
            EXPECT_EQ(SPRITE_FIND(""), b);
        }
    }
    SPRITE_INIT();
}

// A GIF that cannot be read to its end is not loaded: sprite_add gives -1,
// and a replacement gives false and leaves the sprite without frames,
// whether the file ends early or a later image fails.
TEST_F(SpriteFiles, GifsThatFailAnywhereLoadNoFrame) {
    test::GifFrame frame;
    test::GifFile gif = TwoColourScreen(4, frame);
    gif.frames = {frame, frame, frame};
    WriteBytes(dir_ / "three.gif", test::WriteGif(gif));
    test::GifFile untrailed = gif;
    untrailed.trailer = false;
    std::vector<uint8_t> cut = test::WriteGif(untrailed);
    // Up to the third image's code size: its data's sub-blocks are cut off.
    const size_t dataBytes = test::PackCodes(test::LzwCodes(frame.indices, 2)).size();
    cut.resize(cut.size() - (1 + dataBytes + 1));
    WriteBytes(dir_ / "cut.gif", cut);
    untrailed.frames = {frame};
    WriteBytes(dir_ / "untrailed.gif", test::WriteGif(untrailed));
    test::GifFile badLater = gif;
    badLater.frames[1].minCodeSize = 0;
    badLater.frames[1].rawData = {0};
    WriteBytes(dir_ / "bad-later.gif", test::WriteGif(badLater));

    SPRITE_INIT();
    const int32_t live = SPRITE_ADD("three.gif", 1, true, false, false, true, 0, 0);
    ASSERT_GE(live, 0);
    EXPECT_EQ(SPRITE_DATA(live)->frame_count, 3);
    for (const char* file : {"cut.gif", "untrailed.gif", "bad-later.gif"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(SPRITE_ADD(file, 1, true, false, false, true, 0, 0), -1);
        ASSERT_TRUE(SPRITE_REPLACE(live, "three.gif", 1, true, false, false, true, 0, 0));
        EXPECT_FALSE(SPRITE_REPLACE(live, file, 1, true, false, false, true, 0, 0));
        EXPECT_EQ(SPRITE_DATA(live)->frame_count, 0);
    }
    SPRITE_INIT();
}

// The extension chooses how a file is read, never its bytes: ".gif" (any
// case) by the GIF reader, a picture kind the platform loader reads by that
// kind's loader after its checks, any other name not at all. Bytes of
// another kind under a name (a GIF named ".png") are refused as that kind
// would be, with the reason, by sprite_add and background_add alike.
TEST_F(SpriteFiles, AFileIsReadAsTheKindItsNameNames) {
    test::GifFrame frame;
    test::GifFile gif = TwoColourScreen(4, frame);
    gif.frames = {frame, frame, frame};
    const std::vector<uint8_t> animation = test::WriteGif(gif);
    const std::vector<uint8_t> bmp = EncodeBmp(Picture(4, 4));
    const std::string xpm = "/* XPM */\nstatic char *x[] = {\n\"4 4 1 1\",\"a c #000000\",\n\"aaaa\"\n};\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t frames;       // 0: refused
        const char* reason;   // the refusal's reason holds this
    } cases[] = {
        {"pic.bmp", bmp, 1, nullptr},
        {"pic.BMP", bmp, 1, nullptr},
        {"anim.Gif", animation, 3, nullptr},
        {"pic.png", bmp, 0, "not a PNG file"},
        {"anim.png", animation, 0, "not a PNG file"},
        {"cut.png", std::vector<uint8_t>(animation.begin(), animation.begin() + 40), 0, "not a PNG file"},
        {"anim.bmp", animation, 0, "not a BMP file"},
        {"anim.dat", animation, 0, "named \".dat\" is not read"},
        {"anim", animation, 0, "without an extension"},
        {"rows.xpm", std::vector<uint8_t>(xpm.begin(), xpm.end()), 0, "named \".xpm\" is not read"},
    };
    std::vector<std::pair<std::string, std::string>> refused;
    PICTURE_REFUSED_NOTE() = [&](const std::string& path, const std::string& reason) {
        refused.emplace_back(fs::path(path).filename().string(), reason);
    };
    SPRITE_INIT();
    BACKGROUND_INIT();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir_ / c.name, c.bytes);
        refused.clear();
        const int32_t sprite = SPRITE_ADD(c.name, 1, true, false, false, true, 0, 0);
        const int32_t background = BACKGROUND_ADD(c.name, false, false, true);
        if (c.frames == 0) {
            EXPECT_EQ(sprite, -1);
            EXPECT_EQ(background, -1);
            EXPECT_EQ(refused.size(), 2u);
            for (const auto& [file, reason] : refused) {
                EXPECT_EQ(file, c.name);
                EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            }
            continue;
        }
        EXPECT_TRUE(refused.empty());
        ASSERT_GE(sprite, 0);
        ASSERT_GE(background, 0);
        EXPECT_EQ(SPRITE_DATA(sprite)->frame_count, c.frames);
        EXPECT_EQ(BACKGROUND_DATA(background)->width, 4);
    }
    PICTURE_REFUSED_NOTE() = nullptr;
    SPRITE_INIT();
    BACKGROUND_INIT();
}

std::unique_ptr<CSPRITE> Dots(int32_t size, std::vector<std::pair<int32_t, int32_t>> dots) {
    auto s = std::make_unique<CSPRITE>();
    s->width = s->height = size;
    for (auto [x, y] : dots) {
        std::vector<uint32_t> px(size_t(size) * size, 0);
        px[size_t(y) * size + x] = 0x01000000u;  // alpha 1 is solid
        s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(size, size, std::move(px)));
    }
    s->frame_count = int32_t(dots.size());
    s->COMPUTEBOUNDINGBOX();
    s->CREATEMASK();
    return s;
}

TEST(Sprite, BoxesMasksAndMerging) {
    auto s = Dots(32, {{4, 5}, {20, 30}});
    EXPECT_EQ(s->bbox, (TRECT {4, 5, 20, 30}));
    EXPECT_TRUE(s->masks[0][4][5]);
    EXPECT_FALSE(s->masks[0][5][5]);
    s->SET_BOUNDINGBOX({1, 1, 2, 2});  // mode 0: ignored
    s->SET_BOUNDINGBOXMODE(3);
    EXPECT_EQ(s->bbox_mode, 0);
    EXPECT_EQ(s->bbox, (TRECT {4, 5, 20, 30}));
    s->SET_BOUNDINGBOXMODE(2);
    s->SET_BOUNDINGBOX({1, 1, 2, 2});
    EXPECT_EQ(s->bbox, (TRECT {1, 1, 2, 2}));
    s->ASSIGN(*s);
    EXPECT_EQ(s->frame_count, 2);

    // Merging scales the other frames to this size; alpha from another
    // sprite takes frame f mod its count.
    auto small = Dots(16, {{2, 2}});
    s->ADDFROMSPRITE(*small);
    EXPECT_EQ(s->frame_count, 3);
    EXPECT_EQ(s->frames[2]->width, 32);
    EXPECT_EQ(s->frames[2]->pixels[4 * 32 + 4] >> 24, 1u);
    s->ADDFROMSPRITE(*s);  // with itself: doubles
    EXPECT_EQ(s->frame_count, 6);
    EXPECT_EQ(s->masks.size(), 6u);

    CSPRITE built;
    TBITMAP picture = Picture(6, 3);
    built.CREATEFROMBITMAP(&picture, true, true, false, true, 1, 2, false);
    EXPECT_EQ(built.frame_count, 1);
    EXPECT_EQ(built.bbox, (TRECT {1, 0, 5, 2}));  // column 0 is the background colour
    TBITMAP wide = Picture(12, 3);
    built.ADDFROMBITMAP(&wide, false);
    EXPECT_EQ(built.frame_count, 2);
    EXPECT_EQ(built.frames[1]->width, 6);
    auto dark = Dots(6, {{0, 0}});  // intensity 0 everywhere: alpha 0
    built.SETALPHAFROMSPRITE(*dark);
    for (const auto& f : built.frames)
        for (uint32_t p : f->pixels) EXPECT_EQ(p >> 24, 0u);
    EXPECT_TRUE(built.mask_present);  // masks are left as they were

    auto copy = built.GETBITMAP24(1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width, 6);
    EXPECT_FALSE(built.GETBITMAP24(2));
    EXPECT_FALSE(built.GETBITMAP24(-1));
}

TEST(Sprite, DrawFamilyWrapsFramesAndPassesRadians) {
    RecordingGraphicsLayer g;
    SetGraphicsLayer(&g);
    auto s = Dots(8, {{0, 0}, {1, 1}, {2, 2}});
    s->xorigin = 3;
    s->yorigin = 4;
    s->INITTEXTURE();  // textures 0, 1, 2
    g.calls.clear();
    s->DRAWSIMPLE(7, 10, 20);
    s->DRAW(-1, 10, 20, 2, 3, 180, 0x00FF00, 0.5);
    s->DRAWSTRETCHED(-4, 1, 2, 16, 4, 0xFFFFFF, 1);
    s->DRAWSTRETCHED(0, 1, 2, 0, 4, 0xFFFFFF, 1);  // no size: nothing
    s->DRAWPART(0, 1, 1, 2, 2, 5, 6, 1, 1, 0xFFFFFF, 1);
    s->DRAWGENERAL(1, 1, 1, 2, 2, 5, 6, 1, 1, 90, 1, 2, 3, 4, 1);
    s->DRAWTILED(2, true, 5, 6, 1, 1, false, 0, 0, 100, 80, 0xFFFFFF, 1);
    const auto draws = [&](const std::string& name) { return g.CallsNamed(name); };
    ASSERT_EQ(draws("GR_TEXTURE_DRAW_SIMPLE").size(), 1u);
    EXPECT_EQ(draws("GR_TEXTURE_DRAW_SIMPLE")[0].args, "1, 7, 16");
    ASSERT_EQ(draws("GR_TEXTURE_DRAW").size(), 2u);
    EXPECT_EQ(draws("GR_TEXTURE_DRAW")[0].args.substr(0, 30), "2, 3, 4, 10, 20, 2, 3, 3.14159");
    EXPECT_EQ(draws("GR_TEXTURE_DRAW")[1].args, "2, 0, 0, 1, 2, 2, 0.5, 0, 16777215, 1");
    EXPECT_EQ(draws("GR_TEXTURE_DRAW_PART")[0].args, "0, 1, 1, 2, 2, 5, 6, 1, 1, 0, 16777215, 1");
    EXPECT_EQ(draws("GR_TEXTURE_DRAW_PART_COLOR")[0].args.substr(0, 35), "1, 1, 1, 2, 2, 5, 6, 1, 1, 1.5708, ");
    EXPECT_EQ(draws("GR_TEXTURE_DRAW_TILED")[0].args, "2, true, false, 3, 4, 5, 6, 1, 1, 0, 0, 100, 80, 16777215, 1");
    // Every draw sets the blend mode and the filter first.
    EXPECT_EQ(draws("GR_D3D_RESET_BLENDMODE").size(), 6u);
    // The sprite's filter goes on its own texture: the game's interpolation
    // switch is not touched, for an unsmoothed and a smoothed sprite alike.
    for (const bool on : {true, false}) {
        s->smooth = !on;
        GR_D3D_SET_TEXTURE_INTERPOLATION(on);
        g.calls.clear();
        s->DRAW(0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
        EXPECT_EQ(g.D3DGetTextureInterpolation(), on);
        EXPECT_TRUE(draws("GR_D3D_SET_TEXTURE_INTERPOLATION").empty());
        ASSERT_EQ(draws("GR_TEXTURE_SET_FILTER").size(), 1u);
        EXPECT_EQ(draws("GR_TEXTURE_SET_FILTER")[0].args, on ? "0, false" : "0, true");
    }
    CSPRITE empty;
    g.calls.clear();
    empty.DRAW(0, 1, 2, 1, 1, 0, 0, 1);
    EXPECT_TRUE(g.calls.empty());
    SetGraphicsLayer(nullptr);
}

}  // namespace
}  // namespace tarvo
