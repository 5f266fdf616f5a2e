#include "functions/FunctionInteraction.h"

#include <cstdint>

#include "input/Input.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "run/RunClock.h"
#include "run/RunLoop.h"
#include "support/ModalEvents.h"
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"

namespace tarvo {
namespace {

using KeyTest = bool (*)(int32_t);

// Codes 0 (no key) and 1 (any key) look at every key code; 16 to 18 stand
// for the left and right keys of shift, control and alt.
bool keyState(int32_t key, KeyTest test) {
    switch (key) {
    case 0:
    case 1: {
        bool any = false;
        for (int32_t k = 0; k < IO_KEY_COUNT; ++k) any = any || test(k);
        return key == 0 ? !any : any;
    }
    case 16: return test(160) || test(161);
    case 17: return test(162) || test(163);
    case 18: return test(164) || test(165);
    default: return test(key);
    }
}

// mb_any (-1), mb_none (0) and the buttons 1 to 3; anything else is 0.
bool buttonState(const RVALUE& v, KeyTest test) {
    const int64_t button = ROUND_INT64(v.real);
    const bool any = test(1) || test(2) || test(3);
    if (button == -1) return any;
    if (button == 0) return !any;
    if (button >= 1 && button <= 3) return test(static_cast<int32_t>(button));
    return false;
}

// Holding down reads the state as it is: no events are taken first.
RVALUE F_KEYBOARDCHECK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(keyState(rounded(a[0]), IO_KEY_DOWN));
}
RVALUE F_KEYBOARDCHECKPRESSED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    return truth(keyState(rounded(a[0]), IO_KEY_PRESSED));
}
RVALUE F_KEYBOARDCHECKRELEASED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    return truth(keyState(rounded(a[0]), IO_KEY_RELEASED));
}
RVALUE F_KEYBOARDSETMAP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    IO_KEYMAP_SET(rounded(a[0]), rounded(a[1]));
    return none();
}
RVALUE F_KEYBOARDGETMAP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(IO_KEYMAP_OF(rounded(a[0]))); }
RVALUE F_KEYBOARDUNSETMAP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    IO_KEYMAP_CLEAR();
    return none();
}
RVALUE F_KEYBOARDCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    IO_KEY_CLEAR(rounded(a[0]));
    return none();
}

// Waits, doing nothing else, until `last` reports a key or button pressed
// during the wait. A close request of the window ends the wait too (the
// player could not leave otherwise), and so does the end of game code or of
// the program (MODAL_WAIT_ENDS); without a window nothing could be pressed,
// so it returns at once.
void waitFor(void (*clearLast)(int32_t), int32_t (*last)()) {
    if (!MODAL_HAS_WINDOW()) return;
    clearLast(0);
    const int64_t closes = RUN_CLOSE_REQUESTS();
    RUN_PROCESSMESSAGES();
    while (last() == 0 && RUN_CLOSE_REQUESTS() == closes && !MODAL_WAIT_ENDS()) {
        IO_START_STEP();
        RUN_CLOCK().Sleep(50000);
        RUN_PROCESSMESSAGES();
    }
}
RVALUE F_KEYBOARDWAIT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    waitFor(IO_KEY_LAST_SET, IO_KEY_LAST_GET);
    return none();
}
// The num-lock state is not read: 0.
RVALUE F_KEYBOARDGETNUMLOCK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(0); }
RVALUE F_NOTHING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return none(); }

RVALUE F_MOUSECHECKBUTTON(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    return truth(buttonState(a[0], IO_BUTTON_DOWN));
}
RVALUE F_MOUSECHECKBUTTONPRESSED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    return truth(buttonState(a[0], IO_BUTTON_PRESSED));
}
RVALUE F_MOUSECHECKBUTTONRELEASED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    return truth(buttonState(a[0], IO_BUTTON_RELEASED));
}
RVALUE F_MOUSECLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RUN_PROCESSMESSAGES();
    IO_BUTTON_CLEAR(rounded(a[0]));
    return none();
}
RVALUE F_MOUSEWAIT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    waitFor(IO_BUTTON_LAST_SET, IO_BUTTON_LAST_GET);
    return none();
}
RVALUE F_IOCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    RUN_PROCESSMESSAGES();
    IO_CLEAR();
    return none();
}
RVALUE F_IOHANDLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    RUN_PROCESSMESSAGES();
    IO_START_STEP();
    return none();
}

// No joystick: every answer is that of an absent one.
RVALUE F_JOYSTICKZERO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(0); }
RVALUE F_JOYSTICKNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::String(""); }
RVALUE F_JOYSTICKDIRECTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(101); }
RVALUE F_JOYSTICKPOV(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(-1); }

constexpr FunctionRow kRows[] = {
    {"keyboard_check", F_KEYBOARDCHECK, 1},
    {"keyboard_check_direct", F_KEYBOARDCHECK, 1},
    {"keyboard_check_pressed", F_KEYBOARDCHECKPRESSED, 1},
    {"keyboard_check_released", F_KEYBOARDCHECKRELEASED, 1},
    {"keyboard_set_map", F_KEYBOARDSETMAP, 2},
    {"keyboard_get_map", F_KEYBOARDGETMAP, 1},
    {"keyboard_unset_map", F_KEYBOARDUNSETMAP, 0},
    {"keyboard_clear", F_KEYBOARDCLEAR, 1},
    {"keyboard_wait", F_KEYBOARDWAIT, 0},
    {"keyboard_get_numlock", F_KEYBOARDGETNUMLOCK, 0},
    {"keyboard_set_numlock", F_NOTHING, 1},
    {"keyboard_key_press", F_NOTHING, 1},
    {"keyboard_key_release", F_NOTHING, 1},
    {"mouse_check_button", F_MOUSECHECKBUTTON, 1},
    {"mouse_check_button_pressed", F_MOUSECHECKBUTTONPRESSED, 1},
    {"mouse_check_button_released", F_MOUSECHECKBUTTONRELEASED, 1},
    {"mouse_clear", F_MOUSECLEAR, 1},
    {"mouse_wait", F_MOUSEWAIT, 0},
    {"io_clear", F_IOCLEAR, 0},
    {"io_handle", F_IOHANDLE, 0},
    {"joystick_exists", F_JOYSTICKZERO, 1},
    {"joystick_name", F_JOYSTICKNAME, 1},
    {"joystick_axes", F_JOYSTICKZERO, 1},
    {"joystick_buttons", F_JOYSTICKZERO, 1},
    {"joystick_has_pov", F_JOYSTICKZERO, 1},
    {"joystick_check_button", F_JOYSTICKZERO, 2},
    {"joystick_direction", F_JOYSTICKDIRECTION, 1},
    {"joystick_xpos", F_JOYSTICKZERO, 1},
    {"joystick_ypos", F_JOYSTICKZERO, 1},
    {"joystick_zpos", F_JOYSTICKZERO, 1},
    {"joystick_rpos", F_JOYSTICKZERO, 1},
    {"joystick_upos", F_JOYSTICKZERO, 1},
    {"joystick_vpos", F_JOYSTICKZERO, 1},
    {"joystick_pov", F_JOYSTICKPOV, 1},
};

}  // namespace

void INITINTERACTIONFUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
    INTERACTION_ADD_DIALOG_FUNCTIONS();
}

}  // namespace tarvo
