// The step handlers that watch for the target: the waking watchers (457, 458,
// 469 with its burning), the rebounding patrol shooter (465) and the dormant
// pair (525, 526).
#include "Objects361aWorld.h"

#include "vrt/Maths.h"

namespace vgame::handlers {
// These declarations must match the handlers' definitions in vgame::handlers; a different
// parameter list would only show up at link time. Every test passes the same instance as self and
// other.
void Object457_Step(Self self, Self other);
void Object458_Step(Self self, Self other);
void Object469_Step(Self self, Self other);
void Object465_Step(Self self, Self other);
void Object525_Step(Self self, Self other);
void Object526_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Handler = void (*)(Self, Self);

// Shared base of all fixtures here. The world lives through a whole test, so tables of cases end
// each pass with Clear for the objects that row made; a wall or target left over would change what
// the next row sees.
class Watchers : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body. 874 and 299
        // belong to the dormant pair, the rest to the watchers.
        for (int sprite : {795, 796, 797, 798, 799, 800, 816, 817, 818, 858, 874, 299}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 12));
    }
    // The target is object 0. Only the burning tests care about its sprite, so it defaults to 1.
    Self Target(double x, double y, int sprite = 1) { return Make("target", 0, x, y, sprite); }
    // The solid flag is set by hand on the instance. Walls that block sight go to x 350, halfway
    // between a watcher at 300 and a target at 400.
    Self Wall(double x, double y, int object = 9) {
        Self w = Make(Name(), object, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
    void Sprite(Self s, int sprite) { world.SetVariable(NameOf(s), 7, "sprite " + std::to_string(sprite)); }
    Self At(int object, double x, double y, int sprite) {
        Self s = Make(Name(), object, x, y, sprite);
        return s;
    }
    static double Frame(Self s) { return Var(s, vrt::kVarImageIndex).ToReal(); }
};

// ------------------------------------------------------------ the watchers

TEST_F(Watchers, AWatcherWakesOnSightAndStartsItsFramesAtOnce) {
    struct Case { const char* what; Handler step; int object, first, awake; bool wall; bool wakes; };
    // In each row the awake sprite is the sleeping one plus 1, and only a clear line leads to it.
    const Case cases[] = {
        {"457 with a clear line", Object457_Step, 457, 795, 796, false, true},
        {"458 with a clear line", Object458_Step, 458, 798, 799, false, true},
        {"469 with a clear line", Object469_Step, 469, 816, 817, false, true},
        {"457 behind a wall", Object457_Step, 457, 795, 796, true, false},
        {"469 behind a wall", Object469_Step, 469, 816, 817, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target(400, 300);
        if (c.wall) Wall(350, 300);
        Self w = At(c.object, 300, 300, c.first);
        // A speed other than 0 tells the outcomes apart: waking clears it to 0, while a blocked
        // watcher keeps 0.1.
        SetReal(Var(w, vrt::kVarImageSpeed), 0.1);
        c.step(w, w);
        if (c.wakes) {
            EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.awake));
            // The pose changes and advances in one step: frame 0 plus the handler's own 0.2, not
            // the image speed of 0.1.
            EXPECT_DOUBLE_EQ(Frame(w), 0.2);
            EXPECT_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0);
            // Variable 56 keeps the result of the line test: 0 when the line is clear, 1 when
            // something blocks it.
            EXPECT_EQ(Show(w, 56), "int 0");
        } else {
            EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.first));
            EXPECT_EQ(Show(w, 56), "int 1");
            EXPECT_DOUBLE_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0.1);
        }
        Clear({0, 9, c.object});
    }
}

