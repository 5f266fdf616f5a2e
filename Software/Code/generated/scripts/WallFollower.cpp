// The wall follower (object 41): it patrols keeping a wall on one side,
// probing 8 pixels ahead and 8 pixels to the wall side and turning 10
// degrees at a time (swinging objects count as walls while it probes);
// once its turns towards the wall pass 180 degrees it leaves the wall on an
// axis heading and runs straight until the way ahead is blocked. It notices
// the target with the stepped line test (not at all under mask 8), chases
// it accelerating and rebounding off walls, and searches near it along a
// motion-grid path when it sees it only across see-through instances.
#include "FamilyCommon.h"
#include "FamilySightDecision.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

// Runs one step of the follower by its mode slot: 0 patrols along the wall, 1 chases, 2 starts a
// search path and becomes 3, and 3 looks again whenever its countdown has run out. The sight
// scripts and the step script meet in these instance slots, so a slot changed by one is read by
// the next within the same step. Wall probes need the blockers solid, and the step leaves them
// non-solid again.
constexpr int32_t kTurned = 43;  // degrees turned towards the wall, never lowered
constexpr int32_t kMode = 51;
constexpr int32_t kSavedSolid = 56;
constexpr int32_t kMarker = 87;
constexpr int32_t kCountdown = 97;
constexpr int32_t kWanderPath = 122;
constexpr int32_t kWallSide = 126;
constexpr int32_t kAlert = 131;
constexpr int32_t kCorner = 179;
constexpr int32_t kPatrol = 190;

using family_common::Handles;
using family_common::Pair;

double Heading(Self self) { return Var(self, vrt::kVarDirection).ToReal(); }

// Rounds the heading to the nearest ten, 94 to 90 and 96 to 100, so that turns of 10 degrees can
// land on an axis.
void Snap(Self self) { SetInt(Var(self, vrt::kVarDirection), vrt::Builtin_round(Heading(self) * 0.1) * 10); }

// There is no tolerance here: a heading of 80 leaves a fraction of about 0.89 and is off axis, and
// so would 91 be. The callers snap first.
bool OffAxis(Self self) { return vrt::Builtin_abs(vrt::Builtin_frac(Heading(self) * (1.0 / 90))) > 0; }

// direction += 10 x wall side x sign (+1 away from the wall, -1 towards it).
void Turn(Self self, int32_t sign) {
    // With a wall side of 1 the wall lies at heading minus 90, so adding 10 turns away from it; a
    // side of -1 mirrors both.
    Tmp turn = Box(TimesInt(Var(self, kWallSide), 10 * sign));
    Add(Var(self, vrt::kVarDirection), turn);
}

// The place test sees solid instances alone, which is why FollowWallStep changes solid flags
// before it probes.
bool FreeAlong(Pair& h, Self self, double direction) {
    return vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), X(self) + vrt::Builtin_lengthdir_x(8, direction),
                                   Y(self) + vrt::Builtin_lengthdir_y(8, direction));
}

Tmp TargetX() { return Field(Object<44>(), vrt::kVarX); }
Tmp TargetY() { return Field(Object<44>(), vrt::kVarY); }

void EndPath(Self self, Self other) {
    Pair h = Handles(self, other);
    vrt::Builtin_path_end(&h.self.handle(), &h.other.handle());
}

void BlockersNonSolid(Self self, Self other) {
    Pair h = Handles(self, other);
    vrt::SetBlockersNonSolid(&h.self.handle(), &h.other.handle());
}

void Patrol(Self self, Self other) {
    if (Exists(Object<44>())) {
        if (EqInt(Global(58), 8)) {
            SetInt(Var(self, kMarker), 1);
        } else {
            Tmp tx = TargetX(), ty = TargetY(), step = Int(4);
            RunScript(scripts::DecideChaseByDistanceOfObject41, self, other, tx, ty, step);
        }
    }
    // An alert of 0 or more becomes a chase in this very step: it is cut to 0, the path ends, the
    // mode turns 1 and the alert drops to -1, where it rests. An alert of 5 therefore does not
    // wait five steps.
    if (GtInt(Var(self, kAlert), 0)) SetInt(Var(self, kAlert), 0);
    if (GtInt(Var(self, kAlert), -1)) {
        if (EqInt(Var(self, kAlert), 0)) {
            EndPath(self, other);
            SetInt(Var(self, kMode), 1);
        }
        SubInt(Var(self, kAlert), 1);
    }
    family::WallFollowingPatrol(self, other, scripts::FollowWallStep);
}

}  // namespace

