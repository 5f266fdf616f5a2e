// The steps of the swinging pieces 329, 360 and 420: the swinging family's
// body, after the controller's activation script for 329 (the grab) and 360
// (the swap of the player's form) while the controller is the scheme; 420
// swings only.
#include "SwingingStep.h"

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"

namespace vgame {
namespace handlers {

void Object329_Step(Self self, Self other);
void Object360_Step(Self self, Self other);
void Object420_Step(Self self, Self other);

}  // namespace handlers

namespace {

void ActivateThenSwing(Self self, Self other, StatementScript activation) {
    if (EqInt(Global(19), 1)) RunScript(activation, self, other);
    SwingingStep(self, other);
}

}  // namespace

namespace handlers {

void Object329_Step(Self self, Self other) { ActivateThenSwing(self, other, scripts::PlaceObject44OnSelfOnButton); }
void Object360_Step(Self self, Self other) { ActivateThenSwing(self, other, scripts::DropItemAndSwapPlayerAtObject360); }
void Object420_Step(Self self, Self other) { SwingingStep(self, other); }

}  // namespace handlers
}  // namespace vgame
