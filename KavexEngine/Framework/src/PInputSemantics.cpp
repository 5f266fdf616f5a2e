#include "Kavex/Framework/PInputSemantics.h"

#include <cstring>
#include <new>

namespace {

struct NamedValue {
  const char* name;
  int32_t value;
};

// Construction order of each type (the list holds them in reverse).
constexpr NamedValue kAxes[] = {{"XAxis_0", 1}, {"YAxis_0", 2}, {"ZAxis_0", 3}, {"XAxis_1", 4}, {"YAxis_1", 5},
                                {"ZAxis_1", 6}, {"XAxis_2", 7}, {"YAxis_2", 8}, {"ZAxis_2", 9}, {"Gyro", 10}};

constexpr NamedValue kJoypadButtons[] = {
    {"Empty", 0},
    {"Button_Left", 26},   {"Button_15", 26},
    {"Button_Down", 25},   {"Button_14", 25},
    {"Button_Right", 24},  {"Button_13", 24},
    {"Button_Up", 23},     {"Button_12", 23},
    {"Button_RS", 22},     {"Button_R3", 22},       {"Button_11", 22},
    {"Button_LS", 21},     {"Button_L3", 21},       {"Button_10", 21},
    {"Button_Start", 20},  {"Button_9", 20},
    {"Button_Back", 19},   {"Button_Select", 19},   {"Button_8", 19},
    {"Button_RT", 18},     {"Button_R2", 18},       {"Button_7", 18},
    {"Button_LT", 17},     {"Button_L2", 17},       {"Button_6", 17},
    {"Button_RB", 16},     {"Button_R1", 16},       {"Button_5", 16},
    {"Button_LB", 15},     {"Button_L1", 15},       {"Button_4", 15},
    {"Button_Y", 14},      {"Button_Triangle", 14}, {"Button_3", 14},
    {"Button_B", 13},      {"Button_Circle", 13},   {"Button_2", 13},
    {"Button_A", 12},      {"Button_Cross", 12},    {"Button_1", 12},
    {"Button_X", 11},      {"Button_Square", 11},   {"Button_0", 11},
};

constexpr NamedValue kMouseButtons[] = {
    {"Empty", 0}, {"Button_RightMB", 13}, {"Button_MiddleMB", 12}, {"Button_LeftMB", 11}};

// Key names by value, 27 to 122.
constexpr const char* kKeyNames[] = {
    "Key_A", "Key_B", "Key_C", "Key_D", "Key_E", "Key_F", "Key_G", "Key_H", "Key_I", "Key_J", "Key_K", "Key_L",
    "Key_M", "Key_N", "Key_O", "Key_P", "Key_Q", "Key_R", "Key_S", "Key_T", "Key_U", "Key_V", "Key_W", "Key_X",
    "Key_Y", "Key_Z", "Key_1", "Key_2", "Key_3", "Key_4", "Key_5", "Key_6", "Key_7", "Key_8", "Key_9", "Key_0",
    "Key_Escape", "Key_F1", "Key_F2", "Key_F3", "Key_F4", "Key_F5", "Key_F6", "Key_F7", "Key_F8", "Key_F9",
    "Key_F10", "Key_F11", "Key_F12", "Key_Enter", "Key_Backspace", "Key_Tab", "Key_Space", "Key_Minus",
    "Key_Equals", "Key_LeftBracket", "Key_RightBracket", "Key_Backslash", "Key_Semicolon", "Key_Apostrophe",
    "Key_Comma", "Key_Period", "Key_Slash", "Key_Left", "Key_Right", "Key_Up", "Key_Down", "Key_Home", "Key_End",
    "Key_PageUp", "Key_PageDown", "Key_Insert", "Key_Delete", "Key_Numpad_1", "Key_Numpad_2", "Key_Numpad_3",
    "Key_Numpad_4", "Key_Numpad_5", "Key_Numpad_6", "Key_Numpad_7", "Key_Numpad_8", "Key_Numpad_9",
    "Key_Numpad_0", "Key_Numpad_Slash", "Key_Numpad_Asterisk", "Key_Numpad_Minus", "Key_Numpad_Plus",
    "Key_Numpad_Enter", "Key_Numpad_Period", "Key_Left_Control", "Key_Left_Shift", "Key_Left_Alt",
    "Key_Right_Control", "Key_Right_Shift", "Key_Right_Alt", "Key_AccentGrave"};
constexpr int32_t kFirstKey = 27;
constexpr size_t kKeyCount = sizeof(kKeyNames) / sizeof(kKeyNames[0]);
static_assert(kKeyCount == 96, "keys 27 to 122");

constexpr const char* kTypeNames[] = {
    "Key", "JoypadButton", "JoypadAxis", "MouseButton", "MouseDeltaX", "MouseDeltaY", "TouchDragX", "TouchDragY",
    "TouchTwoFingerDragX", "TouchTwoFingerDragY", "TouchPinch", "TouchRotate", "MotionQuatX", "MotionQuatY",
    "MotionQuatZ", "MotionQuatW", "MotionAngularVelocityX", "MotionAngularVelocityY", "MotionAngularVelocityZ",
    "MotionLinearAccelerationX", "MotionLinearAccelerationY", "MotionLinearAccelerationZ"};
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == static_cast<size_t>(PInputSourceKind::Count));

