// The standing characters 549 and 550: their counters and paths, 549 knocked
// sliding by a thrown object 29 from its talk stage 3 on (six pieces, the
// shake, the thrower bounced off), and the end of their animations (550's
// idle animation stops, its sprite 921 goes on as 923).
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Sets up two kinds of standing character and handles the knock that sends one of them sliding.
// The create handlers put the counters at their start values and give the instance a path of its
// own in variable 122. Variable 63 is the gate for the knock: below 3 the collision does nothing.
// From there the sprite carries the state, since the hit and the animation ends both decide by the
// sprite showing.
void Object549_Create(Self self, Self other);
void Object549_Collision29(Self self, Self other);
void Object549_AnimationEnd(Self self, Self other);
void Object550_Create(Self self, Self other);
void Object550_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

void NewPath(Self self) {
    Tmp path;
    vrt::Builtin_path_add(&path.handle());
    Set(Var(self, 122), path);
}

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

}  // namespace

namespace handlers {

void Object549_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 61), 40);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 99), 0);
    NewPath(self);
    SetInt(Var(self, 336), 0);
}

void Object550_Create(Self self, Self) {
    if (self == nullptr) return;
    // Draws from about 0.5 to 1.5 round to 1, so roughly one instance in ten animates, at an
    // eighth of a frame per step; the others hold still.
    if (vrt::Builtin_round(Random(10)) == 1) SetReal(Var(self, vrt::kVarImageSpeed), 0.125);
    else SetInt(Var(self, vrt::kVarImageSpeed), 0);
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetReal(alarm, Random(100) + 30);
    }
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 120);
    SetInt(Var(self, 88), 1);
    SetInt(Var(self, 331), 0);
    NewPath(self);
    SetInt(Var(self, 336), 0);
}

void Object549_Collision29(Self self, Self other) {
    if (self == nullptr) return;
    if (LtInt(Var(self, 63), 3)) return;
    // Sprite 967 marks a character already hit, so a contact lasting several steps gives one
    // knock, one burst and one pair of sounds.
    if (Shows(self, Sprite<967>())) return;
    {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        // The path ends before the slide starts, because a path that is still running would go on
        // placing the instance itself.
        vrt::Builtin_path_end(&me.handle(), &them.handle());
    }
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<967>());
    // Friction takes 0.1 off the speed per step, so the slide dies out after about 15 steps.
    SetReal(Var(self, vrt::kVarSpeed), 1.5);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    // Copied before the bounce below turns the other instance, so the slide follows the incoming
    // flight and not the rebound.
    if (other != nullptr) Set(Var(self, vrt::kVarDirection), Var(other, vrt::kVarDirection));
    SetInt(Global(70), 10);
    Play(Sound<6>());
    Play(Sound<15>());
    for (int k = 0; k < 6; ++k) {
        const double py = Y(self) - 3 + Random(6);
        const double px = X(self) - 3 + Random(6);
        Tmp made = CreateAt(px, py, Object<15>());
        Set(Var(self, 42), made);
        Self p = InstanceOf(made);
        // The piece starts up to 3 pixels off on either axis; the direction from self to it sends
        // it outwards.
        SetReal(Var(p, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(p), Y(p)));
        SetReal(Var(p, vrt::kVarImageXScale), 1 + Random(0.2));
        Set(Var(p, vrt::kVarImageYScale), Var(p, vrt::kVarImageXScale));
        SetReal(Var(p, vrt::kVarImageAngle), Random(360));
        SetReal(Var(p, vrt::kVarSpeed), 2 + Random(4));
    }
    if (other == nullptr) return;
    Tmp them = InstanceRef(other);
    // The body runs with the other instance as its self, so that one bounces and the character
    // keeps its slide.
    WithValue(them.handle(), self, [](Self t, Self caller) {
        Tmp me = InstanceRef(t);
        Tmp by = InstanceRef(caller);
        vrt::Builtin_move_bounce_all(&me.handle(), &by.handle(), 0);
    });
}

void Object549_AnimationEnd(Self self, Self) {
    // Only 966 falls back to a still 965; the knocked sprite 967 is left alone.
    if (self == nullptr || !Shows(self, Sprite<966>())) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<965>());
}

void Object550_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    if (Shows(self, Sprite<920>())) SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (Shows(self, Sprite<921>())) Set(Var(self, vrt::kVarSpriteIndex), Sprite<923>());
}

}  // namespace handlers
}  // namespace vgame
