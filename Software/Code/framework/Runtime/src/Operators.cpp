/*
 * Carries out script operators on dynamically typed values: comparison, equality, arithmetic,
 * division and string joining. Where types matter, an operator reads the type codes first and then
 * computes with 32-bit integers or with doubles; a pair of types it has no rule for gives false or
 * integer 0, not an error. Integer arithmetic wraps around, while division is done on doubles. The
 * set of accepted types differs from one operator to the next, so none can be replaced by swapping
 * or negating another without comparing their branches. An array on the left of +, - or * between
 * two values is replaced by its first element.
 */
#include "vrt/Operators.h"

#include "vrt/Color.h"
#include "vrt/Handles.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"

namespace vrt {

namespace {

// The sum is taken in unsigned arithmetic because signed overflow is undefined behaviour in C++,
// while unsigned wraps: 2147483647 + 1 gives -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Keeps the low 32 bits of the product: 65536 * 65536 gives 0.
int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

bool IsOneOf(int32_t t, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes)
        if (t == c) return true;
    return false;
}

// Element 0 of an array value, through ArrayElement (which makes it when the
// array is empty).
template <typename F>
ScriptValue OnFirstElement(ScriptValueInterface& array, F f) {
    ValueHandle e = array.ArrayElement(0);
    ScriptValue result = f(*e.value);
    // The handle goes back after f has run, since f reads the element through it. The result is a
    // value of its own by then.
    ReleaseHandle(e);
    return result;
}

}  // namespace

// ------------------------------------------------------- integer constants

bool ValueEqualsInt(ScriptValueInterface& v, int32_t n) {
    // A real is compared as a double, so 2.5 does not equal 2; going through ToInt would lose the
    // fraction. Other types, undefined included, are compared by what ToInt gives for them.
    return v.GetType() == kReal ? v.ToReal() == n : v.ToInt() == n;
}
bool IntEqualsValue(int32_t n, ScriptValueInterface& v) { return ValueEqualsInt(v, n); }
bool ValueNotEqualsInt(ScriptValueInterface& v, int32_t n) {
    // Exact complement of ValueEqualsInt, also for a NaN, which differs from every n.
    return v.GetType() == kReal ? v.ToReal() != n : v.ToInt() != n;
}
bool ValueLessThanInt(ScriptValueInterface& v, int32_t n) {
    // There is no type filter here: a type other than real goes through ToInt. ValueLessEqualInt
    // is stricter, so v < n can hold for a type for which v <= n is false.
    return v.GetType() == kReal ? v.ToReal() < n : v.ToInt() < n;
}
// n > v is the same test as v < n, so the operands are swapped and the type rule stays in one
// place.
bool IntGreaterThanValue(int32_t n, ScriptValueInterface& v) { return ValueLessThanInt(v, n); }
bool ValueGreaterThanInt(ScriptValueInterface& v, int32_t n) {
    return v.GetType() == kReal ? v.ToReal() > n : v.ToInt() > n;
}
bool IntLessThanValue(int32_t n, ScriptValueInterface& v) { return ValueGreaterThanInt(v, n); }
bool ValueGreaterEqualInt(ScriptValueInterface& v, int32_t n) {
    return v.GetType() == kReal ? v.ToReal() >= n : v.ToInt() >= n;
}
// Accepts integers and reals and answers false for other types, undefined included. For those
// types it is therefore not the negation of ValueGreaterThanInt.
bool ValueLessEqualInt(ScriptValueInterface& v, int32_t n) {
    switch (v.GetType()) {
        case kInteger: return v.ToInt() <= n;
        case kReal: return v.ToReal() <= n;
        default: return false;
    }
}
// Written out with n on the left rather than forwarded, with the same type filter as
// ValueLessEqualInt.
bool IntLessEqualValue(int32_t n, ScriptValueInterface& v) {
    switch (v.GetType()) {
        case kInteger: return n <= v.ToInt();
        case kReal: return n <= v.ToReal();
        default: return false;
    }
}
bool IntGreaterEqualValue(int32_t n, ScriptValueInterface& v) {
    switch (v.GetType()) {
        case kInteger: return n >= v.ToInt();
        case kReal: return n >= v.ToReal();
        default: return false;
    }
}

// ---------------------------------------------------------- real constants

