// The line traces, the grid-path walks and the chase sight checks, against a
// real collision manager (16 x 16 boxes) and a real motion grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestCollisions.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/CollisionManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"

namespace {

using namespace vgame;

class EnemySight : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        collisions = std::make_unique<TestCollisions>(world);
        StubTrace().clear();
    }
    void TearDown() override { collisions.reset(); }
    // An instance with a 16 x 16 box whose top-left corner is at (x, y).
    Self Solid(const std::string& name, int object, double x, double y) { return collisions->Solid(name, object, x, y); }
    int Trace(Self self, double x0, double y0, double x1, double y1, double step) {
        Tmp c = Share(Object<39>()), b = Share(Object<21>()), a = Share(Object<9>());
        Tmp s = Real(step), ty = Real(y1), tx = Real(x1), y = Real(y0), x = Real(x0);
        Tmp r = CallScript(scripts::TraceLineForObjects, self, self, x, y, tx, ty, s, a, b, c);
        return r->ToInt();
    }
    // A motion grid over the room in global 585 (32-pixel cells) and a path
    // value in variable 122 of `self`.
    void MakeGrid(Self self) {
        Tmp grid;
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 40, 23, 32, 32);
        Set(Global(585), grid);
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, 122), path);
    }

    TestWorld world;
    std::unique_ptr<TestCollisions> collisions;
};

// The walker's box spans [100, 115]; a wall of object 9 at `wall` spans
// [wall, wall + 15] on the same rows.
TEST_F(EnemySight, TraceStepsAlongTheLineFromSelfAndPutsItBack) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1, step;
        double wall;
        int hit;
    };
    const Case cases[] = {
        {"start equals end", 100, 100, 100, 100, 3, 110, 0},  // even a touching wall is not tested
        {"100 px at 3: last point 99", 100, 100, 200, 100, 3, 214, 1},
        {"100 px at 3: nothing at 102", 100, 100, 200, 100, 3, 215, 0},
        {"10 px at 4: three steps, 12 px", 100, 100, 110, 100, 4, 127, 1},
        {"10 px at 4: not 16 px", 100, 100, 110, 100, 4, 128, 0},
        {"1 px at 3: no step", 100, 100, 101, 100, 3, 116, 0},
        {"2 px at 3: one full step", 100, 100, 102, 100, 3, 118, 1},
        {"step 0", 100, 100, 200, 100, 0, 116, 0},
        {"negative step", 100, 100, 200, 100, -3, 116, 0},
        {"measured elsewhere, walked from self", 500, 500, 530, 500, 3, 145, 1},
        {"measured elsewhere, 30 px only", 500, 500, 530, 500, 3, 146, 0},
    };
    for (const Case& c : cases) {
        Self walker = Solid("walker", 3, 100, 100);
        Self wall = Solid("wall", 9, c.wall, 100);
        EXPECT_EQ(Trace(walker, c.x0, c.y0, c.x1, c.y1, c.step), c.hit) << c.what;
        EXPECT_EQ(Var(walker, vrt::kVarX).ToReal(), 100.0) << c.what;
        EXPECT_EQ(Var(walker, vrt::kVarY).ToReal(), 100.0) << c.what;
        SetInt(Var(wall, vrt::kVarY), 600);  // out of the way of the next case
        SetInt(Var(walker, vrt::kVarY), 640);
    }
}

