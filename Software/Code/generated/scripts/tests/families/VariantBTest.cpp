// The step scripts of the family's armed members (objects 6 and 166, 28, 30,
// 159, 347, 348, the two uncalled scripts and the gunner's machine): the
// alert countdown tested before it is lowered, the standing sprite ending the
// step (object 6 leaving the blockers solid), the idle forms, the place of
// the path animation, the diversion with its rebound, the members' own
// target test, the mode tests acting on a mode set earlier in the same step,
// a member boxed in, the registry, and the build's check of the rows.
// Boxes are 16 x 16: a wall 16 pixels off blocks an 8-pixel probe towards it
// without touching the member.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "vgame/Scripts.h"
#include "vrt/CollisionBuiltins.h"
#include "kxtest/Commands.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

constexpr int kCooldown = 13, kFacing = 30, kAmmunition = 49, kMode = 51, kCountdown = 97, kWanderPath = 122,
              kWallSide = 126, kAlert = 131, kGuardY = 152, kGuardX = 156, kCorner = 179, kPatrol = 190,
              kStartDirection = 247;

struct Script {
    const char* name;
    StatementScript run;
    int object;  // the object whose instance runs it
    bool ownTargetTest;
    bool reactionVariant;  // ReactToSightOfTargetVariant in mode 3
};

const Script kScripts[] = {
    {"StepFamilyMember6", scripts::StepFamilyMember6, 6, false, false},
    {"StepFamilyMember6 on object 166", scripts::StepFamilyMember6, 166, false, false},
    {"StepFamilyMember28", scripts::StepFamilyMember28, 28, true, true},
    {"StepFamilyMember30", scripts::StepFamilyMember30, 30, false, true},
    {"StepFamilyMember159", scripts::StepFamilyMember159, 159, true, true},
    {"StepFamilyMember347", scripts::StepFamilyMember347, 347, false, false},
    {"StepFamilyMember348", scripts::StepFamilyMember348, 348, false, false},
    {"StepUnusedFamilyMember627", scripts::StepUnusedFamilyMember627, 28, true, true},
    {"StepUnusedFamilyMember34", scripts::StepUnusedFamilyMember34, 28, true, true},
};

const Script& Named(const std::string& name) {
    for (const Script& s : kScripts)
        if (name == s.name) return s;
    ADD_FAILURE() << "no script " << name;
    return kScripts[0];
}

