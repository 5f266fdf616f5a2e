// The grid-path family's sight decisions, steering, attack, motion grid and
// step scripts, against a real collision manager (16 x 16 boxes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/CollisionManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/PathGrid.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

// Puts a collision manager of its own in place of the installed service and current manager for
// one test, and hands both back afterwards. Tests place boxes with Body, set script inputs as
// numbered instance variables, run a script through AtPoint or RunScript and read the variables
// back. Members are destroyed in reverse order, so `manager` goes before `world`; that is why no
// record may still point at a collision body when TearDown ends.
class Family : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        // The collision cells cover 1280 x 720 px, the same area that MakeGrid covers with its
        // motion grid.
        manager.SetUpRoomGrid(1280, 720, 64, 64);
        previousService = vrt::Install(static_cast<vrt::CollisionService*>(&manager));
        previousManager = vrt::SetCollisionManager(&manager);
        StubTrace().clear();
        // Both traces are emptied last, so that nothing recorded while the room was entered counts
        // as the work of a script under test.
        world.Trace().clear();
    }
    void TearDown() override {
        for (Self t : bodies) {
            // A test may have destroyed the instance, so `t` serves only as a map key here. It is
            // dereferenced only when the id noted at registration still leads to the same pointer;
            // otherwise the body is passed over.
            if (vrt::Host().FindInstanceTable(ids[t]) != t) continue;
            manager.ReleaseBody(static_cast<vrt::CollisionBody*>(t->GetRecord()->collisionBody));
            // The record outlives the manager, so its pointer to the released body must not stay
            // behind.
            t->GetRecord()->collisionBody = nullptr;
        }
        // Undone in the opposite order to SetUp, while `manager` still exists.
        vrt::SetCollisionManager(previousManager);
        vrt::Install(previousService);
    }
    // An instance with a 16 x 16 box at (x, y); solid when asked.
    Self Body(const std::string& name, int object, double x, double y, bool solid) {
        Self t = world.Create(name, object, x, y);
        // Sprite and solid flag are set before RegisterBody, so the body is registered with both
        // already in place.
        Set(Var(t, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Var(t, vrt::kVarSolid), solid ? 1 : 0);
        manager.RegisterBody(t->GetRecord());
        bodies.push_back(t);
        // The id is noted while the instance is certain to exist; TearDown compares it before
        // touching the pointer.
        ids[t] = t->GetId();
        return t;
    }
    // 80 x 45 cells of 16 px make 1280 x 720. No cell is marked as blocked, so a wall made with
    // Body does not stop a path search on this grid.
    void MakeGrid() {
        Tmp grid;
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 80, 45, 16, 16);
        Set(Global(585), grid);
    }
    // Only makes `self` look as if it were following a path: the index becomes valid, but the path
    // is empty and path_speed is not touched. Scripts that ask whether a path is running see one.
    void GivePath(Self self) {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, vrt::kVarPathIndex), path);
    }
    // Runs a script of (target x, target y, step) or (x, y, 10, step).
    void AtPoint(StatementScript script, Self self, double x, double y, bool ten = false) {
        // The step is 4 in both forms. With `ten` the value 10 goes in before the step, so the
        // flag must match the parameter list of the script being run.
        Tmp step = Int(4), t = Int(10), ty = Real(y), tx = Real(x);
        if (ten) {
            RunScript(script, self, self, tx, ty, t, step);
        } else {
            RunScript(script, self, self, tx, ty, step);
        }
    }
    // The walk to a free spot leaves both image scales at 1: a test arms
    // the x scale at 3 first, and a walk was asked for when it reads 1.
    static void ArmWanderProbe(Self self) { SetInt(Var(self, vrt::kVarImageXScale), 3); }
    // Stays true until ArmWanderProbe is called again, so each check needs its own arming.
    static bool Wandered(Self self) { return Var(self, vrt::kVarImageXScale).ToReal() == 1; }
    // A grid over the room and a path value in variable 122, so that the
    // walk to a free spot finds its path and leaves the sight state alone.
    void GiveWalk(Self self) {
        MakeGrid();
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, 122), path);
    }
    // Walks the object's instance list up to its end node. Instances from earlier cases are still
    // counted, so callers that loop compare a count before the script with one after it.
    int Count(int object) {
        int n = 0;
        vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
        for (auto* node = table->Instances().Begin(); node != table->Instances().End(); node = node->next) ++n;
        return n;
    }
    std::string V(const std::string& name, int slot) { return world.ShowVariable(name, slot); }

    TestWorld world;
    vrt::CollisionManager manager;
    vrt::CollisionService* previousService = nullptr;
    vrt::CollisionManager* previousManager = nullptr;
    std::vector<Self> bodies;
    std::map<Self, int32_t> ids;
};

