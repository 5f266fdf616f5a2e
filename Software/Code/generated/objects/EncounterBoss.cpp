// Step handler of the encounter boss (object 530), a state machine on its
// variable 63: the walk-in of the target with the player held (object 0
// swapped for object 67, the held item dropped), the first dialogue, the
// waves that wake the hunting creatures (object 550) one at a time, the wait
// for the strike sequences and the armed characters, the second dialogue;
// the fight by sprite (rise, aim, volleys, reloads, two hits); the last
// dialogue, the death animation with its burst, the corpse and the player
// handed back. Each phase block tests the phase when it is reached, so a
// change lets the next block run in the same step; the fight's state blocks
// test the sprite the same way.
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object530_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::Number;
using steps::PlaySound;
using steps::Swap;
using steps::SwapPlayer;
using steps::Target;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

constexpr int32_t kPhase = 63, kWave = 61, kIdle = 87, kAim = 43, kAmmo = 49;
constexpr int32_t kAngle = vrt::kVarImageAngle, kFrame = vrt::kVarImageIndex, kSprite = vrt::kVarSpriteIndex;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, kSprite), sprite); }
double Angle(Self self) { return Var(self, kAngle).ToReal(); }
bool TextBoxUp() { return Exists(Object<68>()); }
bool InPhase(Self self, int32_t phase) { return EqInt(Var(self, kPhase), phase); }

void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

// The held item of a player P dropped as an object 29 beside it (P's sprite
// 1 or 133 holds nothing: P's variable 87 := 1 instead).
void Drop(Self p, Self boss) {
    if (Equal(Var(p, kSprite), Sprite<1>()) || Equal(Var(p, kSprite), Sprite<133>())) {
        SetInt(Var(p, kIdle), 1);
        return;
    }
    Tmp side = Box(PlusInt(Var(p, kAim), 90));
    const double y = Y(p) + Builtin_lengthdir_y(8, side->ToReal());
    const double x = X(p) + Builtin_lengthdir_x(8, side->ToReal());
    Self d = MakeInto42(p, x, y, Object<29>());
    Tmp sprite = Box(Var(p, kSprite));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, p, boss, sprite);
    Set(Var(d, kFrame), code);
    SetReal(Var(d, vrt::kVarDirection), 250 + Random(40));
    SetInt(Var(d, vrt::kVarSpeed), 3);
    Set(Var(d, kAmmo), Var(p, kAmmo));
}

constexpr Swap kHeld{true, false, true}, kBack{false, false, true};
void HoldPlayer(Self self) { SwapPlayer(self, Object<0>(), Object<67>(), kHeld); }
void HoldPlayerDropping(Self self) {
    SwapPlayer(self, Object<0>(), Object<67>(), kHeld, [self](Self p) { Drop(p, self); });
}
void ReleasePlayer(Self self) { SwapPlayer(self, Object<67>(), Object<0>(), kBack); }

// --- Phases 0 to 3: the walk-in, the first dialogue, the waves, the wait. ---

// `y` of the target (object 44's first instance) below or above n.
bool TargetBelow(int32_t n) {
    Tmp y = Field(Object<44>(), vrt::kVarY);
    return LtInt(y, n);
}
bool TargetAbove(int32_t n) {
    Tmp y = Field(Object<44>(), vrt::kVarY);
    return GtInt(y, n);
}

void WalkIn(Self self) {
    if (!TargetBelow(476)) return;
    HoldPlayerDropping(self);
    if (TargetAbove(240)) {
        WithObject(Object<44>(), self, [](Self t, Self) {
            SubInt(Var(t, vrt::kVarY), 2);
            AddReal(Var(t, kFrame), 0.2);
            AddReal(Var(t, 99), 0.3);
        });
        return;
    }
    const auto straighten = [](Self s, Self) {
        SetInt(Var(s, vrt::kVarSolid), 1);
        SetInt(Var(s, kAngle), 0);
    };
    WithObject(Object<31>(), self, straighten);
    WithObject(Object<173>(), self, straighten);
    SetInt(Var(self, kPhase), 1);
}

// At most one idle creature, the first of the list, is woken per wave.
void WakeOne(Self self) {
    SetInt(Global(56), 0);
    WithObject(Object<550>(), self, [](Self w, Self) {
        if (EqInt(Global(56), 0) && EqInt(Var(w, 63), 0)) {
            SetInt(Var(w, 63), 1);
            SetInt(Global(56), 1);
        }
    });
}

