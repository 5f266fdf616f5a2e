// Object 299's step: the dropped item. Freed from walls (pushed back against
// its slide, then to either side, then back again, at most 8 pixels each),
// it waits its variable 13 at rest before animating, and while the action
// button is held and it touches a player (at twice its size) it becomes the
// held item of the first player's look, every object-0 player and the item
// itself destroyed.
#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object299_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kWait = 13, kAction = 259;

// Each way out tried only while the item is still in a solid place, from the
// position the step began with; the first also stops the slide.
void FreeFromWalls(Self self, Self other) {
    const double px = X(self), py = Y(self);
    if (PlaceFree(self, other, px, py)) return;
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    MoveOutsideSolid(self, other, direction - 180, 8);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    for (double turn : {-90.0, 90.0, -180.0}) {
        if (PlaceFree(self, other, X(self), Y(self))) return;
        SetReal(Var(self, vrt::kVarX), px);
        SetReal(Var(self, vrt::kVarY), py);
        MoveOutsideSolid(self, other, direction + turn, 8);
    }
}

bool ActionHeld(Self self, Self other) {
    if (!EqInt(Global(19), 1)) return vrt::Builtin_keyboard_check(32);
    Tmp button = Int(11);
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, button);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(down);
}

void PickUp(Self self, Self other) {
    Tmp look = Field(Object<44>(), vrt::kVarSpriteIndex);
    if (Equal(look, Sprite<1>()) || Equal(look, Sprite<133>())) MakeInto42(self, X(self), Y(self), Object<300>());
    if (Equal(look, Sprite<19>()) || Equal(look, Sprite<87>())) MakeInto42(self, X(self), Y(self), Object<301>());
    // Another look makes no held item: the angle then goes to an instance
    // variable 42 may still hold, and to none on a fresh item.
    if (Self held = InstanceOf(Var(self, 42))) Set(Var(held, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    WithObject(Object<0>(), self, [](Self player, Self) { Destroy(player); });
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object299_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    FreeFromWalls(self, other);
    controls::Blockers(self, other, false);
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
        if (GtInt(Var(self, kWait), 0)) {
            Set(Var(self, kWait), MinusInt(Var(self, kWait), 1));
        } else {
            SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
        }
    }
    SetInt(Var(self, kAction), ActionHeld(self, other) ? 1 : 0);
    if (!Truth(Var(self, kAction))) return;
    SetInt(Var(self, vrt::kVarImageXScale), 2);
    SetInt(Var(self, vrt::kVarImageYScale), 2);
    if (PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) PickUp(self, other);
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
}

}  // namespace handlers
}  // namespace vgame
