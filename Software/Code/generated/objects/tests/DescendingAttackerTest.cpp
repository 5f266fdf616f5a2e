// The descending attacker (481): the arrival with its type-19 value and the
// braking once below 216, the stop with its countdown, the opening, the
// first phase by the target's height, the launches and releases, the
// closing hand-over with the view kept, the contact.
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"

namespace vgame::handlers {
void Object481_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class DescendingAttacker : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Clear({0, 44, 68});
        attacker = Make(Name(), 481, 352, 200);
        Clear({1, 69, 0, 44});  // what its create made
        SetInt(Var(attacker, vrt::kVarSpeed), 0);
        SetInt(Var(attacker, 63), 0);
        SetInt(Var(attacker, 13), 0);
        SetInt(Var(attacker, 370), 5);
        SetInt(Var(attacker, 371), 0);
        SetInt(Var(attacker, 445), 0);
        SetReal(Var(attacker, vrt::kVarImageIndex), 0.0);
        SetInt(Var(attacker, vrt::kVarImageAngle), 0);
        ASSERT_TRUE(world.DefineSprite(833, 16, 16, 70));
        ASSERT_TRUE(world.DefineSprite(832, 16, 16, 16));
    }
    Self Figure(double x, double y) { return Make(Name(), 43, x, y); }
    void Step() { Object481_Step(attacker, attacker); }
    void Frame(double f) { SetReal(Var(attacker, vrt::kVarImageIndex), f); }
    Self attacker = nullptr;
};

TEST_F(DescendingAttacker, MovingItOnlyBrakesBelow216AndItsTypeNineteenValueIsNull) {
    const long braking = Played(55);
    struct Case { double y; bool brakes; };
    for (const Case& c : {Case{72, false}, Case{100, false}, Case{216, false}, Case{217, true}, Case{400, true}}) {
        SCOPED_TRACE(c.y);
        SetReal(Var(attacker, vrt::kVarY), c.y);
        SetInt(Var(attacker, vrt::kVarSpeed), 4);
        SetReal(Var(attacker, vrt::kVarDirection), 270.0);
        SetInt(Var(attacker, vrt::kVarImageYScale), 2);
        Step();
        EXPECT_EQ(Var(attacker, vrt::kVarImageYScale).ToReal(), c.brakes ? 1 : 2);
        EXPECT_NEAR(Var(attacker, vrt::kVarDirection).ToReal(), c.brakes ? 271.6 : 270, 1e-9);
        EXPECT_EQ(Show(attacker, 63), "int 0");  // nothing past the arrival
        // Every type-19 value made is null; nothing is deleted through it.
        if (c.y > 72) {
            EXPECT_EQ(Var(attacker, 335).GetType19(), nullptr);
        }
    }
    EXPECT_EQ(Played(55) - braking, 1);  // the sound change once
    EXPECT_EQ(Show(attacker, 445), "int 1");
}

TEST_F(DescendingAttacker, StoppedWithoutTargetItsCountdownWaits) {
    SetInt(Var(attacker, 13), 3);
    Step();
    EXPECT_EQ(Show(attacker, 13), "int 3");
    EXPECT_EQ(Var(attacker, vrt::kVarImageIndex).ToReal(), 0);
}

