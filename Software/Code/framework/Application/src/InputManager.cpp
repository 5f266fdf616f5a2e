/*
 * Turns keyboard, mouse and joypad state into latched key and button arrays, game events, a
 * pointer position and a control scheme. DispatchInputEvents does this in one pass: it compares
 * the devices with the held arrays, updates the arrays, sends press, held and release events
 * through the InputSimulation, and then sets the mouse position and the scheme. Most key and mouse
 * button queries read the arrays, so they are as fresh as the last dispatch, while the joypad,
 * pointer and IsKeyDownNow queries ask the application directly.
 */
#include "velmora/InputManager.h"
#include "velmora/Presentation.h"

#include <atomic>
#include <cmath>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "vgm/FileHandleTable.h"

InputSimulation::~InputSimulation() = default;

namespace {
constexpr int32_t kLeftControl = 116;
constexpr int32_t kLeftShift = 117;

// Builds both directions of one mapping. An index below 100 is a game key code and gives the
// application's key, or 0 when it has none. Index 100 + n gives the game code of application key
// 27 + n, or -1. The halves must agree: code 32 gives key 79, and index 100 + 79 - 27 = 152 gives
// 32 back. The index must stay below 170, where kBack ends.
constexpr int32_t buildTable(int32_t i) {
  if (i < 100) {
    if (i == 16) return kLeftShift;
    if (i == 17) return kLeftControl;
    if (i == 32) return 79;
    if (i == 37) return 90;
    if (i == 38) return 92;
    if (i == 39) return 91;
    if (i == 40) return 93;
    if (i >= 65 && i <= 90) return 27 + (i - 65);
    return 0;
  }
  constexpr int32_t kBack[70] = {
      65,  66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,  83,  84,  85,  86,  87, 88,
      89,  90, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 27, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
      122, 123, 13, 8, 9, 32, 189, 61, 91, 93, 92, 59, 96, 44, 46, 47, 37, 39, 38, 40, -1, -1, -1};
  return kBack[i - 100];
}

// One flag serves every InputManager. It is atomic so that one thread may set it while another
// dispatches.
std::atomic<bool>& ControllerSchemeHeld() {
  static std::atomic<bool> held{false};
  return held;
}

bool HeldControllerScheme() { return ControllerSchemeHeld().load(); }

}  // namespace

// While held, a dispatch moves scheme 0 to 1 without joypad input, and a key or mouse press does
// not move 1 back to 0. Letting go changes nothing by itself: scheme 1 stays until a later press.
void InputManager::HoldControllerScheme(bool hold) { ControllerSchemeHeld().store(hold); }

const int32_t KeyCodeTable[170] = {
#define KX_ROW(n) buildTable(n), buildTable(n + 1), buildTable(n + 2), buildTable(n + 3), buildTable(n + 4), \
                  buildTable(n + 5), buildTable(n + 6), buildTable(n + 7), buildTable(n + 8), buildTable(n + 9)
    KX_ROW(0),   KX_ROW(10),  KX_ROW(20),  KX_ROW(30),  KX_ROW(40),  KX_ROW(50),  KX_ROW(60),  KX_ROW(70),  KX_ROW(80),
    KX_ROW(90),  KX_ROW(100), KX_ROW(110), KX_ROW(120), KX_ROW(130), KX_ROW(140), KX_ROW(150), KX_ROW(160),
#undef KX_ROW
};

// Expects a single bit: a combined mask such as 3 reaches the default and gives 0. The swap moves
// masks 256 and 512 from buttons 15 and 16 to 17 and 18, and the trigger getters make the opposite
// move, so change them together.
int32_t JoypadButtonForMask(int32_t mask, bool triggerSwap) {
  switch (mask) {
    case 1: return 23;
    case 2: return 25;
    case 4: return 26;
    case 8: return 24;
    case 16: return 20;
    case 32: return 19;
    case 64: return 21;
    case 128: return 22;
    case 256: return triggerSwap ? 17 : 15;
    case 512: return triggerSwap ? 18 : 16;
    case 4096: return 12;
    case 8192: return 13;
    case 16384: return 11;
    case 32768: return 14;
    default: return 0;
  }
}

