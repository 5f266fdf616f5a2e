// The gun-carrying member of the grid-path family (object 649): each step it
// aims at the nearest object-6 instance within 120 pixels on a clear line and
// fires on a 5-step cooldown (a bullet 32 pixels ahead, or an impact at
// itself when a wall is right in front, and a casing), without testing its
// ammunition; its step (a row of data/family-steps.txt) then runs the
// wall-following member's mode machine with the wall follower written here,
// which swaps the wall side at a dead end and leaves the wall after 90
// degrees of turns towards it.
#include "FamilyCommon.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

#include <cmath>

namespace vgame {
namespace {

constexpr int32_t kCooldown = 13;
constexpr int32_t kFacing = 30;
constexpr int32_t kCreated = 42;
constexpr int32_t kTurned = 43;
constexpr int32_t kAmmunition = 49;
constexpr int32_t kFlash = 77;
constexpr int32_t kSight = 108;
constexpr int32_t kAimed = 109;
constexpr int32_t kWallSide = 126;
constexpr int32_t kCorner = 179;
constexpr int32_t kPatrol = 190;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }
double Heading(Self self) { return Var(self, vrt::kVarDirection).ToReal(); }

using family_common::Blockers;

// place_free counts solid instances only, so the answer depends on Blockers having made the
// blockers solid before the call.
bool FreeAt(Self self, Self other, double x, double y) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    return vrt::Builtin_place_free(&me.handle(), &caller.handle(), x, y);
}

// Free 8 pixels from self along `angle`.
bool FreeAlong(Self self, Self other, double angle) {
    return FreeAt(self, other, X(self) + vrt::Builtin_lengthdir_x(8, angle), Y(self) + vrt::Builtin_lengthdir_y(8, angle));
}

// A heading of 94 becomes 9.4, then 9, then 90. Staying on multiples of 10 lets the ten-degree
// turns land on an axis.
void SnapHeading(Self self) {
    SetInt(Var(self, vrt::kVarDirection), 10 * vrt::Builtin_round(Heading(self) * 0.1));
}

// A heading of 100 is 1.11 quarter turns, and the 0.11 left over means off axis; 180 leaves
// nothing over.
bool OffAxis(Self self) { return std::fabs(vrt::Builtin_frac(Heading(self) * (1.0 / 90))) > 0; }

// The followed wall lies at the heading minus 90 times the side, so sign 1 turns away from it and
// -1 towards it. Heading 0 with side 1 becomes 10 or -10.
void TurnBySide(Self self, double sign) {
    SetReal(Var(self, vrt::kVarDirection), Heading(self) + sign * 10 * Var(self, kWallSide).ToReal());
}

Self MakeAt(const ConstantRef& object, double x, double y, Self owner) {
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), x, y, object.value().ToObjectTable());
    Set(Var(owner, kCreated), made);
    return made.handle().value != nullptr ? made->ToInstance() : nullptr;
}

