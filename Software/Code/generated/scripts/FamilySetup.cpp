// Create-time set-up of the grid-path family: one template of steps (mode,
// countdowns, cooldown, own path, guard point, motion) and a row per member
// saying where it departs from the template.
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

// Selects which motion values SetUp writes. The row's speed field is read for Fixed alone, so the
// 0 that the Keep and Random templates carry there does not stop the actor.
enum class Start {
    Fixed,   // speed := the row's speed
    Keep,    // speed and direction left as they are
    // Rounding a random number between 0 and 1 gives 0 or 1, so the actor starts either still or
    // walking.
    Random,  // speed := round(random(1)), direction := random(360), alarm 0 := random(100)
};

// Rows are filled by position, so a field added or moved here shifts the meaning of each template
// below. The flags choose both whether a variable is written and at which point of SetUp.
struct Member {
    int32_t cooldown;
    Start start;
    int32_t speed;
    // When false, variable 126 is left unwritten and wallSide is ignored.
    bool hasWallSide;
    // Sign of the turn: ProbeFreeSpaceAhead adds ten times this to the direction, so 1 gives +10
    // degrees, -1 gives -10 and 0 no turn.
    int32_t wallSide;
    bool keepsStartDirection;  // variable 247 := direction
    bool patrolFlag;           // variable 190 := 0 after the image speed
    bool facing;               // variable 30 := random(360)
    bool wallFollower;         // variable 190 := 0 before the wall side, 43 := 0 at the end
    bool turnCount;            // variable 43 := 0 before everything
};

constexpr Member kStanding{15, Start::Fixed, 0, false, 0, true, false, false, false, false};
constexpr Member kWalking{15, Start::Fixed, 1, true, 1, true, false, false, false, false};
constexpr Member kKeeping{15, Start::Keep, 0, true, 0, false, false, true, false, false};
constexpr Member kRandom{15, Start::Random, 0, false, 0, true, false, true, false, false};

// Writes the create-time state in a fixed order. Some steps read built-in values that later steps
// overwrite, so moving a line can change what is stored.
void SetUp(Self self, Self other, const Member& m) {
    if (m.turnCount) SetInt(Var(self, 43), 0);
    SetInt(Var(self, 13), m.cooldown);
    SetInt(Var(self, 51), 0);
    // The countdown starts at a random fraction, which spreads the first sight tests of actors
    // created together. From 12.4, thirteen calls lower it to -0.6 and the fourteenth makes the
    // test.
    SetReal(Var(self, 97), Random(30));
    Tmp path;
    // Adds a new path on each call and keeps its index in variable 122, where the wander and
    // return scripts find it. Run this once per instance, or the earlier index is overwritten.
    vrt::Builtin_path_add(&path.handle());
    Set(Var(self, 122), path);
    // 1 means a blocked line, so the target counts as unseen until a test has run.
    SetInt(Var(self, 108), 1);
    // The guard point is the place of creation: x goes to 156 and y to 152.
    Set(Var(self, 156), Var(self, vrt::kVarX));
    Set(Var(self, 152), Var(self, vrt::kVarY));
    // Must stay ahead of the random start, which replaces direction; 247 then still holds the
    // heading the instance was created with.
    if (m.keepsStartDirection) Set(Var(self, 247), Var(self, vrt::kVarDirection));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (m.patrolFlag) SetInt(Var(self, 190), 0);
    if (m.start == Start::Fixed) SetInt(Var(self, vrt::kVarSpeed), m.speed);
    if (m.start == Start::Random) {
        SetInt(Var(self, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
        SetReal(Var(self, vrt::kVarDirection), Random(360));
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetReal(alarm, Random(100));
    }
    SetInt(Var(self, 179), 0);
    if (m.wallFollower) SetInt(Var(self, 190), 0);
    if (m.hasWallSide) SetInt(Var(self, 126), m.wallSide);
    if (m.facing) SetReal(Var(self, 30), Random(360));
    // -1 means no alert is running; the step scripts count only while this is above -1.
    SetInt(Var(self, 131), -1);
    if (m.wallFollower) SetInt(Var(self, 43), 0);
    // Variables 92 and 106 get their 0 only when absent, so a value given before this set-up
    // survives, unlike the other variables written here.
    if (!vrt::Builtin_variable_local_exists(self, other, 92)) SetInt(Var(self, 92), 0);
    if (!vrt::Builtin_variable_local_exists(self, other, 106)) SetInt(Var(self, 106), 0);
}

// Takes the row by value, so the change stays in the copy and the shared template keeps its own
// cooldown.
Member With(Member m, int32_t cooldown) {
    m.cooldown = cooldown;
    return m;
}

}  // namespace

namespace scripts {

void InitFamilyMember350(Self self, Self other, const Args&) { SetUp(self, other, kStanding); }
void InitFamilyMember349(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
void InitFamilyMember346(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
void InitFamilyMember348(Self self, Self other, const Args&) { SetUp(self, other, kKeeping); }
void InitFamilyMember347(Self self, Self other, const Args&) { SetUp(self, other, kRandom); }
// Mirrors the walking template: wall side -1 turns by -10 degrees, and the wall-follower flag also
// clears variables 190 and 43.
void InitFamilyMember41(Self self, Self other, const Args&) {
    Member m = kWalking;
    m.wallSide = -1;
    m.wallFollower = true;
    SetUp(self, other, m);
}
void InitFamilyInstanceState(Self self, Self other, const Args&) { SetUp(self, other, With(kStanding, 0)); }
void InitFamilyMember392(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
void InitFamilyMember162(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
// With cooldown 0, a step that waits on variable 13 before striking has nothing to count down
// first.
void InitFamilyMember37(Self self, Self other, const Args&) { SetUp(self, other, With(kWalking, 0)); }
void InitFamilyMember649(Self self, Self other, const Args&) {
    Member m = kWalking;
    m.turnCount = true;
    m.patrolFlag = true;
    SetUp(self, other, m);
}
void InitFamilyMember159(Self self, Self other, const Args&) {
    Member m = kWalking;
    m.patrolFlag = true;
    SetUp(self, other, m);
}
void InitFamilyMember320(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
void InitFamilyMember28(Self self, Self other, const Args&) { SetUp(self, other, kWalking); }
void InitFamilyMember30(Self self, Self other, const Args&) { SetUp(self, other, kKeeping); }
void InitFamilyMember6(Self self, Self other, const Args&) { SetUp(self, other, kRandom); }

}  // namespace scripts
}  // namespace vgame
