// Drawing and surface built-ins as recorded calls of the drawing managers.
#include <gtest/gtest.h>

#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::FakeServices;

namespace {

// Runs the text, shape and surface built-ins against fakes that record each manager call as a
// string, then compares those strings in order. The fixture's members exist before its constructor
// body runs, so the two calls there already reach the fakes and give every test white at full
// alpha. Tests that need another colour or alpha set it first, because the shape and text records
// carry the current alpha. Surface handles follow a longer path: create, draw, free, then use
// after the free.
class DrawingBuiltins : public ::testing::Test {
protected:
    DrawingBuiltins() {
        Builtin_draw_set_color(ColorValue(1, 1, 1));
        Builtin_draw_set_alpha(1);
    }
    FakeGame game;
    FakeServices services;
};

TEST_F(DrawingBuiltins, TextDrawsOnlyWhatItShould) {
    Builtin_draw_text(1, 2, U"");
    Builtin_draw_text_transformed(1, 2, U"", 1, 1, 0);
    Builtin_draw_text_transformed(1, 2, U"a", -1, 1, 0);
    Builtin_draw_text_transformed(1, 2, U"a", 1, -0.5, 0);
    Builtin_draw_text_color(1, 2, U"", ColorValue(1, 0, 0));
    // Three empty strings and two negative scales, one on each axis, have gone in by now, and none
    // may reach the font manager.
    EXPECT_TRUE(services.fonts.calls.empty());
    Builtin_draw_text(1, 2, U"abc");
    Builtin_draw_text_transformed(1, 2, U"a", 0, 2, 45);  // a scale of 0 still draws
    // The record puts position, scales and angle before the text, so 0 2 45 shows the zero scale
    // passed on unchanged.
    EXPECT_EQ(services.fonts.calls, (std::vector<std::string>{"text 1 2 abc", "text_transformed 1 2 0 2 45 a"}));
    EXPECT_EQ(Builtin_string_width(U""), 0.0);
    services.fonts.width = 12;
    EXPECT_EQ(Builtin_string_width(U"ab"), 12.0);
}

TEST_F(DrawingBuiltins, TextColourIsRestoredAfterDrawing) {
    Builtin_draw_set_color(ColorValue(0.25, 0.5, 0.75));
    Builtin_draw_set_alpha(0.5);
    Builtin_draw_text_color(3, 4, U"hi", ColorValue(1, 0, 0));
    ASSERT_EQ(services.fonts.textColours.size(), 1u);
    // The colour argument has no alpha of its own. The 0.5 set earlier is combined with it, giving
    // 1 0 0 0.5.
    EXPECT_EQ(services.fonts.textColours[0], (Rgba{1, 0, 0, 0.5f}));
    // The call's red must not leak into later drawing, so both the earlier colour and its alpha
    // are expected back.
    EXPECT_EQ(services.shapes.GetColor(), (Rgba{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_TRUE(game.Logged("TODO: draw_text_color\n"));
}

TEST_F(DrawingBuiltins, SettingsGoToTheManagers) {
    FontHandle font(7);
    Builtin_draw_set_font(&font);
    Builtin_draw_set_font(nullptr);  // no handle: nothing changes
    Builtin_draw_set_halign(1);
    Builtin_draw_set_valign(2);
    EXPECT_EQ(services.fonts.calls, (std::vector<std::string>{"font 7", "halign 1", "valign 2"}));
    // Five modes go in and only three calls come out: an unknown mode leaves no record and does
    // not fall back to normal blending.
    for (int32_t mode : {0, 1, 2, 3, -1}) Builtin_draw_set_blend_mode(mode);
    EXPECT_EQ(services.shapes.calls,
              (std::vector<std::string>{"blend normal", "blend additive", "blend subtractive"}));
    Builtin_draw_set_alpha(0.25);
    Builtin_draw_set_color(ColorValue(0, 1, 0));  // the alpha is not touched
    EXPECT_EQ(services.shapes.GetColor(), (Rgba{0, 1, 0, 0.25f}));
}

TEST_F(DrawingBuiltins, PrimitivesTable) {
    // An alpha other than the fixture's 1 makes every record prove that the current alpha was
    // applied to each colour.
    Builtin_draw_set_alpha(0.5);
    const ColorValue red(1, 0, 0), blue(0, 0, 1);
    struct Row {
        // The first two rows give the same corners in opposite order. Corners 10,20 and 0,5 are
        // sorted to the origin 0,5 and a size of 10 by 15, so both expect the same record.
        std::function<void()> draw;
        const char* call;
    } rows[] = {
        {[] { Builtin_draw_rectangle(10, 20, 0, 5, true); }, "rect 0 5 10 15 [1 1 1 0.5]"},
        {[] { Builtin_draw_rectangle(0, 5, 10, 20, false); }, "rect 0 5 10 15 [1 1 1 0.5]"},
        {[&] { Builtin_draw_rectangle_color(0, 0, 2, 2, red, blue, red, blue, true); },
         "rect_colored 0 0 2 2 [1 0 0 0.5] [0 0 1 0.5] [1 0 0 0.5] [0 0 1 0.5]"},
        {[] { Builtin_draw_circle(1, 2, 3, true); }, "circle 1 2 3 [1 1 1 0.5]"},
        {[&] { Builtin_draw_circle_color(1, 2, 3, red, blue, false); }, "circle_colored 1 2 3 [1 0 0 0.5] [0 0 1 0.5]"},
        {[&] { Builtin_draw_triangle_color(0, 0, 1, 0, 0, 1, red, blue, red); },
         "triangle 0 0 1 0 0 1 [1 0 0 0.5] [0 0 1 0.5] [1 0 0 0.5]"},
        {[&] { Builtin_draw_line_color(0, 0, 4, 4, red, blue); }, "line 0 0 4 4 [1 0 0 0.5] [0 0 1 0.5]"},
        {[&] { Builtin_draw_line_width_color(0, 0, 4, 4, 3, red, blue); },
         "line_width 0 0 4 4 3 [1 0 0 0.5] [0 0 1 0.5]"},
    };
    for (const Row& r : rows) {
        // The recorder keeps appending, so without this a row would also see the calls of the rows
        // before it.
        services.shapes.calls.clear();
        r.draw();
        EXPECT_EQ(services.shapes.calls, (std::vector<std::string>{r.call}));
    }
}

TEST_F(DrawingBuiltins, SurfacesAcceptMissingOnes) {
    SurfaceHandle* made = Builtin_surface_create(64, 32);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Get(), -1);
    // The fake answers existence from this set, so the new id is entered by hand before the
    // surface is queried and drawn.
    services.surfaces.existing.insert(made->Get());
    EXPECT_EQ(Builtin_surface_get_width(made), 64.0);
    EXPECT_EQ(Builtin_surface_get_height(made), 32.0);
    EXPECT_TRUE(Builtin_surface_exists(made));
    Builtin_surface_set_target(made);
    Builtin_draw_surface(made, 1, 2);
    Builtin_draw_surface_ext(made, 1, 2, 2, 3, 45, ColorValue(1, 0, 0), 0.5);
    Builtin_draw_surface_part_ext(made, 0, 0, 8, 8, 1, 2, 1, 1, ColorValue(0, 1, 0), 1);
    Builtin_surface_reset_target();
    // Kept in a local because freeing resets the handle to -1, while the removal queue is checked
    // afterwards.
    const int32_t id = made->Get();
    const std::string s = std::to_string(id);
    // The two longer draw calls take alpha from their last argument, hence 0.5 and 1 in the
    // records.
    EXPECT_EQ(services.surfaces.calls,
              (std::vector<std::string>{"target " + s, "surface " + s + " 1 2", "surface_ext " + s + " 1 2 2 3 [1 0 0 0.5]",
                                        "surface_part " + s + " 0 0 8 8 1 2 1 1 [0 1 0 1]", "reset target"}));
    SurfaceSpriteHandle* asSprite = Builtin_SpriteFromSurface(made);
    EXPECT_EQ(asSprite->GetSurfaceId(), id);
    EXPECT_EQ(asSprite->GetFlag(), 1);
    delete asSprite;

    Builtin_surface_free(made);
    EXPECT_EQ(made->Get(), -1);
    // Freeing hands the id to the game's removal queue and resets the handle at once, so later
    // calls through it find no surface.
    EXPECT_EQ(game.QueuedSurfaceRemovals(), (std::vector<int>{id}));
    EXPECT_EQ(Builtin_surface_get_width(made), 0.0);  // a freed surface
    // Drops the earlier records, so an empty list proves that the freed and null handles caused no
    // call.
    services.surfaces.calls.clear();
    Builtin_surface_set_target(made);
    Builtin_draw_surface(made, 0, 0);
    Builtin_draw_surface(nullptr, 0, 0);
    EXPECT_TRUE(services.surfaces.calls.empty());
    EXPECT_FALSE(Builtin_surface_exists(nullptr));
    EXPECT_EQ(Builtin_SpriteFromSurface(nullptr), nullptr);
    delete made;
}

}  // namespace