TEST_F(DescendingAttacker, TheOpeningTakesTwentyFourStepsThenTheFirstPhase) {
    Figure(352, 500);
    int steps = 0;
    while (Show(attacker, 63) == "int 0" && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(Show(attacker, vrt::kVarSpriteIndex), "sprite 839");
    EXPECT_EQ(CountOf(485), 1);
    EXPECT_EQ(Show(attacker, vrt::kVarSolid), "int 1");
}

TEST_F(DescendingAttacker, TheFirstPhaseByTheTargetsHeight) {
    SetInt(Var(attacker, 63), 1);
    struct Case { double ty; int shots; bool animates; };
    for (const Case& c : {Case{448, 0, false}, Case{400, 1, false}, Case{384, 0, true}}) {
        SCOPED_TRACE(c.ty);
        Self t = Figure(352, c.ty);
        SetInt(Var(attacker, 13), 0);
        Frame(10);
        Step();
        EXPECT_EQ(CountOf(25), c.shots);
        EXPECT_DOUBLE_EQ(Var(attacker, vrt::kVarImageIndex).ToReal(), c.animates ? 10.25 : 10);
        Destroy(t);
        Clear({25, 28, 162, 43});
    }
}

TEST_F(DescendingAttacker, TheFirstPhaseLaunchesAndReleasesThenHandsOverToTheSecond) {
    SetInt(Var(attacker, 63), 1);
    Figure(352, 300);
    Frame(43.5);
    Step();  // 43.75: a launch, and the first release (variable 370 5 -> 4: object 28)
    EXPECT_EQ(CountOf(489), 1);
    EXPECT_EQ(Show(attacker, 371), "int 1");
    EXPECT_EQ(Show(attacker, 370), "int 4");
    EXPECT_EQ(Show(attacker, 20), "object 28");
    ASSERT_EQ(CountOf(28), 1);
    EXPECT_EQ(Show(Of(28).front(), 49), "int 6");
    Self thrown = Of(489).front();
    EXPECT_NEAR(Var(thrown, 491).ToReal(), vrt::Builtin_point_distance(352, 200, 352, 300), 1e-9);
    Frame(63);
    SetInt(Var(attacker, 13), 0);
    Clear({28, 489});
    Step();  // the wrap: the second phase, which runs in the same step
    EXPECT_EQ(Show(attacker, 63), "int 3");
    EXPECT_DOUBLE_EQ(Var(attacker, vrt::kVarImageIndex).ToReal(), 0.25);
    EXPECT_EQ(Show(attacker, 20), "object 162");  // 4 -> 3 in the first, 3 -> 2 in the second: 162
}

TEST_F(DescendingAttacker, ASecondPhaseLaunchWithoutTargetGoesStraightUp) {
    SetInt(Var(attacker, 63), 3);
    SetInt(Var(attacker, 13), 5);
    Make(Name(), 6, 900, 900);  // keeps the countdown running: the target is gone but object 6 holds the phase
    Frame(43.9);
    Step();
    // Without a target and with the countdown above 0 the stopped step waits.
    EXPECT_EQ(CountOf(489), 0);
    SetInt(Var(attacker, 13), 0);
    Step();
    ASSERT_EQ(CountOf(489), 1);
    Self thrown = Of(489).front();
    EXPECT_EQ(Var(thrown, 491).ToReal(), 88);
    EXPECT_EQ(Var(thrown, vrt::kVarDirection).ToReal(), 90);
}

TEST_F(DescendingAttacker, TheClosingHandsOverAndKeepsTheView) {
    SetInt(Var(attacker, 63), 5);
    Self level = Make(Name(), 1, 20, 20);
    Clear({0, 44, 69});
    Self p = Make(Name(), 0, 300, 300);
    SetInt(Var(p, 43), 77);
    Self emitter = Make(Name(), 486, 500, 500);
    (void)emitter;
    auto view = [](ValueHandle& a, double v) {
        Tmp e = slice::View0(a);
        SetReal(e, v);
    };
    view(vrt::Builtins().view_xview, 64);
    view(vrt::Builtins().view_yview, 32);
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    Step();
    Self held = InstanceOf(Var(p, 42));  // read before the flush
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Show(held, vrt::kVarObjectIndex), "object 67");
    EXPECT_EQ(Show(held, 43), "int 77");
    EXPECT_EQ(Show(attacker, 63), "int 6");
    EXPECT_EQ(Show(level, 210), "int 10");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(CountOf(486), 0);
    EXPECT_EQ(CountOf(425), 1);
    EXPECT_EQ(CountOf(491), 1);
    EXPECT_EQ(slice::View0Real(vrt::Builtins().view_xview), 64);
    EXPECT_EQ(slice::View0Real(vrt::Builtins().view_yview), 32);
}

TEST_F(DescendingAttacker, TouchingThePlayerThrowsTheTargetsOff) {
    SetInt(Var(attacker, vrt::kVarSpeed), 6);
    SetReal(Var(attacker, vrt::kVarY), 50.0);
    Make(Name(), 0, 356, 52);
    Step();
    EXPECT_EQ(CountOf(44), 0);
    ASSERT_EQ(CountOf(26), 1);
    EXPECT_EQ(Show(Of(26).front(), vrt::kVarSpriteIndex), "sprite 841");
    EXPECT_EQ(Var(Of(26).front(), vrt::kVarSpeed).ToReal(), 3);
}

}  // namespace
}  // namespace vgame_test
