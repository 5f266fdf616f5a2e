// The joypads' joystick calls over SDL 2. Pads SDL knows as game
// controllers are read through SDL's mapping in the joypads' layout; other
// joysticks raw.
#include <SDL.h>

#include "Kavex/Framework/PInputJoypad.h"

namespace {

// The position in this table is the button number callers pass, so the order is part of the
// contract: getButton(h, 11) asks SDL for A. The length 15 is repeated in numButtons and
// getButton.
constexpr SDL_GameControllerButton kControllerButtons[15] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,       SDL_CONTROLLER_BUTTON_DPAD_DOWN,    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    SDL_CONTROLLER_BUTTON_START,        SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     SDL_CONTROLLER_BUTTON_RIGHTSTICK,   SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_GUIDE,        SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,             SDL_CONTROLLER_BUTTON_X,            SDL_CONTROLLER_BUTTON_Y};
constexpr SDL_GameControllerAxis kControllerAxes[6] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

// One opened pad: a game controller (with its joystick) or a bare joystick.
struct Pad {
  // Null for a bare joystick, which is how the methods choose between SDL's two interfaces. When
  // it is set, the joystick beside it belongs to the controller.
  SDL_GameController* controller;
  SDL_Joystick* joystick;
};

class SDLApi : public PJoystickApi {
 public:
  // SDL counts subsystem starts, so each initialize needs one shutdown with the same flags.
  void initialize() override { SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER); }
  void update() override {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
  }
  void shutdown() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER); }
  // The Pad returned is the handle the other calls expect, and it lives until close(). A
  // controller that fails to open is tried again as a bare joystick.
  void* open(int32_t index) override {
    if (index < 0 || index >= SDL_NumJoysticks()) return nullptr;
    if (SDL_IsGameController(index)) {
      if (SDL_GameController* c = SDL_GameControllerOpen(index))
        return new Pad{c, SDL_GameControllerGetJoystick(c)};
    }
    if (SDL_Joystick* j = SDL_JoystickOpen(index)) return new Pad{nullptr, j};
    return nullptr;
  }
  int32_t numAxes(void* h) override {
    Pad* p = static_cast<Pad*>(h);
    if (p == nullptr) return SDL_JoystickNumAxes(nullptr);  // no joystick open: SDL's answer (-1)
    return p->controller ? 6 : SDL_JoystickNumAxes(p->joystick);
  }
  int16_t getAxis(void* h, int32_t axis) override {
    Pad* p = static_cast<Pad*>(h);
    if (!p->controller) return SDL_JoystickGetAxis(p->joystick, axis);
    return (axis >= 0 && axis < 6) ? SDL_GameControllerGetAxis(p->controller, kControllerAxes[axis]) : 0;
  }
  int32_t numButtons(void* h) override {
    Pad* p = static_cast<Pad*>(h);
    if (p == nullptr) return SDL_JoystickNumButtons(nullptr);  // no joystick open: SDL's answer (-1)
    return p->controller ? 15 : SDL_JoystickNumButtons(p->joystick);
  }
  uint8_t getButton(void* h, int32_t button) override {
    Pad* p = static_cast<Pad*>(h);
    if (!p->controller) return SDL_JoystickGetButton(p->joystick, button);
    return (button >= 0 && button < 15) ? SDL_GameControllerGetButton(p->controller, kControllerButtons[button]) : 0;
  }
  int32_t numHats(void* h) override {
    Pad* p = static_cast<Pad*>(h);
    if (p == nullptr) return SDL_JoystickNumHats(nullptr);  // no joystick open: SDL's answer (-1)
    // A controller's d-pad is reported as buttons 0 to 3, the first entries of the button table,
    // so no hats are counted for it.
    return p->controller ? 0 : SDL_JoystickNumHats(p->joystick);
  }
  void close(void* h) override {
    Pad* p = static_cast<Pad*>(h);
    // Only one of the two is closed: closing the controller also closes the joystick it owns, and
    // a second close would release it twice.
    if (p->controller)
      SDL_GameControllerClose(p->controller);
    else
      SDL_JoystickClose(p->joystick);
    delete p;
  }
  // The haptic device is a handle of its own; SDL does not close it with the joystick, so
  // hapticClose has to be called for it, before close().
  void* hapticOpen(void* h) override { return SDL_HapticOpenFromJoystick(static_cast<Pad*>(h)->joystick); }
  // SDL answers with a negative number on error, which counts as unsupported here.
  bool rumbleSupported(void* haptic) override { return SDL_HapticRumbleSupported(static_cast<SDL_Haptic*>(haptic)) > 0; }
  int32_t rumbleInit(void* haptic) override { return SDL_HapticRumbleInit(static_cast<SDL_Haptic*>(haptic)); }
  void rumblePlay(void* haptic, float strength, uint32_t lengthMs) override {
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic), strength, lengthMs);
  }
  void hapticClose(void* haptic) override { SDL_HapticClose(static_cast<SDL_Haptic*>(haptic)); }
  const char* lastError() override { return SDL_GetError(); }
};

}  // namespace

PJoystickApi& SDLJoystickApi() {
  // Built at the first call and kept until the program exits, so the reference stays valid for
  // callers that store it.
  static SDLApi api;
  return api;
}
