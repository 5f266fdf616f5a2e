// Objects 202-233: the burst figures' creates (202, 204, 206: their sequence
// tables and the trigger latch), the spinning piece 211 with the mask's frame,
// the still pieces 216 and 223, object 225 centring the view, the switch 231
// (a right release over the carrier), object 232's set-up and the signal 233
// (sound 38 every 200 steps until a press over the carrier drops the items
// of every carrier, opens a dialogue and arms global 69).
#include "PropSetUp.h"

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object202_Create(Self self, Self other);
void Object204_Create(Self self, Self other);
void Object206_Create(Self self, Self other);
void Object211_Create(Self self, Self other);
void Object216_Create(Self self, Self other);
void Object223_Create(Self self, Self other);
void Object225_Create(Self self, Self other);
void Object231_Create(Self self, Self other);
void Object231_Mouse57(Self self, Self other);
void Object232_Create(Self self, Self other);
void Object233_Create(Self self, Self other);
void Object233_Alarm0(Self self, Self other);
void Object233_Alarm1(Self self, Self other);
void Object233_Mouse54(Self self, Self other);

}  // namespace handlers

namespace {

using props::Play;

// The burst figures' create: counters and tables, then (204) the extra
// sprite, the pad's reset and variable 154 := 1 unless the right trigger is held.
void BurstFigureCreate(Self self, Self other, bool extraSprite) {
    SetInt(Var(self, 101), 0);
    SetInt(Var(self, 95), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    props::LoadSequenceTables(self, other);
    SetInt(Var(self, 49), 0);
    if (extraSprite) Set(Var(self, 241), Sprite<422>());
    props::ResetOnPad(self, other);
    Tmp held = CallScript(scripts::CheckControllerRightTrigger, self, other);
    SetInt(Var(self, 154), Truth(held) ? 0 : 1);
}

// A carrier empty-handed: sprite 1, 133 or 145.
bool EmptyHanded(Self s) {
    ScriptValueInterface& sprite = Var(s, vrt::kVarSpriteIndex);
    return Equal(sprite, Sprite<1>()) || Equal(sprite, Sprite<133>()) || Equal(sprite, Sprite<145>());
}

}  // namespace

namespace handlers {

void Object202_Create(Self self, Self other) { BurstFigureCreate(self, other, false); }
void Object204_Create(Self self, Self other) { BurstFigureCreate(self, other, true); }

void Object206_Create(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    props::LoadSequenceTables(self, other);
    SetInt(Var(self, 49), 0);
}

void Object211_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    props::RandomSpin(self);
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    Set(Var(self, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<440>() : Sprite<441>());
    Set(Var(self, vrt::kVarImageIndex), Global(58));
}

void Object216_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarFriction), 0.15);
    props::RandomSpin(self);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageIndex), static_cast<int32_t>(vrt::Builtin_floor(Random(10000))));
}

void Object223_Create(Self self, Self) {
    SetInt(Var(self, 64), 1);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
}

void Object225_Create(Self self, Self) {
    SetInt(Var(self, 298), 0);
    SetInt(Var(self, 394), 6);
    SetInt(Var(self, 13), 40);
    Tmp vx = slice::View0(vrt::Builtins().view_xview);
    SetReal(vx, X(self) - slice::View0Real(vrt::Builtins().view_wview) / 2);
    Tmp vy = slice::View0(vrt::Builtins().view_yview);
    SetReal(vy, Y(self) - slice::View0Real(vrt::Builtins().view_hview) / 2);
}

void Object231_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 43), 90);
    props::ResetOnPad(self, other);
}

// The switch: once, while a player figure exists and self touches the carrier.
void Object231_Mouse57(Self self, Self other) {
    if (!Exists(Object<0>()) && !Exists(Object<67>())) return;
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(sprite, Sprite<22>());
        Tmp pose = Field(Object<44>(), 13);
        SetInt(pose, 10);
    }
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Play(Sound<9>());
}

void Object232_Create(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    SetInt(Var(self, 101), 0);
    SetInt(Var(self, 95), 0);
    props::LoadSequenceTables(self, other);
    SetInt(Var(self, 49), 0);
    SetInt(Global(72), 1);
    SetInt(Var(self, 72), 1);
    Set(Var(self, 58), Global(58));
}

void Object233_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 325), 0);
    SetInt(Var(self, 61), 160);
    SetInt(Var(self, 340), 0);
}

void Object233_Alarm0(Self self, Self) {
    if (EqInt(Var(self, 340), 1)) return;
    Play(Sound<38>());
    props::SetAlarm(self, 0, 200);
}

void Object233_Alarm1(Self self, Self) {
    WithObject(Object<44>(), self, [](Self it, Self) { SetInt(Var(it, 85), 1); });
}

// The use: the carrier 12 pixels from self against its variable 43, and
// variable 325 set. Every carrier not showing sprite 1, 133 or 145 drops
// its item (object 29, the item code of its sprite as the frame).
void Object233_Mouse54(Self self, Self other) {
    if (!Exists(Object<67>())) return;
    if (EqInt(Var(self, 340), 1)) return;
    double a = 0;
    {
        Tmp facing = Field(Object<44>(), 43);
        Tmp back = Box(MinusInt(facing, 180));
        a = back->ToReal();
    }
    if (!props::CarrierAt(self, other, 12, a) || !EqInt(Var(self, 325), 1)) return;
    WithObject(Object<44>(), self, [](Self it, Self signal) {
        SetInt(Var(it, 96), EmptyHanded(it) ? 1 : 0);
        if (!EqInt(Var(it, 96), 0)) return;
        Tmp made = CreateAt(X(it), Y(it), Object<29>());
        Set(Var(it, 42), made);
        Self item = InstanceOf(Var(it, 42));
        const double direction = Random(360);
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
        const double speed = Random(1) + 2;
        if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
        Tmp sprite = Box(Var(it, vrt::kVarSpriteIndex));
        Tmp code = CallScript(scripts::GetItemCodeForSprite, it, signal, sprite);
        if (item != nullptr) {
            Set(Var(item, vrt::kVarImageIndex), code);
            Set(Var(item, 49), Var(it, 49));
        }
    });
    props::QuietCarrier(Sprite<439>());
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    props::Speak(self, other, 0);
    SetInt(Var(self, 340), 1);
    vrt::Builtin_sound_stop(Sound<38>().value().GetSound());
    Play(Sound<30>());
    SetInt(Global(69), 1);
}

}  // namespace handlers
}  // namespace vgame
