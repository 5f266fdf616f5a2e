// The 32-bit bitmap: layout, constructors, loading steps, gradients.
#include "graphics/Bitmap32.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvo;

std::vector<uint32_t> reds(const CBITMAP32& b) {
    std::vector<uint32_t> out;
    for (uint32_t p : b.pixels) out.push_back((p >> 16) & 0xFF);
    return out;
}

TEST(Bitmap, WordLayoutAndColourBitmaps) {
    auto b = CBITMAP32::CREATECOLOR(0, -5, 0x0000FF);  // red TGRAPHICSCOLOR
    ASSERT_TRUE(b->present);
    EXPECT_EQ(b->width, 1);
    EXPECT_EQ(b->height, 1);
    EXPECT_EQ(b->pixels[0], 0xFFFF0000u);  // alpha, red, green, blue from the top byte
    EXPECT_EQ(PixelFromColor(0x332211), 0xFF112233u);
}

TEST(Bitmap, GradientTable) {
    const std::vector<uint32_t> expect = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230};
    EXPECT_EQ(reds(*CBITMAP32::CREATEGRADIENT(10, 1, 0, 0xFFFFFF, 0)), expect);
    auto vertical = CBITMAP32::CREATEGRADIENT(1, 10, 0, 0xFFFFFF, 1);
    EXPECT_EQ(reds(*vertical), expect);
    // Rectangle: colour 1 at the border, colour 2 in the middle (m = 2).
    auto rect = CBITMAP32::CREATEGRADIENT(5, 5, 0, 0xFFFFFF, 2);
    EXPECT_EQ(reds(*rect)[0], 0u);
    EXPECT_EQ(reds(*rect)[6], 128u);
    EXPECT_EQ(reds(*rect)[12], 255u);
    // Double horizontal: both sides colour 1, the middle column colour 2.
    EXPECT_EQ(reds(*CBITMAP32::CREATEGRADIENT(5, 1, 0, 0xFFFFFF, 4)), (std::vector<uint32_t> {0, 128, 255, 255, 128}));
    // Ellipse: corners keep colour 1, the centre gets colour 2.
    auto ell = CBITMAP32::CREATEGRADIENT(9, 9, 0, 0xFFFFFF, 3);
    EXPECT_EQ(reds(*ell)[0], 0u);
    EXPECT_EQ(reds(*ell)[40], 255u);
    // Half size 0 uses fraction 0; an unknown kind leaves black; everything opaque.
    for (int32_t kind = 2; kind <= 5; ++kind)
        EXPECT_EQ(CBITMAP32::CREATEGRADIENT(1, 1, 0x0000FF, 0xFFFFFF, kind)->pixels[0], 0xFFFF0000u) << kind;
    EXPECT_EQ(CBITMAP32::CREATEGRADIENT(2, 2, 0x0000FF, 0xFFFFFF, 9)->pixels[0], 0xFF000000u);
}

TEST(Bitmap, TransparencyAndSmoothing) {
    // A 3 x 3 platform picture: magenta key in the bottom-left, one green pixel.
    TBITMAP t;
    t.width = t.height = 3;
    t.pixels.assign(9, 0xFFFF00FFu);  // red low: magenta
    t.pixels[4] = 0xFF00FF00u;        // green in the centre
    auto b = CBITMAP32::CREATEFROMBITMAP(&t, true, false);
    EXPECT_EQ(b->pixels[4], 0xFF00FF00u);
    EXPECT_EQ(b->pixels[1], 0x0000FF00u);  // transparent, with the neighbour's colour
    EXPECT_EQ(b->pixels[0], 0x00FF00FFu);  // no visible neighbour (diagonals do not count): keeps its colour
    EXPECT_EQ(b->pixels[4] >> 24, 255u);

    auto smooth = CBITMAP32::CREATEFROMBITMAP(&t, true, true);
    EXPECT_EQ(smooth->pixels[4] >> 24, 31u);  // a single opaque pixel: 255 - 7 x 32

    TBITMAP row;
    row.width = 3, row.height = 1;
    row.pixels = {0xFFFF00FFu, 0xFF0000FFu, 0xFF0000FFu};  // key (the bottom-left pixel), red, red
    auto one = CBITMAP32::CREATEFROMBITMAP(&row, true, true);
    EXPECT_EQ(one->pixels[1] >> 24, 223u);  // one transparent neighbour
    EXPECT_EQ(one->pixels[2] >> 24, 255u);
    EXPECT_EQ(CBITMAP32::CREATEFROMBITMAP(&row, false, true)->pixels[0] >> 24, 255u);  // smooth alone does nothing
    EXPECT_FALSE(CBITMAP32::CREATEFROMBITMAP(nullptr, true, true)->present);
    // Back to a platform bitmap: red in the low byte again.
    EXPECT_EQ(CBITMAP32::CREATECOLOR(1, 1, 0x0000FF)->CREATEBITMAP24()->pixels[0], 0xFF0000FFu);
}

TEST(Bitmap, PartsStretchBoxesAndAlpha) {
    auto src = CBITMAP32::CREATECOLOR(32, 32, 0);
    EXPECT_FALSE(CBITMAP32::CREATEDUPLICATEPART(*src, 16, 0, 17, 1)->present);
    EXPECT_FALSE(CBITMAP32::CREATEDUPLICATEPART(*src, -1, 0, 2, 2)->present);
    EXPECT_TRUE(CBITMAP32::CREATEDUPLICATEPART(*src, 16, 0, 16, 32)->present);

    auto clear = CBITMAP32::CREATEFROMPIXELS(8, 4, std::vector<uint32_t>(32, 0x00FFFFFFu));
    EXPECT_EQ(clear->BOUNDINGBOX(), (TRECT {7, 3, 0, 0}));

    auto b = CBITMAP32::CREATEFROMPIXELS(2, 2, {1u, 2u, 3u, 4u});
    b->STRETCH(2, 2);
    EXPECT_EQ(b->pixels, (std::vector<uint32_t> {1, 2, 3, 4}));
    b->STRETCH(4, 4);
    EXPECT_EQ(b->pixels, (std::vector<uint32_t> {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    // To no width the picture keeps no pixel; from no width there is none to
    // take, and the stretched picture is transparent.
    b->STRETCH(0, 3);
    EXPECT_EQ(b->width, 0);
    EXPECT_EQ(b->height, 3);
    EXPECT_TRUE(b->pixels.empty());
    b->STRETCH(2, 1);
    EXPECT_EQ(b->pixels, (std::vector<uint32_t> {0, 0}));

    auto a = CBITMAP32::CREATECOLOR(2, 2, 0xFFFFFF);
    auto mask = CBITMAP32::CREATEFROMPIXELS(1, 1, {0xFF306090u});
    a->SETALPHAFROMBITMAP(mask.get());
    EXPECT_EQ(a->pixels[0] >> 24, 0x60u);
    EXPECT_EQ(a->pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(a->pixels[3], 0xFFFFFFFFu);
}

}  // namespace
