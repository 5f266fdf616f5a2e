// Sprites and backgrounds made from the screen and from surfaces through the
// SDL/OpenGL layer under Xvfb: sizes, frames and pixels read back, and the
// part of a rectangle that lies on a surface.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "functions/FunctionLibraries.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/tests/GlTestLayer.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "resources/Background.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

constexpr TGRAPHICSCOLOR kRed = 0x0000FF, kGreen = 0x00FF00;

// Calls a resource built-in by name with real arguments.
double call(const std::string& name, std::initializer_list<double> values) {
    int32_t id = -1;
    EXPECT_TRUE(CODE_FUNCTION_FIND(name, id)) << name;
    std::array<RVALUE, 16> a;
    size_t i = 0;
    for (double v : values) a[i++].real = v;
    return FUNCTION_ENTRY(id).routine(nullptr, nullptr, int32_t(values.size()), a.data()).real;
}

uint32_t rgb(const CBITMAP32& b, int32_t x, int32_t y) { return b.pixels[size_t(y) * b.width + x] & 0xFFFFFFu; }

TEST(ResourceScreenGl, SpritesAndBackgroundsFromTheScreenAndASurface) {
    SdlGlGraphicsLayer* g = test::StartGlTestLayer(320, 240);
    ASSERT_NE(g, nullptr);
    g->D3DSetRegion(320, 240);
    RESET_FUNCTION_TABLE();
    INITRESOURCEFUNCTIONS();
    SPRITE_INIT();
    BACKGROUND_INIT();

    const int32_t surface = GR_SURFACE_CREATE(16, 16);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(GR_SURFACE_SET_TARGET(surface));
    GR_DRAW_CLEAR(kGreen);
    GR_SURFACE_RESET_TARGET();
    g->D3DStartFrame();
    GR_DRAW_CLEAR(kRed);

    EXPECT_EQ(call("sprite_create_from_screen", {10, 10, 8, 6, 0, 0, 0, 0, 1, 2}), 0);
    const CSPRITE* s = SPRITE_DATA(0);
    ASSERT_EQ(s->frame_count, 1);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 6);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_EQ(rgb(*s->frames[0], 3, 3), PixelFromColor(kRed) & 0xFFFFFFu);
    // A frame from the surface, stretched to the sprite's size.
    call("sprite_add_from_surface", {0, double(surface), 0, 0, 4, 4});
    ASSERT_EQ(s->frame_count, 2);
    EXPECT_EQ(s->frames[1]->width, 8);
    EXPECT_EQ(rgb(*s->frames[1], 7, 5), PixelFromColor(kGreen) & 0xFFFFFFu);
    // A rectangle of no width adds a frame of the sprite's size with nothing
    // to take from the screen: transparent.
    call("sprite_add_from_screen", {0, 10, 10, 0, 6});
    ASSERT_EQ(s->frame_count, 3);
    EXPECT_EQ(s->frames[2]->width, 8);
    EXPECT_EQ(s->frames[2]->pixels, std::vector<uint32_t>(48, 0u));

    // A sprite from a rectangle of no width: one frame, as wide as the
    // rectangle and as high; frames added later take its size.
    EXPECT_EQ(call("sprite_create_from_screen", {10, 10, 0, 6, 0, 0, 0, 0, 0, 0}), 1);
    const CSPRITE* narrow = SPRITE_DATA(1);
    ASSERT_EQ(narrow->frame_count, 1);
    EXPECT_EQ(narrow->width, 0);
    EXPECT_EQ(narrow->height, 6);
    EXPECT_GE(narrow->GETTEXTURE(0), 0);
    call("sprite_add_from_screen", {1, 10, 10, 8, 6});
    ASSERT_EQ(narrow->frame_count, 2);
    EXPECT_EQ(narrow->frames[1]->width, 0);
    EXPECT_EQ(narrow->frames[1]->height, 6);
    EXPECT_TRUE(narrow->frames[1]->pixels.empty());

    // Only the part of the rectangle on the surface is taken.
    EXPECT_EQ(call("background_create_from_surface", {double(surface), 8, 12, 20, 20, 0, 0, 0}), 0);
    EXPECT_EQ(BACKGROUND_DATA(0)->width, 8);
    EXPECT_EQ(BACKGROUND_DATA(0)->height, 4);
    // A rectangle wholly off the surface leaves the new background empty.
    EXPECT_EQ(call("background_create_from_surface", {double(surface), 40, 40, 8, 8, 0, 0, 0}), 1);
    EXPECT_EQ(BACKGROUND_DATA(1)->width, 0);
    EXPECT_FALSE(BACKGROUND_DATA(1)->bitmap);
    // So does one whose far edge lies beyond 32 bits.
    EXPECT_EQ(call("background_create_from_surface", {double(surface), 2147483647, 0, 8, 8, 0, 0, 0}), 2);
    EXPECT_FALSE(BACKGROUND_DATA(2)->bitmap);
    // From the screen with no height: a background of that size, no pixels.
    EXPECT_EQ(call("background_create_from_screen", {10, 10, 5, 0, 0, 0, 0}), 3);
    ASSERT_TRUE(BACKGROUND_DATA(3)->bitmap);
    EXPECT_EQ(BACKGROUND_DATA(3)->width, 5);
    EXPECT_EQ(BACKGROUND_DATA(3)->height, 0);
    // However large the rectangle, the part of it on the surface is taken.
    EXPECT_EQ(call("background_create_from_surface", {double(surface), -100000, 6, 100010, 100000, 0, 0, 0}), 4);
    EXPECT_EQ(BACKGROUND_DATA(4)->width, 10);
    EXPECT_EQ(BACKGROUND_DATA(4)->height, 10);
    EXPECT_EQ(call("sprite_create_from_surface", {double(surface), 4, -100000, 3, 100002, 0, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(SPRITE_DATA(2)->width, 3);
    EXPECT_EQ(SPRITE_DATA(2)->height, 2);
    g->D3DFinishFrame();

    GR_SURFACE_FREE(surface);
    SPRITE_INIT();
    BACKGROUND_INIT();
    RESET_FUNCTION_TABLE();
}

}  // namespace
}  // namespace tarvo