// The limit is tested before the frame advances, so a pose can end slightly past it: 3.9 is below
// 4 and becomes 4.1, and 4.1 then stays.
TEST_F(Watchers, TheAwakePoseHoldsAtFrameFourAndNothingHappensWithoutTheTarget) {
    Target(400, 300);
    Self w = At(457, 300, 300, 796);
    SetReal(Var(w, vrt::kVarImageIndex), 3.9);
    Object457_Step(w, w);
    EXPECT_DOUBLE_EQ(Frame(w), 4.1);
    Object457_Step(w, w);
    EXPECT_DOUBLE_EQ(Frame(w), 4.1);
    // Only the target goes. The sleeping 458 must then keep both its sprite and its image speed,
    // so the speed is not cleared before the target is known to exist.
    Clear({0});
    Self resting = At(458, 300, 300, 798);
    SetReal(Var(resting, vrt::kVarImageSpeed), 0.05);
    Object458_Step(resting, resting);
    EXPECT_EQ(Show(resting, vrt::kVarSpriteIndex), "sprite 798");
    EXPECT_DOUBLE_EQ(Var(resting, vrt::kVarImageSpeed).ToReal(), 0.05);  // the create event's slow animation goes on
}

TEST_F(Watchers, FinalPosesPlayOutToTheirLimitWithOrWithoutTheTarget) {
    struct Case { const char* what; Handler step; int object, sprite; double from, to; };
    // No target is made for these rows. 457's final pose runs on to 9, so 4.1 still becomes 4.3
    // and 8.9 becomes 9.1; those of 458 and 469 stop at 4, so 3.9 becomes 4.1 and 4.1 is held.
    const Case cases[] = {
        {"457 dead: up to 9", Object457_Step, 457, 797, 8.9, 9.1},
        {"457 dead: past 4", Object457_Step, 457, 797, 4.1, 4.3},
        {"458 dead: stops at 4", Object458_Step, 458, 800, 3.9, 4.1},
        {"458 dead: held past 4", Object458_Step, 458, 800, 4.1, 4.1},
        {"469 dead", Object469_Step, 469, 818, 4.1, 4.1},
        {"469 burnt", Object469_Step, 469, 858, 3.9, 4.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self w = At(c.object, 300, 300, c.sprite);
        SetReal(Var(w, vrt::kVarImageIndex), c.from);
        // Set so that the 0 expected below proves the step clears the speed, even in rows where
        // the frame is held.
        SetReal(Var(w, vrt::kVarImageSpeed), 0.1);
        c.step(w, w);
        EXPECT_DOUBLE_EQ(Frame(w), c.to);
        EXPECT_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0);
        EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite));
    }
}

TEST_F(Watchers, BurningOnceWhenTheTargetOnSprite321TouchesFromTheRight) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    // At 12 pixels to the right the target touches the watcher; the test of the target out of
    // reach puts it at 21.
    Target(312, 300, 321);
    Self w = At(469, 300, 300, 816);
    // The counts of earlier plays are subtracted below, so only sounds started by this step
    // matter.
    const long sixes = Played(6), sevens = Played(7);
    // With every draw at 0.5 each random range gives its midpoint, so the order of the draws does
    // not affect the sums below. 200 values are plenty: the burning takes 80.
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object469_Step(w, w);
    // It woke in the same step, then burnt.
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 858");
    // The burnt pose starts at frame 0 and does not advance in the step that sets it; the second
    // step below brings it to 0.2.
    EXPECT_EQ(Var(w, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(CountOf(62), 1);
    EXPECT_EQ(CountOf(32), 10);
    EXPECT_EQ(CountOf(15), 10);
    EXPECT_EQ(CountOf(13), 5);
    EXPECT_EQ(Played(6) - sixes, 1);
    EXPECT_EQ(Played(7) - sevens, 1);
    EXPECT_TRUE(Traced("achievement unlock ACH_SMELL_SOMETHING_BURNING"));
    Self flame = Of(62).front();
    // 4 to the left of the watcher at 300, the side away from the target.
    EXPECT_EQ(X(flame), 296);
    EXPECT_EQ(Show(flame, vrt::kVarSpriteIndex), "sprite 1385");
    EXPECT_EQ(Var(flame, vrt::kVarSpeed).ToReal(), 2);
    // A piece of object 13: at (300 - 7 + 3, 300 - 3 + 3), scale 1.2 - 0.1,
    // turned away from (296, 300), speed 0.5 + 2, friction 0.15.
    Self piece = Of(13).front();
    EXPECT_EQ(X(piece), 296);
    EXPECT_EQ(Y(piece), 300);
    EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarImageXScale).ToReal(), 1.1);
    EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarImageYScale).ToReal(), 1.1);
    EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 2.5);
    EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarFriction).ToReal(), 0.15);
    // The burnt pose comes first in later steps: no second burst.
    Object469_Step(w, w);
    EXPECT_EQ(CountOf(62), 1);
    EXPECT_EQ(CountOf(15), 10);
    EXPECT_DOUBLE_EQ(Frame(w), 0.2);
}

