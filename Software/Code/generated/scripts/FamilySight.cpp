// Sight and chase decisions of the grid-path family: the line to the target
// is tested at intervals (or on every call) and the behaviour mode (51)
// follows: 0 guard or patrol, 1 chase, 2 seen only across see-through
// instances, 3 searching near the target. A patrolling actor also turns
// while the way ahead is blocked.
#include "FamilyCommon.h"
#include "FamilySightDecision.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

// Variable numbers, not values. Set-up and step scripts use the same numbers for the same instance
// variables, so a change here must be made there too.
constexpr int32_t kMode = 51;
constexpr int32_t kCountdown = 97;
constexpr int32_t kSight = 108;
constexpr int32_t kWanderPath = 122;
constexpr int32_t kWallSide = 126;
constexpr int32_t kRange = 129;
constexpr int32_t kAlert = 131;
constexpr int32_t kMarker = 87;
constexpr int32_t kPatrol = 190;

using family_common::Handles;
using family_common::Pair;

// Variable 108 := the line test `line` from self to (tx, ty).
void CheckLine(Self self, Self other, const Args& args, family::LineTest line = vrt::LineOfSightCheck) {
    Tmp result;
    // The caller must pass at least three arguments: x, y and step. These handles own nothing and
    // are valid only while args is.
    ValueHandle x = args.Handle(0), y = args.Handle(1), step = args.Handle(2);  // borrowed
    line(result.handle(), self, other, &x, &y, &step);
    // A result with no value object behind it is stored as 0, which the callers read as a clear
    // line.
    if (result.handle().value != nullptr) {
        Set(Var(self, kSight), result);
    } else {
        SetInt(Var(self, kSight), 0);
    }
}

// Stops the path self is following. Variable 122 is untouched, so the next wander can use the same
// path again.
void EndWalk(Self self, Self other) {
    Pair h = Handles(self, other);
    vrt::Builtin_path_end(&h.self.handle(), &h.other.handle());
}

// The path index is -1 when no path is followed, and 0 is a valid index, hence the test for 0 or
// more.
bool PathSet(Self self) { return GeInt(Var(self, vrt::kVarPathIndex), 0); }
// True for a sight value of 1 alone among 0, 1 and 2; a see-through line does not count as
// blocked.
bool Blocked(Self self) { return GtInt(Var(self, kSight), 0) && LtInt(Var(self, kSight), 2); }

// Rounds the heading to a multiple of 10, so 47 becomes 50. Turns of 10 degrees can then land
// exactly on a right angle: 50, 60, 70, 80, 90.
void SnapDirection(Self self) {
    const int32_t snapped = vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1) * 10;
    SetInt(Var(self, vrt::kVarDirection), snapped);
}

// WanderToRandomFreeSpot(122, x, y), the arguments made last to first.
void Wander(Self self, Self other, ScriptValueInterface& x, ScriptValueInterface& y) {
    Tmp ty = Box(y);
    Tmp tx = Box(x);
    Tmp path = Share(VarHandle(self, kWanderPath));
    RunScript(scripts::WanderToRandomFreeSpot, self, other, path, tx, ty);
}
// Reads the position from Object<44> itself instead of from the caller's arguments, so an instance
// of it is expected to exist.
void WanderNearPlayer(Self self, Self other) {
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    Tmp path = Share(VarHandle(self, kWanderPath));
    RunScript(scripts::WanderToRandomFreeSpot, self, other, path, tx, ty);
}

// A search path finished: back to guard or patrol, the preceding sprite;
// `wallFollower` snaps its heading instead and keeps its sprite.
void EndSearchIfFinished(Self self, Self other, bool wallFollower = false) {
    // Path position runs from 0 to 1, so 1 is the end of the path; before that nothing changes.
    if (!EqInt(Var(self, vrt::kVarPathPosition), 1)) return;
    EndWalk(self, other);
    SetInt(Var(self, kMode), 0);
    SetInt(Var(self, kPatrol), 1);
    if (wallFollower) SnapDirection(self);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    if (wallFollower) return;
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp preceding = CallScript(scripts::GetPrecedingSprite, self, other, sprite);
    Set(Var(self, vrt::kVarSpriteIndex), preceding);
}

