/*
 * Answers script questions about keyboard, mouse and joypads from the Input() service. The
 * keyboard and mouse functions take plain arguments, while the joypad ones take and return script
 * values, so they unpack with IntOf and RealOf and scale between the service's units and the
 * script's.
 */
#include "vrt/BuiltinsInput.h"

#include <algorithm>

#include "vrt/Neighbours.h"

namespace vrt {

namespace {
// A missing argument counts as 0, so a call without a pad asks about pad 0.
int32_t IntOf(ValueHandle* v) { return v != nullptr && v->value != nullptr ? v->value->ToInt() : 0; }
double RealOf(ValueHandle* v) { return v != nullptr && v->value != nullptr ? v->value->ToReal() : 0.0; }

double Limited(double v, int limit) {
    // Written as a negated test so that NaN, for which every comparison is false, also becomes 0.
    if (!(v >= 0)) return 0.0;
    // The limit itself is allowed: in a window 800 wide, x can be 800.
    return std::min(v, static_cast<double>(limit));
}
}  // namespace

bool Builtin_keyboard_check(int32_t key) { return Input().IsKeyDown(key); }
bool Builtin_keyboard_check_pressed(int32_t key) { return Input().IsKeyPressed(key); }
bool Builtin_keyboard_check_direct(int32_t key) { return Input().IsKeyDownNow(key); }
bool Builtin_mouse_check_button(int32_t button) { return Input().IsMouseButtonDown(button); }
bool Builtin_mouse_check_button_pressed(int32_t button) { return Input().IsMouseButtonPressed(button); }
void Builtin_mouse_clear(int32_t button) { Input().ClearMouseButtonPressed(button); }
void Builtin_SetPointerStateStub(bool flag) { Input().ResetPointer(flag); }

double Builtin_window_mouse_get_x() { return Limited(Input().GetPointerX(), App().GetWindowWidth()); }
double Builtin_window_mouse_get_y() { return Limited(Input().GetPointerY(), App().GetWindowHeight()); }

void Builtin_checkButton(ValueHandle& result, ValueHandle* pad, ValueHandle* mask) {
    MakeIntValue(result, Input().IsJoypadButtonDown(IntOf(pad), IntOf(mask)) ? 1 : 0);
}

void Builtin_leftThumbX(ValueHandle& result, ValueHandle* pad) {
    // A stick reading of 0.5 becomes 16384. The four stick functions share this factor.
    MakeRealValue(result, Input().GetLeftThumbX(IntOf(pad)) * 32768.0);
}
void Builtin_leftThumbY(ValueHandle& result, ValueHandle* pad) {
    MakeRealValue(result, Input().GetLeftThumbY(IntOf(pad)) * 32768.0);
}
void Builtin_rightThumbX(ValueHandle& result, ValueHandle* pad) {
    MakeRealValue(result, Input().GetRightThumbX(IntOf(pad)) * 32768.0);
}
void Builtin_rightThumbY(ValueHandle& result, ValueHandle* pad) {
    MakeRealValue(result, Input().GetRightThumbY(IntOf(pad)) * 32768.0);
}
void Builtin_leftTrigger(ValueHandle& result, ValueHandle* pad) {
    // Triggers use a smaller scale than sticks: 0.5 becomes 127.5, and the fraction is kept.
    MakeRealValue(result, Input().GetLeftTrigger(IntOf(pad)) * 255.0);
}
void Builtin_rightTrigger(ValueHandle& result, ValueHandle* pad) {
    MakeRealValue(result, Input().GetRightTrigger(IntOf(pad)) * 255.0);
}

void Builtin_setRumble(ValueHandle& result, ValueHandle* pad, ValueHandle* left, ValueHandle* right) {
    // Scales the other way: a script strength of 65535 becomes 1.0. No clamping is done here.
    Input().SetJoypadVibration(IntOf(pad), RealOf(left) / 65535.0, RealOf(right) / 65535.0);
    MakeIntValue(result, 0);
}

}  // namespace vrt
