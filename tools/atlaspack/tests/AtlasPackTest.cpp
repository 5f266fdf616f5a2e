// Atlas, image and font clusters made by the packer and read back by the
// engine's cluster reader: sub-textures, animations, the texture and its
// data; pictures the packer refuses; a font's description as the font
// manager reads it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "atlaspack/AtlasPack.h"
#include "vgm/FontDescription.h"

namespace {

using Kavex::PSerialization::PStreamReaderMemory;
using Kavex::PSerialization::PBinary::loadClusterFromStream;

// The engine started once over the recording GL table: the cluster reader
// with the GL data hooks, the texture formats, the sprite classes.
class Engine : public ::testing::Environment {
public:
    // Runs once, before the first test. A fatal failure here makes GoogleTest run no tests at all,
    // so a later failure never merely reflects an engine that did not start.
    void SetUp() override {
        // The recording table goes in before any engine call, so that whatever GL entry points the
        // later steps reach are the recorder's and no display is needed.
        gl.install();
        Kavex::PSerialization::PUtilitySerialization::GetModule();
        PRendering::Install();
        PSprite::PUtilitySprite::GetModule();
        ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    }
    // Called once after the last test, so the tests share one running engine and must not shut it
    // down themselves.
    void TearDown() override { PEngine::Terminate(); }
    // A member of the environment rather than a local of SetUp, so the recorder outlives every
    // test that loads a texture.
    PGLRecorder gl;
};
// Registration happens while statics are initialised, ahead of RUN_ALL_TESTS. GoogleTest takes
// ownership of the object and deletes it, so nothing here may. The constant exists only to give
// the call a place at namespace scope.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

// Holds no state: the engine belongs to the environment, and each test builds its own buffers and
// clusters, so the tests do not depend on their order.
class Packer : public ::testing::Test {};

// A picture of one colour. A pixel carries red in its lowest byte and alpha in its highest, so
// 0xFF0000FF is opaque red and 0xFFFF0000 opaque blue. The width is widened before the
// multiplication, so the count is not computed in 32 bits.
atlaspack::Image Solid(uint32_t width, uint32_t height, uint32_t pixel) {
    return {width, height, std::vector<uint32_t>(size_t(width) * height, pixel)};
}

// The first object of type T that the iterator meets in the cluster, or null when there is none.
// Callers check for null before use, and use the pointer only while the cluster is in scope.
template <class T>
T* First(PCluster& cluster) {
    PClusterTypedIterator<T> it(cluster);
    return it.isDone() ? nullptr : it.get();
}

TEST_F(Packer, AnAtlasLoadsBackWithItsFramesAnimationsAndTexels) {
    // A two-frame strip (red, green), then a blue 8 x 4 sprite.
    atlaspack::Image strip = Solid(32, 16, 0xFF0000FFu);
    // Recolours columns 16 to 31 of every row, which is exactly the second frame; the row stride
    // is the whole strip's 32, not the frame's 16.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 16; x < 32; ++x) strip.pixels[y * 32 + x] = 0xFF00FF00u;
    std::vector<uint8_t> bytes;
    std::vector<atlaspack::PackedFrame> placed;
    atlaspack::Image atlas;
    std::string error;
    // The last two arguments are optional outputs, which other calls leave out. The picture is
    // asked for here because it lets the test check texels by row and column without digging them
    // out of the cluster.
    ASSERT_TRUE(atlaspack::PackAtlas({{"sprRun", strip, 2}, {"sprDot", Solid(8, 4, 0xFFFF0000u), 1}}, bytes, error,
                                     &placed, &atlas))
        << error;
    // 16 x 16 x 2 + 8 x 4 = 544 pixels: width 32 (the widest frame is 16), shelves 16 and 4 high.
    EXPECT_EQ(atlas.width, 32u);
    // The height is the plain sum of the shelves, 16 + 4, and is not rounded up to a power of two.
    EXPECT_EQ(atlas.height, 20u);

    PCluster cluster;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    // Everything below looks at objects rebuilt from the bytes, so it covers both what the packer
    // wrote and whether the engine's reader accepts it.
    ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR);
    auto* info = First<PSprite::PTextureAtlasInfo>(cluster);
    auto* texture = First<PTexture2D>(cluster);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(texture, nullptr);
    // The atlas refers to its texture by pointer. Equality with the texture found by type shows
    // that the reference was resolved to the object in this same cluster.
    EXPECT_EQ(info->m_texture, texture);
    EXPECT_EQ(texture->m_width, 32u);
    EXPECT_EQ(texture->m_height, 20u);
    EXPECT_STREQ(texture->m_format->m_name, "RGBA8");

