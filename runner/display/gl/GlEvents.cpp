// SDL's event queue read and written as the runner's own window events: the
// events section of the SDL/OpenGL layer and of the program's headless
// layer (SDL's dummy video).
#include "gl/SdlEvents.h"

#include <SDL.h>

#include "gl/DisplayLoss.h"
#include "gl/GlGraphics.h"

#include "graphics/KeySymbols.h"

namespace tarvo {

// The runner's key numbers are SDL 1.2's symbols and modifier bits.
static_assert(key_symbol::kBackspace == SDLK_BACKSPACE && key_symbol::kTab == SDLK_TAB &&
              key_symbol::kReturn == SDLK_RETURN && key_symbol::kEscape == SDLK_ESCAPE &&
              key_symbol::kSpace == SDLK_SPACE && key_symbol::kA == SDLK_a && key_symbol::kQ == SDLK_q &&
              key_symbol::kZ == SDLK_z && key_symbol::kDelete == SDLK_DELETE && key_symbol::kKeypad0 == SDLK_KP0);
// Key values are cast between the two sets without a table, in both directions, so a header with
// other numbers has to stop the build here.
static_assert(key_symbol::kUp == SDLK_UP && key_symbol::kDown == SDLK_DOWN && key_symbol::kRight == SDLK_RIGHT &&
              key_symbol::kLeft == SDLK_LEFT && key_symbol::kInsert == SDLK_INSERT && key_symbol::kHome == SDLK_HOME &&
              key_symbol::kEnd == SDLK_END && key_symbol::kPageUp == SDLK_PAGEUP &&
              key_symbol::kPageDown == SDLK_PAGEDOWN && key_symbol::kF1 == SDLK_F1 &&
              key_symbol::kCapsLock == SDLK_CAPSLOCK);
// The equality of kCount with SDLK_LAST ties the size of the runner's key range to SDL's.
static_assert(key_symbol::kRightShift == SDLK_RSHIFT && key_symbol::kLeftShift == SDLK_LSHIFT &&
              key_symbol::kRightCtrl == SDLK_RCTRL && key_symbol::kLeftCtrl == SDLK_LCTRL &&
              key_symbol::kRightAlt == SDLK_RALT && key_symbol::kLeftAlt == SDLK_LALT &&
              key_symbol::kRightMeta == SDLK_RMETA && key_symbol::kLeftMeta == SDLK_LMETA &&
              key_symbol::kCount == SDLK_LAST);
// Modifiers cross as one raw word; these are the bits whose values are pinned.
static_assert(key_modifier::kLeftCtrl == KMOD_LCTRL && key_modifier::kRightCtrl == KMOD_RCTRL &&
              key_modifier::kLeftMeta == KMOD_LMETA && key_modifier::kRightMeta == KMOD_RMETA);
// SDL 1.2 reports a turn of the wheel as a press of button 4 or 5, so the wheel needs button
// numbers like the others.
static_assert(mouse_button::kLeft == SDL_BUTTON_LEFT && mouse_button::kMiddle == SDL_BUTTON_MIDDLE &&
              mouse_button::kRight == SDL_BUTTON_RIGHT && mouse_button::kWheelUp == SDL_BUTTON_WHEELUP &&
              mouse_button::kWheelDown == SDL_BUTTON_WHEELDOWN);

namespace {

// Fields that a kind does not use keep the defaults of WindowEvent. An unknown SDL type becomes
// Other, so polling still takes it off the queue and the events behind it are reached.
WindowEvent fromSdl(const SDL_Event& e) {
    WindowEvent w;
    switch (e.type) {
        case SDL_QUIT: w.kind = WindowEventKind::Quit; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            w.kind = e.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
            w.key = static_cast<int32_t>(e.key.keysym.sym);
            w.modifiers = static_cast<uint32_t>(e.key.keysym.mod);
            // SDL fills this in for key presses, and only while SdlEventCharacters has switched
            // translation on.
            w.character = e.key.keysym.unicode;
            break;
        case SDL_MOUSEMOTION:
            w.kind = WindowEventKind::MouseMotion;
            w.x = e.motion.x;
            w.y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            w.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::MouseButtonDown : WindowEventKind::MouseButtonUp;
            w.button = e.button.button;
            w.x = e.button.x;
            w.y = e.button.y;
            break;
        // Five SDL types fold into one kind without axis, button or value, which is why toSdl
        // cannot turn a Joystick event back.
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: w.kind = WindowEventKind::Joystick; break;
        case SDL_ACTIVEEVENT:
            w.kind = WindowEventKind::Active;
            // Whether mouse, keyboard focus or the window itself was gained or lost is not passed
            // on.
            w.gained = e.active.gain != 0;
            break;
        case SDL_VIDEORESIZE:
            w.kind = WindowEventKind::Resize;
            w.width = e.resize.w;
            w.height = e.resize.h;
            break;
        case SDL_VIDEOEXPOSE: w.kind = WindowEventKind::Exposed; break;
        default: w.kind = WindowEventKind::Other; break;
    }
    return w;
}

// False for the kinds SDL has no single event for (NoEvent, Joystick, Other).
bool toSdl(const WindowEvent& w, SDL_Event& e) {
    // Clears the whole union first, so members that are not set below, such as the device number,
    // are 0 and not stack contents.
    e = SDL_Event {};
    switch (w.kind) {
        case WindowEventKind::Quit: e.type = SDL_QUIT; return true;
        case WindowEventKind::KeyDown:
        case WindowEventKind::KeyUp: {
            const bool down = w.kind == WindowEventKind::KeyDown;
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = static_cast<SDLKey>(w.key);
            e.key.keysym.mod = static_cast<SDLMod>(w.modifiers);
            e.key.keysym.unicode = w.character;
            return true;
        }
        case WindowEventKind::MouseMotion:
            e.type = SDL_MOUSEMOTION;
            // SDL 1.2 holds positions in 16 unsigned bits, so 0 to 65535 comes back from fromSdl
            // unchanged.
            e.motion.x = static_cast<Uint16>(w.x);
            e.motion.y = static_cast<Uint16>(w.y);
            return true;
        case WindowEventKind::MouseButtonDown:
        case WindowEventKind::MouseButtonUp: {
            const bool down = w.kind == WindowEventKind::MouseButtonDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = static_cast<Uint8>(w.button);
            e.button.x = static_cast<Uint16>(w.x);
            e.button.y = static_cast<Uint16>(w.y);
            return true;
        }
        case WindowEventKind::Active:
            e.type = SDL_ACTIVEEVENT;
            e.active.gain = w.gained ? 1 : 0;
            return true;
        case WindowEventKind::Resize:
            e.type = SDL_VIDEORESIZE;
            e.resize.w = w.width;
            e.resize.h = w.height;
            return true;
        case WindowEventKind::Exposed: e.type = SDL_VIDEOEXPOSE; return true;
        default: return false;
    }
}

}  // namespace

// Once the display is lost, SDL's queue is read without asking the display
// (events pushed into it still arrive).
bool SdlEventPoll(WindowEvent& event) {
    SDL_Event e;
    // PeepEvents gives 0 for an empty queue and -1 for an error, and both mean no event here.
    // PollEvent pumps the display first, which is what must not happen after a loss.
    if (kxplat::DisplayLost() ? SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) <= 0 : SDL_PollEvent(&e) == 0)
        return false;
    event = fromSdl(e);
    return true;
}

