#pragma once
// ZDR values and the language's operators.
//
// A value is a real or a byte string. Operations that produce a real leave the
// string part as it was, and operations that produce a string leave the real
// part as it was (switch statements and setters can see the other part).
#include <cstdint>
#include <string>

namespace tarvo {

class CCODE;

inline constexpr int32_t VALUE_REAL = 0;
inline constexpr int32_t VALUE_STRING = 1;

struct RVALUE {
    int32_t kind = VALUE_REAL;
    double real = 0.0;
    std::string str;

    static RVALUE Real(double v) {
        RVALUE r;
        r.real = v;
        return r;
    }
    static RVALUE String(std::string s) {
        RVALUE r;
        r.kind = VALUE_STRING;
        r.str = std::move(s);
        return r;
    }
    bool IsString() const { return kind == VALUE_STRING; }
};

// Nearest integer, halves to the even neighbour. NaN and values outside the
// 64-bit range give INT64_MIN (the processor's "integer indefinite").
int64_t ROUND_INT64(double v);
// The same, keeping the low 32 bits (as an int32 assignment of the rounded value).
int32_t ROUND_INT32(double v);

// Truth as operators see it: a real of at least 0.5.
inline bool VALUE_TRUE(double v) { return v >= 0.5; }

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

}  // namespace tarvo
