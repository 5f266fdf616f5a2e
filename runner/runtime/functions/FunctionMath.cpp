/*
 * Implements the script built-ins for numbers, random values, trigonometry, statistics,
 * conversions, strings and plane geometry, and registers them from one table. A built-in takes its
 * arguments through the array a, reads the real or str field of each, and hands back a new RVALUE;
 * the two instance parameters are unused here. Numeric work is mostly done in long double and
 * narrowed once at the end, with the guarded functions testing the range before narrowing. Invalid
 * input and overlong strings are reported and answered with real 0, so a caller can't tell a
 * failure from a genuine 0 by the value alone. The random functions share the generator state
 * behind core/Random.h; the other built-ins keep no state between calls.
 */
#include "functions/FunctionMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/Random.h"
#include "functions/FunctionRows.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"

namespace tarvo {
namespace {

// Work is done in the processor's extended precision and stored as double.
using ext = long double;

// The L suffix matters: without it the literal would be rounded to double before the extended
// arithmetic starts.
constexpr ext kPi = 3.141592653589793238462643383279502884L;


// A guarded function's failure: the report, then real 0.
RVALUE failed(const char* message) {
    // Execution goes on after the report, so the 0 below becomes the ordinary result of the
    // script's expression.
    ERROR_SHOW_ACTION(message, false);
    return real(0);
}

// A result that must fit a double: an overflow or an invalid operation (NaN)
// fails.
bool fitsDouble(ext v) { return !std::isnan(v) && std::fabs(v) <= static_cast<ext>(DBL_MAX); }

// The processor's conversion of an out-of-range or NaN value gives the
// "integer indefinite" INT64_MIN; an int32 result keeps its low 32 bits.
int64_t toInt64(ext v) {
    // The test is negated so that NaN, for which both comparisons are false, also takes this
    // branch. The upper bound is exclusive because 2^63 itself doesn't fit, and casting such a
    // value directly would be undefined.
    if (!(v >= -9223372036854775808.0L && v < 9223372036854775808.0L)) return INT64_MIN;
    return static_cast<int64_t>(v);
}
// Going through unsigned types makes the truncation plain modulo 2^32: 4294967297 gives 1.
// INT64_MIN has 32 zero low bits, so NaN and the infinities end up as 0.
int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Strings longer than the language allows are refused instead of exhausting
// memory (the same limit as "n * s").
bool tooLong(uint64_t length) {
    // The length is 64-bit so that callers can add or multiply sizes before the test without
    // wrapping. A length equal to the limit is still allowed.
    if (length <= static_cast<uint64_t>(VALUE_MAX_STRING_LENGTH)) return false;
    ERROR_SHOW_ACTION("String too long.", false);
    return true;
}

// ---- Types and random numbers ----------------------------------------------

RVALUE F_ISREAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(a[0].kind == VALUE_REAL ? 1 : 0); }
RVALUE F_ISSTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(a[0].kind == VALUE_STRING ? 1 : 0); }
RVALUE F_RANDOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(static_cast<double>(static_cast<ext>(RANDOM_REAL()) * a[0].real));
}
RVALUE F_RANDOMSETSEED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A negative seed wraps modulo 2^32 in the cast: -1 becomes 4294967295.
    RANDOM_SET_SEED(static_cast<uint32_t>(ROUND_INT32(a[0].real)));
    return RVALUE{};
}
RVALUE F_RANDOMGETSEED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(RANDOM_GET_SEED()); }
RVALUE F_RANDOMIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // The clock value usually counts whole seconds, so two calls within the same second set the
    // same seed.
    RANDOM_SET_SEED(static_cast<uint32_t>(std::time(nullptr)));
    return RVALUE{};
}
RVALUE F_CHOOSE(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) {
    // Without arguments there is no valid index, so this must come before the draw. The chosen
    // argument is returned with its own kind, real or string.
    if (argc <= 0) return real(0);
    return a[RANDOM_BELOW(static_cast<uint32_t>(argc))];
}

// ---- Rounding and arithmetic -------------------------------------------------