// With the instance pool full the burning makes no piece, yet each piece
// draws as in play: 10 ashes of 2, 10 pieces of object 15 and 5 of object 13
// of 4 each (offsets, scale, speed): 80 draws; the sounds and the burnt pose
// still follow.
TEST_F(Watchers, AtTheInstanceLimitTheBurningStillDrawsForEveryPiece) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    Target(312, 300, 321);
    // Already awake, with its frame at the limit of 4: burning must also start from this pose, not
    // only in the step that wakes it.
    Self w = At(469, 300, 300, 817);
    SetInt(Var(w, vrt::kVarImageIndex), 4);
    // The pool is filled last, since the target and the watcher need places of their own.
    ASSERT_GT(world.FillInstancePool(), 0);
    const long sixes = Played(6);
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object469_Step(w, w);
    // The same number of draws with or without room for the pieces keeps later random results the
    // same in both situations.
    EXPECT_EQ(draws.Taken(), 80);
    EXPECT_EQ(Played(6) - sixes, 1);
    EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 858");
    Clear({2});
    // Counts cannot be negative, so a sum of 0 means that none of the four kinds was made.
    EXPECT_EQ(CountOf(15) + CountOf(13) + CountOf(32) + CountOf(62), 0);
}

// The first row keeps the place at 312 but shows sprite 1; the second keeps sprite 321 but stands
// 21 pixels away. An awake 469 must keep its pose in both.
TEST_F(Watchers, NoBurningOnAnotherSpriteOrOutOfReach) {
    struct Case { const char* what; double x; int sprite; };
    for (const Case& c : {Case{"sprite 1 touching", 312, 1}, Case{"sprite 321 out of reach", 321, 321}}) {
        SCOPED_TRACE(c.what);
        Target(c.x, 300, c.sprite);
        Self w = At(469, 300, 300, 817);
        Object469_Step(w, w);
        EXPECT_EQ(Show(w, vrt::kVarSpriteIndex), "sprite 817");
        EXPECT_EQ(CountOf(62), 0);
        Clear({0, 469});
    }
}

// ------------------------------------------------------- the patrol shooter

class PatrolShooter : public Watchers {
protected:
    // The instance of object 1 carries variable 437, which goes up by one for each shot. It is
    // made once per test and is not in the lists given to Clear, so a table of cases must reset
    // 437 itself.
    void SetUp() override {
        Watchers::SetUp();
        level = Make("level", 1, 20, 20);
        SetInt(Var(level, 437), 0);
    }
    // The shooter starts at rest. Tests of the rebound set hspeed or vspeed after this call.
    Self Shooter(int sprite, double direction = 0) {
        Self s = At(465, 300, 300, sprite);
        SetInt(Var(s, vrt::kVarSpeed), 0);
        SetReal(Var(s, vrt::kVarDirection), direction);
        return s;
    }
    Self level = nullptr;
};

TEST_F(PatrolShooter, WithoutTheTargetOnlyTheReboundRuns) {
    Self s = Shooter(808);
    // At 0 a sighting test is due, and a sighting would load 30; still reading 0 afterwards shows
    // that none took place without a target.
    SetInt(Var(s, 97), 0);
    SetReal(Var(s, vrt::kVarHSpeed), 2.0);
    Wall(310, 300);
    Object465_Step(s, s);
    EXPECT_EQ(Var(s, vrt::kVarHSpeed).ToReal(), -2);
    EXPECT_EQ(Show(s, 97), "int 0");
    EXPECT_EQ(Show(s, 13), "int 12");
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 808");
}

