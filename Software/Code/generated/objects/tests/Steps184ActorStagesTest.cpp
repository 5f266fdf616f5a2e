// The object-183 actor's stages: the vulnerable stage struck by a player
// facing it (by the hits still needed: the recovering stage with or without
// fragments and sprite, or the waking walker with two remains; the spray on
// the replacement), and the waking walker's aside, dialogue, swaps and finish.
#include "Objects182World.h"

namespace vgame::handlers {
void Object185_Step(Self self, Self other);
void Object187_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ActorStages : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        ASSERT_TRUE(world.DefineSprite(373, 32, 32, 20));
        ASSERT_TRUE(world.DefineSprite(380, 32, 32, 20));
    }
};

TEST_F(ActorStages, TheVulnerableStageBreaksByTheHitsStillNeeded) {
    struct Case {
        const char* what;
        int hits;
        int playerSprite;
        bool facing;
        int recovering, walkers, fragments, remains;
        const char* sprite;  // of the recovering stage
    };
    const Case cases[] = {
        {"3 hits: a recovering stage and 16 fragments", 3, 18, true, 1, 0, 16, 0, "sprite -1"},
        {"2 hits: a recovering stage showing 370", 2, 18, true, 1, 0, 0, 0, "sprite 370"},
        {"the last hit: the walker and two remains", 1, 18, true, 0, 1, 0, 2, ""},
        {"the player not facing it", 3, 18, false, 0, 0, 0, 0, ""},
        {"the player not showing sprite 18", 3, 1, true, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear({0, 13, 15, 185, 186, 187, 189, 591});
        Fresh(70, 0);
        Self player = Make(Next("player"), 0, 300, 300, c.playerSprite);
        SetInt(Var(player, 43), c.facing ? 0 : 180);
        Self actor = Make(Next("actor"), 185, 316, 300, 1);
        SetInt(Var(actor, 88), c.hits);
        SetReal(Var(actor, vrt::kVarImageAngle), 0.0);
        ScriptedRandom draws(std::vector<double>(600, 0.5));
        Object185_Step(actor, actor);
        EXPECT_EQ(world.CountInstances(186), c.recovering);
        EXPECT_EQ(world.CountInstances(187), c.walkers);
        EXPECT_EQ(world.CountInstances(189), c.fragments);
        EXPECT_EQ(world.CountInstances(591), c.remains);
        const bool hit = c.recovering + c.walkers > 0;
        EXPECT_EQ(G(70), hit ? "int 5" : "int 0");
        // The spray at 0.5: 4 + 4 droplets (group 2: 2 + 1.5 passes after the first), 3 particles.
        EXPECT_EQ(world.CountInstances(15), hit ? 8 : 0);
        EXPECT_EQ(world.CountInstances(13), hit ? 3 : 0);
        EXPECT_EQ(world.CountInstances(185), hit ? 0 : 1);
        if (c.recovering == 1) {
            Self next = All(Object<186>())[0];
            EXPECT_EQ(Show(next, 88), "int " + std::to_string(c.hits - 1));
            EXPECT_EQ(Show(next, vrt::kVarSpriteIndex), c.sprite);
            // It faces away from the player (to its right and a little up or down).
            const double a = Var(next, vrt::kVarImageAngle).ToReal();
            EXPECT_TRUE(a < 90 || a > 270) << a;
        }
    }
}

// With the instance pool full the recovering stage and its 16 fragments
// are not made, yet every fragment draws as in play: its two offsets and its
// speed, 48 draws; the spray has no replacement to run on.
TEST_F(ActorStages, AtTheInstanceLimitTheFragmentsStillDraw) {
    Make(Next("player"), 0, 300, 300, 18);
    Self actor = Make(Next("actor"), 185, 316, 300, 1);
    SetInt(Var(actor, 88), 3);
    SetReal(Var(actor, vrt::kVarImageAngle), 0.0);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(100, 0.5));
    Object185_Step(actor, actor);
    EXPECT_EQ(draws.Taken(), 48);
    EXPECT_EQ(G(70), "int 5");
    Clear({2});
    EXPECT_EQ(world.CountInstances(185) + world.CountInstances(186) + world.CountInstances(189), 0);
}

TEST_F(ActorStages, TheTouchIsAgainstAnyVulnerableStage) {
    // The player faces the one at 316; the one far off breaks too when it steps.
    Self player = Make("player", 0, 300, 300, 18);
    SetInt(Var(player, 43), 0);
    Self near = Make("near", 185, 316, 300, 1);
    Self far = Make("far", 185, 600, 300, 1);
    for (Self a : {near, far}) SetInt(Var(a, 88), 2);
    ScriptedRandom draws(std::vector<double>(600, 0.5));
    Object185_Step(far, far);
    EXPECT_EQ(world.CountInstances(186), 1);
    EXPECT_EQ(world.CountInstances(185), 1);
    EXPECT_EQ(All(Object<185>())[0], near);
}

TEST_F(ActorStages, TheWakingWalkerStepsAsideTalksWalksAndIsFinished) {
    Self player = Make("player", 0, 200, 200, 1400);
    SetInt(Var(player, 58), 3);
    Self walker = Make("walker", 187, 400, 400, 373);
    SetInt(Var(walker, 61), 1);
    SetReal(Var(walker, vrt::kVarImageAngle), 0.0);
    SetReal(Var(walker, vrt::kVarImageIndex), 8.0);
    Object187_Step(walker, walker);  // 8.15 > 8: aside along angle 0, the player frozen, dialogue 1
    EXPECT_EQ(X(walker), 390);
    EXPECT_EQ(Y(walker), 390);
    EXPECT_EQ(Show(walker, vrt::kVarSpriteIndex), "sprite 380");
    EXPECT_EQ(Show(walker, 107), "int 1");
    EXPECT_EQ(world.CountInstances(68), 1);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(Count(Object<67>()), 1);
    Self frozen = All(Object<67>())[0];
    EXPECT_EQ(Show(frozen, 85) + " " + Show(frozen, 58) + " " + Show(frozen, vrt::kVarSpriteIndex),
              "int 0 int 3 sprite 22");
    // While the box is open: no frames, no swap back.
    Object187_Step(walker, walker);
    EXPECT_EQ(Var(walker, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(world.CountInstances(67), 1);
    Clear({68});
    Object187_Step(walker, walker);  // frame 0.15: walking (0 < frame < 3), the player back
    EXPECT_EQ(world.CountInstances(67), 0);
    ASSERT_EQ(Count(Object<0>()), 1);
    EXPECT_EQ(Show(All(Object<0>())[0], vrt::kVarSpriteIndex), "sprite 22");
    EXPECT_EQ(Var(walker, vrt::kVarSpeed).ToReal(), 0.5);
    EXPECT_EQ(Var(walker, vrt::kVarDirection).ToReal(), 90);
    // Armed after 100 more steps below 0; a player showing sprite 22 within 14 finishes it.
    SetInt(Var(walker, 61), -99);
    Self back = All(Object<0>())[0];
    SetReal(Var(back, vrt::kVarX), X(walker) + 10);
    SetReal(Var(back, vrt::kVarY), Y(walker));
    Object187_Step(walker, walker);
    ASSERT_EQ(Count(Object<232>()), 1);
    EXPECT_EQ(Var(All(Object<232>())[0], vrt::kVarImageAngle).ToReal(), 90);
    EXPECT_EQ(world.CountInstances(0), 0);
    EXPECT_EQ(world.CountInstances(187), 0);
}

}  // namespace
}  // namespace vgame_test