// Variable 126 holds the side to turn to, 1 or -1.
TEST_F(Family, ProbeTurnsOnABlockedWayAndTowardsAnAxisOnAFreeOne) {
    Self a = Body("a", 3, 100, 100, false);
    struct Case {
        double direction;
        const char* side;
        bool blocked;
        double after;
    };
    // A turn is 10 degrees times the side: 95 on side -1 gives 85, a blocked 90 on side 1 gives
    // 100, and a blocked 355 gives 365, wrapped to 5. With a free way 90 already lies on an axis
    // and stays.
    const Case cases[] = {{90, "1", false, 90}, {95, "-1", false, 85}, {90, "1", true, 100}, {355, "1", true, 5}};
    for (const Case& c : cases) {
        Self wall = nullptr;
        if (c.blocked) {
            const double d = c.direction;
            // The wall sits 9 px along the direction of movement. Screen y grows downwards, hence
            // the minus before the sine: direction 90 puts it at (100, 91).
            wall = Body("wall", 9, 100 + 9 * std::cos(d * M_PI / 180), 100 - 9 * std::sin(d * M_PI / 180), true);
        }
        SetReal(Var(a, vrt::kVarDirection), c.direction);
        world.SetVariable("a", 126, c.side);
        RunScript(scripts::ProbeFreeSpaceAhead, a, a);
        EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), c.after) << c.direction;
        // Moved away instead of destroyed: the wall stays in `bodies` and TearDown releases it.
        if (wall != nullptr) SetInt(Var(wall, vrt::kVarY), 700);
    }
}