class ArmedMembers : public vgame_test::ObjectsZeroWorld {
protected:
    // A member of `object` at (300, 300), idle at its guard point, heading
    // east, standing, wall side +1, its noticing between two checks
    // (countdown 5), no alert, no ammunition, its own path in variable 122.
    Self Member(int object) {
        Self m = Make("m" + std::to_string(++made), object, 300, 300);
        SetInt(Var(m, kMode), 0);
        SetInt(Var(m, kCountdown), 5);
        SetInt(Var(m, kAlert), -1);
        SetInt(Var(m, kAmmunition), 0);
        SetInt(Var(m, kCooldown), 0);
        SetInt(Var(m, kWallSide), 1);
        SetInt(Var(m, kPatrol), 0);
        SetInt(Var(m, kCorner), 0);
        SetInt(Var(m, 43), 0);
        SetInt(Var(m, kGuardX), 300);
        SetInt(Var(m, kGuardY), 300);
        SetInt(Var(m, kStartDirection), 0);
        SetInt(Var(m, vrt::kVarDirection), 0);
        SetInt(Var(m, vrt::kVarSpeed), 0);
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(m, kWanderPath), path);
        return m;
    }
    Self Member(const Script& s) { return Member(s.object); }
    Self Wall(double x, double y, int object = 9) {
        Self w = Make("wall" + std::to_string(++made), object, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
    Self Target(double x = 400, double y = 300) { return Make("target" + std::to_string(++made), 0, x, y); }
    // A motion grid over the room, so that path searches find their way.
    void Grid() {
        Tmp grid;
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 80, 45, 16, 16);
        Set(Global(585), grid);
    }
    void Clear() {
        for (int o : {6, 28, 30, 159, 347, 348, 649, 9, 38, 56, 0}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
    static double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    static bool OnPath(Self s) { return GeInt(Var(s, vrt::kVarPathIndex), 0); }
    int made = 0;
};

TEST_F(ArmedMembers, TheAlertCountdownIsTestedBeforeItIsLowered) {
    // The target is seen across a see-through instance, so the chase's own
    // sight check (run every step) puts the member in mode 2 and leaves the
    // countdown alone; the chase sets the sight countdown to 0.
    struct Case {
        const char* what;
        int alert, sprite;
        int mode2, alert2, countdown2;
        bool onPath2;
        double imageSpeed2, speed2;  // -1: not checked
    };
    const Case cases[] = {
        {"at 0: the path ended and the chase run at once", 0, 1, 2, -1, 0, false, -1, -1},
        {"at 1: lowered to 0, no chase yet", 1, 1, 0, 0, 4, true, -1, -1},
        {"off (-1): stays off", -1, 1, 0, -1, 4, true, -1, -1},
        {"at 0 on a standing sprite: mode 1, then the step ends", 0, 619, 1, -1, 4, false, 0.2, 0},
    };
    for (const Script& s : kScripts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ", countdown " + c.what);
            Self m = Member(s);
            world.SetVariable("m" + std::to_string(made), 7, "sprite " + std::to_string(c.sprite));
            SetInt(Var(m, kAlert), c.alert);
            SetReal(Var(m, vrt::kVarImageSpeed), 0.7);
            GivePath(m);
            Make("glass", 56, 350, 300);
            Target();
            s.run(m, m, Args());
            EXPECT_EQ(Show(m, kMode), "int " + std::to_string(c.mode2));
            EXPECT_EQ(Show(m, kAlert), "int " + std::to_string(c.alert2));
            EXPECT_EQ(N(m, kCountdown), c.countdown2);
            EXPECT_EQ(OnPath(m), c.onPath2);
            if (c.imageSpeed2 >= 0) {
                EXPECT_DOUBLE_EQ(N(m, vrt::kVarImageSpeed), c.imageSpeed2);
            }
            if (c.speed2 >= 0) {
                EXPECT_EQ(N(m, vrt::kVarSpeed), c.speed2);
            }
            Clear();
        }
    }
}

TEST_F(ArmedMembers, TheChaseStartsInTheFirstStepOffTheStandingSprite) {
    Self m = Member(28);
    world.SetVariable("m1", 7, "sprite 619");
    SetInt(Var(m, kAlert), 0);
    Target();
    scripts::StepFamilyMember28(m, m, Args());
    EXPECT_EQ(Show(m, kMode), "int 1");
    EXPECT_EQ(N(m, kCountdown), 4);  // no chase: its sight check would have set 0
    world.SetVariable("m1", 7, "sprite 1");
    scripts::StepFamilyMember28(m, m, Args());
    EXPECT_EQ(N(m, kCountdown), 0);
    EXPECT_EQ(Show(m, kMode), "int 1");
    EXPECT_EQ(Show(m, kAlert), "int 10");  // a clear line in the chase's sight check
}

TEST_F(ArmedMembers, OnlyObject6LeavesTheBlockersSolidWhenTheStandingSpriteEndsTheStep) {
    struct Case {
        const char* script;
        int sprite;
        int solid2;
    };
    const Case cases[] = {
        {"StepFamilyMember6", 619, 1},   // its opening made them solid, nothing made them non-solid
        {"StepFamilyMember6", 1, 0},     // the end of the step made them non-solid
        {"StepFamilyMember28", 619, 0},  // left as they were
        {"StepFamilyMember347", 619, 0},
        {"StepFamilyMember30", 619, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " on sprite " + std::to_string(c.sprite));
        const Script& s = Named(c.script);
        Self m = Member(s);
        world.SetVariable("m" + std::to_string(made), 7, "sprite " + std::to_string(c.sprite));
        Self blocker = Make("blocker", 38, 600, 600);
        SetInt(Var(blocker, vrt::kVarSolid), 0);
        Target(1000, 600);
        s.run(m, m, Args());
        EXPECT_EQ(N(blocker, vrt::kVarSolid), c.solid2);
        Clear();
    }
}

