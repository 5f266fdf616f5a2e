// The controller's mapping onto the player's actions, run by object 0's step
// while the controller drives the player (global 19 is 1). In this order:
// the fire trigger starts the left-button action in every step it is held;
// the interact button (the number global 606 holds) runs the station use in
// every step it is down and the released action once a press; the left
// trigger runs the released action once a press, and its release clears the
// right-button hold counter; button 12 the held action and button 11 the
// space-key action, once a press each; the lock-on buttons toggle the lock
// once a press; and a push of the right stick switches a live lock to the
// nearest target that way. Each latch is set before its action runs, so the
// released action started by the interact button sees its latch at 1 and
// stops after the pick-ups.
#include "vgame/ControllerActions.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

constexpr int32_t kInteractButton = 606;
constexpr int32_t kHeldActionButton = 12;
constexpr int32_t kSpaceActionButton = 11;

}  // namespace

namespace scripts {

void MapControllerToPlayerActions(Self self, Self other, const Args& /*args*/) {
    using namespace player_var;
    if (controls::Holds(IsControllerRightTriggerHeld, self, other)) RunScript(HandleLeftButtonAction, self, other);

    const bool interact = controls::BoundButtonDown(self, other, kInteractButton);
    if (interact) RunScript(DropItemAndEnterObject11, self, other);
    if (controls::LatchPress(self, kInteractButtonLatch, interact)) RunScript(HandleRightReleasedAction, self, other);

    const bool leftTrigger = controls::Holds(IsControllerLeftTriggerHeld, self, other);
    if (controls::LatchPress(self, kLeftTriggerLatch, leftTrigger)) RunScript(HandleRightReleasedAction, self, other);
    if (!leftTrigger) SetInt(Var(self, kRightHoldCounter), 0);

    if (controls::LatchPress(self, kHeldActionButtonLatch, controls::ButtonDown(self, other, kHeldActionButton)))
        RunScript(HandleRightButtonHeldAction, self, other);
    if (controls::LatchPress(self, kSpaceActionButtonLatch, controls::ButtonDown(self, other, kSpaceActionButton)))
        RunScript(HandleSpaceKeyActionMain, self, other);
    if (controls::LatchPress(self, kLockOnButtonLatch, controls::Holds(IsControllerButtonSetAHeld, self, other)))
        RunScript(ToggleTargetLock, self, other);
    controls::SwitchTargetOnStickPush(self, other, kStickFlickLatch);
}

}  // namespace scripts
}  // namespace vgame