InputManager::InputManager(PApplication& application, InputSimulation& simulation, vgm::FileHandleTable* files,
                           bool rumbleEnabled, bool triggerSwap)
    : m_application(application),
      m_simulation(simulation),
      m_files(files),
      m_rumbleEnabled(rumbleEnabled),
      m_triggerSwap(triggerSwap) {}

// Codes from scripts are checked: outside the table, or a table value that
// is no slot of the 97-byte arrays, reads as not held. Shift and control lie
// past the arrays and read keyboard 0's latch (never pressed).
bool InputManager::IsKeyDown(int32_t key) const {
  if (key < 0 || key >= 170) return false;
  int32_t v = KeyCodeTable[key];
  if (v == kLeftShift || v == kLeftControl) return m_application.isKeyDown(v, 0);
  return v >= 0 && v < 97 && m_keyHeld[v] != 0;
}

// True from the dispatch that saw the key go down until the next one, which clears the latch.
// Shift and control have no slot and never read as pressed here.
bool InputManager::IsKeyPressed(int32_t key) const {
  if (key < 0 || key >= 170) return false;
  int32_t v = KeyCodeTable[key];
  return v >= 0 && v < 97 && m_keyWentDown[v] != 0;
}

// Bypasses the latches, so a key can read as down here before a dispatch has sent its press event.
bool InputManager::IsKeyDownNow(int32_t key) const {
  if (key < 0 || key >= 170) return false;
  return m_application.isKeyDown(KeyCodeTable[key], 0);
}

bool InputManager::IsMouseButtonDown(int32_t b) const { return b >= 0 && b < 3 && m_mouseHeld[b] != 0; }
bool InputManager::IsMouseButtonPressed(int32_t b) const { return b >= 0 && b < 3 && m_mouseWentDown[b] != 0; }
// Uses up a press for later queries. The held latch stays set, so the next dispatch does not take
// the same hold for a new press.
void InputManager::ClearMouseButtonPressed(int32_t b) {
  if (b >= 0 && b < 3) m_mouseWentDown[b] = 0;
}

bool InputManager::IsJoypadButtonDown(int32_t joypad, int32_t mask) const {
  return m_application.isJoypadButtonDown(JoypadButtonForMask(mask, m_triggerSwap), joypad);
}

// The trigger is read as a button, so the result is 0 or 1 with nothing between.
float InputManager::GetLeftTrigger(int32_t j) const {
  return m_application.isJoypadButtonDown(m_triggerSwap ? 15 : 17, j) ? 1.0f : 0.0f;
}
float InputManager::GetRightTrigger(int32_t j) const {
  return m_application.isJoypadButtonDown(m_triggerSwap ? 16 : 18, j) ? 1.0f : 0.0f;
}
float InputManager::GetLeftThumbX(int32_t j) const { return m_application.m_inputMapper.getJoypadAxis(0, j); }
float InputManager::GetLeftThumbY(int32_t j) const { return -m_application.m_inputMapper.getJoypadAxis(1, j); }
// The right stick reads joypad 0 whatever the index.
float InputManager::GetRightThumbX(int32_t) const { return m_application.m_inputMapper.getJoypadAxis(2, 0); }
float InputManager::GetRightThumbY(int32_t) const { return -m_application.m_inputMapper.getJoypadAxis(3, 0); }

// The pointer in window pixels as the game reads it: a window point mapped
// over the picture (the rectangle the game surface is drawn into) and scaled
// back to the window's size, so the game's own "pointer over window size"
// aims where the picture shows; points on the bars are the picture's edge.
// In a 16:9 window this is the input mapper's pointer.
void InputManager::pointerOverPicture(float& u, float& v) const {
  const PDisplayInfo& display = m_application.getDisplayInfo();
  WindowPointToPicture(display.m_width, display.m_height, static_cast<float>(m_application.m_inputMapper.m_pointerX),
                       static_cast<float>(m_application.m_inputMapper.m_pointerY), u, v);
}