void Waves(Self self, Self other) {
    if (!TextBoxUp()) {
        ReleasePlayer(self);
        if (GtInt(Var(self, kWave), 0)) {
            SubInt(Var(self, kWave), 1);
        } else {
            WakeOne(self);
            SetInt(Var(self, kWave), 100);
        }
    }
    if (Exists(Object<550>())) return;
    if (EqInt(Global(58), 16)) {
        Tmp key = Text(U"ACH_CAT_FIGHT");
        Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
    }
    SetInt(Var(self, kPhase), 3);
}

void AfterTheWaves(Self self, Self other) {
    int32_t left = Number(Object<562>());
    left += Number(Object<561>());
    left += Number(Object<549>());
    left += Number(Object<835>());
    left += Number(Object<834>());
    if (left != 0) return;
    Speak(self, other, 1);
    HoldPlayer(self);
    SetInt(Var(self, kPhase), 4);
}

// --- Phase 4: the fight, one block per sprite. ---

// A muzzle angle, a casing angle and a casing direction offset.
struct Shot {
    double muzzle, casing, casingDirection;
};
constexpr Shot kFirstVolleyAt1{-100, -85, -160}, kFirstVolleyAt3{-80, -95, -20}, kSecondVolley{-80, -85, -160};

void Fire(Self self, const Shot& s) {
    SubInt(Var(self, kAmmo), 1);
    const double a = Angle(self) + s.muzzle;
    Self shot = MakeInto42(self, X(self) + Builtin_lengthdir_x(32, a), Y(self) + Builtin_lengthdir_y(32, a), Object<25>());
    PlaySound(Sound<33>());
    if (shot != nullptr) {
        Set(Var(shot, vrt::kVarDirection), Box(MinusInt(Var(self, kAngle), 90)));
        Set(Var(shot, kAngle), Box(MinusInt(Var(self, kAngle), 90)));
        SetInt(Var(shot, vrt::kVarSpeed), 12);
    }
    AddReal(Var(self, kAngle), Random(6) - 3);
    const double c = Angle(self) + s.casing;
    Self casing = MakeInto42(self, X(self) + Builtin_lengthdir_x(24, c), Y(self) + Builtin_lengthdir_y(24, c), Object<35>());
    SetReal(Var(casing, vrt::kVarDirection), Angle(self) + s.casingDirection + Random(40));
    SetReal(Var(casing, vrt::kVarSpeed), Random(3) + 2);
}

// An object 569 thrown out at the offset angle, heading along the body's
// angle plus the direction offset and up to 40 degrees more.
void ThrowPiece(Self self, double offset, double heading) {
    const double a = Angle(self) + offset;
    Self piece = MakeInto42(self, X(self) + Builtin_lengthdir_x(24, a), Y(self) + Builtin_lengthdir_y(24, a), Object<569>());
    SetReal(Var(piece, vrt::kVarDirection), Angle(self) + heading + Random(40));
    SetReal(Var(piece, vrt::kVarSpeed), Random(1) + 1);
}

void Become(Self self, const ConstantRef& sprite, int32_t solid) {
    Set(Var(self, kSprite), sprite);
    SetInt(Var(self, kFrame), 0);
    SetInt(Var(self, vrt::kVarSolid), solid);
}

// The frame counter advanced by `step` while below `last`; true once it is
// not (the state is left).
bool Counted(Self self, int32_t last, double step) {
    if (!LtInt(Var(self, kFrame), last)) return true;
    AddReal(Var(self, kFrame), step);
    return false;
}

bool FrameBetween(Self self, double low, double high) {
    return GtReal(Var(self, kFrame), low) && LtReal(Var(self, kFrame), high);
}

// Steps 1 to 3 of a volley: the frame, the aim at the target, the turn.
void Aim(Self self, Self other) {
    AddReal(Var(self, kFrame), 0.5);
    const double ty = Target(vrt::kVarY), tx = Target(vrt::kVarX);
    SetReal(Var(self, kAim), vrt::Builtin_point_direction(X(self), Y(self), tx, ty) + 90);
    Tmp step = Int(4);
    Tmp towards = Box(Var(self, kAim));
    Tmp facing = Box(Var(self, kAngle));
    Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, facing, towards, step);
    Set(Var(self, kAngle), turned);
}

