// The figures that bob near object 44: the near distance, the lift over the
// unlifted shadow, the phase, object 813's glint, object 638's rest frame and
// object 801's queued marker.
#include <string>
#include <vector>

#include "Draw635World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class ApproachBobDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1488, 16, 16, 2));
    }
    // At (100, 100), frame 2, phase 0 (full lift 1.5), talk not started.
    void Figure(const std::string& name, int object, double x = 100, double y = 100) {
        Make(name, object, x, y);
        ASSERT_TRUE(world.SetVariable(name, 28, "2"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        ASSERT_TRUE(world.SetVariable(name, 158, "0"));
    }
    const List bob{"22 frame 2 at 100 100 colour 000000 alpha 0.5", "22 frame 2 at 100 98.5"};
    const List plain{"22 frame 2 at 100 100"};
};

TEST_F(ApproachBobDraw, NearIsUnderTwentyFourPixels) {
    struct Case {
        double playerX;
        const char* talked;
        bool near;
    };
    for (int object = 803; object <= 812; ++object) {
        for (const Case& c : std::vector<Case>{{124, "0", false}, {123.99, "0", true}, {110, "1", false}}) {
            ASSERT_TRUE(world.EnterRoom(12));
            world.Create("pl", 44, c.playerX, 100);
            Figure("b", object);
            ASSERT_TRUE(world.SetVariable("b", 158, c.talked));
            Draw("b");
            EXPECT_EQ(Sprites(), c.near ? bob : plain) << object << " " << c.playerX << " " << c.talked;
            EXPECT_EQ(world.ShowVariable("b", 43), "int 4") << object;
        }
    }
    // With no object 44 the distance is to (0, 0).
    ASSERT_TRUE(world.EnterRoom(12));
    Figure("o", 805, 10, 10);
    Draw("o");
    EXPECT_EQ(Sprites(), (List{"22 frame 2 at 10 10 colour 000000 alpha 0.5", "22 frame 2 at 10 8.5"}));
}

TEST_F(ApproachBobDraw, GlintAndRestFrame) {
    // 813 near: shadow, body and the glint (frame 1, alpha 0.2 at phase 0).
    world.Create("pl", 44, 110, 100);
    Figure("g", 813);
    Draw("g");
    List expected = bob;
    expected.push_back("1488 frame 1 at 100 98.5 colour ffffff alpha 0.2");
    EXPECT_EQ(Sprites(), expected);
    EXPECT_EQ(Real("g", 43), 4);
    // 638: sinks and animates near (under 32); at rest frame 0 otherwise, the phase still.
    Figure("s", 638);
    Draw("s");
    EXPECT_EQ(Sprites(), (List{"22 frame 2 at 100 101.5"}));
    Figure("far", 638, 300, 300);
    Draw("far");
    EXPECT_EQ(Sprites(), (List{"22 frame 0 at 300 300"}));
    EXPECT_EQ(Real("far", 43), 0);
    // Global 58 at 1: bobbing though far...
    ASSERT_TRUE(world.SetGlobal(58, "1"));
    Draw("far");
    EXPECT_EQ(Sprites(), (List{"22 frame 2 at 300 301.5"}));
}

TEST_F(ApproachBobDraw, GlobalMaskNeedsAPlayerInstance) {
    ASSERT_TRUE(world.SetGlobal(58, "1"));
    Figure("s", 638);
    Figure("g", 813);
    Draw("s");
    EXPECT_EQ(Sprites(), (List{"22 frame 0 at 100 100"}));
    Draw("g");
    EXPECT_EQ(Sprites(), plain);
    EXPECT_EQ(Real("g", 43), 0);
}

// Not touching object 44 (the kit's collision stand-in meets nothing) and
// before the talk: plain, with the marker queued 9 + lx(3, phase) to the
// right; once the talk has started, neither.
TEST_F(ApproachBobDraw, TalkMarkerOf801) {
    Figure("t", 801);
    world.Create("pl", 44, 300, 300);
    Draw("t");
    EXPECT_EQ(Sprites(), plain);
    const List queued = Queued();
    ASSERT_FALSE(queued.empty());
    bool at = false;
    for (const std::string& q : queued) at |= q.find(" at 112 100") != std::string::npos;
    EXPECT_TRUE(at) << queued.front();
    ASSERT_TRUE(world.SetVariable("t", 158, "1"));
    Queued();
    Draw("t");
    EXPECT_EQ(SpritesOf(22), (List{"frame 2 at 100 100"}));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Real("t", 43), 8);
}

// The talk marker is drawn in the figure's own blend colour.
TEST_F(ApproachBobDraw, TheTalkMarkerTakesTheFiguresColour) {
    Figure("t", 801);
    world.Create("pl", 44, 300, 300);
    SetColour(world.Named("t"), 8, draw::B().c_red);
    Draw("t");
    EXPECT_EQ(QueuedColours(), List(2, "ff0000"));
}

}  // namespace
