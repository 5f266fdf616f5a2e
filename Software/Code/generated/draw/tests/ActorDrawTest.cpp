// The actors of objects 347-526: the glowing armed actors with underlay and
// recoil (347-350), the direction-facing actors (451, 525, 526), the two-layer
// figures (465, 490, 491) and the figure that flags the player (492).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/DrawingServices.h"
#include "vrt/InstanceTable.h"

namespace {

using namespace drawtest;

// Runs one actor at a time through a draw and compares what the world recorded with numbers worked
// out by hand. A test builds the actor with Make, overrides the variables it cares about, queues
// random values before Draw where a result depends on them, then reads back sprites, circle
// radius, drawing colour and variables. The queue must be filled before the draw that consumes it,
// in the order the code asks for values.
class ActorDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (int sprite : {22, 639, 613, 813, 854, 857, 875}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 10));
    }
    // Places the actor at (100, 100), so a shadow shows at 101 and the sprite itself at 100.
    // Failures use EXPECT because ASSERT can't be used in a function that returns a value.
    Self Make(const std::string& name, int object, const std::vector<std::pair<int, std::string>>& values = {}) {
        Self s = world.Create(name, object, 100, 100);
        EXPECT_NE(s, nullptr);
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {38, "40"}, {30, "0"}, {28, "0"}, {70, "0"}, {77, "0"}, {87, "0"}})
            EXPECT_TRUE(world.SetVariable(name, slot, value));
        // Applied after the defaults, so an entry for the same slot wins.
        for (const auto& [slot, value] : values) EXPECT_TRUE(world.SetVariable(name, slot, value)) << slot;
        return s;
    }
    static vrt::Rgba DrawingColour() { return vrt::Shapes().GetColor(); }
};

TEST_F(ActorDraw, GlowActorsLayersAndFrames) {
    for (int object : {347, 348, 349, 350}) {
        const std::string name = "a" + std::to_string(object);
        Make(name, object, {{28, "3.7"}, {9, "0"}});
        // Close to the top of the random range, so the radius is tested near its upper bound; 0.0
        // gives exactly 48 in the direction-facing test.
        world.QueueRandom({0.999});
        Draw(name);
        EXPECT_GE(CircleRadius(), 48) << object;
        EXPECT_LT(CircleRadius(), 54) << object;
        // Underlay frame 7 under sprite frame 3; with alpha 0 only the
        // shadows (black at 0.5) show.
        auto under = Drawn(639);
        ASSERT_EQ(under.size(), 2u) << object;
        EXPECT_EQ(under[0].frame, 7);
        EXPECT_FLOAT_EQ(under[0].alpha, 0.5f);
        EXPECT_FLOAT_EQ(under[1].alpha, 0);
        auto body = Drawn(22);
        ASSERT_EQ(body.size(), 2u) << object;
        // 3.7 is truncated to 3; rounding would give 4.
        EXPECT_EQ(body[0].frame, 3);
        EXPECT_DOUBLE_EQ(body[0].x, 101);
        EXPECT_DOUBLE_EQ(body[1].x, 100);  // recoil 0: as the plain members
        EXPECT_NEAR(body[1].angle, 40, 1e-4);
        // Objects 347 and 348 store the 40 from slot 38 here, and the type turns to real; 349 and
        // 350 leave the initial int untouched.
        EXPECT_EQ(world.ShowVariable(name, 30), object <= 348 ? "real 40" : "int 0") << object;
        EXPECT_FLOAT_EQ(DrawingColour().red + DrawingColour().green + DrawingColour().blue, 3);
        // A sprite with a follow-up: no underlay, variable 87 := 1.
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 613"));
        Draw(name);
        // Zero although the first draw had two: the record covers only the latest Draw.
        EXPECT_EQ(Drawn(639).size(), 0u) << object;
        EXPECT_EQ(Drawn(613).size(), 2u) << object;
        EXPECT_EQ(world.ShowVariable(name, 87), "int 1");
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 22"));
        Draw(name);
        EXPECT_EQ(world.ShowVariable(name, 87), "int 1");  // never cleared here
    }
}

TEST_F(ActorDraw, RecoilShakesOnlyTheRecoilMembers) {
    Make("r", 347, {{70, "3"}, {77, "20"}});
    // Glow, then shadow y, shadow x, sprite y, sprite x.
    world.QueueRandom({0.5, 0.0, 0.999, 0.5, 0.25});
    Draw("r");
    // The amount drops by 0.5 before it is used, so the offsets below are built on 2.5, not 3.
    // Each is -2.5 plus half of 2.5 times a random value: the sprite's x is 100 - 2.5 + 1.25 *
    // 0.25 = 97.8125.
    EXPECT_DOUBLE_EQ(Real("r", 70), 2.5);
    EXPECT_EQ(world.ShowVariable("r", 77), "int 19");
    auto body = Drawn(22);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_NEAR(body[0].x, 101 - 2.5 + 1.25 * 0.999, 1e-9);
    EXPECT_NEAR(body[0].y, 101 - 2.5, 1e-9);
    EXPECT_NEAR(body[1].x, 100 - 2.5 + 1.25 * 0.25, 1e-9);
    EXPECT_NEAR(body[1].y, 100 - 2.5 + 1.25 * 0.5, 1e-9);
    auto under = Drawn(639);  // never shaken
    EXPECT_DOUBLE_EQ(under[1].x, 100);
    std::vector<double> recoil;
    for (int i = 0; i < 6; ++i) {
        Draw("r");
        recoil.push_back(Real("r", 70));
    }
    // Falls by 0.5 a draw and stops at 0 instead of going negative.
    EXPECT_EQ(recoil, (std::vector<double>{2, 1.5, 1, 0.5, 0, 0}));
    // Seven draws from 20; this counter goes on falling after the recoil has reached 0.
    EXPECT_EQ(world.ShowVariable("r", 77), "int 13");
    // Object 349 ignores the recoil amount.
    Make("p", 349, {{70, "3"}});
    Draw("p");
    EXPECT_DOUBLE_EQ(Drawn(22)[1].x, 100);
    // Still an int, so the draw did not even write the value back.
    EXPECT_EQ(world.ShowVariable("p", 70), "int 3");
}

