// The grid-path actor (object 6, shared by object 166): its set-up when
// created, the idle wander timer, the weapon sprite chosen at room start,
// the follow-up sprite at an animation's end, the step (room bounds, score
// multiplier, wall look-ahead, walking animation, behaviour) and the draw
// (glow, under-body sprite, shaking body with its shadow).
#include "FamilyStep.h"

#include "vgame/Constants.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {

void Object6_Create(Self self, Self other);
void Object6_Alarm0(Self self, Self other);
void Object6_RoomStart(Self self, Self other);
void Object6_AnimationEnd(Self self, Self other);
void Object6_Step(Self self, Self other);
void Object6_Draw(Self self, Self other);

}  // namespace handlers

namespace {

// A room handle without a value counts as not being in room 131, so the comparison never reads a
// null pointer.
bool InRoom131() {
    ValueHandle& room = vrt::Builtins().room;
    return room.value != nullptr && Equal(*room.value, Room<131>());
}

void ArmAlarm0(Self self, int32_t steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, steps);
}
// The delay lies between 60 and 120 steps: a draw of 15 gives 75.
void ArmAlarm0Randomly(Self self) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetReal(alarm, Random(60) + 60);
}

bool HasFollowUp(Self self, Self other) { return draw::HasFollowUpSprite(self, other); }

// Keeps both instance references alive for as long as the built-ins are given their handles; an
// absent other becomes the undefined value instead of a null reference.
struct Pair {
    Tmp self;
    Tmp other;
};
Pair Handles(Self self, Self other) {
    return Pair{InstanceRef(self), other != nullptr ? InstanceRef(other) : Undefined()};
}

}  // namespace

namespace family {

// Each edge forces the sign of the speed and does not flip it, so a figure that is still outside
// on the next step keeps heading inward. At x = -3 with hspeed -2 the speed becomes 2; at x = -1
// one step later it stays 2.
void ReflectAtRoomEdges(Self self) {
    const double width = vrt::Builtins().room_width.value->ToReal();
    const double height = vrt::Builtins().room_height.value->ToReal();
    ScriptValueInterface& hspeed = Var(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Var(self, vrt::kVarVSpeed);
    if (LtInt(Var(self, vrt::kVarX), 0)) SetReal(hspeed, vrt::Builtin_abs(hspeed.ToReal()));
    if (GtReal(Var(self, vrt::kVarX), width)) SetReal(hspeed, -vrt::Builtin_abs(hspeed.ToReal()));
    if (LtInt(Var(self, vrt::kVarY), 0)) SetReal(vspeed, vrt::Builtin_abs(vspeed.ToReal()));
    if (GtReal(Var(self, vrt::kVarY), height)) SetReal(vspeed, -vrt::Builtin_abs(vspeed.ToReal()));
}

// Global 48 grows by the sign of variable 51, not its value: state 0 adds nothing and state 2 adds
// 1. With bySprite set, a figure showing sprite 34 clears its variable 87 and is left out of the
// sum.
void Tally(Self self, bool bySprite) {
    if (bySprite && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<34>())) {
        SetInt(Var(self, 87), 0);
    } else {
        AddInt(Global(48), vrt::Builtin_sign(Var(self, 51).ToReal()));
    }
}

// Expects the room-edge correction to have been made already. The wall probes run between the two
// blocker calls and the behaviour script after them, so an early return added in between would
// leave the blockers solid.
void LookAheadStep(Self self, Self other, StatementScript behaviour, WithoutPlayer without) {
    Pair h = Handles(self, other);
    ScriptValueInterface& hspeed = Var(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Var(self, vrt::kVarVSpeed);
    Tally(self, true);
    vrt::SetBlockersSolid(&h.self.handle(), &h.other.handle());
    // Runs before the probes are worked out, so any velocity this script sets is the one tested
    // below.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<34>())) RunScript(scripts::UpdateFamilyBehaviour, self, other);
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    const double ahead = 3 * hspeed.ToReal();
    const double below = 3 * vspeed.ToReal();
    // The diagonal spot three steps ahead is tested first, and the single axes only if it is
    // blocked. With hspeed 2 and vspeed -1 it probes (x + 6, y - 3); if (x + 6, y) is blocked too,
    // hspeed becomes -2. Both distances were taken beforehand, so reversing one axis does not
    // alter the other's test.
    if (!vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), x + ahead, y + below)) {
        if (!vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), x + ahead, y)) Set(hspeed, Negate(hspeed));
        if (!vrt::Builtin_place_free(&h.self.handle(), &h.other.handle(), x, y + below)) Set(vspeed, Negate(vspeed));
    }
    // On a path the animation runs at a fixed 0.2, and position 1, the path's end, releases the
    // figure from it. Off a path the rate follows the speed: speed 1 gives 0.1 and speed 0 freezes
    // the frame.
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        if (EqInt(Var(self, vrt::kVarPathPosition), 1)) vrt::Builtin_path_end(&h.self.handle(), &h.other.handle());
    } else {
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    }
    vrt::SetBlockersNonSolid(&h.self.handle(), &h.other.handle());
    // The behaviour script runs only while object 44 exists. Otherwise variable 51 falls back to
    // 0, and the caller's choice decides whether the figure also halts.
    ValueHandle player = Object<44>().handle();
    if (vrt::Builtin_instance_exists(&player)) {
        RunScript(behaviour, self, other);
    } else {
        SetInt(Var(self, 51), 0);
        if (without == WithoutPlayer::Stop) SetInt(Var(self, vrt::kVarSpeed), 0);
    }
}

}  // namespace family

