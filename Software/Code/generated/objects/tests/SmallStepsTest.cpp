// The step handlers of the small pieces: the dropped things (466, 467), the
// hand-played frames (484, 494), the trigger of the descending attacker
// (495), the thrown chain (489, 486, 487, 490), the drifting pieces (564,
// 568, 569, 571, 573), the pointer sprite (497) and the beam end (501).
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Color.h"
#include "vrt/Maths.h"

namespace vgame::handlers {
// The tests call these handlers directly instead of running frames, so the runtime applies no
// motion between calls: a piece with a speed keeps its x and y unless its handler writes them.
// Each call passes the piece as both self and other.
void Object466_Step(Self self, Self other);
void Object467_Step(Self self, Self other);
void Object484_Step(Self self, Self other);
void Object494_Step(Self self, Self other);
void Object495_Step(Self self, Self other);
void Object486_Step(Self self, Self other);
void Object487_Step(Self self, Self other);
void Object489_Step(Self self, Self other);
void Object490_Step(Self self, Self other);
void Object564_Step(Self self, Self other);
void Object568_Step(Self self, Self other);
void Object569_Step(Self self, Self other);
void Object571_Step(Self self, Self other);
void Object573_Step(Self self, Self other);
void Object497_Step(Self self, Self other);
void Object501_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Handler = void (*)(Self, Self);

vrt::ColorValue Named(ValueHandle& constant) { return *constant.value->GetColor(); }
// Colours compared by their packed form.
uint32_t P(const vrt::ColorValue& c) { return c.Pack(); }
vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

class SmallSteps : public Objects361aWorld {
protected:
    // Creating a piece may draw random numbers, so a script of 0.5s covers the creation and ends
    // with this function. A test makes its piece first and installs its own draws afterwards; in
    // the other order the creation could not be told apart from the step's draws.
    Self Piece(int object, double x = 300, double y = 300, int sprite = 1) {
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        return Make(Name(), object, x, y, sprite);
    }
    // The solid flag is written by hand, so the wall does not depend on what the object's create
    // sets. The default object 9 is what the tests pass to Clear to remove their walls between
    // cases.
    Self Solid(double x, double y, int object = 9) {
        Self w = Make(Name(), object, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
    // Reads a slot as a double whether it holds an int or a real, so a case can state plain
    // numbers. Where the stored kind matters the tests compare Show instead, as with "int 182".
    static double R(Self s, int slot) { return Var(s, slot).ToReal(); }
    static uint32_t Blend(Self s) { return Var(s, vrt::kVarImageBlend).GetColor()->Pack(); }
};

// ---------------------------------------------------------- dropped things

TEST_F(SmallSteps, DroppedThingsSpinGreyAndPlayTheirLandingFrames) {
    struct Case { Handler step; int object, steps; };
    for (const Case& c : {Case{Object466_Step, 466, 12}, Case{Object467_Step, 467, 28}}) {
        SCOPED_TRACE(c.object);
        // Each case gets its own ten-frame sprite, 1366 and 1367, so the number of animated steps
        // is not tied to whatever frames sprite 1 has.
        ASSERT_TRUE(world.DefineSprite(900 + c.object, 16, 16, 10));
        Self p = Piece(c.object, 300, 300, 900 + c.object);
        // Slot 126 gives the sense of the spin and the speed gives its size: 100 + 2 x -1 x 10 =
        // 80.
        SetInt(Var(p, 126), -1);
        SetReal(Var(p, vrt::kVarImageAngle), 100.0);
        SetInt(Var(p, vrt::kVarSpeed), 2);
        SetInt(Var(p, 79), 0);
        c.step(p, p);
        EXPECT_DOUBLE_EQ(R(p, vrt::kVarImageAngle), 80);  // 2 x -1 x 10
        EXPECT_EQ(R(p, vrt::kVarImageIndex), 0);           // not landed
        EXPECT_EQ(Blend(p), P(Named(B().c_white)));
        SetInt(Var(p, vrt::kVarSpeed), 0);
        // Slot 79 is what lets the landing frames play. The first step above ran with 0 and left
        // the frame at 0, although the sprite has ten frames.
        SetInt(Var(p, 79), 1);
        int n = 0;
        // Counts the steps that change the frame; the first one that leaves it alone ends the loop
        // and is not counted. The cap of 100 turns an animation that does not stop into a failed
        // count instead of an endless loop.
        while (n < 100) {
            const double before = R(p, vrt::kVarImageIndex);
            c.step(p, p);
            if (R(p, vrt::kVarImageIndex) == before) break;
            ++n;
        }
        EXPECT_EQ(n, c.steps);
        EXPECT_DOUBLE_EQ(R(p, vrt::kVarImageAngle), 80);  // at rest: no spin
        EXPECT_EQ(Blend(p), P(Named(B().c_ltgray)));
    }
}

TEST_F(SmallSteps, HandPlayedFramesStopPastTheirLimit) {
    // Twelve frames keep every index used here, up to 10.05, inside the sprite, so the stop comes
    // from the handler's limit and not from the end of the animation.
    ASSERT_TRUE(world.DefineSprite(1484, 16, 16, 12));
    // The frame is tested before it advances, which is why it can pass the limit once. For 484 a
    // step is 0.3 + draw x 0.2: a draw of 0.5 takes 2 to 2.4, and 0.999 takes 8.99 to 9.4898. From
    // 9 on nothing is added.
    struct Case { const char* what; Handler step; int object; double from, draw, to; };
    const Case cases[] = {
        {"484: a step in [0.3, 0.5)", Object484_Step, 484, 2, 0.5, 2.4},
        {"484: overshoots to just under 9.5", Object484_Step, 484, 8.99, 0.999, 8.99 + 0.1998 + 0.3},
        {"484: held at 9", Object484_Step, 484, 9, 0.5, 9},
        {"494: 0.15 a step", Object494_Step, 494, 9.9, 0.5, 10.05},
        {"494: held at 10.05", Object494_Step, 494, 10.05, 0.5, 10.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self s = Piece(c.object, 300, 300, 1484);
        SetReal(Var(s, vrt::kVarImageIndex), c.from);
        ScriptedRandom draws({c.draw});
        c.step(s, s);
        EXPECT_NEAR(R(s, vrt::kVarImageIndex), c.to, 1e-12);
    }
}

TEST_F(SmallSteps, TheTriggerReplacesItselfByTheAttackerAboveTheRoom) {
    struct Case { const char* what; const char* flag; bool target; double ty; bool fires; };
    // The handler fires when global 69 is 1 and the target's y is below 288. The comparison is
    // strict, so 287 fires and 288 does not. Without a target the y counts as 0, which also
    // passes.
    const Case cases[] = {
        {"flag and target above 288", "1", true, 287, true},
        {"target at 288", "1", true, 288, false},
        {"no flag", "0", true, 100, false},
        {"no target reads y 0", "1", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(69, c.flag));
        // In the last case ty is not used to place anything; it records the 0 that the handler
        // works with when object 0 is absent.
        if (c.target) Make(Name(), 0, 300, c.ty);
        Self t = Piece(495);
        Object495_Step(t, t);
        EXPECT_EQ(CountOf(495), c.fires ? 0 : 1);
        ASSERT_EQ(CountOf(481), c.fires ? 1 : 0);
        if (c.fires) {
            Self a = Of(481).front();
            // The attacker appears at a fixed place, (352, -160), which depends neither on the
            // trigger's position of (300, 300) nor on the target's x.
            EXPECT_EQ(X(a), 352);
            EXPECT_EQ(Y(a), -160);
        }
        // Object 0 has to go as well: a target left from the case before, at y 100, would make "no
        // target" pass without testing it. An unfired trigger left over would spoil the next count
        // of 495.
        Clear({0, 481, 495});
    }
}

// ----------------------------------------------------------- thrown chain

TEST_F(SmallSteps, TheThrownObjectComesDownOneStepBackAndLeavesAnEmitter) {
    struct Case { const char* what; bool solid; double speed, flown, distance; bool down; };
    // Three separate reasons bring the object down. The flown distance is compared after this
    // step's speed is added, and strictly: 95 + 6 = 101 passes 100, while 94 + 6 = 100 does not.
    const Case cases[] = {
        {"inside a solid instance", true, 6, 0, 500, true},
        {"slow: speed 3", false, 3, 0, 500, true},
        {"flown its distance", false, 6, 95, 100, true},
        {"flown exactly its distance", false, 6, 94, 100, false},
        {"flying on", false, 6, 0, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.solid) Solid(300, 300);
        Self t = Piece(489);
        // The components are cleared before speed and direction are set, so the motion is purely
        // the polar one. Direction 0 points right, and one step back from 300 at speed 6 is
        // therefore 294.
        SetReal(Var(t, vrt::kVarHSpeed), 0.0);
        SetReal(Var(t, vrt::kVarVSpeed), 0.0);
        SetReal(Var(t, vrt::kVarSpeed), c.speed);
        SetReal(Var(t, vrt::kVarDirection), 0.0);
        SetReal(Var(t, 129), c.flown);
        SetInt(Var(t, 491), static_cast<int32_t>(c.distance));
        // The play count of sound 56 carries on across the cases, so each case compares with the
        // count taken just before its step.
        const long landing = Played(56);
        Object489_Step(t, t);
        // The flown distance grows by the speed in the steps that land as well, so the addition
        // does not depend on the outcome.
        EXPECT_DOUBLE_EQ(R(t, 129), c.flown + c.speed);
        EXPECT_DOUBLE_EQ(X(t), c.down ? 300 - c.speed : 300);  // one step back (read before the flush)
        EXPECT_EQ(CountOf(489), c.down ? 0 : 1);
        ASSERT_EQ(CountOf(486), c.down ? 1 : 0);
        EXPECT_EQ(Played(56) - landing, c.down ? 1 : 0);
        if (c.down) {
            EXPECT_DOUBLE_EQ(X(Of(486).front()), 300 - c.speed);
        }
        // A solid left at (300, 300) would bring down every later case, and a leftover emitter
        // would upset the count of 486.
        Clear({9, 486, 487, 489});
    }
}

TEST_F(SmallSteps, OverTheAttackerTheThrownObjectFliesOn) {
    Self attacker = Make(Name(), 481, 300, 300);
    Self t = Piece(489, 305, 300);
    // Speed 2 is slow enough to land by itself, since speed 3 already lands in the test above. So
    // it is the attacker underneath that keeps the object up, and the same step lands once the
    // attacker is gone.
    SetReal(Var(t, vrt::kVarSpeed), 2.0);
    SetReal(Var(t, vrt::kVarDirection), 0.0);
    Object489_Step(t, t);
    EXPECT_EQ(CountOf(489), 1);
    EXPECT_EQ(CountOf(486), 0);
    Destroy(attacker);
    world.CountInstances(0);
    Object489_Step(t, t);
    EXPECT_EQ(CountOf(489), 0);
    EXPECT_EQ(CountOf(486), 1);
}

TEST_F(SmallSteps, TheEmitterEmitsOneStepInThreeAwayFromItself) {
    Self e = Piece(486);
    const int made = CountOf(487);
    {
        // The handler emits when round(draw x 3) is 2, which holds for draws from 0.5 up to about
        // 0.833, a third of the range.
        ScriptedRandom draws({0.4});  // round(1.2) = 1: nothing
        Object486_Step(e, e);
        EXPECT_EQ(CountOf(487), made);
    }
    // round(1.5) = 2, direction 0.25 x 360, distance 0.5 x 20; the
    // particle's create draws, then random(1).
    std::vector<double> fractions(40, 0.5);
    // The second draw is the direction, 0.25 x 360 = 90, which points up. As y grows downwards, a
    // distance of 10 puts the particle at y 300 - 10 = 290.
    fractions[1] = 0.25;
    ScriptedRandom draws(fractions);
    Object486_Step(e, e);
    ASSERT_EQ(CountOf(487), made + 1);
    // The emitter keeps the instance it has just made in its slot 42, so the test can reach that
    // one particle without searching among all instances of 487.
    Self p = InstanceOf(Var(e, 42));
    EXPECT_NEAR(X(p), 300, 1e-9);
    EXPECT_NEAR(Y(p), 290, 1e-9);
    EXPECT_DOUBLE_EQ(R(p, vrt::kVarDirection), 90);
    // The speed grows with the distance from the emitter: 10 x 0.025 is 0.25, and the random(1)
    // draw adds 0.5, which makes 0.75.
    EXPECT_DOUBLE_EQ(R(p, vrt::kVarSpeed), 10 * 0.025 + 0.5);
}

TEST_F(SmallSteps, TheParticleTintDriftsFromWhiteTowardsYellow) {
    Self p = Piece(487);
    // Slot 399 is the length the frame is measured against. At frame 0 the played share is 0, so
    // the tint is white even with a draw of 0.9; at frame 4 of 4 the share is 1 and the draw of
    // 0.5 sets the mix by itself.
    SetInt(Var(p, 399), 4);
    SetInt(Var(p, vrt::kVarImageIndex), 0);
    ScriptedRandom draws({0.9, 0.5});
    Object487_Step(p, p);
    EXPECT_EQ(Blend(p), P(Named(B().c_white)));
    // The piece changes to a sprite of eight frames so that frame 4 is a valid index and the
    // runtime has no reason to wrap it.
    ASSERT_TRUE(world.DefineSprite(1487, 16, 16, 8));
    world.SetVariable(NameOf(p), 7, "sprite 1487");
    SetReal(Var(p, vrt::kVarImageIndex), 4.0);  // the whole animation played
    Object487_Step(p, p);                        // a = 0.5 x 1
    EXPECT_EQ(Blend(p), P(vrt::Builtin_merge_color(Named(B().c_white), Named(B().c_yellow), 0.5)));
}

TEST_F(SmallSteps, TheWanderingEmitterReboundsTurnsAndLeavesBlockersNonSolid) {
    // The blocker stands far from the emitter, at (600, 600), so its solid flag is cleared without
    // any contact between the two.
    Self blocker = Make(Name(), 38, 600, 600);
    SetInt(Var(blocker, vrt::kVarSolid), 1);
    // One wall lies to the right and one below, so each axis is blocked by itself and both speeds
    // reverse in the same step.
    Solid(310, 300);
    Solid(300, 308);
    Self e = Piece(490);
    SetReal(Var(e, vrt::kVarHSpeed), 2.0);
    SetReal(Var(e, vrt::kVarVSpeed), 2.0);
    // Slot 126 is the turn per step in degrees. It has to come out unchanged, because the first
    // draw gives round(0.5 x 20) = 10 and a new rate is drawn at 2.
    SetReal(Var(e, 126), 3.0);
    const int before = CountOf(487);
    ScriptedRandom draws(std::vector<double>(20, 0.5));  // round(10) is no course change
    Object490_Step(e, e);
    // (2, 2) heads 315: both reversed it heads 135, then turned by 3.
    EXPECT_NEAR(R(e, vrt::kVarDirection), 138, 1e-9);
    EXPECT_NEAR(R(e, vrt::kVarHSpeed), vrt::Builtin_lengthdir_x(2 * std::sqrt(2.0), 138), 1e-9);
    EXPECT_DOUBLE_EQ(R(e, 126), 3);
    EXPECT_EQ(CountOf(487) - before, 1);
    Self p = InstanceOf(Var(e, 42));
    // The particle's speed is draw x 3 + 2, here 3.5, and does not depend on the emitter's own
    // speed of about 2.83.
    EXPECT_DOUBLE_EQ(R(p, vrt::kVarSpeed), 0.5 * 3 + 2);
    EXPECT_DOUBLE_EQ(R(p, vrt::kVarFriction), 0.15);
    EXPECT_EQ(Show(blocker, vrt::kVarSolid), "int 0");
}

TEST_F(SmallSteps, TheWanderingEmitterDrawsANewTurnRateOneStepInTwenty) {
    Self e = Piece(490, 100, 100);
    // The speed is zeroed before the direction is set, so the heading of 10 is the last thing
    // written. The new rate of -2 already applies in the step that draws it, which gives 10 - 2 =
    // 8.
    SetInt(Var(e, vrt::kVarSpeed), 0);
    SetReal(Var(e, vrt::kVarDirection), 10.0);
    ScriptedRandom draws({0.1, 0.25, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});  // round(2) = 2: 0.25 x 8 - 4
    Object490_Step(e, e);
    EXPECT_DOUBLE_EQ(R(e, 126), -2);
    EXPECT_DOUBLE_EQ(R(e, vrt::kVarDirection), 8);
}

// With the runtime's instance pool full no particle is made, and its create
// draws nothing; the emitter's draws for it still come, in the same count.
TEST_F(SmallSteps, AtTheInstanceLimitTheEmittersStillDrawForTheParticle) {
    struct Case { const char* what; Handler step; int object; double first; int draws; };
    const Case cases[] = {
        // round(1.5) = 2; direction, distance, then random(1) for the speed.
        {"the emitter", Object486_Step, 486, 0.5, 4},
        // round(10) is no course change; then direction and speed.
        {"the wandering emitter", Object490_Step, 490, 0.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self e = Piece(c.object, 100, 100);
        // Counted after the piece is made and before the pool is filled, so that particles from
        // the creation are not taken for particles of the step.
        const int particles = CountOf(487);
        ASSERT_GT(world.FillInstancePool(), 0);
        std::vector<double> fractions(20, 0.5);
        fractions[0] = c.first;
        ScriptedRandom draws(fractions);
        c.step(e, e);
        // The number of draws must not depend on whether the particle could be made; otherwise
        // every later random number of a run would shift once the pool is full.
        EXPECT_EQ(draws.Taken(), c.draws);
        EXPECT_EQ(Show(e, 42), "undefined");
        // The fillers must go before the next case, or its piece would find no free place in the
        // pool.
        Clear({2});
        EXPECT_EQ(CountOf(487), particles);
    }
}

// --------------------------------------------------------- drifting pieces

TEST_F(SmallSteps, TheSpinnerTurnsByItsHorizontalSpeedAndReboundsTwentyStepsAhead) {
    struct Case { const char* what; double h, v, wx, wy; double angle, hAfter, vAfter; };
    // The angle falls by the horizontal speed, 50 - 1 = 49. Each axis looks 20 steps ahead by
    // itself: hspeed 1 tests x 320 and vspeed 0.5 tests y 310. Because the axes are not tested
    // together, a wall standing at (330, 330) reverses neither speed.
    const Case cases[] = {
        {"still", 0, 0, 320, 320, 50, 0, 0},
        {"a wall 20 steps to the right", 1, 0, 318, 300, 49, -1, 0},
        {"a wall below", 0, 0.5, 300, 308, 50, 0, -0.5},
        {"only diagonally blocked", 1, 1, 330, 330, 49, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Solid(c.wx, c.wy);
        Self s = Piece(564);
        SetReal(Var(s, vrt::kVarHSpeed), c.h);
        SetReal(Var(s, vrt::kVarVSpeed), c.v);
        SetReal(Var(s, vrt::kVarImageAngle), 50.0);
        Object564_Step(s, s);
        EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), c.angle);
        EXPECT_NEAR(R(s, vrt::kVarHSpeed), c.hAfter, 1e-9);
        EXPECT_NEAR(R(s, vrt::kVarVSpeed), c.vAfter, 1e-9);
        Clear({9, 564});
    }
}

TEST_F(SmallSteps, TheParallaxPieceFollowsTheView) {
    ASSERT_TRUE(world.DefineSprite(1468, 16, 16, 200));
    Self s = Piece(568, 300, 300, 1468);
    SetReal(Var(s, 30), 40.0);
    SetReal(Var(s, 65), 5.0);
    // Moves view 0, which is shared runtime state and not part of the piece, so each call sets
    // both coordinates.
    auto view = [&](double x, double y) {
        Tmp vx = slice::View0(B().view_xview);
        SetReal(vx, x);
        Tmp vy = slice::View0(B().view_yview);
        SetReal(vy, y);
    };
    view(100, 0);
    Object568_Step(s, s);
    // The frame is (view x + view y) / 10 plus slot 65 as it was before the step: 100 / 10 + 5 =
    // 15. Slot 65 then grows by 0.05, so the next step gives 110 / 10 + 5.05 = 16.05.
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageIndex), 15);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 42);
    EXPECT_DOUBLE_EQ(R(s, 65), 5.05);
    view(100, 10);
    Object568_Step(s, s);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageIndex), 16.05);
    // The angle is set afresh from the base in slot 30 and does not build up: 40 + 110 / 50 =
    // 42.2. Adding to the previous angle of 42 would give 44.2.
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 42.2);
}