TEST_F(EnemySight, TraceTestsEachObstacleArgumentAndAWallTouchedOnlyAtTheStartIsNoHit) {
    Self walker = Solid("walker", 3, 100, 100);
    Solid("touching", 21, 114, 100);  // touches at the start only: the walk goes left
    EXPECT_EQ(Trace(walker, 100, 100, 40, 100, 3), 0);
    Solid("left", 39, 60, 100);  // the third obstacle argument
    EXPECT_EQ(Trace(walker, 100, 100, 40, 100, 3), 1);
    Tmp obstacle = Share(Object<39>()), s = Int(3), ty = Int(100), tx = Int(40), y = Int(100), x = Int(100);
    Tmp two = CallScript(scripts::TraceLineForTwoObjects, walker, walker, x, y, tx, ty, s, obstacle, obstacle);
    EXPECT_EQ(TestWorld::Show(two), "int 1");
    Tmp nine = Share(Object<9>());
    Tmp one = CallScript(scripts::TraceLineForObject, walker, walker, x, y, tx, ty, s, nine);
    EXPECT_EQ(TestWorld::Show(one), "int 0");
}

TEST_F(EnemySight, GridPathStartsPickTheirGoalSpeedAndFailure) {
    Self actor = world.Create("actor", 3, 64, 64);
    MakeGrid(actor);
    Self target = world.Create("target", 44, 100, 200);
    ASSERT_NE(target, nullptr);
    struct Case {
        const char* what;
        void (*script)(Self, Self, const Args&);
        std::vector<double> draws;
        std::string speed;  // path_speed after a successful start
    };
    const Case found[] = {
        {"to its start point", scripts::StartGridPathToTarget, {}, "real 1"},
        {"near the target", scripts::StartGridPathNearTarget, {0.5, 0.5}, "real 2"},
        {"around the target", scripts::StartGridPathAroundTarget, {0.5, 0.5}, "real 4"},
        {"to the last seen point", scripts::StartGridPathToLastSeenPoint, {0.5, 0.5}, "real 2"},
    };
    world.SetVariable("actor", 127, "300");
    world.SetVariable("actor", 195, "300");
    world.SetVariable("actor", 264, "400");
    world.SetVariable("actor", 265, "100");
    for (const Case& c : found) {
        world.SetVariable("actor", vrt::kVarSpeed, "3");
        world.QueueRandom(c.draws);
        RunScript(c.script, actor, actor);
        EXPECT_EQ(world.ShowVariable("actor", vrt::kVarPathSpeed), c.speed) << c.what;
        EXPECT_EQ(world.ShowVariable("actor", vrt::kVarPathPosition), "int 0") << c.what;
        EXPECT_TRUE(GtInt(Var(actor, vrt::kVarPathIndex), 0)) << c.what;
        EXPECT_EQ(Var(actor, vrt::kVarSpeed).ToReal(), 0.0) << c.what;
    }
    // No path (a goal off the grid): the walk stays ended; two scripts snap
    // the direction to tens, halves upwards.
    world.SetVariable("actor", 127, "5000");
    world.SetVariable("actor", 264, "5000");
    world.SetVariable("actor", 156, "5000");
    world.SetVariable("target", vrt::kVarX, "5000");
    struct Snap {
        double before;
        double after;
    };
    const Snap snaps[] = {{123, 120}, {125, 130}, {356, 0}, {4.9, 0}};
    for (const Snap& s : snaps) {
        SetReal(Var(actor, vrt::kVarDirection), s.before);
        world.QueueRandom({0.5, 0.5});
        RunScript(scripts::StartGridPathNearTarget, actor, actor);
        EXPECT_EQ(Var(actor, vrt::kVarDirection).ToReal(), s.after) << s.before;
        EXPECT_EQ(Var(actor, vrt::kVarPathSpeed).ToReal(), 0.0);
        SetReal(Var(actor, vrt::kVarDirection), s.before);
        world.QueueRandom({0.5, 0.5});
        RunScript(scripts::StartGridPathToLastSeenPoint, actor, actor);
        EXPECT_EQ(Var(actor, vrt::kVarDirection).ToReal(), s.after) << s.before;
    }
    SetReal(Var(actor, vrt::kVarDirection), 47);
    world.SetVariable("actor", vrt::kVarSpeed, "2");
    RunScript(scripts::StartGridPathToTarget, actor, actor);
    EXPECT_EQ(Var(actor, vrt::kVarDirection).ToReal(), 47.0);  // no snap, speed kept
    EXPECT_EQ(Var(actor, vrt::kVarSpeed).ToReal(), 2.0);
    EXPECT_EQ(Var(actor, vrt::kVarPathSpeed).ToReal(), 0.0);
    // The stored-point walk: 190 := 1, 51 := 0, scales 1 whatever happened.
    world.SetVariable("actor", 51, "2");
    world.SetVariable("actor", vrt::kVarImageXScale, "2");
    Tmp path = Share(VarHandle(actor, 122));
    RunScript(scripts::StartPathToStoredPoint, actor, actor, path);
    EXPECT_EQ(world.ShowVariable("actor", 190), "int 1");
    EXPECT_EQ(world.ShowVariable("actor", 51), "int 0");
    EXPECT_EQ(Var(actor, vrt::kVarImageXScale).ToReal(), 1.0);
    EXPECT_EQ(Var(actor, vrt::kVarImageYScale).ToReal(), 1.0);
}