namespace scripts {

void StepFamilyMember41(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    if (EqInt(Var(self, kMode), 0)) Patrol(self, other);
    // This comes after the patrol, which may have ended the path; an index of -1 means no path,
    // and then the speed-based value set above stays.
    if (GeInt(Var(self, vrt::kVarPathIndex), 0))
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarPathSpeed), 0.1));
    // Without a target, a chase or search falls back to patrol with the patrol slot at 1; the
    // blockers are reset here too because of the early return.
    if (!Exists(Object<44>())) {
        if (GtInt(Var(self, kMode), 0)) SetInt(Var(self, kPatrol), 1);
        SetInt(Var(self, kMode), 0);
        BlockersNonSolid(self, other);
        return;
    }
    // The mode is read afresh at each test below, so a chase started by the patrol already moves
    // in this step, and a 2 set by then goes on to 3.
    if (GtInt(Var(self, kMode), 0) && LtInt(Var(self, kMode), 2)) {
        Tmp tx = TargetX(), ty = TargetY(), third = Int(10), step = Int(4);
        RunScript(ChaseTargetWithRebound, self, other, tx, ty, third, step);
    }
    if (EqInt(Var(self, kMode), 2)) {
        SetInt(Var(self, kMode), 3);
        Tmp ty = TargetY();
        Tmp tx = TargetX();
        Tmp path = Share(VarHandle(self, kWanderPath));
        RunScript(WanderToRandomFreeSpotFast, self, other, path, tx, ty);
    }
    if (EqInt(Var(self, kMode), 3)) {
        // A look sets the countdown to 20, the next 20 steps lower it to 0 and the one after looks
        // again, so looks come 21 steps apart. If no path runs after a look, the search is given
        // up for patrol.
        if (GtInt(Var(self, kCountdown), 0)) {
            SubInt(Var(self, kCountdown), 1);
        } else {
            SetInt(Var(self, kCountdown), 20);
            Tmp tx = TargetX(), ty = TargetY(), step = Int(4);
            RunScript(ReactToSightOfTargetOfObject41, self, other, tx, ty, step);
            if (EqInt(Var(self, vrt::kVarPathIndex), -1)) {
                SetInt(Var(self, kPatrol), 1);
                SetInt(Var(self, kMode), 0);
            }
        }
    }
    BlockersNonSolid(self, other);
}

void FollowWallStep(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    Pair h = Handles(self, other);
    vrt::SetBlockersSolid(&h.self.handle(), &h.other.handle());
    WithObject(Object<21>(), self, [](Self swinging, Self) {
        // The old flag is stored per instance and put back after the last probe; an early return
        // between the two loops would leave these objects solid.
        Set(Var(swinging, kSavedSolid), Var(swinging, vrt::kVarSolid));
        SetInt(Var(swinging, vrt::kVarSolid), 1);
    });
    if (!FreeAlong(h, self, Heading(self))) {
        Snap(self);
        Turn(self, 1);
    } else {
        Snap(self);
        const double side = Heading(self) - 90 * Var(self, kWallSide).ToReal();
        // The wall side is open, so this rounds an outer corner, 10 degrees a step. The sum must
        // exceed 180 on an axis: from heading 0, 18 unbroken turns give exactly 180, which is not
        // enough, and the next axis comes at 270.
        if (FreeAlong(h, self, side)) {
            Turn(self, -1);
            SetInt(Var(self, kCorner), 1);
            AddInt(Var(self, kTurned), 10);
            if (GtInt(Var(self, kTurned), 180) && !OffAxis(self)) SetInt(Var(self, kPatrol), 1);
        } else {
            // The wall is back beside it. A corner begun earlier is turned on to the next axis
            // before the flag clears; without that flag, an off-axis heading is turned away from
            // the wall instead.
            if (EqInt(Var(self, kCorner), 1)) {
                if (OffAxis(self)) {
                    Turn(self, -1);
                } else {
                    SetInt(Var(self, kCorner), 0);
                }
            }
            if (!EqInt(Var(self, kCorner), 1) && OffAxis(self)) Turn(self, 1);
        }
    }
    vrt::SetBlockersNonSolid(&h.self.handle(), &h.other.handle());
    WithObject(Object<21>(), self, [](Self swinging, Self) {
        Set(Var(swinging, vrt::kVarSolid), Var(swinging, kSavedSolid));
    });
}

void DecideChaseByDistanceOfObject41(Self self, Self other, const Args& args) {
    if (self == nullptr) return;
    family::DecideChaseByDistanceWith(self, other, args, vrt::StepLineOfSight);
}

void ChaseTargetWithRebound(Self self, Self other, const Args& args) {
    if (self == nullptr) return;
    const double tx = args[0].ToReal(), ty = args[1].ToReal();
    Pair h = Handles(self, other);
    // The arguments decide whether it is within 4 pixels and stops, while the push of 0.5 aims at
    // the target's current position.
    if (vrt::Builtin_point_distance(X(self), Y(self), tx, ty) > 4) {
        Tmp fx = TargetX(), fy = TargetY();
        vrt::Builtin_motion_add(&h.self.handle(), &h.other.handle(),
                                vrt::Builtin_point_direction(X(self), Y(self), fx->ToReal(), fy->ToReal()), 0.5);
        // The cap comes before the wall tests because setting the speed rescales hspeed and
        // vspeed, which those tests use.
        if (GtInt(Var(self, vrt::kVarSpeed), 5)) SetInt(Var(self, vrt::kVarSpeed), 5);
        if (!vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), X(self) + Var(self, vrt::kVarHSpeed).ToReal(),
                                     Y(self))) {
            // Each axis is tested and flipped alone, so meeting an upright wall at hspeed 3,
            // vspeed 2 gives -3 and 2: a bounce, not a stop.
            Set(Var(self, vrt::kVarHSpeed), Negate(Var(self, vrt::kVarHSpeed)));
        }
        if (!vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), X(self),
                                     Y(self) + Var(self, vrt::kVarVSpeed).ToReal())) {
            Set(Var(self, vrt::kVarVSpeed), Negate(Var(self, vrt::kVarVSpeed)));
        }
    } else if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
    }
    // With the countdown at 0, a search that follows this chase looks at once instead of waiting
    // out an old count.
    SetInt(Var(self, kCountdown), 0);
    Tmp step = Box(args[3]);
    Tmp ty2 = Box(args[1]);
    Tmp tx2 = Box(args[0]);
    RunScript(UpdateSightFlag, self, other, tx2, ty2, step);
}

void ReactToSightOfTargetOfObject41(Self self, Self other, const Args& args) {
    if (self == nullptr) return;
    family::ReactToSightWith(self, other, args, true);
}

}  // namespace scripts
}  // namespace vgame
