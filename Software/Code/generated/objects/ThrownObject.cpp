// The thrown object 594 (stops at walls and obstacles, bounces off swinging
// objects, shatters panes, is picked up again lying still, strikes the
// creatures of object 593) and the wandering creatures 592, 593 and 595.
#include "HitSprays.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"

namespace vgame {
namespace handlers {

void Object592_Create(Self self, Self other);
void Object593_Create(Self self, Self other);
void Object595_Create(Self self, Self other);
void Object592_Alarm0(Self self, Self other);
void Object593_Alarm0(Self self, Self other);
void Object595_Alarm0(Self self, Self other);
void Object594_Create(Self self, Self other);
void Object594_Collision9(Self self, Self other);
void Object594_Collision21(Self self, Self other);
void Object594_Collision59(Self self, Self other);
void Object594_Collision589(Self self, Self other);
void Object594_Collision593(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kHeading = 30;
constexpr int32_t kWanderHeld = 51;  // not 0: the step handler holds the wandering

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// alarm[0] := random(60) + 60 (real): the next choice in 60 to 120 steps.
void ArmWanderAlarm(Self self) {
    const double steps = Random(60) + 60;
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetReal(alarm, steps);
}

void StartWandering(Self self) {
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, kHeading), Random(360));
    Set(Var(self, vrt::kVarDirection), Var(self, kHeading));
    SetInt(Var(self, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
    SetReal(Var(self, vrt::kVarImageSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.1);
    ArmWanderAlarm(self);
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1)));
    SetInt(Var(self, 97), vrt::Builtin_floor(Random(8)));
    SetInt(Var(self, kWanderHeld), 0);
    SetInt(Var(self, 77), 0);
}

// A new heading every 60 to 120 steps, walking (speed 1) or standing on
// frame 0; while variable 51 holds the wandering nothing changes, the alarm
// not even re-armed.
void ChooseWander(Self self) {
    if (!EqInt(Var(self, kWanderHeld), 0)) return;
    ArmWanderAlarm(self);
    SetReal(Var(self, kHeading), Random(360));
    SetInt(Var(self, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
    SetReal(Var(self, vrt::kVarImageSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.1);
    Set(Var(self, vrt::kVarDirection), Var(self, kHeading));
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) SetInt(Var(self, vrt::kVarImageIndex), 0);
}

bool OtherIs(Self other, const ConstantRef& object) {
    return other != nullptr && Equal(Var(other, vrt::kVarObjectIndex), object);
}

}  // namespace

namespace handlers {

// ------------------------------------------------ the wandering creatures

void Object592_Create(Self self, Self /*other*/) { StartWandering(self); }
void Object593_Create(Self self, Self /*other*/) { StartWandering(self); }
void Object595_Create(Self self, Self /*other*/) {
    StartWandering(self);
    SetInt(Var(self, 107), 0);
}
void Object592_Alarm0(Self self, Self /*other*/) { ChooseWander(self); }
void Object593_Alarm0(Self self, Self /*other*/) { ChooseWander(self); }
void Object595_Alarm0(Self self, Self /*other*/) { ChooseWander(self); }

// ------------------------------------------------------ the thrown object

void Object594_Create(Self self, Self /*other*/) {
    SetReal(Var(self, kHeading), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 366), 0);
    SetInt(Var(self, 383), 2 * vrt::Builtin_round(Random(1)) - 1);
}

void Object594_Collision9(Self self, Self other) {
    SetInt(Var(self, vrt::kVarSpeed), 0);
    MoveContactSolid(self, other, Var(self, vrt::kVarDirection).ToReal(), 12);
    PlaySound(Sound<15>());
}

void Object594_Collision21(Self self, Self other) {
    SetInt(Var(self, 366), 1);
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_move_bounce_all(&me.handle(), &them.handle(), 0);
    SetReal(Var(self, vrt::kVarSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.3);
    PlaySound(Sound<15>());
}

// Lying still, it goes back into the player's ammunition.
void Object594_Collision589(Self self, Self other) {
    if (!LeInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (other != nullptr) AddInt(Var(other, 49), 1);
    Destroy(self);
    PlaySound(Sound<9>());
}

// Obstacles 38 and 39 stop it; panes 55 (hit from above or below) and 57
// (from the side) shatter and let it fly on.
void Object594_Collision59(Self self, Self other) {
    if (other == nullptr) return;
    if (OtherIs(other, Object<39>()) || OtherIs(other, Object<38>())) {
        if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
            Sub(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed));
            Sub(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed));
            SetInt(Var(self, vrt::kVarSpeed), 0);
            Tmp me = InstanceRef(self);
            Tmp them = InstanceRef(other);
            vrt::Builtin_move_contact_all(&me.handle(), &them.handle(), Var(self, vrt::kVarDirection).ToReal(), 12);
            PlaySound(Sound<15>());
        }
    }
    const bool fromAbove = OtherIs(other, Object<55>());
    if (!fromAbove && !OtherIs(other, Object<57>())) return;
    const int32_t across = fromAbove ? vrt::kVarVSpeed : vrt::kVarHSpeed;
    SetInt(Var(other, 93), GtInt(Var(self, across), 0) ? -1 : 1);
    Tmp pane = InstanceRef(other);
    WithValue(pane.handle(), self, [&](Self p, Self) {
        ThrowWindowShards(p, fromAbove ? WindowAxis::X : WindowAxis::Y);
        Destroy(p);
        PlaySound(Sound<22>());
        PlaySound(Sound<23>());
        if (fromAbove) PlaySound(Sound<11>());
    });
}

// The strike on a creature: a puff back from the impact, then the remains,
// the splashes and a forward puff ahead of the creature, and a sound.
void Object594_Collision593(Self self, Self other) {
    hits::PieceTurnedBack(self);
    Destroy(self);
    Set(Global(43), Var(self, vrt::kVarDirection));
    if (other == nullptr) return;
    Tmp creature = InstanceRef(other);
    WithValue(creature.handle(), self, [](Self c, Self) {
        Tmp made = CreateAt(X(c), Y(c), Object<12>());
        Set(Var(c, 42), made);
        Self r = InstanceOf(made);
        if (r != nullptr) Set(Var(r, vrt::kVarSpriteIndex), Sprite<1038>());
        const int32_t frame = vrt::Builtin_floor(Random(4));
        if (r != nullptr) {
            SetInt(Var(r, vrt::kVarImageIndex), frame);
            SetReal(Var(r, vrt::kVarSpeed), 1.5);
            Set(Var(r, vrt::kVarDirection), Global(43));
            Set(Var(r, vrt::kVarImageAngle), Global(43));
        }
        Set(Var(c, hits::kHitDirection), Global(43));
        SetInt(Var(c, 56), 0);
        // Two splashes with sprite 90, a third without, the forward puff:
        // the sprays of a hit, thrown along the throw.
        hits::SprayPass(c, 1);
        hits::SprayPass(c, 1);
        hits::SprayPass(c, 2);
        hits::SprayPass(c, 3);
        Destroy(c);
        PlaySound(Choose(2) == 0 ? Sound<8>() : Sound<7>());
    });
}

}  // namespace handlers
}  // namespace vgame