int32_t InputManager::GetPointerX() const {
  const PDisplayInfo& display = m_application.getDisplayInfo();
  // Without a window size there is nothing to scale by, so the mapper's own pointer is returned.
  if (display.m_width == 0 || display.m_height == 0) return m_application.m_inputMapper.m_pointerX;
  float u = 0, v = 0;
  pointerOverPicture(u, v);
  return static_cast<int32_t>(std::lround(u * static_cast<float>(display.m_width)));
}
int32_t InputManager::GetPointerY() const {
  const PDisplayInfo& display = m_application.getDisplayInfo();
  if (display.m_width == 0 || display.m_height == 0) return m_application.m_inputMapper.m_pointerY;
  float u = 0, v = 0;
  pointerOverPicture(u, v);
  // In a 1600 x 1200 window the picture is 900 high and starts at y 150, so a pointer at 375 gives
  // v = 0.25 and a result of 300.
  return static_cast<int32_t>(std::lround(v * static_cast<float>(display.m_height)));
}

// The result can be null, and callers must test it. The cast relies on the search asking for the
// joypad type.
PInputJoypadDevice* InputManager::joypadDevice(int32_t j) const {
  return static_cast<PInputJoypadDevice*>(FindInputDevice(InputDeviceJoypad, j));
}

float InputManager::GetJoypadAnalogValue(int32_t j, int32_t channel) const {
  PInputJoypadDevice* d = joypadDevice(j);
  return d ? d->getAxisValue(channel) : 0.0f;
}

void InputManager::SetJoypadVibration(int32_t j, float left, float right) {
  if (!m_rumbleEnabled) return;
  if (PInputJoypadDevice* d = joypadDevice(j)) {
    d->setRumble(0, left);
    d->setRumble(1, right);
  }
}

// Does not look at m_rumbleEnabled, unlike SetJoypadVibration.
void InputManager::StopRumble() {
  // Every joypad device (indices 0-6); the next device update plays
  // strength 0, which is how a rumble stops.
  for (int32_t j = 0; j < 7; ++j) {
    PInputJoypadDevice* d = joypadDevice(j);
    if (d == nullptr) continue;
    d->setRumble(0, 0.0f);
    d->setRumble(1, 0.0f);
  }
}

void InputSimulation::SendToAll(Send send, int32_t code) {
  // The count is read once, so instances that a handler adds past it do not get this event.
  const int32_t count = InstanceCount();
  for (int32_t i = 0; i < count; ++i) {
    void* instance = LiveInstanceAt(i);
    if (!instance) continue;
    switch (send) {
      case Send::KeyHeld: PerformKeyboardEvent(instance, code); break;
      case Send::KeyPress: PerformKeyPressEvent(instance, code); break;
      case Send::KeyRelease: PerformKeyReleaseEvent(instance, code); break;
      case Send::MouseHeld: PerformGlobalMouseButtonEvent(instance, code); break;
      case Send::MousePress: PerformGlobalMousePressEvent(instance, code); break;
      case Send::MouseRelease: PerformGlobalMouseReleaseEvent(instance, code); break;
    }
  }
}

bool InputManager::joypadActive() const {
  for (int32_t v = 11; v <= 25; ++v)
    if (m_application.isJoypadButtonDown(v, 0)) return true;
  if (GetLeftTrigger(0) > 0.8f || GetRightTrigger(0) > 0.8f) return true;
  // The same 0.8f widened to double, so an axis at exactly that value is not active.
  const double threshold = 0.8f;
  for (int32_t axis = 0; axis < 4; ++axis)
    if (std::fabs(static_cast<double>(m_application.m_inputMapper.getJoypadAxis(axis, 0))) > threshold) return true;
  return false;
}

