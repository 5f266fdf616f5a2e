// The step scripts of the grid-path family's armed members: one skeleton
// (opening, diversion sprite with its rebound and behaviour update, idle
// noticing, the alert countdown tested before it is lowered, the standing
// sprite ending the step, the idle form, the path animation, the member's own
// target test, chase, approach and sight reaction) and a row per script in
// data/family-steps.txt, which the build turns into the scripts' bodies.
#include "FamilyCommon.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

constexpr int32_t kFacing = 30;
constexpr int32_t kMode = 51;
constexpr int32_t kWanderPath = 122;
constexpr int32_t kWallSide = 126;
constexpr int32_t kAlert = 131;
constexpr int32_t kGuardY = 152;
constexpr int32_t kGuardX = 156;
constexpr int32_t kCorner = 179;
constexpr int32_t kPatrol = 190;
constexpr int32_t kStartDirection = 247;

// Actions before the main part of a step. None is the zero value, so entries left out of a row's
// array of four do nothing.
enum class Opening { None, Blockers, Animation, Facing, Shot };
enum class Rebound { None, Plain, Corner };
// Who tests for the target: the caller, or the script itself (with the speed
// cap or the patrol flag on the way out).
enum class TargetTest { Caller, SpeedCap, PatrolFlag };
// What an idle actor does once noticing is done: two ways back to the guard point, a plain stop,
// or one of two patrols.
enum class Idle { ReturnAfterPath, ReturnWithoutPath, StopAtPathEnd, StraightPatrol, FollowWall };
// AfterIdle sets the image speed before the target test. Last waits for the end of the step, so a
// step that returns early for a standing sprite or a lost target leaves it out.
enum class PathAnimation { None, AfterIdle, Last };

// Some fields matter only beside others: rebound and update need a diversion, and follower is read
// for FollowWall alone. A row must supply the scripts its choices lead to.
struct StepRow {
    Opening opening[4];
    // A function, so the sprite constant is fetched when a step compares it and not when the row
    // is built.
    ConstantRef (*diversion)();  // null: none
    Rebound rebound;
    StatementScript update;
    TargetTest target;
    Idle idle;
    StatementScript follower;  // the wall-following turn
    PathAnimation pathAnimation;
    StatementScript reaction;
};

using family_common::AtTarget;
using family_common::Blockers;
using family_common::Handles;
using family_common::Pair;
using family_common::TargetExists;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

// Asks about a place without moving the actor. The answer depends on which instances are solid at
// that moment, so it matters whether the opening has made the blockers solid.
bool FreeAt(Self self, Self other, double x, double y) {
    Pair h = Handles(self, other);
    return vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), x, y);
}

void EndPath(Self self, Self other) {
    Pair h = Handles(self, other);
    vrt::Builtin_path_end(&h.self.handle(), &h.other.handle());
}

// A path speed of 2 gives an image speed of 0.2. Without a path the image speed stays as it was.
void AnimateByPath(Self self) {
    if (GeInt(Var(self, vrt::kVarPathIndex), 0))
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarPathSpeed), 0.1));
}

void SnapHeading(Self self) {
    SetInt(Var(self, vrt::kVarDirection), 10 * vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1));
}

// Right angles leave no fraction, while 100 leaves about 0.11. The absolute value makes negative
// headings count too, and there is no tolerance, so callers round the heading first.
bool OffAxis(Self self) {
    return vrt::Builtin_abs(vrt::Builtin_frac(Var(self, vrt::kVarDirection).ToReal() * (1.0 / 90))) > 0;
}

// Runs one entry of the row's list. Entries act in the order written, so a shot placed after the
// facing entry happens with the new facing.
void Open(Self self, Self other, Opening step) {
    switch (step) {
    case Opening::Blockers: Blockers(self, other, true); break;
    case Opening::Animation:
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
        break;
    case Opening::Facing: Set(Var(self, kFacing), Var(self, vrt::kVarDirection)); break;
    case Opening::Shot: family::ShootAtNearestMember(self, other); break;
    case Opening::None: break;
    }
}

