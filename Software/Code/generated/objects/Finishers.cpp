// The finishers that stand in for the player at close range: the standing
// one (561: four stages of blows) and the ground one (562: a random number of
// blows, the last leaving a body and the player again), and the ground
// finisher hit by a hostile shot (the knock-down by a projectile).
#include "HitSequence.h"
#include "HitSprays.h"

#include <cmath>

#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object561_Create(Self self, Self other);
void Object561_Mouse53(Self self, Self other);
void Object562_Create(Self self, Self other);
void Object562_Mouse53(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

double Angle(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }

void FillTables(Self self, Self other) {
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

// Created at (x, y), held in self's variable 42.
Self Made(Self self, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    // Each call overwrites variable 42, so later code that reads it reaches only the newest
    // instance. The result can be null, and callers test for that before writing.
    Set(Var(self, 42), made);
    return InstanceOf(made);
}

// A blow of the standing finisher: 1-4 splatters (object 32, not kept) and
// four sparks ahead of it.
void Blow561(Self self) {
    // The bound is drawn again before every pass. The first pass always runs, the third needs a
    // draw above 1 and the fourth a draw above 2, so four splatters are rarer than with a single
    // draw kept for the whole loop.
    for (int32_t i = 0; i < Random(3) + 1; ++i) {
        const double dy = vrt::Builtin_lengthdir_y(18, Angle(self) - 1 + Random(2));
        const double dx = vrt::Builtin_lengthdir_x(18, Angle(self) - 1 + Random(2));
        CreateAt(X(self) + dx, Y(self) + dy, Object<32>());
    }
    for (int k = 0; k < 4; ++k) {
        Self s = Made(self, X(self) + vrt::Builtin_lengthdir_x(18, Angle(self)),
                      Y(self) + vrt::Builtin_lengthdir_y(18, Angle(self)), Object<13>());
        // Drawn outside the null test, so the random sequence advances the same way whether or not
        // the spark exists.
        const double direction = Random(360);
        if (s != nullptr) {
            SetReal(Var(s, vrt::kVarDirection), direction);
            Set(Var(s, vrt::kVarImageAngle), Var(s, vrt::kVarDirection));
        }
        const double speed = Random(2);
        if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), speed);
    }
}

// The last blow's four sparks thrown out from the point 22 ahead.
void LastBlow561(Self self) {
    SetInt(Global(70), 6);
    for (int k = 0; k < 4; ++k) {
        const double q1 = Random(4);
        const double y = Y(self) + vrt::Builtin_lengthdir_y(22, Angle(self)) - 2 + q1;
        const double q2 = Random(4);
        const double x = X(self) + vrt::Builtin_lengthdir_x(22, Angle(self)) - 2 + q2;
        Self s = Made(self, x, y, Object<13>());
        // Aimed from the finisher to the spark's own jittered place, so the spark flies outward.
        // The image angle is a separate draw and doesn't follow the flight.
        if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(s), Y(s)));
        const double angle = Random(360);
        if (s != nullptr) SetReal(Var(s, vrt::kVarImageAngle), angle);
        const double speed = Random(1);
        if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), speed);
    }
}

// The ground finisher's last blow: the effect, the body, the player again
// (pushed back against what is solid), then the finisher goes.
void LastBlow562(Self self) {
    PlaySound(Sound<6>());
    PlaySound(Sound<17>());
    SetInt(Global(70), 5);
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(20, Angle(self)));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(24, Angle(self)));
    Made(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
    Self body = Made(self, X(self), Y(self), Object<12>());
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), Sprite<1428>());
    const int32_t frame = vrt::Builtin_floor(Random(4));
    if (body != nullptr) {
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    // Has to be the last Made call here: the push below finds the player through variable 42, and
    // a later instance would be moved in its place.
    Self player = Made(self, X(self), Y(self), EqInt(Global(175), 1) ? Object<43>() : Object<0>());
    if (player != nullptr) SetInt(Var(player, 13), 30);
    Tmp back = Box(MinusInt(Var(self, vrt::kVarImageAngle), 180));
    Set(Global(43), back);
    WithValue(VarHandle(self, 42), self, [&](Self p, Self) { MoveContactSolid(p, self, Global(43).ToReal(), 16); });
    Destroy(self);
}

}  // namespace

