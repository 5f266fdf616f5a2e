// ZDR value operators: one routine for unary and one for binary operators,
// shared by the interpreter, compound assignments and constant folding.
#include "lang/Value.h"

#include <cmath>

#include "lang/Errors.h"
#include "lang/Tokens.h"

namespace tarvo {

// Upper limit in bytes for strings built by + and *, tested before the result is allocated.
int64_t VALUE_MAX_STRING_LENGTH = int64_t(1) << 30;

int64_t ROUND_INT64(double v) {
    // 2^63 is exactly representable; every double below it fits in int64.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated range test because comparisons with NaN are false, which sends NaN into
    // this branch.
    if (!(v >= -kLimit && v < kLimit)) return INT64_MIN;  // NaN too
    double r = std::nearbyint(v);  // the default rounding: nearest, halves to even
    if (r >= kLimit) return INT64_MIN;
    return static_cast<int64_t>(r);
}

// Keeps the low 32 bits instead of clamping: 4294967297 becomes 1. Values that ROUND_INT64 cannot
// represent become 0, the low half of INT64_MIN.
int32_t ROUND_INT32(double v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ROUND_INT64(v))));
}

namespace {

// Returns false so that an operator can report and leave in one statement.
bool fail(const CCODE* code, int32_t position, const char* message) {
    CODE_REPORT_ERROR(code, position, message);
    return false;
}

// Three-way comparison of two values of the same kind: <0, 0, >0, or NaN
// semantics for reals (the difference is compared with 0).
double compareValues(const RVALUE& a, const RVALUE& b) {
    if (a.kind == VALUE_STRING) {
        int c = a.str.compare(b.str);  // std::string compares bytes as unsigned char
        return c < 0 ? -1.0 : (c > 0 ? 1.0 : 0.0);
    }
    return a.real - b.real;
}

// Truncation of a quotient toward zero; 0 instead of -0 so that results match
// an integer round trip.
double truncQuotient(double q) { return std::trunc(q) + 0.0; }

}  // namespace

// Works in place on value and takes reals only. On false an error has been reported and value is
// unchanged.
bool PERFORMUNARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& value) {
    if (value.kind != VALUE_REAL) return fail(code, position, "Wrong type of arguments to unary operator.");
    switch (op) {
    // Numbers below 0.5 count as false here, negative ones included, so not -3 gives 1.
    case TK_NOT: value.real = value.real < 0.5 ? 1.0 : 0.0; return true;
    case TK_PLUS: return true;
    case TK_MINUS: value.real = -value.real; return true;
    // Goes through a 64-bit integer, so the operand is rounded first: ~5 is -6, and so is ~5.2.
    case TK_BITNOT: value.real = static_cast<double>(~ROUND_INT64(value.real)); return true;
    default: return fail(code, position, "Internal error: unknown unary operator.");
    }
}

