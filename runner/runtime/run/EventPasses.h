#pragma once
// The event passes of a game step: which instances receive the keyboard,
// mouse, alarm, step, position ("other"), time-line and collision events.
#include <cstdint>

namespace tarvo {

// The mouse in room coordinates this step and last step.
extern int32_t MOUSEX, MOUSEY, MOUSEXPREVIOUS, MOUSEYPREVIOUS;

// Left and right shift, control and alt become the generic code.
int32_t TRANSLATEKEY(int32_t key);

void HANDLEKEY(int32_t key);
void HANDLEKEYPRESS(int32_t key);
void HANDLEKEYRELEASE(int32_t key);
void HANDLEKEYBOARD();
void HANDLEMOUSEGLOBAL(int32_t number);
void HANDLEBUTTON(int32_t number);
void HANDLEENTER();
void HANDLEMOUSE();
void HANDLEJOYSTICK();
void HANDLEALARM();
void HANDLESTEP(int32_t number);
void HANDLEOTHER();
void HANDLETIMELINE();
void HANDLECOLLISION();

// The mouse globals back to 0 (tests).
void EVENT_PASSES_RESET();

}  // namespace tarvo
