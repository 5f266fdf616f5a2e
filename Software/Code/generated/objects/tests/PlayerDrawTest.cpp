// The player character's draw handler: its gate, the sequence-table refill,
// the counters it runs down, the facing and the layers it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/SequenceEntries.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

constexpr int kDraw = 8;

class PlayerDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        ASSERT_NE(world.Create("p", 0, 200, 200), nullptr);
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetVariable("p", 7, "sprite 22"));
        ASSERT_TRUE(world.SetVariable("p", 226, "sprite 22"));
        Draw();
    }
    void Draw() {
        StubTrace().clear();
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("p", kDraw, 0));
    }
    int Lines(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : world.Trace())
            n += l.rfind(prefix, 0) == 0 || l.rfind("script " + prefix, 0) == 0 ? 1 : 0;
        for (const std::string& l : StubTrace()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    TestWorld world;
};

TEST_F(PlayerDraw, CountersRunDownOncePerDraw) {
    struct Case {
        const char* cooldown;
        const char* flash;
        const char* cooldownAfter;
        const char* flashAfter;
    };
    const std::vector<Case> cases = {
        {"5", "10", "int 4", "int 7"},
        {"1", "4", "int 0", "int 1"},
        {"0", "2", "int 0", "int 2"},  // a flash of 1 to 3 is left as it is
        {"-3", "3", "int -3", "int 3"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("p", 13, c.cooldown));
        ASSERT_TRUE(world.SetVariable("p", 77, c.flash));
        Draw();
        EXPECT_EQ(world.ShowVariable("p", 13), c.cooldownAfter) << c.cooldown;
        EXPECT_EQ(world.ShowVariable("p", 77), c.flashAfter) << c.flash;
    }
}

TEST_F(PlayerDraw, PersistentDrawsNothingAndChangesNothing) {
    ASSERT_TRUE(world.SetVariable("p", 35, "1"));
    ASSERT_TRUE(world.SetVariable("p", 13, "5"));
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 18"));
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw();
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 1), "99,99");  // not refilled
    EXPECT_EQ(world.ShowVariable("p", 13), "int 5");
}

TEST_F(PlayerDraw, SequenceTablesRefillOncePerSpriteChange) {
    ASSERT_TRUE(world.SetVariable("p", 87, "0"));
    ASSERT_TRUE(world.SetVariable("p", 7, "sprite 18"));
    Draw();
    // Refilled for sprite 18: its row of nine entries.
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 9), "0,2 0,0 0,-1 0,-1 0,0 0,1 0,2 0,2 0,2");
    EXPECT_EQ(world.ShowVariable("p", 87), "int 0");
    EXPECT_EQ(world.ShowVariable("p", 226), "sprite 18");
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw();
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 1), "99,99");
    EXPECT_EQ(world.ShowVariable("p", 87), "int 1");
}

TEST_F(PlayerDraw, FacingFollowsTheAimPointAndLayersAreDrawn) {
    ASSERT_TRUE(world.SetGlobal(118, "200"));
    ASSERT_TRUE(world.SetGlobal(113, "300"));  // straight below on screen
    ASSERT_TRUE(world.SetVariable("p", 72, "1"));
    Draw();
    EXPECT_EQ(world.ShowVariable("p", 43), "real 270");
    // Legs shadow, body shadow, legs, body; then the mask script.
    EXPECT_EQ(Lines("draw sprite 75 "), 2);
    EXPECT_EQ(Lines("draw sprite 22 "), 2);
    EXPECT_EQ(Lines("draw sprite 237 "), 2);  // the worn mask and its shadow
    // The controller scheme: the facing is the aim script's answer (the
    // right stick pushed up), not the aim point.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    world.Axis("ry", 0.9);
    Draw();
    EXPECT_EQ(world.ShowVariable("p", 43), "real 90");
}

}  // namespace
