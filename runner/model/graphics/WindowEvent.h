#pragma once
// One event of the game window, as the display layer delivers it to the run
// loop, the modal displays and the language's termination check. Key
// symbols are the game's own key numbers (graphics/KeySymbols.h).
#include <cstdint>

namespace tarvo {

enum class WindowEventKind : uint8_t {
    NoEvent,
    Quit,             // the window's close button, or a quit request
    KeyDown,
    KeyUp,
    MouseMotion,
    MouseButtonDown,  // buttons 1 left, 2 middle, 3 right; 4 and 5 the wheel
    MouseButtonUp,
    Joystick,         // any joystick event (none is handled)
    Active,           // focus or visibility gained or lost
    Resize,
    Exposed,  // the window must be drawn again
    Other,
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::NoEvent;
    int32_t key = 0;         // KeyDown, KeyUp: the key symbol
    uint32_t modifiers = 0;  // KeyDown, KeyUp: key_modifier bits
    uint16_t character = 0;  // KeyDown: the character typed (while characters are on)
    int32_t x = 0, y = 0;    // mouse events: window pixels
    int32_t button = 0;      // MouseButtonDown, MouseButtonUp
    bool gained = false;     // Active
    int32_t width = 0, height = 0;  // Resize

    static WindowEvent Quit() { return WindowEvent {WindowEventKind::Quit}; }
    static WindowEvent Key(bool down, int32_t key, uint16_t character = 0, uint32_t modifiers = 0) {
        WindowEvent e;
        e.kind = down ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
        e.key = key;
        e.character = down ? character : 0;
        e.modifiers = modifiers;
        return e;
    }
    static WindowEvent Button(bool down, int32_t button, int32_t x = 0, int32_t y = 0) {
        WindowEvent e;
        e.kind = down ? WindowEventKind::MouseButtonDown : WindowEventKind::MouseButtonUp;
        e.button = button;
        e.x = x;
        e.y = y;
        return e;
    }
    static WindowEvent Motion(int32_t x, int32_t y) {
        WindowEvent e;
        e.kind = WindowEventKind::MouseMotion;
        e.x = x;
        e.y = y;
        return e;
    }
};

}  // namespace tarvo