bool ValueEqualsReal(ScriptValueInterface& v, double r) { return v.ToReal() == r; }
// Exact comparison with no tolerance: a value computed as 0.1 + 0.2 does not equal 0.3.
bool RealEqualsValue(double r, ScriptValueInterface& v) { return r == v.ToReal(); }
bool ValueNotEqualsReal(ScriptValueInterface& v, double r) { return v.ToReal() != r; }
// The strict comparisons with a real convert whatever type they get through ToReal; the <= and >=
// forms below check the type first.
bool ValueLessThanReal(ScriptValueInterface& v, double r) { return v.ToReal() < r; }
bool ValueGreaterThanReal(ScriptValueInterface& v, double r) { return v.ToReal() > r; }
bool RealLessThanValue(double r, ScriptValueInterface& v) { return r < v.ToReal(); }
bool RealGreaterThanValue(double r, ScriptValueInterface& v) { return r > v.ToReal(); }
bool ValueLessEqualReal(ScriptValueInterface& v, double r) {
    // The type is tested before the conversion, so ToReal is not called for a type other than
    // integer or real, and the answer is false.
    const int32_t t = v.GetType();
    return (t == kInteger || t == kReal) && v.ToReal() <= r;
}
bool ValueGreaterEqualReal(ScriptValueInterface& v, double r) {
    const int32_t t = v.GetType();
    return (t == kInteger || t == kReal) && v.ToReal() >= r;
}
bool RealLessEqualValue(double r, ScriptValueInterface& v) {
    const int32_t t = v.GetType();
    return (t == kInteger || t == kReal) && r <= v.ToReal();
}
bool RealGreaterEqualValue(double r, ScriptValueInterface& v) {
    const int32_t t = v.GetType();
    return (t == kInteger || t == kReal) && r >= v.ToReal();
}

// ------------------------------------------------- truth and room constants

bool BoolEqualsValue(int32_t b, ScriptValueInterface& v) { return v.ToInt() == b; }
// Compares numbers, not truth: with b = 1 a value of 2 is not equal. A real goes through ToInt
// here too, unlike in ValueEqualsInt.
bool ValueEqualsBool(ScriptValueInterface& v, int32_t b) { return v.ToInt() == b; }
bool BoolGreaterThanValue(int32_t b, ScriptValueInterface& v) { return b > v.ToInt(); }
// Compares the handle pointers themselves, where ValuesEqual compares two rooms with
// RoomHandle::Equals. A null h matches a value whose GetRoom is null.
bool RoomEqualsValue(RoomHandle* h, ScriptValueInterface& v) { return v.GetRoom() == h; }
bool ValueEqualsRoom(ScriptValueInterface& v, RoomHandle* h) { return v.GetRoom() == h; }

// ---------------------------------------------------------- ordered values

bool ValueLessThanValue(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // The left type selects the branch, and an undefined left side counts as a number. An
    // undefined right side is refused in this branch, so integer < undefined is false, while a
    // real on the left accepts it below.
    if (IsOneOf(ta, {kUndefined, kInteger, kSprite, kPath})) {
        // Integers are compared as integers; once either side is real, both are compared as
        // doubles, so that 2 < 2.5 is true.
        if (tb == kInteger || tb == kSprite || tb == kPath) return a.ToInt() < b.ToInt();
        if (tb == kReal) return a.ToReal() < b.ToReal();
        return false;
    }
    if (ta == kReal && IsOneOf(tb, {kUndefined, kInteger, kReal})) return a.ToReal() < b.ToReal();
    return false;
}

bool ValueGreaterThanValue(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // A sprite on the left is compared through ToInt with a right side of whatever type, before
    // the filters that the other left types pass through.
    if (ta == kSprite) return a.ToInt() > b.ToInt();
    if (IsOneOf(ta, {kUndefined, kInteger, kPath})) {
        // Here an undefined right side is accepted, unlike in ValueLessThanValue.
        if (tb == kUndefined || tb == kInteger) return a.ToInt() > b.ToInt();
        if (tb == kReal) return a.ToReal() > b.ToReal();
        return false;
    }
    if (ta == kReal && IsOneOf(tb, {kUndefined, kInteger, kReal})) return a.ToReal() > b.ToReal();
    return false;
}

