#pragma once
// A real in fixed-point form at precision 10, the one rule of the texts that
// "draw_text", "action_draw_variable" and the debug form's values give reals
// (docs/runner-drawing-tiles-surfaces.md).
#include <string>

namespace tarvo {

// The value rounded to 10 significant digits and written with `decimals`
// digits after a point; a value whose rounded whole part has more than 10
// digits in exponent form with 10 significant digits ("1.234567890E+10").
// Never "-0": a text of zeros has no sign. NaN and the infinities are "NAN",
// "INF" and "-INF".
std::string REAL_FIXED_TEXT(double value, int decimals);

}  // namespace tarvo