// Storage for N values of T, built in order and destroyed in reverse; each
// built value is listed unless its name is listed already.
template <class T, size_t N>
class ValueStore {
 public:
  template <class... A>
  T* make(A... args) {
    T* v = new (&m_storage[m_count * sizeof(T)]) T(args...);
    ++m_count;
    link(v);
    return v;
  }
  T* at(size_t i) { return i < m_count ? std::launder(reinterpret_cast<T*>(&m_storage[i * sizeof(T)])) : nullptr; }
  void clear() {
    while (m_count > 0) {
      T* v = at(m_count - 1);
      unlink(v);
      v->~T();
      --m_count;
    }
  }
  T* m_head = nullptr;

 private:
  void link(T* v) {
    if (v->m_name)
      for (T* o = m_head; o; o = o->m_next)
        if (o->m_name && strcmp(o->m_name, v->m_name) == 0) return;
    v->m_next = m_head;
    m_head = v;
  }
  void unlink(T* v) {
    for (T** l = &m_head; *l; l = &(*l)->m_next)
      if (*l == v) {
        *l = v->m_next;
        break;
      }
    v->m_next = nullptr;
  }
  alignas(T) unsigned char m_storage[N * sizeof(T)] = {};
  size_t m_count = 0;
};

ValueStore<PInputAxisSemantic, sizeof(kAxes) / sizeof(kAxes[0])> s_axes;
ValueStore<PInputJoypadButtonSemantic, sizeof(kJoypadButtons) / sizeof(kJoypadButtons[0])> s_buttons;
ValueStore<PInputKeySemantic, kKeyCount + 1> s_keys;
ValueStore<PInputMouseButtonSemantic, sizeof(kMouseButtons) / sizeof(kMouseButtons[0])> s_mouseButtons;
ValueStore<PInputTypeSemantic, static_cast<size_t>(PInputSourceKind::Count)> s_types;
bool s_registered = false;

}  // namespace

PInputAxisSemantic* PInputAxisSemantic::GetFirstRegistered() { return s_axes.m_head; }
PInputJoypadButtonSemantic* PInputJoypadButtonSemantic::GetFirstRegistered() { return s_buttons.m_head; }
PInputKeySemantic* PInputKeySemantic::GetFirstRegistered() { return s_keys.m_head; }
PInputMouseButtonSemantic* PInputMouseButtonSemantic::GetFirstRegistered() { return s_mouseButtons.m_head; }
PInputTypeSemantic* PInputTypeSemantic::GetFirstRegistered() { return s_types.m_head; }

void RegisterInputSemantics() {
  if (s_registered) return;
  s_registered = true;
  for (const NamedValue& v : kAxes) s_axes.make(v.name, v.value);
  for (const NamedValue& v : kJoypadButtons) s_buttons.make(v.name, v.value);
  s_keys.make("Empty", 0);
  for (size_t i = kKeyCount; i-- > 0;) s_keys.make(kKeyNames[i], kFirstKey + static_cast<int32_t>(i));
  for (const NamedValue& v : kMouseButtons) s_mouseButtons.make(v.name, v.value);
  for (const char* name : kTypeNames) s_types.make(name);
}

void UnregisterInputSemantics() {
  if (!s_registered) return;
  s_types.clear();
  s_mouseButtons.clear();
  s_keys.clear();
  s_buttons.clear();
  s_axes.clear();
  s_registered = false;
}

bool AreInputSemanticsRegistered() { return s_registered; }

PInputTypeSemantic* GetInputTypeSemantic(PInputSourceKind kind) {
  int32_t i = static_cast<int32_t>(kind);
  if (i < 0 || i >= static_cast<int32_t>(PInputSourceKind::Count)) return nullptr;
  return s_types.at(static_cast<size_t>(i));
}

PInputSourceKind GetInputSourceKind(const PInputTypeSemantic* semantic) {
  if (semantic)
    for (int32_t i = 0; i < static_cast<int32_t>(PInputSourceKind::Count); ++i)
      if (s_types.at(static_cast<size_t>(i)) == semantic) return static_cast<PInputSourceKind>(i);
  return PInputSourceKind::Count;
}