// One shot along the facing angle: no ammunition test and no recoil.
void Fire(Self self, Self other) {
    SubInt(Var(self, kAmmunition), 1);
    SetInt(Var(self, kFlash), 10);
    SetInt(Global(70), 3);
    vrt::Builtin_sound_play(Sound<10>().value().GetSound());
    // Set ahead of the wall test so that the test uses this mask; the end of the shot changes it
    // to sprite 71.
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
    SetInt(Var(self, kCooldown), 5);
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    const double aim = Var(self, kFacing).ToReal();
    ValueHandle wall = Object<9>().handle();
    if (vrt::Builtin_place_meeting(&me.handle(), &caller.handle(), X(self) + vrt::Builtin_lengthdir_x(8, aim),
                                   Y(self) + vrt::Builtin_lengthdir_y(8, aim), &wall)) {
        Self hit = MakeAt(Object<18>(), X(self), Y(self), self);
        if (hit != nullptr) Set(Var(hit, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Set(Global(43), Var(self, kFacing));
        if (hit != nullptr) {
            Tmp it = InstanceRef(hit);
            vrt::Builtin_move_contact_solid(&it.handle(), &me.handle(), Global(43).ToReal(), 16);
        }
    } else {
        Self bullet = MakeAt(Object<8>(), X(self) + vrt::Builtin_lengthdir_x(32, aim), Y(self) + vrt::Builtin_lengthdir_y(32, aim), self);
        Tmp made = Share(VarHandle(self, kCreated));
        if (bullet != nullptr && vrt::Builtin_instance_exists(&made.handle())) {
            // An aim of 90 gives a direction from 80 to 100.
            SetReal(Var(bullet, vrt::kVarDirection), aim - 10 + Random(20));
            SetReal(Var(bullet, vrt::kVarSpeed), Random(4) + 12);
            Set(Var(bullet, vrt::kVarImageAngle), Var(bullet, vrt::kVarDirection));
        }
    }
    const double yscale = Var(self, vrt::kVarImageYScale).ToReal();
    const double a = aim - 5 * yscale;
    Self casing = MakeAt(Object<35>(), X(self) + vrt::Builtin_lengthdir_x(5, a), Y(self) + vrt::Builtin_lengthdir_y(5, a), self);
    Set(Var(casing, vrt::kVarSpriteIndex), Sprite<51>());
    Set(Var(casing, vrt::kVarImageAngle), Var(self, kFacing));
    SetReal(Var(casing, vrt::kVarDirection), aim - 90 * yscale - 20 + Random(30));
    SetReal(Var(casing, vrt::kVarSpeed), Random(3) + 1);
    Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
}

}  // namespace

namespace family {

void ShootAtNearestMember(Self self, Self other) {
    ValueHandle six = Object<6>().handle();
    if (!vrt::Builtin_instance_exists(&six)) return;
    {
        Tmp nearest;
        vrt::Builtin_instance_nearest(nearest.handle(), X(self), Y(self), Object<6>().value().ToObjectTable());
        Set(Var(self, kAimed), nearest);
    }
    Tmp aimed = Share(VarHandle(self, kAimed));
    Self it = aimed.handle().value != nullptr ? aimed->ToInstance() : nullptr;
    if (it == nullptr) return;
    const double ix = Var(it, vrt::kVarX).ToReal(), iy = Var(it, vrt::kVarY).ToReal();
    // A distance of exactly 120 is already out of range.
    if (!(vrt::Builtin_point_distance(X(self), Y(self), ix, iy) < 120)) return;
    {
        Tmp x = Real(ix), y = Real(iy), step = Int(4);
        Tmp result;
        vrt::LineOfSightCheck(result.handle(), self, other, &x.handle(), &y.handle(), &step.handle());
        // An empty result leaves slot 108 as it was, and the test below then goes by the earlier
        // value.
        if (result.handle().value != nullptr) Set(Var(self, kSight), result);
    }
    if (!EqInt(Var(self, kSight), 0)) return;
    // The facing is updated before the cooldown test, so the member keeps tracking its target
    // between shots.
    SetReal(Var(self, kFacing), vrt::Builtin_point_direction(X(self), Y(self), ix, iy));
    if (GtInt(Var(self, kCooldown), 0)) {
        // Reached only with a target in range and in clear line, so otherwise this function leaves
        // the remaining cooldown as it is.
        SubInt(Var(self, kCooldown), 1);
        return;
    }
    Fire(self, other);
}

}  // namespace family

namespace scripts {

void FollowWallStepVariant(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    // The probes below need solid blockers. There is no return between here and the matching call
    // at the end, so they are switched back on each path.
    Blockers(self, other, true);
    if (!FreeAlong(self, other, Heading(self))) {
        const double side = Var(self, kWallSide).ToReal();
        // The side flips only when the way away from the wall is blocked and the wall side is
        // free. With heading 0 and side 1, 90 blocked and -90 free make the side -1, and the turn
        // below then gives -10.
        if (!FreeAlong(self, other, Heading(self) + 90 * side) && FreeAlong(self, other, Heading(self) - 90 * side))
            Set(Var(self, kWallSide), Negate(Var(self, kWallSide)));
        SnapHeading(self);
        TurnBySide(self, 1);
    } else {
        SnapHeading(self);
        if (FreeAlong(self, other, Heading(self) - 90 * Var(self, kWallSide).ToReal())) {
            // Nothing stands on the wall side any more, so the member turns round the corner after
            // the wall. The corner flag lets later calls finish that turn.
            TurnBySide(self, -1);
            SetInt(Var(self, kCorner), 1);
            AddInt(Var(self, kTurned), 10);
            // Both conditions must hold in the same call. From heading 0, side -1 and a count of
            // 0, the ninth turn reaches 90, which is not above 90; the next axis is 180, on the
            // eighteenth turn, if nothing else changes these values.
            if (GtInt(Var(self, kTurned), 90) && !OffAxis(self)) SetInt(Var(self, kPatrol), 1);
        } else {
            // The wall side is blocked again in the middle of a corner: keep turning towards it
            // until the heading is on an axis, then end the corner.
            if (EqInt(Var(self, kCorner), 1)) {
                if (OffAxis(self)) {
                    TurnBySide(self, -1);
                } else {
                    SetInt(Var(self, kCorner), 0);
                }
            }
            // The flag is tested afresh. While the corner goes on it is still 1, so this turn
            // cannot undo the one above; if it was just cleared, the heading is on an axis and
            // nothing turns. Otherwise an off-axis heading is worked away from the wall, 10
            // degrees a call.
            if (!EqInt(Var(self, kCorner), 1) && OffAxis(self)) TurnBySide(self, 1);
        }
    }
    Blockers(self, other, false);
}

}  // namespace scripts
}  // namespace vgame
