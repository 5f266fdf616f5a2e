/*
 * Checks that the free graphics calls reach whichever layer is installed, that the recording
 * double keeps surfaces and answers screenshots by its rules, and that bitmaps compute boxes,
 * stretch, take alpha and survive a stream. The first two tests install a layer that is a local
 * variable, so they finish by setting the layer to null, after which the headless layer answers.
 * The bitmap test installs none.
 */
#include "graphics/Bitmap32.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvo;

TEST(Graphics, CallsGoToTheInstalledLayerInOrder) {
    RecordingGraphicsLayer g;
    SetGraphicsLayer(&g);
    auto b = CBITMAP32::CREATECOLOR(0, 3, 0x0000FF);
    EXPECT_EQ(GR_TEXTURE_CREATE_DIRECT(*b), 0);
    GR_TEXTURE_DRAW(0, 1, 2, 3, 4, 1, 1, 0.5, 0xFFFFFF, 1);
    GR_DRAW_CLEAR(0);
    // A failing create answers -1 but is still recorded, so it appears in the list of names below.
    g.texturesFail = true;
    EXPECT_EQ(GR_TEXTURE_CREATE_BYTES(2, 2, nullptr), -1);
    EXPECT_EQ(g.Names(), (std::vector<std::string> {"GR_TEXTURE_CREATE_DIRECT", "GR_TEXTURE_DRAW", "GR_DRAW_CLEAR",
                                                   "GR_TEXTURE_CREATE_BYTES"}));
    EXPECT_EQ(g.calls[0].args, "1, 3");  // sizes raised to at least 1
    EXPECT_EQ(g.calls[1].args, "0, 1, 2, 3, 4, 1, 1, 0.5, 16777215, 1");
    SetGraphicsLayer(nullptr);
    // The headless layer answers without recording or drawing.
    EXPECT_TRUE(GRAPHICS_INIT_SDL());
    EXPECT_EQ(GRAPHICS().TextureCreateDirect(*b), 0);
}

TEST(Graphics, RecordingDoubleKeepsSurfacesLikeTheRealLayer) {
    RecordingGraphicsLayer g;
    SetGraphicsLayer(&g);
    EXPECT_EQ(GR_SURFACE_CREATE(4, 4), 0);
    EXPECT_EQ(GR_SURFACE_CREATE(8, 2), 1);
    EXPECT_EQ(GR_SURFACE_CREATE(0, 2), 2);  // a surface without pixels
    EXPECT_EQ(GR_SURFACE_CREATE(-1, 2), -1);
    EXPECT_TRUE(GR_SURFACE_SET_TARGET(1));
    GR_SURFACE_FREE(1);
    EXPECT_EQ(g.SurfaceGetTarget(), -1);  // freeing the target returns to the screen
    // Index 1 was freed above and is the lowest free one, so it is handed out again before 3.
    EXPECT_EQ(GR_SURFACE_CREATE(3, 3), 1);
    EXPECT_TRUE(g.Set3DMode(true));  // a mode switch resets: no surface survives
    EXPECT_FALSE(GR_SURFACE_EXISTS(0));
    EXPECT_FALSE(GR_SURFACE_SET_TARGET(0));
    EXPECT_EQ(g.CallsNamed("GR_D3D_RESET").size(), 1u);
    // Without a screen a read gives no picture, except one of no width or
    // height, which needs none.
    const auto narrow = GR_D3D_SCREENSHOT_PART(3, 4, 0, 6);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->width, 0);
    EXPECT_EQ(narrow->height, 6);
    EXPECT_TRUE(narrow->pixels.empty());
    EXPECT_FALSE(GR_D3D_SCREENSHOT_PART(3, 4, 2, 2));
    // A negative size gives no picture, even when the other side is 0.
    EXPECT_FALSE(GR_D3D_SCREENSHOT_PART(3, 4, -1, 0));
    SetGraphicsLayer(nullptr);
}

TEST(Graphics, BitmapBoundingBoxesStretchAndAlpha) {
    auto empty = std::make_unique<CBITMAP32>();
    EXPECT_EQ(empty->BOUNDINGBOX(), (TRECT {0, 0, 0, 0}));
    auto clear = CBITMAP32::CREATEFROMPIXELS(4, 3, std::vector<uint32_t>(12, 0x00FFFFFFu));
    // With no pixel of nonzero alpha the box comes out inverted: left 3 and top 2 are width - 1
    // and height - 1, while right and bottom are 0. Colour alone does not count; alpha 1 is
    // enough.
    EXPECT_EQ(clear->BOUNDINGBOX(), (TRECT {3, 2, 0, 0}));
    clear->pixels[1 * 4 + 2] = 0x01000000u;
    EXPECT_EQ(clear->BOUNDINGBOX(), (TRECT {2, 1, 2, 1}));

    auto b = CBITMAP32::CREATEFROMPIXELS(2, 1, {1u, 2u});
    b->STRETCH(4, 2);
    EXPECT_EQ(b->pixels, (std::vector<uint32_t> {1, 1, 2, 2, 1, 1, 2, 2}));
    auto part = CBITMAP32::CREATEDUPLICATEPART(*b, 1, 0, 2, 1);
    EXPECT_EQ(part->pixels, (std::vector<uint32_t> {1, 2}));

    auto a = CBITMAP32::CREATECOLOR(2, 1, 0xFFFFFF);
    auto other = CBITMAP32::CREATEFROMPIXELS(1, 1, {0xFF000030u | (0x60u << 8) | (0x90u << 16)});
    a->SETALPHAFROMBITMAP(other.get());
    EXPECT_EQ(a->pixels[0] >> 24, 0x60u);  // mean of 0x30, 0x60, 0x90
    EXPECT_EQ(a->pixels[1] >> 24, 0xFFu);  // outside the other bitmap

    // The records lie back to back, so each read must stop exactly where its record ends. A null
    // bitmap reads back as an object with present false, not as a null pointer.
    CSTREAM s;
    CBITMAP32::WriteRecord(s, a.get());
    CBITMAP32::WriteRecord(s, nullptr);
    s.WRITEINTEGER(539);
    s.Seek(0);
    auto back = CBITMAP32::CREATEFROMSTREAM(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, a->pixels);
    EXPECT_FALSE(CBITMAP32::CREATEFROMSTREAM(s)->present);
    EXPECT_FALSE(CBITMAP32::CREATEFROMSTREAM(s)->present);  // another version: empty, nothing more read
    EXPECT_EQ(s.Remaining(), 0u);
}

}  // namespace