// The steps build on each other. Mode 1 in variable 51, reached on the clear line, is the value
// that the blocked call on a path must leave alone, so the order matters.
TEST_F(Family, ReactToSightCountsDownThenActsOnTheLine) {
    Self a = Body("a", 3, 100, 100, false);
    world.Create("target", 44, 300, 100);
    world.SetVariable("a", 97, "5");
    world.SetVariable("a", 51, "3");
    AtPoint(scripts::ReactToSightOfTarget, a, 300, 100);
    EXPECT_EQ(V("a", 97), "int 4");
    EXPECT_EQ(V("a", 51), "int 3");
    // A clear line: chase at speed 2 towards the point.
    world.SetVariable("a", 97, "0");
    // The target lies straight to the right, so the direction becomes 0. The check also restarts
    // the countdown in variable 97 at 20.
    AtPoint(scripts::ReactToSightOfTarget, a, 300, 100);
    EXPECT_EQ(V("a", 51), "int 1");
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 2.0);
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 0.0);
    EXPECT_EQ(V("a", 97), "int 20");
    // Blocked while on a path: only the marker.
    Self wall = Body("wall", 9, 200, 100, true);
    GivePath(a);
    // The previous check left 20 here. Without the reset the next call would only count down to 19
    // and never look at the line.
    world.SetVariable("a", 97, "0");
    SetReal(Var(a, vrt::kVarDirection), 125);
    AtPoint(scripts::ReactToSightOfTarget, a, 300, 100);
    EXPECT_EQ(V("a", 87), "int 1");
    EXPECT_EQ(V("a", 51), "int 1");
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 125.0);
    // Blocked without a path: patrol, snapped, speed 1.
    Tmp me = InstanceRef(a);
    // Ending the path makes the index negative, which leads the next call into the branch without
    // a path. There 125 is rounded to tens with halves going up, giving 130.
    vrt::Builtin_path_end(&me.handle(), &me.handle());
    world.SetVariable("a", 97, "0");
    AtPoint(scripts::ReactToSightOfTarget, a, 300, 100);
    EXPECT_EQ(V("a", 51), "int 0");
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 130.0);
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 1.0);
    // A finished search path (the line still blocked): patrol flag, the
    // preceding sprite.
    world.SetVariable("a", 97, "0");
    world.SetVariable("a", 7, "sprite 114");
    GivePath(a);
    // With a path present as well, a 1 in variable 23 is what sets this call apart from the
    // earlier blocked one, which changed only the marker.
    world.SetVariable("a", 23, "1");
    AtPoint(scripts::ReactToSightOfTarget, a, 300, 100);
    EXPECT_EQ(V("a", 51), "int 0");
    EXPECT_EQ(V("a", 190), "int 1");
    EXPECT_EQ(V("a", 7), "sprite 619");
    SetInt(Var(wall, vrt::kVarY), 700);
}

TEST_F(Family, DistanceDecisionsTestOnlyNearMovingOrPathedActors) {
    Self a = Body("a", 3, 100, 100, false);
    world.Create("target", 44, 340, 100);
    struct Case {
        const char* what;
        double targetX;
        const char* global58;
        const char* mode;
        const char* speed;
        bool wall;
        const char* sight, *modeAfter, *alertAfter;
        bool wanders;
    };
    // The actor stands at x 100, so a target at 340 is 240 px away and one at 210 is 110 px away.
    // At 110 px the line is tested while global 58 is 0, but not under mask 18 with its 100 px
    // range. Variable 108 reads 0 for a clear line and 1 for a line that is blocked or was not
    // tested.
    const Case cases[] = {
        {"far and idle: no test", 340, "0", "0", "0", false, "int 1", "int 0", "int -1", false},
        {"mask 18: 100 px range", 210, "18", "0", "0", false, "int 1", "int 0", "int -1", false},
        {"moving: tested at any range", 340, "0", "0", "1", false, "int 0", "int 0", "int 15", false},
        {"near, clear, searching: chase", 210, "0", "3", "0", false, "int 0", "int 1", "int -1", false},
        {"near, blocked, chasing: search", 210, "0", "1", "0", true, "int 1", "int 3", "int -1", true},
    };
    for (const Case& c : cases) {
        Self wall = c.wall ? Body("wall", 9, 150, 100, true) : nullptr;
        world.SetVariable("target", vrt::kVarX, std::to_string(static_cast<int>(c.targetX)));
        world.SetGlobal(58, c.global58);
        world.SetVariable("a", 51, c.mode);
        // "Moving" in these cases means variable 39, not the built-in speed.
        world.SetVariable("a", 39, c.speed);
        world.SetVariable("a", 97, "0");
        world.SetVariable("a", 131, "-1");
        StubTrace().clear();
        // Needed before the script runs: a walk that finds no path would change the mode, and the
        // expected 3 of the blocked case would be lost.
        GiveWalk(a);
        ArmWanderProbe(a);
        AtPoint(scripts::DecideChaseByDistance, a, c.targetX, 100);
        EXPECT_EQ(V("a", 108), c.sight) << c.what;
        EXPECT_EQ(V("a", 51), c.modeAfter) << c.what;
        EXPECT_EQ(V("a", 131), c.alertAfter) << c.what;
        // The countdown restarts at 30 in every case, including those where the distance rules out
        // a test of the line.
        EXPECT_EQ(V("a", 97), "int 30") << c.what;
        EXPECT_EQ(Wandered(a), c.wanders) << c.what;
        if (wall != nullptr) SetInt(Var(wall, vrt::kVarY), 700);
    }
}

