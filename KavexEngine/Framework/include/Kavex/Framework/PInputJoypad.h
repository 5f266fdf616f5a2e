#pragma once
// Joypads: seven devices, one per joystick index 0-6, made at input start-up
// whether or not a controller is connected. Each opens its joystick lazily
// (retried every update until one is found), turns the joystick's axes and
// buttons into joypad semantics, the two trigger axes into buttons, and
// plays the rumble strength of motor 0 on every update.
//
// The joystick library is reached through PJoystickApi (SDL 2 in the
// program, a fake in tests).
#include <cstdint>

#include "Kavex/Framework/PInputDevice.h"

// The joystick and haptic calls the joypads make. Handles are opaque. A pad
// the library knows as a game controller is presented in one layout:
// buttons 0-14 d-pad up, down, left, right, start, back, left stick, right
// stick, left and right shoulder, guide, A, B, X, Y; axes 0-5 left x, y,
// right x, y, left and right trigger. The counts answer as SDL does for a
// null handle (-1), and an axis or button the joystick lacks reads 0.
class PJoystickApi {
 public:
  virtual ~PJoystickApi();
  virtual void initialize() = 0;  // joystick and haptic subsystems
  virtual void update() = 0;      // refresh every joystick's state
  virtual void shutdown() = 0;
  virtual void* open(int32_t index) = 0;  // null when none is there
  virtual int32_t numAxes(void* joystick) = 0;
  virtual int16_t getAxis(void* joystick, int32_t axis) = 0;
  virtual int32_t numButtons(void* joystick) = 0;
  virtual uint8_t getButton(void* joystick, int32_t button) = 0;
  virtual int32_t numHats(void* joystick) = 0;
  virtual void close(void* joystick) = 0;
  virtual void* hapticOpen(void* joystick) = 0;
  virtual bool rumbleSupported(void* haptic) = 0;
  virtual int32_t rumbleInit(void* haptic) = 0;  // 0 on success
  virtual void rumblePlay(void* haptic, float strength, uint32_t lengthMs) = 0;
  virtual void hapticClose(void* haptic) = 0;
  virtual const char* lastError() = 0;
};

// The SDL 2 implementation (one per process).
PJoystickApi& SDLJoystickApi();

class PInputJoypadDevice : public PInputDevice {
 public:
  static constexpr int32_t kFirstButton = 11;
  static constexpr int32_t kButtons = 16;
  PInputJoypadDevice() : PInputDevice(0) {}
  ~PInputJoypadDevice() override;
  int32_t getDeviceType() const override { return InputDeviceJoypad; }
  PResult bindChannel(PInputChannel& channel, int32_t semantic) override;
  uint8_t getButtonState(int32_t semantic) const override;
  float getAxisValue(int32_t semantic) const override;
  // Motor 0 or 1: strength clamped to 0-1 (NaN stores 1); others ignored.
  void setRumble(uint8_t motor, float strength);

  // Written and read by the input mapper (slot = button value - 11).
  uint8_t m_latchedButtons[kButtons] = {};
  uint8_t m_previousButtons[kButtons] = {};
  // The mapper's axes 0-3 (left x, left y, right x, right y) once bound.
  PInputChannel* m_axisChannels[4] = {};
  float m_rumble[2] = {};
  PInputChannel m_embeddedChannels[4];
  int32_t m_x[3] = {};
  int32_t m_y[3] = {};
  int32_t m_z[3] = {};
  int32_t m_gyro = 0;
  uint8_t m_buttons[kButtons] = {};

 private:
  const int32_t* axisField(int32_t semantic) const;
};

class PInputJoypadDeviceSDL : public PInputJoypadDevice {
 public:
  static constexpr uint32_t kRumbleLengthMs = 5000;
  PInputJoypadDeviceSDL(PJoystickApi& api, int32_t index);
  ~PInputJoypadDeviceSDL() override;
  void update() override;
  // The library's counts for the handle, null while none is open (-1 and
  // -1 + 4 x -1 from SDL then); nothing in the program calls them.
  int32_t getAxisCount();
  int32_t getButtonCount();

  int32_t m_index;
  bool m_opened = false;
  void* m_joystick = nullptr;
  void* m_haptic = nullptr;

 private:
  PJoystickApi& m_api;
};

// Joypad slot of each joystick button 0-14 (buttons 10 and 13 share one).
int32_t JoypadButtonForJoystickButton(int32_t button);

// The joystick system over an API: creates the SDL joypads.
class PJoypadSystem : public PJoystickSystem {
 public:
  explicit PJoypadSystem(PJoystickApi& api) : m_api(api) {}
  void initialize() override { m_api.initialize(); }
  void update() override { m_api.update(); }
  void shutdown() override { m_api.shutdown(); }
  PInputDevice* createJoypad(int32_t index) override { return new PInputJoypadDeviceSDL(m_api, index); }

 private:
  PJoystickApi& m_api;
};
