// The shadowed sprite pair and its members: the template rows, the fixed
// colour members and the handlers that add a layer, a flag, a base or a
// second frame.
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/DrawingServices.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class SpritePairDraw : public Draw155World {
protected:
    // An instance at (100, 100) at frame 2.75, tinted red at alpha 0.75.
    Self Tinted(const std::string& name, int object) {
        // A function that returns a value cannot hold an ASSERT, hence EXPECT here; a failed set
        // is reported and the helper goes on.
        Self s = Make(name, object);
        EXPECT_TRUE(world.SetVariable(name, 36, "100"));  // where a create event moved it
        EXPECT_TRUE(world.SetVariable(name, 37, "100"));
        EXPECT_TRUE(world.SetVariable(name, 28, "2.75"));
        EXPECT_TRUE(world.SetVariable(name, 9, "0.75"));
        SetColour(s, 8, draw::B().c_red);
        return s;
    }
};

TEST_F(SpritePairDraw, TemplateMembersDrawTheShadowFirstAtTheirOffset) {
    struct Case {
        int object;
        const char* shadowAt;
    };
    for (const Case& c : std::vector<Case>{{173, "102 103"}, {194, "101 101"}, {211, "101 101"}, {213, "102 103"},
                                          {216, "101 101"}, {220, "102 103"}, {221, "102 103"}, {246, "101 102"},
                                          {296, "102 103"}, {297, "102 103"}, {317, "102 103"}, {329, "102 103"}}) {
        const std::string name = "m" + std::to_string(c.object);
        Tinted(name, c.object);
        Draw(name);
        // Frame 2.75 shows as 2, and the shadow ignores the instance's alpha: 0.5, not 0.5 x 0.75
        // = 0.375.
        EXPECT_EQ(Sprites(), (List{std::string("22 frame 2 at ") + c.shadowAt + " colour 000000 alpha 0.5",
                                    "22 frame 2 at 100 100 colour ff0000 alpha 0.75"}))
            << c.object;
    }
    // A real position stays real: the shadow lands at x + 2 exactly.
    Tinted("r", 173);
    // Only x changes: 100.5 + 2 = 102.5, while y stays at 100 + 3 = 103. A shadow placed at whole
    // pixels would lose the half.
    ASSERT_TRUE(world.SetVariable("r", 36, "100.5"));
    Draw("r");
    EXPECT_EQ(Sprites().at(0), "22 frame 2 at 102.5 103 colour 000000 alpha 0.5");
}

TEST_F(SpritePairDraw, FixedMembersIgnoreTheInstancesTintOrAlpha) {
    struct Case {
        int object;
        const char* shadow;
        const char* sprite;
    };
    // Tinted makes each instance red at alpha 0.75. The first three must still show white at 1;
    // 189 keeps the red but draws at 0.5, with its shadow at 0.25.
    for (const Case& c : std::vector<Case>{{184, "alpha 0.5", "colour ffffff alpha 1"},
                                          {185, "alpha 0.5", "colour ffffff alpha 1"},
                                          {186, "alpha 0.5", "colour ffffff alpha 1"},
                                          {189, "alpha 0.25", "colour ff0000 alpha 0.5"}}) {
        const std::string name = "f" + std::to_string(c.object);
        Tinted(name, c.object);
        Draw(name);
        List drawn = Sprites();
        ASSERT_EQ(drawn.size(), 2u) << c.object;
        EXPECT_EQ(drawn[0], std::string("22 frame 2 at 101 101 colour 000000 ") + c.shadow) << c.object;
        // White and opaque shows without a colour in the trace.
        const std::string plain = "22 frame 2 at 100 100";
        // For 184 to 186 the row may spell out the colour or leave it out; 189 must spell it out,
        // since a bare row would mean white and opaque.
        EXPECT_TRUE(drawn[1] == plain + " " + c.sprite || (c.object != 189 && drawn[1] == plain)) << drawn[1];
    }
}

TEST_F(SpritePairDraw, TwoLayersShowTheFramesFromBeforeTheirUpdate) {
    Make("l", 188);
    // 4.9 shows as frame 4, while 4.9 + 0.25 = 5.15 would show as 5, so the 382 rows prove that
    // drawing comes before the update.
    ASSERT_TRUE(world.SetVariable("l", 101, "4.9"));
    ASSERT_TRUE(world.SetVariable("l", 95, "5"));
    ASSERT_TRUE(world.SetVariable("l", 28, "0.25"));
    Draw("l");
    EXPECT_EQ(Sprites(), (List{"382 frame 4 at 101 101 colour 000000 alpha 0.5", "382 frame 4 at 100 100",
                                "381 frame 0 at 101 101 colour 000000 alpha 0.5", "381 frame 0 at 100 100"}));
    EXPECT_NEAR(Real("l", 101), 5.15, 1e-12);
    // Variable 28 falls by 0.5, from 0.25 to -0.25; both show as frame 0, so the 381 rows look the
    // same before and after the update.
    EXPECT_NEAR(Real("l", 28), -0.25, 1e-12);
    Draw("l");  // both stay
    EXPECT_EQ(Sprites().at(0), "382 frame 5 at 101 101 colour 000000 alpha 0.5");
    EXPECT_EQ(Sprites().at(2), "381 frame 0 at 101 101 colour 000000 alpha 0.5");
    EXPECT_NEAR(Real("l", 101), 5.15, 1e-12);
    EXPECT_NEAR(Real("l", 28), -0.25, 1e-12);
}

