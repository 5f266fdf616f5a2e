#pragma once
// How the built-ins read their arguments: only the real part counts,
// whatever the value's kind.
#include <cstdint>

#include "lang/Value.h"

namespace tarvo {

// A whole number: the real rounded, halves to even.
inline int32_t rounded(const RVALUE& v) { return ROUND_INT32(v.real); }
// A flag: set from one half up, as the language's truth.
inline bool flag(const RVALUE& v) { return v.real >= 0.5; }
// The stricter flag a few built-ins use: set only above one half.
inline bool flagAbove(const RVALUE& v) { return v.real > 0.5; }

}  // namespace tarvo