TEST_F(ArmedMembers, TheIdleFormsKeepToTheGuardPointOrStopAtThePathEnd) {
    // The guard point is `away` pixels east of the member.
    enum class Path { None, Kept, New, Ended };
    struct Case {
        const char* script;
        double away;
        bool path;
        double position;
        Path after;
    };
    const Case cases[] = {
        {"StepFamilyMember348", 4.5, true, 1, Path::New},
        {"StepFamilyMember348", 4.5, true, 0.99, Path::Kept},
        {"StepFamilyMember348", 4, true, 1, Path::Kept},
        {"StepFamilyMember348", 4.5, false, 0, Path::None},  // no path: position 0
        {"StepFamilyMember30", 4.5, false, 0, Path::New},
        {"StepFamilyMember30", 4.5, true, 1, Path::Kept},  // even a finished one
        {"StepFamilyMember30", 4, false, 0, Path::None},
        {"StepFamilyMember6", 0, true, 1, Path::Ended},
        {"StepFamilyMember6", 0, true, 0.5, Path::Kept},
        {"StepFamilyMember347", 50, true, 1, Path::Ended},
        {"StepFamilyMember347", 50, false, 0, Path::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + ", " + std::to_string(c.away) + " px, path " + (c.path ? "at " : "none ") +
                     std::to_string(c.position));
        Grid();
        const Script& s = Named(c.script);
        Self m = Member(s);
        SetReal(Var(m, kGuardX), 300 + c.away);
        if (c.path) {
            GivePath(m);
            SetInt(Var(m, vrt::kVarPathSpeed), 0);
            SetReal(Var(m, vrt::kVarPathPosition), c.position);
        }
        Target(1000, 600);
        s.run(m, m, Args());
        switch (c.after) {
        case Path::None:
        case Path::Ended: EXPECT_FALSE(OnPath(m)); break;
        case Path::Kept:
            EXPECT_TRUE(OnPath(m));
            EXPECT_EQ(N(m, vrt::kVarPathPosition), c.position);
            break;
        case Path::New:  // the walk back to the guard point, at speed 2
            EXPECT_TRUE(OnPath(m));
            EXPECT_EQ(N(m, vrt::kVarPathSpeed), 2);
            EXPECT_EQ(N(m, vrt::kVarPathPosition), 0);
            break;
        }
        Clear();
    }
}

TEST_F(ArmedMembers, TheStraightPatrolStartsOnTheStartDirectionAndTurnsByTheProbe) {
    struct Case {
        const char* what;
        double speed, direction, start;
        double speed2, direction2;
    };
    const Case cases[] = {
        {"standing: the start direction, on an axis", 0, 200, 90, 1, 90},
        {"standing: the start direction, turned onto an axis", 0, 200, 45, 1, 55},
        {"moving: its own heading", 2, 30, 90, 2, 40},
    };
    for (const char* name : {"StepFamilyMember28", "StepUnusedFamilyMember627", "StepUnusedFamilyMember34"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            const Script& s = Named(name);
            Self m = Member(s);
            SetReal(Var(m, vrt::kVarSpeed), c.speed);
            SetReal(Var(m, vrt::kVarDirection), c.direction);
            SetReal(Var(m, kStartDirection), c.start);
            Target(1000, 600);
            s.run(m, m, Args());
            EXPECT_DOUBLE_EQ(N(m, vrt::kVarSpeed), c.speed2);
            EXPECT_NEAR(N(m, vrt::kVarDirection), c.direction2, 1e-9);
            Clear();
        }
    }
}