TEST_F(Family, SteeringAcceleratesOutsideTheRadiusAndBrakesInside) {
    Self a = Body("a", 3, 100, 100, false);
    struct Case {
        double targetX;
        double speed, direction;
        double speedAfter;
        // False means that the direction is not checked. Those cases start at 0, already pointing
        // at the target, so a turn could not be told from none.
        bool turns;
    };
    // Braking takes off 0.25, so 0.1 becomes -0.15 and is not held at 0. Accelerating adds 0.5, so
    // 2.8 would reach 3.3 and is cut to 3.
    const Case cases[] = {
        {112, 0.1, 30, -0.15, true},  // exactly 12 px: brakes without a floor and turns
        {112.01, 0, 0, 0.5, false},   // just outside: accelerates
        {200, 2.8, 0, 3, false},      // held at 3
    };
    for (const Case& c : cases) {
        SetReal(Var(a, vrt::kVarDirection), c.direction);
        SetReal(Var(a, vrt::kVarSpeed), c.speed);
        StubTrace().clear();
        AtPoint(scripts::SteerTowardsPoint, a, c.targetX, 100, true);
        EXPECT_NEAR(Var(a, vrt::kVarSpeed).ToReal(), c.speedAfter, 1e-9) << c.targetX;
        // The turn: TurnAngleTowards(30, 0, 10) gives 20.
        if (c.turns) {
            EXPECT_NEAR(Var(a, vrt::kVarDirection).ToReal(), 20, 1e-9) << c.targetX;
        }
        EXPECT_EQ(V("a", 97), "int 0");
    }
    // No ammunition: the approach does nothing at all.
    world.SetVariable("a", 49, "0");
    world.SetVariable("a", 51, "2");
    StubTrace().clear();
    AtPoint(scripts::ApproachOrWander, a, 500, 100, true);
    EXPECT_EQ(V("a", 51), "int 2");
    EXPECT_TRUE(StubTrace().empty());
    // Beyond 280 px: a search, the cooldown untouched.
    world.Create("target", 44, 381, 100);
    // 381 - 100 is 281 px, one more than the limit. Ammunition must be above 0 here, or the
    // approach would return without acting, as it did just before.
    world.SetVariable("a", 49, "3");
    world.SetVariable("a", 13, "4");
    // No GiveWalk comes first, so the mode is not checked after this call, only the scale and the
    // cooldown.
    ArmWanderProbe(a);
    AtPoint(scripts::ApproachOrWander, a, 381, 100, true);
    EXPECT_TRUE(Wandered(a));
    EXPECT_EQ(V("a", 13), "int 4");
}

