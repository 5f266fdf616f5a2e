// The steered legged character (object 589), the walkers turned to their
// motion (592, 593, 595) and the rows of the range that draw a sprite over
// its shadow, draw it plainly or draw nothing.
#include <string>
#include <tuple>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/DrawingServices.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class LeggedDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (int sprite : {1257, 1258, 1034, 1036, 342, 22}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    void MakeSteered(const std::string& name) {
        ASSERT_NE(world.Create(name, 589, 100, 100), nullptr);
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {35, "0"}, {103, "0"}, {99, "0"}, {121, "0"}, {43, "0"}, {84, "1"}, {77, "0"},
                 {13, "20"}})
            ASSERT_TRUE(world.SetVariable(name, slot, value));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(118, "100"));
        ASSERT_TRUE(world.SetGlobal(113, "40"));  // straight above: 90 degrees
    }
    std::string LastState() {
        std::string last;
        for (const std::string& l : world.Trace())
            if (l.rfind("state ", 0) == 0) last = l;
        return last;
    }
    // Whether a glow disc's centre is the grey of `value` (0-255).
    bool GreyCentre(int value) {
        char grey[32];
        const std::string g = [&] {
            std::snprintf(grey, sizeof grey, "%g", value / 255.0);
            return std::string(grey);
        }();
        const std::string centre = "[" + g + " " + g + " " + g + " 1]";
        for (const std::string& l : world.Trace())
            if (l.rfind("draw circle_colored ", 0) == 0 && l.find(centre) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LeggedDraw, SteeredCharacterWhilePersistentDrawsAndCountsNothing) {
    MakeSteered("p");
    ASSERT_TRUE(world.SetVariable("p", 35, "1"));
    ASSERT_TRUE(world.SetVariable("p", 77, "10"));
    for (int i = 0; i < 3; ++i) Draw("p");
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.ShowVariable("p", 13), "int 20");
    EXPECT_EQ(world.ShowVariable("p", 77), "int 10");
    EXPECT_EQ(world.ShowVariable("p", 43), "int 0");
}

TEST_F(LeggedDraw, SteeredCharacterLegsSprite) {
    MakeSteered("p");
    struct Case {
        const char* limit;
        int legs;
    };
    for (const Case& c : std::vector<Case>{{"2.25", 1258}, {"2.25000001", 1257}, {"3", 1257}, {"0", 1257}}) {
        ASSERT_TRUE(world.SetVariable("p", 103, c.limit));
        Draw("p");
        EXPECT_EQ(Drawn(c.legs).size(), 2u) << c.limit;  // shadow and legs
        EXPECT_EQ(Drawn(c.legs == 1258 ? 1257 : 1258).size(), 0u) << c.limit;
        EXPECT_EQ(world.ShowVariable("p", 166), "sprite " + std::to_string(c.legs));
    }
}

TEST_F(LeggedDraw, SteeredCharacterGlowAndBoostDecay) {
    MakeSteered("p");
    world.QueueRandom({0.0});
    Draw("p");
    EXPECT_DOUBLE_EQ(CircleRadius(), 48);
    EXPECT_TRUE(GreyCentre(30));
    EXPECT_TRUE(Has("state view 0 target -1 blend additive colour ffffff alpha 1 font -1 halign 0 valign 0"));
    // A boost of 10: radius in [58, 64), value 50; then 7, 4, 1 and 1 stays.
    ASSERT_TRUE(world.SetVariable("p", 77, "10"));
    world.QueueRandom({0.999});
    Draw("p");
    EXPECT_GE(CircleRadius(), 58);
    EXPECT_LT(CircleRadius(), 64);
    EXPECT_TRUE(GreyCentre(50));
    EXPECT_EQ(world.ShowVariable("p", 77), "int 7");
    std::vector<std::string> boosts;
    for (int i = 0; i < 3; ++i) {
        Draw("p");
        boosts.push_back(world.ShowVariable("p", 77));
    }
    EXPECT_EQ(boosts, (std::vector<std::string>{"int 4", "int 1", "int 1"}));
}

