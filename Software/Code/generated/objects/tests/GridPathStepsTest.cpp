// The steps of the grid-path members 240, 320 and 346-350 on the collision
// world (16 x 16 boxes): the direction snap without a target, the unstick
// search through the steps (boxed in, off and on a path), the chase tally,
// object 240's chase (the alert turned into a path, the acceleration and
// brake at 16 pixels, the attack range of 32, the cooldown, the obstacle),
// the path speeds and path ends of 346-350, 349's strict room-edge clamp,
// the bounce test of 347/348 and the contact strike of 349/350. The members'
// behaviour scripts run after those blocks and move the same variables, so
// the block rules are checked on the blocks the steps are made of.
#include "Objects182World.h"

#include "../GridPathBlocks.h"

namespace vgame::handlers {
void Object240_Step(Self self, Self other);
void Object320_Step(Self self, Self other);
void Object346_Step(Self self, Self other);
void Object347_Step(Self self, Self other);
void Object348_Step(Self self, Self other);
void Object349_Step(Self self, Self other);
void Object350_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Handler = void (*)(Self, Self);

constexpr int kCooldown = 13, kFacing = 30, kProbes = 46, kChase = 51, kSeekingFlag = 87, kSightCountdown = 97,
              kProbeDirection = 136;

class GridPathSteps : public Objects182World {
protected:
    // A member at (x, y) off any path, at rest, in chase state `chase`, its
    // sight check far off (variable 97) and no cooldown.
    Self Member(int object, double x = 300, double y = 300, int chase = 0, int sprite = 111) {
        Self m = Make(Next("m"), object, x, y, sprite);
        SetInt(Var(m, kChase), chase);
        SetInt(Var(m, kSightCountdown), 50);
        SetInt(Var(m, kCooldown), 0);
        SetInt(Var(m, vrt::kVarSpeed), 0);
        SetInt(Var(m, vrt::kVarImageSpeed), 0);
        SetInt(Var(m, kFacing), 0);
        return m;
    }
    Self Player(double x, double y) { return Make(Next("player"), 0, x, y); }
    Self Wall(double x, double y, int object = 9) {
        Self w = Make(Next("wall"), object, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
    void GivePath(Self self, double position) {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, vrt::kVarPathIndex), path);
        SetReal(Var(self, vrt::kVarPathPosition), position);
    }
    bool Ended(Self self) { return !GeInt(Var(self, vrt::kVarPathIndex), 0); }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    std::string S(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }
    void ClearAll() { Clear({0, 9, 59, 240, 320, 346, 347, 348, 349, 350}); }
};

TEST_F(GridPathSteps, WithoutATargetTheDirectionSnapsToTensAndTheMemberStops) {
    struct Case {
        Handler step;
        const char* name;
        double direction;
        int snapped;
        bool stops;
    };
    const Case cases[] = {{Object240_Step, "240", 47, 50, true},
                          {Object240_Step, "240", 44.9, 40, true},
                          {Object240_Step, "240", 45, 50, true},
                          {Object346_Step, "346", 44.9, 40, false}};
    for (const Case& c : cases) {
        Self m = Member(240, 300, 300, 1);
        SetReal(Var(m, vrt::kVarDirection), c.direction);
        SetInt(Var(m, vrt::kVarSpeed), 2);
        SetReal(Var(m, vrt::kVarImageSpeed), 1.5);
        c.step(m, m);
        const std::string what = std::string(c.name) + " at " + std::to_string(c.direction);
        // The built-in keeps its real kind: the snapped multiple of 10 as a number.
        EXPECT_EQ(N(m, vrt::kVarDirection), c.snapped) << what;
        EXPECT_EQ(N(m, kChase), 0) << what;
        if (c.stops) {
            EXPECT_EQ(N(m, vrt::kVarSpeed), 0) << what;
            EXPECT_EQ(N(m, vrt::kVarImageSpeed), 0) << what;
        }
        ClearAll();
    }
    // 347 and 348 clear the chase state only; 348 also stops.
    for (Handler step : {Object347_Step, Object348_Step}) {
        Self m = Member(347, 300, 300, 1);
        SetReal(Var(m, vrt::kVarDirection), 47);
        SetInt(Var(m, vrt::kVarSpeed), 2);
        step(m, m);
        EXPECT_EQ(N(m, kChase), 0);
        EXPECT_EQ(N(m, vrt::kVarDirection), 47);
        EXPECT_EQ(N(m, vrt::kVarSpeed), step == Object348_Step ? 0 : 2);
        ClearAll();
    }
}

TEST_F(GridPathSteps, TheUnstickSearchRunsOffAPathAndFor320Always) {
    // A wall on the member itself: every probe is blocked, nothing moves and
    // the probes end 1,782 degrees on, the counter at 100; a member that is
    // not run through the search keeps the markers.
    struct Case {
        Handler step;
        const char* name;
        bool onPath, searched;
    };
    const Case cases[] = {{Object240_Step, "240 off a path", false, true},
                          {Object240_Step, "240 on a path", true, false},
                          {Object320_Step, "320 on a path", true, true},
                          {Object346_Step, "346 off a path", false, true},
                          {Object349_Step, "349 off a path", false, true},
                          {Object350_Step, "350 off a path", false, false},
                          {Object347_Step, "347 off a path", false, false}};
    for (const Case& c : cases) {
        Player(900, 600);
        Self m = Member(240, 300, 300);
        Wall(300, 300);
        SetReal(Var(m, vrt::kVarDirection), 30);
        SetInt(Var(m, kProbeDirection), 7);
        SetInt(Var(m, kProbes), 7);
        if (c.onPath) GivePath(m, 0.5);
        c.step(m, m);
        EXPECT_EQ(N(m, kProbeDirection), c.searched ? 30 + 1782 : 7) << c.name;
        EXPECT_EQ(N(m, kProbes), c.searched ? 100 : 7) << c.name;
        EXPECT_EQ(X(m), 300) << c.name;
        EXPECT_EQ(Y(m), 300) << c.name;
        ClearAll();
    }
}

TEST_F(GridPathSteps, TheChaseTallyCountsTheSignOfTheChaseStateOutOfTheSeekingSprite) {
    struct Case {
        Handler step;
        const char* name;
        int sprite, chase, tally, flag;
    };
    const Case cases[] = {{Object240_Step, "240 chasing", 111, 3, 2, 9},  {Object240_Step, "240 seeking", 34, 3, 1, 0},
                          {Object346_Step, "346 at -2", 111, -2, 0, 9}, {Object349_Step, "349 seeking", 627, 1, 1, 0},
                          {Object347_Step, "347 idle", 111, 0, 1, 9}};
    for (const Case& c : cases) {
        Fresh(48, 1);
        Self m = Member(240, 300, 300, c.chase, c.sprite);
        SetInt(Var(m, kSeekingFlag), 9);
        c.step(m, m);
        EXPECT_EQ(G(48), "int " + std::to_string(c.tally)) << c.name;
        EXPECT_EQ(N(m, kSeekingFlag), c.flag) << c.name;
        ClearAll();
    }
}

TEST_F(GridPathSteps, Object240ChasesBrakesAndAttacksByDistance) {
    // The target straight to the right; chase state 1 with the sight check
    // far off, so the step's own chase block decides.
    struct Case {
        const char* what;
        double distance;
        int cooldown;
        bool accelerates, attacks;
    };
    const Case cases[] = {{"40 px: chase on", 40, 0, true, false},
                          {"exactly 32 px: no attack", 32, 0, true, false},
                          {"31 px: the attack", 31, 0, true, true},
                          {"exactly 16 px: brake, attack", 16, 0, false, true},
                          {"cooldown ends this step", 20, 1, true, true},
                          {"cooldown still running", 20, 2, true, false}};
    for (const Case& c : cases) {
        Player(300 + c.distance, 300);
        Self m = Member(240, 300, 300, 1);
        SetInt(Var(m, kCooldown), c.cooldown);
        Object240_Step(m, m);
        EXPECT_EQ(N(m, kChase), 1) << c.what;
        EXPECT_EQ(N(m, vrt::kVarFriction), c.accelerates ? 0 : 0.5) << c.what;
        EXPECT_NEAR(N(m, vrt::kVarSpeed), c.accelerates ? 0.1 : 0, 1e-9) << c.what;
        EXPECT_EQ(N(m, kFacing), N(m, vrt::kVarDirection)) << c.what;
        EXPECT_EQ(N(m, kSightCountdown), 5) << c.what;
        if (c.attacks) {
            EXPECT_EQ(S(m, vrt::kVarSpriteIndex), "sprite 117") << c.what;
            EXPECT_EQ(N(m, vrt::kVarImageIndex), 1) << c.what;
            EXPECT_EQ(N(m, vrt::kVarImageSpeed), 1) << c.what;
            EXPECT_EQ(N(m, kCooldown), 30) << c.what;
        } else {
            EXPECT_EQ(S(m, vrt::kVarSpriteIndex), "sprite 111") << c.what;
            EXPECT_EQ(N(m, kCooldown), std::max(0, c.cooldown - 1)) << c.what;
        }
        ClearAll();
    }
}

TEST_F(GridPathSteps, Object240LeavesTheAlertAndTheDirectChaseAtAnObstacle) {
    // Alerted (state 2), with no sight check in this step: a path near the
    // target is asked for and the state is 0 again.
    {
        Player(900, 300);
        Self m = Member(240, 300, 300, 2);
        Object240_Step(m, m);
        EXPECT_EQ(N(m, kChase), 0);
        EXPECT_EQ(N(m, kSightCountdown), 10);
        ClearAll();
    }
    // Chasing with an obstacle (object 59) on the next position: stopped,
    // state 0, no sight check for 100 steps.
    {
        Player(600, 300);
        Self m = Member(240, 300, 300, 1);
        Make(Next("obstacle"), 59, 310, 300);
        SetInt(Var(m, vrt::kVarSpeed), 2);
        Object240_Step(m, m);
        EXPECT_EQ(N(m, kChase), 0);
        EXPECT_EQ(N(m, vrt::kVarSpeed), 0);
        EXPECT_EQ(N(m, kSightCountdown), 100);
        ClearAll();
    }
}

TEST_F(GridPathSteps, PathSpeedsOfTheMembers) {
    // On a path: 346 and 347 set 0.1 and 0.2 every step, 349 0.2 below 1, 350
    // and 240 0.2 below 0.2. Off a path: speed x 0.1 below 1 (even when lower)
    // or every step (347, 348).
    struct Case {
        const char* name;
        bool onPath;
        double speed, below;  // on a path: the speed set and its limit (0: always)
        bool onlyBelowOne;    // off a path
        double before, after;
    };
    const Case cases[] = {
        {"346 on a path", true, 0.1, 0, false, 1.5, 0.1},     {"347 on a path", true, 0.2, 0, false, 1.5, 0.2},
        {"349: 0.5 becomes 0.2", true, 0.2, 1, false, 0.5, 0.2}, {"349: 1 stays", true, 0.2, 1, false, 1, 1},
        {"350: 0.1 becomes 0.2", true, 0.2, 0.2, false, 0.1, 0.2}, {"350: 0.5 stays", true, 0.2, 0.2, false, 0.5, 0.5},
        {"off: 0.8 at speed 2", false, 0, 0, true, 0.8, 0.2},   {"off: 1 stays", false, 0, 0, true, 1, 1},
        {"off, every step", false, 0, 0, false, 1, 0.2},
    };
    for (const Case& c : cases) {
        Self m = Member(240, 300, 300);
        SetReal(Var(m, vrt::kVarImageSpeed), c.before);
        SetInt(Var(m, vrt::kVarSpeed), 2);
        if (c.onPath) {
            gridpath::OnPathSpeed(m, c.speed, c.below);
        } else {
            gridpath::OffPathSpeed(m, c.onlyBelowOne);
        }
        EXPECT_NEAR(N(m, vrt::kVarImageSpeed), c.after, 1e-12) << c.name;
        ClearAll();
    }
    // The path tests themselves: on a path while path_index designates one,
    // at its end at path_position 1.
    Self m = Member(240, 300, 300);
    EXPECT_FALSE(gridpath::OnPath(m));
    GivePath(m, 1);
    EXPECT_TRUE(gridpath::OnPath(m));
    EXPECT_TRUE(gridpath::AtPathEnd(m));
}

TEST_F(GridPathSteps, Object349ClampsAtTheRoomEdgesStrictly) {
    const double w = vrt::Builtins().room_width.value->ToReal();
    const double h = vrt::Builtins().room_height.value->ToReal();
    struct Case {
        const char* what;
        double x, y, hspeed, vspeed, hafter, vafter;
    };
    const Case cases[] = {{"left of 0", -1, 100, -2, 1, 2, 1},          {"at 0", 0, 100, -2, 1, -2, 1},
                          {"past the width", w + 1, 100, 2, 1, -2, 1}, {"at the width", w, 100, 2, 1, 2, 1},
                          {"above 0", 100, -1, 1, -3, 1, 3},            {"past the height", 100, h + 1, 1, 3, 1, -3},
                          {"at the height", 100, h, 1, 3, 1, 3}};
    for (const Case& c : cases) {
        Self m = Member(349, c.x, c.y);
        SetReal(Var(m, vrt::kVarHSpeed), c.hspeed);
        SetReal(Var(m, vrt::kVarVSpeed), c.vspeed);
        gridpath::RoomEdgeClamp(m);
        EXPECT_NEAR(N(m, vrt::kVarHSpeed), c.hafter, 1e-9) << c.what;
        EXPECT_NEAR(N(m, vrt::kVarVSpeed), c.vafter, 1e-9) << c.what;
        ClearAll();
    }
}

TEST_F(GridPathSteps, TheBounceTestReversesTheBlockedAxesOnly) {
    // Speeds (4, 4): the probe is 12 pixels ahead on each axis.
    struct Case {
        const char* what;
        double wallX, wallY;
        double hafter, vafter;
    };
    const Case cases[] = {{"wall to the right", 318, 300, -4, 4},
                          {"wall below", 300, 318, 4, -4},
                          {"only the diagonal blocked", 318, 318, 4, 4},
                          {"nothing near", 400, 400, 4, 4}};
    for (const Case& c : cases) {
        Self m = Member(347, 300, 300);
        Wall(c.wallX, c.wallY);
        SetReal(Var(m, vrt::kVarHSpeed), 4);
        SetReal(Var(m, vrt::kVarVSpeed), 4);
        gridpath::BounceTest(m, m);
        EXPECT_NEAR(N(m, vrt::kVarHSpeed), c.hafter, 1e-9) << c.what;
        EXPECT_NEAR(N(m, vrt::kVarVSpeed), c.vafter, 1e-9) << c.what;
        ClearAll();
    }
}

TEST_F(GridPathSteps, The349And350StrikeTouchesInChaseStateOne) {
    // The player 20 px ahead (the probe 8 px ahead touches it), where the
    // member stands (6 px off), or out of reach; chase state 1 or 0.
    struct Case {
        Handler step;
        const char* what;
        double playerDx;
        int chase;
        bool strikes;
    };
    const Case cases[] = {{Object349_Step, "349 ahead", 20, 1, true},   {Object349_Step, "349 standing", 6, 1, true},
                          {Object349_Step, "349 far", 40, 1, false},    {Object349_Step, "349 in state 0", 6, 0, false},
                          {Object350_Step, "350 ahead", 20, 1, true},   {Object350_Step, "350 in state 3", 20, 3, false}};
    for (const Case& c : cases) {
        Self p = Player(300 + c.playerDx, 300);
        Self m = Member(349, 300, 300, c.chase);
        SetInt(Var(m, vrt::kVarDirection), 0);
        SetInt(Var(m, kFacing), 90);  // replaced by direction before the probe
        Fresh(42, -1);
        c.step(m, m);
        EXPECT_EQ(N(m, kFacing), 0) << c.what;
        EXPECT_EQ(G(42) != "int -1", c.strikes) << c.what;
        if (c.strikes) {
            EXPECT_EQ(G(42), "int " + std::to_string(m->GetId())) << c.what;  // its id
            EXPECT_EQ(S(m, vrt::kVarSpriteIndex), "sprite 117") << c.what;
        }
        (void)p;
        ClearAll();
    }
}

}  // namespace
}  // namespace vgame_test