TEST_F(ArmedMembers, AMemberBoxedInOrWithoutAWallSideTurnsAtMostOnceAStep) {
    // Walls on all four sides: every probe is blocked. Each step turns by
    // 10 x the wall side once and ends.
    for (const char* name : {"StepFamilyMember28", "StepUnusedFamilyMember627", "StepUnusedFamilyMember34"}) {
        for (int side : {1, -1, 0}) {
            SCOPED_TRACE(std::string(name) + ", wall side " + std::to_string(side));
            const Script& s = Named(name);
            Self m = Member(s);
            SetInt(Var(m, kWallSide), side);
            SetInt(Var(m, vrt::kVarSpeed), 1);
            SetInt(Var(m, vrt::kVarDirection), 90);
            for (auto [x, y] : {std::pair{316, 300}, {284, 300}, {300, 316}, {300, 284}}) Wall(x, y);
            Target(1000, 600);
            std::vector<double> headings;
            for (int step = 0; step < 3; ++step) {
                s.run(m, m, Args());
                headings.push_back(N(m, vrt::kVarDirection));
            }
            const double w = 10.0 * side;
            auto wrap = [](double d) { return d < 0 ? d + 360 : d; };
            EXPECT_EQ(headings, (std::vector<double>{wrap(90 + w), wrap(90 + 2 * w), wrap(90 + 3 * w)}));
            Clear();
        }
    }
    // The free way with no wall side: a heading off the axes stays as it is.
    Self m = Member(28);
    SetInt(Var(m, kWallSide), 0);
    SetInt(Var(m, vrt::kVarSpeed), 1);
    SetInt(Var(m, vrt::kVarDirection), 45);
    Target(1000, 600);
    scripts::StepFamilyMember28(m, m, Args());
    EXPECT_EQ(N(m, vrt::kVarDirection), 45);
}

TEST_F(ArmedMembers, ThePathAnimationRunsWhereTheRowPutsIt) {
    // Speed 0.5 and a path at speed 3: the opening's animation gives 0.05,
    // the path animation 0.3; a member without either keeps 0.7.
    enum Step { Idle, Diverted };
    struct Case {
        const char* script;
        Step step;
        double imageSpeed2;
    };
    const Case cases[] = {
        {"StepFamilyMember6", Idle, 0.3},       {"StepFamilyMember6", Diverted, 0.05},
        {"StepFamilyMember28", Idle, 0.3},      {"StepFamilyMember28", Diverted, 0.05},
        {"StepFamilyMember30", Idle, 0.3},      {"StepFamilyMember30", Diverted, 0.05},
        {"StepFamilyMember159", Idle, 0.7},     {"StepFamilyMember159", Diverted, 0.7},
        {"StepFamilyMember347", Idle, 0.3},     {"StepFamilyMember347", Diverted, 0.3},
        {"StepFamilyMember348", Idle, 0.3},     {"StepFamilyMember348", Diverted, 0.3},
        {"StepUnusedFamilyMember627", Idle, 0.7}, {"StepUnusedFamilyMember627", Diverted, 0.7},
        {"StepUnusedFamilyMember34", Idle, 0.7},  {"StepUnusedFamilyMember34", Diverted, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.step == Idle ? ", idle" : ", diverted"));
        const Script& s = Named(c.script);
        Self m = Member(s);
        const bool sprite627 = std::string(c.script) == "StepFamilyMember347" ||
                               std::string(c.script) == "StepFamilyMember348" ||
                               std::string(c.script) == "StepUnusedFamilyMember627";
        if (c.step == Diverted)
            world.SetVariable("m" + std::to_string(made), 7, sprite627 ? "sprite 627" : "sprite 34");
        SetReal(Var(m, vrt::kVarSpeed), 0.5);
        SetReal(Var(m, vrt::kVarImageSpeed), 0.7);
        SetInt(Var(m, kPatrol), 1);  // the wall follower runs straight
        GivePath(m);
        SetInt(Var(m, vrt::kVarPathSpeed), 3);
        SetInt(Var(m, vrt::kVarPathPosition), 0);
        Target(1000, 600);
        s.run(m, m, Args());
        EXPECT_NEAR(N(m, vrt::kVarImageSpeed), c.imageSpeed2, 1e-9);
        Clear();
    }
}

