#pragma once
// The window's key symbols and modifier bits: the game's own key numbers
// (printable keys are their lower-case character; the keypad, arrows,
// function and modifier keys lie from 256 to 322). Input maps them to the
// key codes the game reads (input/Input.h).
#include <cstdint>

namespace tarvo {

namespace key_symbol {
inline constexpr int32_t kBackspace = 8;
inline constexpr int32_t kTab = 9;
inline constexpr int32_t kReturn = 13;
inline constexpr int32_t kEscape = 27;
inline constexpr int32_t kSpace = 32;
inline constexpr int32_t kA = 97;  // 'a' to 'z': 97 to 122
inline constexpr int32_t kQ = 113;
inline constexpr int32_t kZ = 122;
inline constexpr int32_t kDelete = 127;
inline constexpr int32_t kKeypad0 = 256;  // keypad 0 to 9: 256 to 265
inline constexpr int32_t kUp = 273;
inline constexpr int32_t kDown = 274;
inline constexpr int32_t kRight = 275;
inline constexpr int32_t kLeft = 276;
inline constexpr int32_t kInsert = 277;
inline constexpr int32_t kHome = 278;
inline constexpr int32_t kEnd = 279;
inline constexpr int32_t kPageUp = 280;
inline constexpr int32_t kPageDown = 281;
inline constexpr int32_t kF1 = 282;  // F1 to F15: 282 to 296
inline constexpr int32_t kCapsLock = 301;
inline constexpr int32_t kRightShift = 303;
inline constexpr int32_t kLeftShift = 304;
inline constexpr int32_t kRightCtrl = 305;
inline constexpr int32_t kLeftCtrl = 306;
inline constexpr int32_t kRightAlt = 307;
inline constexpr int32_t kLeftAlt = 308;
inline constexpr int32_t kRightMeta = 309;
inline constexpr int32_t kLeftMeta = 310;
// One past the last symbol.
inline constexpr int32_t kCount = 323;
}  // namespace key_symbol

namespace key_modifier {
inline constexpr uint32_t kLeftCtrl = 0x0040u;
inline constexpr uint32_t kRightCtrl = 0x0080u;
inline constexpr uint32_t kLeftMeta = 0x0400u;
inline constexpr uint32_t kRightMeta = 0x0800u;
}  // namespace key_modifier

namespace mouse_button {
inline constexpr int32_t kLeft = 1;
inline constexpr int32_t kMiddle = 2;
inline constexpr int32_t kRight = 3;
inline constexpr int32_t kWheelUp = 4;
inline constexpr int32_t kWheelDown = 5;
}  // namespace mouse_button

}  // namespace tarvo
