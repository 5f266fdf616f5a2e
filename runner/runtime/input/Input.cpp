/*
 * Turns window events into key, button and wheel state kept in two copies. The handlers write the
 * live copy, IO_START_STEP copies it over and resets the flags that last one step, and the query
 * functions read only the step copy. The last character, the keyboard string and the key map exist
 * once, so changes to them show at once. IO_UNIT_START must make the manager before IO_INIT can
 * install the handlers; until both have run, events change no state.
 */
#include "input/Input.h"

#include <memory>

#include "core/ZdrHost.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"

namespace tarvo {

// Down is a level that lasts until the release; pressed and released are marks that IO_START_STEP
// wipes after copying.
TIOKEYS L_IO_KEYDOWN {}, L_IO_KEYPRESSED {}, L_IO_KEYRELEASED {};
// The last key is zeroed at each step start, while the current key stays until that same key comes
// up.
int32_t L_IO_LASTKEY = 0, L_IO_CURRENTKEY = 0;
TIOBUTTONS L_IO_BUTTONDOWN {}, L_IO_BUTTONPRESSED {}, L_IO_BUTTONRELEASED {};
int32_t L_IO_LASTBUTTON = 0, L_IO_CURRENTBUTTON = 0;
bool L_IO_WHEELUP = false, L_IO_WHEELDOWN = false;

TIOKEYS _IO_KEYDOWN {}, _IO_KEYPRESSED {}, _IO_KEYRELEASED {};
int32_t _IO_LASTKEY = 0, _IO_CURRENTKEY = 0;
// Written by the key handler directly, with no live twin, so it keeps its value across steps.
char _IO_LASTCHAR = 0;
std::string _IO_INPUTSTRING;
// Starts as the identity, so lookups work before IO_INIT. Entries can hold values outside 0 to
// 255, which is why the handlers check the mapped code again.
std::array<int32_t, IO_KEY_COUNT> _IO_KEYMAP = [] {
    std::array<int32_t, IO_KEY_COUNT> map {};
    for (int32_t i = 0; i < IO_KEY_COUNT; ++i) map[static_cast<size_t>(i)] = i;
    return map;
}();
TIOBUTTONS _IO_BUTTONDOWN {}, _IO_BUTTONPRESSED {}, _IO_BUTTONRELEASED {};
int32_t _IO_LASTBUTTON = 0, _IO_CURRENTBUTTON = 0;
bool _IO_WHEELUP = false, _IO_WHEELDOWN = false;

// Borrowed from g_manager, which owns the object.
CINPUTMANAGER* G_INPUTMANAGER = nullptr;

// Begins as the identity, so a symbol without a row keeps its own number: 13 stays 13, and 272
// stays 272, which isKey later rejects.
const std::array<int32_t, SDLK_TO_VK_COUNT> SDLK_TO_VK = [] {
    std::array<int32_t, SDLK_TO_VK_COUNT> t {};
    for (int32_t i = 0; i < SDLK_TO_VK_COUNT; ++i) t[static_cast<size_t>(i)] = i;
    auto set = [&t](int32_t symbol, int32_t code) { t[static_cast<size_t>(symbol)] = code; };
    for (int32_t i = 0; i < 26; ++i) set(97 + i, 65 + i);     // a to z
    set(127, 46);                                             // delete
    for (int32_t i = 0; i < 10; ++i) set(256 + i, 96 + i);    // keypad 0 to 9
    set(266, 110);                                            // keypad period
    set(267, 111);                                            // keypad divide
    set(268, 106);                                            // keypad multiply
    set(269, 109);                                            // keypad minus
    set(270, 107);                                            // keypad plus
    set(271, 95);                                             // keypad enter
    set(273, 38), set(274, 40), set(275, 39), set(276, 37);   // up, down, right, left
    set(277, 45), set(278, 36), set(279, 35);                 // insert, home, end
    set(280, 33), set(281, 34);                               // page up, page down
    // F1 is 282 to 112 and F15 is 296 to 126; 297 has no row and stays 297.
    for (int32_t i = 0; i < 15; ++i) set(282 + i, 112 + i);   // F1 to F15
    set(300, 144);                                            // num lock
    set(302, 145);                                            // scroll lock
    set(303, 161), set(304, 160);                             // right, left shift
    set(305, 163), set(306, 162);                             // right, left control
    set(307, 165), set(308, 164);                             // right, left alt
    set(309, 91), set(310, 92);                               // right, left meta
    return t;
}();

namespace {

// Made on the first IO_INIT and kept through IO_UNIT_END; a new manager still needs another
// IO_INIT to point to it.
std::unique_ptr<TCallback> g_callback;
std::unique_ptr<CINPUTMANAGER> g_manager;

bool isKey(int32_t key) { return key >= 0 && key < IO_KEY_COUNT; }
bool isButton(int32_t button) { return button >= 1 && button <= 3; }
// Only a cast, without a range check: -1 would become a huge index, so callers test with isKey or
// isButton first.
size_t at(int32_t i) { return static_cast<size_t>(i); }

// The window's button numbers (1 left, 2 middle, 3 right) to the game's (1 left,
// 2 right, 3 middle); anything else counts as the left button.
int32_t gameButton(int32_t sdlButton) {
    // The result is always 1 to 3, which lets the button handlers index the four-entry arrays
    // unchecked.
    if (sdlButton == mouse_button::kRight) return 2;
    if (sdlButton == mouse_button::kMiddle) return 3;
    return 1;
}

// Command (left or right meta) with Q asks to quit; so does Control with Q,
// the quit chord where there is no Command key.
constexpr uint32_t kQuitModifiers =
    key_modifier::kLeftMeta | key_modifier::kRightMeta | key_modifier::kLeftCtrl | key_modifier::kRightCtrl;

}  // namespace

// Works in two parts: first the key state, from the mapped code, then the typed text, from the
// character, which the key map does not affect.
void TCallback::KEYDOWNEVENT(int32_t symbol, uint32_t modifiers, uint16_t character) {
    const int32_t code = IO_KEYMAP_GET(symbol);
    // Tests the raw symbol, so remapping Q does not move the chord. It sets no pressed mark, and
    // the text part below still runs.
    if (symbol == key_symbol::kQ && (modifiers & kQuitModifiers) != 0) {
        L_IO_KEYDOWN[at(IO_KEY_QUIT)] = true;
        L_IO_CURRENTKEY = IO_KEY_QUIT;
        L_IO_LASTKEY = IO_KEY_QUIT;
    } else {
        // Catches -1 for unknown symbols, codes such as 272, and remapped targets such as 999.
        // Leaving here also keeps the last character and the string as they were.
        if (!isKey(code)) return;
        L_IO_LASTKEY = code;
        L_IO_CURRENTKEY = code;
        // Must read the down flag before the next line sets it; this is what keeps auto-repeat
        // from counting as a new press.
        if (!L_IO_KEYDOWN[at(code)]) L_IO_KEYPRESSED[at(code)] = true;
        L_IO_KEYDOWN[at(code)] = true;
    }
    // Reset ahead of the early returns, so backspace, Return and keys without a character leave 0
    // behind.
    _IO_LASTCHAR = 0;
    if (symbol == key_symbol::kBackspace) {
        if (!_IO_INPUTSTRING.empty()) _IO_INPUTSTRING.pop_back();
        return;
    }
    if (character == 0 || character == 13 || character == 10) return;
    _IO_LASTCHAR = static_cast<char>(character & 0xFFu);
    // At 1024 characters the string stops growing, but the last character has already been
    // updated.
    if (_IO_INPUTSTRING.size() < static_cast<size_t>(IO_KEYSTRING_LIMIT)) _IO_INPUTSTRING.push_back(_IO_LASTCHAR);
}

void TCallback::KEYUPEVENT(int32_t symbol, uint32_t /*modifiers*/, uint16_t /*character*/) {
    const int32_t code = IO_KEYMAP_GET(symbol);
    if (!isKey(code)) return;
    // Only the matching key resets it: press A, press B, release A, and B stays current.
    if (code == L_IO_CURRENTKEY) L_IO_CURRENTKEY = 0;
    // A press and release inside one step therefore shows as released only, though the last key
    // still names it.
    L_IO_KEYPRESSED[at(code)] = false;
    L_IO_KEYDOWN[at(code)] = false;
    L_IO_KEYRELEASED[at(code)] = true;
}

void TCallback::MOUSEBUTTONDOWN(int32_t sdlButton) {
    const int32_t button = gameButton(sdlButton);
    L_IO_LASTBUTTON = button;
    L_IO_CURRENTBUTTON = button;
    L_IO_BUTTONDOWN[at(button)] = true;
    L_IO_BUTTONPRESSED[at(button)] = true;
}

// Unlike a key, a button keeps its pressed mark, so a click within one step reads as both pressed
// and released. The current button goes to 0 whichever button came up.
void TCallback::MOUSEBUTTONUP(int32_t sdlButton) {
    const int32_t button = gameButton(sdlButton);
    L_IO_CURRENTBUTTON = 0;
    L_IO_BUTTONDOWN[at(button)] = false;
    L_IO_BUTTONRELEASED[at(button)] = true;
}

void TCallback::MOUSEWHEELEVENT(int32_t direction) {
    if (direction == mouse_button::kWheelUp) L_IO_WHEELUP = true;
    if (direction == mouse_button::kWheelDown) L_IO_WHEELDOWN = true;
}

bool CINPUTMANAGER::HANDLE_EVENT(const WindowEvent& event) {
    switch (event.kind) {
        case WindowEventKind::KeyDown:
        case WindowEventKind::KeyUp:
            // True even without handlers: the result tells whose event it is, not whether it had
            // an effect.
            if (handlers_ == nullptr) return true;
            if (event.kind == WindowEventKind::KeyDown)
                handlers_->KEYDOWNEVENT(event.key, event.modifiers, event.character);
            else
                handlers_->KEYUPEVENT(event.key, event.modifiers, event.character);
            return true;
        case WindowEventKind::MouseButtonDown:
        case WindowEventKind::MouseButtonUp: {
            if (handlers_ == nullptr) return true;
            const int32_t b = event.button;
            // Wheel notches arrive as button events and must be sorted out first, since gameButton
            // would turn them into left clicks. The down and up events of a notch set the same
            // flag.
            if (b == mouse_button::kWheelUp || b == mouse_button::kWheelDown)
                handlers_->MOUSEWHEELEVENT(b);
            else if (event.kind == WindowEventKind::MouseButtonDown)
                handlers_->MOUSEBUTTONDOWN(b);
            else
                handlers_->MOUSEBUTTONUP(b);
            return true;
        }
        case WindowEventKind::Joystick: return true;
        default: return false;
    }
}

// A repeated call keeps the existing manager with its handlers and only sets the hooks again. The
// hooks call GRAPHICS() when they run, not here.
void IO_UNIT_START() {
    if (!g_manager) g_manager = std::make_unique<CINPUTMANAGER>();
    G_INPUTMANAGER = g_manager.get();
    ZdrHost& host = ZDR_HOST();
    host.ioClear = [] { IO_CLEAR(); };
    // The language's termination check and its fatal errors reach the
    // window's queue through the graphics layer.
    host.windowQuitWaiting = [] { return GRAPHICS().EventQuitWaiting(); };
    host.windowPostQuit = [] { GRAPHICS().EventPush(WindowEvent::Quit()); };
    // The error window opens over a game in full screen only after the
    // window left it (and it stays a window).
    host.windowIsFullScreen = [] { return GRAPHICS().WindowGetFullscreen(); };
    host.windowLeaveFullScreen = [] { GRAPHICS().WindowSetFullscreen(false); };
}

void IO_UNIT_END() {
    // Cleared before the manager is freed, so the global never points to a dead object.
    G_INPUTMANAGER = nullptr;
    g_manager.reset();
    IO_STRING_CLEAR();
}

bool IO_HANDLE_EVENT(const WindowEvent& event) {
    return G_INPUTMANAGER != nullptr && G_INPUTMANAGER->HANDLE_EVENT(event);
}

// Without a manager the handlers are made but not installed; the state and key map are reset
// either way.
void IO_INIT() {
    if (!g_callback) g_callback = std::make_unique<TCallback>();
    if (G_INPUTMANAGER != nullptr) G_INPUTMANAGER->INSTALL(g_callback.get());
    IO_CLEAR();
    IO_KEYMAP_CLEAR();
}

// Each live value is copied before it is reset; the other order would lose the step's presses.
// Down flags and current values are not reset, so a held key stays down in later steps.
void IO_START_STEP() {
    _IO_LASTKEY = L_IO_LASTKEY;
    _IO_CURRENTKEY = L_IO_CURRENTKEY;
    _IO_KEYDOWN = L_IO_KEYDOWN;
    _IO_KEYPRESSED = L_IO_KEYPRESSED;
    _IO_KEYRELEASED = L_IO_KEYRELEASED;
    L_IO_KEYPRESSED.fill(false);
    L_IO_KEYRELEASED.fill(false);
    L_IO_LASTKEY = 0;

    _IO_LASTBUTTON = L_IO_LASTBUTTON;
    _IO_CURRENTBUTTON = L_IO_CURRENTBUTTON;
    _IO_WHEELUP = L_IO_WHEELUP;
    _IO_WHEELDOWN = L_IO_WHEELDOWN;
    L_IO_WHEELUP = false;
    L_IO_WHEELDOWN = false;
    L_IO_LASTBUTTON = 0;
    _IO_BUTTONDOWN = L_IO_BUTTONDOWN;
    _IO_BUTTONPRESSED = L_IO_BUTTONPRESSED;
    _IO_BUTTONRELEASED = L_IO_BUTTONRELEASED;
    L_IO_BUTTONPRESSED.fill(false);
    L_IO_BUTTONRELEASED.fill(false);
}

// Leaves the key map alone. Held keys are forgotten too, so an auto-repeat after this counts as a
// fresh press.
void IO_CLEAR() {
    IO_STRING_CLEAR();
    IO_KEY_CLEAR_ALL();
    IO_BUTTON_CLEAR_ALL();
}

// Touches the step copy only: a key still held reads as down again after the next IO_START_STEP.
void IO_KEY_CLEAR(int32_t key) {
    if (!isKey(key)) return;
    _IO_KEYDOWN[at(key)] = false;
    _IO_KEYPRESSED[at(key)] = false;
    _IO_KEYRELEASED[at(key)] = false;
}

// Clears both copies, as the next IO_START_STEP would otherwise bring the live values back.
void IO_KEY_CLEAR_ALL() {
    _IO_LASTKEY = L_IO_LASTKEY = 0;
    _IO_CURRENTKEY = L_IO_CURRENTKEY = 0;
    _IO_LASTCHAR = 0;
    for (TIOKEYS* keys : {&L_IO_KEYDOWN, &L_IO_KEYPRESSED, &L_IO_KEYRELEASED, &_IO_KEYDOWN, &_IO_KEYPRESSED,
                          &_IO_KEYRELEASED})
        keys->fill(false);
}

void IO_BUTTON_CLEAR(int32_t button) {
    if (!isButton(button)) return;
    _IO_BUTTONDOWN[at(button)] = false;
    _IO_BUTTONPRESSED[at(button)] = false;
    _IO_BUTTONRELEASED[at(button)] = false;
}

void IO_BUTTON_CLEAR_ALL() {
    _IO_LASTBUTTON = L_IO_LASTBUTTON = 0;
    _IO_CURRENTBUTTON = L_IO_CURRENTBUTTON = 0;
    for (TIOBUTTONS* buttons : {&L_IO_BUTTONDOWN, &L_IO_BUTTONPRESSED, &L_IO_BUTTONRELEASED, &_IO_BUTTONDOWN,
                                &_IO_BUTTONPRESSED, &_IO_BUTTONRELEASED})
        buttons->fill(false);
    // The wheel has no clear function of its own and goes with the buttons.
    L_IO_WHEELUP = L_IO_WHEELDOWN = _IO_WHEELUP = _IO_WHEELDOWN = false;
}

void IO_STRING_CLEAR() { _IO_INPUTSTRING.clear(); }

// The range test comes first, so a code such as -1 or 256 gives false without touching the array.
bool IO_KEY_DOWN(int32_t key) { return isKey(key) && _IO_KEYDOWN[at(key)]; }
bool IO_KEY_PRESSED(int32_t key) { return isKey(key) && _IO_KEYPRESSED[at(key)]; }
bool IO_KEY_RELEASED(int32_t key) { return isKey(key) && _IO_KEYRELEASED[at(key)]; }
int32_t IO_KEY_LAST_GET() { return _IO_LASTKEY; }
int32_t IO_KEY_CURRENT_GET() { return _IO_CURRENTKEY; }

// Writing both copies carries the value through the next IO_START_STEP: 70 set now reads 70 in
// this step and the next, then 0 if no key comes.
void IO_KEY_LAST_SET(int32_t key) {
    if (isKey(key)) _IO_LASTKEY = L_IO_LASTKEY = key;
}

void IO_KEY_CURRENT_SET(int32_t key) {
    if (isKey(key)) _IO_CURRENTKEY = L_IO_CURRENTKEY = key;
}

bool IO_BUTTON_DOWN(int32_t button) { return isButton(button) && _IO_BUTTONDOWN[at(button)]; }
bool IO_BUTTON_PRESSED(int32_t button) { return isButton(button) && _IO_BUTTONPRESSED[at(button)]; }
bool IO_BUTTON_RELEASED(int32_t button) { return isButton(button) && _IO_BUTTONRELEASED[at(button)]; }
int32_t IO_BUTTON_LAST_GET() { return _IO_LASTBUTTON; }
int32_t IO_BUTTON_CURRENT_GET() { return _IO_CURRENTBUTTON; }

void IO_BUTTON_LAST_SET(int32_t button) {
    // Has its own range because 0, which isButton refuses, is allowed here to forget the last
    // click.
    if (button >= 0 && button <= 3) _IO_LASTBUTTON = L_IO_LASTBUTTON = button;
}

void IO_BUTTON_CURRENT_SET(int32_t button) {
    // Here 0 is ignored, so this cannot clear the current button.
    if (isButton(button)) _IO_CURRENTBUTTON = L_IO_CURRENTBUTTON = button;
}

bool IO_WHEEL_UP() { return _IO_WHEELUP; }
bool IO_WHEEL_DOWN() { return _IO_WHEELDOWN; }

char IO_CHAR_LAST_GET() { return _IO_LASTCHAR; }
void IO_CHAR_LAST_SET(char character) { _IO_LASTCHAR = character; }
std::string IO_STRING_GET() { return _IO_INPUTSTRING; }
// No length limit: 2000 characters stay whole, and typing adds nothing until the string is shorter
// than 1024.
void IO_STRING_SET(const std::string& text) { _IO_INPUTSTRING = text; }

void IO_KEYMAP_CLEAR() {
    for (int32_t i = 0; i < IO_KEY_COUNT; ++i) _IO_KEYMAP[at(i)] = i;
}

void IO_KEYMAP_SET(int32_t from, int32_t to) {
    // The target is stored unchecked; one outside 0 to 255 makes the key dead, since the handlers
    // drop it.
    if (isKey(from)) _IO_KEYMAP[at(from)] = to;
}

// Symbol 97 gives code 65, then the map entry of 65. The map is applied once, not followed: with
// 65 to 66 and 66 to 67, the result is 66.
int32_t IO_KEYMAP_GET(int32_t symbol) {
    if (symbol < 0 || symbol >= SDLK_TO_VK_COUNT) return -1;
    const int32_t code = SDLK_TO_VK[at(symbol)];
    return isKey(code) ? _IO_KEYMAP[at(code)] : code;
}

int32_t IO_KEYMAP_OF(int32_t key) { return isKey(key) ? _IO_KEYMAP[at(key)] : key; }

// Installs nothing and needs no manager, so it also works after IO_UNIT_END.
void IO_RESET_STATE() {
    IO_CLEAR();
    IO_KEYMAP_CLEAR();
}

}  // namespace tarvo