TEST_F(ArmedMembers, OnTheDiversionSpriteOnlyTheReboundAndTheBehaviourUpdateRun) {
    // Moving down and to the right (hspeed 2, vspeed 2) in mode 1 with the
    // target in clear sight: the mode machine would have chased (its sight
    // check sets the alert countdown to 10). "beside" is a wall to the right
    // that blocks the place 4 steps of hspeed ahead but not the diagonal one;
    // "ahead" blocks both.
    struct Case {
        const char* script;
        const char* sprite;
        const char* wall;
        double hspeed2, vspeed2;
    };
    const Case cases[] = {
        {"StepFamilyMember6", "sprite 34", "ahead", -2, 2},
        {"StepFamilyMember6", "sprite 34", "beside", -2, 2},
        {"StepFamilyMember28", "sprite 34", "ahead", -2, 2},
        {"StepFamilyMember28", "sprite 34", "beside", 2, 2},  // the diagonal is free: no reversal
        {"StepFamilyMember347", "sprite 627", "ahead", -2, 2},
        {"StepFamilyMember348", "sprite 627", "ahead", 2, 2},  // no rebound
        {"StepFamilyMember30", "sprite 34", "ahead", 2, 2},
        {"StepFamilyMember159", "sprite 34", "ahead", 2, 2},
        {"StepUnusedFamilyMember627", "sprite 627", "ahead", 2, 2},
        {"StepUnusedFamilyMember34", "sprite 34", "ahead", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " on " + c.sprite + ", wall " + c.wall);
        const Script& s = Named(c.script);
        Self m = Member(s);
        world.SetVariable("m" + std::to_string(made), 7, c.sprite);
        SetInt(Var(m, kMode), 1);
        SetInt(Var(m, vrt::kVarHSpeed), 2);
        SetInt(Var(m, vrt::kVarVSpeed), 2);
        if (std::string(c.wall) == "ahead") {
            Wall(317, 306);
        } else {
            Wall(317, 288);
        }
        Self blocker = Make("blocker", 38, 600, 600);
        SetInt(Var(blocker, vrt::kVarSolid), 1);
        Target(400, 300);
        s.run(m, m, Args());
        EXPECT_NEAR(N(m, vrt::kVarHSpeed), c.hspeed2, 1e-9);
        EXPECT_NEAR(N(m, vrt::kVarVSpeed), c.vspeed2, 1e-9);
        EXPECT_EQ(Show(m, kMode), "int 1");
        EXPECT_EQ(Show(m, kAlert), "int -1");
        EXPECT_EQ(N(blocker, vrt::kVarSolid), 0);  // the end of the step ran
        Clear();
    }
}

