#pragma once
// IO_MAIN: the runner's keyboard and mouse state. The window's events
// (graphics/WindowEvent.h) reach the handlers of TCallback through the input manager G_INPUTMANAGER and change
// the live state (L_IO_*); IO_START_STEP moves it, once per step, into the
// step state (_IO_*) that the game reads. Key codes are the 256 virtual-key
// codes of game packages; mouse buttons are 1 left, 2 right, 3 middle.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/WindowEvent.h"

namespace tarvo {

inline constexpr int32_t IO_KEY_COUNT = 256;
inline constexpr int32_t IO_KEYSTRING_LIMIT = 1024;
// Key code of the quit chord (Command+Q, and Ctrl+Q on Linux): the step's
// special-key handling ends the game on it.
inline constexpr int32_t IO_KEY_QUIT = 43;

using TIOKEYS = std::array<bool, IO_KEY_COUNT>;
// Indexed by button 1 to 3; entry 0 is never set.
using TIOBUTTONS = std::array<bool, 4>;

// Live state, written by the handlers.
extern TIOKEYS L_IO_KEYDOWN, L_IO_KEYPRESSED, L_IO_KEYRELEASED;
extern int32_t L_IO_LASTKEY, L_IO_CURRENTKEY;
extern TIOBUTTONS L_IO_BUTTONDOWN, L_IO_BUTTONPRESSED, L_IO_BUTTONRELEASED;
extern int32_t L_IO_LASTBUTTON, L_IO_CURRENTBUTTON;
extern bool L_IO_WHEELUP, L_IO_WHEELDOWN;

// Step state, read by the game.
extern TIOKEYS _IO_KEYDOWN, _IO_KEYPRESSED, _IO_KEYRELEASED;
extern int32_t _IO_LASTKEY, _IO_CURRENTKEY;
extern char _IO_LASTCHAR;
extern std::string _IO_INPUTSTRING;
extern std::array<int32_t, IO_KEY_COUNT> _IO_KEYMAP;
extern TIOBUTTONS _IO_BUTTONDOWN, _IO_BUTTONPRESSED, _IO_BUTTONRELEASED;
extern int32_t _IO_LASTBUTTON, _IO_CURRENTBUTTON;
extern bool _IO_WHEELUP, _IO_WHEELDOWN;

// Key symbol (0 to 321, graphics/KeySymbols.h) to key code; symbols that keep a value
// above 255 give no key code.
inline constexpr int32_t SDLK_TO_VK_COUNT = 322;
extern const std::array<int32_t, SDLK_TO_VK_COUNT> SDLK_TO_VK;

// The event handlers (no state of their own).
class TCallback {
public:
    void KEYDOWNEVENT(int32_t symbol, uint32_t modifiers, uint16_t character);
    void KEYUPEVENT(int32_t symbol, uint32_t modifiers, uint16_t character);
    void MOUSEBUTTONDOWN(int32_t sdlButton);
    void MOUSEBUTTONUP(int32_t sdlButton);
    void MOUSEWHEELEVENT(int32_t direction);
};

// The input dispatcher: passes keyboard and mouse events to the installed
// handlers (joystick events reach none); other events are not its concern.
class CINPUTMANAGER {
public:
    void INSTALL(TCallback* handlers) { handlers_ = handlers; }
    bool INSTALLED() const { return handlers_ != nullptr; }
    // True when the event is a keyboard, mouse button or joystick event
    // (whether or not a handler took it).
    bool HANDLE_EVENT(const WindowEvent& event);

private:
    TCallback* handlers_ = nullptr;
};

// Made by IO_UNIT_START, freed by IO_UNIT_END; null outside.
extern CINPUTMANAGER* G_INPUTMANAGER;

// Unit start: the input manager, and the language's input clearing and
// window hooks (quit requests, the error window's full-screen switch).
// Unit end: the manager freed, the keyboard string emptied.
void IO_UNIT_START();
void IO_UNIT_END();

// The run loop's entry for every window event it takes from the queue: the
// event goes to the input manager when there is one. True when it was an
// input event.
bool IO_HANDLE_EVENT(const WindowEvent& event);

// Preparation of a loaded game: the handlers made (once) and installed, the
// state cleared, the key map reset.
void IO_INIT();
// The live state becomes the step state (once per step).
void IO_START_STEP();

void IO_CLEAR();
void IO_KEY_CLEAR(int32_t key);
void IO_KEY_CLEAR_ALL();
void IO_BUTTON_CLEAR(int32_t button);
void IO_BUTTON_CLEAR_ALL();
void IO_STRING_CLEAR();

bool IO_KEY_DOWN(int32_t key);
bool IO_KEY_PRESSED(int32_t key);
bool IO_KEY_RELEASED(int32_t key);
int32_t IO_KEY_LAST_GET();
int32_t IO_KEY_CURRENT_GET();
void IO_KEY_LAST_SET(int32_t key);
void IO_KEY_CURRENT_SET(int32_t key);

bool IO_BUTTON_DOWN(int32_t button);
bool IO_BUTTON_PRESSED(int32_t button);
bool IO_BUTTON_RELEASED(int32_t button);
int32_t IO_BUTTON_LAST_GET();
int32_t IO_BUTTON_CURRENT_GET();
void IO_BUTTON_LAST_SET(int32_t button);
void IO_BUTTON_CURRENT_SET(int32_t button);

bool IO_WHEEL_UP();
bool IO_WHEEL_DOWN();

char IO_CHAR_LAST_GET();
void IO_CHAR_LAST_SET(char character);
std::string IO_STRING_GET();
void IO_STRING_SET(const std::string& text);

void IO_KEYMAP_CLEAR();
void IO_KEYMAP_SET(int32_t from, int32_t to);
// SDLK_TO_VK[symbol], through the key map when that is a key code; -1 for a
// symbol outside the table.
int32_t IO_KEYMAP_GET(int32_t symbol);
// The key code a key code is reported as; a value outside 0 to 255 maps to
// itself.
int32_t IO_KEYMAP_OF(int32_t key);

// Every state to its process-start value (all false and zero, identity key
// map); the handlers stay. Tests use it.
void IO_RESET_STATE();

}  // namespace tarvo
