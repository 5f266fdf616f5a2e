// The brawler boss (object 193): the opening once the level has faded in
// (the player frozen, dialogue 0, the checkpoint with 584 = 1 and the players'
// persistent 0 stored), the hand-back, the disarm and its one pause, the
// strike within 16 (exactly 16 is no touch) and the stagger pose.
#include "Objects182World.h"

#include "vrt/Simulation.h"

namespace vgame::handlers {
void Object193_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object193_Step;

class BrawlerBoss : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1435, 32, 32, 8));
        ASSERT_TRUE(world.SetGlobal(18, "\"R\""));
        Fresh(19, 0);
        Fresh(72, 0);
        Fresh(58, 3);
        Fresh(584, 0);
        level = world.Create("level", 1, 0, 0);
    }
    Self Boss(int stage) {
        Self b = Make(Next("boss"), 193, 300, 300, 1434);
        SetInt(Var(b, 63), stage);
        SetInt(Var(b, 61), 0);
        return b;
    }
    Self level = nullptr;
};

TEST_F(BrawlerBoss, TheOpeningFreezesThePlayerTalksAndWritesTheCheckpoint) {
    Self player = Make("player", 0, 600, 300, 1);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    SetInt(Var(player, 49), 5);
    Self boss = Boss(0);
    SetInt(Var(level, 64), 179);
    Object193_Step(boss, boss);
    EXPECT_EQ(Show(boss, 63), "int 0") << "not faded in yet";
    SetInt(Var(level, 64), 180);
    Object193_Step(boss, boss);
    EXPECT_EQ(Show(boss, 63), "int 1");
    EXPECT_EQ(world.CountInstances(68), 1) << "dialogue 0";
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(Count(Object<67>()), 1);
    Self frozen = All(Object<67>())[0];
    EXPECT_EQ(Show(frozen, 85) + " " + Show(frozen, 72) + " " + Show(frozen, 49), "int 0 int 1 int 5");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Var(frozen, vrt::kVarPersistent).ToInt(), 0) << "the frozen form's own, from its create";
    // The hand-back once the box is closed.
    Clear({68});
    SetInt(Var(frozen, vrt::kVarPersistent), 1);
    Object193_Step(boss, boss);
    EXPECT_EQ(Show(boss, 63), "int 2");
    EXPECT_EQ(world.CountInstances(67), 0);
    ASSERT_EQ(Count(Object<0>()), 1);
    Self back = All(Object<0>())[0];
    EXPECT_EQ(Show(back, 85) + " " + Show(back, 58) + " " + Show(back, 49), "int 0 int 3 int 5");
}

// With the instance pool full the frozen stand-in is not made, yet the
// swap marks global 72 and the visited player still goes.
TEST_F(BrawlerBoss, AtTheInstanceLimitTheOpeningStillMarksTheSwap) {
    Make("player", 0, 600, 300, 1);
    Self boss = Boss(0);
    SetInt(Var(level, 64), 180);
    ASSERT_GT(world.FillInstancePool(), 0);
    Object193_Step(boss, boss);
    EXPECT_EQ(Show(boss, 63), "int 2");  // no text box could be made: the hand-back follows
    EXPECT_EQ(G(72), "int 1");
    Clear({2});
    EXPECT_EQ(world.CountInstances(0), 0);
}

TEST_F(BrawlerBoss, TheCheckpointStoresTheMarkerAndZeroPersistentTheGameKeepsItsOwn) {
    // A frozen player already (no object 0): its persistent 1 is zeroed for the save only.
    Self frozen = Make("frozen", 67, 600, 300, 1);
    SetInt(Var(frozen, vrt::kVarPersistent), 1);
    Self boss = Boss(0);
    SetInt(Var(level, 64), 200);
    Object193_Step(boss, boss);
    EXPECT_EQ(Var(frozen, vrt::kVarPersistent).ToInt(), 1);
    EXPECT_EQ(G(584), "int 0");
    ASSERT_NE(world.ShowFile("tempsave.sav"), "none");
    SetText(*vrt::Builtins().load_request.value, U"tempsave.sav");
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(G(584), "int 1");
    const std::vector<Self> players = Of(67);
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(Var(players.front(), vrt::kVarPersistent).ToInt(), 0);
}

TEST_F(BrawlerBoss, WithinSixteenItDisarmsOrStrikes) {
    struct Case {
        const char* what;
        double distance;
        int sprite;
        int pauses;  // variable 331
        bool disarms, strikes;
        const char* bossSprite;
    };
    const Case cases[] = {
        {"exactly 16: no touch", 16, 321, 0, false, false, "sprite 1434"},
        {"a disarmable weapon, first time: the pause", 15.9, 321, 0, true, false, "sprite 1435"},
        {"a disarmable weapon, later: no pause", 15.9, 321, 2, true, false, "sprite 1434"},
        {"no disarmable weapon: the strike", 15.9, 1, 0, false, true, "sprite 1433"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear({0, 29, 193});
        Fresh(70, 0);
        Fresh(42, -1);
        Self player = Make(Next("player"), 0, 300 + c.distance, 300, c.sprite);
        SetInt(Var(player, 49), 8);
        Self boss = Boss(2);
        SetInt(Var(boss, 331), c.pauses);
        SetInt(Var(boss, 61), 5);  // no line test this step
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object193_Step(boss, boss);
        EXPECT_EQ(Count(Object<29>()), c.disarms ? 1 : 0);
        if (c.disarms) {
            EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
            EXPECT_EQ(Show(All(Object<29>())[0], 49), "int 8");
        }
        EXPECT_EQ(Global(42).ToReal(), c.strikes ? boss->GetId() : -1);
        EXPECT_EQ(G(70), c.strikes ? "int 10" : "int 0");
        EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), c.bossSprite);
        EXPECT_EQ(Show(boss, 61), c.disarms && c.pauses == 0 ? "int 5" : c.strikes ? "int 5" : "int 4");
    }
}

TEST_F(BrawlerBoss, TheStaggerPosePlaysToFrame4AndStandsStill) {
    Make("player", 0, 600, 300, 1);
    Self boss = Boss(2);
    Set(Var(boss, vrt::kVarSpriteIndex), Sprite<1435>());
    SetReal(Var(boss, vrt::kVarImageIndex), 0.0);
    SetReal(Var(boss, vrt::kVarSpeed), 3.0);
    int steps = 0;
    while (Equal(Var(boss, vrt::kVarSpriteIndex), Sprite<1435>()) && steps < 100) {
        Object193_Step(boss, boss);
        ++steps;
    }
    EXPECT_EQ(steps, 28);  // 27 sums of 0.15 reach 4.05; the 28th step ends the pose
    EXPECT_EQ(Var(boss, vrt::kVarSpeed).ToReal(), 0);
}

}  // namespace
}  // namespace vgame_test