    struct Expected {
        const char* name;
        float u, v, w, h;  // v from the bottom row
    };
    // Shares of a 32 x 20 texture. The strip's shelf is the top 16 rows, so its lower edge lies 4
    // rows above the bottom: v = 4/20 and h = 16/20. The second frame starts at 16/32 = 0.5. The
    // dot fills the lowest 4 rows, so v = 0, and is 8/32 = 0.25 wide.
    const Expected expected[] = {{"Sprites/sprRun_0", 0, 4.0f / 20, 0.5f, 16.0f / 20},
                                 {"Sprites/sprRun_1", 0.5f, 4.0f / 20, 0.5f, 16.0f / 20},
                                 {"Sprites/sprDot_0", 0, 0, 0.25f, 4.0f / 20}};
    ASSERT_EQ(info->m_subTextures.getCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const PSprite::PSubTextureInfo& sub = info->m_subTextures[i];
        EXPECT_STREQ(sub.m_name.c_str(), expected[i].name);
        EXPECT_FLOAT_EQ(sub.m_uOrigin, expected[i].u) << expected[i].name;
        EXPECT_FLOAT_EQ(sub.m_vOrigin, expected[i].v) << expected[i].name;
        EXPECT_FLOAT_EQ(sub.m_textureSizeX, expected[i].w) << expected[i].name;
        EXPECT_FLOAT_EQ(sub.m_textureSizeY, expected[i].h) << expected[i].name;
    }
    // Collected in the order the cluster yields them, then compared whole, so a missing, extra or
    // reordered animation fails too.
    std::vector<std::pair<std::string, std::vector<uint32_t>>> animations;
    for (PClusterTypedIterator<PSprite::PSpriteAnimationInfo> it(cluster); !it.isDone(); it.gotoNextObject()) {
        EXPECT_EQ(it.get()->m_textureAtlasInfo, info);
        std::vector<uint32_t> ids(it.get()->m_subTextureIDs.begin(), it.get()->m_subTextureIDs.end());
        animations.push_back({it.get()->m_name.c_str(), ids});
    }
    // The numbers index the atlas's sub-textures and run on across sprites: the strip takes 0 and
    // 1, so the dot's only frame is 2, not 0.
    const std::vector<std::pair<std::string, std::vector<uint32_t>>> wanted = {{"sprRun", {0, 1}}, {"sprDot", {2}}};
    EXPECT_EQ(animations, wanted);

    // The atlas picture, rows from the top: the strip's frames on the first shelf, the dot below.
    EXPECT_EQ(atlas.pixels[0], 0xFF0000FFu);
    // Row 0, column 16: the first pixel of the second frame.
    EXPECT_EQ(atlas.pixels[16], 0xFF00FF00u);
    // Row 16, column 0: the start of the second shelf. The next check moves 8 columns right, just
    // past the dot's width.
    EXPECT_EQ(atlas.pixels[16 * 32], 0xFFFF0000u);
    EXPECT_EQ(atlas.pixels[16 * 32 + 8], 0u) << "unused texels stay clear";
}

