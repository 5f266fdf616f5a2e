// The player characters 694 and 656 and the character 655: the glow, the
// legs and aimed body over their shadows, the counters and each one's extras.
#include <cmath>
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vgame/SequenceEntries.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/DrawingServices.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

// Each case builds its characters with Character(), changes the variables it is about, then draws
// one by name. The sprite and line checks see the last draw only, while variables carry over from
// draw to draw, which is what the cases on lag and countdown rely on.
class PlayerCharacterDraw : public Draw635World {
protected:
    // A character at (100, 100) showing sprite 22, aim 0, no boost, counters
    // at rest, the aim point straight above it (direction 90).
    void Character(const std::string& name, int object) {
        Make(name, object);
        for (int slot : {43, 77, 13, 103, 99, 121, 290}) ASSERT_TRUE(world.SetVariable(name, slot, "0"));
        ASSERT_TRUE(world.SetVariable(name, 84, "1"));
        // Has to follow the loop, which writes 0 to the same slot; object 656 turns to the aim
        // point only while variable 290 is 1.
        ASSERT_TRUE(world.SetVariable(name, 290, "1"));
        ASSERT_TRUE(world.SetVariable(name, 35, "0"));
        ASSERT_TRUE(world.SetGlobal(118, "100"));
        // The point (100, 40) is 60 above the character, as y grows downwards. It is a global, so
        // each call also moves the aim of characters made earlier.
        ASSERT_TRUE(world.SetGlobal(113, "40"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
};

TEST_F(PlayerCharacterDraw, PersistentDrawsAndChangesNothing) {
    for (int object : {694, 656}) {
        const std::string name = "p" + std::to_string(object);
        Character(name, object);
        // Variable 35 stops the whole draw. The counters start above 0 and the aim point lies at
        // 90 while variable 43 is 0, so a draw that went on would change all three.
        ASSERT_TRUE(world.SetVariable(name, 35, "1"));
        ASSERT_TRUE(world.SetVariable(name, 77, "10"));
        ASSERT_TRUE(world.SetVariable(name, 13, "5"));
        Draw(name);
        EXPECT_EQ(Lines("draw "), 0) << object;
        EXPECT_EQ(Lines("script "), 0) << object;
        EXPECT_EQ(world.ShowVariable(name, 43), "int 0") << object;
        EXPECT_EQ(Real(name, 77), 10) << object;
        EXPECT_EQ(Real(name, 13), 5) << object;
    }
}

TEST_F(PlayerCharacterDraw, AlternateLegsOnlyAtExactly225) {
    struct Case {
        int object;
        const char* v103;
        int legs;
    };
    // 2.25 is exact in binary, so comparing for equality is reliable; 2.3 is there to rule out a
    // "from 2.25 up" test.
    for (const Case& c : std::vector<Case>{{694, "2.25", 455},
                                           {694, "2.0", 342},
                                           {694, "2.3", 342},
                                           {656, "2.25", 1258},
                                           {656, "2", 1257},
                                           {656, "2.3", 1257}}) {
        const std::string name = std::string("l") + std::to_string(c.object) + c.v103;
        Character(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, 103, c.v103));
        Draw(name);
        // The shadow is the same sprite one pixel right and down, black at half alpha, drawn
        // before the legs.
        EXPECT_EQ(SpritesOf(c.legs), (List{"frame 0 at 101 101 colour 000000 alpha 0.5", "frame 0 at 100 100"}))
            << name;
        EXPECT_EQ(world.ShowVariable(name, 166), "sprite " + std::to_string(c.legs)) << name;
    }
}

// Glow, legs shadow, body shadow at the old aim, legs, body at the new aim.
TEST_F(PlayerCharacterDraw, BodyShadowLagsTheAimByOneDraw) {
    for (int object : {694, 656}) {
        const std::string name = "a" + std::to_string(object);
        Character(name, object);
        // Fixes the random part of the glow's radius: 48 + variable 77 + 6 x random gives 48 + 0 +
        // 3 = 51.
        world.QueueRandom({0.5});
        Draw(name);
        const int legs = object == 694 ? 342 : 1257;
        const std::string l = std::to_string(legs);
        // Both shadows come before the legs, so the body's shadow never darkens them.
        EXPECT_EQ(Sprites(), (List{l + " frame 0 at 101 101 colour 000000 alpha 0.5",
                                   "22 frame 0 at 101 101 colour 000000 alpha 0.5", l + " frame 0 at 100 100",
                                   "22 frame 0 at 100 100"}))
            << object;
        // The first angle is the shadow's, drawn before the aim is updated from 0 to 90; the
        // second is the body's.
        EXPECT_EQ(AnglesOf(22), (std::vector<double>{0, 90})) << object;
        EXPECT_EQ(Lines("draw circle_colored 100 100 51 [0.117647 0.117647 0.117647 1] [0 0 0 1]"), 1) << object;
        // The next draw's shadow shows the aim of this one.
        Draw(name);
        EXPECT_EQ(AnglesOf(22), (std::vector<double>{90, 90})) << object;
    }
}

TEST_F(PlayerCharacterDraw, BoostAndCountdownRunDownPerDraw) {
    Character("p", 694);
    ASSERT_TRUE(world.SetVariable("p", 77, "10"));
    ASSERT_TRUE(world.SetVariable("p", 13, "2"));
    struct Step {
        const char* circle;  // radius with random 0.5 of 6, centre grey
        double v13;
    };
    // Variable 77 goes 10, 7, 4, 1 and then stays at 1. The radius is 48 + 77's value + 3, so 61,
    // 58, 55, 52, 52; the centre grey is 30 + twice the value out of 255, so 50 / 255 = 0.196 at
    // first and 32 / 255 = 0.125 at the end.
    const Step steps[] = {{"61 [0.196078 0.196078 0.196078 1]", 1},
                          {"58 [0.172549 0.172549 0.172549 1]", 0},
                          {"55 [0.14902 0.14902 0.14902 1]", 0},
                          {"52 [0.12549 0.12549 0.12549 1]", 0},
                          {"52 [0.12549 0.12549 0.12549 1]", 0}};
    for (const Step& s : steps) {
        world.QueueRandom({0.5});
        Draw("p");
        EXPECT_EQ(Lines(std::string("draw circle_colored 100 100 ") + s.circle + " [0 0 0 1]"), 1) << s.circle;
        EXPECT_EQ(Real("p", 13), s.v13) << s.circle;
    }
    EXPECT_EQ(Real("p", 77), 1);
    // Variable 13 loses a whole 1 whenever it is above 0 and is not clamped, so 0.5 ends at -0.5.
    ASSERT_TRUE(world.SetVariable("p", 13, "0.5"));
    Draw("p");
    EXPECT_EQ(Real("p", 13), -0.5);
}

// Aim 0 (the aim point to the right): the item d along the aim and 7 to the
// right (y + 7), swinging 20 cos(45 frame) around the aim.
TEST_F(PlayerCharacterDraw, HeldItemSwingsAroundTheAim) {
    struct Case {
        const char* frame;
        double angle;
        List item;
    };
    // The item stands at (100 + d, 107), d being the entry of array 189 for the frame: frame 2 has
    // d = -8, hence 92, and its angle is 20 cos(90) = 0. The shadow is again one pixel right and
    // down.
    const Case cases[] = {
        {"0", 20, {"frame 0 at 95 108 colour 000000 alpha 0.5", "frame 0 at 94 107"}},
        {"2", 0, {"frame 0 at 93 108 colour 000000 alpha 0.5", "frame 0 at 92 107"}},
        {"4", -20, {"frame 0 at 95 108 colour 000000 alpha 0.5", "frame 0 at 94 107"}},
        {"6", 0, {"frame 0 at 97 108 colour 000000 alpha 0.5", "frame 0 at 96 107"}},
    };
    Character("h", 694);
    ASSERT_TRUE(world.SetVariable("h", 7, "sprite 162"));
    ASSERT_TRUE(world.SetGlobal(113, "100"));
    ASSERT_TRUE(world.SetGlobal(118, "200"));
    // Set away from 1 so that the check at the loop's end shows the draw putting it back.
    ASSERT_TRUE(world.SetVariable("h", 84, "2"));
    const int offsets[] = {-6, -7, -8, -7, -6, -5, -4, -5, -5};
    for (uint32_t i = 0; i < 9; ++i) ASSERT_TRUE(world.SetElement("h", 189, i, std::to_string(offsets[i])));
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("h", 28, c.frame));
        Draw("h");
        EXPECT_EQ(SpritesOf(163), c.item) << c.frame;
        // The remainder by 360 makes 340 and -20 the same angle.
        for (const TestWorld::SpriteShape& s : Drawn(163))
            EXPECT_NEAR(std::remainder(s.angle - c.angle, 360.0), 0, 1e-4) << c.frame;
        EXPECT_EQ(Real("h", 84), 1) << c.frame;
    }
}

