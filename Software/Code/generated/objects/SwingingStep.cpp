// The swinging family's step body.
#include "SwingingStep.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {

namespace {
constexpr int32_t kSpeed = 57, kHitState = 141, kDirection = 381;
}  // namespace

void SwingingStep(Self self, Self other) {
    ScriptValueInterface& speed = Var(self, kSpeed);
    ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
    if (!(vrt::Builtin_abs(speed.ToReal()) > 0)) return;
    Add(angle, speed);
    if (PlaceMeeting(self, other, X(self), Y(self), Object<50>().handle())) {
        Sub(angle, speed);
        MulReal(speed, -0.5);
    }
    if (LtInt(angle, -135)) {
        SetInt(angle, -135);
        SetReal(speed, vrt::Builtin_abs(speed.ToReal()));
    }
    if (GtInt(angle, 135)) {
        SetInt(angle, 135);
        SetReal(speed, -vrt::Builtin_abs(speed.ToReal()));
    }
    // Written from the step's speed, before the damping below changes it.
    SetInt(Var(self, kDirection), vrt::Builtin_sign(speed.ToReal()));
    if (vrt::Builtin_abs(speed.ToReal()) < 3.5 && GtInt(angle, -6) && LtInt(angle, 6)) {
        SetInt(speed, 0);
        SetInt(angle, 0);
    } else if (GtReal(speed, 0.25)) {
        SubReal(speed, 0.25);
    } else if (LtInt(speed, 0)) {
        // A speed in (-0.25, 0) comes out positive (-0.1 gives 0.15); only
        // the positive side stops and clears the hit state.
        AddReal(speed, 0.25);
    } else {
        SetInt(Var(self, kHitState), 0);
        SetInt(speed, 0);
    }
}

}  // namespace vgame