// The result replaces left, which may change its kind, while right is only read. Each operator
// checks its operand kinds before writing, so left still holds its old value when the call returns
// false.
bool PERFORMBINARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& left, const RVALUE& right) {
    const bool reals = left.kind == VALUE_REAL && right.kind == VALUE_REAL;
    switch (op) {
    case TK_ASSIGN:
    case TK_EQUAL:
    case TK_NOTEQUAL:
    case TK_LESS:
    case TK_LESSEQUAL:
    case TK_GREATEREQUAL:
    case TK_GREATER: {
        // Values of different kinds are an error even for equality tests, not simply unequal.
        if (left.kind != right.kind) return fail(code, position, "Cannot compare arguments.");
        double d = compareValues(left, right);
        bool r = false;
        switch (op) {
        case TK_ASSIGN:
        case TK_EQUAL: r = d == 0.0; break;
        // With a NaN difference each of these tests is false except this one, so NaN is unequal to
        // everything, itself included.
        case TK_NOTEQUAL: r = !(d == 0.0); break;
        case TK_LESS: r = d < 0.0; break;
        case TK_LESSEQUAL: r = d <= 0.0; break;
        case TK_GREATEREQUAL: r = d >= 0.0; break;
        default: r = d > 0.0; break;
        }
        left.kind = VALUE_REAL;
        left.real = r ? 1.0 : 0.0;
        return true;
    }
    case TK_AND:
    case TK_OR:
    case TK_XOR: {
        if (!reals) {
            return fail(code, position,
                        op == TK_AND ? "Wrong type of arguments for &&."
                                     : (op == TK_OR ? "Wrong type of arguments for ||." : "Wrong type of arguments for ^^."));
        }
        // Both operands are already evaluated at this point, so there is no short circuit.
        bool a = VALUE_TRUE(left.real), b = VALUE_TRUE(right.real);
        bool r = op == TK_AND ? (a && b) : (op == TK_OR ? (a || b) : (a != b));
        left.real = r ? 1.0 : 0.0;
        return true;
    }
    case TK_PLUS:
        if (reals) {
            left.real = left.real + right.real;
            return true;
        }
        if (left.kind == VALUE_STRING && right.kind == VALUE_STRING) {
            if (static_cast<int64_t>(left.str.size() + right.str.size()) > VALUE_MAX_STRING_LENGTH)
                return fail(code, position, "String too long.");
            left.str += right.str;
            return true;
        }
        return fail(code, position, "Wrong type of arguments to +.");
    case TK_MINUS:
        if (!reals) return fail(code, position, "Wrong type of arguments to -.");
        left.real = left.real - right.real;
        return true;
    case TK_TIMES:
        if (reals) {
            left.real = left.real * right.real;
            return true;
        }
        if (left.kind == VALUE_REAL && right.kind == VALUE_STRING) {
            // A number times a string repeats the string: 3 * "ab" is "ababab". The count is
            // rounded, and a count below 1 gives an empty string. Only this operand order works; a
            // string on the left is a type error.
            int64_t n = ROUND_INT64(left.real);
            std::string out;
            if (n >= 1 && !right.str.empty()) {
                // Dividing the limit avoids an overflow that n * size could cause. With a limit of
                // 2^30 and a two-byte string, up to 2^29 copies pass.
                if (n > VALUE_MAX_STRING_LENGTH / static_cast<int64_t>(right.str.size()))
                    return fail(code, position, "String too long.");
                out.reserve(static_cast<size_t>(n) * right.str.size());
                for (int64_t i = 0; i < n; ++i) out += right.str;
            }
            left.kind = VALUE_STRING;
            left.str = std::move(out);
            return true;
        }
        return fail(code, position, "Wrong type of arguments to *.");
    case TK_DIVIDE:
        if (!reals) return fail(code, position, "Wrong type of arguments to /.");
        // A zero divisor is an error, never infinity. Since constant folding uses this routine
        // too, 1/0 written in code is already caught while compiling.
        if (right.real == 0.0) return fail(code, position, "Division by 0.");
        left.real = left.real / right.real;
        return true;
    case TK_DIV:
        if (!reals) return fail(code, position, "Wrong type of arguments to div.");
        if (right.real == 0.0) return fail(code, position, "Division by 0.");
        // Truncates toward zero, so -7 div 2 is -3.
        left.real = truncQuotient(left.real / right.real);
        return true;
    case TK_MOD:
        if (!reals) return fail(code, position, "Wrong type of arguments to mod.");
        if (right.real == 0.0) return fail(code, position, "Modulo by 0.");
        // Uses the same truncated quotient as div, so the result takes the sign of the left
        // operand: -7 mod 3 is -7 - 3 * -2 = -1. Fractions work as well: 5.5 mod 2 is 1.5.
        left.real = left.real - right.real * truncQuotient(left.real / right.real);
        return true;
    case TK_BITOR:
    case TK_BITAND:
    case TK_BITXOR: {
        if (!reals) {
            return fail(code, position,
                        op == TK_BITOR ? "Wrong type of arguments for |."
                                       : (op == TK_BITAND ? "Wrong type of arguments for &." : "Wrong type of arguments for ^."));
        }
        // Both sides are rounded to 64-bit integers first, so 6.4 & 3 is 6 & 3 = 2. Going back to
        // a double is exact only while the result fits in 53 bits.
        int64_t a = ROUND_INT64(left.real), b = ROUND_INT64(right.real);
        int64_t r = op == TK_BITOR ? (a | b) : (op == TK_BITAND ? (a & b) : (a ^ b));
        left.real = static_cast<double>(r);
        return true;
    }
    case TK_SHIFTLEFT:
    case TK_SHIFTRIGHT: {
        if (!reals) {
            return fail(code, position,
                        op == TK_SHIFTLEFT ? "Wrong type of arguments for <<." : "Wrong type of arguments for >>.");
        }
        // Shifting is done on unsigned bits, so a right shift brings in zeros instead of copies of
        // the sign: -1 >> 60 is 15.
        uint64_t bits = static_cast<uint64_t>(ROUND_INT64(left.real));
        int32_t count = ROUND_INT32(right.real);
        uint64_t r = 0;
        // Counts of 64 and more shift everything out; negative counts do too.
        if (count >= 0 && count < 64) r = op == TK_SHIFTLEFT ? (bits << count) : (bits >> count);
        // Read back as signed, so a bit shifted into the top position makes the result negative: 1
        // << 63 gives -2^63.
        left.real = static_cast<double>(static_cast<int64_t>(r));
        return true;
    }
    default:
        return fail(code, position, "Internal error: unknown binary operator.");
    }
}

}  // namespace tarvo
