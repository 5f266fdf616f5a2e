// The shooting patrol actors 237 and 239: the patrol's snap and turns (the
// axis patrol and the wall follower's first bump), the unarmed actor's mark
// and the alert count, the chase on foot (braking at 80, firing up to 190,
// the speed cap) and the way out of a solid.
#include "Objects182World.h"

namespace vgame::handlers {
// Drives single steps of the actors 234 to 239 and checks direction, speed, cooldown and state. A
// test places an actor at (400, 400), puts walls or a target (object 0) at a measured distance,
// writes the variables that choose the branch, and calls the handler directly. Variable 51 is the
// main switch: 0 means no target, while 1 and 2 lead to the chase and alert branches. Variable 97
// counts down to the next sight test, so a high value keeps that test out of the step. Distances
// sit on and just beside a limit to show whether the limit itself counts.
void Object234_Step(Self self, Self other);
void Object235_Step(Self self, Self other);
void Object236_Step(Self self, Self other);
void Object237_Step(Self self, Self other);
void Object238_Step(Self self, Self other);
void Object239_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PatrolShooters : public Objects182World {
protected:
    // Variable 51 is reset to 0 so that every actor starts without a target, whatever its create
    // event left; tests raise it afterwards. The default sprite 43 is the armed look, and sprite
    // 34 makes the actor unarmed.
    Self Actor(int object, double direction, double speed, int sprite = 43) {
        Self a = Make(Next("actor"), object, 400, 400, sprite);
        SetReal(Var(a, vrt::kVarDirection), direction);
        SetReal(Var(a, vrt::kVarSpeed), speed);
        SetInt(Var(a, 51), 0);
        return a;
    }
    // A wall at x 388 overlaps an actor at 400 by 4 pixels, so their half widths add up to 16. A
    // wall at 416 therefore just touches the actor without overlapping it.
    Self Wall(double x, double y) {
        Self w = Make(Next("wall"), 9, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
};

TEST_F(PatrolShooters, TheAxisPatrolSnapsAndTurnsOntoAnAxis) {
    struct Case {
        double from;
        std::vector<double> after;  // direction after each step, nothing in the way
    };
    // The first step already yields a multiple of ten. From there the direction grows by 10 a step
    // until it meets an axis, and rests there while the way is free. From 93 it drops straight to
    // 90 without a turn.
    const Case cases[] = {
        {45, {60, 70, 80, 90, 90}},
        {90, {90, 90}},
        {-90, {270, 270}},  // the runtime keeps direction in [0, 360)
        {93, {90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Self a = Actor(237, c.from, 1);
        std::vector<double> seen;
        for (size_t k = 0; k < c.after.size(); ++k) {
            Object237_Step(a, a);
            seen.push_back(Var(a, vrt::kVarDirection).ToReal());
        }
        EXPECT_EQ(seen, c.after);
        EXPECT_EQ(Show(a, 51), "int 0") << "no target";
        // The next case starts on the same spot, so the old actor has to go first.
        Destroy(a);
    }
}

TEST_F(PatrolShooters, AStandingActorTurnsUntilAFreeAxisThenSetsOff) {
    Wall(416, 400);  // blocks 0
    Self a = Actor(237, 0, 0);
    Object237_Step(a, a);
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 10);
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 0);
    for (int k = 0; k < 8; ++k) Object237_Step(a, a);  // 20 ... 90, off-axis on the way
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 90);
    // The step that turns onto 90 does not start the actor. Only the following step, which begins
    // on the free axis, gives it speed.
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 0);
    Object237_Step(a, a);  // a free axis ahead: it sets off
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 90);
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 1);
}

TEST_F(PatrolShooters, TheWallFollowerDoesNotTurnOnItsFirstBump) {
    Wall(416, 400);
    Self a = Actor(239, 0, 1);
    // Variable 190 records that a wall has been met. From 0, the first blocked step only sets it,
    // and the second one turns by 10 and notes that turn in variable 126.
    SetInt(Var(a, 190), 0);
    SetInt(Var(a, 126), 0);
    Wall(400, 416);  // keeps the right side (direction - 90) closed
    Object239_Step(a, a);
    EXPECT_EQ(Show(a, 190), "int 1");
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 0);
    Object239_Step(a, a);
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 10);
    EXPECT_EQ(Show(a, 126), "int 10");
}

