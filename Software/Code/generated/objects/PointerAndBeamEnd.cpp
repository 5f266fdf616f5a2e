// Step handlers of the sprite that turns towards the mouse pointer (497: its
// frame pushed by quick turns, clamped with a hold, settling at 2) and of the
// wandering beam end (501: bounce box, obstacles, random turns, stops and
// starts, a new colour every step, a scale growing with its distance from
// the starting point).
#include "StepKit.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object497_Step(Self self, Self other);
void Object501_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;

// The frame eases back to 2 unless a hold is counting down.
void Settle(Self self) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    else if (GtInt(frame, 2)) SubReal(frame, 0.25);
    else if (LtReal(frame, 1.9)) AddReal(frame, 0.1);
    else SetInt(frame, 2);
}

// The bounce box's four independent tests (an unset bound reads 0).
void BounceInBox(Self self) {
    auto away = [&](int32_t speed, bool positive) {
        const double a = vrt::Builtin_abs(Var(self, speed).ToReal());
        SetReal(Var(self, speed), positive ? a : -a);
    };
    if (Less(Box(MinusInt(Var(self, vrt::kVarY), 16)), Var(self, 372))) away(vrt::kVarVSpeed, true);
    if (Greater(Box(PlusInt(Var(self, vrt::kVarY), 16)), Var(self, 373))) away(vrt::kVarVSpeed, false);
    if (Less(Box(MinusInt(Var(self, vrt::kVarX), 16)), Var(self, 374))) away(vrt::kVarHSpeed, true);
    if (Greater(Box(PlusInt(Var(self, vrt::kVarX), 16)), Var(self, 375))) away(vrt::kVarHSpeed, false);
}

}  // namespace

namespace handlers {

void Object497_Step(Self self, Self) {
    if (self == nullptr) return;
    Settle(self);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
    ScriptValueInterface& before = Var(self, 350);
    SetReal(angle, vrt::Builtin_point_direction(X(self), Y(self), B().mouse_x.value->ToReal(), B().mouse_y.value->ToReal()));
    if (Less(angle, Box(MinusInt(before, 8)))) {
        Tmp push = Box(TimesReal(Box(Minus(before, angle)), 0.5));
        if (Greater(push, Box(MinusInt(frame, 2)))) Set(frame, Box(vrt::AddValueToInt(2, push)));
        if (GtReal(frame, 12.25)) {
            SetInt(Var(self, 61), 30);
            SetReal(frame, 12.25);
        }
    }
    if (Greater(angle, Box(PlusInt(before, 8)))) {
        Tmp pull = Box(TimesReal(Box(Minus(angle, before)), 0.25));
        Set(frame, Box(Minus(frame, pull)));
        if (LtInt(frame, 0)) {
            SetInt(Var(self, 61), 15);
            SetInt(frame, 0);
        }
    }
    Set(before, angle);
}

void Object501_Step(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle),
            vrt::Builtin_point_direction(Var(self, 156).ToReal(), Var(self, 152).ToReal(), X(self), Y(self)));
    BounceInBox(self);
    {
        Tmp ahead = Box(TimesReal(Var(self, vrt::kVarHSpeed), 1.5));
        if (!PlaceFree(self, other, X(self) + ahead->ToReal(), Y(self))) steps::Reverse(self, vrt::kVarHSpeed);
    }
    if (!PlaceFree(self, other, X(self), Y(self) + Var(self, vrt::kVarVSpeed).ToReal()))
        Sub(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed));
    if (vrt::Builtin_round(Random(15)) == 2) {
        const double turn = Random(90) - 45;
        AddReal(Var(self, vrt::kVarDirection), turn);
    }
    AddInt(Var(self, 215), 1);
    if (GtInt(Var(self, 215), 255)) SubInt(Var(self, 215), 255);
    {
        const int32_t r1 = vrt::Builtin_floor(Random(255));
        const int32_t r2 = vrt::Builtin_floor(Random(255));
        Var(self, 102).AssignColor(vrt::Builtin_make_color_hsv(r2, r1, 255));
    }
    {
        const double d = vrt::Builtin_point_distance(X(self), Y(self), Var(self, 156).ToReal(), Var(self, 152).ToReal());
        SetReal(Var(self, vrt::kVarImageXScale), 1 + d * 0.00390625);
        Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
    }
    Tmp range = Box(vrt::AddValueToInt(50, Box(vrt::MultiplyIntByValue(10, Var(self, vrt::kVarSpeed)))));
    if (vrt::Builtin_round(RandomOf(range)) == 2) {
        if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
            SetInt(Var(self, vrt::kVarSpeed), 0);
        } else {
            SetInt(Var(self, vrt::kVarSpeed), 4);
            SetReal(Var(self, vrt::kVarDirection), Random(360));
        }
    }
}

}  // namespace handlers
}  // namespace vgame
