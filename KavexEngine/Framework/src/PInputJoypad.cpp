/*
 * Turns joystick state into the button and axis fields that input channels read. The base joypad
 * maps semantics to fields for binding and direct queries, and the SDL device fills those fields
 * from a PJoystickApi. On each update the SDL device opens its joystick if needed, copies axes and
 * buttons, renews the rumble and finally updates the bound channels, so that they see the new
 * values.
 */
#include "Kavex/Framework/PInputJoypad.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kButtonValues[15] = {23, 25, 26, 24, 20, 19, 21, 22, 15, 16, 11, 12, 13, 11, 14};
}  // namespace

PJoystickApi::~PJoystickApi() = default;

int32_t JoypadButtonForJoystickButton(int32_t button) {
  // Returns 0 for a button without a table entry.
  return (button >= 0 && button < 15) ? kButtonValues[button] : 0;
}

PInputJoypadDevice::~PInputJoypadDevice() {
  for (PInputChannel& c : m_embeddedChannels) unbindChannel(c);
}

// Shared by bindChannel() and getAxisValue(), so both agree on which semantics exist. Null means
// the semantic is not an axis.
const int32_t* PInputJoypadDevice::axisField(int32_t s) const {
  switch (s) {
    case 1: return &m_x[0];
    case 2: return &m_y[0];
    case 3: return &m_z[0];
    case 4: return &m_x[1];
    case 5: return &m_y[1];
    case 6: return &m_z[1];
    case 7: return &m_x[2];
    case 8: return &m_y[2];
    case 9: return &m_z[2];
    case 10: return &m_gyro;
    default: return nullptr;
  }
}

PResult PInputJoypadDevice::bindChannel(PInputChannel& channel, int32_t s) {
  if (s >= kFirstButton && s < kFirstButton + kButtons)
    return bindButtonSource(channel, s, &m_buttons[s - kFirstButton]);
  if (const int32_t* field = axisField(s)) return bindAxisSource(channel, s, field);
  return PE_INVALID_ARGUMENT;
}

uint8_t PInputJoypadDevice::getButtonState(int32_t s) const {
  return (s >= kFirstButton && s < kFirstButton + kButtons) ? m_buttons[s - kFirstButton] : 0;
}

float PInputJoypadDevice::getAxisValue(int32_t s) const {
  const int32_t* field = axisField(s);
  if (!field) return 0.0f;
  // Uses the same split as PInputChannel::update(), 255 up to semantic 6 and 1023 above, but
  // without the channel's scale, offset or dead zone.
  return static_cast<float>(*field / (s <= 6 ? 255.0 : 1023.0));
}

void PInputJoypadDevice::setRumble(uint8_t motor, float strength) {
  if (motor > 1) return;
  // NaN is tested first because clamp would pass it through; it becomes full strength.
  m_rumble[motor] = std::isnan(strength) ? 1.0f : std::clamp(strength, 0.0f, 1.0f);
}

PInputJoypadDeviceSDL::PInputJoypadDeviceSDL(PJoystickApi& api, int32_t index) : m_index(index), m_api(api) {}

PInputJoypadDeviceSDL::~PInputJoypadDeviceSDL() {
  // The haptic handle was opened from the joystick, so it is closed before it.
  if (m_haptic) m_api.hapticClose(m_haptic);
  if (m_joystick) m_api.close(m_joystick);
}

// The library's answers for the handle, null included (-1 each from SDL
// while no joystick is open).
int32_t PInputJoypadDeviceSDL::getAxisCount() { return m_api.numAxes(m_joystick); }

int32_t PInputJoypadDeviceSDL::getButtonCount() {
  // Each hat counts as four buttons: 10 buttons and one hat give 14. With -1 for both the result
  // is -5.
  return m_api.numButtons(m_joystick) + 4 * m_api.numHats(m_joystick);
}

void PInputJoypadDeviceSDL::update() {
  // Opening is tried again on each update until it succeeds.
  if (!m_opened) {
    m_joystick = m_api.open(m_index);
    if (m_joystick) {
      m_opened = true;
      m_haptic = m_api.hapticOpen(m_joystick);
      if (m_haptic && (!m_api.rumbleSupported(m_haptic) || m_api.rumbleInit(m_haptic) != 0)) {
        // The error text is fetched before the handle is closed, so the close cannot replace it.
        // The joystick stays in use without rumble.
        const char* error = m_api.lastError();
        PTTYCallback::Printf(2, "%s\n", error ? error : "");
        m_api.hapticClose(m_haptic);
        m_haptic = nullptr;
      }
    }
  }
  if (m_opened) {
    // Halved as an unsigned count: a negative answer reads all three pairs.
    const uint32_t pairs = static_cast<uint32_t>(m_api.numAxes(m_joystick)) / 2;
    for (uint32_t j = 0; j < 3; ++j) {
      if (j < pairs) {
        // SDL's 16-bit range of -32768 to 32767 becomes -256 to 255.
        m_x[j] = m_api.getAxis(m_joystick, static_cast<int32_t>(2 * j)) / 128;
        m_y[j] = m_api.getAxis(m_joystick, static_cast<int32_t>(2 * j + 1)) / 128;
      } else {
        m_x[j] = 0;
        m_y[j] = 0;
      }
    }
    // A negative answer makes the loop below run zero times.
    int32_t n = std::min(m_api.numButtons(m_joystick), 15);
    for (int32_t k = 0; k < n; ++k)
      m_buttons[kButtonValues[k] - kFirstButton] = m_api.getButton(m_joystick, k) != 0 ? 1 : 0;
    // Buttons 17 and 18 have no entry in the button table and come from the third axis pair. A raw
    // 127 divides to 0 and counts as up, while 128 gives 1 and counts as down.
    m_buttons[17 - kFirstButton] = m_x[2] > 0 ? 1 : 0;
    m_buttons[18 - kFirstButton] = m_y[2] > 0 ? 1 : 0;
    // Cleared after the test and before updateChannels(), so channels bound to semantics 7 and 8
    // read 0.
    m_x[2] = 0;
    m_y[2] = 0;
    // Played again on each update, so the effect lasts as long as updates continue. A stored
    // strength of 0.25 is passed on as 0.5.
    if (m_haptic) m_api.rumblePlay(m_haptic, 2.0f * m_rumble[0], kRumbleLengthMs);
  }
  updateChannels();
}
