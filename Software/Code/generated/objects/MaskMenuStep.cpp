// The mask selection menu's step (object 137): the controller's confirm (on
// press and again on release), up and down through their latches, the
// keyboard repeat guard and the re-bound "W" and "S" keys.
#include "MenuStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace handlers {
void Object137_Step(Self self, Self other);
}  // namespace handlers

namespace handlers {

void Object137_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        bool confirm = controls::ButtonDown(self, other, 5);
        if (!confirm) confirm = controls::BoundButtonDown(self, other, 600);
        if (confirm) {
            // While global 72 is set a held confirm freezes the whole step.
            if (Truth(Global(72))) return;
            if (EqInt(Var(self, 153), 0)) {
                SetInt(Var(self, 153), 1);
                RunScript(scripts::ConfirmMaskSelection, self, other);
            }
        } else {
            // The confirm acts on press and once more on release.
            if (EqInt(Var(self, 153), 1)) RunScript(scripts::ConfirmMaskSelection, self, other);
            SetInt(Var(self, 153), 0);
        }
        menu_step::OnPress(self, other, menu_step::UpHeld(self, other), 231, scripts::MaskMenuSelectPrevious);
        menu_step::OnPress(self, other, menu_step::DownHeld(self, other), 232, scripts::MaskMenuSelectNext);
    }
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    menu_step::BoundKeys(self, other);
}

}  // namespace handlers
}  // namespace vgame
