/*
 * Answers what a named action is worth right now, from the devices bound to this mapper.
 * bindDevices() stores raw pointers to devices and attaches the mouse and stick channels. After
 * the devices update, updatePointer() turns the mouse channels into pointer position and deltas,
 * and updateDeviceStates() copies key and button changes into latches. getActionValue() then
 * combines the action's sources, which read those latches, deltas and stick channels. The mapper
 * owns its actions but not the devices, so releaseDevices() has to run before the devices are
 * deleted.
 */
#include "Kavex/Framework/PInputMapper.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputSource.h"
#include "Kavex/Framework/PInputTouch.h"

namespace {
constexpr int32_t kFirstKey = PInputKeyboardDevice::kFirstKey;
constexpr int32_t kKeySlots = PInputKeyboardDevice::kKeySlots;
constexpr int32_t kFirstButton = PInputJoypadDevice::kFirstButton;
constexpr int32_t kButtons = PInputJoypadDevice::kButtons;
// Stick channels in axis order 0 to 3. The switch in getSourceValue() maps the same four semantics
// to those indexes, so both have to change together.
constexpr int32_t kStickSemantics[4] = {1, 2, 4, 5};

bool validSlot(int32_t i) { return i >= 0 && i < PInputMapper::kDeviceSlots; }
}  // namespace

// The actions only: the devices' channels belong to whoever bound them (a
// script's copy shares the application's channels and must leave them bound).
PInputMapper::~PInputMapper() {
  for (PInputAction* a : m_inputActions) delete a;
}

// Deletes the actions before emptying the array of pointers and keeps m_arraySize equal to the
// count.
void PInputMapper::deleteActions() {
  for (PInputAction* a : m_inputActions) delete a;
  m_inputActions.resize(0);
  m_arraySize = 0;
}

// Clones the other mapper's actions into a temporary array first, so a failed allocation returns
// with this mapper unchanged. Device and channel pointers are copied as they are, and both mappers
// then refer to the same devices.
PInputMapper& PInputMapper::operator=(const PInputMapper& other) {
  if (this == &other) return *this;
  PArray<PInputAction*> copies;
  const uint32_t n = other.m_inputActions.getCount();
  if (copies.resize(n) != PE_NOERROR) return *this;
  for (uint32_t i = 0; i < n; ++i) {
    PInputAction* action = other.m_inputActions[i];
    if (!action) continue;
    copies[i] = action->clone();
    if (!copies[i]) {
      for (PInputAction* a : copies) delete a;
      return *this;
    }
  }
  deleteActions();
  m_inputActions.m_els = copies.m_els;
  m_inputActions.m_count = copies.m_count;
  // The storage now belongs to m_inputActions, so the temporary gives it up before its destructor
  // runs.
  copies.m_els = nullptr;
  copies.m_count = 0;
  m_arraySize = n;
  m_mouseX = other.m_mouseX;
  m_mouseY = other.m_mouseY;
  m_mouseLeft = other.m_mouseLeft;
  m_mouseMiddle = other.m_mouseMiddle;
  m_mouseRight = other.m_mouseRight;
  for (int32_t i = 0; i < kDeviceSlots; ++i) {
    m_joypads[i] = other.m_joypads[i];
    m_keyboards[i] = other.m_keyboards[i];
  }
  m_mouse = other.m_mouse;
  m_leftDown = other.m_leftDown;
  m_rightDown = other.m_rightDown;
  m_middleDown = other.m_middleDown;
  m_absolutePointer = other.m_absolutePointer;
  m_pointerMoved = other.m_pointerMoved;
  m_pointerX = other.m_pointerX;
  m_pointerY = other.m_pointerY;
  m_deltaX = other.m_deltaX;
  m_deltaY = other.m_deltaY;
  return *this;
}

// Linear, case-sensitive search. The first match wins, and null entries and null names are passed
// over.
PInputAction* PInputMapper::getAction(const char* name) const {
  if (!name) return nullptr;
  for (PInputAction* a : m_inputActions)
    if (a && a->m_name.c_str() && strcmp(a->m_name.c_str(), name) == 0) return a;
  return nullptr;
}