bool ValueLessEqualValue(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // Undefined is accepted on the left but not on the right, so undefined <= undefined is false
    // although ValuesEqual calls the two equal.
    if (ta == kUndefined || ta == kInteger) {
        if (tb == kInteger) return a.ToInt() <= b.ToInt();
        if (tb == kReal) return a.ToReal() <= b.ToReal();
        return false;
    }
    if (ta == kReal && (tb == kInteger || tb == kReal)) return a.ToReal() <= b.ToReal();
    return false;
}

bool ValueGreaterEqualValue(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // Same rules as ValueLessEqualValue, with a path also accepted on the left.
    if (IsOneOf(ta, {kUndefined, kInteger, kPath})) {
        if (tb == kInteger) return a.ToInt() >= b.ToInt();
        if (tb == kReal) return a.ToReal() >= b.ToReal();
        return false;
    }
    if (ta == kReal && (tb == kInteger || tb == kReal)) return a.ToReal() >= b.ToReal();
    return false;
}

// ------------------------------------------------------------------ equality

bool ValuesEqual(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // Dispatch is on the left type alone, and each case lists the right types it can be equal to.
    // Types without a case are equal to nothing.
    switch (ta) {
        // With undefined on the left the operands are swapped, so the other type's case decides.
        // The recursion goes one level deep at most, because the new left side is not undefined.
        case kUndefined: return tb == kUndefined ? true : ValuesEqual(b, a);
        case kInteger:
            if (IsOneOf(tb, {kUndefined, kInteger, kInstance})) return a.ToInt() == b.ToInt();
            if (tb == kReal) return a.ToReal() == b.ToReal();
            return false;
        // The type test comes first, so other right types are false without a conversion.
        case kReal: return IsOneOf(tb, {kUndefined, kInteger, kReal}) && a.ToReal() == b.ToReal();
        case kString: return tb == kString && StringOf(a) == StringOf(b);
        case kInstance:
            if (tb == kInteger) return a.ToInt() == b.ToInt();
            if (tb == kInstance) return a.ToInstance() == b.ToInstance();
            // An instance against an object is a membership test: true when the object's table
            // lists the instance. The object case below does the same with the sides exchanged.
            if (tb == kObject) {
                ObjectVariableTable* object = b.ToObjectTable();
                return object != nullptr && object->HasInstance(a.ToInstance());
            }
            return false;
        case kObject:
            if (tb == kInstance) {
                ObjectVariableTable* object = a.ToObjectTable();
                return object != nullptr && object->HasInstance(b.ToInstance());
            }
            if (tb == kObject) return a.ToObjectTable() == b.ToObjectTable();
            return false;
        case kSprite: return tb == kSprite && a.ToInt() == b.ToInt();
        case kColor: {
            if (tb != kColor) return false;
            const ColorValue* ca = a.GetColor();
            const ColorValue* cb = b.GetColor();
            // A missing colour equals nothing, not even another missing colour.
            return ca != nullptr && cb != nullptr && ca->Equals(*cb);
        }
        case kRoom: {
            if (tb != kUndefined && tb != kRoom) return false;
            const RoomHandle* ha = a.GetRoom();
            const RoomHandle* hb = b.GetRoom();
            // Two missing rooms are equal, one missing and one present are not. This is how an
            // undefined value can equal a room value that holds no handle.
            if (ha == nullptr || hb == nullptr) return ha == nullptr && hb == nullptr;
            return ha->Equals(*hb);
        }
        case kPath:
            if (tb != kInteger) return false;
            // Against an integer a path is tested for presence, not identity: path == -1 is true
            // when there is no path, and path == 3 is true for whatever path is present.
            return b.ToInt() < 0 ? a.GetPath() == nullptr : a.GetPath() != nullptr;
        default: return false;
    }
}

// Pure negation, so types that have no equality rule differ.
bool ValuesDiffer(ScriptValueInterface& a, ScriptValueInterface& b) { return !ValuesEqual(a, b); }

// ------------------------------------------------------------- arithmetic