bool SdlEventPush(const WindowEvent& event) {
    SDL_Event e;
    // An event that cannot be converted never reaches the queue. SDL_PushEvent gives 0 on success,
    // and a full queue makes the result false.
    return toSdl(event, e) && SDL_PushEvent(&e) == 0;
}

void SdlEventPump() {
    if (!kxplat::DisplayLost()) SDL_PumpEvents();
}

bool SdlEventQuitWaiting() {
    // Must come before the pump, since SDL's event functions need the video subsystem to be
    // running.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SdlEventPump();
    SDL_Event event;
    // Peeks without removing, so the quit event is still delivered by a later SdlEventPoll.
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

// Translation costs SDL extra work for each key press, so it is switched and not left on.
void SdlEventCharacters(bool on) { SDL_EnableUNICODE(on ? 1 : 0); }

// The five methods only forward; behaviour belongs in the free functions above, which do not need
// this class.
bool SdlGlGraphicsLayer::EventPoll(WindowEvent& event) { return SdlEventPoll(event); }
bool SdlGlGraphicsLayer::EventPush(const WindowEvent& event) { return SdlEventPush(event); }
void SdlGlGraphicsLayer::EventPump() { SdlEventPump(); }
bool SdlGlGraphicsLayer::EventQuitWaiting() { return SdlEventQuitWaiting(); }
void SdlGlGraphicsLayer::EventCharacters(bool on) { SdlEventCharacters(on); }

}  // namespace tarvo