TEST_F(Packer, PicturesItCannotPackAreRefused) {
    struct Case {
        const char* what;
        std::vector<atlaspack::SpriteSource> sprites;
        const char* message;
    };
    // Each row breaks one rule. For the strip, 10 = 3 x 3 + 1 leaves a pixel over; zero frames has
    // a row of its own because no remainder can be taken by zero. In the last row the first sprite
    // fills all 4096 columns and rows, so one more row of pixels makes 4097.
    const Case cases[] = {
        {"nothing", {}, "an atlas needs a sprite"},
        {"no name", {{"", Solid(4, 4, 1), 1}}, "a sprite without a name"},
        {"no pixels", {{"sprA", atlaspack::Image{4, 4, {}}, 1}}, "sprA: no pixels, or fewer than its size says"},
        {"strip", {{"sprA", Solid(10, 4, 1), 3}}, "sprA: 10 pixels do not split into 3 frames"},
        {"no frames", {{"sprA", Solid(10, 4, 1), 0}}, "sprA: 10 pixels do not split into 0 frames"},
        // A name holding a line break and an escape byte is shown escaped.
        {"odd name", {{"spr\n\x1b[2J", Solid(10, 4, 1), 3}}, "spr\\n\\x1b[2J: 10 pixels do not split into 3 frames"},
        {"odd name, no pixels", {{"a\nb", atlaspack::Image{4, 4, {}}, 1}}, "a\\nb: no pixels, or fewer than its size says"},
        {"too wide", {{"sprA", Solid(4097, 1, 1), 1}}, "sprA: larger than 4096 a side"},
        {"too much", {{"sprA", Solid(4096, 4096, 1), 1}, {"sprB", Solid(4096, 1, 1), 1}},
         "the texture would be 4096 x 4097 (at most 4096 a side)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(atlaspack::PackAtlas(c.sprites, bytes, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        // The buffer is new for each case, so this shows that a refusal leaves no partial cluster
        // behind.
        EXPECT_TRUE(bytes.empty()) << c.what;
    }
}

TEST_F(Packer, NumberedFramesDrawEachFrameItsNumber) {
    // Three 16 x 16 frames: a border, a fill of the seed's colour (lighter
    // every other frame) and the number in 2-pixel strokes, centred.
    const atlaspack::Image strip = atlaspack::NumberedFrames(16, 16, 3, 7);
    ASSERT_EQ(strip.width, 48u);
    ASSERT_EQ(strip.height, 16u);
    // Frames lie side by side, so a pixel is found by the strip's width of 48 plus 16 columns per
    // frame. The constants fit this strip only.
    auto at = [&](uint32_t frame, uint32_t x, uint32_t y) { return strip.pixels[y * 48 + frame * 16 + x]; };
    // (1, 1) is just inside the one-pixel border and clear of the digit. A 3 x 5 digit in 2-pixel
    // strokes is 6 x 10, so centred in 16 x 16 it covers x 5 to 10 and y 3 to 12.
    const uint32_t border = 0xFF202020u, ink = 0xFF101010u, fill = at(0, 1, 1);
    EXPECT_EQ(at(0, 0, 0), border);
    EXPECT_EQ(at(2, 15, 15), border);
    EXPECT_NE(fill, ink);
    EXPECT_EQ(at(2, 1, 1), fill) << "frames 0 and 2 share a shade";
    EXPECT_NE(at(1, 1, 1), fill) << "frame 1 is lighter";
    // Index 17 in a single frame 16 wide is row 1, column 1, the same spot as the fill sampled
    // above.
    EXPECT_NE(atlaspack::NumberedFrames(16, 16, 1, 8).pixels[17], fill) << "another seed, another colour";
    // The digit "1" (rows 010 110 010 010 111) from (5, 3) and "0" (111 101 ...)
    // in frame 0: the top rows differ at the digit's left column.
    EXPECT_EQ(at(1, 5, 3), at(1, 1, 1));
    // A pixel maps to a digit cell by ((x - 5) / 2, (y - 3) / 2). (7, 3) is column 1 of row 0, the
    // 1 in "010".
    EXPECT_EQ(at(1, 7, 3), ink);
    // Column 0 of row 1, the flag of the "1" in "110".
    EXPECT_EQ(at(1, 5, 5), ink);
    EXPECT_EQ(at(0, 5, 3), ink);
    // Column 1 of row 2, the 0 in "101".
    EXPECT_EQ(at(0, 7, 7), fill) << "the hole of the 0";
    // Two digits, and frames too small for any.
    const atlaspack::Image many = atlaspack::NumberedFrames(8, 8, 12, 1);
    // Numbers start at 0, so twelve frames are needed to reach the two-digit 11. Only that frame's
    // columns, from 88 on, are searched, and one inked pixel is enough because the digits may be
    // cut.
    size_t inked = 0;
    for (uint32_t x = 0; x < 8; ++x)
        for (uint32_t y = 0; y < 8; ++y) inked += many.pixels[y * many.width + 11 * 8 + x] == ink;
    EXPECT_GT(inked, 0u) << "frame 11 of an 8 x 8 sprite shows what fits";
    const atlaspack::Image tiny = atlaspack::NumberedFrames(4, 4, 2, 1);
    // Inside its border a 4 x 4 frame has only 2 x 2 pixels, too few for a 3 x 5 digit, so the
    // number is left out altogether.
    EXPECT_EQ(std::count(tiny.pixels.begin(), tiny.pixels.end(), ink), 0);
    EXPECT_TRUE(atlaspack::NumberedFrames(0, 4, 2, 1).pixels.empty());
}

TEST_F(Packer, LookFramesSayWhatTheSpriteIs) {
    // 32 x 32 frames of sprite 15: its number small in the top-left corner
    // ("1" from (1, 1): rows 010 110 010 010 111), each look's own pixels.
    auto rgb = [](uint32_t p) { return std::array<uint32_t, 3>{p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF}; };
    auto alpha = [](uint32_t p) { return p >> 24; };
    // The strongest channel. A low value means the pixel is dark whatever its hue; 255 means at
    // least one channel is full.
    auto brightest = [&](uint32_t p) {
        const auto c = rgb(p);
        return std::max({c[0], c[1], c[2]});
    };
    auto grey = [&](uint32_t p) {
        const auto c = rgb(p);
        return c[0] == c[1] && c[1] == c[2];
    };
    // Thresholds rather than one exact colour, so the shade of red may change without touching the
    // test.
    auto red = [&](uint32_t p) {
        const auto c = rgb(p);
        return c[0] >= 200 && c[1] < 64 && c[2] < 64;
    };
    // The predicates capture the helper lambdas above by reference, so the table must stay in the
    // same scope as they do.
    struct Case {
        atlaspack::Look look;
        bool clearCorner;  // (31, 31): clear around a figure or an item
        std::function<bool(uint32_t)> middle;  // the pixel at (16, 18)
        const char* what;
    } cases[] = {
        {atlaspack::Look::Figure, true, [&](uint32_t p) { return alpha(p) == 255 && !grey(p) && !red(p); },
         "a figure of a colour of its own, never red or grey"},
        {atlaspack::Look::Actor, true, [&](uint32_t p) { return red(p); }, "an actor in red"},
        {atlaspack::Look::Block, false, [&](uint32_t p) { return grey(p) && rgb(p)[0] >= 96; }, "a grey block"},
        {atlaspack::Look::Item, true, [&](uint32_t p) { return alpha(p) == 255 && brightest(p) == 255; },
         "a small bright item"},
        {atlaspack::Look::Panel, false, [&](uint32_t p) { return rgb(p)[2] < 96; }, "a dark box inside the frame"},
        {atlaspack::Look::Backdrop, false, [&](uint32_t p) { return brightest(p) < 96; },
         "a quiet dark pattern"},
    };
    for (const Case& c : cases) {
        const atlaspack::Image strip = atlaspack::LookFrames(32, 32, 3, 15, c.look);
        ASSERT_EQ(strip.width, 96u) << c.what;
        ASSERT_EQ(strip.height, 32u) << c.what;
        auto at = [&](uint32_t frame, uint32_t x, uint32_t y) { return strip.pixels[y * 96 + frame * 32 + x]; };
        EXPECT_TRUE(c.middle(at(0, 16, 18))) << c.what << ": " << std::hex << at(0, 16, 18);
        // Compares two truth values, so it fails both when a corner that should be clear is
        // painted and when one that should be painted is clear.
        EXPECT_EQ(alpha(at(0, 31, 31)) == 0, c.clearCorner) << c.what;
        // The "1" of 15: its stem at x = 2, its foot from x = 1 to 3; the
        // digit's left column is bare in its top row.
        EXPECT_EQ(at(0, 2, 1), at(0, 2, 5)) << c.what;
        // The two ends of the foot, "111" in the digit's last row. Pixels are compared with each
        // other, not with a fixed ink, so the check holds whatever colour a look gives its number.
        EXPECT_EQ(at(0, 1, 5), at(0, 3, 5)) << c.what;
        EXPECT_NE(at(0, 1, 1), at(0, 2, 1)) << c.what;
        // The bottom-left pixel has to change between the first two frames in each look listed, so
        // that a running animation can be seen.
        EXPECT_NE(at(0, 0, 31), at(1, 0, 31)) << c.what << ": frames 0 and 1 differ";
    }
    // A figure faces angle 0: a white mark on its right, none on its left.
    const atlaspack::Image figure = atlaspack::LookFrames(32, 32, 1, 15, atlaspack::Look::Figure);
    // Column 28 and column 3 mirror each other in a frame 32 wide (31 - 28 = 3), so the pair shows
    // the mark is on one side only.
    EXPECT_EQ(figure.pixels[21 * 32 + 28], 0xFFFFFFFFu);
    EXPECT_NE(figure.pixels[21 * 32 + 3], 0xFFFFFFFFu);
    // Another figure sprite, another colour; numbered sprites as before.
    EXPECT_NE(atlaspack::LookFrames(32, 32, 1, 16, atlaspack::Look::Figure).pixels[18 * 32 + 16],
              figure.pixels[18 * 32 + 16]);
    // The plain look must give the same pixels as calling NumberedFrames directly, not merely
    // similar ones.
    EXPECT_EQ(atlaspack::LookFrames(16, 16, 2, 7, atlaspack::Look::Numbered).pixels,
              atlaspack::NumberedFrames(16, 16, 2, 7).pixels);
    // The grain is subtracted from the whole screen: a faint noise, opaque,
    // grey, no pixel above 13 and most of them black (no number, no mark).
    const atlaspack::Image grain = atlaspack::LookFrames(16, 16, 1, 74, atlaspack::Look::Grain);
    int32_t specks = 0;
    for (uint32_t p : grain.pixels) {
        EXPECT_EQ(alpha(p), 255u);
        EXPECT_TRUE(grey(p)) << std::hex << p;
        EXPECT_LE(brightest(p), 13u) << std::hex << p;
        if (brightest(p) > 0) ++specks;
    }
    // Bounds on both sides: some noise must be there, yet fewer than 64 of the 256 pixels may be
    // lit, which keeps over three quarters black.
    EXPECT_GT(specks, 8);
    EXPECT_LT(specks, 16 * 16 / 4);
    atlaspack::Look look{};
    EXPECT_TRUE(atlaspack::LookNamed("grain", look));
    EXPECT_EQ(look, atlaspack::Look::Grain);
    EXPECT_TRUE(atlaspack::LookNamed("block", look));
    EXPECT_EQ(look, atlaspack::Look::Block);
    // An unknown name is reported by the return value; what the output then holds is not relied
    // on.
    EXPECT_FALSE(atlaspack::LookNamed("wall", look));
}

TEST_F(Packer, ManySpritesGoIntoAsManyAtlasesAsTheyNeed) {
    // 64 x 64 atlases: four 32 x 32 sprites fill one, the fifth opens the next.
    std::vector<atlaspack::SpriteSource> sprites;
    for (int i = 0; i < 5; ++i) sprites.push_back({"spr" + std::to_string(i), Solid(32, 32, 0xFF0000FFu), 1});
    // Four frames of 16 x 16. Given last, it joins the fifth square in the second atlas, which has
    // room left.
    sprites.push_back({"sprStrip", Solid(64, 16, 0xFF00FF00u), 4});
    std::vector<atlaspack::PackedAtlas> atlases;
    std::vector<uint32_t> atlasOf;
    std::string error;
    ASSERT_TRUE(atlaspack::PackAtlases(sprites, 64, atlases, atlasOf, error)) << error;
    // One entry per sprite, not per frame: the value is the index of the atlas that holds it.
    EXPECT_EQ(atlasOf, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1}));
    ASSERT_EQ(atlases.size(), 2u);
    EXPECT_EQ(atlases[0].frames, 4u);
    // One frame of the fifth square and four of the strip.
    EXPECT_EQ(atlases[1].frames, 5u);
    EXPECT_LE(atlases[1].width, 64u);
    EXPECT_LE(atlases[1].height, 64u);
    PCluster cluster;
    PStreamReaderMemory stream(atlases[1].cluster.data(), uint32_t(atlases[1].cluster.size()));
    ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR);
    auto* info = First<PSprite::PTextureAtlasInfo>(cluster);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->m_subTextures[0].m_name.c_str(), "Sprites/spr4_0");
    // Sub-textures follow sprite order and then frame order: spr4 takes index 0, so the strip's
    // frames 0 to 3 take 1 to 4.
    EXPECT_STREQ(info->m_subTextures[4].m_name.c_str(), "Sprites/sprStrip_3");

    struct Case {
        uint32_t side;
        std::vector<atlaspack::SpriteSource> sprites;
        const char* message;
    };
    // 48 is no power of two and 8192 is one but too large. A sprite that fits does not save the
    // run when a later one does not, and 17 is the first width past a side of 16. The last sprite
    // would fit by size, so its refusal comes from the split.
    const Case refused[] = {
        {48, {{"sprA", Solid(4, 4, 1), 1}}, "an atlas side of a power of two up to 4096"},
        {8192, {{"sprA", Solid(4, 4, 1), 1}}, "an atlas side of a power of two up to 4096"},
        {16, {{"sprA", Solid(4, 4, 1), 1}, {"sprBig", Solid(32, 4, 1), 1}}, "sprBig: does not fit an atlas of 16 a side"},
        {16, {{"sprBig", Solid(17, 4, 1), 1}}, "sprBig: does not fit an atlas of 16 a side"},
        {16, {{"sprA", Solid(10, 4, 1), 3}}, "sprA: 10 pixels do not split into 3 frames"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(atlaspack::PackAtlases(c.sprites, c.side, atlases, atlasOf, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(Packer, AnImageClusterHoldsOneTextureAndItsRowsBottomFirst) {
    atlaspack::Image image = Solid(4, 2, 0xFF000000u);
    // In memory the picture runs from the top row down, the reverse of the texture data checked
    // below.
    image.pixels[0] = 0xFFFFFFFFu;  // top-left
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(atlaspack::PackImage(image, bytes, error)) << error;
    PCluster cluster;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR);
    auto* texture = First<PTexture2D>(cluster);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, 4u);
    EXPECT_EQ(texture->m_height, 2u);
    // The texture data is the file's last 32 bytes: the bottom row, then the top row.
    ASSERT_GE(bytes.size(), 32u);
    uint32_t topLeft = 0, bottomLeft = 0;
    // Copied out byte by byte because an offset in a byte vector need not be aligned for a 32-bit
    // read. A row is 4 pixels x 4 bytes = 16 bytes, so the two rows start 32 and 16 bytes before
    // the end.
    std::memcpy(&bottomLeft, &bytes[bytes.size() - 32], 4);
    std::memcpy(&topLeft, &bytes[bytes.size() - 16], 4);
    EXPECT_EQ(bottomLeft, 0xFF000000u);
    EXPECT_EQ(topLeft, 0xFFFFFFFFu);
    // A picture with no size and no pixels is refused, not packed as an empty texture.
    EXPECT_FALSE(atlaspack::PackImage(atlaspack::Image{}, bytes, error));
}

TEST_F(Packer, AFontFromFontconfigAndFreeTypeReadsBackAsADescription) {
    atlaspack::PackedFont font;
    std::string error;
    // The fields are family, pixel size, characters and name. The test needs the DejaVu fonts
    // installed on the machine that runs it.
    ASSERT_TRUE(atlaspack::PackFont({"DejaVu Sans", 16, U"AB V", "body"}, font, error)) << error;
    // Fontconfig answers an unknown family with the nearest font it has, so success alone does not
    // show that the right face was used; the file name does.
    EXPECT_NE(font.faceFile.find("DejaVu"), std::string::npos) << font.faceFile;
    const auto parsed = vgm::FontDescription::Parse(font.description.c_str());
    ASSERT_NE(parsed, nullptr);
    const vgm::FontDescription& description = *parsed;
    ASSERT_EQ(description.GetGlyphCount(), 5) << font.description;  // A, B, space, V and the '%' fallback
    const vgm::FontGlyph* a = description.FindGlyph('A');
    const vgm::FontGlyph* space = description.FindGlyph(' ');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(space, nullptr);
    EXPECT_GT(a->width, 0);
    EXPECT_GT(a->xadvance, a->width / 2);
    // A space has no picture but must still advance, otherwise words would run together.
    EXPECT_EQ(space->width, 0);
    EXPECT_GT(space->xadvance, 0);
    EXPECT_NE(description.FindGlyph('%'), nullptr);
    // Negative kerning draws the pair closer. "AB V" was chosen to contain both letters, since a
    // pair can be described only if both glyphs are in the font.
    EXPECT_LT(description.GetKerningForCodes('A', 'V'), 0) << "DejaVu Sans kerns A and V";
    PCluster cluster;
    PStreamReaderMemory stream(font.pageCluster.data(), uint32_t(font.pageCluster.size()));
    ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR);
    ASSERT_NE(First<PTexture2D>(cluster), nullptr);

    // Zero pixels is refused by the packer itself, apart from the command line's own range check.
    EXPECT_FALSE(atlaspack::PackFont({"DejaVu Sans", 0, U"A", "body"}, font, error));
}

// An outlined font: each glyph a pixel larger on every side and placed a
// pixel up and left, advancing as far; a space stays empty. (The title's
// selected row smears eleven copies of its text side by side: without the
// outline the last copy's strokes were lost in the smear's colour.)
TEST_F(Packer, AnOutlinedFontFramesEachGlyphInAPixelMore) {
    atlaspack::PackedFont plain, outlined;
    std::string error;
    ASSERT_TRUE(atlaspack::PackFont({"DejaVu Sans Mono", 16, U"A ", "plain"}, plain, error)) << error;
    // The fifth field turns the outline on; leaving it out, as in the line above, gives the plain
    // font.
    ASSERT_TRUE(atlaspack::PackFont({"DejaVu Sans Mono", 16, U"A ", "outlined", true}, outlined, error)) << error;
    const auto p = vgm::FontDescription::Parse(plain.description.c_str());
    const auto o = vgm::FontDescription::Parse(outlined.description.c_str());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(o, nullptr);
    const vgm::FontGlyph* a = p->FindGlyph('A');
    const vgm::FontGlyph* b = o->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, a->width + 2);
    // One more pixel above and one below make 2, while the offset moves by only 1.
    EXPECT_EQ(b->height, a->height + 2);
    EXPECT_EQ(b->xoffset, a->xoffset - 1);
    EXPECT_EQ(b->yoffset, a->yoffset - 1);
    // The advance must not grow with the glyph, or outlined text would be set wider than plain
    // text.
    EXPECT_EQ(b->xadvance, a->xadvance);
    // Nothing to outline: the width stays 0 and does not become 2.
    EXPECT_EQ(o->FindGlyph(' ')->width, 0);
    EXPECT_NE(plain.pageCluster, outlined.pageCluster);
}