TEST_F(ArmedMembers, WithoutATargetTheMembersThatTestForItStopTheMachine) {
    struct Case {
        const char* script;
        int mode;
        double speed;
        int patrol;
        double speed2;
        int patrol2;
    };
    const Case cases[] = {
        {"StepFamilyMember28", 1, 3, 0, 1, 0},
        {"StepFamilyMember28", 1, 0.5, 0, 0.5, 0},
        {"StepFamilyMember28", 3, 1, 0, 1, 0},
        {"StepUnusedFamilyMember627", 2, 3, 0, 1, 0},
        {"StepUnusedFamilyMember34", 1, 4, 0, 1, 0},
        {"StepFamilyMember159", 2, 3, 0, 3, 1},  // no speed cap; the patrol flag set
        {"StepFamilyMember159", 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " in mode " + std::to_string(c.mode) + " at speed " +
                     std::to_string(c.speed));
        const Script& s = Named(c.script);
        Self m = Member(s);
        SetInt(Var(m, kMode), c.mode);
        SetReal(Var(m, vrt::kVarSpeed), c.speed);
        SetInt(Var(m, kPatrol), c.patrol);
        GivePath(m);
        Self blocker = Make("blocker", 38, 600, 600);
        SetInt(Var(blocker, vrt::kVarSolid), 1);
        s.run(m, m, Args());
        EXPECT_EQ(Show(m, kMode), "int 0");
        EXPECT_DOUBLE_EQ(N(m, vrt::kVarSpeed), c.speed2);
        EXPECT_EQ(N(m, kPatrol), c.patrol2);
        EXPECT_EQ(N(blocker, vrt::kVarSolid), 1);  // the step ended before making them non-solid
        EXPECT_TRUE(OnPath(m));                    // the path is not ended
        Clear();
    }
    // Idle without a target: no noticing (its countdown untouched), the
    // idle form still runs.
    for (const char* name : {"StepFamilyMember28", "StepFamilyMember159", "StepUnusedFamilyMember34"}) {
        SCOPED_TRACE(name);
        Self m = Member(Named(name));
        Named(name).run(m, m, Args());
        EXPECT_EQ(N(m, kCountdown), 5);
        EXPECT_EQ(N(m, vrt::kVarSpeed), 1);  // the idle form set it going
        Clear();
    }
}

TEST_F(ArmedMembers, TheModeTestsActOnAModeSetEarlierInTheSameStep) {
    // A real mode of 1.5 chases: the chase sets mode 1, its sight countdown
    // to 0 and, on a clear line, the alert countdown to 10.
    for (const Script& s : kScripts) {
        SCOPED_TRACE(std::string(s.name) + ", mode 1.5");
        Self m = Member(s);
        SetReal(Var(m, kMode), 1.5);
        Target();
        s.run(m, m, Args());
        EXPECT_EQ(N(m, kMode), 1);
        EXPECT_EQ(N(m, kCountdown), 0);
        EXPECT_EQ(Show(m, kAlert), "int 10");
        Clear();
    }
    // The chase sees the target only across a see-through instance: mode 2,
    // and the approach runs in the same step (armed, 100 pixels away): it
    // stops the member and its cooldown goes down once more.
    for (const Script& s : kScripts) {
        SCOPED_TRACE(std::string(s.name) + ", chase to approach");
        Self m = Member(s);
        SetInt(Var(m, kMode), 1);
        SetInt(Var(m, kAmmunition), 5);
        SetInt(Var(m, kCooldown), 10);
        Make("glass", 56, 350, 300);
        Target();
        s.run(m, m, Args());
        EXPECT_EQ(Show(m, kMode), "int 2");
        EXPECT_EQ(N(m, kCooldown), 8);
        EXPECT_EQ(N(m, vrt::kVarSpeed), 0);
        Clear();
    }
    // A wall between: the chase's sight check starts a search (mode 3) and
    // the reaction runs in the same step, checking the line at once (the
    // chase set its countdown to 0) and restarting the countdown at 20.
    for (const Script& s : kScripts) {
        SCOPED_TRACE(std::string(s.name) + ", chase to search");
        Grid();
        world.QueueRandom({0.5, 0.5, 0.5, 0.5});
        Self m = Member(s);
        SetInt(Var(m, kMode), 1);
        Wall(350, 300);
        Target();
        s.run(m, m, Args());
        EXPECT_EQ(Show(m, kMode), "int 3");
        EXPECT_TRUE(OnPath(m));
        EXPECT_EQ(N(m, kCountdown), 20);
        Clear();
    }
}