bool AtWholeFrame(Self self, int32_t frame) {
    return EqInt(Var(self, kFrame), frame) && vrt::Builtin_frac(Var(self, kFrame).ToReal()) == 0;
}

void Rise(Self self) {
    Set(Var(self, kSprite), Sprite<910>());
    SetInt(Var(self, kFrame), 0);
    SetReal(Var(self, vrt::kVarVSpeed), -1.5);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    WithObject(Object<529>(), self, [](Self s, Self) {
        SetReal(Var(s, vrt::kVarVSpeed), -1.5);
        SetReal(Var(s, vrt::kVarFriction), 0.1);
    });
    SetInt(Var(self, kAmmo), 60);
    WithObject(Object<44>(), self, [](Self t, Self) { SetInt(Var(t, 85), 0); });
}

// A reload: the frame counted to 16, then the ammunition and the volley's
// sprite.
void Reload(Self self, int32_t ammo, const ConstantRef& volley) {
    if (!Counted(self, 16, 0.15)) return;
    SetInt(Var(self, kAmmo), ammo);
    Become(self, volley, 1);
}

void Fight(Self self, Self other) {
    if (TextBoxUp()) return;
    ReleasePlayer(self);
    if (Shows(self, Sprite<916>())) Rise(self);
    if (Shows(self, Sprite<910>()) && Counted(self, 9, 0.2)) Become(self, Sprite<911>(), 1);
    if (Shows(self, Sprite<911>())) {
        Aim(self, other);
        const bool first = AtWholeFrame(self, 1);
        if (first || AtWholeFrame(self, 3)) {
            if (GtInt(Var(self, kAmmo), 0)) Fire(self, first ? kFirstVolleyAt1 : kFirstVolleyAt3);
            else Become(self, Sprite<918>(), 0);
        }
    }
    if (Shows(self, Sprite<918>())) {
        Reload(self, 40, Sprite<911>());
        if (FrameBetween(self, 1, 1.15)) ThrowPiece(self, 75, -20);
    }
    if (Shows(self, Sprite<961>())) {
        Aim(self, other);
        if (AtWholeFrame(self, 1)) {
            if (GtInt(Var(self, kAmmo), 0)) Fire(self, kSecondVolley);
            else Become(self, Sprite<960>(), 0);
        }
    }
    if (Shows(self, Sprite<960>())) {
        Reload(self, 20, Sprite<961>());
        if (FrameBetween(self, 1, 1.15)) ThrowPiece(self, -75, -20);
        if (FrameBetween(self, 2, 2.15)) ThrowPiece(self, 105, -160);
    }
    if (Shows(self, Sprite<958>())) {
        SetInt(Var(self, kAngle), 0);
        if (Counted(self, 8, 0.2)) Become(self, Sprite<961>(), 1);
    }
    if (Shows(self, Sprite<959>())) {
        SetInt(Var(self, kAngle), 0);
        if (Counted(self, 8, 0.2)) {
            SetInt(Var(self, kPhase), 5);
            SetInt(Var(self, vrt::kVarSolid), 0);
        }
    }
}

// --- Phases 5 to 7: the last dialogue, the death, the corpse. ---

void LastWords(Self self, Self other) {
    Speak(self, other, 3);
    HoldPlayer(self);
    SetInt(Var(self, kPhase), 6);
}

void StartDying(Self self) {
    if (TextBoxUp()) return;
    SetInt(Var(self, kAngle), 0);
    SetInt(Var(self, kFrame), 0);
    Set(Var(self, kSprite), Sprite<957>());
    SetInt(Var(self, kPhase), 7);
}

// A piece of the burst E at (x, y), the offsets drawn y first by the caller:
// its scale (both axes) and its angle away from 32 px left of self.
Self BurstPiece(Self self, const ConstantRef& object, double x, double y, double scale) {
    Self e = MakeInto42(self, x, y, object);
    SetReal(Var(e, vrt::kVarImageXScale), scale - Random(0.2));
    Set(Var(e, vrt::kVarImageYScale), Var(e, vrt::kVarImageXScale));
    SetReal(Var(e, kAngle), vrt::Builtin_point_direction(X(self) - 32, Y(self), X(e), Y(e)));
    return e;
}
void Heading(Self e, double speed) {
    Set(Var(e, vrt::kVarDirection), Var(e, kAngle));
    SetReal(Var(e, vrt::kVarSpeed), speed);
}

