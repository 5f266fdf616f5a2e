// The two projectiles: the player's shot (object 8) and the hostile shot
// (object 25). Their creation, the impact burst every hit leaves, and their
// hits on walls (object 9 and its descendants) and on object 59's family:
// passing through objects 38 and 39, stopping at other walls, shattering the
// windows 55 and 57.
#include "vgame/SliceDrawing.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object8_Create(Self self, Self other);
void Object25_Create(Self self, Self other);
void Object8_Collision9(Self self, Self other);
void Object25_Collision9(Self self, Self other);
void Object8_Collision59(Self self, Self other);
void Object25_Collision59(Self self, Self other);
void Object8_Step(Self self, Self other);
void Object25_Step(Self self, Self other);

}  // namespace handlers

// The burst appears 14 pixels ahead of the shot along its direction: a shot at (100, 50) with
// direction 0 gives (114, 50). The point is worked out from the projectile's current place, so a
// caller that moves the shot has to do so before calling. The projectile itself is neither moved
// nor destroyed here.
void ProjectileImpactEffects(Self projectile, int32_t debris, Debris rule) {
    if (projectile == nullptr) return;
    Self p = projectile;
    const double direction = Var(p, vrt::kVarDirection).ToReal();
    const double px = X(p) + vrt::Builtin_lengthdir_x(14, direction);
    const double py = Y(p) + vrt::Builtin_lengthdir_y(14, direction);
    Tmp flash = CreateAt(px, py, Object<17>());
    Set(Var(p, 42), flash);
    if (Self f = InstanceOf(flash)) Set(Var(f, vrt::kVarImageAngle), Var(p, vrt::kVarDirection));
    Tmp puff = CreateAt(px, py, Object<18>());
    Set(Var(p, 42), puff);
    Self s = InstanceOf(puff);
    if (s != nullptr) Set(Var(s, vrt::kVarImageAngle), Var(p, vrt::kVarDirection));
    // The random value is drawn before the null test, here and below, so the number of draws stays
    // the same whether or not the instance was created.
    const double turn = Random(360);
    if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), turn);
    const double drift = Random(0.5);
    if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), drift);
    for (int32_t k = 0; k < debris; ++k) {
        Tmp piece = CreateAt(px, py, Object<36>());
        // Variable 42 ends up holding the last instance created: the last debris piece, or the
        // puff when `debris` is 0.
        Set(Var(p, 42), piece);
        Self d = InstanceOf(piece);
        // Thrown back means within 40 degrees of the reverse direction: with direction 0 the
        // result runs from -140 down to just above -220, centred on -180. Either rule takes
        // exactly one draw.
        const double away = rule == Debris::Scattered ? Random(360) : direction - 140 - Random(80);
        if (d != nullptr) SetReal(Var(d, vrt::kVarDirection), away);
        const double speed = Random(4);
        if (d != nullptr) SetReal(Var(d, vrt::kVarSpeed), speed);
    }
}

namespace {

constexpr int32_t kPassed = 311;

// Compares the exact object index, so a descendant of `object` does not match; a null `other`
// matches nothing.
bool OtherIs(Self other, const ConstantRef& object) {
    return other != nullptr && Equal(Var(other, vrt::kVarObjectIndex), object);
}
bool PassesThrough(Self other) { return OtherIs(other, Object<39>()) || OtherIs(other, Object<38>()); }

double Speed(Self self) { return Var(self, vrt::kVarSpeed).ToReal(); }
double Direction(Self self) { return Var(self, vrt::kVarDirection).ToReal(); }

// The first pass through object 38 or 39 records the point 16 pixels behind
// the shot; later passes keep it.
void RecordPassThrough(Self self) {
    // Relies on Object8_Create having set the flag to 0; object 25 never comes through here.
    if (!EqInt(Var(self, kPassed), 0)) return;
    SetInt(Var(self, kPassed), 1);
    SetReal(Var(self, 362), X(self) - vrt::Builtin_lengthdir_x(16, Direction(self)));
    SetReal(Var(self, 363), Y(self) - vrt::Builtin_lengthdir_y(16, Direction(self)));
}

// Puts the shot at its resting place, then bursts and destroys it. With `steppedBackFirst` the
// last step is undone and the shot is moved clear of all instances; otherwise only solid ones
// count. The move is limited to twice the speed, so speed 20 allows at most 40 pixels.
void StopAtWall(Self self, Self other, bool steppedBackFirst) {
    if (steppedBackFirst) {
        Sub(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed));
        Sub(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed));
        // Both references are named locals because the call takes pointers to their handles, which
        // must stay alive until it returns.
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_move_outside_all(&me.handle(), &them.handle(), Direction(self), 2 * Speed(self));
    } else {
        MoveOutsideSolid(self, other, Direction(self), 2 * Speed(self));
    }
    ProjectileImpactEffects(self, 4, Debris::ThrownBack);
    Destroy(self);
}

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
bool Playing(const ConstantRef& sound) { return vrt::Builtin_sound_isplaying(sound.value().GetSound()); }

void CountWindow(Self self, Self other) {
    Tmp count = Int(1);
    Tmp name = Text(U"Windows");
    RunScript(scripts::AddAchievementProgress, self, other, name, count);
}