TEST_F(ArmedMembers, EachMemberReactsWithItsOwnSightScriptWhileSearching) {
    // Mode 3, the target in clear sight, heading north, standing: the common
    // reaction chases at speed 2 towards the target (east); the variant
    // only sets the animation speed 0.2 besides the mode.
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        Self m = Member(s);
        SetInt(Var(m, kMode), 3);
        SetInt(Var(m, kCountdown), 0);
        SetInt(Var(m, vrt::kVarDirection), 90);
        Target();
        s.run(m, m, Args());
        EXPECT_EQ(Show(m, kMode), "int 1");
        EXPECT_EQ(N(m, kCountdown), 20);
        if (s.reactionVariant) {
            EXPECT_EQ(N(m, vrt::kVarSpeed), 0);
            EXPECT_EQ(N(m, vrt::kVarDirection), 90);
            EXPECT_DOUBLE_EQ(N(m, vrt::kVarImageSpeed), 0.2);
        } else {
            EXPECT_EQ(N(m, vrt::kVarSpeed), 2);
            EXPECT_NEAR(N(m, vrt::kVarDirection), 0, 1e-9);
        }
        Clear();
    }
}

TEST_F(ArmedMembers, TheWallFollowingPatrolOfObject159AndTheGunner) {
    struct Case {
        const char* what;
        int patrol, side;
        double speed, heading;
        bool wallAhead;
        double speed2, heading2;
        int patrol2, corner2;
    };
    const Case cases[] = {
        // 95 x 0.1 = 9.5 rounds up: 100, then onto an axis by the wall side.
        {"running straight, heading 95, wall side +1", 1, 1, 1, 95, false, 1, 110, 1, 0},
        {"running straight, heading 95, wall side -1", 1, -1, 1, 95, false, 1, 90, 1, 0},
        // Blocked 8 steps of motion ahead: the flag cleared, no wall turn yet.
        {"running straight into a wall", 1, 1, 1, 0, true, 1, 0, 0, 0},
        // Standing: moving, heading rounded, flag set, then one wall turn:
        // ahead free, the wall side (east) free, so towards it.
        {"following the wall from a stand", 0, 1, 0, 93, false, 1, 80, 1, 1},
        // Following: blocked ahead, turned away from the wall.
        {"following the wall into a wall", 0, 1, 1, 0, true, 1, 10, 0, 0},
    };
    for (const char* name : {"StepFamilyMember159", "StepFamilyMember649"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            Self m = Member(std::string(name) == "StepFamilyMember159" ? 159 : 649);
            SetInt(Var(m, kPatrol), c.patrol);
            SetInt(Var(m, kWallSide), c.side);
            SetReal(Var(m, vrt::kVarSpeed), c.speed);
            SetReal(Var(m, vrt::kVarDirection), c.heading);
            if (c.wallAhead) Wall(316, 300);
            Target(1000, 600);
            if (std::string(name) == "StepFamilyMember159") {
                scripts::StepFamilyMember159(m, m, Args());
            } else {
                scripts::StepFamilyMember649(m, m, Args());
            }
            EXPECT_DOUBLE_EQ(N(m, vrt::kVarSpeed), c.speed2);
            EXPECT_NEAR(N(m, vrt::kVarDirection), c.heading2, 1e-9);
            EXPECT_EQ(N(m, kPatrol), c.patrol2);
            EXPECT_EQ(N(m, kCorner), c.corner2);
            Clear();
        }
    }
}

TEST_F(ArmedMembers, RunningStraightIntoAWallTheWallTurnWaitsForTheNextStep) {
    for (StatementScript run : {scripts::StepFamilyMember159, scripts::StepFamilyMember649}) {
        SCOPED_TRACE(run == scripts::StepFamilyMember159 ? "object 159" : "the gunner");
        Self m = Member(run == scripts::StepFamilyMember159 ? 159 : 649);
        SetInt(Var(m, kPatrol), 1);
        SetInt(Var(m, vrt::kVarSpeed), 1);
        Wall(316, 300);
        Target(1000, 600);
        std::vector<std::pair<double, double>> steps;  // heading and patrol flag after each step
        for (int step = 0; step < 3; ++step) {
            run(m, m, Args());
            steps.emplace_back(N(m, vrt::kVarDirection), N(m, kPatrol));
        }
        // The flag cleared; then one wall turn a step, away from the wall.
        EXPECT_EQ(steps, (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {20, 0}}));
        Clear();
    }
}