TEST_F(PatrolShooter, Object21IsSolidForTheReboundOnly) {
    struct Case { const char* what; int object; bool reverses; };
    for (const Case& c : {Case{"a non-solid 21 ahead", 21, true}, Case{"a non-solid 9 ahead", 9, false}}) {
        SCOPED_TRACE(c.what);
        Self s = Shooter(808);
        SetReal(Var(s, vrt::kVarHSpeed), 0.0);
        SetReal(Var(s, vrt::kVarVSpeed), 2.0);
        Self block = Make(Name(), c.object, 300, 310);
        SetInt(Var(block, vrt::kVarSolid), 0);
        Object465_Step(s, s);
        EXPECT_EQ(Var(s, vrt::kVarVSpeed).ToReal(), c.reverses ? -2 : 2);
        // Whatever the rebound does to treat object 21 as an obstacle, the instance's own solid
        // flag must read 0 after the step.
        EXPECT_EQ(Show(block, vrt::kVarSolid), "int 0");
        Clear({465, c.object});
    }
}

// Variable 97 starts at 10 and loses one per step. The tenth step brings it to 0 without testing;
// the eleventh finds 0, tests, and loads 30.
TEST_F(PatrolShooter, TheFirstSightingTestComesOnTheEleventhStepAndDropsTheThing) {
    struct Case { int sprite, thing; };
    // The sprite decides what is dropped: 808 gives object 466 and 809 gives object 467.
    for (const Case& c : {Case{808, 466}, Case{809, 467}}) {
        SCOPED_TRACE(c.thing);
        Target(400, 300);
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        Self s = At(465, 300, 300, c.sprite);
        EXPECT_EQ(Show(s, 97), "int 10");
        SetInt(Var(s, vrt::kVarSpeed), 0);
        SetReal(Var(s, vrt::kVarDirection), 90.0);
        // An unusual angle, so that finding 12 on the dropped thing shows it was taken from the
        // shooter.
        SetReal(Var(s, vrt::kVarImageAngle), 12.0);
        const long nines = Played(9);
        for (int k = 0; k < 10; ++k) Object465_Step(s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(Show(s, 97), "int 0");
        Object465_Step(s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 810");
        EXPECT_EQ(Show(s, 97), "int 30");
        EXPECT_EQ(CountOf(466) + CountOf(467), 1);
        ASSERT_EQ(HeldObject(s), "object " + std::to_string(c.thing));
        // Variable 42 refers to the thing just made. It lies 7 pixels from the shooter along its
        // own direction of 25.
        Self thing = InstanceOf(Var(s, 42));
        EXPECT_NEAR(X(thing), 300 + vrt::Builtin_lengthdir_x(7, 25), 1e-9);
        EXPECT_NEAR(Y(thing), 300 + vrt::Builtin_lengthdir_y(7, 25), 1e-9);
        EXPECT_DOUBLE_EQ(Var(thing, vrt::kVarDirection).ToReal(), 25);
        EXPECT_EQ(Var(thing, vrt::kVarSpeed).ToReal(), 2);
        EXPECT_DOUBLE_EQ(Var(thing, vrt::kVarFriction).ToReal(), 0.1);
        EXPECT_DOUBLE_EQ(Var(thing, vrt::kVarImageAngle).ToReal(), 12);
        EXPECT_EQ(Played(9) - nines, 1);
        // Both 466 and 467 are cleared, or the second row would count the first row's thing as
        // well.
        Clear({0, 465, 466, 467});
    }
}

TEST_F(PatrolShooter, AnUnawareShooterWithAnotherSpriteTestsButNeverTurnsAlert) {
    Target(400, 300);
    Self s = Shooter(1);
    SetInt(Var(s, 97), 0);
    // The 7 is a marker: the sighting test overwrites it with 0, which proves the test ran
    // although neither the sprite changed nor anything was dropped.
    SetInt(Var(s, 108), 7);
    Object465_Step(s, s);
    EXPECT_EQ(Show(s, 108), "int 0");
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(CountOf(466) + CountOf(467), 0);
}

TEST_F(PatrolShooter, AlertVolleys) {
    struct Case { const char* what; bool wall; int cooldown, shots; const char* cooldownAfter; int shotsAfter; int made; };
    // The cooldown in variable 13 only falls while the target is seen: 2 becomes 1, but stays 2
    // behind a wall. At 0 with shots left, one is fired, variable 49 drops from 30 to 29 and the
    // cooldown restarts at 2; with none left it stays at 0.
    const Case cases[] = {
        {"visible, cooling down", false, 2, 30, "int 1", 30, 0},
        {"visible, ready: a shot", false, 0, 30, "int 2", 29, 1},
        {"visible, no shots left", false, 0, 0, "int 0", 0, 0},
        {"blocked: no count down", true, 2, 30, "int 2", 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target(400, 300);
        if (c.wall) Wall(350, 300);
        Self s = Shooter(810, 30);
        SetReal(Var(s, vrt::kVarImageSpeed), 0.2);
        SetInt(Var(s, 13), c.cooldown);
        SetInt(Var(s, 49), c.shots);
        SetInt(Var(level, 437), 0);
        ScriptedRandom draws(std::vector<double>(10, 0.8));
        Object465_Step(s, s);
        EXPECT_EQ(Var(s, vrt::kVarSpeed).ToReal(), 0);
        EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0);
        EXPECT_EQ(Show(s, 13), c.cooldownAfter);
        EXPECT_EQ(Var(s, 49).ToReal(), c.shotsAfter);
        EXPECT_EQ(CountOf(25), c.made);
        // Turned by at most 10 degrees towards the target (at 0) when seen.
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarDirection).ToReal(), c.wall ? 30 : 20);
        EXPECT_EQ(Show(level, 437), c.made ? "int 1" : "int 0");
        if (c.made) {
            Self shot = Of(25).front();
            // The shot starts 24 pixels out along direction 20, not 30, so the shooter turns
            // before it fires.
            EXPECT_NEAR(X(shot), 300 + vrt::Builtin_lengthdir_x(24, 20), 1e-9);
            EXPECT_NEAR(Y(shot), 300 + vrt::Builtin_lengthdir_y(24, 20), 1e-9);
            // The spread is a draw from 0 to 10 less 5, so a shot leaves within 5 degrees of the
            // shooter's direction: here 20 + 3 = 23.
            EXPECT_DOUBLE_EQ(Var(shot, vrt::kVarDirection).ToReal(), 20 - 5 + 8);  // r = 0.8 x 10
            EXPECT_EQ(Var(shot, vrt::kVarSpeed).ToReal(), 12);
            EXPECT_DOUBLE_EQ(Var(shot, vrt::kVarImageAngle).ToReal(), 23);
        }
        Clear({0, 9, 25, 465});
    }
}

