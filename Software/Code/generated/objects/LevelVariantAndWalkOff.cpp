// The steps of the level-control variant 311 (with the pad: the pause
// capture once per press of the pause button, the exit flag while the
// continue button is held and the continue flag is up; after a restored
// checkpoint, object 312's effect strength off once and the marker cleared)
// and of the walk-off scene 312 (the player, once left of x 32, walked out
// to the left at 1.5 pixels a step; left of -32 the level control asked
// every step to fade out into room 115; the drawing colour white).
#include "StepKit.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object311_Step(Self self, Self other);
void Object312_Step(Self self, Self other);

}  // namespace handlers

namespace {

template <int N>
void SetFieldInt(int32_t slot, int32_t value) {
    Tmp v = Field(Object<N>(), slot);
    SetInt(v, value);
}
void AddToPlayer(int32_t slot, double by) {
    Tmp v = Field(Object<44>(), slot);
    Set(v, PlusReal(v, by));
}

}  // namespace

namespace handlers {

void Object311_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        const bool pressed = controls::BoundButtonDown(self, other, 657);
        if (controls::LatchPress(self, 186, pressed)) RunScript(scripts::CapturePauseScreenshot, self, other);
    }
    if (EqInt(Global(175), 1) && controls::BoundButtonDown(self, other, 600)) SetInt(Var(self, 67), 1);
    if (EqInt(Global(584), 1)) {
        SetFieldInt<312>(164, 0);
        SetInt(Global(584), 0);
    }
}

void Object312_Step(Self, Self) {
    Tmp px = Field(Object<44>(), vrt::kVarX);
    if (LtInt(px, 32)) {
        SetFieldInt<44>(85, 0);
        AddToPlayer(vrt::kVarX, -1.5);
        AddToPlayer(vrt::kVarImageIndex, 0.2);
        AddToPlayer(99, 0.3);
        Tmp moved = Field(Object<44>(), vrt::kVarX);
        if (LtInt(moved, -32)) {
            SetFieldInt<1>(67, 1);
            Tmp fade = Field(Object<1>(), 64);
            Set(fade, PlusInt(fade, 9));
            SetFieldInt<1>(151, 1);
            Tmp target = Field(Object<1>(), 78);
            Set(target, Room<115>());
            SetFieldInt<1>(168, 0);
        }
    }
    vrt::Builtin_draw_set_color(steps::Colour(steps::B().c_white));
}

}  // namespace handlers
}  // namespace vgame