TEST_F(Packer, TheSampleContentLoadsAndNamesWhatTheSampleTablesAsk) {
    char pattern[] = "/tmp/atlaspack.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a string literal. A fresh folder keeps parallel runs apart.
    const std::string dir = ::mkdtemp(pattern);
    std::string error;
    ASSERT_TRUE(atlaspack::WriteSampleContent(dir, error)) << error;
    // A file that is missing or cannot be opened comes back as an empty vector, which the loop
    // below treats as a failure.
    auto read = [&](const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    struct Row {
        const char* file;
        const char* animation;  // null: an image
        uint32_t frames;
    };
    // The file names are part of what is tested: a renamed or moved output fails here even when
    // its contents are right.
    const Row rows[] = {{"GL/AssetScripts/main.kvs.kavex", "spr_player", 1},
                        {"GL/AssetScripts/coins.kvs.kavex", "spr_coin", 4},
                        {"GL/AssetScripts/level1.kavex", "bg_tiles", 1},
                        {"GL/AssetScripts/savingAnimation.kvs.kavex", "savingAnimation", 4},
                        {"GL/bg_sky.png.kavex", nullptr, 0},
                        {"GL/Fonts/fnt_main_0.png.kavex", nullptr, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        const std::vector<uint8_t> bytes = read(r.file);
        ASSERT_FALSE(bytes.empty());
        PCluster cluster;
        PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR);
        EXPECT_NE(First<PTexture2D>(cluster), nullptr);
        // Null is a valid answer here: an image file has a texture but no animation, and such a
        // row ends at the check that follows.
        auto* animation = First<PSprite::PSpriteAnimationInfo>(cluster);
        if (!r.animation) {
            EXPECT_EQ(animation, nullptr);
            continue;
        }
        ASSERT_NE(animation, nullptr);
        EXPECT_STREQ(animation->m_name.c_str(), r.animation);
        EXPECT_EQ(animation->m_subTextureIDs.getCount(), r.frames);
    }
    const std::vector<uint8_t> description = read("Fonts/fnt_main.fnt");
    // The vector has no terminating zero, so the text goes through a string to get one. That
    // string lives until the end of this statement.
    const auto font = vgm::FontDescription::Parse(std::string(description.begin(), description.end()).c_str());
    ASSERT_NE(font, nullptr);
    // Printable ASCII, codes 32 to 126, is 127 - 32 = 95 glyphs. '%' is among them, so the
    // fallback adds none.
    EXPECT_EQ(font->GetGlyphCount(), 95);
    std::error_code ignored;
    // The overload taking an error code does not throw for a file system error, so a failed
    // clean-up does not fail the test.
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
