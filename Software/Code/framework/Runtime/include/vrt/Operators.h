// Operators and comparisons of values. The type rules are not symmetric and
// differ between operators; game logic depends on them exactly as they are.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

// With an integer constant.
bool ValueEqualsInt(ScriptValueInterface& v, int32_t n);
// The constant comes first here and second in ValueEqualsInt. With rules that are not symmetric,
// the two forms can't be swapped freely, so keep the operand order of the expression being
// expressed.
bool IntEqualsValue(int32_t n, ScriptValueInterface& v);
bool ValueNotEqualsInt(ScriptValueInterface& v, int32_t n);
bool ValueLessThanInt(ScriptValueInterface& v, int32_t n);
// Mathematically n > v is v < n, which makes ValueLessThanInt the mirror of this one. Treat the
// pair as separate rules, not as aliases.
bool IntGreaterThanValue(int32_t n, ScriptValueInterface& v);
bool ValueGreaterThanInt(ScriptValueInterface& v, int32_t n);
bool IntLessThanValue(int32_t n, ScriptValueInterface& v);
// Not to be replaced by the negation of ValueLessThanInt: the type rules differ between operators,
// so a value that isn't a number need not give opposite answers.
bool ValueGreaterEqualInt(ScriptValueInterface& v, int32_t n);
bool ValueLessEqualInt(ScriptValueInterface& v, int32_t n);
bool IntLessEqualValue(int32_t n, ScriptValueInterface& v);
bool IntGreaterEqualValue(int32_t n, ScriptValueInterface& v);

// With a real constant.
bool ValueEqualsReal(ScriptValueInterface& v, double r);
bool RealEqualsValue(double r, ScriptValueInterface& v);
// A fractional constant belongs in this group. Passed to an Int form, 2.5 would convert implicitly
// to 2 and the comparison would be made with 2.
bool ValueNotEqualsReal(ScriptValueInterface& v, double r);
bool ValueLessThanReal(ScriptValueInterface& v, double r);
bool ValueGreaterThanReal(ScriptValueInterface& v, double r);
bool RealLessThanValue(double r, ScriptValueInterface& v);
bool RealGreaterThanValue(double r, ScriptValueInterface& v);
bool ValueLessEqualReal(ScriptValueInterface& v, double r);
bool ValueGreaterEqualReal(ScriptValueInterface& v, double r);
bool RealLessEqualValue(double r, ScriptValueInterface& v);
bool RealGreaterEqualValue(double r, ScriptValueInterface& v);

// With a truth constant and with a room constant.
bool BoolEqualsValue(int32_t b, ScriptValueInterface& v);
// The truth constant travels as int32_t, so a C++ bool arrives as 0 or 1. Only the function's name
// keeps it apart from an integer constant.
bool ValueEqualsBool(ScriptValueInterface& v, int32_t b);
bool BoolGreaterThanValue(int32_t b, ScriptValueInterface& v);
bool RoomEqualsValue(RoomHandle* h, ScriptValueInterface& v);
bool ValueEqualsRoom(ScriptValueInterface& v, RoomHandle* h);

// Two values.
bool ValueLessThanValue(ScriptValueInterface& a, ScriptValueInterface& b);
// Both operands are non-const references, so a temporary can't be bound to them; store a computed
// value in a variable before comparing it.
bool ValueGreaterThanValue(ScriptValueInterface& a, ScriptValueInterface& b);
bool ValueLessEqualValue(ScriptValueInterface& a, ScriptValueInterface& b);
bool ValueGreaterEqualValue(ScriptValueInterface& a, ScriptValueInterface& b);
bool ValuesEqual(ScriptValueInterface& a, ScriptValueInterface& b);
bool ValuesDiffer(ScriptValueInterface& a, ScriptValueInterface& b);

// Arithmetic of two values.
ScriptValue AddValues(ScriptValueInterface& a, ScriptValueInterface& b);
// The result is returned by value. To chain operations, as in a - b - c, name the first difference
// and pass that variable on.
ScriptValue SubtractValues(ScriptValueInterface& a, ScriptValueInterface& b);
ScriptValue MultiplyValues(ScriptValueInterface& a, ScriptValueInterface& b);
ScriptValue NegateValue(ScriptValueInterface& v);

// Arithmetic with a constant.
ScriptValue AddIntToValue(ScriptValueInterface& v, int32_t n);
ScriptValue AddValueToInt(int32_t n, ScriptValueInterface& v);
ScriptValue AddBoolToValue(int32_t b, ScriptValueInterface& v);
ScriptValue SubtractIntFromValue(ScriptValueInterface& v, int32_t n);
// Order matters: n is the minuend here, while in SubtractIntFromValue it is the subtrahend.
ScriptValue SubtractValueFromInt(int32_t n, ScriptValueInterface& v);
ScriptValue MultiplyValueByInt(ScriptValueInterface& v, int32_t n);
ScriptValue MultiplyIntByValue(int32_t n, ScriptValueInterface& v);
ScriptValue AddRealToValue(ScriptValueInterface& v, double r);
ScriptValue AddValueToReal(double r, ScriptValueInterface& v);
ScriptValue SubtractRealFromValue(ScriptValueInterface& v, double r);
ScriptValue SubtractValueFromReal(double r, ScriptValueInterface& v);
ScriptValue MultiplyValueByReal(ScriptValueInterface& v, double r);
ScriptValue MultiplyRealByValue(double r, ScriptValueInterface& v);
ScriptValue ValueDividedByInt(ScriptValueInterface& v, int32_t n);
ScriptValue ValueDividedByReal(ScriptValueInterface& v, double r);
// Here the constant is the dividend and v the divisor, the reverse of ValueDividedByInt.
ScriptValue IntDividedByValue(int32_t n, ScriptValueInterface& v);
ScriptValue RealDividedByValue(double r, ScriptValueInterface& v);
ScriptValue ValueDividedByValue(ScriptValueInterface& a, ScriptValueInterface& b);

// Quotients as plain reals, over handles.
double DivideValueByInt(const ValueHandle& v, int32_t n);
// Unlike ValueDividedByReal, this returns a bare double and takes a const handle, so a temporary
// handle is accepted.
double DivideValueByReal(const ValueHandle& v, double r);
double DivideValueByValue(const ValueHandle& a, const ValueHandle& b);
double DivideIntByValue(int32_t n, const ValueHandle& v);

// Text. An undefined v becomes an empty string first.
ScriptValue ConcatValueWithString(ScriptValueInterface& v, const ScriptString& s);
// The text is UTF-32, so a literal needs the U prefix.
ScriptValue ConcatValueWithChars(ScriptValueInterface& v, const char32_t* s);

}  // namespace vrt