void KnockdownByProjectileHandler(Self self, Self other, int32_t pulse) {
    if (self == nullptr) return;
    // A shot that doesn't count leaves before anything is marked or subtracted.
    if (!ShotCounts(self, other)) return;
    const HitSequenceRow row{Object<25>(), false, pulse != 0, 2, 1, SparkForm::PerShot, pulse != 0};
    MarkHitInstance(self);
    StartCount(self, row);
    SubInt(Var(self, kSpareHits), 1);
    CountShots(self, row);
    EndPulse(self, row);
    TakeHitDirection(self, other);
    HitSprays(self, row);
    if (DiesOfHit(self)) {
        ThrowRemains(self, Object<26>(), Sprite<49>(), Sprite<124>());
        const double hit = Var(self, kHitDirection).ToReal();
        const double py = Y(self) + vrt::Builtin_lengthdir_y(24, hit);
        const double px = X(self) + vrt::Builtin_lengthdir_x(24, hit);
        Self piece = Made(self, px, py, Object<211>());
        const double spread = Random(80);
        // The offset runs from -40 to 40, so a hit direction of 90 sends the piece between 50 and
        // 130.
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), hit - 40 + spread);
        const double fling = Random(1) + 1.5;
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), fling);
        Destroy(self);
    }
    Self opponent = Made(self, X(self), Y(self), Object<22>());
    if (opponent != nullptr) {
        Set(Var(opponent, 30), Var(self, vrt::kVarImageAngle));
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<645>())) {
            Set(Var(opponent, vrt::kVarSpriteIndex), Sprite<628>());
            Set(Var(opponent, 119), Object<347>());
        } else {
            Set(Var(opponent, 119), Object<6>());
        }
    }
    Destroy(self);
}

namespace handlers {

void Object561_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 101), 0);
    SetInt(Var(self, 95), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    FillTables(self, other);
    SetInt(Var(self, 49), 0);
    Set(Var(self, 241), Sprite<962>());
    SetInt(Global(72), 1);
}

void Object561_Mouse53(Self self, Self) {
    if (self == nullptr) return;
    // Another blow needs the frame back at 0 and variable 101 level with 95. After the first press
    // they are 1 and 4, so the next waits until 101 reads 4. At 11 no press is accepted.
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0) || !Equal(Var(self, 101), Var(self, 95)) || !LtInt(Var(self, 95), 11))
        return;
    // Tested from the highest stage down, so one press moves 95 a single stage: 0 to 4, later 4 to
    // 8, then 8 to 11. In rising order the first press would run straight through to 11.
    if (EqInt(Var(self, 95), 8)) SetInt(Var(self, 95), 11);
    if (EqInt(Var(self, 95), 4)) SetInt(Var(self, 95), 8);
    if (EqInt(Var(self, 95), 0)) SetInt(Var(self, 95), 4);
    AddInt(Var(self, 101), 1);
    SetInt(Var(self, vrt::kVarImageIndex), 7);
    PlaySound(Sound<6>());
    PlaySound(Sound<17>());
    SetInt(Global(70), 4);
    Blow561(self);
    if (EqInt(Var(self, 95), 11)) LastBlow561(self);
}

void Object562_Create(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    // Gives 1 to 4 spare blows, set after the reset script so that the script can't overwrite the
    // count.
    SetInt(Var(self, kSpareHits), vrt::Builtin_floor(Random(4)) + 1);
    SetInt(Var(self, vrt::kVarImageIndex), 3);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    FillTables(self, other);
    Tmp held = CallScript(scripts::CheckControllerRightTrigger, self, other);
    SetInt(Var(self, 154), Truth(held) ? 0 : 1);
}

void Object562_Mouse53(Self self, Self) {
    if (self == nullptr || EqInt(Global(19), 1) || !EqInt(Var(self, vrt::kVarImageIndex), 3)) return;
    PlaySound(Sound<11>());
    SetInt(Global(70), 3);
    if (GtInt(Var(self, kSpareHits), 0)) {
        SubInt(Var(self, kSpareHits), 1);
        // Frame 0 shuts out further presses until frame 3 returns. With 2 spare hits, two presses
        // come through here and the third delivers the last blow.
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        return;
    }
    LastBlow562(self);
}

}  // namespace handlers
}  // namespace vgame
