// Object 326's step: the figure on a vertical track. View 0 glides towards
// a point a fifth of the way from the figure to the room's middle and tilts
// by where the figure stands, or, while object 312 plays its scene, wobbles
// by that scene's strength (its variable 164) on the phase of global 43; the
// closing animation (sprite 801) runs up to frame 10 and leaves player 0
// 30 right of and 34 below the figure; then the figure climbs: by the
// controller's two scripts while the controller is the scheme, else by the
// bound keys (globals 15 and 14), down before up.
#include "StepKit.h"
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vgame/TrackClimb.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object326_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;

// view_angle[0] := ldy(s x 20, ldx(s x 30, global 43 x 3)), s the scene's
// strength.
void Wobble() {
    Tmp strength = Field(Object<312>(), 164);
    const double s = strength->ToReal();
    const double phase = vrt::Builtin_lengthdir_x(s * 30, Global(43).ToReal() * 3);
    Tmp angle = View0(B().view_angle);
    SetReal(angle, vrt::Builtin_lengthdir_y(s * 20, phase));
}

bool KeyHeld(int32_t binding) { return vrt::Builtin_keyboard_check_direct(vrt::Builtin_ord(vrt::StringOf(Global(binding)))); }

}  // namespace

namespace handlers {

void Object326_Step(Self self, Self other) {
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    SetInt(Var(self, 82), 1);
    // The glide, and the tilt by the distance from the room's middle, which
    // the scene's wobble replaces while object 312 exists.
    FollowWithView0(self, 0);
    if (Exists(Object<312>())) Wobble();
    if (Equal(sprite, Sprite<801>())) {
        if (LtInt(frame, 10)) {
            AddReal(frame, 0.2);
        } else {
            CreateAt(X(self) + 30, Y(self) + 34, Object<0>());
            Destroy(self);
        }
    }
    if (EqInt(Global(19), 1)) {
        RunScript(scripts::ReplaceWithObject325AtBottomOnButton, self, other);
        RunScript(scripts::ClimbWithLeftStickOrPad, self, other);
        return;
    }
    if (EqInt(Var(self, 85), 0) || Equal(sprite, Sprite<801>())) return;
    if (KeyHeld(15)) track::Climb(self, false);
    // The up rule tests the guards again: a move down may have started the
    // closing animation.
    if (KeyHeld(14)) track::Climb(self, true);
}

}  // namespace handlers
}  // namespace vgame
