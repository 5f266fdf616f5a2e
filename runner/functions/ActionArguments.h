#pragma once
// How the action built-ins read their arguments and the relative flag: a
// number is the argument's real part, int(a) rounds it (halves to even) and
// keeps the low 32 bits, a text is the argument's string part used as it is
// (a real argument's is empty), and a relative action adds self's position.
// Each action states which truth test an argument gets; the three in use
// are named here.
#include <cstdint>
#include <string>

#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Value.h"

namespace tarvo::actionargs {

inline int32_t Int(const RVALUE& v) { return ROUND_INT32(v.real); }
inline const std::string& Text(const RVALUE& v) { return v.str; }

// The three truth tests of the actions.
inline bool AtLeastHalf(const RVALUE& v) { return v.real >= 0.5; }
inline bool ExactlyOne(const RVALUE& v) { return v.real == 1.0; }
inline bool IntIsOne(const RVALUE& v) { return Int(v) == 1; }

// The answer of a question action.
inline RVALUE Answer(bool yes) { return RVALUE::Real(yes ? 1 : 0); }

// A coordinate, shifted by self's position when the running action is
// relative.
inline double RelX(const CINSTANCE* self, double x) { return ARGUMENT_RELATIVE && self != nullptr ? x + self->x : x; }
inline double RelY(const CINSTANCE* self, double y) { return ARGUMENT_RELATIVE && self != nullptr ? y + self->y : y; }

}  // namespace tarvo::actionargs