RVALUE F_ABS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(std::fabs(a[0].real)); }
// The rounded value keeps its 64-bit range, whereas floor and ceil below keep only 32 bits: floor
// of 3000000000.5 gives -1294967296.
RVALUE F_ROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(ROUND_INT64(a[0].real))); }
RVALUE F_FLOOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(low32(toInt64(std::floor(a[0].real)))); }
RVALUE F_CEIL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(low32(toInt64(std::ceil(a[0].real)))); }
RVALUE F_SIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const double x = a[0].real;
    // NaN fails both comparisons and yields 0.
    return real(x < 0 ? -1 : (x > 0 ? 1 : 0));
}
RVALUE F_FRAC(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const double x = a[0].real;
    // Infinity minus its own truncation would be NaN, hence the separate case. The fraction keeps
    // the sign of x: -2.75 gives -0.75.
    return real(std::isinf(x) ? 0.0 : x - std::trunc(x));
}
RVALUE F_SQR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext x = a[0].real;
    return real(static_cast<double>(x * x));
}
RVALUE F_SQRT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext x = a[0].real;
    // NaN is not less than 0, so it needs its own test.
    if (x < 0 || std::isnan(x)) return failed("Cannot apply sqrt to negative number.");
    return real(static_cast<double>(std::sqrt(x)));
}
RVALUE F_EXP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext r = std::exp(static_cast<ext>(a[0].real));
    // The check is made on the wide value, before narrowing: exp(710) is about 2.2e308, above
    // DBL_MAX, and fails. A result too small for a double is no failure and becomes 0.
    if (!fitsDouble(r)) return failed("Error in function exp().");
    return real(static_cast<double>(r));
}
// Shared body of ln, log2 and log10. The negated test rejects zero, negative numbers and NaN
// together; positive infinity passes it, but its infinite logarithm is then refused by fitsDouble.
RVALUE logarithm(double x, ext (*f)(ext), const char* message) {
    if (!(x > 0)) return failed(message);
    const ext r = f(x);
    if (!fitsDouble(r)) return failed(message);
    return real(static_cast<double>(r));
}
// These wrappers give logarithm() plain functions of one fixed signature to point at, since the
// std versions are overloaded.
ext lnExt(ext x) { return std::log(x); }
ext log2Ext(ext x) { return std::log2(x); }
ext log10Ext(ext x) { return std::log10(x); }
RVALUE F_LN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return logarithm(a[0].real, lnExt, "Error in function ln()."); }
RVALUE F_LOG2(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return logarithm(a[0].real, log2Ext, "Error in function log2().");
}
RVALUE F_LOG10(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return logarithm(a[0].real, log10Ext, "Error in function log10().");
}

// x to a whole power by repeated squaring; false on overflow.
bool integerPower(ext x, int64_t n, ext& out) {
    // The caller limits n to 32-bit magnitudes, so negating it can't overflow. For 3 to the 5th, e
    // runs 5, 2, 1: result becomes 3, base 9, then 81, and result ends as 3 * 81 = 243.
    uint64_t e = static_cast<uint64_t>(n < 0 ? -n : n);
    ext result = 1, base = x;
    while (e != 0) {
        if (e & 1) result *= base;
        e >>= 1;
        // After the last bit the base isn't needed again, so the final squaring is skipped.
        if (e != 0) base *= base;
    }
    // Negative exponents are inverted at the end: 2 to the -3 builds 8 and returns 0.125.
    if (n < 0) result = 1 / result;
    out = result;
    return fitsDouble(result);
}

// The order of the cases matters: NaN first, then a zero exponent, then a zero base, so that the
// code below sees only nonzero x and n. Zero to the zero and zero to a negative power fail; any
// other base to the zero is 1.
RVALUE F_POWER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    constexpr const char* kError = "Error in function power().";
    const ext x = a[0].real, n = a[1].real;
    if (std::isnan(x) || std::isnan(n)) return failed(kError);
    if (n == 0) return x == 0 ? failed(kError) : real(1);
    if (x == 0) return n > 0 ? real(0) : failed(kError);
    ext r;
    // Whole exponents avoid the logarithm, which is what lets a negative base work: -2 to the 3rd
    // gives -8. The size limit also keeps the cast to int64_t in range.
    if (n == std::trunc(n) && std::fabs(n) <= 2147483647.0L) {
        if (!integerPower(x, static_cast<int64_t>(n), r)) return failed(kError);
        return real(static_cast<double>(r));
    }
    // The logarithm below needs a positive x. A negative base with a whole exponent beyond the
    // limit above fails here as well.
    if (x < 0) return failed(kError);
    r = std::exp(n * std::log(x));
    if (!fitsDouble(r)) return failed(kError);
    return real(static_cast<double>(r));
}

