// The scripted chain 491 -> 492 -> 493 (a drift, a dialogue, the hand-over
// when the second player object touches 492 armed, object 44 hidden, a sound
// at the end of 493's animation), the spinning debris 569 and the swaying
// 571, whose alarm sends the level to room 129.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Control passes along the chain by each object creating its successor at its own place and
// destroying itself. The touching instance's variable 85 admits the hand-over to 493, and object
// 1's variable 210 then paces what follows. The remaining handlers set start values, or pick a
// sprite or a room when an alarm or an animation end fires.
void Object491_Create(Self self, Self other);
void Object491_Alarm0(Self self, Self other);
void Object492_Collision67(Self self, Self other);
void Object493_Create(Self self, Self other);
void Object493_AnimationEnd(Self self, Self other);
void Object569_Create(Self self, Self other);
void Object571_Create(Self self, Self other);
void Object571_Alarm0(Self self, Self other);
void Object571_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

void SetAlarm0(Self self, int32_t steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, steps);
}

}  // namespace

namespace handlers {

void Object491_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.06);
    SetReal(Var(self, vrt::kVarSpeed), 0.25);
    // With speed and friction left alone, 80 steps at 0.25 carry the drift 20 pixels before the
    // alarm ends it.
    SetAlarm0(self, 80);
}

void Object491_Alarm0(Self self, Self other) {
    if (self == nullptr) return;
    Destroy(self);
    // The position is read after Destroy, so this order relies on the destroyed instance's
    // variables still being readable.
    Tmp made = CreateAt(X(self), Y(self), Object<492>());
    Tmp speaker = Int(0);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
}

void Object492_Collision67(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    // Only a toucher whose variable 85 is exactly 1 goes on; the last line clears it, so the same
    // toucher cannot start 493 twice.
    if (NeInt(Var(other, 85), 1)) return;
    Tmp made = CreateAt(X(self), Y(self), Object<493>());
    Destroy(self);
    {
        Tmp flag = Field(Object<1>(), 210);
        // Object 493's step does nothing until this value is back at 0.
        SetInt(flag, 10);
    }
    SetInt(Var(other, 85), 0);
}

void Object493_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
    // Object 493's step counts this down by 1 before its first sprite change, and only while
    // object 1's variable 210 is 0.
    SetInt(Var(self, 61), 40);
    SetInt(Var(self, vrt::kVarDirection), 90);
    {
        Tmp shown = Field(Object<44>(), vrt::kVarVisible);
        SetInt(shown, 0);
    }
    SetInt(Var(self, 65), 0);
}

void Object493_AnimationEnd(Self self, Self) {
    if (self == nullptr || !Equal(Var(self, vrt::kVarSpriteIndex), Sprite<934>())) return;
    Tmp flag = Field(Object<1>(), 210);
    if (EqInt(flag, 0)) vrt::Builtin_sound_play(Sound<15>().value().GetSound());
}

void Object569_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    const int32_t s = vrt::Builtin_round(Random(1));
    const double r = Random(5);
    // The rounded draw s is 0 or 1, so the factor is -1 or 1: with r = 3 the result is -3 or 3.
    SetReal(Var(self, 217), (2 * s - 1) * r);
    SetReal(Var(self, 234), 0.1);
}

void Object571_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 43), 180);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    SetAlarm0(self, 450);
    SetInt(Var(self, 493), 0);
}

void Object571_Alarm0(Self self, Self) {
    WithObject(Object<1>().value(), self, [](Self level, Self) {
        SetInt(Var(level, 67), 1);
        Set(Var(level, 78), Room<129>());
        SetInt(Var(level, 151), 1);
        Set(Global(78), Room<129>());
        // A persistent instance is carried into the next room; clearing the flag leaves object 44
        // behind at the change.
        Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
        SetInt(persistent, 0);
    });
}

void Object571_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    const int32_t pick = Choose(3);
    Set(Var(self, vrt::kVarSpriteIndex), pick == 0 ? Sprite<988>() : pick == 1 ? Sprite<989>() : Sprite<990>());
}

}  // namespace handlers
}  // namespace vgame