// The collision with object 59's family; `player` marks object 8's rules
// (a solid shot steps on, the record, the "Windows" count).
void HitGlassFamily(Self self, Self other, bool player) {
    // No branch destroys the shot: it flies on through 38 and 39 and through a broken window.
    // Members of the family other than 38, 39, 55 and 57 are ignored.
    if (PassesThrough(other)) {
        // GameMaker puts a solid collision back to the previous position before the event, so the
        // step is added again to carry the shot onward. It comes before the burst and the record,
        // which both use the new position.
        if (player && EqInt(Var(self, vrt::kVarSolid), 1)) {
            Add(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed));
            Add(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed));
        }
        ProjectileImpactEffects(self, 4, Debris::Scattered);
        if (player) RecordPassThrough(self);
    } else if (OtherIs(other, Object<55>())) {
        if (player) CountWindow(self, other);
        ShatterWindow(self, other, WindowAxis::X);
    } else if (OtherIs(other, Object<57>())) {
        if (player) CountWindow(self, other);
        ShatterWindow(self, other, WindowAxis::Y);
    }
}

// image_blend := merge_color(c_white, c_yellow, random(1)): the shot's tint
// at creation and every step.
void Flicker(Self self) {
    const double amount = Random(1);
    vrt::BuiltinGlobals& b = vrt::Builtins();
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_merge_color(slice::Colour(b.c_white), slice::Colour(b.c_yellow), amount));
}

// Created with a half animation speed and a blend between white and yellow.
void StartShot(Self self) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    Flicker(self);
}

}  // namespace

void ThrowWindowShards(Self window, WindowAxis axis) {
    SetInt(Var(window, 46), 0);
    for (int k = 0; k < 24; ++k) {
        const double step = 1.5 * Var(window, 46).ToReal();
        const double sx = axis == WindowAxis::X ? X(window) + step : X(window);
        const double sy = axis == WindowAxis::X ? Y(window) : Y(window) + step;
        Tmp shard = CreateAt(sx, sy, Object<54>());
        Set(Var(window, 42), shard);
        Self s = InstanceOf(shard);
        const double speed = Random(5);
        if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), speed);
        const double spread = Random(16);
        const double base = axis == WindowAxis::X ? 0 : 90;
        // The heading is within 8 degrees of the window's normal. On axis X, side 1 gives 82 to 98
        // (up) and side -1 gives -98 to -82 (down); axis Y adds 90, so side -1 centres on 0
        // (right).
        if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), base + 90 * Var(window, 93).ToReal() - 8 + spread);
        AddInt(Var(window, 46), 1);
    }
    CreateAt(X(window), Y(window), axis == WindowAxis::X ? Object<56>() : Object<58>());
}

void PlayGlassSound() {
    // Neither sound starts while one of the two is playing, so several windows broken together
    // sound once. The random pick is drawn only when a sound will start.
    if (!Playing(Sound<22>()) && !Playing(Sound<23>())) PlaySound(Choose(2) == 0 ? Sound<22>() : Sound<23>());
}

void ShatterWindow(Self shot, Self window, WindowAxis axis) {
    if (window == nullptr) return;
    const int32_t across = axis == WindowAxis::X ? vrt::kVarVSpeed : vrt::kVarHSpeed;
    // The sign makes the shards fly on with the shot: moving down (vertical speed above 0) gives
    // -1 and so a heading near -90, which is down. A speed of 0 across the pane counts as 1.
    SetInt(Var(window, 93), GtInt(Var(shot, across), 0) ? -1 : 1);
    Tmp value = InstanceRef(window);
    WithValue(value.handle(), shot, [&](Self w, Self) {
        // The shards read the window's position and variable 93, so they are thrown before it is
        // destroyed.
        ThrowWindowShards(w, axis);
        Destroy(w);
        PlayGlassSound();
    });
}

namespace handlers {

void Object8_Create(Self self, Self) {
    if (self == nullptr) return;
    StartShot(self);
    SetInt(Var(self, kPassed), 0);
    SetInt(Var(self, 184), 0);
    SetInt(Global(660), 0);
    // Variables 156 and 152 keep the point where the shot was created.
    Set(Var(self, 156), Var(self, vrt::kVarX));
    Set(Var(self, 152), Var(self, vrt::kVarY));
    SetInt(Var(self, 327), 0);
}

void Object25_Create(Self self, Self) {
    if (self == nullptr) return;
    StartShot(self);
}

void Object8_Collision9(Self self, Self other) {
    if (self == nullptr) return;
    if (PassesThrough(other)) {
        ProjectileImpactEffects(self, 4, Debris::Scattered);
        // Each pass leaves a burst, but only the first sets the recorded point.
        RecordPassThrough(self);
        return;
    }
    StopAtWall(self, other, false);
}

void Object25_Collision9(Self self, Self other) {
    if (self == nullptr) return;
    if (PassesThrough(other)) {
        ProjectileImpactEffects(self, 4, Debris::Scattered);
        return;
    }
    // A solid wall has already made the engine set the shot back, so the last step is undone by
    // hand only for a wall that is not solid, or a null one.
    StopAtWall(self, other, other == nullptr || !EqInt(Var(other, vrt::kVarSolid), 1));
}

void Object8_Collision59(Self self, Self other) {
    if (self != nullptr) HitGlassFamily(self, other, true);
}

void Object25_Collision59(Self self, Self other) {
    // The hostile shot breaks windows too, but adds nothing to the "Windows" count and records no
    // pass.
    if (self != nullptr) HitGlassFamily(self, other, false);
}

// The projectiles' flicker: a fresh tint between white and yellow every
// step.
void Object8_Step(Self self, Self /*other*/) { Flicker(self); }
void Object25_Step(Self self, Self /*other*/) { Flicker(self); }

}  // namespace handlers
}  // namespace vgame