RVALUE F_LOGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext n = a[0].real, x = a[1].real;
    // The base comes first: logn(2, 8) is ln 8 / ln 2 = 3. Base 1 is refused because its
    // logarithm, the divisor, is 0.
    if (!(x > 0) || !(n > 0) || n == 1) return failed("Error in function logn().");
    const ext r = std::log(x) / std::log(n);
    if (!fitsDouble(r)) return failed("Error in function logn().");
    return real(static_cast<double>(r));
}

// ---- Trigonometry -------------------------------------------------------------

RVALUE F_SIN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(std::sin(static_cast<ext>(a[0].real)))); }
RVALUE F_COS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(std::cos(static_cast<ext>(a[0].real)))); }
RVALUE F_TAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(std::tan(static_cast<ext>(a[0].real)))); }
RVALUE F_ARCSIN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext x = a[0].real;
    // Written as a negated range so that NaN is refused too; the same form guards arccos.
    if (!(x >= -1 && x <= 1)) return failed("Error in function arcsin().");
    return real(static_cast<double>(std::asin(x)));
}
RVALUE F_ARCCOS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext x = a[0].real;
    if (!(x >= -1 && x <= 1)) return failed("Error in function arccos().");
    return real(static_cast<double>(std::acos(x)));
}
RVALUE F_ARCTAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext r = std::atan(static_cast<ext>(a[0].real));
    // The arctangent is defined for every real and for both infinities, so only a NaN argument
    // fails.
    if (std::isnan(r)) return failed("Error in function arctan().");
    return real(static_cast<double>(r));
}
RVALUE F_ARCTAN2(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The first argument is y and the second x: arctan2(1, 0) gives half of pi. Two zeros give 0
    // rather than a failure.
    const ext r = std::atan2(static_cast<ext>(a[0].real), static_cast<ext>(a[1].real));
    if (std::isnan(r)) return failed("Error in function arctan2().");
    return real(static_cast<double>(r));
}
// The type of kPi lifts the whole expression to extended precision, here and in radtodeg.
RVALUE F_DEGTORAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(a[0].real * kPi / 180)); }
RVALUE F_RADTODEG(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(a[0].real * 180 / kPi)); }

// ---- Statistics -------------------------------------------------------------------

// Each comparison uses the field that matches the kind of the best so far;
// equal values keep the earlier argument.
RVALUE extreme(int32_t argc, const RVALUE* a, bool wantMin) {
    // Also serves min3 and max3, and guards a[best] below against an empty argument list.
    if (argc <= 0) return real(0);
    int32_t best = 0;
    for (int32_t i = 1; i < argc; ++i) {
        // Both tests look at the current best, which the first may just have changed to i. The
        // second then compares a[i] with itself, and the strict comparison leaves it alone.
        if (a[best].kind == VALUE_REAL && (wantMin ? a[i].real < a[best].real : a[i].real > a[best].real)) best = i;
        if (a[best].kind == VALUE_STRING && (wantMin ? a[i].str < a[best].str : a[i].str > a[best].str)) best = i;
    }
    return a[best];
}
RVALUE F_MIN(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) { return extreme(argc, a, true); }
RVALUE F_MAX(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) { return extreme(argc, a, false); }
RVALUE F_MEAN(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) {
    if (argc <= 0) return real(0);
    ext sum = 0;
    // Only the real field is summed, without looking at the kind of the argument.
    for (int32_t i = 0; i < argc; ++i) sum += a[i].real;
    return real(static_cast<double>(sum / argc));
}
// The first argument with fewer than half the arguments strictly below it
// and at least half at or below it: the lower middle for an even count.
RVALUE F_MEDIAN(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) {
    // Compares each argument with all of them, leaving the array unsorted and in place. For 4, 1,
    // 3, 2 the value 4 has 3 below (6 < 4 fails), 1 has only 1 at or below (4 <= 2 fails), 3 has 2
    // below (4 < 4 fails), and 2 has 1 below and 2 at or below, so 2 is returned.
    for (int32_t i = 0; i < argc; ++i) {
        int32_t below = 0, atOrBelow = 0;
        for (int32_t j = 0; j < argc; ++j) {
            if (a[j].real < a[i].real) ++below;
            if (a[j].real <= a[i].real) ++atOrBelow;
        }
        // L < n/2 <= E, in whole numbers.
        if (2 * below < argc && argc <= 2 * atOrBelow) return a[i];
    }
    // Reached without arguments, where the loop never runs.
    return real(0);
}