TEST_F(PatrolShooters, TheWallFollowerTurnsRightIntoAnOpening) {
    Self a = Actor(239, 0, 1);
    SetInt(Var(a, 190), 0);
    Object239_Step(a, a);  // free ahead and on the right: -10
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 350);
    EXPECT_EQ(Show(a, 126), "int -10");
    // Alerted: the flag is set for good.
    SetInt(Var(a, 51), 2);
    // No wall stands in this test, so the 1 in variable 190 comes from the alert state and not
    // from a bump.
    Object239_Step(a, a);
    EXPECT_EQ(Show(a, 190), "int 1");
}

TEST_F(PatrolShooters, TheUnarmedActorIsMarkedAndAddsNoAlert) {
    for (bool unarmed : {true, false}) {
        SCOPED_TRACE(unarmed);
        Fresh(48, 1);
        Self a = Actor(237, 90, 1, unarmed ? 34 : 43);
        SetInt(Var(a, 51), 2);
        // A value other than 0 makes the unarmed actor's reset visible; the armed actor keeps the
        // 5.
        SetInt(Var(a, 87), 5);
        Object237_Step(a, a);
        EXPECT_EQ(Show(a, 87), unarmed ? "int 0" : "int 5");
        EXPECT_EQ(G(48), unarmed ? "int 1" : "int 2");
        Destroy(a);
    }
}

TEST_F(PatrolShooters, AnActorInsideASolidMovesOut) {
    Wall(388, 400);  // overlapping its left 4 pixels
    Self a = Actor(237, 0, 0);
    Object237_Step(a, a);
    EXPECT_GT(X(a), 400) << "out along its direction";
    // Four pixels clear the overlap, so the actor must stop within 0.05 of x 404 and not travel
    // further.
    EXPECT_LE(X(a), 404.05 + 1e-9);
}

TEST_F(PatrolShooters, TheChaseOnFootBrakesWithin80AndFiresUpTo190) {
    struct Case {
        double distance, speed;
        double friction, speedAfter;
        bool fires;
    };
    // Speed and friction are read straight after the handler. That is why an actor at speed 2
    // still shows 2 when braking begins: the handler has only set friction to 0.1. Above 80
    // friction is 0 and a standing actor gains 0.1.
    const Case cases[] = {
        {80, 0, 0.1, 0, true},     // brakes at exactly 80
        {81, 0, 0, 0.1, true},     // closes in: motion added along the line
        {50, 2, 0.1, 2, true},     // 2 stays 2
        {50, 2.05, 0.1, 2, true},  // capped
        {190, 0, 0, 0.1, true},    // still fires at exactly 190
        {191, 0, 0, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " at speed " + std::to_string(c.speed));
        Clear({0, 8, 25, 237});
        // The target is on the actor's own row to the right, so the distance is purely horizontal
        // and the line to it is direction 0.
        Make(Next("target"), 0, 400 + c.distance, 400, 1);
        Self a = Actor(237, 0, c.speed);
        SetInt(Var(a, 51), 1);
        SetInt(Var(a, 97), 50);  // no sight test this step
        SetInt(Var(a, 49), 10);
        // Variable 13 starts at 0, so any other value after the step shows that a shot was fired.
        SetInt(Var(a, 13), 0);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        Object237_Step(a, a);
        EXPECT_NEAR(Var(a, vrt::kVarFriction).ToReal(), c.friction, 1e-9);
        EXPECT_NEAR(Var(a, vrt::kVarSpeed).ToReal(), c.speedAfter, 1e-9);
        EXPECT_EQ(Var(a, 30).ToReal(), Var(a, vrt::kVarDirection).ToReal());
        EXPECT_EQ(Show(a, 13) != "int 0", c.fires) << Show(a, 13) << " " << Show(a, 49);
    }
}