TEST_F(EnemySight, NearTargetGoalLiesInTheSquareAroundTheTargetAndNeedsATarget) {
    Self actor = world.Create("actor", 3, 64, 64);
    MakeGrid(actor);
    world.SetVariable("actor", vrt::kVarSpeed, "3");
    // No instance of object 44: nothing is ended, searched or started.
    world.SetVariable("actor", vrt::kVarPathSpeed, "5");
    RunScript(scripts::StartGridPathNearTarget, actor, actor);
    RunScript(scripts::StartGridPathAroundTarget, actor, actor);
    EXPECT_EQ(world.ShowVariable("actor", vrt::kVarPathSpeed), "int 5");
    EXPECT_EQ(Var(actor, vrt::kVarSpeed).ToReal(), 3.0);
    // Target at (100, 200): the goal's y offset is drawn first. The search
    // fails only for a goal off the grid, so the extreme draws still walk.
    world.Create("target", 44, 100, 200);
    for (double f : {0.0, 0.999}) {
        world.QueueRandom({f, f});
        RunScript(scripts::StartGridPathNearTarget, actor, actor);
        EXPECT_EQ(world.ShowVariable("actor", vrt::kVarPathSpeed), "real 2") << f;
    }
}

TEST_F(EnemySight, ChaseChecksCountDownThenSetTheSightState) {
    Self chaser = Solid("chaser", 3, 100, 100);
    MakeGrid(chaser);
    Self target = world.Create("target", 44, 200, 100);
    ASSERT_NE(target, nullptr);
    // A countdown above 0 only counts.
    for (auto script : {scripts::ChaseTargetStep, scripts::ChaseTargetStepSimple}) {
        world.SetVariable("chaser", 97, "5");
        world.SetVariable("chaser", 51, "0");
        RunScript(script, chaser, chaser);
        EXPECT_EQ(world.ShowVariable("chaser", 97), "int 4");
        EXPECT_EQ(world.ShowVariable("chaser", 51), "int 0");
    }
    // 220 px away: only the countdown is reset.
    world.SetVariable("target", vrt::kVarX, "320");
    for (auto script : {scripts::ChaseTargetStep, scripts::ChaseTargetStepSimple}) {
        world.SetVariable("chaser", 97, "0");
        RunScript(script, chaser, chaser);
        EXPECT_EQ(world.ShowVariable("chaser", 97), "int 30");
        EXPECT_EQ(world.ShowVariable("chaser", 51), "int 0");
    }
    // In plain sight at 100 px: state 1, walk ended, next check 31 calls on.
    world.SetVariable("target", vrt::kVarX, "200");
    world.SetVariable("chaser", 97, "0");
    RunScript(scripts::ChaseTargetStep, chaser, chaser);
    EXPECT_EQ(world.ShowVariable("chaser", 51), "int 1");
    int calls = 0;
    world.SetVariable("chaser", 51, "0");
    while (EqInt(Var(chaser, 51), 0) && calls < 40) {
        RunScript(scripts::ChaseTargetStep, chaser, chaser);
        ++calls;
    }
    EXPECT_EQ(calls, 31);
    // Seen across object 55: state 2, delay 10, last seen point stored.
    Self pane = Solid("pane", 55, 150, 100);
    world.SetVariable("chaser", 97, "0");
    RunScript(scripts::ChaseTargetStep, chaser, chaser);
    EXPECT_EQ(world.ShowVariable("chaser", 51), "int 2");
    EXPECT_EQ(world.ShowVariable("chaser", 13), "int 10");
    EXPECT_EQ(world.ShowVariable("chaser", 264), "real 200");
    EXPECT_EQ(world.ShowVariable("chaser", 265), "real 100");
    // The simple check makes no second trace: state 1.
    world.SetVariable("chaser", 97, "0");
    world.SetVariable("chaser", 51, "0");
    RunScript(scripts::ChaseTargetStepSimple, chaser, chaser);
    EXPECT_EQ(world.ShowVariable("chaser", 51), "int 1");
    SetInt(Var(pane, vrt::kVarY), 600);
}