float PInputMapper::getActionValue(const char* name) const {
  PInputAction* action = getAction(name);
  if (!action) return 0.0f;
  float best = 0.0f;
  for (PInputSource* s : action->m_inputSources) {
    if (!s) continue;
    float v = getSourceValue(*s);
    // The strongest source wins with its sign: 0.3 and -0.8 give -0.8. On a tie the earlier source
    // stays, so 1 followed by -1 gives 1. NaN is not picked, because the comparison is false.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

float PInputMapper::getSourceValue(const PInputSource& source) const {
  const float sign = source.m_invert ? -1.0f : 1.0f;
  // An id outside the slots becomes -1, which keyboard() and joypad() answer with null, so the
  // source reads as 0.
  const int32_t id = source.m_id < static_cast<uint32_t>(kDeviceSlots) ? static_cast<int32_t>(source.m_id) : -1;
  float r = 0.0f;
  switch (source.typeKind()) {
    case PInputSourceKind::Key:
      // The cast below needs the object to be of the class its type kind claims. On a mismatch the
      // source contributes 0.
      if (source.classKind() == PInputSourceKind::Key) {
        const auto& k = static_cast<const PInputSourceKey&>(source);
        if (isKeyDown(k.m_positiveValue, id)) r += sign;
        // Opposite keys held together cancel to 0.
        if (isKeyDown(k.m_negativeValue, id)) r -= sign;
      }
      break;
    case PInputSourceKind::JoypadButton:
      if (source.classKind() == PInputSourceKind::JoypadButton) {
        const auto& b = static_cast<const PInputSourceJoypadButton&>(source);
        if (isJoypadButtonDown(b.m_positiveValue, id)) r += sign;
        if (isJoypadButtonDown(b.m_negativeValue, id)) r -= sign;
      }
      break;
    case PInputSourceKind::JoypadAxis:
      if (source.classKind() == PInputSourceKind::JoypadAxis) {
        int32_t axis = -1;
        switch (static_cast<const PInputSourceJoypadAxis&>(source).m_axisValue) {
          case 1: axis = 0; break;
          case 2: axis = 1; break;
          case 4: axis = 2; break;
          case 5: axis = 3; break;
          default: break;
        }
        if (axis >= 0) r = getJoypadAxis(axis, id) * sign;
      }
      break;
    case PInputSourceKind::MouseButton:
      if (source.classKind() == PInputSourceKind::MouseButton) {
        switch (static_cast<const PInputSourceMouseButton&>(source).m_buttonValue) {
          // Mouse buttons ignore m_invert and the device id; the source's scale still applies at
          // the end.
          case 11: r = m_leftDown ? 1.0f : 0.0f; break;
          case 12: r = m_middleDown ? 1.0f : 0.0f; break;
          case 13: r = m_rightDown ? 1.0f : 0.0f; break;
          default: break;
        }
      }
      break;
    case PInputSourceKind::MouseDeltaX:
    case PInputSourceKind::MouseDeltaY:
      if (source.classKind() == PInputSourceKind::MouseDeltaX || source.classKind() == PInputSourceKind::MouseDeltaY) {
        const int32_t b = static_cast<const PInputSourceMouseDelta&>(source).m_modifierButtonValue;
        // A modifier of 0 needs no button. Otherwise the movement counts only while the named
        // button is down.
        const bool held = b == 0 || (b == 11 && m_leftDown) || (b == 12 && m_middleDown) || (b == 13 && m_rightDown);
        if (held) {
          const int32_t delta = source.typeKind() == PInputSourceKind::MouseDeltaX ? m_deltaX : m_deltaY;
          // A movement of 10 with a scale of 1 gives 0.5, or -0.5 when inverted.
          r = static_cast<float>(delta) * sign * 0.05f;
        }
      }
      break;
    default:
      // Touch and motion sources return directly, so the scale below is not applied to them here.
      return GetTouchOrMotionSourceValue(source);
  }
  return r * source.m_scale;
}

// Adds a source to the named action and creates the action when the name is new. An action that
// cannot be stored is deleted again, so the array holds no half-made entry.
void PInputMapper::addInput(const char* name, const PInputSource* source) {
  if (!name) return;
  PInputAction* action = getAction(name);
  if (!action) {
    action = new (std::nothrow) PInputAction(name);
    if (!action) return;
    // No copy of the name to be had: an allocation failure, nothing is added.
    if (action->m_name.isNull() || m_inputActions.add(action) != PE_NOERROR) {
      delete action;
      return;
    }
  }
  action->addSource(source);
  m_arraySize = m_inputActions.getCount();
}

void PInputMapper::fixInputSources() {
  for (PInputAction* a : m_inputActions) {
    if (!a) continue;
    // The loop variable is a reference to the array slot, so the replacement pointer is written
    // back into the action.
    for (PInputSource*& s : a->m_inputSources) s = ReplaceSourceByKind(s);
  }
}

PInputKeyboardDevice* PInputMapper::keyboard(int32_t i) const { return validSlot(i) ? m_keyboards[i] : nullptr; }
PInputJoypadDevice* PInputMapper::joypad(int32_t i) const { return validSlot(i) ? m_joypads[i] : nullptr; }

void PInputMapper::bindDevices() {
  m_mouse = static_cast<PInputMouseDevice*>(FindInputDevice(InputDeviceMouse, 0));
  if (m_mouse) {
    m_mouse->m_absoluteMode = m_absolutePointer ? 1 : 0;
    PInputChannel* c = m_mouse->m_mapperChannels;
    m_mouseX = &c[0];
    m_mouseY = &c[1];
    m_mouseLeft = &c[2];
    m_mouseMiddle = &c[3];
    m_mouseRight = &c[4];
    const int32_t semantics[5] = {1, 2, 11, 12, 13};
    // The order of the semantics matches the channel pointers set above. On a repeated call the
    // channels still have an owner, so bindChannel() refuses them and the existing binding stays.
    for (int32_t k = 0; k < 5; ++k) m_mouse->bindChannel(c[k], semantics[k]);
  }
  for (int32_t i = 0; i < kDeviceSlots; ++i) {
    auto* d = static_cast<PInputJoypadDevice*>(FindInputDevice(InputDeviceJoypad, i));
    // The index counts joypads without gaps, so the first miss ends the search. A filled slot ends
    // it too, until releaseDevices() empties the slots.
    if (!d || m_joypads[i]) break;
    m_joypads[i] = d;
    for (int32_t k = 0; k < 4; ++k) {
      d->m_axisChannels[k] = &d->m_embeddedChannels[k];
      d->bindChannel(d->m_embeddedChannels[k], kStickSemantics[k]);
    }
  }
  for (int32_t i = 0; i < kDeviceSlots; ++i)
    m_keyboards[i] = static_cast<PInputKeyboardDevice*>(FindInputDevice(InputDeviceKeyboard, i));
}

// Goes through the device pointers to unbind the channels, then clears those pointers. After that,
// key, button and axis queries find no device and return false or 0.
void PInputMapper::releaseDevices() {
  deleteActions();
  if (m_mouse) {
    for (PInputChannel& c : m_mouse->m_mapperChannels) m_mouse->unbindChannel(c);
  }
  m_mouseX = m_mouseY = m_mouseLeft = m_mouseMiddle = m_mouseRight = nullptr;
  for (PInputJoypadDevice*& d : m_joypads) {
    if (!d) continue;
    for (int32_t k = 0; k < 4; ++k) {
      d->unbindChannel(d->m_embeddedChannels[k]);
      d->m_axisChannels[k] = nullptr;
    }
    d = nullptr;
  }
  for (PInputKeyboardDevice*& k : m_keyboards) k = nullptr;
  m_mouse = nullptr;
}

void PInputMapper::updateDeviceStates() {
  for (PInputKeyboardDevice* k : m_keyboards) {
    if (!k) continue;
    for (int32_t v = kFirstKey; v < kFirstKey + kKeySlots; ++v) {
      uint8_t c = k->getButtonState(v);
      uint8_t& previous = k->m_previousKeys[v - kFirstKey];
      // The latch follows changes, not the level. A press sets it to 1; if consumeKeyPress()
      // clears it while the key is held, it stays 0 because the state no longer changes, and the
      // next press after a release sets it again.
      if (c != previous) k->m_latchedKeys[v - kFirstKey] = c;
      previous = c;
    }
  }
  for (PInputJoypadDevice* j : m_joypads) {
    if (!j) continue;
    for (int32_t v = kFirstButton; v < kFirstButton + kButtons; ++v) {
      uint8_t c = j->getButtonState(v);
      uint8_t& previous = j->m_previousButtons[v - kFirstButton];
      // Same rule as for the keys, so a consumed button press does not come back while the button
      // is held.
      if (c != previous) j->m_latchedButtons[v - kFirstButton] = c;
      previous = c;
    }
  }
}

// Reads channel values, so the devices have to be updated first for the result to be current.
void PInputMapper::updatePointer() {
  m_pointerMoved = false;
  auto follow = [this](PInputChannel* channel, int32_t& pointer, int32_t& delta) {
    if (!channel) return;
    float f = channel->m_value;
    // Out-of-range and NaN values read as 0 rather than an undefined cast.
    int32_t v = (std::isfinite(f) && std::fabs(f) < 2147483520.0f) ? static_cast<int32_t>(f) : 0;
    if (m_absolutePointer) {
      // Absolute mode takes the channel value as a position: a pointer at 100 and a value of 130
      // give a delta of 30. In relative mode the value itself is the delta and is added to the
      // pointer.
      delta = v - pointer;
      if (v != pointer) m_pointerMoved = true;
      pointer = v;
    } else {
      delta = v;
      pointer += v;
      if (v != 0) m_pointerMoved = true;
    }
  };
  follow(m_mouseX, m_pointerX, m_deltaX);
  follow(m_mouseY, m_pointerY, m_deltaY);
  if (m_mouseLeft) m_leftDown = m_mouseLeft->m_down != 0;
  if (m_mouseMiddle) m_middleDown = m_mouseMiddle->m_down != 0;
  if (m_mouseRight) m_rightDown = m_mouseRight->m_down != 0;
  if (PInputJoypadDevice* pad = m_joypads[0]) {
    for (PInputChannel* c : pad->m_axisChannels)
      if (c && c->m_value != 0.0f) m_pointerMoved = true;  // NaN counts as moved
    // These are the latches, so a press that was already consumed does not count as movement.
    if (pad->m_latchedButtons[15 - kFirstButton] || pad->m_latchedButtons[16 - kFirstButton]) m_pointerMoved = true;
  }
}

// Single point of range checking for the key functions below; null means no such key or keyboard.
// The latch lives in the device, so a const mapper can return a writable pointer, and mappers
// sharing the device see each other's changes.
uint8_t* PInputMapper::keyLatch(int32_t key, int32_t index) const {
  PInputKeyboardDevice* k = keyboard(index);
  if (!k || key < kFirstKey || key >= kFirstKey + kKeySlots) return nullptr;
  return &k->m_latchedKeys[key - kFirstKey];
}

uint8_t* PInputMapper::buttonLatch(int32_t button, int32_t index) const {
  PInputJoypadDevice* j = joypad(index);
  if (!j || button < kFirstButton || button >= kFirstButton + kButtons) return nullptr;
  return &j->m_latchedButtons[button - kFirstButton];
}

bool PInputMapper::isKeyDown(int32_t key, int32_t keyboard) const {
  const uint8_t* l = keyLatch(key, keyboard);
  return l && *l != 0;
}

// The forced state holds until the key itself next changes, when updateDeviceStates() overwrites
// it.
void PInputMapper::setKeyState(int32_t key, uint8_t state, int32_t keyboard) {
  if (uint8_t* l = keyLatch(key, keyboard)) *l = state;
}

// Reports a press once: the first call returns true and clears the latch, and further calls return
// false until the key is pressed again.
bool PInputMapper::consumeKeyPress(int32_t key, int32_t keyboard) {
  uint8_t* l = keyLatch(key, keyboard);
  if (!l) return false;
  bool was = *l != 0;
  *l = 0;
  return was;
}

void PInputMapper::toggleOnKeyPress(bool* flag, int32_t key, int32_t keyboard) {
  uint8_t* l = keyLatch(key, keyboard);
  if (!l || *l == 0) return;
  *l = 0;
  // The press is used up even when there is no flag to flip.
  if (flag) *flag = !*flag;
}

bool PInputMapper::isJoypadButtonDown(int32_t button, int32_t joypad) const {
  const uint8_t* l = buttonLatch(button, joypad);
  return l && *l != 0;
}

void PInputMapper::setJoypadButtonState(int32_t button, uint8_t state, int32_t joypad) {
  if (uint8_t* l = buttonLatch(button, joypad)) *l = state;
}

// The joypad counterpart of consumeKeyPress(), with the same once-per-press result.
bool PInputMapper::consumeJoypadButtonPress(int32_t button, int32_t joypad) {
  uint8_t* l = buttonLatch(button, joypad);
  if (!l) return false;
  bool was = *l != 0;
  *l = 0;
  return was;
}

float PInputMapper::getJoypadAxis(int32_t axis, int32_t index) const {
  PInputJoypadDevice* j = joypad(index);
  if (!j || axis < 0 || axis > 3 || !j->m_axisChannels[axis]) return 0.0f;
  // The channel's value already includes scale, offset and dead zone. Without a bound stick
  // channel the axis reads 0.
  return j->m_axisChannels[axis]->m_value;
}
