// The downed actor (object 22): while it lies with sprite 216 or 629 a
// projectile (object 8) or the strike of object 44 kills it, with sounds,
// eight particles, the low kill's score and a body decal (object 12); while
// it is not getting up it settles against walls, stops and counts down to its
// get-up animation.
#include "PlayerStep.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object22_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kGetUpCountdown = 13, kFacing = 30, kSavedDirection = 43, kStrikeDx = 74, kStrikeDy = 91;

enum class Killer { Projectile, Strike };

double Get(Self self, int32_t n) { return Var(self, n).ToReal(); }
bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
bool FreeAlong(Self self, Self other, double length, double direction) {
    return PlaceFree(self, other, X(self) + vrt::Builtin_lengthdir_x(length, direction),
                     Y(self) + vrt::Builtin_lengthdir_y(length, direction));
}

// Object 44's x and y moved by (dx, dy): its first instance (a write through
// the object).
void MovePlayerBy(ScriptValueInterface& dx, ScriptValueInterface& dy, bool back) {
    Tmp x = Field(Object<44>(), vrt::kVarX);
    Tmp y = Field(Object<44>(), vrt::kVarY);
    if (back) {
        Sub(x, dx);
        Sub(y, dy);
    } else {
        Add(x, dx);
        Add(y, dy);
    }
}

// The twelve sprites of object 44 whose strike reaches a downed actor.
bool StrikeSprite(ScriptValueInterface& sprite) {
    return player_step::IsSprite<4, 5, 18, 87, 134, 167, 375, 1129, 1282, 1283, 1284, 1295>(sprite);
}

// Direction to the nearest multiple of 90 (halves upwards); back to the saved
// one when the spot 5 pixels along the snapped direction is free, with the
// lying pose turned.
void AxisSnap(Self self, Self other) {
    ScriptValueInterface& direction = Var(self, vrt::kVarDirection);
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    Set(Var(self, kSavedDirection), direction);
    if (Shows(self, Sprite<97>())) Set(sprite, Sprite<216>());
    SetInt(direction, vrt::Builtin_round(direction.ToReal() * 0.011111111111111112) * 90);
    if (!FreeAlong(self, other, 5, direction.ToReal())) return;
    Set(direction, Var(self, kSavedDirection));
    if (Shows(self, Sprite<216>())) Set(sprite, Sprite<97>());
    if (Shows(self, Sprite<629>())) Set(sprite, Sprite<628>());
}

void Kill(Self self, Self other, Killer killer) {
    vrt::Builtin_sound_play(Sound<6>().value().GetSound());
    vrt::Builtin_sound_play(Sound<17>().value().GetSound());
    const double angle = Get(self, vrt::kVarImageAngle);
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(8, angle));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(8, angle));
    for (int i = 0; i < 8; ++i) {
        SetReal(Var(self, kSavedDirection), Random(360));
        const double d = Get(self, kSavedDirection);
        Self particle = MakeInto42(self, Global(31).ToReal() + vrt::Builtin_lengthdir_x(4, d),
                                   Global(32).ToReal() + vrt::Builtin_lengthdir_y(4, d), Object<13>());
        Set(Var(particle, vrt::kVarDirection), Var(self, kSavedDirection));
        SetReal(Var(particle, vrt::kVarSpeed), Random(1) + 2);
        SetReal(Var(particle, vrt::kVarFriction), 0.1);
    }
    MakeInto42(self, X(self), Y(self) - 12, Object<24>());
    player_step::ScoreStrikeKill(self, player_step::KillRows::Low);
    SetInt(Global(70), 7);
    Self decal = MakeInto42(self, X(self), Y(self), Object<12>());
    if (killer == Killer::Projectile) {
        Set(Var(decal, vrt::kVarSpriteIndex), Sprite<261>());
        SetInt(Var(decal, vrt::kVarImageIndex), vrt::Builtin_floor(Random(5)) + 1);
        Set(Var(decal, vrt::kVarImageAngle), Var(self, kFacing));
    } else {
        Set(Var(decal, vrt::kVarSpriteIndex), Sprite<262>());
        SetInt(Var(decal, vrt::kVarImageIndex), vrt::Builtin_floor(Random(6)) + 3);
        Set(Var(decal, vrt::kVarImageAngle), Var(self, kFacing));
        Tmp mirror = Field(Object<44>(), 84);
        Set(Var(decal, vrt::kVarImageYScale), mirror);
    }
    Destroy(self);
    controls::Blockers(self, other, false);
}

// The kill tests while the actor lies killable; true when it was killed.
bool Killed(Self self, Self other) {
    Set(Var(self, vrt::kVarMaskIndex), Sprite<263>());
    if (PlaceMeeting(self, other, X(self), Y(self), Object<8>().handle())) {
        Kill(self, other, Killer::Projectile);
        return true;
    }
    if (Exists(Object<44>())) {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        if (StrikeSprite(sprite)) {
            Tmp facing = Field(Object<44>(), 43);
            SetReal(Var(self, kStrikeDx), vrt::Builtin_lengthdir_x(12, facing->ToReal()));
            SetReal(Var(self, kStrikeDy), vrt::Builtin_lengthdir_y(12, facing->ToReal()));
            MovePlayerBy(Var(self, kStrikeDx), Var(self, kStrikeDy), false);
            const bool struck = PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
            if (struck) Kill(self, other, Killer::Strike);
            MovePlayerBy(Var(self, kStrikeDx), Var(self, kStrikeDy), true);
            if (struck) return true;
        }
    }
    Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
    return false;
}

// Against a wall: a moving actor goes to contact back along its motion, a
// resting one snaps to an axis when the spot behind it is free, and both
// stop; a free actor with a wall just ahead steps out of it and snaps.
void SettleAgainstWalls(Self self, Self other) {
    ScriptValueInterface& speed = Var(self, vrt::kVarSpeed);
    const double direction = Get(self, vrt::kVarDirection);
    if (!PlaceFree(self, other, X(self), Y(self))) {
        if (GtInt(speed, 0)) {
            MoveContactSolid(self, other, direction - 180, 8);
        } else if (FreeAlong(self, other, 7, direction - 180)) {
            AxisSnap(self, other);
        }
        SetInt(speed, 0);
    } else if (!FreeAlong(self, other, 5, direction)) {
        MoveOutsideSolid(self, other, direction, 8);
        AxisSnap(self, other);
    }
}

}  // namespace

namespace handlers {

void Object22_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    if (Shows(self, Sprite<216>()) || Shows(self, Sprite<629>())) {
        if (Killed(self, other)) return;
    }
    // Getting up: the step ends with the blockers left solid.
    if (GtInt(Var(self, vrt::kVarImageSpeed), 0)) return;
    SettleAgainstWalls(self, other);
    controls::Blockers(self, other, false);
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
        if (GtInt(Var(self, kGetUpCountdown), 0)) {
            SubInt(Var(self, kGetUpCountdown), 1);
        } else {
            SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
        }
    }
    Set(Var(self, kFacing), Var(self, vrt::kVarDirection));
}

}  // namespace handlers
}  // namespace vgame