// ---- Conversions --------------------------------------------------------------------

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string trimmed(const std::string& s) {
    // Bytes up to and including the space count as blank; they are compared as unsigned so that
    // bytes from 128 up aren't taken for negative ones. In an all-blank string b meets e and the
    // result is empty.
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Ordinary decimal notation only: sign, digits with at most one point (a
// digit somewhere), an optional exponent. No hexadecimal, no inf or nan.
bool spellsNumber(const std::string& s) {
    // The index only moves forward over what is accepted, and the text is a number if it ends
    // exactly at the end. "-.5e3" and "1." pass; "." and "1e" don't.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
    }
    // The flag is shared by the digits before and after the point, so one side may be empty but
    // not both.
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        bool exponent = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, exponent = true;
        if (!exponent) return false;
    }
    // Leftover text is refused here: in "0x10" the scan stops at the x.
    return i == s.size();
}

RVALUE F_REAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (a[0].kind == VALUE_REAL) return real(a[0].real);
    const std::string s = trimmed(a[0].str);
    // An empty or all-blank string converts to 0 without a report.
    if (s.empty()) return real(0);
    // This has to precede strtod, which would accept hexadecimal and inf, and would quietly stop
    // at trailing text.
    if (!spellsNumber(s)) return failed("Error in function real().");
    return real(std::strtod(s.c_str(), nullptr));
}

std::string fixed(double v, int decimals) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    // snprintf returns the length the text needs, without the terminator, so n must be strictly
    // below the buffer size to be complete. The callers here ask for at most 18 decimals, and the
    // longest double then takes about 330 characters.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    // One extra byte holds the terminator that snprintf writes; the resize below drops it again.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, v);
    big.resize(static_cast<size_t>(n));
    return big;
}

RVALUE F_STRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (a[0].kind == VALUE_STRING) return text(a[0].str);
    return text(MATH_REAL_TO_STRING(a[0].real));
}

RVALUE F_STRINGFORMAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (a[0].kind == VALUE_STRING) return text(a[0].str);
    const int32_t total = ROUND_INT32(a[1].real);
    int32_t decimals = ROUND_INT32(a[2].real);
    // Must come before the clamp of negative counts, which would otherwise turn -1 into 0
    // decimals.
    if (decimals == -1) decimals = 2;
    if (decimals > 18) decimals = 18;
    if (decimals < 0) decimals = 0;  // other negative counts: no decimals
    std::string s = fixed(a[0].real, decimals);
    // The width is a minimum: shorter text is padded on the left and longer text is never cut.
    // 3.14159 with width 8 and 2 decimals gives four spaces and "3.14". Testing total > 0 first
    // keeps a negative width from becoming huge in the cast.
    if (total > 0 && s.size() < static_cast<size_t>(total)) {
        if (tooLong(static_cast<uint64_t>(total))) return real(0);
        s.insert(0, static_cast<size_t>(total) - s.size(), ' ');
    }
    return text(std::move(s));
}

RVALUE F_CHR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Only the low byte counts: 321 gives the character 65, and -1 gives 255. Code 0 gives a
    // string of length 1, not an empty one.
    return text(std::string(1, static_cast<char>(ROUND_INT32(a[0].real) & 0xFF)));
}
RVALUE F_ORD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The unsigned cast keeps the answer in 0 to 255, so ord undoes chr for high bytes too.
    return real(a[0].str.empty() ? 0 : static_cast<unsigned char>(a[0].str[0]));
}