TEST_F(SmallSteps, TheSlidingPieceFadesAndIsStampedOnceItStops) {
    Self s = Piece(569);
    // With 0.1 in slot 234 the first step stores the current speed there. The second step, at
    // speed 2, must keep the 4, because the tint is measured against it: 4 / 4 gives white and 2 /
    // 4 gives the half mix with light grey.
    SetReal(Var(s, 234), 0.1);
    SetReal(Var(s, 217), 3.0);
    SetReal(Var(s, vrt::kVarImageAngle), 10.0);
    SetReal(Var(s, vrt::kVarSpeed), 4.0);
    Object569_Step(s, s);
    EXPECT_DOUBLE_EQ(R(s, 234), 4);  // recorded once
    EXPECT_EQ(Blend(s), P(Named(B().c_white)));
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 13);
    SetReal(Var(s, vrt::kVarSpeed), 2.0);
    Object569_Step(s, s);
    EXPECT_DOUBLE_EQ(R(s, 234), 4);
    EXPECT_EQ(Blend(s), P(vrt::Builtin_merge_color(Named(B().c_ltgray), Named(B().c_white), 0.5)));
    // At rest without the surface it stays, spinning; with it, it is stamped.
    vrt::MakeEmptyValue(GlobalHandle(128), vrt::kUndefined);
    SetInt(Var(s, vrt::kVarSpeed), 0);
    Object569_Step(s, s);
    EXPECT_EQ(CountOf(569), 1);
    // Slot 217 turns the piece by 3 in every step so far, at rest too: 10, 13, 16 and now 19.
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 19);
    EXPECT_EQ(Blend(s), P(Named(B().c_ltgray)));
    Global(128).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Object569_Step(s, s);
    EXPECT_EQ(CountOf(569), 0);
}

