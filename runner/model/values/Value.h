#pragma once
// The runner's values: a real or a byte string. Operations that produce a
// real leave the string part as it was, and operations that produce a string
// leave the real part as it was (switch statements and setters can see the
// other part). The language's operators on them are in lang/Value.h.
#include <cmath>
#include <cstdint>
#include <string>

namespace tarvo {

inline constexpr int32_t VALUE_REAL = 0;
inline constexpr int32_t VALUE_STRING = 1;

struct RVALUE {
    int32_t kind = VALUE_REAL;
    double real = 0.0;
    std::string str;

    RVALUE() = default;
    RVALUE(const RVALUE&) = default;
    RVALUE(RVALUE&&) noexcept = default;
    RVALUE& operator=(RVALUE&&) noexcept = default;
    // Copies every field; two empty strings are left alone (the common case
    // of copying a real onto a real costs no string work).
    RVALUE& operator=(const RVALUE& other) {
        kind = other.kind;
        real = other.real;
        if (!(other.str.empty() && str.empty())) str = other.str;
        return *this;
    }
    // A real with an empty string part, as a freshly computed real is.
    void SetReal(double v) {
        kind = VALUE_REAL;
        real = v;
        if (!str.empty()) str.clear();
    }
    // Takes the value of `other`, which is left with an unspecified string
    // part; a plain number is taken without touching the strings.
    void Take(RVALUE& other) noexcept {
        kind = other.kind;
        real = other.real;
        if (!(other.str.empty() && str.empty())) str = std::move(other.str);
    }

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
// Whole numbers, the common case, are taken without a rounding call.
int64_t ROUND_INT64_GENERAL(double v);
inline int64_t ROUND_INT64(double v) {
    if (v > -4503599627370496.0 && v < 4503599627370496.0) {  // within 2^52: exact in int64
        const int64_t whole = static_cast<int64_t>(v);
        if (static_cast<double>(whole) == v) return whole;
    }
    return ROUND_INT64_GENERAL(v);
}
// The same, keeping the low 32 bits (as an int32 assignment of the rounded value).
inline int32_t ROUND_INT32(double v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ROUND_INT64(v))));
}
// The nearest integer, halves to the even neighbour, held to the 32-bit
// range: a larger value is INT32_MAX, a smaller one and NaN INT32_MIN, so a
// place beyond the range stays on its side.
inline int32_t ROUND_INT32_HELD(double v) {
    if (v >= -2147483648.5 && v < 2147483647.5) return static_cast<int32_t>(ROUND_INT64(v));
    return v > 0.0 ? INT32_MAX : INT32_MIN;
}
// An instance selector (of a variable or a with statement): the nearest
// integer, halves to the even neighbour, where that fits in 32 bits. A larger
// value is INT32_MAX, the largest instance id (ids are given from 100001 up,
// one at a time); a smaller one, and NaN, is INT32_MIN, a negative value that
// names nothing. So no value out of
// range comes to name self, other, a local or an object by the low bits of
// its integer, as ROUND_INT32 would make it.
inline int32_t ROUND_SELECTOR(double v) { return ROUND_INT32_HELD(v); }

// Truth as operators see it: a real of at least 0.5.
inline bool VALUE_TRUE(double v) { return v >= 0.5; }

}  // namespace tarvo
