// Small pieces the controller-driven scripts share: a pad button of joypad 0
// by its number (a constant or a global holding one), a value script read as
// a truth, the left stick read afresh, the blockers made solid around a move,
// a sound played by its constant, the probe of an instance moved along a
// direction, a press latch and the right stick's target switch. Each wraps
// a call or two of the controller layer or the runtime.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Maths.h"

namespace vgame::controls {

// ControllerButtonDown(0, GetControllerButtonMask(number)) taken as a truth;
// the arguments are evaluated last to first.
inline bool ButtonDown(Self self, Self other, ScriptValueInterface& number) {
    Tmp n = Box(number);
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, n);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(down);
}
inline bool ButtonDown(Self self, Self other, int32_t number) {
    Tmp n = Int(number);
    return ButtonDown(self, other, n);
}
// The button whose number global `slot` holds.
inline bool BoundButtonDown(Self self, Self other, int32_t slot) { return ButtonDown(self, other, Global(slot)); }

// A value script's result taken as a truth.
inline bool Holds(ValueScript script, Self self, Self other) {
    Tmp value = CallScript(script, self, other);
    return Truth(value);
}

// The left stick of joypad 0, read again at each use.
inline Tmp LeftThumbX(Self self, Self other) {
    Tmp pad = Int(0);
    return CallScript(scripts::ControllerLeftThumbX, self, other, pad);
}
inline Tmp LeftThumbY(Self self, Self other) {
    Tmp pad = Int(0);
    return CallScript(scripts::ControllerLeftThumbY, self, other, pad);
}

// SetBlockersSolid / SetBlockersNonSolid with the script's self and other.
inline void Blockers(Self self, Self other, bool solid) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    if (solid) vrt::SetBlockersSolid(&me.handle(), &them.handle());
    else vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
}

inline void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// place_meeting(x + lengthdir_x(length, direction), y + lengthdir_y(length,
// direction), object) for self.
inline bool Probe(Self self, Self other, double length, double direction, const ConstantRef& object) {
    const double px = X(self) + vrt::Builtin_lengthdir_x(length, direction);
    const double py = Y(self) + vrt::Builtin_lengthdir_y(length, direction);
    return PlaceMeeting(self, other, px, py, object.handle());
}

// The latched form of a press: when the input is not held the latch clears
// and nothing happens; the first held step sets the latch and answers true
// (the caller then tests its conditions and acts), later held steps answer
// false.
inline bool LatchPress(Self self, int32_t latch, bool held) {
    if (!held) {
        SetInt(Var(self, latch), 0);
        return false;
    }
    if (!EqInt(Var(self, latch), 0)) return false;
    SetInt(Var(self, latch), 1);
    return true;
}

// The right stick's target switch, once a push: outside the dead zone, on
// the first step of the push (`latch` clear) the lock-on moves to the
// nearest target in the stick's direction when a lock-on target (global 20)
// is live, and the latch is set whether one was or not; inside the dead zone
// the latch clears. The vertical axis is read first.
inline void SwitchTargetOnStickPush(Self self, Self other, int32_t latch) {
    if (!LatchPress(self, latch, Holds(scripts::IsRightStickDeflected, self, other))) return;
    if (!Exists(GlobalHandle(20))) return;
    Tmp pad = Int(1);
    Tmp ry = CallScript(scripts::ControllerRightThumbY, self, other, pad);
    Tmp rx = CallScript(scripts::ControllerRightThumbX, self, other, pad);
    Tmp dy = Box(OverInt(ry, 32768));
    Tmp dx = Box(OverInt(rx, 32768));
    vrt::FindNearestTargetInDirection(dx->ToReal(), dy->ToReal());
}

// The talks and the take-in a speaking object's press and its controller
// script share (the script tests its held input first):
// object 67 present, self's latch 107 clear, object 44 32 pixels away in
// `direction`: object 44 still, self on frame 1, the dialogue of speaker 0,
// the latch set (and global 107 when `setsGlobal`).
void TalkOnceAt(Self self, Self other, double direction, bool setsGlobal);
// Object 656 present, global 107 clear, object 44 32 pixels above: object 44
// still on sprite 1320, self on sprite 1080, the dialogue of speaker 0,
// globals 107, 69 and 588 set, sound 30.
void TalkWithSpriteChange(Self self, Self other);
// Self ready (variable 85), object 44 strictly within 12 pixels either side
// and touching self moved 8 pixels up: every object-44 instance destroyed,
// object 698 21 pixels above self, alarm 0 at 120, variable 85 := 0.
void TakePlayerIn(Self self, Self other);

}  // namespace vgame::controls
