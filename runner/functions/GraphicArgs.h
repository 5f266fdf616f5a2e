#pragma once
// Argument conversions and results of the graphics built-ins: a number is
// read from the argument's real part whatever its kind.
#include <cmath>
#include <cstdint>

#include "graphics/Colour.h"
#include "lang/Value.h"

namespace tarvo::gfxargs {

// Rounded to the nearest integer, halves to even, low 32 bits kept.
inline int32_t Int(const RVALUE& v) { return ROUND_INT32(v.real); }
// As Int, with no masking or clamping of the channels.
inline TGRAPHICSCOLOR Colour(const RVALUE& v) { return ROUND_INT32(v.real); }
inline bool Bool(const RVALUE& v) { return v.real >= 0.5; }
// Rounded down, low 32 bits kept.
inline int32_t Floor(const RVALUE& v) { return ROUND_INT32(std::floor(v.real)); }

inline RVALUE Real(double v) { return RVALUE::Real(v); }
inline RVALUE Truth(bool v) { return RVALUE::Real(v ? 1 : 0); }
// What a built-in without a result yields: the real 0.
inline RVALUE None() { return RVALUE{}; }

}  // namespace tarvo::gfxargs
