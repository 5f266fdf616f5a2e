// What a mouse press anywhere does near eight objects: the loose items 366,
// 427 and 428 taken from just ahead of object 44 (the last two once
// collectable), the characters 378 (one dialogue) and 379 (four in turn) when
// object 44 stands at their test point (and the one-time trigger 548 with
// object 44 to its right), and room 113's pair: facing 405
// reveals the choices 406 and 407, and a later press on a shown 406 takes its
// choice.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object366_Create(Self self, Self other);
void Object366_Mouse54(Self self, Self other);
void Object378_Create(Self self, Self other);
void Object378_Mouse54(Self self, Self other);
void Object379_Create(Self self, Self other);
void Object379_Mouse54(Self self, Self other);
void Object405_Create(Self self, Self other);
void Object405_Mouse53(Self self, Self other);
void Object406_Create(Self self, Self other);
void Object406_Mouse53(Self self, Self other);
void Object427_Create(Self self, Self other);
void Object427_Mouse54(Self self, Self other);
void Object428_Create(Self self, Self other);
void Object428_Mouse54(Self self, Self other);
void Object548_Create(Self self, Self other);
void Object548_Mouse54(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kDrawAngle = 43;
constexpr int32_t kTalkCount = 107;
constexpr int32_t kTalkFlag = 85;
constexpr int32_t kArmed = 359;
constexpr int32_t kRevealDelay = 13;
constexpr int32_t kCollectable = 79;

void ResetForPad(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

void DestroyEvery(const ConstantRef& object, Self caller) {
    WithObject(object.value(), caller, [](Self s, Self) { Destroy(s); });
}

void ShowEvery(const ConstantRef& object, Self caller) {
    WithObject(object.value(), caller, [](Self s, Self) { SetInt(Var(s, vrt::kVarVisible), 1); });
}

// Whether self, moved 12 pixels back along the angle in variable 43 of
// object 44's first instance, would touch object 44.
bool ReachedByCarrier(Self self, Self other) {
    double a = 0;
    {
        Tmp angle = Field(Object<44>(), kDrawAngle);
        a = angle->ToReal();
    }
    const double py = Y(self) - vrt::Builtin_lengthdir_y(12, a);
    const double px = X(self) - vrt::Builtin_lengthdir_x(12, a);
    return PlaceMeeting(self, other, px, py, Object<44>().handle());
}

void PlayPickUp() { vrt::Builtin_sound_play(Sound<9>().value().GetSound()); }

// The loose items 427 (one of nine looks) and 428: still, a random angle and
// spin sense, not yet collectable.
void LooseItemCreate(Self self, bool randomLook) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (randomLook) SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(9)));
    SetInt(Var(self, kDrawAngle), 45);
    SetInt(Var(self, 267), 2 * vrt::Builtin_round(Random(1)) - 1);
    SetInt(Var(self, kCollectable), 0);
}

void PickUp(Self self, Self other) {
    if (self == nullptr || !Exists(Object<44>())) return;
    if (EqInt(Var(self, kCollectable), 0)) return;
    if (!ReachedByCarrier(self, other)) return;
    Destroy(self);
    PlayPickUp();
}

// The talk writes to object 44's first instance: its frame and talk flag.
void QuietCarrier() {
    Tmp frame = Field(Object<44>(), vrt::kVarImageIndex);
    SetInt(frame, 0);
    Tmp flag = Field(Object<44>(), kTalkFlag);
    SetInt(flag, 0);
}

void Speak(Self self, Self other, Tmp speaker) { RunScript(scripts::ShowDialogueLocalized, self, other, speaker); }

// The talk press both characters share: `once` is 378's counter (one
// dialogue, speaker 0), otherwise 379's (speakers 0-3 in turn); `d` the
// direction of the test point.
void Talk(Self self, Self other, bool once, double d) {
    if (!Exists(Object<67>())) return;
    if (once ? EqInt(Var(self, kTalkCount), 1) : GtInt(Var(self, kTalkCount), 3)) return;
    if (Exists(Object<68>())) return;
    {
        Tmp flag = Field(Object<44>(), kTalkFlag);
        if (EqInt(flag, 0)) return;
    }
    const double ty = Y(self) + vrt::Builtin_lengthdir_y(32, d);
    const double tx = X(self) + vrt::Builtin_lengthdir_x(32, d);
    if (!PlaceMeeting(self, other, tx, ty, Object<44>().handle())) return;
    QuietCarrier();
    Speak(self, other, once ? Int(0) : Box(Var(self, kTalkCount)));
    if (once) SetInt(Var(self, kTalkCount), 1);
    else AddInt(Var(self, kTalkCount), 1);
}

}  // namespace