TEST_F(ActorDraw, DirectionFacingActors) {
    for (int object : {451, 526, 525}) {
        const std::string name = "f" + std::to_string(object);
        Make(name, object, {{28, "2.5"}});
        // Red beforehand, so that white afterwards proves the draw set the colour itself.
        vrt::Builtin_draw_set_color(*vrt::Builtins().c_red.value->GetColor());
        world.QueueRandom({0.0});
        Draw(name);
        EXPECT_DOUBLE_EQ(CircleRadius(), 48);
        EXPECT_EQ(world.ShowVariable(name, 30), "real 40");
        const auto& shapes = world.SpriteShapes();
        const std::vector<int> order =
            object == 525 ? std::vector<int>{875, 875, 22, 22} : std::vector<int>{22, 22};
        // Must stop the test on a mismatch, since the loop indexes shapes by the expected length.
        ASSERT_EQ(shapes.size(), order.size()) << object;
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(shapes[i].sprite, order[i]) << object;
            EXPECT_EQ(shapes[i].frame, 2) << object;
            // Each sprite is drawn as a pair, shadow first, so even entries sit one pixel to the
            // right.
            EXPECT_DOUBLE_EQ(shapes[i].x, i % 2 == 0 ? 101 : 100) << object;
            EXPECT_NEAR(shapes[i].angle, 40, 1e-4);
        }
        EXPECT_FLOAT_EQ(DrawingColour().green, 1) << object;  // white after
    }
}

TEST_F(ActorDraw, TwoLayerFiguresLeaveTheDrawingStateAlone) {
    struct Case {
        int object, lower, lowerFrame;
    };
    // With image index 1.6 the lower frame 3 matches doubling before truncation (3.2); truncating
    // first would give 2. Object 490 uses frame 1 for both layers.
    for (const Case& c : std::vector<Case>{{465, 813, 3}, {491, 854, 3}, {490, 857, 1}}) {
        const std::string name = "t" + std::to_string(c.object);
        Make(name, c.object, {{28, "1.6"}});
        vrt::Builtin_draw_set_color(*vrt::Builtins().c_red.value->GetColor());
        Draw(name);
        const auto& shapes = world.SpriteShapes();
        ASSERT_EQ(shapes.size(), 4u);
        const int sprites[4] = {c.lower, 22, c.lower, 22};
        const int frames[4] = {c.lowerFrame, 1, c.lowerFrame, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shapes[i].sprite, sprites[i]) << c.object;
            EXPECT_EQ(shapes[i].frame, frames[i]) << c.object;
            // Both shadows come before both full layers, so no shadow falls on the figure.
            EXPECT_FLOAT_EQ(shapes[i].alpha, i < 2 ? 0.5f : 1.0f);
        }
        EXPECT_FLOAT_EQ(DrawingColour().green, 0) << c.object;  // still red
        EXPECT_EQ(Lines("draw circle"), 0);
    }
}

TEST_F(ActorDraw, OpeningFramesThenThePlayerFlag) {
    Make("o", 492);
    // No player instance: nothing is stored anywhere.
    int calls = 0;
    // The cap ends the loop if the index stops advancing; the count check then fails instead of
    // the test hanging. 25 calls to reach 5 means 0.2 a draw.
    while (Var(world.Named("o"), vrt::kVarImageIndex).ToReal() < 5 && calls < 100) {
        Draw("o");
        ++calls;
    }
    EXPECT_EQ(calls, 25);
    EXPECT_EQ(Drawn(22)[0].frame, 5);
    Draw("o");
    Self player = world.Create("p", 44, 0, 0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(world.SetVariable("p", 85, "0"));
    ASSERT_NE(world.Create("box", 68, 0, 0), nullptr);
    Draw("o");
    EXPECT_EQ(world.ShowVariable("p", 85), "int 0");  // a text box is open
    Tmp box = InstanceRef(world.Named("box"));
    vrt::Builtin_instance_destroy(box.handle());
    // Lets a frame pass after the destroy request, so the box no longer counts at the next draw.
    world.Frames(1);
    Draw("o");
    EXPECT_EQ(world.ShowVariable("p", 85), "int 1");
}

}  // namespace
