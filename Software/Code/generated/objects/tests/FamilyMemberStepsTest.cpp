// The steps of the grid-path family's members 28, 30, 37, 40 and 41: the
// multiplier's tally, the walk pacing on and off a path, the way out of a
// solid, the snapping to tens, the room edges, the look-ahead bounce and the
// contacts with object 44.
#include "ObjectsZeroWorld.h"

#include <cmath>

#include "../FamilyStep.h"

namespace vgame::handlers {
void Object28_Step(Self self, Self other);
void Object30_Step(Self self, Self other);
void Object37_Step(Self self, Self other);
void Object40_Step(Self self, Self other);
void Object41_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Step = void (*)(Self, Self);

class FamilyMemberSteps : public ObjectsZeroWorld {
protected:
    Self Member(int object, double x, double y, int sprite = 1) {
        Self a = Make("m" + std::to_string(++made), object, x, y, sprite);
        SetInt(Var(a, 51), 0);
        SetInt(Var(a, vrt::kVarSpeed), 0);
        SetInt(Var(a, vrt::kVarDirection), 0);
        SetInt(Var(a, vrt::kVarImageSpeed), 0);
        return a;
    }
    Self Wall(double x, double y) {
        Self w = Make("w" + std::to_string(++made), 9, x, y);
        SetInt(Var(w, vrt::kVarSolid), 1);
        return w;
    }
    bool Alive(Self s) {
        for (Self o : Of(s->GetObjectIndex())) if (o == s) return true;
        return false;
    }
    int made = 0;
};

TEST_F(FamilyMemberSteps, TallyOfTheMultiplier) {
    struct Case {
        int object;
        Step step;
        int sprite, state;
        int added;
        const char* shielded;  // variable 87 after
    };
    const std::vector<Case> cases = {
        {28, Object28_Step, 34, 2, 0, "int 0"}, {28, Object28_Step, 1, 0, 0, "int 5"},
        {28, Object28_Step, 1, 2, 1, "int 5"}, {30, Object30_Step, 34, 1, 0, "int 0"},
        {30, Object30_Step, 1, 3, 1, "int 5"}, {37, Object37_Step, 34, 1, 0, "int 0"},
        {40, Object40_Step, 1, 1, 1, "int 5"}, {41, Object41_Step, 34, 1, 1, "int 5"},
    };
    Make("player", 44, 1000, 600);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        Self a = Member(c.object, 100 + 60 * n, 100, c.sprite);
        SetInt(Var(a, 51), c.state);
        SetInt(Var(a, 87), 5);
        SetInt(Global(48), 1);
        c.step(a, a);
        EXPECT_EQ(world.ShowGlobal(48), "int " + std::to_string(1 + c.added));
        EXPECT_EQ(Show(a, 87), c.shielded);
        Destroy(a);
    }
}

TEST_F(FamilyMemberSteps, WayOutOfASolid) {
    // Inside a wall block of its own size no try within 9 pixels is free:
    // variable 46 ends at 100, variable 136 at direction + 99 x 18, and the
    // actor stays.
    struct Case {
        int object;
        Step step;
    };
    for (const Case& c : std::vector<Case>{{28, Object28_Step}, {37, Object37_Step}, {41, Object41_Step}}) {
        SCOPED_TRACE(c.object);
        Wall(300, 300);
        Self a = Member(c.object, 300, 300);
        SetInt(Var(a, vrt::kVarDirection), 30);
        c.step(a, a);
        EXPECT_EQ(Show(a, 46), "int 100");
        EXPECT_EQ(Var(a, 136).ToReal(), 30 + 1782);
        EXPECT_EQ(X(a), 300);
        EXPECT_EQ(Y(a), 300);
        Destroy(a);
    }
    // Overlapping a wall by 4 pixels on the right, heading left: the first
    // try (base + 0.05 along its direction) is free.
    for (const Case& c : std::vector<Case>{{28, Object28_Step}, {41, Object41_Step}}) {
        SCOPED_TRACE(c.object);
        Wall(600, 300);
        Self a = Member(c.object, 588, 300);
        SetInt(Var(a, vrt::kVarDirection), 180);
        c.step(a, a);
        EXPECT_EQ(Show(a, 46), "int 1");
        EXPECT_EQ(Var(a, 136).ToReal(), 180);
    }
    // Object 41 searches only in state 0.
    Wall(900, 300);
    Self alerted = Member(41, 900, 300);
    SetInt(Var(alerted, 51), 1);
    Object41_Step(alerted, alerted);
    EXPECT_EQ(Show(alerted, 46), "undefined");
}