TEST_F(SpritePairDraw, FlagPicksTheSpriteAndItsSpeed) {
    struct Case {
        const char* flag;
        int sprite;
        const char* speed;  // image_speed is kept real by the runtime
    };
    // The flag counts as a number, so 1.0 picks 481 just like 1; 2 and the case that leaves
    // variable 79 alone pick 480 at speed 0.
    for (const Case& c : std::vector<Case>{{"1", 481, "real 0.25"}, {"1.0", 481, "real 0.25"}, {"2", 480, "real 0"},
                                          {"", 480, "real 0"}}) {
        const std::string name = std::string("s") + c.flag;
        Make(name, 257);
        if (*c.flag != 0) {
            ASSERT_TRUE(world.SetVariable(name, 79, c.flag));
        }
        Draw(name);
        // The handler stores its choice in the instance, the sprite in slot 7 and the speed in
        // slot 29, so both are read back after the draw.
        EXPECT_EQ(world.ShowVariable(name, 7), "sprite " + std::to_string(c.sprite)) << c.flag;
        EXPECT_EQ(world.ShowVariable(name, 29), c.speed) << c.flag;
        List drawn = Sprites();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0], std::to_string(c.sprite) + " frame 0 at 102 103 colour 000000 alpha 0.5");
    }
}

TEST_F(SpritePairDraw, BaseTopAndCounterRunningLayers) {
    // 321: the base sprite at frame 0 under the pair at (+1, +1).
    Tinted("b", 321);
    Draw("b");
    // The base stays at frame 0 though the instance is at 2.75, but it takes the instance's tint
    // and alpha.
    EXPECT_EQ(Sprites(), (List{"349 frame 0 at 100 100 colour ff0000 alpha 0.75",
                                "22 frame 2 at 101 101 colour 000000 alpha 0.5",
                                "22 frame 2 at 100 100 colour ff0000 alpha 0.75"}));
    // 274: the pair at (+1, +2) under sprite 510 at alpha 0.5.
    Tinted("t", 274);
    Draw("t");
    // The top sprite follows the instance's frame and tint but not its alpha of 0.75.
    EXPECT_EQ(Sprites(), (List{"22 frame 2 at 101 102 colour 000000 alpha 0.5",
                                "22 frame 2 at 100 100 colour ff0000 alpha 0.75",
                                "510 frame 2 at 100 100 colour ff0000 alpha 0.5"}));
    // 341: the extra sprite of variable 149 at 3 - image_index, below 3 only.
    struct Case {
        const char* index;
        int extraFrame;  // -1: none
    };
    // The extra frame is cut, not rounded: 3 - 1.5 = 1.5 gives 1 and 3 - 2.9 = 0.1 gives 0. At
    // index 3 the difference is 0, yet the layer is already gone.
    for (const Case& c : std::vector<Case>{{"0", 3}, {"1.5", 1}, {"2.9", 0}, {"3", -1}, {"4.5", -1}}) {
        const std::string name = std::string("c") + c.index;
        Make(name, 341);
        ASSERT_TRUE(world.SetVariable(name, 149, "sprite 502"));
        ASSERT_TRUE(world.SetVariable(name, 28, c.index));
        Draw(name);
        List drawn = Sprites();
        // The count must hold before drawn[2] is read below; the extra sprite comes last, over the
        // pair.
        ASSERT_EQ(drawn.size(), c.extraFrame < 0 ? 2u : 3u) << c.index;
        if (c.extraFrame >= 0) {
            EXPECT_EQ(drawn[2], "502 frame " + std::to_string(c.extraFrame) + " at 100 100");
        }
    }
}

TEST_F(SpritePairDraw, DirectionTurnsThePairAndWhiteIsLeft) {
    Make("d", 327);
    ASSERT_TRUE(world.SetVariable("d", 38, "90"));
    // Slot 10 is held at 0, so the turn of 90 comes from slot 38.
    ASSERT_TRUE(world.SetVariable("d", 10, "0"));
    // The draw colour starts as red, so white at the end shows that the draw itself set it.
    vrt::Builtin_draw_set_color(*draw::B().c_red.value->GetColor());
    Draw("d");
    auto drawn = Drawn(22);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(Turn(drawn[0].angle), 90, 1e-4);
    EXPECT_NEAR(Turn(drawn[1].angle), 90, 1e-4);
    const vrt::Rgba left = vrt::Shapes().GetColor();
    // Red and white both have a full red channel; only green and blue tell them apart.
    EXPECT_FLOAT_EQ(left.green, 1.0f);
    EXPECT_FLOAT_EQ(left.blue, 1.0f);
}

}  // namespace