// The two distance scripts; `variant` ends the walk and sets mode 2 on any
// see-through line.
void DecideByDistance(Self self, Self other, const Args& args, bool variant,
                      family::LineTest line = vrt::LineOfSightCheck) {
    // While the countdown is above 0 the call just lowers it. After a decision sets 30, thirty
    // calls count and the thirty-first decides again.
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    SetInt(Var(self, kRange), EqInt(Global(58), 18) ? 100 : 220);
    const double distance = vrt::Builtin_point_distance(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                        args[0].ToReal(), args[1].ToReal());
    // The range limits only an actor that stands still without a path. At distance 150 and range
    // 100 such an actor skips the line test and is given 1, blocked, while a moving one still
    // looks.
    if (RealLt(distance, Var(self, kRange)) || PathSet(self) || GtInt(Var(self, vrt::kVarSpeed), 0)) {
        CheckLine(self, other, args, line);
    } else {
        SetInt(Var(self, kSight), 1);
    }
    if (EqInt(Var(self, kSight), 0)) {
        // An idle actor does not chase at once: a clear line arms the alert at 15, and the step
        // script sets mode 1 when it has run out. The test for -1 keeps a running alert from being
        // restarted.
        if (EqInt(Var(self, kMode), 0) && EqInt(Var(self, kAlert), -1)) SetInt(Var(self, kAlert), 15);
        // An actor already searching needs no alert and goes straight back to the chase.
        if (EqInt(Var(self, kMode), 2) || EqInt(Var(self, kMode), 3)) SetInt(Var(self, kMode), 1);
    }
    if (variant) {
        if (EqInt(Var(self, kSight), 2)) {
            // Here a see-through line also interrupts a chase or search; the other form changes
            // nothing but an idle actor.
            EndWalk(self, other);
            SetInt(Var(self, kMode), 2);
        }
    } else if (EqInt(Var(self, kSight), 2) && EqInt(Var(self, kMode), 0)) {
        SetInt(Var(self, kMode), 2);
    }
    if (Blocked(self)) {
        // An actor that was chasing or searching goes on to search around the given point, while
        // an idle one stays idle. The value 1 stored for a target out of range leads here as well.
        if (GtInt(Var(self, kMode), 0)) {
            SetInt(Var(self, kMode), 3);
            Wander(self, other, args[0], args[1]);
        } else {
            SetInt(Var(self, kMode), 0);
        }
    }
    SetInt(Var(self, kCountdown), 30);
}

}  // namespace

namespace family {

void DecideChaseByDistanceWith(Self self, Self other, const Args& args, LineTest line) {
    DecideByDistance(self, other, args, false, line);
}

// The tests run in sequence on shared variables, so a later one can replace the mode an earlier
// one set. A path position of 1, for instance, puts mode 0 over the mode 1 of a clear line.
void ReactToSightWith(Self self, Self other, const Args& args, bool wallFollower) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    CheckLine(self, other, args);
    if (EqInt(Var(self, kSight), 0)) {
        EndWalk(self, other);
        SetInt(Var(self, kMode), 1);
        // The path was ended above, so the actor now moves by speed and direction, straight at the
        // point passed in.
        SetInt(Var(self, vrt::kVarSpeed), 2);
        SetReal(Var(self, vrt::kVarDirection),
                vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                             args[0].ToReal(), args[1].ToReal()));
    }
    if (Blocked(self)) {
        // A blocked line does not break off a running search path; it only sets variable 87.
        // Without a path the actor returns to mode 0 and walks on along its rounded heading.
        if (PathSet(self)) {
            SetInt(Var(self, kMarker), 1);
        } else {
            SetInt(Var(self, kMode), 0);
            SnapDirection(self);
            SetInt(Var(self, vrt::kVarSpeed), 1);
        }
    }
    EndSearchIfFinished(self, other, wallFollower);
    // Nothing above sets mode 2, so this handles one that was in place before the call and turns
    // it into a search.
    if (EqInt(Var(self, kMode), 2)) {
        SetInt(Var(self, kMode), 3);
        WanderNearPlayer(self, other);
    }
    SetInt(Var(self, kCountdown), 20);
}

}  // namespace family