// ---- Strings ------------------------------------------------------------------------

RVALUE F_STRINGLENGTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(static_cast<double>(a[0].str.size())); }

RVALUE F_STRINGPOS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string& sub = a[0].str;
    // find would report an empty pattern at offset 0, which would come out as position 1.
    if (sub.empty()) return real(0);
    const size_t at = a[1].str.find(sub);
    // Positions are 1-based, which leaves 0 free for "not found": "lo" in "hello" is found at
    // offset 3 and returns 4.
    return real(at == std::string::npos ? 0 : static_cast<double>(at + 1));
}

// count bytes from the 1-based index; an index below 1 counts as 1.
std::string copyOf(const std::string& s, int32_t index, int32_t count) {
    if (count <= 0) return std::string();
    // Raising a low index doesn't shorten the count: index -1 with count 2 on "hello" gives "he".
    const int64_t from = index < 1 ? 0 : static_cast<int64_t>(index) - 1;
    // substr throws when the start lies beyond the end, so such a start is answered with an empty
    // string. A count running past the end is simply cut by substr: index 4, count 10 on "hello"
    // gives "lo".
    if (from >= static_cast<int64_t>(s.size())) return std::string();
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

RVALUE F_STRINGCOPY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return text(copyOf(a[0].str, ROUND_INT32(a[1].real), ROUND_INT32(a[2].real)));
}
RVALUE F_STRINGCHARAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // By the rule of copyOf, an index below 1 gives the first character and one past the end gives
    // an empty string.
    return text(copyOf(a[0].str, ROUND_INT32(a[1].real), 1));
}

RVALUE F_STRINGDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string s = a[0].str;
    const int32_t index = ROUND_INT32(a[1].real), count = ROUND_INT32(a[2].real);
    // Unlike string_copy, an index below 1 isn't raised to 1: nothing is deleted. A count past the
    // end removes the rest, and "hello" with index 2 and count 3 becomes "ho".
    if (index >= 1 && static_cast<size_t>(index) <= s.size() && count > 0)
        s.erase(static_cast<size_t>(index) - 1, static_cast<size_t>(count));
    return text(std::move(s));
}

RVALUE F_STRINGINSERT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string s = a[1].str;
    // The text to insert is a[0] and the target is a[1]. The combined length is tested before
    // anything is built.
    if (tooLong(static_cast<uint64_t>(s.size()) + a[0].str.size())) return real(0);
    const int32_t index = ROUND_INT32(a[2].real);
    size_t at = index < 1 ? 0 : static_cast<size_t>(index) - 1;
    // std::string::insert throws for a position past the end, so a large index appends instead.
    // "X" into "abc" at index 2 gives "aXbc".
    if (at > s.size()) at = s.size();
    s.insert(at, a[0].str);
    return text(std::move(s));
}

RVALUE F_STRINGLOWER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string s = a[0].str;
    // Only the 26 ASCII letters change; other bytes, including those of accented letters, stay as
    // they are whatever the locale.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text(std::move(s));
}
RVALUE F_STRINGUPPER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string s = a[0].str;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return text(std::move(s));
}

RVALUE F_STRINGREPEAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string& s = a[0].str;
    const int32_t count = ROUND_INT32(a[1].real);
    std::string out;
    if (count > 0 && !s.empty()) {
        // The product is tested in 64 bits before reserving, so a huge count is reported and not
        // allocated.
        if (tooLong(static_cast<uint64_t>(count) * s.size())) return real(0);
        out.reserve(static_cast<size_t>(count) * s.size());
        for (int32_t i = 0; i < count; ++i) out += s;
    }
    return text(std::move(out));
}

