#pragma once
// The interaction unit's built-ins. Built so far: keyboard and mouse states,
// the key map, waiting for a key or a button, and the joystick (absent).
namespace tarvo {

// Registers the unit's built-ins in their fixed order: 13 keyboard, 5 mouse,
// 2 input-state and 16 joystick built-ins.
void INITINTERACTIONFUNCTIONS();

}  // namespace tarvo