namespace handlers {

// The set-up script runs first, so the values assigned below replace whatever it gave the same
// variables.
void Object6_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember6, self, other);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
    SetReal(Var(self, 30), Random(360));
    Set(Var(self, vrt::kVarDirection), Var(self, 30));
    // Rounding a draw below 1 gives 0 or 1, so the figure starts either standing or walking.
    SetInt(Var(self, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
    // In room 131 the figure stands on frame 0, turned towards object 44. This must come before
    // image_speed is derived from the speed, so that the animation stands still as well.
    if (InRoom131()) {
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        SetInt(Var(self, vrt::kVarSpeed), 0);
        Tmp ty = Field(Object<44>(), vrt::kVarY);
        Tmp tx = Field(Object<44>(), vrt::kVarX);
        SetReal(Var(self, vrt::kVarDirection),
                vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                             tx->ToReal(), ty->ToReal()));
    }
    Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    ArmAlarm0Randomly(self);
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1)));
    SetInt(Var(self, 97), vrt::Builtin_floor(Random(30)));
    SetInt(Var(self, 49), 24);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 13), 13);
    SetInt(Var(self, 77), 0);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 70), 0);
}

// A figure that is on a path, has a follow-up sprite or is in state 1 is not disturbed; the alarm
// looks again 5 steps later. Otherwise it draws a new heading and either walks or stands.
void Object6_Alarm0(Self self, Self other) {
    // Returning without arming the alarm again ends the wander timer in this room after the one
    // firing set up by the create event.
    if (InRoom131()) return;
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        ArmAlarm0(self, 5);
        return;
    }
    if (HasFollowUp(self, other)) {
        ArmAlarm0(self, 5);
        return;
    }
    if (EqInt(Var(self, 51), 1)) {
        ArmAlarm0(self, 5);
        return;
    }
    ArmAlarm0Randomly(self);
    SetReal(Var(self, 30), Random(360));
    SetInt(Var(self, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
    Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    Set(Var(self, vrt::kVarDirection), Var(self, 30));
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) SetInt(Var(self, vrt::kVarImageIndex), 0);
}

void Object6_RoomStart(Self self, Self /*other*/) {
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &VarHandle(self, vrt::kVarObjectIndex));
    if (Equal(parent, Object<166>())) return;
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    // Sprite 43 is itself among the three choices, so it may stay. The tests below read the sprite
    // after the draw: a figure that turned into sprite 114 gets 6 in variable 49, not 24. Sprites
    // not listed leave the variable alone.
    if (Equal(sprite, Sprite<43>())) {
        ValueHandle a = Sprite<43>().handle(), b = Sprite<114>().handle(), c = Sprite<94>().handle();
        ValueHandle* chosen = vrt::Builtin_choose(&a, &b, &c);
        if (chosen != nullptr && chosen->value != nullptr) Set(sprite, *chosen->value);
    }
    if (Equal(sprite, Sprite<43>())) SetInt(Var(self, 49), 24);
    if (Equal(sprite, Sprite<114>())) SetInt(Var(self, 49), 6);
    if (Equal(sprite, Sprite<94>())) SetInt(Var(self, 49), 2);
    if (Equal(sprite, Sprite<138>())) SetInt(Var(self, 49), 13);
}

void Object6_AnimationEnd(Self self, Self other) {
    if (!HasFollowUp(self, other)) return;
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp next = CallScript(scripts::GetFollowUpSprite, self, other, sprite);
    Set(Var(self, vrt::kVarSpriteIndex), next);
    // The follow-up sprite starts out stopped, but LookAheadStep sets image_speed again on the
    // next step from the path or the speed.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object6_Step(Self self, Self other) {
    family::ReflectAtRoomEdges(self);
    // KeepSpeed leaves the speed alone when object 44 is gone, so the timer's wandering can go on.
    family::LookAheadStep(self, other, scripts::StepFamilyMember6, family::WithoutPlayer::KeepSpeed);
}

void Object6_Draw(Self self, Self other) {
    draw::DrawActor(self, other, draw::ActorAngle::Variable30);
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

}  // namespace handlers
}  // namespace vgame