TEST_F(SmallSteps, TheSwingingMoverTurnsByTwiceTheCosineOfItsPhase) {
    Self s = Piece(571);
    SetInt(Var(s, 43), 180);
    SetReal(Var(s, vrt::kVarDirection), 90.0);
    Object571_Step(s, s);
    // 90 + 2 x cos(180) = 88. The phase is used before it advances by 2, since the cosine of 182
    // would miss by about 0.001, far outside the tolerance. At phase 90 the cosine is 0 and the
    // direction stays.
    EXPECT_NEAR(R(s, vrt::kVarDirection), 88, 1e-9);
    EXPECT_EQ(Show(s, 43), "int 182");
    SetInt(Var(s, 43), 90);
    Object571_Step(s, s);
    EXPECT_NEAR(R(s, vrt::kVarDirection), 88, 1e-9);
}

TEST_F(SmallSteps, TheParticleGrowsAnimatesAndRespawnsAtTwentyEight) {
    ASSERT_TRUE(world.DefineSprite(1473, 16, 16, 30));
    Self s = Piece(573, 300, 300, 1473);
    // The limit of 28 is tested before the frame advances. At 27.9 the step still animates, to
    // 27.9 + 0.25 = 28.15, and the respawn follows one step later. The sprite has 30 frames so
    // that 28.15 does not wrap.
    SetReal(Var(s, vrt::kVarImageIndex), 27.9);
    SetReal(Var(s, 494), 0.25);
    SetReal(Var(s, 495), 0.01);
    SetReal(Var(s, vrt::kVarImageXScale), 1.0);
    SetReal(Var(s, vrt::kVarImageAngle), 10.0);
    SetReal(Var(s, vrt::kVarSpeed), 0.2);
    {
        ScriptedRandom draws({0.5});
        Object573_Step(s, s);
    }
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 10);  // 0.1 - 0.1
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageXScale), 1.01);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageYScale), 1.01);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageIndex), 28.15);
    // The values differ so that a change in the order of the draws shows up: 0.25 x 360 gives the
    // angle of 90 and 0.75 x 360 the direction of 270, while x takes half the room's width and y a
    // quarter of its height.
    ScriptedRandom draws({0.5, 0.25, 0.5, 0.75, 0.5, 0.5, 0.25, 0.5});
    Object573_Step(s, s);
    EXPECT_EQ(R(s, vrt::kVarImageIndex), 0);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageAngle), 90);
    EXPECT_DOUBLE_EQ(R(s, 495), 0.01);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarDirection), 270);
    EXPECT_DOUBLE_EQ(R(s, 494), 0.25);
    EXPECT_DOUBLE_EQ(X(s), 0.5 * B().room_width.value->ToReal());
    EXPECT_DOUBLE_EQ(Y(s), 0.25 * B().room_height.value->ToReal());
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageXScale), 0.9);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageYScale), 0.9);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarSpeed), 0.2);
}