// Each speed component reversed where 4 steps of it alone are not free; the
// corner form only where 4 steps of both together are not free.
void RunRebound(Self self, Self other, Rebound rebound) {
    if (rebound == Rebound::None) return;
    ScriptValueInterface& hspeed = Var(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Var(self, vrt::kVarVSpeed);
    if (rebound == Rebound::Corner &&
        FreeAt(self, other, X(self) + 4 * hspeed.ToReal(), Y(self) + 4 * vspeed.ToReal()))
        return;
    // The axes are tested apart, so a wall at the side turns back only the movement into it. With
    // horizontal speed 2, a place 8 units along that is not free makes the speed -2 and leaves the
    // vertical speed to its own test.
    if (!FreeAt(self, other, X(self) + 4 * hspeed.ToReal(), Y(self))) Set(hspeed, Negate(hspeed));
    if (!FreeAt(self, other, X(self), Y(self) + 4 * vspeed.ToReal())) Set(vspeed, Negate(vspeed));
}

// A distance of exactly 4 still counts as being at the guard point, so small offsets do not start
// a return.
bool AwayFromGuardPoint(Self self) {
    return vrt::Builtin_point_distance(X(self), Y(self), Var(self, kGuardX).ToReal(), Var(self, kGuardY).ToReal()) > 4;
}

void ReturnToGuardPoint(Self self, Self other) {
    Tmp path = Share(VarHandle(self, kWanderPath));
    RunScript(scripts::StartPathToStoredPoint, self, other, path);
}

void RunIdleForm(Self self, Self other, const StepRow& row) {
    switch (row.idle) {
    case Idle::ReturnAfterPath:
        // Waits until the current path has run to its end, then ends it before the return path
        // starts.
        if (AwayFromGuardPoint(self) && EqInt(Var(self, vrt::kVarPathPosition), 1)) {
            EndPath(self, other);
            ReturnToGuardPoint(self, other);
        }
        break;
    case Idle::ReturnWithoutPath:
        // Requires that no path is followed; otherwise the return would be started afresh on each
        // step.
        if (AwayFromGuardPoint(self) && LtInt(Var(self, vrt::kVarPathIndex), 0)) ReturnToGuardPoint(self, other);
        break;
    case Idle::StopAtPathEnd:
        if (EqInt(Var(self, vrt::kVarPathPosition), 1)) EndPath(self, other);
        break;
    case Idle::StraightPatrol:
        // A stopped actor resumes along the heading kept in variable 247, so the member's set-up
        // must have stored it. One that is moving keeps its present heading.
        if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
            SetInt(Var(self, vrt::kVarSpeed), 1);
            Set(Var(self, vrt::kVarDirection), Var(self, kStartDirection));
        }
        RunScript(scripts::ProbeFreeSpaceAhead, self, other);
        break;
    case Idle::FollowWall: family::WallFollowingPatrol(self, other, row.follower); break;
    }
}

// Mode 0. False when the standing sprite ends the step.
bool RunIdle(Self self, Self other, const StepRow& row) {
    // Noticing comes before the alert test, so an alert armed here is already counted in the same
    // step.
    if (row.target == TargetTest::Caller || TargetExists())
        AtTarget(scripts::DecideChaseByDistanceVariant, self, other, true);
    ScriptValueInterface& alert = Var(self, kAlert);
    if (GtInt(alert, -1)) {
        // Tested before it is lowered: 15 armed in this step becomes 14, reaches 0 in the
        // fifteenth step and starts the chase in the sixteenth, which leaves -1, the off value.
        if (EqInt(alert, 0)) {
            EndPath(self, other);
            SetInt(Var(self, kMode), 1);
        }
        SubInt(alert, 1);
    }
    {
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        Tmp standing = CallScript(scripts::HasFollowUpSprite, self, other, sprite);
        // A standing sprite stops the actor and skips the idle form. A mode 1 set just above
        // remains, so the chase begins with a later step.
        if (Truth(standing)) {
            SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
            SetInt(Var(self, vrt::kVarSpeed), 0);
            return false;
        }
    }
    RunIdleForm(self, other, row);
    return true;
}

