#pragma once
// Input devices: every physical input is read through a device object. All
// devices live in one process-wide list (creation order); each exposes its
// buttons and axes by semantic value (PInputSemantics.h) and feeds channels
// that turn a device field into a float value and button edges.
//
// Devices copy the platform input state once per main-loop turn (update), so
// everything above them sees one snapshot per frame.
#include <cstdint>

#include "Kavex/Core/PResult.h"

class PInputDevice;

enum InputDeviceType : int32_t {
  InputDeviceMouse = 0,
  InputDeviceKeyboard = 1,
  InputDeviceJoypad = 2,
  InputDeviceTouch = 3,
  InputDeviceMotion = 4,
};

// One value read from a device field: a button byte (down and its edges) or
// an i32 axis (scaled to a float with dead zone).
class PInputChannel {
 public:
  PInputChannel() = default;
  ~PInputChannel();
  PInputChannel(const PInputChannel&) = delete;
  PInputChannel& operator=(const PInputChannel&) = delete;

  // Button: edges against the last byte. Axis: semantics 1-6 divide by 255,
  // 7-10 by 1023; scale, offset, then the dead zone (NaN passes).
  void update();
  void setScale(float scale) { m_scale = scale; }
  void setOffset(float offset) { m_offset = offset; }
  void setDeadZone(float deadZone) { m_deadZone = deadZone; }
  float getValue() const { return m_value; }
  int32_t getRawValue() const { return m_rawValue; }
  uint8_t isDown() const { return m_down; }
  uint8_t wasPressed() const { return m_pressed; }
  uint8_t wasReleased() const { return m_released; }
  bool isBound() const { return m_owner != nullptr; }
  // Applies the button edge rule to the given byte.
  void setButtonState(uint8_t state);

  // Links in the owner's bound-channel list (self-linked when unbound).
  PInputChannel* m_next = this;
  PInputChannel* m_previous = this;
  PInputDevice* m_owner = nullptr;
  int32_t m_semantic = 0;
  float m_scale = 1.0f;
  float m_offset = 0.0f;
  float m_deadZone = 0.0f;
  float m_value = 0.0f;
  int32_t m_rawValue = 0;
  uint8_t m_down = 0;
  uint8_t m_pressed = 0;
  uint8_t m_released = 0;
  const uint8_t* m_buttonSource = nullptr;
  const int32_t* m_axisSource = nullptr;
};

class PInputDevice {
 public:
  explicit PInputDevice(uintptr_t deviceData = 0);
  // Leaves the device list and unbinds its channels.
  virtual ~PInputDevice();
  PInputDevice(const PInputDevice&) = delete;
  PInputDevice& operator=(const PInputDevice&) = delete;

  virtual int32_t getDeviceType() const = 0;
  // 5 for a semantic the device lacks, 18 for a channel bound already.
  virtual PResult bindChannel(PInputChannel& channel, int32_t semantic) = 0;
  virtual uint8_t getButtonState(int32_t semantic) const = 0;
  virtual float getAxisValue(int32_t semantic) const = 0;
  // Updates every bound channel in binding order.
  virtual void update();

  void unbindChannel(PInputChannel& channel);
  PResult bindButtonSource(PInputChannel& channel, int32_t semantic, const uint8_t* source);
  PResult bindAxisSource(PInputChannel& channel, int32_t semantic, const int32_t* source);
  void updateChannels();
  // Removes the device from the device list (kept for shut-down order).
  void unlinkFromDeviceList();

  uintptr_t m_deviceData;
  // Device list links.
  PInputDevice* m_listNext = nullptr;
  PInputDevice* m_listPrevious = nullptr;
  bool m_inDeviceList = false;
  // Head of the bound channels (circular, binding order).
  PInputChannel m_channels;
};

class PInputKeyboardDevice : public PInputDevice {
 public:
  static constexpr int32_t kFirstKey = 27;
  static constexpr int32_t kKeySlots = 256;
  PInputKeyboardDevice();
  int32_t getDeviceType() const override { return InputDeviceKeyboard; }
  PResult bindChannel(PInputChannel& channel, int32_t semantic) override;
  uint8_t getButtonState(int32_t semantic) const override;
  float getAxisValue(int32_t) const override { return 0.0f; }
  // The platform keys while the window is main, else all released.
  void update() override;

  // Written and read by the input mapper.
  uint8_t m_latchedKeys[kKeySlots] = {};
  uint8_t m_previousKeys[kKeySlots] = {};
  // The copy taken by the last update.
  uint8_t m_currentKeys[kKeySlots] = {};
};

struct PInputMousePosition {
  int32_t m_lastX = 0;
  int32_t m_lastY = 0;
  bool m_skipNext = true;
};

class PInputMouseDevice : public PInputDevice {
 public:
  // Owns the position record (freed with the device).
  explicit PInputMouseDevice(PInputMousePosition* position);
  ~PInputMouseDevice() override;
  int32_t getDeviceType() const override { return InputDeviceMouse; }
  PResult bindChannel(PInputChannel& channel, int32_t semantic) override;
  uint8_t getButtonState(int32_t semantic) const override;
  float getAxisValue(int32_t semantic) const override;
  void update() override;
  void setAbsoluteMode(uint8_t mode) { m_absoluteMode = mode; }
  PInputMousePosition* position() const { return reinterpret_cast<PInputMousePosition*>(m_deviceData); }

  // Bound by the input mapper.
  PInputChannel m_mapperChannels[5];
  uint8_t m_absoluteMode = 0;
  // Pixel position x 255 (z stays 0).
  int32_t m_axisX = 0;
  int32_t m_axisY = 0;
  int32_t m_axisZ = 0;
  // Left, middle, right (semantics 11, 12, 13).
  uint8_t m_buttons[3] = {};
};

// The joystick subsystem behind the devices (SDL in the program; nothing by
// default, so tests and tools run without one).
class PJoystickSystem {
 public:
  virtual ~PJoystickSystem();
  virtual void initialize() {}
  virtual void update() {}
  virtual void shutdown() {}
  // The joypad device for joystick index 0-6, or null for none.
  virtual PInputDevice* createJoypad(int32_t) { return nullptr; }
};
PJoystickSystem* SetJoystickSystem(PJoystickSystem* system);
PJoystickSystem& JoystickSystem();

// The n-th device of the type in list order (from 0), or null.
PInputDevice* FindInputDevice(int32_t type, int32_t n);
// n when FindInputDevice(2, n) is the device for some n in 0-6, else -1.
int32_t GetJoypadDeviceIndex(const PInputDevice* device);
// Every device in list order into out (at least capacity entries); the count
// stored.
int32_t GetAllInputDevices(PInputDevice** out, int32_t capacity);
int32_t CountInputDevices();

// Mouse, keyboard, then seven joypads (indices 0-6) from the joystick system.
PResult StartInputDevices();
// Joystick polling, then every device's update in list order.
void UpdateInputDevices();
// Unlinks and deletes every device, first to last; then the joystick system's
// shut-down.
PResult StopInputDevices();

// Key semantic value of a character's low 7 bits, 0 when it has no key.
int32_t KeySemanticForCharacter(int32_t character);
