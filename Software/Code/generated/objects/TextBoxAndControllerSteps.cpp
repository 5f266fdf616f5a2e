// The steps of the dialogue text box (object 68) and of the second level
// controller (object 69). The text box turns the controller's advance input
// into page turns, closes on a long hold and runs its text clock; the level
// controller turns two bound buttons into the "R" key and the pause, pumps
// the store callbacks, rebuilds what a loaded checkpoint state does not hold
// and writes a requested checkpoint.
#include "vgame/Checkpoint.h"
#include "vgame/ControllerActions.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {
void Object68_Step(Self self, Self other);
void Object69_Step(Self self, Self other);
}  // namespace handlers

namespace {

constexpr int32_t kKeyPress = 9;

bool PadScheme() { return EqInt(Global(19), 1); }

void PerformKeyPress(Self self, Self other, int32_t key) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, key);
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------------- text box

void Object68_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (PadScheme()) {
        const bool held = controls::Holds(scripts::IsTextAdvanceInputHeld, self, other);
        if (!held) {
            SetInt(Var(self, 153), 0);
            SetInt(Var(self, 218), 0);
        } else if (EqInt(Var(self, 153), 0)) {
            SetInt(Var(self, 153), 1);
            RunScript(scripts::AdvanceTextBoxPage, self, other);  // the cooldown is not consulted
        } else if (LtInt(Var(self, 218), 30)) {
            AddInt(Var(self, 218), 1);
        } else {
            // A long hold closes the whole dialogue; with portrait 172 every
            // speaker of object 66 stops talking (the page turn's close stops
            // only the first).
            if (Equal(Var(self, 50), Sprite<172>()))
                WithObject(Object<66>(), self, [](Self speaker, Self) { SetInt(Var(speaker, 85), 0); });
            Destroy(self);
        }
    }
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    Add(Var(self, 65), Var(self, 248));
}

// ------------------------------------------------------- level controller

void Object69_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (PadScheme()) {
        // The action button performs the "R" key press in every step it is
        // down: its latch is only ever cleared here.
        if (!controls::BoundButtonDown(self, other, 629)) SetInt(Var(self, 153), 0);
        else if (EqInt(Var(self, 153), 0)) PerformKeyPress(self, other, vrt::Builtin_ord(U"R"));
        if (!controls::BoundButtonDown(self, other, 657)) {
            SetInt(Var(self, 186), 0);
        } else if (EqInt(Var(self, 186), 0)) {
            SetInt(Var(self, 186), 1);
            RunScript(scripts::CapturePauseScreenshot, self, other);
        }
    }
    RunScript(scripts::RunStoreCallbacks, self, other);
    if (EqInt(Global(584), 1)) {
        RebuildLayersAndItems(self);
        SetInt(Global(584), 0);
        RunScript(scripts::ResetLayerSurfaceOnce, self, other);
    }
    if (EqInt(Var(self, 320), 1)) {
        SetInt(Var(self, 320), 0);
        // A refused save (the state too large for the store) leaves the
        // older file; 584 and the player's flag come back all the same.
        WriteCheckpointHoldingPlayer(self);
    }
}

}  // namespace handlers
}  // namespace vgame
