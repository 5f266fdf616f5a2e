// The wall follower (object 41): one turn of the wall-following patrol (its
// probes 8 pixels ahead and to the wall side, swinging objects as walls),
// the straight run, the noticing through the runtime's stepped line test
// (none under mask 8), the alert countdown, the rebounding chase, the
// 20-step path-end check of the search, and the sight reaction's later
// steps by a direct call. Boxes are 16 x 16: a wall 16 pixels off blocks an
// 8-pixel probe towards it without touching the member.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/Scripts.h"
#include "vrt/CollisionBuiltins.h"

namespace families {
namespace {

using namespace vgame;

constexpr int kTurned = 43, kMode = 51, kMarker = 87, kCountdown = 97, kWallSide = 126, kAlert = 131, kCorner = 179,
              kPatrol = 190;

class WallFollower : public vgame_test::ObjectsZeroWorld {
protected:
    // A member at (300, 300) in the patrol: heading `heading`, speed 1.
    Self Member(double heading, int side = -1) {
        Self m = Make("m" + std::to_string(++made), 41, 300, 300);
        SetInt(Var(m, kMode), 0);
        SetInt(Var(m, kCountdown), 0);
        SetInt(Var(m, kAlert), -1);
        SetInt(Var(m, kPatrol), 0);
        SetInt(Var(m, kCorner), 0);
        SetInt(Var(m, kTurned), 0);
        SetInt(Var(m, kWallSide), side);
        SetInt(Var(m, vrt::kVarSpeed), 1);
        SetReal(Var(m, vrt::kVarDirection), heading);
        return m;
    }
    Self Wall(double x, double y, int object = 9, int solid = 1) {
        Self w = Make("wall" + std::to_string(++made), object, x, y);
        SetInt(Var(w, vrt::kVarSolid), solid);
        return w;
    }
    Self Target(double x, double y) { return Make("target" + std::to_string(++made), 0, x, y); }
    void Step(Self m) { scripts::StepFamilyMember41(m, m, Args()); }
    void FollowWall(Self m) { scripts::FollowWallStep(m, m, Args()); }
    double Dir(Self m) { return Var(m, vrt::kVarDirection).ToReal(); }
    double Num(Self m, int n) { return Var(m, n).ToReal(); }
    int made = 0;
};

TEST_F(WallFollower, OneTurnOfTheWallFollowingPatrol) {
    // Walls: "north" 16 px up blocks the way ahead at headings near 90;
    // "west" 22 px left and "south" 22 px down touch only the side probe.
    struct Case {
        const char* what;
        double heading;
        int side, corner, turned;
        const char* wall;
        double heading2;
        int corner2, turned2, patrol2;
    };
    const Case cases[] = {
        {"way ahead blocked: snapped to 90, turned away to 80", 93, -1, 0, 0, "north", 80, 0, 0, 0},
        {"ahead and left free: snapped, turned towards the wall", 93, -1, 0, 0, "none", 100, 1, 10, 0},
        {"past 180 degrees, landing on an axis: straight run", 173, -1, 0, 180, "none", 180, 1, 190, 1},
        {"past 180 degrees, off the axis: still following", 93, -1, 0, 180, "none", 100, 1, 190, 0},
        {"exactly 180 degrees on an axis: still following", 173, -1, 0, 170, "none", 180, 1, 180, 0},
        {"wall beside, rounding a corner: on towards it", 100, -1, 1, 0, "west", 110, 1, 0, 0},
        {"wall beside, corner on an axis: corner done", 180, -1, 1, 0, "south", 180, 0, 0, 0},
        {"wall beside, no corner, off the axis: away to 90", 100, -1, 0, 0, "west", 90, 0, 0, 0},
        {"wall on the right, way ahead blocked: turned left", 87, 1, 0, 0, "north", 100, 0, 0, 0},
        {"wall on the right, both free: turned right", 87, 1, 0, 0, "none", 80, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self m = Member(c.heading, c.side);
        SetInt(Var(m, kCorner), c.corner);
        SetInt(Var(m, kTurned), c.turned);
        const std::string wall = c.wall;
        if (wall == "north") Wall(300, 284);
        if (wall == "west") Wall(278, 300);
        if (wall == "south") Wall(300, 322);
        FollowWall(m);
        EXPECT_NEAR(Dir(m), c.heading2, 1e-9);
        EXPECT_EQ(Num(m, kCorner), c.corner2);
        EXPECT_EQ(Num(m, kTurned), c.turned2);
        EXPECT_EQ(Num(m, kPatrol), c.patrol2);
        for (int o : {41, 9}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, SwingingObjectsAreWallsOnlyWhileItProbes) {
    Self m = Member(93);
    Self swinging = Wall(300, 284, 21, 0);
    FollowWall(m);
    EXPECT_NEAR(Dir(m), 80, 1e-9);  // blocked ahead, as by a wall
    EXPECT_EQ(Show(swinging, vrt::kVarSolid), "int 0");
    Self free = Member(93);
    Destroy(swinging);
    world.CountInstances(0);
    FollowWall(free);
    EXPECT_NEAR(Dir(free), 100, 1e-9);
}

TEST_F(WallFollower, TheStraightRun) {
    // Patrol flag 1, heading 95: snapped to 100, turned to 90 by the wall
    // side; a blocked way 8 steps of motion ahead ends the run, and the
    // wall-following turn waits for the next step.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked ahead" : "free ahead");
        Self m = Member(95);
        SetInt(Var(m, kPatrol), 1);
        SetInt(Var(m, kCorner), 1);
        if (blocked) Wall(300, 284);
        Step(m);
        EXPECT_NEAR(Dir(m), 90, 1e-9);
        EXPECT_EQ(Num(m, kCorner), 0);
        EXPECT_EQ(Num(m, kPatrol), blocked ? 0 : 1);
        if (blocked) {
            Step(m);
            EXPECT_NEAR(Dir(m), 80, 1e-9) << "the wall-following turn, away from the wall ahead";
        }
        for (int o : {41, 9}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, AStoppedMemberStartsRunningStraight) {
    Self m = Member(93);
    SetInt(Var(m, vrt::kVarSpeed), 0);
    SetInt(Var(m, kCorner), 1);
    Step(m);
    EXPECT_EQ(Num(m, vrt::kVarSpeed), 1);
    EXPECT_EQ(Num(m, kPatrol), 1);
    // Snapped to 90, then the wall-following turn: left free, towards the wall.
    EXPECT_NEAR(Dir(m), 100, 1e-9);
    EXPECT_EQ(Num(m, kCorner), 1);
}

TEST_F(WallFollower, BoxedInOrWithoutAWallSideTheStepStillEnds) {
    struct Case { const char* what; int side; bool boxed, straight; double heading2; };
    const Case cases[] = {
        {"boxed in, following: one turn away a step", -1, true, false, 90 - 10 * 30},
        {"boxed in, running straight: the run ends", -1, true, true, 90 - 10 * 29},
        {"wall side 0, following in the open: no turn", 0, false, false, 90},
        {"wall side 0, boxed in: no turn", 0, true, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self m = Member(90, c.side);
        SetInt(Var(m, kPatrol), c.straight ? 1 : 0);
        if (c.boxed) {
            Wall(300, 284);
            Wall(300, 316);
            Wall(284, 300);
            Wall(316, 300);
        }
        for (int i = 0; i < 30; ++i) Step(m);
        EXPECT_EQ(std::fmod(std::fmod(Dir(m) - c.heading2, 360) + 360, 360), 0) << Dir(m);
        EXPECT_EQ(X(m), 300);
        for (int o : {41, 9}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, NoticingThroughTheSteppedLineTest) {
    struct Case { const char* what; double tx, ty; bool wall; int mask, mode2; };
    const Case cases[] = {
        {"clear line: the chase starts in the same step", 400, 300, false, 0, 1},
        {"a wall between: still patrolling", 400, 300, true, 0, 0},
        {"target within 8 px: no point tested, clear", 305, 300, false, 0, 1},
        {"clear line under mask 8: never notices", 400, 300, false, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        Self m = Member(0);
        SetInt(Var(m, kPatrol), 1);  // running straight east: no turn in the way
        SetInt(Var(m, kMarker), 0);
        GivePath(m);
        if (c.wall) Wall(350, 300);
        Target(c.tx, c.ty);
        Step(m);
        EXPECT_EQ(Num(m, kMode), c.mode2);
        EXPECT_EQ(Num(m, kMarker), c.mask == 8 ? 1 : 0);
        if (c.mode2 == 1) {
            EXPECT_TRUE(EqInt(Var(m, vrt::kVarPathIndex), -1)) << "the path is ended";
            EXPECT_EQ(Num(m, kCountdown), 0) << "the chase ran";
            EXPECT_EQ(Num(m, kAlert), 10) << "the chase's clear line";
        } else {
            EXPECT_EQ(Num(m, kAlert), -1);
            EXPECT_EQ(Num(m, kCountdown), c.mask == 8 ? 0 : 30);
        }
        for (int o : {41, 9, 0}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
    ASSERT_TRUE(world.SetGlobal(58, "0"));
}

TEST_F(WallFollower, UnderMask8TheAlertCountdownStillRuns) {
    // Back in the patrol with the countdown a chase step left (10): the
    // chase starts again without a sighting; with -1 nothing happens.
    ASSERT_TRUE(world.SetGlobal(58, "8"));
    Self m = Member(0);
    SetInt(Var(m, kPatrol), 1);
    SetInt(Var(m, kAlert), 10);
    Target(300, 500);  // behind no wall, far: the chase's line is clear
    Step(m);
    EXPECT_EQ(Num(m, kMarker), 1);
    EXPECT_EQ(Num(m, kMode), 1);
    Self calm = Member(0);
    SetInt(Var(calm, kPatrol), 1);
    for (int i = 0; i < 3; ++i) Step(calm);
    EXPECT_EQ(Num(calm, kMode), 0);
    EXPECT_EQ(Num(calm, kAlert), -1);
    ASSERT_TRUE(world.SetGlobal(58, "0"));
}

TEST_F(WallFollower, TheRebound) {
    struct Case { const char* what; double heading, speed, tx, ty; double speed2; bool reboundUp; };
    const Case cases[] = {
        {"speed 4.8 towards a target 100 px off: capped at 5", 0, 4.8, 400, 300, 5, false},
        {"within 4 px: stopped", 0, 2, 303, 300, 0, false},
        {"a wall above: vspeed reversed", 90, 4.8, 400, 300, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self m = Member(c.heading);
        SetInt(Var(m, kMode), 1);
        SetInt(Var(m, kCountdown), 7);
        SetReal(Var(m, vrt::kVarSpeed), c.speed);
        if (c.reboundUp) Wall(300, 280);
        Target(c.tx, c.ty);
        Tmp tx = Real(c.tx), ty = Real(c.ty), third = Int(10), step = Int(4);
        RunScript(scripts::ChaseTargetWithRebound, m, m, tx, ty, third, step);
        if (c.reboundUp) {
            EXPECT_NEAR(Num(m, vrt::kVarVSpeed), 4.8, 1e-9);
            EXPECT_NEAR(Num(m, vrt::kVarHSpeed), 0.5, 1e-9);
        } else {
            EXPECT_NEAR(Num(m, vrt::kVarSpeed), c.speed2, 1e-9);
        }
        EXPECT_EQ(Num(m, kCountdown), 0);
        EXPECT_EQ(Num(m, kMode), 1);  // a clear line keeps the chase
        EXPECT_EQ(Num(m, kAlert), 10);
        for (int o : {41, 9, 0}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, TheSearchChecksForItsPathsEndEvery20Steps) {
    struct Case { const char* what; int countdown; bool path; int countdown2, mode2, patrol2; };
    const Case cases[] = {
        {"countdown 0, on a path: 19, still searching", 0, true, 19, 3, 0},
        {"countdown 5: only counted", 5, false, 4, 3, 0},
        {"countdown 0, the path over: patrol again", 0, false, 19, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self m = Member(0);
        SetInt(Var(m, kMode), 3);
        SetInt(Var(m, kCountdown), c.countdown);
        if (c.path) GivePath(m);
        Wall(350, 300);
        Target(400, 300);
        Step(m);
        EXPECT_EQ(Num(m, kCountdown), c.countdown2);
        EXPECT_EQ(Num(m, kMode), c.mode2);
        EXPECT_EQ(Num(m, kPatrol), c.patrol2);
        for (int o : {41, 9, 0}) for (Self s : vgame_test::Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, SeenAcrossSeeThroughInstancesTheSearchStartsAtOnce) {
    // Mode 2 in one step: mode 3, a path near the target at speed 3 on the
    // room's motion grid, and the mode-3 check in the same step.
    Tmp grid;
    vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 80, 45, 16, 16);
    Set(Global(585), grid);
    world.QueueRandom({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    Self m = Member(0);
    SetInt(Var(m, kMode), 2);
    SetInt(Var(m, kCountdown), 5);
    Target(400, 300);
    Step(m);
    EXPECT_EQ(Num(m, kMode), 3);
    EXPECT_TRUE(GeInt(Var(m, vrt::kVarPathIndex), 0));
    EXPECT_EQ(Num(m, vrt::kVarPathSpeed), 3);
    EXPECT_EQ(Num(m, kCountdown), 4);
}

TEST_F(WallFollower, WithoutATargetThePatrolResumes) {
    for (int mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        Self m = Member(0);
        SetInt(Var(m, kMode), mode);
        SetInt(Var(m, kPatrol), 0);
        Step(m);
        EXPECT_EQ(Num(m, kMode), 0);
        EXPECT_EQ(Num(m, kPatrol), mode > 0 ? 1 : 0);
        Destroy(m);
        world.CountInstances(0);
    }
}

TEST_F(WallFollower, TheSightReactionsLaterStepsByADirectCall) {
    // Reached only by a direct call: a blocked line while on a path marks
    // it; a finished path returns to the patrol with the heading snapped and
    // the sprite kept; a clear line chases.
    Self m = Member(95);
    SetInt(Var(m, kMode), 3);
    SetInt(Var(m, kMarker), 0);
    Set(Var(m, vrt::kVarSpriteIndex), Sprite<560>());
    GivePath(m);
    SetInt(Var(m, vrt::kVarPathPosition), 1);
    Wall(350, 300);
    Target(400, 300);
    Tmp tx = Real(400), ty = Real(300), step = Int(4);
    RunScript(scripts::ReactToSightOfTargetOfObject41, m, m, tx, ty, step);
    EXPECT_EQ(Num(m, kMarker), 1);
    EXPECT_EQ(Num(m, kMode), 0);
    EXPECT_EQ(Num(m, kPatrol), 1);
    EXPECT_NEAR(Dir(m), 100, 1e-9);
    EXPECT_TRUE(EqInt(Var(m, vrt::kVarPathIndex), -1));
    EXPECT_EQ(Num(m, vrt::kVarImageIndex), 0);
    EXPECT_NEAR(Num(m, vrt::kVarImageSpeed), 0.2, 1e-9);
    EXPECT_EQ(Show(m, vrt::kVarSpriteIndex), "sprite 560");
    EXPECT_EQ(Num(m, kCountdown), 20);

    Self seeing = Member(0);
    SetInt(Var(seeing, kMode), 3);
    Target(300, 200);
    Tmp tx2 = Real(300), ty2 = Real(200);
    RunScript(scripts::ReactToSightOfTargetOfObject41, seeing, seeing, tx2, ty2, step);
    EXPECT_EQ(Num(seeing, kMode), 1);
    EXPECT_EQ(Num(seeing, vrt::kVarSpeed), 2);
    EXPECT_NEAR(Dir(seeing), 90, 1e-9);
    EXPECT_EQ(Num(seeing, kCountdown), 20);
}

}  // namespace
}  // namespace families
