#pragma once
// The argument conversions and results of the graphics built-ins.
#include <cmath>
#include <cstdint>

#include "graphics/Colour.h"
#include "lang/Value.h"

namespace tarvo::graphics_args {

// Nearest integer, halves to even, taken as 32 bits.
inline int32_t Int(const RVALUE& v) { return ROUND_INT32(v.real); }
// Converted like an integer, with no masking or clamping.
inline TGRAPHICSCOLOR Colour(const RVALUE& v) { return ROUND_INT32(v.real); }
inline bool Flag(const RVALUE& v) { return v.real >= 0.5; }
// Rounded down, taken as 32 bits.
inline int32_t Floor(const RVALUE& v) { return ROUND_INT32(std::floor(v.real)); }

// Built-ins that give nothing leave real 0.
inline RVALUE None() { return RVALUE{}; }
inline RVALUE Real(double v) { return RVALUE::Real(v); }
inline RVALUE Truth(bool v) { return RVALUE::Real(v ? 1 : 0); }

inline constexpr TGRAPHICSCOLOR kWhite = 0xFFFFFF;

}  // namespace tarvo::graphics_args
