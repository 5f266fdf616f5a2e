// The steps of the level-control variant 311 (the pause capture once per
// press while the pad is the input, the exit flag on the continue button, the
// scene's effects off once after a restored checkpoint) and of the walk-off
// scene 312 (the player walked out left of x 32, the level control asked for
// room 115 once it is left of -32).
#include "Objects182World.h"

namespace vgame::handlers {
void Object311_Step(Self self, Self other);
void Object312_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The pause button is button 9 (mask 256), the continue button 11 (mask 4096).
constexpr int kPause = 256, kContinue = 4096;

class LevelVariantAndWalkOff : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.SetGlobal(657, "9"));
        ASSERT_TRUE(world.SetGlobal(600, "11"));
        ASSERT_TRUE(world.SetGlobal(175, "0"));
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        ASSERT_TRUE(world.SetGlobal(584, "0"));
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // A variant whose capture would pause: faded in, no exit asked for.
    Self Variant() {
        Self v = world.Create(Next("variant"), 311, 0, 0);
        SetInt(Var(v, 64), 180);
        SetInt(Var(v, 67), 0);
        return v;
    }
    // Whether the pause capture ran in this step: it keeps the room in
    // global 634, which is emptied again here.
    bool Captured(Self variant) {
        Object311_Step(variant, variant);
        const bool captured = G(634) != "int 0";
        Fresh(634, 0);
        return captured;
    }
};

TEST_F(LevelVariantAndWalkOff, PauseIsCapturedOncePerPressOfThePadButton) {
    Self v = Variant();
    Fresh(634, 0);
    world.Pad(kPause, true);
    EXPECT_TRUE(Captured(v)) << "an unset latch counts as released";
    EXPECT_EQ(world.PendingRoom(), 68);
    EXPECT_EQ(N(v, 186), 1);
    EXPECT_FALSE(Captured(v));
    EXPECT_FALSE(Captured(v));
    world.Pad(kPause, false);
    EXPECT_FALSE(Captured(v));
    EXPECT_EQ(N(v, 186), 0);
    world.Pad(kPause, true);
    EXPECT_TRUE(Captured(v));
}

TEST_F(LevelVariantAndWalkOff, WithTheKeyboardTheLatchIsKept) {
    Self v = Variant();
    Fresh(634, 0);
    world.Pad(kPause, true);
    EXPECT_TRUE(Captured(v));
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    world.Pad(kPause, false);
    EXPECT_FALSE(Captured(v));
    EXPECT_EQ(N(v, 186), 1) << "the pad is not read";
    world.Pad(kPause, true);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    EXPECT_FALSE(Captured(v)) << "still latched: no new press";
}

TEST_F(LevelVariantAndWalkOff, ContinueButtonSetsTheExitFlagOnlyWithTheContinueFlag) {
    struct Case {
        const char* flag;
        bool held;
        int exit;
    };
    for (const Case& c : {Case{"1", true, 1}, Case{"0", true, 0}, Case{"1", false, 0}}) {
        ASSERT_TRUE(world.SetGlobal(175, c.flag));
        world.Pad(kContinue, c.held);
        Self v = Variant();
        SetInt(Var(v, 64), 0);  // no pause capture in the way
        Object311_Step(v, v);
        EXPECT_EQ(N(v, 67), c.exit) << c.flag << " " << c.held;
        Clear({311});
    }
}

TEST_F(LevelVariantAndWalkOff, RestoredCheckpointSwitchesTheSceneEffectsOffOnce) {
    Self scene = world.Create(Next("scene"), 312, 0, 0);
    ASSERT_DOUBLE_EQ(N(scene, 164), 0.1);
    Self v = Variant();
    ASSERT_TRUE(world.SetGlobal(584, "1"));
    Object311_Step(v, v);
    EXPECT_EQ(N(scene, 164), 0);
    EXPECT_EQ(G(584), "int 0");
    SetReal(Var(scene, 164), 0.1);
    Object311_Step(v, v);
    EXPECT_EQ(N(scene, 164), 0.1) << "the marker is cleared";
    Clear({312});
    ASSERT_TRUE(world.SetGlobal(584, "1"));
    Object311_Step(v, v);
    EXPECT_EQ(G(584), "int 0") << "cleared with no scene too";
}

TEST_F(LevelVariantAndWalkOff, WalkOffMovesThePlayerLeftOf32AndAsksForRoom115LeftOfMinus32) {
    struct Case {
        double x, to;
        bool walked, asked;
    };
    const Case cases[] = {{32, 32, false, false},
                          {31.9, 30.4, true, false},
                          {-30.5, -32, true, false},
                          {-31, -32.5, true, true},
                          {-100, -101.5, true, true}};
    for (const Case& c : cases) {
        Self level = world.Create(Next("level"), 1, 0, 0);
        SetInt(Var(level, 67), 0);
        SetInt(Var(level, 64), 100);
        SetInt(Var(level, 151), 0);
        SetInt(Var(level, 168), 1);
        Self player = Make(Next("player"), 0, c.x, 300);
        SetInt(Var(player, 85), 1);
        SetReal(Var(player, vrt::kVarImageIndex), 1);
        SetInt(Var(player, 99), 0);
        Self scene = world.Create(Next("scene"), 312, 0, 0);
        Object312_Step(scene, scene);
        EXPECT_DOUBLE_EQ(X(player), c.to) << c.x;
        EXPECT_EQ(N(player, 85), c.walked ? 0 : 1) << c.x;
        EXPECT_DOUBLE_EQ(N(player, vrt::kVarImageIndex), c.walked ? 1.2 : 1) << c.x;
        EXPECT_DOUBLE_EQ(N(player, 99), c.walked ? 0.3 : 0) << c.x;
        EXPECT_EQ(N(level, 67), c.asked ? 1 : 0) << c.x;
        EXPECT_EQ(N(level, 64), c.asked ? 109 : 100) << c.x;
        EXPECT_EQ(N(level, 151), c.asked ? 1 : 0) << c.x;
        EXPECT_EQ(N(level, 168), c.asked ? 0 : 1) << c.x;
        EXPECT_EQ(TestWorld::Show(Var(level, 78)) == "room 115", c.asked) << c.x;
        Clear({0, 1, 312});
    }
}

TEST_F(LevelVariantAndWalkOff, WalkOffWithoutAPlayerAsksForNothing) {
    Self level = world.Create(Next("level"), 1, 0, 0);
    SetInt(Var(level, 67), 0);
    Self scene = world.Create(Next("scene"), 312, 0, 0);
    for (int i = 0; i < 30; ++i) Object312_Step(scene, scene);
    EXPECT_EQ(N(level, 67), 0);
    EXPECT_EQ(world.CountInstances(44), 0);
}

}  // namespace
}  // namespace vgame_test