ScriptValue AddValues(ScriptValueInterface& a, ScriptValueInterface& b) {
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    // Tested before the numeric switch, so one string on either side turns + into joining, also
    // when the other side is an array.
    if (ta == kString || tb == kString) {
        // A side that is neither a string nor undefined adds no text.
        if (tb == kUndefined) return ScriptValue(StringOf(a));
        if (ta == kUndefined) return ScriptValue(StringOf(b));
        ScriptString s = StringOf(a);
        s += StringOf(b);
        return ScriptValue(s);
    }
    switch (ta) {
        case kUndefined:
        case kInteger:
            // An array on the right is read through ToInt as a whole value, whereas an array on
            // the left is unwrapped in its own case below.
            if (IsOneOf(tb, {kUndefined, kInteger, kArray})) return ScriptValue(WrapAdd(a.ToInt(), b.ToInt()));
            if (tb == kReal) return ScriptValue(a.ToReal() + b.ToReal());
            // The result is 0, not the left operand, when the right type does not fit.
            return ScriptValue(0);
        case kReal:
            // Adding undefined to a real leaves the number as it was, without converting the
            // undefined side.
            if (tb == kUndefined) return ScriptValue(a.ToReal());
            if (IsOneOf(tb, {kInteger, kReal, kArray})) return ScriptValue(a.ToReal() + b.ToReal());
            return ScriptValue(0);
        // Goes back through AddValues with the first element, so nested arrays are followed down
        // until an element is not an array.
        case kArray: return OnFirstElement(a, [&](ScriptValueInterface& e) { return AddValues(e, b); });
        default: return ScriptValue(0);
    }
}

namespace {
template <typename IntOp, typename RealOp>
ScriptValue NumericBinary(ScriptValueInterface& a, ScriptValueInterface& b, IntOp intOp, RealOp realOp,
                          ScriptValue (*self)(ScriptValueInterface&, ScriptValueInterface&)) {
    // Shared type rules of subtraction and multiplication. intOp runs when both sides are integer
    // or undefined, realOp once one side is real. Addition has its own switch because it also
    // takes strings and an array on the right; here an array on the right gives 0.
    const int32_t ta = a.GetType();
    const int32_t tb = b.GetType();
    switch (ta) {
        case kUndefined:
        case kInteger:
            if (tb == kUndefined || tb == kInteger) return ScriptValue(intOp(a.ToInt(), b.ToInt()));
            if (tb == kReal) return ScriptValue(realOp(a.ToReal(), b.ToReal()));
            return ScriptValue(0);
        case kReal:
            if (IsOneOf(tb, {kUndefined, kInteger, kReal})) return ScriptValue(realOp(a.ToReal(), b.ToReal()));
            return ScriptValue(0);
        // self is the public operator that called, so the first element goes through the same type
        // rules, and a nested array is unwrapped again.
        case kArray: return OnFirstElement(a, [&](ScriptValueInterface& e) { return self(e, b); });
        default: return ScriptValue(0);
    }
}
}  // namespace

ScriptValue SubtractValues(ScriptValueInterface& a, ScriptValueInterface& b) {
    // Passes its own address as self, for the array case.
    return NumericBinary(a, b, WrapSub, [](double x, double y) { return x - y; }, &SubtractValues);
}

ScriptValue MultiplyValues(ScriptValueInterface& a, ScriptValueInterface& b) {
    return NumericBinary(a, b, WrapMul, [](double x, double y) { return x * y; }, &MultiplyValues);
}

ScriptValue NegateValue(ScriptValueInterface& v) {
    switch (v.GetType()) {
        case kReal: return ScriptValue(-v.ToReal());
        case kUndefined:
        // 0 - v with wrap-around: -2147483648 has no positive counterpart in 32 bits and stays as
        // it is.
        case kInteger: return ScriptValue(WrapSub(0, v.ToInt()));
        case kArray: return OnFirstElement(v, [](ScriptValueInterface& e) { return NegateValue(e); });
        default: return ScriptValue(0);
    }
}