TEST_F(PatrolShooters, TheRoamingShooterBouncesOffWhatLiesThreeStepsAhead) {
    struct Case {
        const char* what;
        double wallX, wallY, h, v;
        double hAfter, vAfter;
    };
    // At speed 2, three steps reach 406, only 14 from a wall at 420 and so inside the contact
    // distance of 16; one step, to 402, would still be clear. Each axis is tried alone: with the
    // wall at (420, 420), moving to (406, 400) leaves 20 pixels vertically, so neither component
    // turns.
    const Case cases[] = {
        {"a wall across: h turns", 420, 400, 2, 0, -2, 0},
        {"a wall below: v turns", 400, 420, 0, 2, 0, -2},
        {"a corner ahead, both axes free: nothing", 420, 420, 2, 2, 2, 2},
        {"nothing in the way", 600, 600, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear({9, 234});
        Wall(c.wallX, c.wallY);
        Self a = Actor(234, 0, 0);
        // Set after Actor(), because writing speed or direction recomputes the horizontal and
        // vertical parts.
        SetReal(Var(a, vrt::kVarHSpeed), c.h);
        SetReal(Var(a, vrt::kVarVSpeed), c.v);
        Object234_Step(a, a);
        EXPECT_NEAR(Var(a, vrt::kVarHSpeed).ToReal(), c.hAfter, 1e-9);
        EXPECT_NEAR(Var(a, vrt::kVarVSpeed).ToReal(), c.vAfter, 1e-9);
    }
}

TEST_F(PatrolShooters, TheTwoShootersDifferences) {
    // Beyond a low obstacle: 234 stops its animation, 236 keeps it.
    for (int object : {234, 236}) {
        SCOPED_TRACE(object);
        Clear({0, 234, 236});
        Make(Next("target"), 0, 600, 400, 1);
        Self a = Actor(object, 0, 1);
        SetInt(Var(a, 51), 2);
        SetInt(Var(a, 97), 50);
        // 0.3 differs from both expected results, 0 and 0.1, so either result must have been
        // written by the handler.
        SetReal(Var(a, vrt::kVarImageSpeed), 0.3);
        SetInt(Var(a, 264), 600);
        SetInt(Var(a, 265), 400);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        (object == 234 ? Object234_Step : Object236_Step)(a, a);
        EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 0);
        EXPECT_NEAR(Var(a, vrt::kVarImageSpeed).ToReal(), object == 234 ? 0 : 0.1, 1e-9)
            << "236 without a path: speed x 0.1 before the stand";
    }
    // No target: 236 stands.
    Clear({0, 234, 236});
    // With the target cleared, state 1 cannot hold: the guard falls back to 0 and stops, while the
    // roamer below keeps its 1.5.
    Self guard = Actor(236, 0, 1.5);
    SetInt(Var(guard, 51), 1);
    Object236_Step(guard, guard);
    EXPECT_EQ(Show(guard, 51), "int 0");
    EXPECT_EQ(Var(guard, vrt::kVarSpeed).ToReal(), 0);
    Self roamer = Actor(234, 0, 1.5);
    Object234_Step(roamer, roamer);
    EXPECT_EQ(Var(roamer, vrt::kVarSpeed).ToReal(), 1.5);
}

TEST_F(PatrolShooters, TheMeleeChaserStrikesWithin32) {
    struct Case {
        double distance;
        int cooldown;
        bool strikes;
    };
    // The distance limit is strict, so 32 does not strike and 31.9 does. A cooldown of 2 drops to
    // 1 and still blocks the strike.
    for (const Case& c : {Case{32, 0, false}, Case{31.9, 0, true}, Case{20, 2, false}, Case{20, 1, true}}) {  // 1 is counted down before the test
        SCOPED_TRACE(std::to_string(c.distance) + " cooldown " + std::to_string(c.cooldown));
        Clear({0, 238});
        Make(Next("target"), 0, 400 + c.distance, 400, 1);
        Self a = Actor(238, 0, 0, 43);
        SetInt(Var(a, 51), 1);
        SetInt(Var(a, 97), 50);
        SetInt(Var(a, 13), c.cooldown);
        SetReal(Var(a, vrt::kVarImageSpeed), 0.1);
        ScriptedRandom draws(std::vector<double>(50, 0.5));
        Object238_Step(a, a);
        // A strike restarts the countdown at 30. Otherwise it falls by one and stops at 0 instead
        // of going negative.
        EXPECT_EQ(Show(a, 13), c.strikes ? "int 30" : "int " + std::to_string(std::max(c.cooldown - 1, 0)));
        EXPECT_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), c.strikes ? 1 : 0.1);
        EXPECT_EQ(Show(a, 97), "int 5") << "the sight countdown capped at 5";
        EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal() <= 3, true);
    }
}

