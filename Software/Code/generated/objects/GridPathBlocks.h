// The blocks the grid-path members' steps are built from (objects 240, 320,
// 346-350 and 392): the seeking behaviour, the attack cooldown, the chase
// tally, the path tests and speeds, the direction snap, the hand-over to the
// award script, the sprite steps of a strike, the contact strike of 349 and
// 350, 349's room-edge clamp and the bounce test of 347 and 348. Each is one
// rule of the family; the steps call them in their own orders.
#pragma once

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame::gridpath {

constexpr int32_t kCooldown = 13, kFacing = 30, kChase = 51, kSeekingFlag = 87, kSightCountdown = 97;

inline ScriptValueInterface& Built(Self self, int32_t slot) { return Var(self, slot); }

inline bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

inline bool TargetExists() { return Exists(Object<44>()); }

// The seeking behaviour: in the seeking sprite the member's family script
// runs (its result, if any, ignored).
inline void SeekingBehaviour(Self self, Self other, const ConstantRef& seeking, StatementScript behaviour) {
    if (Shows(self, seeking)) RunScript(behaviour, self, other);
}

inline void Cooldown(Self self) {
    if (GtInt(Var(self, kCooldown), 0)) Set(Var(self, kCooldown), MinusInt(Var(self, kCooldown), 1));
}

// The chase tally: a member out of its seeking sprite adds the sign of its
// chase state to global 48.
inline void ChaseTally(Self self, const ConstantRef& seeking) {
    if (Shows(self, seeking)) {
        SetInt(Var(self, kSeekingFlag), 0);
    } else {
        AddInt(Global(48), vrt::Builtin_sign(Var(self, kChase).ToReal()));
    }
}

inline bool OnPath(Self self) { return GtInt(Built(self, vrt::kVarPathIndex), 0); }
inline bool AtPathEnd(Self self) { return EqInt(Built(self, vrt::kVarPathPosition), 1); }

// direction := round(direction x 0.1) x 10, an integer (a multiple of 10).
inline void SnapDirection(Self self) {
    Tmp tenth = Box(TimesReal(Built(self, vrt::kVarDirection), 0.1));
    SetInt(Built(self, vrt::kVarDirection), vrt::Builtin_round(tenth->ToReal()) * 10);
}

// image_speed := speed x 0.1, when `onlyBelowOne` only while image_speed < 1.
inline void OffPathSpeed(Self self, bool onlyBelowOne) {
    if (onlyBelowOne && !LtInt(Built(self, vrt::kVarImageSpeed), 1)) return;
    Set(Built(self, vrt::kVarImageSpeed), TimesReal(Built(self, vrt::kVarSpeed), 0.1));
}

// Global 42 := id, then the award script works on it.
inline void HandOverAndAward(Self self, Self other) {
    Set(Global(42), Var(self, vrt::kVarId));
    RunScript(scripts::DefeatPlayer, self, other);
}

inline Tmp SpriteThrough(ValueScript script, Self self, Self other) {
    Tmp current = Share(VarHandle(self, vrt::kVarSpriteIndex));
    return CallScript(script, self, other, current);
}
inline void FollowUpSprite(Self self, Self other) {
    Tmp has = SpriteThrough(scripts::HasFollowUpSprite, self, other);
    if (!Truth(has)) return;
    Tmp next = SpriteThrough(scripts::GetFollowUpSprite, self, other);
    Set(Var(self, vrt::kVarSpriteIndex), next);
}
inline void VariantSprite(Self self, Self other) {
    Tmp variant = SpriteThrough(scripts::SelectSpriteVariant, self, other);
    Set(Var(self, vrt::kVarSpriteIndex), variant);
}

// The contact strike of 349 and 350: variable 30 := direction; in chase
// state 1, touching object 44 8 pixels ahead or where self stands.
inline bool ContactInChase(Self self, Self other) {
    Set(Var(self, kFacing), Built(self, vrt::kVarDirection));
    if (!EqInt(Var(self, kChase), 1)) return false;
    if (controls::Probe(self, other, 8, Var(self, kFacing).ToReal(), Object<44>())) return true;
    return PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
}

// The room-edge clamp of 349: four independent strict tests on the position
// the step began with.
inline void RoomEdgeClamp(Self self) {
    const double x = X(self), y = Y(self);
    ScriptValueInterface& hspeed = Built(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Built(self, vrt::kVarVSpeed);
    const double width = vrt::Builtins().room_width.value->ToReal();
    const double height = vrt::Builtins().room_height.value->ToReal();
    if (x < 0) SetReal(hspeed, vrt::Builtin_abs(hspeed.ToReal()));
    if (x > width) SetReal(hspeed, -vrt::Builtin_abs(hspeed.ToReal()));
    if (y < 0) SetReal(vspeed, vrt::Builtin_abs(vspeed.ToReal()));
    if (y > height) SetReal(vspeed, -vrt::Builtin_abs(vspeed.ToReal()));
}

// The bounce test of 347 and 348: only when the probe three steps ahead is
// blocked, each axis whose own probe is blocked is reversed.
inline void BounceTest(Self self, Self other) {
    ScriptValueInterface& hspeed = Built(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Built(self, vrt::kVarVSpeed);
    const double aheadX = X(self) + hspeed.ToReal() * 3;
    const double aheadY = Y(self) + vspeed.ToReal() * 3;
    if (PlaceFree(self, other, aheadX, aheadY)) return;
    if (!PlaceFree(self, other, aheadX, Y(self))) Set(hspeed, Negate(hspeed));
    if (!PlaceFree(self, other, X(self), Y(self) + vspeed.ToReal() * 3)) Set(vspeed, Negate(vspeed));
}

// The on-path speed of the members: 0.1 or 0.2, always (a limit of 0) or only
// while image_speed is below a limit.
inline void OnPathSpeed(Self self, double speed, double below) {
    ScriptValueInterface& imageSpeed = Built(self, vrt::kVarImageSpeed);
    if (below > 0 && !LtReal(imageSpeed, below)) return;
    SetReal(imageSpeed, speed);
}

}  // namespace vgame::gridpath