TEST_F(PlayerCharacterDraw, AimAtObject133AndTheOverlay) {
    Character("p", 694);
    world.Create("mark", 133, 80, 88);
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 365"));
    // The aim point would give 90, so an aim of 0 shows that object 133 was used; the direction
    // between two equal points is 0.
    Draw("p");
    // (100, 100) to (100, 100): object 133 + (20, 12).
    EXPECT_EQ(world.ShowVariable("p", 43), "real 0");
    EXPECT_EQ(AnglesOf(365), (std::vector<double>{0, 0}));

    // Object 133 still exists, yet the angle below is 90: with sprite 269 the aim point counts
    // again. The sprite in variable 149 is drawn once, without a shadow, at the character's own
    // frame.
    Character("o", 694);
    ASSERT_TRUE(world.SetVariable("o", 7, "sprite 269"));
    ASSERT_TRUE(world.SetVariable("o", 149, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("o", 28, "3"));
    Draw("o");
    EXPECT_EQ(SpritesOf(22), (List{"frame 3 at 100 100"}));
    EXPECT_EQ(AnglesOf(22), (std::vector<double>{90}));
    // -1 means no overlay sprite; the body and its shadow are still drawn.
    ASSERT_TRUE(world.SetVariable("o", 149, "-1"));
    Draw("o");
    EXPECT_TRUE(SpritesOf(22).empty());
    EXPECT_EQ(SpritesOf(269).size(), 2u);
}

TEST_F(PlayerCharacterDraw, SequenceTablesRefillOnlyOnASpriteChange) {
    Character("p", 694);
    Self p = world.Named("p");
    // The first draw has to come before the marks, since it fills the tables for sprite 22 and
    // would overwrite them.
    Draw("p");
    // Marks in the tables show whether a draw refilled them.
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 10));
    Draw("p");
    EXPECT_EQ(vgame_test::SequenceEntries(p, 0, 1), "99,99");
    // Sprite 269 has no row of its own: the default row, not cleared past it.
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 269"));
    Draw("p");
    // The default row replaces the first marks, and the mark right after it survives, which shows
    // that nothing behind the row is cleared.
    EXPECT_EQ(vgame_test::SequenceEntries(p, 0, 10), std::string(vgame_test::kDefaultSequenceRow) + " 99,99");
    // Variable 226 remembers the sprite the tables were filled for, so the next draw with sprite
    // 269 leaves new marks alone.
    EXPECT_EQ(world.ShowVariable("p", 226), "sprite 269");
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw("p");
    EXPECT_EQ(vgame_test::SequenceEntries(p, 0, 1), "99,99");
}