ScriptValue AddIntToValue(ScriptValueInterface& v, int32_t n) {
    switch (v.GetType()) {
        // An array is read through ToInt here, not through OnFirstElement, so the result is an
        // integer.
        case kUndefined: case kInteger: case kArray: return ScriptValue(WrapAdd(v.ToInt(), n));
        case kReal: return ScriptValue(v.ToReal() + n);
        default: return ScriptValue(0);
    }
}
// Not a mirror of AddIntToValue: types other than real all go through ToInt, where AddIntToValue
// gives 0 for those it does not list.
ScriptValue AddValueToInt(int32_t n, ScriptValueInterface& v) {
    if (v.GetType() == kReal) return ScriptValue(n + v.ToReal());
    return ScriptValue(WrapAdd(n, v.ToInt()));
}
// Any non-zero b counts as 1, so b = 5 adds 1 and not 5.
ScriptValue AddBoolToValue(int32_t b, ScriptValueInterface& v) { return AddValueToInt(b != 0 ? 1 : 0, v); }
ScriptValue SubtractIntFromValue(ScriptValueInterface& v, int32_t n) {
    if (v.GetType() == kReal) return ScriptValue(v.ToReal() - n);
    return ScriptValue(WrapSub(v.ToInt(), n));
}
ScriptValue SubtractValueFromInt(int32_t n, ScriptValueInterface& v) {
    if (v.GetType() == kReal) return ScriptValue(n - v.ToReal());
    return ScriptValue(WrapSub(n, v.ToInt()));
}
ScriptValue MultiplyValueByInt(ScriptValueInterface& v, int32_t n) {
    // A real times an int stays real: 1.5 * 3 gives 4.5. Other types are multiplied as wrapping
    // integers.
    if (v.GetType() == kReal) return ScriptValue(v.ToReal() * n);
    return ScriptValue(WrapMul(v.ToInt(), n));
}
ScriptValue MultiplyIntByValue(int32_t n, ScriptValueInterface& v) { return MultiplyValueByInt(v, n); }
ScriptValue AddRealToValue(ScriptValueInterface& v, double r) { return ScriptValue(v.ToReal() + r); }
ScriptValue AddValueToReal(double r, ScriptValueInterface& v) { return ScriptValue(r + v.ToReal()); }
ScriptValue SubtractRealFromValue(ScriptValueInterface& v, double r) { return ScriptValue(v.ToReal() - r); }
ScriptValue SubtractValueFromReal(double r, ScriptValueInterface& v) { return ScriptValue(r - v.ToReal()); }
ScriptValue MultiplyValueByReal(ScriptValueInterface& v, double r) { return ScriptValue(v.ToReal() * r); }
ScriptValue MultiplyRealByValue(double r, ScriptValueInterface& v) { return ScriptValue(r * v.ToReal()); }
// Division converts to double first, so 7 / 2 gives 3.5. A zero divisor raises no error: with IEEE
// doubles it gives an infinity, or NaN for 0 / 0.
ScriptValue ValueDividedByInt(ScriptValueInterface& v, int32_t n) { return ScriptValue(v.ToReal() / n); }
ScriptValue ValueDividedByReal(ScriptValueInterface& v, double r) { return ScriptValue(v.ToReal() / r); }
ScriptValue IntDividedByValue(int32_t n, ScriptValueInterface& v) { return ScriptValue(n / v.ToReal()); }
ScriptValue RealDividedByValue(double r, ScriptValueInterface& v) { return ScriptValue(r / v.ToReal()); }
ScriptValue ValueDividedByValue(ScriptValueInterface& a, ScriptValueInterface& b) {
    return ScriptValue(a.ToReal() / b.ToReal());
}

namespace {
// Moves a quotient through a pooled value and returns it as a double. The number is read before
// ReleaseHandle, after which the box must not be used.
double BoxedReal(ScriptValue&& quotient) {
    ValueHandle box;
    MakeValueCopy(box, quotient);
    const double result = box.value->ToReal();
    ReleaseHandle(box);
    return result;
}
}  // namespace

// The DivideXByY functions take handles and dereference them directly, so the caller must pass
// handles that hold a value.
double DivideValueByInt(const ValueHandle& v, int32_t n) { return BoxedReal(ValueDividedByInt(*v.value, n)); }
double DivideValueByReal(const ValueHandle& v, double r) { return BoxedReal(ValueDividedByReal(*v.value, r)); }
double DivideValueByValue(const ValueHandle& a, const ValueHandle& b) {
    return BoxedReal(ValueDividedByValue(*a.value, *b.value));
}
double DivideIntByValue(int32_t n, const ValueHandle& v) { return BoxedReal(IntDividedByValue(n, *v.value)); }

ScriptValue ConcatValueWithString(ScriptValueInterface& v, const ScriptString& s) {
    ScriptString text = StringOf(v);  // an undefined v becomes an empty string here
    text += s;
    return ScriptValue(text);
}

ScriptValue ConcatValueWithChars(ScriptValueInterface& v, const char32_t* s) {
    // A null pointer is treated as an empty string, so v's own text comes back.
    return ConcatValueWithString(v, ScriptString(s != nullptr ? s : U""));
}

}  // namespace vrt
