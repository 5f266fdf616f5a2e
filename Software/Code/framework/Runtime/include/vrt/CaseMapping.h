// Locale-independent letter case mapping over 16-bit code units.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

inline constexpr int kCasePairCount = 666;
inline constexpr int kCaseTableSize = kCasePairCount + 1;  // the pairs and the closing 0
extern const uint16_t* const CaseTableUpper;
extern const uint16_t* const CaseTableLower;

uint16_t CharToLower(uint16_t unit);
uint16_t CharToUpper(uint16_t unit);
void StringToLower16(char16_t* text);
void StringToUpper16(char16_t* text);
// Position of the first unit equal to `unit`, or -1.
int32_t FindChar16(const char16_t* text, char16_t unit);

// The same mapping over a string of 32-bit units; units above U+FFFF are
// left as they are.
void ScriptStringToLower(ScriptString& text);
void ScriptStringToUpper(ScriptString& text);

}  // namespace vrt