TEST_F(Family, AttackFiresTheWeaponItsSpriteShows) {
    Self a = Body("a", 3, 300, 300, false);
    struct Case {
        const char* what;
        const char* sprite;
        const char* cooldown;
        bool wall;
        int bullets, impacts, casings;
        const char* cooldownAfter;
        const char* mask;  // after
    };
    // Variable 7 holds the sprite that selects the weapon. Kind 3 makes 16 bullets of object 25
    // or, with its muzzle in a wall, 16 impacts of object 18. Casings are object 35. A cooldown
    // above 0 only drops by one, here from 3 to 2.
    const Case cases[] = {
        {"kind 3, free muzzle", "sprite 94", "0", false, 16, 0, 0, "int 15", "sprite 71"},
        {"kind 3, muzzle in a wall", "sprite 94", "0", true, 0, 16, 0, "int 15", "sprite 71"},
        {"kind 2 cooling down", "sprite 114", "3", false, 0, 0, 0, "int 2", "sprite 5"},
        {"kind 1", "sprite 625", "0", false, 1, 0, 1, "int 5", "sprite 71"},
        {"kind 4 keeps the mask", "sprite 138", "0", false, 1, 0, 1, "int 10", "sprite 5"},
        {"no weapon", "sprite 1", "0", false, 0, 0, 0, "int 0", "sprite 5"},
    };
    for (const Case& c : cases) {
        Self wall = c.wall ? Body("wall", 9, 308, 300, true) : nullptr;
        world.SetVariable("a", 7, c.sprite);
        world.SetVariable("a", 13, c.cooldown);
        world.SetVariable("a", 49, "5");
        world.SetVariable("a", 30, "0");
        // A known start value: if the script writes no mask, sprite 5 is still there afterwards.
        world.SetVariable("a", 133, "sprite 5");
        const int bullets = Count(25), impacts = Count(18), casings = Count(35);
        RunScript(scripts::FamilyAttackRoutine, a, a);
        EXPECT_EQ(Count(25) - bullets, c.bullets) << c.what;
        EXPECT_EQ(Count(18) - impacts, c.impacts) << c.what;
        EXPECT_EQ(Count(35) - casings, c.casings) << c.what;
        EXPECT_EQ(V("a", 13), c.cooldownAfter) << c.what;
        EXPECT_EQ(V("a", 133), c.mask) << c.what;
        // One attack costs one unit however many bullets or impacts it makes: the 16 of kind 3
        // still take 5 to 4. An attack that does not fire costs nothing.
        EXPECT_EQ(V("a", 49), c.bullets + c.impacts > 0 ? "int 4" : "int 5") << c.what;
        if (wall != nullptr) SetInt(Var(wall, vrt::kVarY), 700);
    }
    // A mirrored actor facing 0 throws its casing from angle 5, direction 70-100.
    world.SetVariable("a", 7, "sprite 43");
    world.SetVariable("a", 13, "0");
    world.SetVariable("a", 12, "-1");
    // The bullet's own create (its colour), its direction and speed, the
    // casing's own create (sign, spin), then the casing's direction.
    world.QueueRandom({0.5, 0.5, 0.5, 0.5, 0.5, 0.0});
    // Draws are used up in order. The sixth, 0.0, selects the lower end of 70-100, so a draw added
    // or dropped earlier would move the casing's direction away from 70.
    RunScript(scripts::FamilyAttackRoutine, a, a);
    // After the attack variable 42 refers to the casing, which spares a search among the casings
    // of earlier cases.
    Self casing = Var(a, 42).ToInstance();
    ASSERT_NE(casing, nullptr);
    EXPECT_EQ(casing->GetObjectIndex(), 35);
    EXPECT_EQ(Var(casing, vrt::kVarDirection).ToReal(), 70.0);
    // 5 px from the actor at 5 degrees is about 0.44 px upwards, so y is about 299.56.
    EXPECT_NEAR(Var(casing, vrt::kVarY).ToReal(), 300 - 5 * std::sin(5 * M_PI / 180), 0.01);
}