TEST_F(PatrolShooters, TheMeleeChasersHitKillsBeforeTheSightStepAndTheUnarmedOneOnlyUpdates) {
    Fresh(70, 0);
    Self target = Make("target", 0, 412, 400, 1);
    Self a = Actor(238, 0, 0, 43);
    SetReal(Var(a, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(a, 30), 0);
    // Variable 51 is still 0 here, so the hit on the target 12 pixels ahead does not depend on a
    // chase having begun.
    Object238_Step(a, a);
    EXPECT_EQ(Global(42).ToReal(), a->GetId());
    EXPECT_EQ(G(70), "int 10") << "the kill routine ran";
    EXPECT_EQ(world.CountInstances(0), 0);
    (void)target;
    Self unarmed = Actor(238, 0, 0, 34);
    // A step that ran on would count this down to 4.
    SetInt(Var(unarmed, 13), 5);
    Object238_Step(unarmed, unarmed);
    EXPECT_EQ(Show(unarmed, 13), "int 5") << "the handler ended after the update";
}

TEST_F(PatrolShooters, TheChargerSeesWithin220AndCharges) {
    struct Case {
        double distance;
        bool sees;
    };
    for (const Case& c : {Case{220, false}, Case{219.9, true}}) {
        SCOPED_TRACE(c.distance);
        Clear({0, 235});
        Make(Next("target"), 0, 400 + c.distance, 400, 1);
        Self a = Actor(235, 0, 1, 127);
        // At 0 the sight test is due in this very step.
        SetInt(Var(a, 97), 0);
        SetInt(Var(a, 346), 0);
        const long sounds = Played(21);
        Object235_Step(a, a);
        EXPECT_EQ(Show(a, 51), c.sees ? "int 1" : "int 0");
        EXPECT_EQ(Played(21) - sounds, c.sees ? 1 : 0);
        EXPECT_EQ(Show(a, 97), c.sees ? "int 5" : "int 30") << "30 after the test, 5 while charging";
        EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), c.sees ? "sprite 129" : "sprite 127");
        // An actor that has seen nothing has never been given variable 470, so it reads as
        // undefined.
        EXPECT_EQ(Show(a, 470), c.sees ? "sprite 71" : "undefined");
        EXPECT_EQ(Var(a, vrt::kVarImageYScale).ToReal(), 1);
    }
}

TEST_F(PatrolShooters, TheChargerKillsWhatItTouchesOnlyFasterThan1AndTurnsAlongTheWall) {
    for (double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        Clear({0, 235});
        // No instance id is -1, so the value survives only if nothing was killed.
        Fresh(42, -1);
        Make(Next("target"), 0, 404, 400, 1);
        Self a = Actor(235, 0, speed, 129);
        SetInt(Var(a, 51), 1);
        SetInt(Var(a, 97), 50);
        Object235_Step(a, a);
        EXPECT_EQ(Global(42).ToReal(), speed > 1 ? a->GetId() : -1);
        // The charger itself is gone after its kill; at exactly speed 1 it stays and the target is
        // not hit.
        EXPECT_EQ(world.CountInstances(235), speed > 1 ? 0 : 1);
    }
    // On patrol, blocked ahead: it turns right (-10) and remembers the sense.
    Clear({0, 235});
    Wall(410, 400);
    Self a = Actor(235, 0, 1, 127);
    SetInt(Var(a, 346), 0);
    Object235_Step(a, a);
    // The turn of -10 from 0 reads back as 350, because direction is kept from 0 up to 360;
    // variable 93 holds its sign.
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 350);
    EXPECT_EQ(Show(a, 93), "int -1");
}

}  // namespace
}  // namespace vgame_test
