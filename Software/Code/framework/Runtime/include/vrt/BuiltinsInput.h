// Input built-ins: keys, mouse buttons, the pointer and the joypads, all
// forwarded to the game's input manager (InputService). Key codes are the
// game's codes, mapped inside the input manager.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

bool Builtin_keyboard_check(int32_t key);
bool Builtin_keyboard_check_pressed(int32_t key);
bool Builtin_keyboard_check_direct(int32_t key);
bool Builtin_mouse_check_button(int32_t button);
bool Builtin_mouse_check_button_pressed(int32_t button);
// Later checks of the button's press in the same frame see none.
void Builtin_mouse_clear(int32_t button);
void Builtin_SetPointerStateStub(bool flag);
// The pointer, 0 when negative, limited to the window's width / height.
double Builtin_window_mouse_get_x();
double Builtin_window_mouse_get_y();

// The working controller functions (pad and amounts read from the values).
void Builtin_checkButton(ValueHandle& result, ValueHandle* pad, ValueHandle* mask);
void Builtin_leftThumbX(ValueHandle& result, ValueHandle* pad);
void Builtin_leftThumbY(ValueHandle& result, ValueHandle* pad);
void Builtin_rightThumbX(ValueHandle& result, ValueHandle* pad);
void Builtin_rightThumbY(ValueHandle& result, ValueHandle* pad);
void Builtin_leftTrigger(ValueHandle& result, ValueHandle* pad);
void Builtin_rightTrigger(ValueHandle& result, ValueHandle* pad);
// Strengths 0..65535 each; answers the integer 0.
void Builtin_setRumble(ValueHandle& result, ValueHandle* pad, ValueHandle* left, ValueHandle* right);

}  // namespace vrt