// With the instance pool full no bullet and no casing is made: the bullet
// is set up only while it exists (so draws nothing), the casing without that
// test, so it still draws its direction and speed. A kind-1 attack: 2 draws;
// the gunner's shot at the nearest member: 2 draws more than its cooldown
// step without a shot (with no object 44 its step ends after the shot).
TEST_F(Family, AtTheInstanceLimitTheCasingStillDraws) {
    Self a = Body("a", 3, 300, 300, false);
    world.SetVariable("a", 7, "sprite 625");
    world.SetVariable("a", 13, "0");
    world.SetVariable("a", 49, "5");
    world.SetVariable("a", 30, "0");
    Self g = Body("g", 649, 600, 300, false);
    Body("m", 6, 660, 300, false);
    world.SetVariable("g", 51, "0");
    world.SetVariable("g", 49, "5");
    // Filled only after the actors exist, since nothing more can be created from here on. A result
    // above 0 shows that there was room left to fill.
    ASSERT_GT(world.FillInstancePool(), 0);
    {
        // The supply of 20 is larger than needed, so Taken gives what the script really drew. The
        // block ends this source before the next one is set up.
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        RunScript(scripts::FamilyAttackRoutine, a, a);
        EXPECT_EQ(draws.Taken(), 2);
    }
    int taken[2] = {};
    // The results are indexed by cooldown: taken[1] is the step that only counts down, taken[0]
    // the one that shoots. Their difference leaves out draws that both steps make.
    for (int cooldown : {1, 0}) {
        world.SetVariable("g", 13, std::to_string(cooldown));
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        RunScript(scripts::StepFamilyMember649, g, g);
        taken[cooldown] = draws.Taken();
    }
    // The cooldown has restarted, so the shot was carried out although no bullet could be created.
    EXPECT_EQ(V("g", 13), "int 5");
    EXPECT_EQ(taken[0], taken[1] + 2);
    world.FreeInstancePool();
    // No bullet or casing came into being, so the draws counted above were made without one.
    EXPECT_EQ(Count(8) + Count(25) + Count(35), 0);
}

TEST_F(Family, MotionGridCoversTheRoomAndMarksSolidMovablesOnly) {
    // 1000 / 16 is 62.5 and 600 / 16 is 37.5. Neither size divides evenly, which shows that the
    // grid drops the partial cells: 62 columns and 37 rows.
    SetInt(*vrt::Builtins().room_width.value, 1000);
    SetInt(*vrt::Builtins().room_height.value, 600);
    Body("swing", 21, 32, 32, true);
    Body("loose", 21, 96, 32, false);
    // Run without an instance: the script takes the room size from the built-in variables and
    // leaves its grid in global 585.
    RunScript(scripts::BuildMotionGridForRoom, nullptr, nullptr);
    vrt::MotionGrid* grid = Global(585).GetMotionGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns, 62);
    EXPECT_EQ(grid->rows, 37);
    // Cells are stored row by row. Position (32, 32) falls in cell (2, 2) and (96, 32) in cell (6,
    // 2).
    auto blocked = [&](int column, int row) { return grid->cells[row * grid->columns + column] != 0; };
    EXPECT_TRUE(blocked(2, 2));
    EXPECT_FALSE(blocked(6, 2));
}

