// ZDR value operators: one routine for unary and one for binary operators,
// shared by the interpreter, compound assignments and constant folding.
#include "lang/Value.h"

#include <algorithm>
#include <cmath>

#include "lang/Errors.h"
#include "lang/Tokens.h"

namespace tarvo {

int64_t VALUE_MAX_STRING_LENGTH = int64_t(1) << 30;

namespace {

bool fail(const CCODE* code, int32_t position, const char* message) {
    CODE_REPORT_ERROR(code, position, message);
    return false;
}

// The type message of an operator that takes reals only.
const char* realsOnlyMessage(int32_t op) {
    switch (op) {
    case TK_AND: return "Wrong type of arguments for &&.";
    case TK_OR: return "Wrong type of arguments for ||.";
    case TK_XOR: return "Wrong type of arguments for ^^.";
    case TK_MINUS: return "Wrong type of arguments to -.";
    case TK_DIVIDE: return "Wrong type of arguments to /.";
    case TK_DIV: return "Wrong type of arguments to div.";
    case TK_MOD: return "Wrong type of arguments to mod.";
    case TK_BITOR: return "Wrong type of arguments for |.";
    case TK_BITAND: return "Wrong type of arguments for &.";
    case TK_BITXOR: return "Wrong type of arguments for ^.";
    case TK_SHIFTLEFT: return "Wrong type of arguments for <<.";
    case TK_SHIFTRIGHT: return "Wrong type of arguments for >>.";
    default: return nullptr;
    }
}

}  // namespace

bool PERFORMUNARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& value) {
    if (value.kind != VALUE_REAL) return fail(code, position, "Wrong type of arguments to unary operator.");
    if (!REALUNARYOPERATION(op, value.real, value.real)) return fail(code, position, "Internal error: unknown unary operator.");
    return true;
}

bool PERFORMBINARYOPERATION(const CCODE* code, int32_t position, int32_t op, RVALUE& left, const RVALUE& right) {
    if (left.kind == VALUE_REAL && right.kind == VALUE_REAL) {
        double out = 0.0;
        switch (REALOPERATION(op, left.real, right.real, out)) {
        case RealOutcome::Ok: left.real = out; return true;
        case RealOutcome::DivisionByZero: return fail(code, position, "Division by 0.");
        case RealOutcome::ModuloByZero: return fail(code, position, "Modulo by 0.");
        case RealOutcome::UnknownOperator: break;
        }
        return fail(code, position, "Internal error: unknown binary operator.");
    }
    // At least one operand is a string.
    switch (op) {
    case TK_ASSIGN:
    case TK_EQUAL:
    case TK_NOTEQUAL:
    case TK_LESS:
    case TK_LESSEQUAL:
    case TK_GREATEREQUAL:
    case TK_GREATER: {
        if (left.kind != right.kind) return fail(code, position, "Cannot compare arguments.");
        // std::string compares bytes as unsigned char.
        const int c = left.str.compare(right.str);
        bool r = false;
        switch (op) {
        case TK_ASSIGN:
        case TK_EQUAL: r = c == 0; break;
        case TK_NOTEQUAL: r = c != 0; break;
        case TK_LESS: r = c < 0; break;
        case TK_LESSEQUAL: r = c <= 0; break;
        case TK_GREATEREQUAL: r = c >= 0; break;
        default: r = c > 0; break;
        }
        left.kind = VALUE_REAL;
        left.real = r ? 1.0 : 0.0;
        return true;
    }
    case TK_PLUS:
        if (left.kind == VALUE_STRING && right.kind == VALUE_STRING) {
            const size_t length = left.str.size() + right.str.size();
            if (static_cast<int64_t>(length) > VALUE_MAX_STRING_LENGTH) return fail(code, position, "String too long.");
            // Grown as the string grows itself (twice its room), but never
            // beyond the limit: a string doubling towards the limit does not
            // take nearly twice of it. (A reserve doubles the room in its
            // turn; a new string's room is what it is asked for. `right` may
            // be `left` itself, whole until the swap.)
            if (length > left.str.capacity()) [[unlikely]] {
                std::string grown;
                grown.reserve(std::max(length, std::min(2 * left.str.capacity(),
                                                        static_cast<size_t>(VALUE_MAX_STRING_LENGTH))));
                grown += left.str;
                grown += right.str;
                left.str.swap(grown);
                return true;
            }
            left.str += right.str;
            return true;
        }
        return fail(code, position, "Wrong type of arguments to +.");
    case TK_TIMES:
        if (left.kind == VALUE_REAL && right.kind == VALUE_STRING) {
            int64_t n = ROUND_INT64(left.real);
            std::string out;
            if (n >= 1 && !right.str.empty()) {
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
    default: {
        const char* message = realsOnlyMessage(op);
        return fail(code, position, message ? message : "Internal error: unknown binary operator.");
    }
    }
}

}  // namespace tarvo