// With the controller the aim is the controller's: with the sticks at rest
// that is the direction of the last movement (variables 89, 90: down, 270).
TEST_F(PlayerCharacterDraw, SecondCharacterAimsByItsFlagAndTheController) {
    struct Case {
        const char* flag;
        const char* pad;
        double aim;
    };
    // The starting aim of 200 differs from the mouse's 90 and the controller's 270, so 200
    // afterwards means the aim was not touched. With the flag at 0 the controller makes no
    // difference.
    for (const Case& c : std::vector<Case>{{"1", "0", 90}, {"1", "1", 270}, {"0", "1", 200}, {"0", "0", 200}}) {
        const std::string name = std::string("s") + c.flag + c.pad;
        Character(name, 656);
        ASSERT_TRUE(world.SetVariable(name, 43, "200"));
        ASSERT_TRUE(world.SetVariable(name, 89, "0"));
        ASSERT_TRUE(world.SetVariable(name, 90, "3"));
        ASSERT_TRUE(world.SetVariable(name, 290, c.flag));
        // After Character(), which sets global 19 to 0.
        ASSERT_TRUE(world.SetGlobal(19, c.pad));
        Draw(name);
        EXPECT_EQ(Real(name, 43), c.aim) << name;
    }
}

TEST_F(PlayerCharacterDraw, TalkAnimationRunsWhileATextBoxIsOpen) {
    Character("t", 656);
    world.Create("box", 68, 0, 0);
    ASSERT_TRUE(world.SetVariable("t", 7, "sprite 1320"));
    int draws = 0;
    // The limit of 30 draws ends the loop if the frame stops advancing below 3.
    while (Real("t", 28) < 3 && draws < 30) {
        Draw("t");
        ++draws;
    }
    // The frame grows by 0.15 a draw. Twenty steps should make 3, but the rounded sum stays just
    // below it, so a 21st is taken and the frame rests at 3.15.
    EXPECT_EQ(draws, 21);
    EXPECT_NEAR(Real("t", 28), 3.15, 1e-9);
    Draw("t");
    EXPECT_NEAR(Real("t", 28), 3.15, 1e-9);
    {
        // The handle lives only in this block, and the flush carries the destroy out; otherwise
        // the next draw would still find the text box.
        Tmp box = InstanceRef(world.Named("box"));
        vrt::Builtin_instance_destroy(box.handle());
        vrt::FlushPendingDestroys();
    }
    Draw("t");
    // The sprite changes before the body is drawn, so this same draw already shows 1031, shadow
    // included.
    EXPECT_EQ(world.ShowVariable("t", 7), "sprite 1031");
    EXPECT_EQ(Real("t", 85), 1);
    EXPECT_EQ(SpritesOf(1031).size(), 2u);
}

