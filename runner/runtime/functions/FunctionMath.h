#pragma once
// The maths unit's built-ins: type tests, the random generator, rounding,
// elementary functions with their error reports, statistics over any number
// of arguments, conversions between reals and strings, the string operations
// (byte positions counted from 1) and plane geometry.
#include <string>

namespace tarvo {

// Registers the unit's 60 built-ins in their fixed order.
void INITMATHFUNCTIONS();

// "string"(real): whole values as a decimal integer, others with two decimals.
std::string MATH_REAL_TO_STRING(double value);

}  // namespace tarvo
