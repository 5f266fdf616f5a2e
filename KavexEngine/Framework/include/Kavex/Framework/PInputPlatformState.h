#pragma once
// What the window system last said about the keyboard and mouse. The window
// writes it on the main thread as events arrive; the input devices copy it
// once per main-loop turn, so a frame sees one snapshot.
//
// Key slots: key semantic value - 27 (values 27 to 282). Mouse position in
// pixels from the view's top-left corner. Mouse buttons: 0 left, 1 middle,
// 2 right.
#include <cstdint>

struct PInputPlatformState {
  uint8_t m_keys[256] = {};
  int32_t m_mouseX = 0;
  int32_t m_mouseY = 0;
  uint8_t m_mouseButtons[3] = {};
  bool m_windowIsMain = false;
};

// The process's one record.
PInputPlatformState& GetPlatformInputState();

// Key values outside 27..282 and button indexes outside 0..2 are ignored
// (reads answer 0).
void SetPlatformKeyDown(int32_t keySemantic);
void SetPlatformKeyUp(int32_t keySemantic);
uint8_t GetPlatformKeyState(int32_t keySemantic);
const uint8_t* GetPlatformKeyStates();
void SetPlatformMousePosition(int32_t x, int32_t y);
void GetPlatformMousePosition(int32_t& x, int32_t& y);
void SetPlatformMouseButton(int32_t index, uint8_t state);
uint8_t GetPlatformMouseButton(int32_t index);
void SetPlatformWindowIsMain(bool isMain);
bool IsPlatformWindowMain();
// Back to all zero (tests, and the start of a run).
void ResetPlatformInputState();
