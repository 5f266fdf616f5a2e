#pragma once
// The application's view of input: binds itself to the devices after
// start-up, latches the devices' button states once per frame (edge
// detection), keeps a pointer driven by the mouse and answers key,
// joypad-button and joypad-axis queries.
//
// Keyboard and joypad indices are 0-6, key values 27-282, joypad button
// values 11-26; anything out of range, or a missing device, reads as not
// pressed (0.0) and makes a write do nothing.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PResult.h"

class PInputAction;
class PInputChannel;
class PInputSource;
class PInputJoypadDevice;
class PInputKeyboardDevice;
class PInputMouseDevice;

class PInputMapper : public PBase {
 public:
  // Reflected: the actions are the array member "m_inputActions" (class
  // "PArray<PInputAction *>"); its default object is an empty mapper.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  static constexpr int32_t kDeviceSlots = 7;
  PInputMapper() = default;
  ~PInputMapper();
  PInputMapper(const PInputMapper&) = delete;
  // A script's copy: the destination's actions are deleted and replaced by
  // clones of the other's (their sources cloned too), then every other
  // member is copied. When memory runs out the destination stays as it was.
  PInputMapper& operator=(const PInputMapper& other);

  // After the devices start: the mouse's five channels, each joypad's four
  // stick channels, the keyboards.
  void bindDevices();
  // Before the devices stop: the actions deleted, channels unbound, device
  // pointers cleared.
  void releaseDevices();
  // Once per frame: every device change into the latches.
  void updateDeviceStates();
  // Once per main-loop turn: pointer position, deltas, buttons, moved flag.
  void updatePointer();

  bool isKeyDown(int32_t key, int32_t keyboard) const;
  void setKeyState(int32_t key, uint8_t state, int32_t keyboard);
  bool consumeKeyPress(int32_t key, int32_t keyboard);
  void toggleOnKeyPress(bool* flag, int32_t key, int32_t keyboard);
  bool isJoypadButtonDown(int32_t button, int32_t joypad) const;
  void setJoypadButtonState(int32_t button, uint8_t state, int32_t joypad);
  bool consumeJoypadButtonPress(int32_t button, int32_t joypad);
  // Axis 0-3: left x, left y, right x, right y.
  float getJoypadAxis(int32_t axis, int32_t joypad) const;

  // Named actions: the first of that name (byte comparison).
  PInputAction* getAction(const char* name) const;
  // The value of largest magnitude among the action's sources (the first
  // of equal ones); 0 without such an action or sources.
  float getActionValue(const char* name) const;
  float getSourceValue(const PInputSource& source) const;
  // Adds a clone of the source to the named action, made when missing; the
  // caller keeps the source. Out of memory leaves the mapper as it was.
  void addInput(const char* name, const PInputSource* source);
  // Every source whose class is not the one its type names is replaced.
  void fixInputSources();
  void deleteActions();

  PInputKeyboardDevice* keyboard(int32_t index) const;
  PInputJoypadDevice* joypad(int32_t index) const;
  PInputMouseDevice* mouse() const { return m_mouse; }

  PArray<PInputAction*> m_inputActions;
  uint32_t m_arraySize = 0;
  PInputChannel* m_mouseX = nullptr;
  PInputChannel* m_mouseY = nullptr;
  PInputChannel* m_mouseLeft = nullptr;
  PInputChannel* m_mouseMiddle = nullptr;
  PInputChannel* m_mouseRight = nullptr;
  PInputJoypadDevice* m_joypads[kDeviceSlots] = {};
  PInputKeyboardDevice* m_keyboards[kDeviceSlots] = {};
  PInputMouseDevice* m_mouse = nullptr;
  bool m_leftDown = false;
  bool m_rightDown = false;
  bool m_middleDown = false;
  bool m_absolutePointer = true;
  bool m_pointerMoved = false;
  int32_t m_pointerX = 0;
  int32_t m_pointerY = 0;
  int32_t m_deltaX = 0;
  int32_t m_deltaY = 0;

 private:
  uint8_t* keyLatch(int32_t key, int32_t keyboard) const;
  uint8_t* buttonLatch(int32_t button, int32_t joypad) const;
};