TEST_F(LeggedDraw, SteeredCharacterAimsAfterTheBodyShadow) {
    MakeSteered("p");
    ASSERT_TRUE(world.SetVariable("p", 43, "10"));
    ASSERT_TRUE(world.SetVariable("p", 121, "45"));
    ASSERT_TRUE(world.SetVariable("p", 99, "2.7"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 43), "real 90");
    // Order: legs shadow, body shadow (the previous aim), legs, body (the new aim).
    const auto& shapes = world.SpriteShapes();
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0].sprite, 1257);
    EXPECT_EQ(shapes[0].frame, 2);
    EXPECT_NEAR(shapes[0].angle, 45, 1e-4);
    EXPECT_DOUBLE_EQ(shapes[0].x, 101);
    EXPECT_FLOAT_EQ(shapes[0].alpha, 0.5f);
    EXPECT_EQ(shapes[1].sprite, 22);
    EXPECT_NEAR(shapes[1].angle, 10, 1e-4);
    EXPECT_DOUBLE_EQ(shapes[1].y, 101);
    EXPECT_EQ(shapes[2].sprite, 1257);
    EXPECT_DOUBLE_EQ(shapes[2].x, 100);
    EXPECT_EQ(shapes[3].sprite, 22);
    EXPECT_NEAR(shapes[3].angle, 90, 1e-4);
    EXPECT_DOUBLE_EQ(shapes[3].x, 100);

    // Mirrored body (variable 84 = -1): the body and its shadow flip, the legs do not.
    ASSERT_TRUE(world.SetVariable("p", 84, "-1"));
    Draw("p");
    ASSERT_EQ(world.SpriteShapes().size(), 4u);
    EXPECT_GT(world.SpriteShapes()[0].height, 0);
    EXPECT_LT(world.SpriteShapes()[1].height, 0);
    EXPECT_GT(world.SpriteShapes()[2].height, 0);
    EXPECT_LT(world.SpriteShapes()[3].height, 0);
}

TEST_F(LeggedDraw, SteeredCharacterActionCountdown) {
    MakeSteered("p");
    for (int i = 0; i < 19; ++i) Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 13), "int 1");
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 13), "int 0");
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 13), "int 0");
}

TEST_F(LeggedDraw, WalkersTurnToTheirMotion) {
    struct Case {
        int object;
        int legs;
    };
    for (const Case& c : std::vector<Case>{{592, 1034}, {593, 1036}, {595, 342}}) {
        const std::string name = "w" + std::to_string(c.object);
        ASSERT_NE(world.Create(name, c.object, 200, 100), nullptr);
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {38, "30"}, {30, "0"}, {28, "1.6"}, {77, "2"}})
            ASSERT_TRUE(world.SetVariable(name, slot, value));
        world.QueueRandom({0.5});
        Draw(name);
        // Legs pair, then body pair, all at the new direction.
        const auto& shapes = world.SpriteShapes();
        ASSERT_EQ(shapes.size(), 4u) << c.object;
        const int sprites[4] = {c.legs, c.legs, 22, 22};
        const int frames[4] = {3, 3, 1, 1};
        const double xs[4] = {201, 200, 201, 200};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shapes[i].sprite, sprites[i]) << c.object << " " << i;
            EXPECT_EQ(shapes[i].frame, frames[i]) << c.object << " " << i;
            EXPECT_DOUBLE_EQ(shapes[i].x, xs[i]) << c.object << " " << i;
            EXPECT_NEAR(shapes[i].angle, 30, 1e-4) << c.object << " " << i;
        }
        EXPECT_EQ(world.ShowVariable(name, 30), "real 30");
        EXPECT_EQ(world.ShowVariable(name, 77), "int 1");
        EXPECT_DOUBLE_EQ(CircleRadius(), 48 + 3 + 1);  // the boost after its step
        EXPECT_TRUE(GreyCentre(30));
        // After the glow the blend is normal again; the colour is left white.
        EXPECT_NE(LastState().find("blend normal"), std::string::npos);
        const vrt::Rgba colour = vrt::Shapes().GetColor();
        EXPECT_FLOAT_EQ(colour.red + colour.green + colour.blue, 3) << c.object;
    }
}

// The shadowed sprite rows: the offset and the angle variable of each.
TEST_F(LeggedDraw, ShadowedSpriteMembers) {
    struct Case {
        int object;
        double dx, dy;
        bool byDirection;
    };
    const std::vector<Case> cases{{390, 1, 1, false}, {391, 1, 1, false}, {399, 1, 1, false}, {400, 1, 1, false},
                                  {407, 1, 1, false}, {413, 1, 1, false}, {464, 1, 1, false}, {497, 1, 1, false},
                                  {550, 1, 1, false}, {569, 1, 1, false}, {591, 1, 1, false}, {594, 1, 1, false},
                                  {633, 1, 1, false}, {634, 1, 1, false}, {424, 1, 1, false}, {404, 2, 3, false},
                                  {420, 2, 3, false}, {463, 2, 3, false}, {533, 2, 3, false}, {494, 1, 1, true},
                                  {354, 0, 0, true},  {361, 0, 0, true}};
    for (const Case& c : cases) {
        const std::string name = "s" + std::to_string(c.object);
        ASSERT_NE(world.Create(name, c.object, 50, 60), nullptr);
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {10, "30"}, {38, "120"}, {9, "0"}, {28, "2.9"}, {36, "50"}, {37, "60"}})
            ASSERT_TRUE(world.SetVariable(name, slot, value));
        Var(world.Named(name), vrt::kVarImageBlend).AssignColor(*vrt::Builtins().c_red.value->GetColor());
        Draw(name);
        const auto& shapes = world.SpriteShapes();
        ASSERT_EQ(shapes.size(), 2u) << c.object;
        EXPECT_DOUBLE_EQ(shapes[0].x, 50 + c.dx) << c.object;
        EXPECT_DOUBLE_EQ(shapes[0].y, 60 + c.dy) << c.object;
        EXPECT_FLOAT_EQ(shapes[0].alpha, 0.5f) << c.object;
        EXPECT_DOUBLE_EQ(shapes[1].x, 50) << c.object;
        EXPECT_FLOAT_EQ(shapes[1].alpha, 0) << c.object;
        for (const auto& s : shapes) {
            EXPECT_EQ(s.frame, 2) << c.object;
            EXPECT_NEAR(s.angle, c.byDirection ? 120 : 30, 1e-4) << c.object;
        }
        // The shadow stays black whatever the blend.
        EXPECT_EQ(Lines("draw sprite 22 frame 2 at " + std::to_string(static_cast<int>(50 + c.dx)) + " " +
                        std::to_string(static_cast<int>(60 + c.dy)) + " colour 000000 alpha 0.5"),
                  1)
            << c.object;
    }
}