// Plain ASCII ranges don't depend on the locale and, unlike isalpha, accept a negative char.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The test is a template parameter so that both plain functions and the lambda below can be
// passed. Kept bytes stay in their original order.
template <typename Keep>
RVALUE keepOnly(const std::string& s, Keep keep) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (keep(c)) out += c;
    return text(std::move(out));
}
RVALUE F_STRINGLETTERS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return keepOnly(a[0].str, isLetter); }
RVALUE F_STRINGDIGITS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return keepOnly(a[0].str, isDigit); }
RVALUE F_STRINGLETTERSDIGITS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return keepOnly(a[0].str, [](char c) { return isLetter(c) || isDigit(c); });
}

// Non-overlapping occurrences from the left; an empty pattern matches
// nothing. False when the result would be too long (reported).
bool replaceIn(const std::string& s, const std::string& sub, const std::string& with, bool all, std::string& out) {
    // The search runs over s and never over out, so replacing "a" with "aa" ends. "aaa" with "aa"
    // replaced by "b" matches at 0, goes on from 2 and gives "ba".
    out.clear();
    if (sub.empty()) {
        out = s;
        return true;
    }
    size_t from = 0;
    uint64_t length = s.size();
    while (true) {
        const size_t at = s.find(sub, from);
        if (at == std::string::npos) break;
        // Tracks the length the finished text would have if no further match were replaced.
        // Subtracting first can't go below zero, because the match is still counted in length.
        length = length - sub.size() + with.size();
        // Only a longer replacement can make the text grow past the limit. On false, out holds a
        // partial result, which both callers discard.
        if (with.size() > sub.size() && tooLong(length)) return false;
        out.append(s, from, at - from);
        out += with;
        from = at + sub.size();
        if (!all) break;
    }
    // Copies the rest after the last match, or the whole string if there was none.
    out.append(s, from, std::string::npos);
    return true;
}
RVALUE F_STRINGREPLACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string out;
    if (!replaceIn(a[0].str, a[1].str, a[2].str, false, out)) return real(0);
    return text(std::move(out));
}
RVALUE F_STRINGREPLACEALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::string out;
    if (!replaceIn(a[0].str, a[1].str, a[2].str, true, out)) return real(0);
    return text(std::move(out));
}

RVALUE F_STRINGCOUNT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string &sub = a[0].str, &s = a[1].str;
    // An empty pattern would also never advance the loop below, which steps by the pattern's
    // length. Matches don't overlap: "aa" occurs twice in "aaaa".
    if (sub.empty()) return real(0);
    double n = 0;
    for (size_t at = s.find(sub); at != std::string::npos; at = s.find(sub, at + sub.size())) ++n;
    return real(n);
}

// ---- Geometry -------------------------------------------------------------------------

RVALUE F_POINTDISTANCE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Widening before the subtraction keeps the differences and squares in extended precision.
    // From (0, 0) to (3, 4) gives 5.
    const ext dx = static_cast<ext>(a[2].real) - a[0].real, dy = static_cast<ext>(a[3].real) - a[1].real;
    return real(static_cast<double>(std::sqrt(dx * dx + dy * dy)));
}

// Degrees counter-clockwise with the screen's y axis pointing down.
RVALUE F_POINTDIRECTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const ext dx = static_cast<ext>(a[2].real) - a[0].real, dy = static_cast<ext>(a[3].real) - a[1].real;
    // Vertical directions are answered exactly, without rounding from atan2, and two equal points
    // give 0.
    if (dx == 0) return real(dy > 0 ? 270 : (dy < 0 ? 90 : 0));
    const ext angle = std::atan2(dy, dx) * 180 / kPi;
    // With y pointing down, atan2 measures clockwise, so the angle is reversed: from (0, 0) to (1,
    // 1) it is 45 and the result 315, while to (1, -1) it is -45 and the result 45. Adding 0.0
    // turns the negative zero of a direction straight right into plain 0.
    return real(static_cast<double>(angle > 0 ? 360 - angle : -angle) + 0.0);
}

// Within 0.0001 of a whole number the whole number is taken.
double snapped(ext v) {
    // Removes the residue of inexact angles: the cosine of 90 degrees comes out as a tiny nonzero
    // number, and lengthdir_x(10, 90) still gives 0. A value such as 0.5 is too far from a whole
    // number and passes unchanged.
    const ext whole = std::nearbyint(v);
    return static_cast<double>(std::fabs(v - whole) < 0.0001L ? whole : v) + 0.0;
}
RVALUE F_LENGTHDIRX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(snapped(a[0].real * std::cos(a[1].real * kPi / 180)));
}
RVALUE F_LENGTHDIRY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The minus sign follows from y pointing down: length 10 in direction 90 gives -10, upwards on
    // the screen.
    return real(snapped(-a[0].real * std::sin(a[1].real * kPi / 180)));
}

