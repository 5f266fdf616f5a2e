// The layered figures: lower layer and body over their shadows in each
// member's order and angle, object 649's glow and colour, object 680's
// counters, object 658's firing pose.
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsDrawing.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class LayeredFigureDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        for (int sprite : {43, 45, 422, 813, 1115, 1116, 1124, 1234})
            ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    // At (100, 100), frame 1.7, direction 40, image_angle 10, variable 30 at 5.
    void Figure(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Make(name, object, 100, 100, sprite);
        ASSERT_TRUE(world.SetVariable(name, 28, "1.7"));
        ASSERT_TRUE(world.SetVariable(name, 38, "40"));
        ASSERT_TRUE(world.SetVariable(name, 10, "10"));
        ASSERT_TRUE(world.SetVariable(name, 30, "5"));
        ASSERT_TRUE(world.SetVariable(name, 77, "0"));
    }
};

TEST_F(LayeredFigureDraw, MembersDrawTheirLayersInOrderAtTheirAngle) {
    const std::string shadow = " colour 000000 alpha 0.5";
    struct Case {
        int object;
        const char* sprite;
        List draws;
        double angle;
    };
    const std::string legs813 = "813 frame 3 at ", legs1234 = "1234 frame 3 at ", legs1116 = "1116 frame 3 at ";
    const std::string body = "22 frame 1 at ", b45 = "45 frame 1 at ";
    const Case cases[] = {
        // Both shadows under both layers.
        {671,
         "sprite 22",
         {legs813 + "101 101" + shadow, body + "101 101" + shadow, legs813 + "100 100", body + "100 100"},
         40},
        {747,
         "sprite 22",
         {legs1234 + "101 101" + shadow, legs1234 + "100 100", body + "101 101" + shadow, body + "100 100"},
         40},
        {748, "sprite 22", {body + "101 101" + shadow, body + "100 100"}, 40},
        // Legs only with sprite 45; direction forced to 270.
        {650,
         "sprite 45",
         {legs1116 + "101 101" + shadow, legs1116 + "100 100", b45 + "101 101" + shadow, b45 + "100 100"},
         270},
        {650, "sprite 22", {body + "101 101" + shadow, body + "100 100"}, 270},
        {649,
         "sprite 22",
         {legs1116 + "101 101" + shadow, legs1116 + "100 100", body + "101 101" + shadow, body + "100 100"},
         40},
        // Sprite 1115 keeps the last angle (variable 30 at 5).
        {649,
         "sprite 1115",
         {legs1116 + "101 101" + shadow, legs1116 + "100 100", "1115 frame 1 at 101 101" + shadow,
          "1115 frame 1 at 100 100"},
         5},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(n++);
        Figure(name, c.object, c.sprite);
        Draw(name);
        EXPECT_EQ(Sprites(), c.draws) << c.object << " " << c.sprite;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) EXPECT_EQ(Degrees(s.angle), c.angle) << c.object;
    }
    EXPECT_EQ(Real("f3", 38), 270);
}

TEST_F(LayeredFigureDraw, GlowFigureCountsDownBeforeItsGlowAndLeavesWhite) {
    Figure("g", 649);
    ASSERT_TRUE(world.SetVariable("g", 77, "3"));
    for (const char* radius : {"53", "52", "51", "51"}) {
        world.QueueRandom({0.5});
        vrt::Builtin_draw_set_color(draw::Colour(draw::B().c_red));
        Draw("g");
        EXPECT_EQ(Lines(std::string("draw circle_colored 100 100 ") + radius + " [0.117647 0.117647 0.117647 1]"), 1)
            << radius;
        EXPECT_EQ(ColourLeft(), "ffffff");
    }
    EXPECT_EQ(Real("g", 77), 0);
    ASSERT_TRUE(world.SetVariable("g", 77, "0.5"));
    Draw("g");
    EXPECT_EQ(Real("g", 77), -0.5);
}

// From 0 toward 1 by 0.25: four draws; image_index 0.25 falls to -0.25 and stays.
TEST_F(LayeredFigureDraw, LowerLayerCounterAndFrameOf680) {
    Figure("l", 680);
    ASSERT_TRUE(world.SetVariable("l", 241, "sprite 422"));
    ASSERT_TRUE(world.SetVariable("l", 101, "0"));
    ASSERT_TRUE(world.SetVariable("l", 95, "1"));
    ASSERT_TRUE(world.SetVariable("l", 28, "0.25"));
    for (int i = 0; i < 6; ++i) Draw("l");
    EXPECT_EQ(Real("l", 101), 1);
    EXPECT_EQ(Real("l", 28), -0.25);
    EXPECT_EQ(SpritesOf(422), (List{"frame 1 at 101 101 colour 000000 alpha 0.5", "frame 1 at 100 100"}));
    for (const TestWorld::SpriteShape& s : world.SpriteShapes()) EXPECT_EQ(Degrees(s.angle), 10);
}

TEST_F(LayeredFigureDraw, FiringPoseOf658) {
    Figure("p", 658);
    ASSERT_TRUE(world.SetVariable("p", 28, "0.0"));
    ASSERT_TRUE(world.SetVariable("p", 70, "1"));
    // The shaken sprite: y first, then x, twice; random fractions 0, 1/2.
    world.QueueRandom({0.0, 0.5, 0.5, 0.0});
    Draw("p");
    EXPECT_EQ(Sprites(), (List{"1124 frame 0 at 100 100 colour 000000 alpha 0.5", "1124 frame 0 at 100 100",
                               "43 frame 0 at 99.25 99 colour 000000 alpha 0.5", "43 frame 0 at 99 99.25"}));
    for (const char* frame : {"0.5", "1"}) {
        ASSERT_TRUE(world.SetVariable("p", 28, frame));
        Draw("p");
        const std::string f = std::string(frame) == "1" ? "1" : "0";
        EXPECT_EQ(Sprites(),
                  (List{"22 frame " + f + " at 100 100 colour 000000 alpha 0.5", "22 frame " + f + " at 100 100"}))
            << frame;
    }
}

}  // namespace