namespace scripts {

void ProbeFreeSpaceAhead(Self self, Self other, const Args& /*args*/) {
    Pair h = Handles(self, other);
    // place_free looks at solid instances, so the blockers must be solid during the probe. The
    // matching call at the end undoes this, so no return may be added in between.
    vrt::SetBlockersSolid(&h.self.handle(), &h.other.handle());
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    const double px = Var(self, vrt::kVarX).ToReal() + vrt::Builtin_lengthdir_x(8, direction);
    const double py = Var(self, vrt::kVarY).ToReal() + vrt::Builtin_lengthdir_y(8, direction);
    if (vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), px, py)) {
        // Free ahead but not on a right angle means a turn is under way, so it continues. Blocked
        // at 90 with wall side 1, the actor turns to 100; 100/90 leaves a fraction, so it goes on
        // to 180, where the fraction is 0.
        if (vrt::Builtin_abs(vrt::Builtin_frac(direction / 90)) > 0) {
            Tmp turn = Box(TimesInt(Var(self, kWallSide), 10));
            Add(Var(self, vrt::kVarDirection), turn);
        }
    } else {
        Tmp turn = Box(TimesInt(Var(self, kWallSide), 10));
        Add(Var(self, vrt::kVarDirection), turn);
    }
    vrt::SetBlockersNonSolid(&h.self.handle(), &h.other.handle());
}

void ReactToSightOfTarget(Self self, Self other, const Args& args) {
    family::ReactToSightWith(self, other, args, false);
}

// Differs from the plain reaction in what it leaves alone: a blocked line changes neither mode nor
// speed, and a clear one does not set a heading.
void ReactToSightOfTargetVariant(Self self, Self other, const Args& args) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    CheckLine(self, other, args);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    if (EqInt(Var(self, kSight), 0)) {
        EndWalk(self, other);
        SetInt(Var(self, kMode), 1);
    }
    EndSearchIfFinished(self, other);
    // Comes after the finished-path test so that a see-through line ends in mode 2 even when that
    // test has just set 0.
    if (EqInt(Var(self, kSight), 2)) {
        SetInt(Var(self, kMode), 2);
        EndWalk(self, other);
    }
    SetInt(Var(self, kCountdown), 20);
}

// Has no countdown, so the line is tested on every call. A clear line starts the chase at once and
// also sets the alert to 10.
void UpdateSightFlag(Self self, Self other, const Args& args) {
    CheckLine(self, other, args);
    if (EqInt(Var(self, kSight), 0)) {
        SetInt(Var(self, kMode), 1);
        SetInt(Var(self, kAlert), 10);
    }
    if (EqInt(Var(self, kSight), 2)) SetInt(Var(self, kMode), 2);
    if (Blocked(self)) {
        // Stops the straight movement before the mode is looked at, so an idle actor halts too.
        SetInt(Var(self, vrt::kVarSpeed), 0);
        if (GtInt(Var(self, kMode), 0)) {
            SetInt(Var(self, kMode), 3);
            Wander(self, other, args[0], args[1]);
        } else {
            SetInt(Var(self, kMode), 0);
        }
    }
}

void DecideChaseByDistance(Self self, Self other, const Args& args) { DecideByDistance(self, other, args, false); }
void DecideChaseByDistanceVariant(Self self, Self other, const Args& args) {
    DecideByDistance(self, other, args, true);
}

}  // namespace scripts
}  // namespace vgame