// --------------------------------------------------------- the dormant pair

class Dormant : public Watchers {};

TEST_F(Dormant, SightWithinTwoHundredTwentyWakes) {
    struct Case { const char* what; Handler step; int object; double distance; bool blocked; int countdown; bool wakes; const char* reload; };
    // The distance must be below 220, not equal to it. Sight is only tested when variable 13 is
    // already 0, and the test reloads it (30 for 525, 15 for 526) even when it fails. A count of 1
    // falls to 0 without a test, so that row does not wake.
    const Case cases[] = {
        {"525 at 219", Object525_Step, 525, 219, false, 0, true, "int 30"},
        {"525 at exactly 220", Object525_Step, 525, 220, false, 0, false, "int 30"},
        {"525 with object 21 on the line", Object525_Step, 525, 100, true, 0, false, "int 30"},
        {"525 counting down", Object525_Step, 525, 100, false, 4, false, "int 3"},
        {"526 at 219", Object526_Step, 526, 219, false, 0, true, "int 15"},
        {"526 at exactly 220", Object526_Step, 526, 220, false, 0, false, "int 15"},
        {"526 counting down", Object526_Step, 526, 100, false, 1, false, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target(300 + c.distance, 300);
        // Unlike Wall, this sets no solid flag.
        if (c.blocked) Make(Name(), 21, 350, 300);
        Self s = At(c.object, 300, 300, 874);
        SetInt(Var(s, 13), c.countdown);
        // With no wake request pending, only sight can wake the instance.
        SetInt(Var(s, 79), 0);
        c.step(s, s);
        EXPECT_EQ(Show(s, 13), c.reload);
        if (c.object == 525) {
            EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.wakes ? "sprite 299" : "sprite 874");
            if (c.wakes) {
                EXPECT_EQ(Var(s, vrt::kVarImageIndex).ToReal(), 1);
                EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0.5);
            }
        } else {
            // Object 6's count takes in 525 and 526, so both are subtracted to leave plain
            // instances of 6. 525 wakes in place with a new sprite, while 526 is replaced by an
            // object 6.
            EXPECT_EQ(CountOf(6) - CountOf(525) - CountOf(526), c.wakes ? 1 : 0);
            EXPECT_EQ(CountOf(526), c.wakes ? 0 : 1);
        }
        Clear({0, 21, 525, 526, 6});
    }
}