void InputManager::DispatchInputEvents() {
  bool wentDown = false;
  for (int32_t v = 27; v <= 96; ++v) {
    // Key 27 reads entry 100, which is code 65. Keys 94 to 96 have the code -1.
    const int32_t k = KeyCodeTable[100 + v - 27];
    const bool now = m_application.isKeyDown(v, 0);
    const bool was = m_keyHeld[v] != 0;
    // The latches change before the events go out, so a handler asking about this key sees its new
    // state, while keys with a higher v still show the previous dispatch.
    m_keyHeld[v] = now ? 1 : 0;
    m_keyWentDown[v] = 0;
    if (now) {
      if (!was) {
        // Set before the press event so that its handlers can read it. A new press sends KeyPress
        // and then KeyHeld in the same pass.
        m_simulation.SetLastKey(k);
        m_keyWentDown[v] = 1;
        m_simulation.SendToAll(InputSimulation::Send::KeyPress, k);
        wentDown = true;
      }
      m_simulation.SendToAll(InputSimulation::Send::KeyHeld, k);
    } else if (was) {
      m_simulation.SendToAll(InputSimulation::Send::KeyRelease, k);
    }
  }
  PInputMouseDevice* mouse = m_application.m_inputMapper.mouse();
  // Device buttons 11, 12 and 13 become game buttons 0, 2 and 1. With no mouse they read as up, so
  // a button that was held still gets its release event.
  const int32_t gameButton[3] = {0, 2, 1};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t b = gameButton[i];
    const bool now = mouse && mouse->getButtonState(11 + i) != 0;
    const bool was = m_mouseHeld[b] != 0;
    m_mouseHeld[b] = now ? 1 : 0;
    m_mouseWentDown[b] = 0;
    if (now) {
      if (!was) {
        m_mouseWentDown[b] = 1;
        m_simulation.SendToAll(InputSimulation::Send::MousePress, b);
        wentDown = true;
      }
      m_simulation.SendToAll(InputSimulation::Send::MouseHeld, b);
    } else if (was) {
      m_simulation.SendToAll(InputSimulation::Send::MouseRelease, b);
    }
  }
  const InputSimulation::View view = m_simulation.GetView0();
  const PDisplayInfo& display = m_application.getDisplayInfo();
  if (display.m_width > 0 && display.m_height > 0) {
    // Window points are mapped over the picture (the rectangle it is drawn
    // into), not over the whole window: in a window that is not 16:9 the
    // bars are no part of the view.
    float u = 0, v = 0;
    pointerOverPicture(u, v);
    // A view at x 100 and 1280 wide with u = 0.25 gives 420. This runs after the events above, so
    // their handlers still see the earlier position.
    const float mx = static_cast<float>(view.x) + static_cast<float>(view.width) * u;
    const float my = static_cast<float>(view.y) + static_cast<float>(view.height) * v;
    // A view the integers cannot hold leaves the position as it was.
    if (std::isfinite(mx) && std::isfinite(my) && std::fabs(mx) < 2.0e9f && std::fabs(my) < 2.0e9f)
      m_simulation.SetMousePosition(static_cast<int32_t>(mx), static_cast<int32_t>(my));
  }
  // Read after the events, so a change made by a handler counts. Values other than 0 and 1 are
  // left alone.
  const int32_t scheme = m_simulation.GetControlScheme();
  if ((joypadActive() || HeldControllerScheme()) && scheme == 0) {
    m_simulation.SetControlScheme(1);
    // Only the file's existence matters here: it is opened and closed at once for scheme 1 and
    // deleted on the return to 0. Without a file table just the scheme changes.
    if (m_files && !m_files->Exists(kJoypadSchemeFile)) m_files->Close(m_files->Open(kJoypadSchemeFile, 1));
  } else if (wentDown && scheme == 1 && !HeldControllerScheme()) {
    m_simulation.SetControlScheme(0);
    if (m_files && m_files->Exists(kJoypadSchemeFile)) m_files->Delete(kJoypadSchemeFile);
  }
}
