// Small pieces the set-ups and presses of objects 189-345 share: an alarm
// set to a count, the random spin of a still piece, the sequence tables
// loaded for a sprite, the pad's reset, a dialogue by speaker number and a
// touch test of object 44 at a point 12 or 32 pixels from self.
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame::props {

inline void SetAlarm(Self self, uint32_t n, int32_t steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), n);
    SetInt(alarm, steps);
}

// Variable 217 := (2 round(random(1)) - 1) random(8): the sign drawn first.
inline void RandomSpin(Self self) {
    const int32_t sign = 2 * vrt::Builtin_round(Random(1)) - 1;
    const double magnitude = Random(8);
    SetReal(Var(self, 217), sign * magnitude);
}

// ClearSequenceTables, then FillSequenceTables for self's sprite.
inline void LoadSequenceTables(Self self, Self other) {
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

inline void ResetOnPad(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

inline void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

inline void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// Self, placed `length` pixels from its position along `angle` (y computed
// first), would touch an object-44 instance.
inline bool CarrierAt(Self self, Self other, double length, double angle) {
    const double py = Y(self) + vrt::Builtin_lengthdir_y(length, angle);
    const double px = X(self) + vrt::Builtin_lengthdir_x(length, angle);
    return PlaceMeeting(self, other, px, py, Object<44>().handle());
}

// Object 44's first instance at frame 0 with its variable 85 cleared; the
// second form shows `sprite` first.
inline void QuietCarrier() {
    Tmp frame = Field(Object<44>(), vrt::kVarImageIndex);
    SetInt(frame, 0);
    Tmp flag = Field(Object<44>(), 85);
    SetInt(flag, 0);
}
inline void QuietCarrier(const ConstantRef& sprite) {
    {
        Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(shown, sprite);
    }
    QuietCarrier();
}

}  // namespace vgame::props