TEST_F(ArmedMembers, EveryScriptIsARegisteredStatementScript) {
    for (const char* name : {"StepFamilyMember6", "StepFamilyMember28", "StepFamilyMember30", "StepFamilyMember159",
                             "StepFamilyMember347", "StepFamilyMember348", "StepUnusedFamilyMember627",
                             "StepUnusedFamilyMember34", "StepFamilyMember649"}) {
        SCOPED_TRACE(name);
        const ScriptInfo* found = nullptr;
        for (int i = 0; i < kScriptInfoCount; ++i)
            if (std::string(kScriptInfo[i].name) == name) found = &kScriptInfo[i];
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->stub);
        EXPECT_FALSE(found->value);
        EXPECT_NE(found->statement, nullptr);
        EXPECT_FALSE(found->caller);
    }
}

TEST(FamilyStepRowsFile, AMalformedRowStopsTheBuildNamingIt) {
    const std::string good = "StepA, facing animation, sprite 34, rebound, UpdateFamilyBehaviour, -, stop-at-path-end, "
                             "after-idle, ReactToSightOfTarget";
    struct Case {
        const char* what;
        std::string rows;
        const char* message;  // empty: accepted
        const char* named;    // the script the message names
    };
    const Case cases[] = {
        {"a good row", "step: " + good + "\n", "", "StepA"},
        {"eight cells", "step: StepB, facing, -, -, -, -, straight-patrol, -\n", "8 cells, not 9", "StepB"},
        {"an unknown idle form", "step: StepB, facing, -, -, -, -, wander, -, ReactToSightOfTarget\n",
         "the idle form \"wander\"", "StepB"},
        {"an unknown opening step", "step: StepB, facing jump, -, -, -, -, straight-patrol, -, ReactToSightOfTarget\n",
         "the opening step \"jump\"", "StepB"},
        {"a wall follower that is none", "step: StepB, facing, -, -, -, -, follow-wall Walk, -, ReactToSightOfTarget\n",
         "the wall follower \"Walk\"", "StepB"},
        {"an update without a diversion",
         "step: StepB, facing, -, -, UpdateFamilyBehaviour, -, straight-patrol, -, ReactToSightOfTarget\n",
         "without a diversion sprite", "StepB"},
        {"a diversion that is no sprite",
         "step: StepB, facing, object 34, -, UpdateFamilyBehaviour, -, straight-patrol, -, ReactToSightOfTarget\n",
         "the diversion \"object 34\"", "StepB"},
        {"a script named twice", "step: " + good + "\nstep: " + good + "\n", "has a row already", "StepA"},
        {"a row of another table", "steps: " + good + "\n", "not a \"step:\" row", "StepA"},
    };
    const std::string dir = ::testing::TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = dir + "family-steps.txt", output = dir + "family-steps.inc",
                          log = dir + "family-steps.log";
        std::ofstream(input) << "# rows\n" << c.rows;
        std::remove(output.c_str());
        const int status = kxtest::RunCommand(
            {VGAME_CMAKE, "-DINPUT=" + input, "-DOUTPUT=" + output, "-P", VGAME_STEP_ROWS}, {log, kxtest::kToOutput});
        std::ifstream in(log);
        // The message as one line (CMake wraps it).
        std::string said;
        for (std::string word; in >> word;) said += (said.empty() ? "" : " ") + word;
        if (std::string(c.message).empty()) {
            EXPECT_EQ(status, 0) << said;
            std::ifstream made(output);
            const std::string body((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
            EXPECT_NE(body.find("void StepA(Self self, Self other, const Args&)"), std::string::npos) << body;
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(said.find("family-steps.txt: malformed row"), std::string::npos) << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
            EXPECT_NE(said.find(c.named), std::string::npos) << said;  // the row is named
            EXPECT_FALSE(std::ifstream(output).good());
        }
    }
}

}  // namespace
}  // namespace families
