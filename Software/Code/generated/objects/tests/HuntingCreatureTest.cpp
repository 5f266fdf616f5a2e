// The hunting creature (550): idle and without a target, the approach and
// its sight test, the kill below 12 pixels, the charge, the strikes (recoil,
// then the burst) with the target shifted and shifted back, the lunge.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object550_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class HuntingCreature : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Clear({0, 44, 68});
        ASSERT_TRUE(world.DefineSprite(921, 16, 16, 16));
        creature = Make(Name(), 550, 300, 300, 924);
        SetInt(Var(creature, 63), 1);
        SetInt(Var(creature, 61), 5);
        SetInt(Var(creature, 336), 0);
        SetInt(Var(creature, 88), 1);
        SetInt(Var(creature, vrt::kVarSpeed), 0);
    }
    Self Target(double x, double y, int sprite = 1) {
        Self t = Make(Name(), 0, x, y, sprite);
        SetInt(Var(t, 43), 0);
        return t;
    }
    void Step() { Object550_Step(creature, creature); }
    Self creature = nullptr;
};

TEST_F(HuntingCreature, WithoutATargetItStopsAndSettles) {
    SetInt(Var(creature, vrt::kVarSpeed), 2);
    Step();
    EXPECT_EQ(Var(creature, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Show(creature, vrt::kVarSpriteIndex), "sprite 920");
    EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarImageSpeed).ToReal(), 0.075);
    EXPECT_EQ(Show(creature, 61), "int 5");
}

TEST_F(HuntingCreature, IdleItOnlyTurnsItsDrawing) {
    SetInt(Var(creature, 63), 0);
    Target(310, 300, 954);
    SetReal(Var(creature, vrt::kVarSpeed), 1.0);
    SetReal(Var(creature, vrt::kVarDirection), 30.0);
    Step();
    EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarImageAngle).ToReal(), 120);
    EXPECT_EQ(Show(creature, 88), "int 1");
    EXPECT_EQ(Show(creature, 63), "int 0");
}

TEST_F(HuntingCreature, TheApproachKillsOnlyBelowTwelvePixels) {
    struct Case { double distance; bool kills; };
    for (const Case& c : {Case{12, false}, Case{11.5, true}}) {
        SCOPED_TRACE(c.distance);
        Target(300 + c.distance, 300);
        const long bursts = Played(20);
        Step();
        EXPECT_EQ(CountOf(550), c.kills ? 0 : 1);
        EXPECT_EQ(Played(20) - bursts, c.kills ? 1 : 0);
        if (c.kills) break;
        EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarSpeed).ToReal(), 0.2);
        Clear({0, 44});
    }
}

TEST_F(HuntingCreature, BlockedItStopsAndWaitingItKeepsGoing) {
    Target(400, 300);
    Make(Name(), 9, 350, 300);
    SetReal(Var(creature, vrt::kVarImageIndex), 0.0);
    SetInt(Var(creature, vrt::kVarSpeed), 1);
    Step();
    EXPECT_EQ(Var(creature, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Show(creature, vrt::kVarSpriteIndex), "sprite 920");
    EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarImageIndex).ToReal(), 0.1);
    EXPECT_EQ(Show(creature, 61), "int 4");
    // While variable 336 runs no test is made: the speed stays.
    SetInt(Var(creature, 336), 3);
    SetInt(Var(creature, vrt::kVarSpeed), 1);
    Step();
    EXPECT_EQ(Var(creature, vrt::kVarSpeed).ToReal(), 1);
    EXPECT_EQ(Show(creature, 336), "int 2");
    EXPECT_EQ(Show(creature, 61), "int 3");
}

TEST_F(HuntingCreature, TheApproachTurnsIntoTheChargeInTheSameStep) {
    Target(400, 300);
    SetInt(Var(creature, 61), 0);
    Step();
    EXPECT_EQ(Show(creature, 63), "int 2");
    EXPECT_EQ(Show(creature, vrt::kVarSpriteIndex), "sprite 923");
    EXPECT_EQ(Var(creature, vrt::kVarSpeed).ToReal(), 5);
}