// -------------------------------------------------------- pointer sprite

TEST_F(SmallSteps, ThePointerSpritesFrameFollowsItsTurns) {
    ASSERT_TRUE(world.DefineSprite(1497, 16, 16, 14));
    struct Case { const char* what; double before, frame; int hold; double mx, my; double angle, frameAfter; int holdAfter; };
    // Angles are compared as plain numbers, so 359 to 1 counts as a turn of 358 downwards and not
    // as 2 upwards. A turn has to exceed 8 to change the frame. Otherwise the frame settles
    // towards 2, falling by 0.25 from above or rising by 0.1 from below, unless a hold is counting
    // down.
    const Case cases[] = {
        {"first step, pointer above: a turn to a larger angle past 0", 0, 2, 0, 300, 200, 90, 0, 15},
        {"359 to 1: a 358 degree turn to a smaller angle", 359, 2, 0, 400, 300 - 100 * std::tan(M_PI / 180), 1, 12.25, 30},
        {"a turn of exactly 8: settling only", 8, 2.5, 0, 400, 300, 0, 2.25, 0},
        {"a turn of 9 to a smaller angle", 9, 2, 0, 400, 300, 0, 6.5, 0},
        {"1.95 snaps to 2", 0, 1.95, 0, 400, 300, 0, 2, 0},
        {"below 1.9 rises by 0.1", 0, 1, 0, 400, 300, 0, 1.1, 0},
        {"a hold: no settling", 0, 12.25, 5, 400, 300, 0, 12.25, 4},
        {"the pointer on the sprite gives angle 0", 0, 3, 0, 300, 300, 0, 2.75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self s = Piece(497, 300, 300, 1497);
        SetReal(Var(s, 350), c.before);
        SetReal(Var(s, vrt::kVarImageIndex), c.frame);
        SetInt(Var(s, 61), c.hold);
        SetReal(*B().mouse_x.value, c.mx);
        SetReal(*B().mouse_y.value, c.my);
        Object497_Step(s, s);
        EXPECT_NEAR(R(s, vrt::kVarImageAngle), c.angle, 1e-6);
        EXPECT_NEAR(R(s, vrt::kVarImageIndex), c.frameAfter, 1e-9);
        EXPECT_EQ(R(s, 61), c.holdAfter);
        // The new angle is stored in slot 350 as the one the next step measures its turn from.
        EXPECT_NEAR(R(s, 350), c.angle, 1e-6);
    }
}

// ------------------------------------------------------------ beam end

TEST_F(SmallSteps, TheBeamEndBouncesInItsBoxAndGrowsWithDistance) {
    struct Case { const char* what; bool box; double x, y, h, v, hAfter, vAfter; };
    // The bounces set the sign of a speed. Each edge case stands 15 inside its edge: y 279 against
    // the top at 264, x 373 against the right at 388, and x 239 against the left at 224.
    const Case cases[] = {
        {"no bounds: up and left", false, 300, 300, 2, 2, -2, -2},
        {"inside the box: untouched", true, 300, 290, 2, -2, 2, -2},
        {"near the top: down", true, 300, 279, 2, -2, 2, 2},
        {"near the right: left", true, 373, 290, 2, 2, -2, 2},
        {"near the left: right", true, 239, 290, -2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self s = Piece(501, c.x, c.y);
        // Slots 156 and 152 hold the point the distance is measured from. Placing it on the piece
        // itself makes the distance 0 and the scale 1.
        SetReal(Var(s, 156), c.x);
        SetReal(Var(s, 152), c.y);
        if (c.box) {
            SetInt(Var(s, 372), 264);
            SetInt(Var(s, 373), 320);
            SetInt(Var(s, 374), 224);
            SetInt(Var(s, 375), 388);
        } else {
            for (int slot : {372, 373, 374, 375}) vrt::MakeEmptyValue(VarHandle(s, slot), vrt::kUndefined);
        }
        SetReal(Var(s, vrt::kVarHSpeed), c.h);
        SetReal(Var(s, vrt::kVarVSpeed), c.v);
        ScriptedRandom draws(std::vector<double>(10, 0.5));  // no turn, no stop
        Object501_Step(s, s);
        EXPECT_NEAR(R(s, vrt::kVarHSpeed), c.hAfter, 1e-9);
        EXPECT_NEAR(R(s, vrt::kVarVSpeed), c.vAfter, 1e-9);
        EXPECT_DOUBLE_EQ(R(s, vrt::kVarImageXScale), 1);
        Clear({501});
    }
    // 556 - 300 is a distance of 256, which brings the scale from 1 to 2 on both axes. The piece
    // lies straight to the right of its origin, hence the angle of 0.
    Self far = Piece(501, 556, 300);
    SetInt(Var(far, 156), 300);
    SetInt(Var(far, 152), 300);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Object501_Step(far, far);
    EXPECT_DOUBLE_EQ(R(far, vrt::kVarImageXScale), 2);
    EXPECT_DOUBLE_EQ(R(far, vrt::kVarImageYScale), 2);
    EXPECT_DOUBLE_EQ(R(far, vrt::kVarImageAngle), 0);
}

TEST_F(SmallSteps, TheBeamEndsColourCycleAndObstacles) {
    struct Case { double from, to; };
    // The counter rises by 1 and drops by 255 once it is past 255, so the fraction survives the
    // wrap: 254.5 + 1 - 255 = 0.5, and 255 gives 1, not 0.
    for (const Case& c : {Case{255, 1}, Case{254.5, 0.5}, Case{10, 11}}) {
        SCOPED_TRACE(c.from);
        Self s = Piece(501);
        SetReal(Var(s, 156), 300.0);
        SetReal(Var(s, 152), 300.0);
        SetReal(Var(s, 215), c.from);
        // No turn (0.5), the two colour draws, then no stop.
        ScriptedRandom draws({0.5, 0.2, 0.6, 0.5});
        Object501_Step(s, s);
        EXPECT_DOUBLE_EQ(R(s, 215), c.to);
        // The first colour draw is the saturation, 0.2 x 255 = 51, and the second is the hue, 0.6
        // x 255 = 153. Swapping the two draws would change the colour.
        EXPECT_EQ(P(*Var(s, 102).GetColor()), P(vrt::Builtin_make_color_hsv(153, 51, 255)));
        Clear({501});
    }
}

TEST_F(SmallSteps, TheBeamEndTurnsBackFromSolids) {
    struct Case { const char* what; double wx, wy, h, v, hAfter, yAfter; };
    const Case cases[] = {
        {"a solid below: only y moves back", 300, 310, 0, 5, 0, 285},
        {"a solid to the right: hspeed reverses", 310, 290, 2, 0, -2, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Solid(c.wx, c.wy);
        Self s = Piece(501, 300, 290);
        SetReal(Var(s, 156), 300.0);
        SetReal(Var(s, 152), 290.0);
        // Bounds this far out keep the box from bouncing the piece, so a changed speed can come
        // from the solid alone.
        for (int slot : {372, 374}) SetInt(Var(s, slot), -1000);
        for (int slot : {373, 375}) SetInt(Var(s, slot), 1000);
        SetReal(Var(s, vrt::kVarHSpeed), c.h);
        SetReal(Var(s, vrt::kVarVSpeed), c.v);
        ScriptedRandom draws(std::vector<double>(10, 0.5));
        Object501_Step(s, s);
        EXPECT_NEAR(R(s, vrt::kVarHSpeed), c.hAfter, 1e-9);
        EXPECT_NEAR(R(s, vrt::kVarVSpeed), c.v, 1e-9);
        // With a solid below, y goes back by the vertical speed, 290 - 5 = 285, while vspeed
        // itself keeps its 5. With the solid at the side y is left alone.
        EXPECT_NEAR(Y(s), c.yAfter, 1e-9);
        Clear({9, 501});
    }
}

TEST_F(SmallSteps, TheBeamEndStopsAndRestarts) {
    Self s = Piece(501);
    SetReal(Var(s, 156), 300.0);
    SetReal(Var(s, 152), 300.0);
    SetInt(Var(s, vrt::kVarSpeed), 4);
    // round(0.5 x 15) = 8: no turn; colours; round(90 x 0.02) = 2: a stop.
    {
        ScriptedRandom draws({0.5, 0.5, 0.5, 0.02});
        Object501_Step(s, s);
    }
    EXPECT_EQ(R(s, vrt::kVarSpeed), 0);
    // Stopped: one step in 50 restarts it, with a new direction.
    ScriptedRandom draws({0.5, 0.5, 0.5, 0.04, 0.25});
    Object501_Step(s, s);
    EXPECT_EQ(R(s, vrt::kVarSpeed), 4);
    EXPECT_DOUBLE_EQ(R(s, vrt::kVarDirection), 90);
}

}  // namespace
}  // namespace vgame_test