namespace handlers {

void Object366_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, kDrawAngle), Random(360));
    ResetForPad(self, other);
}

void Object366_Mouse54(Self self, Self other) {
    if (self == nullptr || !Exists(Object<0>())) return;
    if (!ReachedByCarrier(self, other)) return;
    Destroy(self);
    SetInt(Global(609), 0);
    PlayPickUp();
}

void Object427_Create(Self self, Self) { LooseItemCreate(self, true); }
void Object428_Create(Self self, Self) { LooseItemCreate(self, false); }
void Object427_Mouse54(Self self, Self other) { PickUp(self, other); }
void Object428_Mouse54(Self self, Self other) { PickUp(self, other); }

void Object378_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetInt(Var(self, kTalkCount), 0);
    SetReal(Var(self, kDrawAngle), Random(360));
}

void Object378_Mouse54(Self self, Self other) {
    if (self != nullptr) Talk(self, other, true, 270);
}

void Object379_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    SetReal(Var(self, kDrawAngle), Random(360));
    SetInt(Var(self, kTalkCount), 0);
}

void Object379_Mouse54(Self self, Self other) {
    if (self != nullptr) Talk(self, other, false, 90);
}

void Object405_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, kDrawAngle), Random(360));
    SetInt(Var(self, kArmed), 0);
    if (InRoom(Room<113>())) SetInt(Var(self, kArmed), 1);
    ResetForPad(self, other);
}

void Object405_Mouse53(Self self, Self) {
    if (self == nullptr || !InRoom(Room<113>())) return;
    WithObject(Object<67>().value(), self, [](Self p, Self me) {
        const double a = Var(p, kDrawAngle).ToReal();
        const double py = Y(p) + vrt::Builtin_lengthdir_y(12, a);
        const double px = X(p) + vrt::Builtin_lengthdir_x(12, a);
        if (!PlaceMeeting(p, me, px, py, Object<405>().handle())) return;
        Tmp armed = Field(Object<405>(), kArmed);
        if (NeInt(armed, 1)) return;
        SetInt(armed, 0);
        ShowEvery(Object<407>(), p);
        ShowEvery(Object<406>(), p);
        vrt::Builtin_mouse_clear(0);
    });
}

void Object406_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, kDrawAngle), Random(360));
    SetInt(Var(self, kRevealDelay), 10);
    ResetForPad(self, other);
}

void Object406_Mouse53(Self self, Self) {
    if (self == nullptr) return;
    if (EqInt(Var(self, vrt::kVarVisible), 0)) return;
    if (GtInt(Var(self, kRevealDelay), 0)) return;
    WithObject(Object<44>().value(), self, [](Self s, Self) {
        Set(Var(s, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Global(69), 1);
    });
    DestroyEvery(Object<407>(), self);
    Destroy(self);
    {
        Tmp leave = Field(Object<1>(), 210);
        SetInt(leave, 10);
    }
    DestroyEvery(Object<313>(), self);
    Tmp made = CreateAt(X(self), Y(self), Object<23>());
}

void Object548_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.125);
    SetReal(Var(self, kDrawAngle), Random(360));
    SetInt(Var(self, kTalkCount), 0);
}

// The one-time trigger: object 44 just to its right.
void Object548_Mouse54(Self self, Self other) {
    if (self == nullptr || !Exists(Object<67>())) return;
    if (EqInt(Var(self, kTalkCount), 1)) return;
    const double ty = Y(self) + vrt::Builtin_lengthdir_y(32, 0);
    const double tx = X(self) + vrt::Builtin_lengthdir_x(32, 0);
    if (!PlaceMeeting(self, other, tx, ty, Object<44>().handle())) return;
    QuietCarrier();
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Speak(self, other, Int(0));
    SetInt(Var(self, kTalkCount), 1);
}

}  // namespace handlers
}  // namespace vgame