TEST_F(PlayerCharacterDraw, MaskedCharacterTurnsByItsMotionOrItsAngle) {
    struct Case {
        const char* sprite;
        const char* v72;
        bool legs;
        double angle;  // direction 30, image_angle 60
        List mask;
    };
    // Sprites 1223 and 1224 have no legs and turn by image_angle (60); sprite 22 has legs and
    // turns by its direction (30). Variable 72 alone decides on the mask, whose shadow has alpha
    // 0.25, not 0.5.
    const Case cases[] = {
        {"sprite 22", "0", true, 30, {}},
        {"sprite 22", "1", true, 30, {"frame 2 at 101 101 colour 000000 alpha 0.25", "frame 2 at 100 100"}},
        {"sprite 1223", "1", false, 60, {"frame 2 at 101 101 colour 000000 alpha 0.25", "frame 2 at 100 100"}},
        {"sprite 1224", "0", false, 60, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "m" + std::to_string(n++);
        Make(name, 655, 100, 100, c.sprite);
        ASSERT_TRUE(world.SetVariable(name, 38, "30"));
        ASSERT_TRUE(world.SetVariable(name, 10, "60"));
        ASSERT_TRUE(world.SetVariable(name, 72, c.v72));
        ASSERT_TRUE(world.SetVariable(name, 84, "3"));
        ASSERT_TRUE(world.SetElement(name, 53, 0, "0"));
        ASSERT_TRUE(world.SetElement(name, 52, 0, "0"));
        // Global 58 picks the mask's frame, the "frame 2" of the table.
        ASSERT_TRUE(world.SetGlobal(58, "2"));
        world.QueueRandom({0.5});
        // Red beforehand, so that white afterwards can only come from the draw itself.
        vrt::Builtin_draw_set_color(draw::Colour(draw::B().c_red));
        Draw(name);
        EXPECT_EQ(Lines("draw circle_colored 100 100 51 [0.117647 0.117647 0.117647 1] [0 0 0 1]"), 1) << name;
        EXPECT_EQ(SpritesOf(75).size(), c.legs ? 2u : 0u) << name;
        EXPECT_EQ(SpritesOf(237), c.mask) << name;
        // Legs, body, mask and shadows share one angle within a draw, and variable 43 keeps it.
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) EXPECT_EQ(Degrees(s.angle), c.angle) << name;
        EXPECT_EQ(Real(name, 43), c.angle) << name;
        EXPECT_EQ(world.ShowVariable(name, 312), c.sprite) << name;
        EXPECT_EQ(ColourLeft(), "ffffff") << name;
    }
}

}  // namespace