TEST_F(Family, StepScriptsGuardPatrolAndStrikeByTheirRow) {
    MakeGrid();
    Self g = Body("g", 3, 100, 100, false);
    Self target = world.Create("target", 44, 600, 600);
    ASSERT_NE(target, nullptr);
    // Guarding, mode 0: a path back when more than 4 px from the guard point.
    struct Guard {
        const char* guardX;
        bool walks;
    };
    // The actor is at x 100, so a guard point at 96 is exactly 4 px away and starts nothing, while
    // 95 is 5 px away and starts a walk at path speed 2.
    for (const Guard& c : {Guard{"96", false}, Guard{"95", true}}) {
        world.SetVariable("g", 156, c.guardX);
        world.SetVariable("g", 152, "100");
        world.SetVariable("g", 51, "0");
        world.SetVariable("g", 97, "9");
        world.SetVariable("g", 131, "-1");
        Tmp me = InstanceRef(g);
        // Each pass begins without a path, so that a path speed left by the previous pass cannot
        // pass for a new walk.
        vrt::Builtin_path_end(&me.handle(), &me.handle());
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(g, 122), path);
        RunScript(scripts::StepFamilyMember350, g, g);
        EXPECT_EQ(Var(g, vrt::kVarPathSpeed).ToReal(), c.walks ? 2.0 : 0.0) << c.guardX;
    }
    // A standing sprite (one with a follow-up): frozen, no path back.
    world.SetVariable("g", 7, "sprite 619");
    // 50 px from the guard point would start a walk with another sprite, so a path speed of 0
    // comes from the standing sprite.
    world.SetVariable("g", 156, "50");
    world.SetVariable("g", 97, "9");
    Tmp me = InstanceRef(g);
    vrt::Builtin_path_end(&me.handle(), &me.handle());
    RunScript(scripts::StepFamilyMember350, g, g);
    EXPECT_EQ(Var(g, vrt::kVarImageSpeed).ToReal(), 0.15);
    EXPECT_EQ(Var(g, vrt::kVarPathSpeed).ToReal(), 0.0);
    ClearStubResults();
    // The alert countdown at 1: subtract-then-test chases now, test-then-subtract next step.
    struct Alert {
        StatementScript script;
        const char* mode;
    };
    // Member 350 takes 1 down to 0 and then tests, so it is in mode 1 at once. Member 392 tests
    // while the value is still 1 and subtracts afterwards, so it is still in mode 0 after this
    // step.
    for (const Alert& c : {Alert{scripts::StepFamilyMember350, "int 1"}, Alert{scripts::StepFamilyMember392, "int 0"}}) {
        world.SetVariable("g", 51, "0");
        world.SetVariable("g", 97, "9");
        world.SetVariable("g", 131, "1");
        // The guard point is where the actor stands, so no walk back mixes with the alert.
        world.SetVariable("g", 156, "100");
        RunScript(c.script, g, g);
        EXPECT_EQ(V("g", 51), c.mode);
    }
    // Chasing with the cooldown out: a strike closer than 18 px, not at 18.
    for (auto [tx, strikes] : {std::pair{118.0, false}, std::pair{117.9, true}}) {
        SetReal(Var(target, vrt::kVarX), tx);
        SetReal(Var(target, vrt::kVarY), 100);
        world.SetVariable("g", 51, "1");
        world.SetVariable("g", 13, "0");
        world.SetVariable("g", 28, "0");
        world.SetVariable("g", 7, "sprite 111");
        // The position is put back in each pass because the limit is probed to a tenth of a pixel,
        // and any movement in the previous step would shift the distance.
        SetReal(Var(g, vrt::kVarX), 100);
        SetReal(Var(g, vrt::kVarY), 100);
        RunScript(scripts::StepFamilyMember350, g, g);
        EXPECT_EQ(V("g", 13), strikes ? "int 30" : "int 0") << tx;
        EXPECT_EQ(V("g", 7), strikes ? "sprite 117" : "sprite 111") << tx;
    }
    // No target: mode 0 (object 37's row also clears the alert).
    world.SetVariable("g", 51, "3");
    world.SetVariable("g", 131, "5");
    Tmp t = InstanceRef(target);
    vrt::Builtin_instance_destroy(t.handle());
    // The destroy is only pending until this flush; the step must find no target at all. `target`
    // must not be used from here on.
    vrt::FlushPendingDestroys();
    RunScript(scripts::StepFamilyMember37, g, g);
    EXPECT_EQ(V("g", 51), "int 0");
    EXPECT_EQ(V("g", 131), "int -1");
    // A diversion sprite of object 349's row: mode 0 after its script.
    world.SetVariable("g", 7, "sprite 627");
    world.SetVariable("g", 51, "1");
    StubTrace().clear();
    RunScript(scripts::StepFamilyMember349, g, g);
    EXPECT_EQ(V("g", 51), "int 0");
    EXPECT_EQ(V("g", 109), "int -1231423");  // the item search ran
}