TEST_F(FamilyMemberSteps, SnapToTensRoundsHalvesUpwards) {
    struct Case {
        double direction, after;
    };
    // 355 gives 360, which the runtime's direction keeps as 0.
    for (const Case& c : std::vector<Case>{{47, 50}, {45, 50}, {44, 40}, {355, 0}}) {
        SCOPED_TRACE(c.direction);
        Self a = Member(28, 200, 200);
        SetReal(Var(a, vrt::kVarDirection), c.direction);
        family::SnapToTens(a);
        EXPECT_EQ(Var(a, vrt::kVarDirection).ToReal(), c.after);
        Destroy(a);
    }
    // Object 28 without object 44: state 0, then the snap.
    Self b = Member(28, 400, 200);
    SetInt(Var(b, 51), 2);
    SetInt(Var(b, vrt::kVarDirection), 47);
    Object28_Step(b, b);
    EXPECT_EQ(Show(b, 51), "int 0");
    EXPECT_EQ(Var(b, vrt::kVarDirection).ToReal(), 50);
}

// A behaviour script that does nothing, so that the shared body's own
// effects stay visible.
void NoBehaviour(Self, Self, const Args&) {}

TEST_F(FamilyMemberSteps, LookAheadBounce) {
    Make("player", 44, 1000, 600);
    Wall(400, 380);  // right of the corner
    Wall(380, 400);  // below it
    Wall(300, 400);
    struct Case {
        const char* name;
        double x, y, hspeed, vspeed, hAfter, vAfter;
    };
    const std::vector<Case> cases = {
        {"into the corner: both reverse", 380, 380, 3, 3, -3, -3},
        {"along the wall's top: only the vertical part", 300, 380, 3, 3, 3, -3},
        {"free ahead: nothing", 100, 100, 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self a = Member(30, c.x, c.y);
        SetReal(Var(a, vrt::kVarHSpeed), c.hspeed);
        SetReal(Var(a, vrt::kVarVSpeed), c.vspeed);
        family::LookAheadStep(a, a, NoBehaviour, family::WithoutPlayer::Stop);
        EXPECT_EQ(Var(a, vrt::kVarHSpeed).ToReal(), c.hAfter);
        EXPECT_EQ(Var(a, vrt::kVarVSpeed).ToReal(), c.vAfter);
        EXPECT_NEAR(Var(a, vrt::kVarImageSpeed).ToReal(), 0.1 * std::hypot(c.hAfter, c.vAfter), 1e-9);
        Destroy(a);
    }
    // Object 30 without object 44: state 0 and stopped.
    for (Self p : All(Object<44>())) Destroy(p);
    Self alone = Member(30, 100, 300);
    SetInt(Var(alone, 51), 2);
    SetReal(Var(alone, vrt::kVarHSpeed), 2);
    Object30_Step(alone, alone);
    EXPECT_EQ(Show(alone, 51), "int 0");
    EXPECT_EQ(Var(alone, vrt::kVarSpeed).ToReal(), 0);
}

TEST_F(FamilyMemberSteps, RoomEdgesReflectOnlyPastThem) {
    struct Case {
        double x, hspeed, after;
    };
    for (const Case& c : std::vector<Case>{{-1, -2, 2}, {0, -2, -2}, {1281, 2, -2}, {1280, 2, 2}}) {
        SCOPED_TRACE(c.x);
        Self a = Member(37, c.x, 300);
        SetReal(Var(a, vrt::kVarHSpeed), c.hspeed);
        family::ReflectAtRoomEdges(a);
        EXPECT_EQ(Var(a, vrt::kVarHSpeed).ToReal(), c.after);
        Destroy(a);
    }
}

TEST_F(FamilyMemberSteps, ContactsWithObject44) {
    // The contact scripts may take the player away: a fresh one each time.
    int n = 0;
    auto player = [&] {
        for (Self p : All(Object<44>())) Destroy(p);
        world.Frames(1);
        return Make("player" + std::to_string(++n), 44, 500, 300);
    };
    // An alerted 37 or 40 touching object 44 puts itself in global 42 and
    // stops after the script.
    for (Step step : {Object37_Step, Object40_Step}) {
        player();
        Self a = Member(step == Object37_Step ? 37 : 40, 505, 300);
        SetInt(Var(a, 51), 1);
        SetReal(Var(a, vrt::kVarSpeed), 2);
        SetInt(Global(42), -1);
        step(a, a);
        EXPECT_EQ(Global(42).ToReal(), a->GetId());
        EXPECT_EQ(Var(a, vrt::kVarSpeed).ToReal(), 0);
        Destroy(a);
    }
    // Object 41 faster than 1 on object 44 is destroyed, alerted or not; at
    // speed 1 it is not.
    for (double speed : {2.0, 1.0}) {
        SCOPED_TRACE(speed);
        player();
        Self dog = Member(41, 505, 300);
        SetReal(Var(dog, vrt::kVarSpeed), speed);
        SetInt(Global(42), -1);
        Object41_Step(dog, dog);
        EXPECT_EQ(Alive(dog), speed <= 1);
        EXPECT_EQ(Global(42).ToReal(), speed > 1 ? dog->GetId() : -1);
        Destroy(dog);
    }
}

}  // namespace
}  // namespace vgame_test