// A request in variable 79 overrides both the countdown and the distance, but not a missing
// target: then the step does not even count down.
TEST_F(Dormant, TheWakeRequestWakesWhileTheTargetExists) {
    Self s = At(525, 300, 300, 874);
    SetInt(Var(s, 13), 5);
    SetInt(Var(s, 79), 1);
    Object525_Step(s, s);
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 874");  // no target: nothing
    EXPECT_EQ(Show(s, 13), "int 5");
    // 600 pixels away, far beyond 220, so sight cannot be what wakes it.
    Target(900, 300);
    Object525_Step(s, s);
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 299");
    EXPECT_EQ(Show(s, 13), "int 4");
    Object525_Step(s, s);  // waking: the step does nothing more
    EXPECT_EQ(Show(s, 13), "int 4");
}

TEST_F(Dormant, Object526HandsItsSettingsOverAndWokenTwiceMakesTwo) {
    // The target is within reach, the countdown is 0 and a request is set, so sight and request
    // each wake 526 in the same step and two replacements appear.
    Target(400, 300);
    Self s = At(526, 300, 300, 874);
    SetInt(Var(s, 13), 0);
    SetInt(Var(s, 79), 1);
    SetInt(Var(s, 49), 7);
    SetInt(Var(s, 92), 3);
    SetInt(Var(s, 106), 4);
    // Global 20 holds the dormant one's id, so the first wake must pass it on to its replacement.
    Set(Global(20), Var(s, vrt::kVarId));
    Object526_Step(s, s);
    EXPECT_EQ(CountOf(526), 0);
    std::vector<Self> made;
    for (Self a : Of(6))
        if (Show(a, vrt::kVarObjectIndex) == "object 6") made.push_back(a);
    ASSERT_EQ(made.size(), 2u);
    // Variable 42 is overwritten by each replacement made, so after the step it refers to the
    // second.
    Self second = InstanceOf(Var(s, 42));
    for (Self a : made) {
        EXPECT_EQ(Show(a, 51), "int 1");
        EXPECT_EQ(Var(a, 97).ToReal(), 15);
        EXPECT_EQ(Show(a, 49), "int 7");
        EXPECT_EQ(Show(a, 92), "int 3");
        EXPECT_EQ(Show(a, 106), "int 4");
    }
    // The first wake put its replacement into global 20; the second finds
    // global 20 no longer holding the dormant one's id.
    EXPECT_NE(InstanceOf(Global(20)), second);
    EXPECT_NE(InstanceOf(Global(20)), nullptr);
}

}  // namespace
}  // namespace vgame_test