TEST_F(Family, EveryCallSightAndTheVariantsOnASeeThroughLine) {
    Self a = Body("a", 3, 100, 100, false);
    world.Create("target", 44, 200, 100);
    Self pane = Body("pane", 55, 150, 100, false);
    struct Case {
        const char* what;
        StatementScript script;
        const char* mode;
        bool onPath;
        const char* modeAfter;
        bool pathEnded;
    };
    // The pane is not solid, yet it turns the result in variable 108 into 2. Both variants then
    // switch from mode 1 to 2 and end the path, while the plain distance check records the 2 but
    // keeps mode and path.
    const Case cases[] = {
        {"every-call check", scripts::UpdateSightFlag, "0", false, "int 2", false},
        {"variant reaction ends the walk", scripts::ReactToSightOfTargetVariant, "1", true, "int 2", true},
        {"variant distance check, any mode", scripts::DecideChaseByDistanceVariant, "1", true, "int 2", true},
        {"plain distance check: only from mode 0", scripts::DecideChaseByDistance, "1", true, "int 1", false},
    };
    for (const Case& c : cases) {
        world.SetVariable("a", 51, c.mode);
        world.SetVariable("a", 97, "0");
        if (c.onPath) GivePath(a);
        AtPoint(c.script, a, 200, 100);
        EXPECT_EQ(V("a", 108), "int 2") << c.what;
        EXPECT_EQ(V("a", 51), c.modeAfter) << c.what;
        if (c.onPath) {
            // A path index below 0 means that no path is being followed.
            EXPECT_EQ(!GeInt(Var(a, vrt::kVarPathIndex), 0), c.pathEnded) << c.what;
        }
    }
    // Clear: chase with the alert countdown at 10; blocked: search or patrol.
    SetInt(Var(pane, vrt::kVarY), 700);
    // Variable 97 is not reset before this call or the later ones: the every-call check looks at
    // the line whatever the countdown holds.
    AtPoint(scripts::UpdateSightFlag, a, 200, 100);
    EXPECT_EQ(V("a", 51), "int 1");
    EXPECT_EQ(V("a", 131), "int 10");
    Body("wall", 9, 150, 100, true);
    world.SetVariable("a", 39, "2");
    // Gives the walk a path to find, so that mode 3 is still there to be read after the call.
    GiveWalk(a);
    ArmWanderProbe(a);
    AtPoint(scripts::UpdateSightFlag, a, 200, 100);
    EXPECT_EQ(V("a", 51), "int 3");
    EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 0.0);
    EXPECT_TRUE(Wandered(a));
    world.SetVariable("a", 51, "0");
    // Armed again because the walk just before left the scale at 1, which would read as a second
    // walk. From mode 0 a blocked line starts none.
    ArmWanderProbe(a);
    AtPoint(scripts::UpdateSightFlag, a, 200, 100);
    EXPECT_EQ(V("a", 51), "int 0");
    EXPECT_FALSE(Wandered(a));
}

TEST_F(Family, ChaseAndAttackCountsTheCooldownThenFiresAndTurnsTheFacing) {
    Self a = Body("a", 3, 100, 100, false);
    world.Create("target", 44, 150, 100);
    world.SetVariable("a", 7, "sprite 94");
    world.SetVariable("a", 49, "5");
    world.SetVariable("a", 13, "2");
    // TurnAngleTowards(350, 0, 10) gives 360: the facing is not wrapped.
    std::vector<std::string> ammunition;
    // A cooldown of 2 goes to 1, then to 0, and only the third call fires, so the ammunition reads
    // 5, 5, 4.
    for (int call = 0; call < 3; ++call) {
        // Set again for each call, because the turn leaves 360 behind and the final check expects
        // one turn of 10 from 350.
        world.SetVariable("a", 30, "350");
        AtPoint(scripts::SteerTowardsPointAndAttack, a, 150, 100, true);
        ammunition.push_back(V("a", 49));
    }
    EXPECT_EQ(ammunition, (std::vector<std::string>{"int 5", "int 5", "int 4"}));
    EXPECT_EQ(V("a", 51), "int 1");
    EXPECT_EQ(V("a", 30), "real 360");
    EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), 0.0);
}

}  // namespace
