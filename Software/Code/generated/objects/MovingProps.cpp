// The steps of the moving props: the rolling props 260, 427 and 428 (stopped
// by a solid, turned by their spin switch and speed, picked up with the
// controller), the sliding pieces 417 and 418 (one puff when they run into a
// solid), 424 (one puff once at rest), the breaking prop 421 (its frames, then
// one fragment of object 422) and the drifting piece 430 (each axis turned
// back 20 steps ahead of a solid).
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object260_Step(Self self, Self other);
void Object417_Step(Self self, Self other);
void Object418_Step(Self self, Self other);
void Object421_Step(Self self, Self other);
void Object424_Step(Self self, Self other);
void Object427_Step(Self self, Self other);
void Object428_Step(Self self, Self other);
void Object430_Step(Self self, Self other);

}  // namespace handlers

namespace {

bool Overlapping(Self self, Self other) { return !PlaceFree(self, other, X(self), Y(self)); }

void Puff(Self self) { Tmp puff = CreateAt(X(self), Y(self), Object<16>()); }  // not kept

void Roll(Self self, Self other, StatementScript activation) {
    if (Overlapping(self, other)) SetInt(Var(self, vrt::kVarSpeed), 0);
    Tmp spin = Box(Times(Var(self, 267), Var(self, vrt::kVarSpeed)));
    Tmp turn = Box(TimesInt(spin, 3));
    Set(Var(self, vrt::kVarImageAngle), Plus(Var(self, vrt::kVarImageAngle), turn));
    if (EqInt(Global(19), 1)) RunScript(activation, self, other);
}

void Slide(Self self, Self other) {
    if (!Overlapping(self, other)) return;
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) Puff(self);
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

// The fragment thrown away from the prop's top-left corner when upright, else
// from its right side; the vertical offset drawn first in both.
void ThrowFragment(Self self) {
    const bool upright = EqInt(Var(self, vrt::kVarImageAngle), 0);
    const double r1 = Random(upright ? 60 : 32);
    const double r2 = Random(upright ? 32 : 60);
    const double fx = upright ? X(self) - r2 : X(self) + r2;
    const double fy = Y(self) - r1;
    Self fragment = MakeInto42(self, fx, fy, Object<422>());
    if (fragment != nullptr) {
        const double ox = upright ? X(self) - 16 : X(self) + 30, oy = upright ? Y(self) - 30 : Y(self) - 16;
        SetReal(Var(fragment, vrt::kVarDirection), vrt::Builtin_point_direction(ox, oy, X(fragment), Y(fragment)));
    }
    const double speed = Random(4);
    if (fragment != nullptr) {
        SetReal(Var(fragment, vrt::kVarSpeed), speed);
        SetReal(Var(fragment, vrt::kVarFriction), 0.2);
    }
}

}  // namespace

namespace handlers {

void Object260_Step(Self self, Self other) { Roll(self, other, scripts::CollectIntoObject542OnButton); }
void Object427_Step(Self self, Self other) { Roll(self, other, scripts::ActivateOnBoundButton); }
void Object428_Step(Self self, Self other) { Roll(self, other, scripts::ActivateOnBoundButton); }
void Object417_Step(Self self, Self other) { Slide(self, other); }
void Object418_Step(Self self, Self other) { Slide(self, other); }

void Object424_Step(Self self, Self) {
    constexpr int32_t kPuffed = 112;
    if (!EqInt(Var(self, vrt::kVarSpeed), 0) || !EqInt(Var(self, kPuffed), 0)) return;
    SetInt(Var(self, kPuffed), 1);
    Puff(self);
}

void Object421_Step(Self self, Self) {
    constexpr int32_t kThrown = 444;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (LtInt(frame, 9)) {
        Set(frame, PlusReal(frame, Random(0.2) + 0.3));
        return;
    }
    if (!EqInt(Var(self, kThrown), 0)) return;
    ThrowFragment(self);
    SetInt(Var(self, kThrown), 1);
}

void Object430_Step(Self self, Self other) {
    ScriptValueInterface& hspeed = Var(self, vrt::kVarHSpeed);
    ScriptValueInterface& vspeed = Var(self, vrt::kVarVSpeed);
    SetReal(Var(self, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle).ToReal() - vrt::Builtin_abs(hspeed.ToReal()));
    if (!PlaceFree(self, other, X(self) + hspeed.ToReal() * 20, Y(self))) Set(hspeed, Negate(hspeed));
    if (!PlaceFree(self, other, X(self), Y(self) + vspeed.ToReal() * 20)) Set(vspeed, Negate(vspeed));
}

}  // namespace handlers
}  // namespace vgame
