/*
 * Connects the input code to the vrt runtime: input events go to its instances, and the mouse
 * position, last key, view and control scheme live in its variables. Each variable is reached
 * through a handle whose value may be null, in which case a write is dropped and a read gives 0.
 */
#include "velmora/RuntimeInput.h"

#include "vrt/Runtime.h"

namespace {

void assignInt(vrt::ValueHandle& handle, int32_t value) {
  if (handle.value != nullptr) handle.value->AssignInt(value);
}

double readReal(vrt::ValueHandle& handle) { return handle.value != nullptr ? handle.value->ToReal() : 0.0; }

vrt::InstanceRecord* rec(void* instance) { return static_cast<vrt::InstanceRecord*>(instance); }

// The global slot that GetControlScheme and SetControlScheme share, so both must use the same
// index.
constexpr int32_t kControlSchemeGlobal = 19;

}  // namespace

int32_t RuntimeInputSimulation::InstanceCount() { return vrt::Objects() ? vrt::Objects()->GetInstanceCount() : 0; }

void* RuntimeInputSimulation::LiveInstanceAt(int32_t position) {
  vrt::InstanceRecord* record = vrt::Objects() ? vrt::Objects()->GetInstanceAt(position) : nullptr;
  // An instance marked destroyed is reported as null, which the loop in InputSimulation::SendToAll
  // skips.
  return record != nullptr && record->destroyed == 0 ? record : nullptr;
}

void RuntimeInputSimulation::PerformKeyboardEvent(void* instance, int32_t key) {
  vrt::Instance::PerformKeyboardEvent(rec(instance), key);
}
void RuntimeInputSimulation::PerformKeyPressEvent(void* instance, int32_t key) {
  vrt::Instance::PerformKeyPressEvent(rec(instance), key);
}
void RuntimeInputSimulation::PerformKeyReleaseEvent(void* instance, int32_t key) {
  vrt::Instance::PerformKeyReleaseEvent(rec(instance), key);
}
void RuntimeInputSimulation::PerformGlobalMouseButtonEvent(void* instance, int32_t button) {
  vrt::Instance::PerformGlobalMouseButtonEvent(rec(instance), button);
}
void RuntimeInputSimulation::PerformGlobalMousePressEvent(void* instance, int32_t button) {
  vrt::Instance::PerformGlobalMousePressEvent(rec(instance), button);
}
void RuntimeInputSimulation::PerformGlobalMouseReleaseEvent(void* instance, int32_t button) {
  vrt::Instance::PerformGlobalMouseReleaseEvent(rec(instance), button);
}

// Hands the whole broadcast to the runtime instead of walking the instances through the Perform
// methods above.
void RuntimeInputSimulation::SendToAll(Send send, int32_t code) {
  switch (send) {
    case Send::KeyHeld: vrt::SendEventToAll(vrt::ev_keyboard, code, true); break;
    case Send::KeyPress:
      vrt::SendEventToAll(vrt::ev_keypress, code, true);
      // The room screens get the key after the instances have handled their press event. Held and
      // release events are not passed to them.
      vrt::RoomScreens().KeyPressed(code);
      break;
    case Send::KeyRelease: vrt::SendEventToAll(vrt::ev_keyrelease, code, true); break;
    // The button number is added to the first event code of its group, so code must be 0, 1 or 2
    // in the order DispatchInputEvents uses.
    case Send::MouseHeld: vrt::SendEventToAll(vrt::ev_mouse, vrt::ev_global_left_button + code, false); break;
    case Send::MousePress: vrt::SendEventToAll(vrt::ev_mouse, vrt::ev_global_left_press + code, false); break;
    case Send::MouseRelease: vrt::SendEventToAll(vrt::ev_mouse, vrt::ev_global_left_release + code, false); break;
  }
}

void RuntimeInputSimulation::SetMousePosition(int32_t x, int32_t y) {
  assignInt(vrt::Builtins().mouse_x, x);
  assignInt(vrt::Builtins().mouse_y, y);
}

void RuntimeInputSimulation::SetLastKey(int32_t key) { assignInt(vrt::Builtins().keyboard_lastkey, key); }

InputSimulation::View RuntimeInputSimulation::GetView0() {
  vrt::BuiltinGlobals& b = vrt::Builtins();
  // With null handles the view is 0 in size, and the mouse position then falls on the view's
  // origin.
  return View{readReal(b.view_xview), readReal(b.view_yview), readReal(b.view_wview), readReal(b.view_hview)};
}

int32_t RuntimeInputSimulation::GetControlScheme() {
  vrt::ValueHandle& slot = vrt::Globals().Slot(kControlSchemeGlobal);
  // An unset slot reads as scheme 0 and also drops the write in SetControlScheme, so an active
  // joypad asks for the change again at each dispatch.
  return slot.value != nullptr ? slot.value->ToInt() : 0;
}

void RuntimeInputSimulation::SetControlScheme(int32_t scheme) {
  assignInt(vrt::Globals().Slot(kControlSchemeGlobal), scheme);
}