TEST_F(EnemySight, LostSightStartsAPathBySightStateAndSnapsOnlyInTheFullCheck) {
    Self chaser = Solid("chaser", 3, 100, 100);
    MakeGrid(chaser);
    world.Create("target", 44, 200, 100);
    Solid("wall", 9, 150, 100);
    struct Case {
        void (*script)(Self, Self, const Args&);
        const char* before;  // sight state
        double direction;    // after
        double speed;        // path_speed after
    };
    const Case cases[] = {
        {scripts::ChaseTargetStep, "0", 47, 0},        // never seen: delay only
        {scripts::ChaseTargetStep, "1", 50, 2},        // near the target, snapped
        {scripts::ChaseTargetStep, "2", 50, 2},        // to the last seen point
        {scripts::ChaseTargetStep, "3", 50, 0},        // other: no path, snapped
        {scripts::ChaseTargetStepSimple, "1", 47, 2},  // no snap
    };
    world.SetVariable("chaser", 264, "200");
    world.SetVariable("chaser", 265, "160");
    for (const Case& c : cases) {
        world.SetVariable("chaser", 97, "0");
        world.SetVariable("chaser", 51, c.before);
        world.SetVariable("chaser", vrt::kVarPathSpeed, "0");
        SetReal(Var(chaser, vrt::kVarDirection), 47);
        world.QueueRandom({0.5, 0.5});
        RunScript(c.script, chaser, chaser);
        EXPECT_EQ(world.ShowVariable("chaser", 51), "int 0") << c.before;
        EXPECT_EQ(world.ShowVariable("chaser", 13), "int 20") << c.before;
        EXPECT_EQ(Var(chaser, vrt::kVarDirection).ToReal(), c.direction) << c.before;
        EXPECT_EQ(Var(chaser, vrt::kVarPathSpeed).ToReal(), c.speed) << c.before;
    }
}

// A step far below the line's length asks for more steps than the walk
// makes: it stops after 100,000 (here 100 px) and says so in the log.
TEST_F(EnemySight, TraceWalkIsBoundedForATinyStep) {
    Self walker = Solid("walker", 3, 100, 100);
    Solid("far", 9, 100 + 150 + 16, 100);  // reached at 150 px, beyond the bound
    EXPECT_EQ(Trace(walker, 100, 100, 1100, 100, 0.001), 0);
    Solid("near", 9, 100 + 90 + 16, 100);  // reached at 90 px, within it
    EXPECT_EQ(Trace(walker, 100, 100, 1100, 100, 0.001), 1);
    EXPECT_EQ(Var(walker, vrt::kVarX).ToReal(), 100.0);
}

}  // namespace
