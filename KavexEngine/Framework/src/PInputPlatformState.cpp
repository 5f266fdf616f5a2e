#include "Kavex/Framework/PInputPlatformState.h"

namespace {
PInputPlatformState g_state;
constexpr int32_t kFirstKey = 27;
bool validKey(int32_t key) { return key >= kFirstKey && key < kFirstKey + 256; }
bool validButton(int32_t index) { return index >= 0 && index < 3; }
}  // namespace

PInputPlatformState& GetPlatformInputState() { return g_state; }
void SetPlatformKeyDown(int32_t key) {
  if (validKey(key)) g_state.m_keys[key - kFirstKey] = 1;
}
void SetPlatformKeyUp(int32_t key) {
  if (validKey(key)) g_state.m_keys[key - kFirstKey] = 0;
}
uint8_t GetPlatformKeyState(int32_t key) { return validKey(key) ? g_state.m_keys[key - kFirstKey] : 0; }
const uint8_t* GetPlatformKeyStates() { return g_state.m_keys; }
void SetPlatformMousePosition(int32_t x, int32_t y) {
  g_state.m_mouseX = x;
  g_state.m_mouseY = y;
}
void GetPlatformMousePosition(int32_t& x, int32_t& y) {
  x = g_state.m_mouseX;
  y = g_state.m_mouseY;
}
void SetPlatformMouseButton(int32_t index, uint8_t state) {
  if (validButton(index)) g_state.m_mouseButtons[index] = state;
}
uint8_t GetPlatformMouseButton(int32_t index) { return validButton(index) ? g_state.m_mouseButtons[index] : 0; }
void SetPlatformWindowIsMain(bool isMain) { g_state.m_windowIsMain = isMain; }
bool IsPlatformWindowMain() { return g_state.m_windowIsMain; }
void ResetPlatformInputState() { g_state = PInputPlatformState{}; }