TEST_F(LeggedDraw, RowsWithoutAHandlerAndInvisibleInstances) {
    // Empty row: the pass draws the sprite once; empty handler rows and an
    // invisible instance draw nothing.
    ASSERT_NE(world.Create("plain", 364, 10, 20), nullptr);
    ASSERT_TRUE(world.SetVariable("plain", 7, "sprite 22"));
    for (int object : {498, 499, 544}) {
        const std::string name = "e" + std::to_string(object);
        ASSERT_NE(world.Create(name, object, 300, 300), nullptr);
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 342"));
    }
    ASSERT_NE(world.Create("hidden", 390, 400, 400), nullptr);
    ASSERT_TRUE(world.SetVariable("hidden", 7, "sprite 1034"));
    ASSERT_TRUE(world.SetVariable("hidden", 34, "0"));
    Clear();
    world.DrawPass();
    world.Trace();
    ASSERT_EQ(Drawn(22).size(), 1u);
    EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 10);
    EXPECT_DOUBLE_EQ(Drawn(22)[0].y, 20);
    EXPECT_EQ(Drawn(342).size(), 0u);
    EXPECT_EQ(Drawn(1034).size(), 0u);
    ASSERT_TRUE(world.SetVariable("plain", 7, "-1"));
    Clear();
    world.DrawPass();
    world.Trace();
    EXPECT_EQ(world.SpriteShapes().size(), 0u);
}

}  // namespace

namespace {

using namespace drawtest;

// Two enabled views: every handler runs twice a frame, so counters, decays
// and fades move twice as fast.
TEST(TwoViews, HandlersRunOncePerViewAndFrame) {
    TestWorld world;
    vrt::RoomRecord& room = world.DefineRoom(3);
    room.header.views[1] = room.header.views[0];
    room.header.views[1].visible = 1;
    ASSERT_TRUE(world.EnterRoom(3));
    for (int sprite : {22, 639, 1257}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 4));
    ASSERT_NE(world.Create("p", 589, 100, 100), nullptr);
    ASSERT_NE(world.Create("a", 347, 200, 100), nullptr);
    ASSERT_NE(world.Create("g", 398, 300, 100), nullptr);
    ASSERT_NE(world.Create("l", 375, 0, 0), nullptr);
    for (const auto& [name, slot, value] : std::vector<std::tuple<std::string, int, std::string>>{
             {"p", 7, "sprite 22"}, {"p", 35, "0"}, {"p", 13, "20"}, {"p", 77, "10"}, {"p", 84, "1"},
             {"a", 7, "sprite 22"}, {"a", 70, "3"}, {"a", 77, "5"}, {"g", 434, "20"}, {"l", 64, "0"}, {"l", 67, "0"}})
        ASSERT_TRUE(world.SetVariable(name, slot, value)) << name << " " << slot;
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    world.Frames(1);
    EXPECT_EQ(world.ShowVariable("p", 13), "int 18");
    EXPECT_EQ(world.ShowVariable("p", 77), "int 4");
    EXPECT_DOUBLE_EQ(Var(world.Named("a"), 70).ToReal(), 2);
    EXPECT_EQ(world.ShowVariable("a", 77), "int 3");
    EXPECT_EQ(world.ShowVariable("g", 434), "int 16");
    EXPECT_EQ(world.ShowVariable("l", 64), "int 10");
    // The glow of radius 20 lasts six frames: 20/18, 16/14 ... 0 and gone.
    world.Frames(4);
    EXPECT_EQ(world.ShowVariable("g", 434), "int 0");
    EXPECT_EQ(world.CountInstances(398), 1);
    world.Frames(1);
    EXPECT_EQ(world.CountInstances(398), 0);
}

}  // namespace
