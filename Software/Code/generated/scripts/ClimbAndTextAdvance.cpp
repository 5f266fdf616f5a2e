// Object 326's climbing on its two track kinds by the left stick or the pad,
// its exit at the bottom line, and the inputs that advance the text box.
#include "vgame/ControllerActions.h"
#include "vgame/TrackClimb.h"

namespace vgame {
namespace track {

// Moves self one step along its track. False means that climbing is refused, because variable 85
// is 0 or sprite 801 is already shown; at the end of a track the answer is still true although y
// stays.
bool Climb(Self self, bool up) {
    // These are references to the live variables, so each change below takes effect on the
    // instance at once.
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    ScriptValueInterface& y = Var(self, vrt::kVarY);
    ScriptValueInterface& yscale = Var(self, vrt::kVarImageYScale);
    if (EqInt(Var(self, 85), 0) || Equal(sprite, Sprite<801>())) return false;
    // On this track y is kept between 368 and 528. The frame moves 0.2 a step, five steps to a
    // frame, backwards when climbing, and still moves when y is at its limit.
    if (Equal(sprite, Sprite<577>())) {
        if (up) {
            SubReal(frame, 0.2);
            if (GtInt(y, 368)) SubInt(y, 1);
            SetInt(yscale, -1);
        } else {
            AddReal(frame, 0.2);
            if (LtInt(y, 528)) AddInt(y, 1);
            SetInt(yscale, 1);
        }
    }
    // On this track y runs from 192 to 464 and the frame advances in both directions. A step down
    // at 464 changes to sprite 801, after which Climb refuses every further step.
    if (Equal(sprite, Sprite<803>())) {
        AddReal(frame, 0.2);
        if (up) {
            if (GtInt(y, 192)) SubInt(y, 1);
        } else if (LtInt(y, 464)) {
            AddInt(y, 1);
        } else {
            Set(sprite, Sprite<801>());
            SetInt(yscale, 1);
            SetInt(frame, 0);
        }
        SetInt(yscale, 1);
    }
    return true;
}

}  // namespace track

namespace {

using controls::ButtonDown;
using track::Climb;

}  // namespace

namespace scripts {

void ReplaceWithObject325AtBottomOnButton(Self self, Self other, const Args& /*args*/) {
    // 528 is the lower limit of the sprite 577 track in Climb, and y must equal it exactly.
    if (!controls::BoundButtonDown(self, other, 606) || !EqInt(Var(self, vrt::kVarY), 528)) return;
    CreateAt(X(self), Y(self), Object<325>());
    Destroy(self);
}

// The stick must go past 10000 either way, and the pad is asked only if it does not. A refused
// climb up ends the script, but after an accepted one down is read too, so holding both moves y up
// and back again.
void ClimbWithLeftStickOrPad(Self self, Self other, const Args& /*args*/) {
    bool up = false;
    {
        Tmp stick = controls::LeftThumbY(self, other);
        up = GtInt(stick, 10000);
    }
    if (!up) up = ButtonDown(self, other, 1);
    if (up && !Climb(self, true)) return;
    bool down = false;
    {
        Tmp stick = controls::LeftThumbY(self, other);
        down = LtInt(stick, -10000);
    }
    if (!down) down = ButtonDown(self, other, 2);
    if (down) Climb(self, false);
}

void IsTextAdvanceInputHeld(ValueHandle& result, Self self, Self other, const Args& /*args*/) {
    int32_t held = 0;
    if (ButtonDown(self, other, 5) || controls::BoundButtonDown(self, other, 665)) held = 1;
    // The triggers are read only when neither button is down.
    if (held == 0 &&
        (controls::Holds(IsControllerRightTriggerHeld, self, other) ||
         controls::Holds(IsControllerLeftTriggerHeld, self, other)))
        held = 1;
    Return(result, Int(held));
}

}  // namespace scripts
}  // namespace vgame
