#pragma once
// What every action built-in shares ("action_move", "action_if",
// "action_draw_text", ...): how it reads its arguments, the relative box,
// its error reports and its results. The actions are also ordinary built-ins
// that code can call by name, so they take the interpreter's calling
// convention and read arguments without checking their kind.
//
// Arguments
//   - a number is the argument's real part (a string argument gives 0);
//   - a text is the argument's string part, used as it is;
//   - ACTION_INT is the real rounded to the nearest integer, halves to the
//     even neighbour (2.5 gives 2, 3.5 gives 4), taken as 64 bits of which
//     the low 32 are kept.
// Truth tests are not the same for every action: each action says which of
// the three it uses, and they differ between 0.5 and 1.5 (0.5 passes the
// first only, as it rounds to 0; 0.9 and 1.4 pass the first and the last;
// only 1 itself passes all three).
//   - ACTION_AT_LEAST_HALF: real >= 0.5;
//   - ACTION_EXACTLY_ONE:   real == 1;
//   - ACTION_INT_IS_ONE:    ACTION_INT == 1.
//
// Relative box: the action performer sets ARGUMENT_RELATIVE before it calls
// the routine (false when the action has no box); code that calls an action
// sees the flag as the enclosing action left it. An action reads it only
// where it has a relative box.
//
// Errors: a failed precondition is reported as a non-fatal error of the
// running action, after which the routine does nothing more.
//
// Results: an action without a result gives the real 0 (a question action
// gives 1 or 0; the performer takes >= 0.5 as true and inverts it for the not
// box).
#include <cstdint>
#include <string>

#include "lang/Value.h"

namespace tarvo {

class CINSTANCE;

inline double ACTION_NUM(const RVALUE& a) { return a.real; }
inline const std::string& ACTION_TEXT(const RVALUE& a) { return a.str; }
inline int32_t ACTION_INT(const RVALUE& a) { return ROUND_INT32(a.real); }

inline bool ACTION_AT_LEAST_HALF(const RVALUE& a) { return a.real >= 0.5; }
inline bool ACTION_EXACTLY_ONE(const RVALUE& a) { return a.real == 1.0; }
inline bool ACTION_INT_IS_ONE(const RVALUE& a) { return ACTION_INT(a) == 1; }

// The relative box as the performer (or the enclosing action) left it.
bool ACTION_RELATIVE();
// value, or current + value when the box is ticked.
double ACTION_RELATIVE_TO(double current, double value);
// A coordinate, shifted by self's position when the box is ticked and there
// is a self.
double ACTION_RELATIVE_X(const CINSTANCE* self, double x);
double ACTION_RELATIVE_Y(const CINSTANCE* self, double y);

// Reports `message` as a non-fatal error of the running action.
void ACTION_ERROR(const std::string& message);

// The result of an action that gives none, and of a question.
inline RVALUE ACTION_NONE() { return RVALUE::Real(0); }
inline RVALUE ACTION_ANSWER(bool yes) { return RVALUE::Real(yes ? 1 : 0); }

}  // namespace tarvo