TEST_F(HuntingCreature, TheFirstStrikeRecoilsTheSecondBursts) {
    SetInt(Var(creature, 61), 0);
    SetInt(Var(creature, 63), 2);
    Make(Name(), 9, 200, 200);  // far off the line
    Self t = Target(330, 300, 954);  // shifted 8 to the right: touching
    SetInt(Var(t, 43), 180);        // heading left: the shift is (-8, 0)
    const int pieces = CountOf(15), smoke = CountOf(13);
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Step();
    EXPECT_EQ(Show(creature, 63), "int 3");
    EXPECT_EQ(Show(creature, 88), "int 0");
    EXPECT_EQ(Show(creature, vrt::kVarSpriteIndex), "sprite 921");
    EXPECT_EQ(CountOf(13) - smoke, 4);
    EXPECT_EQ(CountOf(15) - pieces, 8 + 4);  // group 2: 3.5 > 0, 1, 2, 3, then not > 4
    EXPECT_DOUBLE_EQ(X(t), 330);             // shifted back
    // The recoil starts in the same step (variable 61 is 0): frame 0.5.
    EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarImageIndex).ToReal(), 0.5);
    SetInt(Var(creature, 63), 1);
    Step();
    EXPECT_EQ(CountOf(550), 0);
    ASSERT_EQ(CountOf(12), 1);
    EXPECT_EQ(Show(Of(12).front(), vrt::kVarSpriteIndex), "sprite 922");
    EXPECT_EQ(G(70), "int 10");
    EXPECT_DOUBLE_EQ(X(t), 330);  // the unshift ran after the creature's destroy
}

// With the instance pool full a strike makes none of its pieces or the body,
// yet draws as in play: the burst's draws, and for the burst that ends the
// creature one more, the body's frame.
TEST_F(HuntingCreature, AtTheInstanceLimitTheBurstingStrikeStillDrawsTheBodysFrame) {
    Make(Name(), 9, 200, 200);
    Self t = Target(330, 300, 954);
    SetInt(Var(t, 43), 180);
    ASSERT_GT(world.FillInstancePool(), 0);
    int taken[2] = {};
    for (int left : {1, 0}) {
        SetInt(Var(creature, 61), 5);
        SetInt(Var(creature, 63), 2);
        SetInt(Var(creature, 88), left);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        Step();
        taken[left] = draws.Taken();
    }
    EXPECT_EQ(taken[0], taken[1] + 1);
    EXPECT_EQ(G(70), "int 10");
    Clear({2});
    EXPECT_EQ(CountOf(550), 0);
    EXPECT_EQ(CountOf(12), 0);
}

TEST_F(HuntingCreature, TheLungeDefeatsATargetEightPixelsAhead) {
    SetInt(Var(creature, 63), 3);
    SetInt(Var(creature, 61), 0);
    Set(Var(creature, vrt::kVarSpriteIndex), Sprite<921>());
    SetReal(Var(creature, vrt::kVarImageIndex), 8.0);
    SetInt(Var(creature, 331), 1);
    SetReal(Var(creature, vrt::kVarDirection), 0.0);
    Target(322, 300);
    Step();
    EXPECT_DOUBLE_EQ(Var(creature, vrt::kVarImageIndex).ToReal(), 8.5);
    EXPECT_EQ(InstanceOf(Global(42)), creature);
    EXPECT_EQ(G(70), "int 10");
    EXPECT_EQ(CountOf(550), 1);  // the creature stays in its recoil
    // At 14 the recoil ends: back to the approach.
    Clear({0, 44});
    Target(500, 500);
    SetReal(Var(creature, vrt::kVarImageIndex), 14.0);
    Step();
    EXPECT_EQ(Show(creature, 63), "int 1");
    EXPECT_EQ(Show(creature, vrt::kVarSpriteIndex), "sprite 924");
}

}  // namespace
}  // namespace vgame_test