// Each row holds the script name, the function and its argument count, with -1 for functions that
// take any number and read argc. The fixed-count bodies index a without checking argc, so the
// count must match what the body reads.
constexpr FunctionRow kRows[] = {
    {"is_real", F_ISREAL, 1},
    {"is_string", F_ISSTRING, 1},
    {"random", F_RANDOM, 1},
    {"random_set_seed", F_RANDOMSETSEED, 1},
    {"random_get_seed", F_RANDOMGETSEED, 0},
    {"randomize", F_RANDOMIZE, 0},
    {"choose", F_CHOOSE, -1},
    {"abs", F_ABS, 1},
    {"round", F_ROUND, 1},
    {"floor", F_FLOOR, 1},
    {"ceil", F_CEIL, 1},
    {"sign", F_SIGN, 1},
    {"frac", F_FRAC, 1},
    {"sqr", F_SQR, 1},
    {"sqrt", F_SQRT, 1},
    {"exp", F_EXP, 1},
    {"ln", F_LN, 1},
    {"log2", F_LOG2, 1},
    {"log10", F_LOG10, 1},
    {"power", F_POWER, 2},
    {"logn", F_LOGN, 2},
    {"sin", F_SIN, 1},
    {"cos", F_COS, 1},
    {"tan", F_TAN, 1},
    {"arcsin", F_ARCSIN, 1},
    {"arccos", F_ARCCOS, 1},
    {"arctan", F_ARCTAN, 1},
    {"arctan2", F_ARCTAN2, 2},
    {"degtorad", F_DEGTORAD, 1},
    {"radtodeg", F_RADTODEG, 1},
    {"min", F_MIN, -1},
    {"max", F_MAX, -1},
    {"min3", F_MIN, 3},
    {"max3", F_MAX, 3},
    {"mean", F_MEAN, -1},
    {"median", F_MEDIAN, -1},
    {"real", F_REAL, 1},
    {"string", F_STRING, 1},
    {"string_format", F_STRINGFORMAT, 3},
    {"chr", F_CHR, 1},
    {"ord", F_ORD, 1},
    {"string_length", F_STRINGLENGTH, 1},
    {"string_pos", F_STRINGPOS, 2},
    {"string_copy", F_STRINGCOPY, 3},
    {"string_char_at", F_STRINGCHARAT, 2},
    {"string_delete", F_STRINGDELETE, 3},
    {"string_insert", F_STRINGINSERT, 3},
    {"string_lower", F_STRINGLOWER, 1},
    {"string_upper", F_STRINGUPPER, 1},
    {"string_repeat", F_STRINGREPEAT, 2},
    {"string_letters", F_STRINGLETTERS, 1},
    {"string_digits", F_STRINGDIGITS, 1},
    {"string_lettersdigits", F_STRINGLETTERSDIGITS, 1},
    {"string_replace", F_STRINGREPLACE, 3},
    {"string_replace_all", F_STRINGREPLACEALL, 3},
    {"string_count", F_STRINGCOUNT, 2},
    {"point_distance", F_POINTDISTANCE, 4},
    {"point_direction", F_POINTDIRECTION, 4},
    {"lengthdir_x", F_LENGTHDIRX, 2},
    {"lengthdir_y", F_LENGTHDIRY, 2},
};

}  // namespace

// A whole value that fits an int64 is written without a point, and others get two decimals: 3
// gives "3", 3.14159 gives "3.14" and 0.001 gives "0.00". A value like 1e300 can't equal any
// int64, so it is written out in full with two decimals.
std::string MATH_REAL_TO_STRING(double value) {
    const int64_t whole = ROUND_INT64(value);
    if (static_cast<double>(whole) == value) return std::to_string(whole);
    return fixed(value, 2);
}

void INITMATHFUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
