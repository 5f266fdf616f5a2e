#pragma once
// The language's operators on values (values/Value.h).
#include <cmath>
#include <cstdint>
#include <string>

#include "lang/Tokens.h"
#include "values/Value.h"

namespace tarvo {

class CCODE;

// Outcome of an operator applied to two reals.
enum class RealOutcome { Ok, DivisionByZero, ModuloByZero, UnknownOperator };

// `left op right` for two reals: the one definition of every binary
// operator's arithmetic, used by PERFORMBINARYOPERATION and by the
// interpreter's number-only walk. Comparisons compare the difference with 0
// (so they are exact, and NaN compares unequal to everything).
inline RealOutcome REALOPERATION(int32_t op, double left, double right, double& out);

// The same for a unary operator on a real (false: unknown operator).
inline bool REALUNARYOPERATION(int32_t op, double value, double& out);

// Longest string a repetition ("n * s") may produce; a longer result is
// reported as an error instead of exhausting memory. Tests and the fuzz
// target lower it.
extern int64_t VALUE_MAX_STRING_LENGTH;

// Applies a unary operator (token kind 203, 210, 211 or 220) in place.
// On failure reports through CODE_REPORT_ERROR at `position` and returns false.
bool PERFORMUNARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& value);

// Computes `left op right` into `left`. On failure reports and returns false,
// leaving `left` unchanged.
bool PERFORMBINARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& left, const RVALUE& right);

namespace value_detail {
// Truncation of a quotient toward zero; 0 instead of -0 so that results match
// an integer round trip. Below 2^52 in magnitude the conversion to a 64-bit
// integer truncates exactly (and std::trunc would be a call on the baseline
// instruction set); at and above it every double is whole already, and NaN
// and the infinities fail the test and stay as they are.
[[gnu::always_inline]] inline double truncQuotient(double q) {
    if (std::fabs(q) < 4503599627370496.0) return static_cast<double>(static_cast<int64_t>(q)) + 0.0;
    return q + 0.0;
}
}  // namespace value_detail

[[gnu::always_inline]] inline RealOutcome REALOPERATION(int32_t op, double left, double right, double& out) {
    switch (op) {
    case TK_PLUS: out = left + right; return RealOutcome::Ok;
    case TK_MINUS: out = left - right; return RealOutcome::Ok;
    case TK_TIMES: out = left * right; return RealOutcome::Ok;
    case TK_DIVIDE:
        if (right == 0.0) return RealOutcome::DivisionByZero;
        out = left / right;
        return RealOutcome::Ok;
    case TK_DIV:
        if (right == 0.0) return RealOutcome::DivisionByZero;
        out = value_detail::truncQuotient(left / right);
        return RealOutcome::Ok;
    case TK_MOD:
        if (right == 0.0) return RealOutcome::ModuloByZero;
        out = left - right * value_detail::truncQuotient(left / right);
        return RealOutcome::Ok;
    case TK_ASSIGN:  // = used as a comparison
    case TK_EQUAL: out = (left - right) == 0.0 ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_NOTEQUAL: out = !((left - right) == 0.0) ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_LESS: out = (left - right) < 0.0 ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_LESSEQUAL: out = (left - right) <= 0.0 ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_GREATEREQUAL: out = (left - right) >= 0.0 ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_GREATER: out = (left - right) > 0.0 ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_AND: out = VALUE_TRUE(left) && VALUE_TRUE(right) ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_OR: out = VALUE_TRUE(left) || VALUE_TRUE(right) ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_XOR: out = VALUE_TRUE(left) != VALUE_TRUE(right) ? 1.0 : 0.0; return RealOutcome::Ok;
    case TK_BITOR: out = static_cast<double>(ROUND_INT64(left) | ROUND_INT64(right)); return RealOutcome::Ok;
    case TK_BITAND: out = static_cast<double>(ROUND_INT64(left) & ROUND_INT64(right)); return RealOutcome::Ok;
    case TK_BITXOR: out = static_cast<double>(ROUND_INT64(left) ^ ROUND_INT64(right)); return RealOutcome::Ok;
    case TK_SHIFTLEFT:
    case TK_SHIFTRIGHT: {
        const uint64_t bits = static_cast<uint64_t>(ROUND_INT64(left));
        const int32_t count = ROUND_INT32(right);
        uint64_t r = 0;
        // Counts of 64 and more shift everything out; negative counts do too.
        if (count >= 0 && count < 64) r = op == TK_SHIFTLEFT ? (bits << count) : (bits >> count);
        out = static_cast<double>(static_cast<int64_t>(r));
        return RealOutcome::Ok;
    }
    default: return RealOutcome::UnknownOperator;
    }
}

[[gnu::always_inline]] inline bool REALUNARYOPERATION(int32_t op, double value, double& out) {
    switch (op) {
    case TK_NOT: out = value < 0.5 ? 1.0 : 0.0; return true;
    case TK_PLUS: out = value; return true;
    case TK_MINUS: out = -value; return true;
    case TK_BITNOT: out = static_cast<double>(~ROUND_INT64(value)); return true;
    default: return false;
    }
}

}  // namespace tarvo