void Burst(Self self) {
    for (int k = 0; k < 8; ++k) {
        const double y = Y(self) - 3 + Random(6);
        const double x = X(self) - 3 + Random(6);
        Self e = BurstPiece(self, Object<15>(), x, y, 1);
        Set(Var(e, kSprite), Sprite<90>());
        Heading(e, Random(4) + 2);
    }
    // The bound is drawn again before every pass: 2 to 5 passes.
    for (int32_t i = 0; i < Random(3) + 2; ++i) {
        const double y = Y(self) - 3 + Random(6);
        const double x = X(self) + Random(12);
        Self e = BurstPiece(self, Object<15>(), x, y, 1);
        Heading(e, Random(5) + 1);
    }
    for (int k = 0; k < 4; ++k) {
        const double y = Y(self) - 3 + Random(6);
        const double x = X(self) - 3 + Random(6);
        Self e = BurstPiece(self, Object<13>(), x, y, 1.2);
        Heading(e, Random(1) + 2);
        SetReal(Var(e, vrt::kVarFriction), 0.15);
    }
    SetInt(Global(70), 10);
    if (Self shot = MakeInto42(self, X(self) + 12, Y(self), Object<25>())) SetInt(Var(shot, vrt::kVarSpeed), 12);
    WithObject(Object<44>(), self, [](Self t, Self) { SetInt(Var(t, 88), 100); });
    PlaySound(Sound<24>());
}

void Remains(Self self) {
    if (!Exists(Object<581>())) {
        if (Self piece = MakeInto42(self, X(self) - 12, Y(self), Object<581>())) {
            SetReal(Var(piece, vrt::kVarFriction), 0.1);
            SetInt(Var(piece, vrt::kVarSpeed), 1);
            SetInt(Var(piece, vrt::kVarDirection), 170);
        }
    }
    ReleasePlayer(self);
    if (Self corpse = MakeInto42(self, X(self), Y(self), Object<426>())) {
        SetInt(Var(corpse, vrt::kVarImageSpeed), 0);
        Set(Var(corpse, kAngle), Var(self, kAngle));
        Set(Var(corpse, kFrame), Var(self, kFrame));
        Set(Var(corpse, kSprite), Var(self, kSprite));
    }
    Destroy(self);
}

void Dying(Self self) {
    if (!LtInt(Var(self, kFrame), 19)) {
        Remains(self);
        return;
    }
    AddReal(Var(self, kFrame), 0.2);
    if (GtInt(Var(self, kFrame), 12) && LtInt(Box(MinusReal(Var(self, kFrame), 0.2)), 12)) Burst(self);
    if (InPhase(self, 7) && GtInt(Var(self, kFrame), 12) && !Exists(Object<25>()) && Exists(Object<44>()) &&
        !Exists(Object<182>()))
        CreateAt(X(self), Y(self), Object<182>());
}

}  // namespace

namespace handlers {

void Object530_Step(Self self, Self other) {
    if (self == nullptr) return;
    steps::ActionKeyPressesR(self, other);
    if (!Exists(Object<44>())) {
        Set(Var(self, kSprite), Sprite<916>());
        SetInt(Var(self, kFrame), 0);
        SetInt(Var(self, kAngle), 0);
        return;
    }
    if (Shows(self, Sprite<916>())) SetInt(Var(self, kIdle), 1);
    else SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (InPhase(self, 0)) WalkIn(self);
    if (InPhase(self, 1)) {
        Speak(self, other, 0);
        SetInt(Var(self, kPhase), 2);
    }
    if (InPhase(self, 2)) Waves(self, other);
    if (InPhase(self, 3)) AfterTheWaves(self, other);
    if (InPhase(self, 4)) Fight(self, other);
    if (InPhase(self, 5)) LastWords(self, other);
    if (InPhase(self, 6)) StartDying(self);
    if (InPhase(self, 7)) Dying(self);
}

}  // namespace handlers
}  // namespace vgame