void RunStepRow(Self self, Self other, const StepRow& row) {
    // Without an instance there are no variables to read, so the step does nothing.
    if (self == nullptr) return;
    for (Opening step : row.opening) Open(self, other, step);
    // While the diversion sprite shows, the update script replaces noticing, alert, chase and
    // search for this step.
    if (row.diversion != nullptr && Equal(Var(self, vrt::kVarSpriteIndex), row.diversion())) {
        RunRebound(self, other, row.rebound);
        RunScript(row.update, self, other);
        Blockers(self, other, false);
        if (row.pathAnimation == PathAnimation::Last) AnimateByPath(self);
        return;
    }
    // RunIdle may change the mode and still return true; the tests below then act on the new mode
    // in this same step.
    if (EqInt(Var(self, kMode), 0) && !RunIdle(self, other, row)) return;
    if (row.pathAnimation == PathAnimation::AfterIdle) AnimateByPath(self);
    if (row.target != TargetTest::Caller && !TargetExists()) {
        // Must read the mode before the next line clears it, since the patrol flag is set only for
        // an actor that was not idle.
        if (row.target == TargetTest::PatrolFlag && GtInt(Var(self, kMode), 0)) SetInt(Var(self, kPatrol), 1);
        SetInt(Var(self, kMode), 0);
        if (row.target == TargetTest::SpeedCap && GtInt(Var(self, vrt::kVarSpeed), 1))
            SetInt(Var(self, vrt::kVarSpeed), 1);
        return;
    }
    // Separate tests: each acts on a mode an earlier one set in this step.
    if (GtInt(Var(self, kMode), 0) && LtInt(Var(self, kMode), 2))
        AtTarget(scripts::SteerTowardsPointAndAttack, self, other, false);
    if (EqInt(Var(self, kMode), 2)) AtTarget(scripts::ApproachOrWander, self, other, false);
    if (EqInt(Var(self, kMode), 3)) AtTarget(row.reaction, self, other, true);
    // Makes the blockers non-solid again after the last script that may test for free places.
    Blockers(self, other, false);
    if (row.pathAnimation == PathAnimation::Last) AnimateByPath(self);
}

}  // namespace

namespace family {

// Variable 190 picks the half: 0 runs the wall-following turn, any other value walks straight
// until something is ahead.
void WallFollowingPatrol(Self self, Self other, StatementScript turn) {
    if (EqInt(Var(self, kPatrol), 0)) {
        // A stopped actor is set walking on a rounded heading and switched to the straight half,
        // which takes over next step; the turn script still runs now.
        if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
            SetInt(Var(self, vrt::kVarSpeed), 1);
            SnapHeading(self);
            SetInt(Var(self, kPatrol), 1);
            SetInt(Var(self, kCorner), 0);
        }
        RunScript(turn, self, other);
        return;
    }
    SetInt(Var(self, vrt::kVarSpeed), 1);
    SetInt(Var(self, kCorner), 0);
    SnapHeading(self);
    // Keeps turning by 10 degrees a step until the heading is a right angle.
    if (OffAxis(self)) {
        Tmp turn = Box(TimesInt(Var(self, kWallSide), 10));
        Add(Var(self, vrt::kVarDirection), turn);
    }
    // Looks eight steps ahead, 8 units at speed 1. When that place is not free, 190 becomes 0 and
    // the next step follows the wall.
    if (!FreeAt(self, other, X(self) + 8 * Var(self, vrt::kVarHSpeed).ToReal(),
                Y(self) + 8 * Var(self, vrt::kVarVSpeed).ToReal()))
        SetInt(Var(self, kPatrol), 0);
}

}  // namespace family

namespace scripts {
#include "FamilyStepRows.inc"
}  // namespace scripts
}  // namespace vgame
