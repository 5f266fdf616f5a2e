/*
 * Supplies random numbers, number helpers, segment tests and list shuffling. Every random result,
 * from Builtin_choose to the list shuffle, is drawn from one shared generator, so adding, dropping
 * or reordering a draw changes all later results until ResetRuntimeRandom starts the sequence
 * again. A ValueHandle pointer may be null and then reads as 0 or as undefined. The segment
 * functions answer 1 or 0 and build on one crossing test, which reports through local variables so
 * that a miss leaves the caller's point alone.
 */
#include "vrt/BuiltinsMaths.h"

#include <cmath>
#include <limits>
#include <vector>

#include "vrt/Operators.h"
#include "vrt/ValueList.h"

namespace vrt {

// ------------------------------------------------------------------ generator

namespace {

// Additive feedback over 34 words: r[i] = r[i - 31] + r[i - 3], the first 31
// words made from the seed 1 by the minimal-standard multiplier, the first
// 310 sums thrown away; each draw is the new word shifted right by one.
class AdditiveGenerator {
public:
    AdditiveGenerator() { Reset(); }
    void Reset() {
        int64_t word = 1;
        r_[0] = 1;
        // 64 bits are needed because 16807 times a word near 2^31 overflows 32. The first words
        // are 1, 16807 and 282475249.
        for (int i = 1; i < 31; ++i) {
            word = (16807 * word) % 2147483647;
            r_[i] = static_cast<uint32_t>(word);
        }
        for (int i = 31; i < 34; ++i) r_[i] = r_[i - 31];
        next_ = 34;
        for (int i = 34; i < 344; ++i) Step();
    }
    // The shift leaves 31 bits, so the cast never yields a negative number; the unit draw and the
    // modulo in the list shuffle rely on that.
    int32_t Next() { return static_cast<int32_t>(Step() >> 1); }

private:
    // The 34 words form a ring, so i - 31 is read as (i + 3) % 34 and i - 3 as (i + 31) % 34. With
    // next_ at 34, slots 3 and 31 are added and slot 0 is overwritten. The unsigned sum wraps
    // modulo 2^32.
    uint32_t Step() {
        const uint32_t v = r_[(next_ + 3) % 34] + r_[(next_ + 31) % 34];
        r_[next_ % 34] = v;
        ++next_;
        return v;
    }
    uint32_t r_[34];
    uint64_t next_ = 0;
};

AdditiveGenerator& Generator() {
    static AdditiveGenerator generator;
    return generator;
}

}  // namespace

int32_t RuntimeRandom() { return Generator().Next(); }
void ResetRuntimeRandom() { Generator().Reset(); }
// The divisor is 2^31, one more than the largest draw, so the result can be 0 but stays below 1.
double RuntimeRandomUnit() { return RuntimeRandom() / 2147483648.0; }

// ------------------------------------------------------------------- numbers

double Builtin_abs(double x) { return std::fabs(x); }

// Not a number fails both comparisons and gives 0.
int32_t Builtin_sign(double x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

double Builtin_sqr(double x) { return x * x; }
double Builtin_sqrt(double x) { return std::sqrt(x); }
// fmod keeps the sign of x: -1.25 gives -0.25.
double Builtin_frac(double x) { return std::fmod(x, 1.0); }

// Reals beyond 32 bits or not a number convert by the runtime's one rule.
int32_t Builtin_round(double x) { return RealToInt32(std::floor(x + 0.5)); }
int32_t Builtin_floor(double x) { return RealToInt32(std::floor(x)); }
int32_t Builtin_ceil(double x) { return RealToInt32(std::ceil(x)); }

namespace {
double RealOf(ValueHandle* handle) {
    return handle != nullptr && handle->value != nullptr ? handle->value->ToReal() : 0.0;
}
int32_t TypeOf(ValueHandle* handle) {
    return handle != nullptr && handle->value != nullptr ? handle->value->GetType() : kUndefined;
}
}  // namespace

double Builtin_max(ValueHandle* a, ValueHandle* b) {
    const double x = RealOf(a);
    const double y = RealOf(b);
    return x > y ? x : y;
}

double Builtin_min(ValueHandle* a, ValueHandle* b) {
    const double x = RealOf(a);
    const double y = RealOf(b);
    return x < y ? x : y;
}

double Builtin_sin(double radians) { return SineTable()[SineTableIndex(radians)]; }

// From 10 to 350 the remainder is 340 and the answer 20; from 350 to 10 it is -340 and is returned
// as it stands.
double Builtin_AngleDifference(double a, double b) {
    const double c = std::fmod(b - a, 360.0);
    // A negative remainder is kept: callers rely on answers such as -340.
    return c > 180.0 ? 360.0 - c : c;
}

double Builtin_random(double x) { return RuntimeRandomUnit() * x; }

// A type code above kReal gives the integer 0 without a draw, so the random sequence does not move
// on.
void Builtin_RandomOfValue(ValueHandle& result, ValueHandle* value) {
    if (TypeOf(value) > kReal) {
        MakeIntValue(result, 0);
        return;
    }
    MakeRealValue(result, RuntimeRandomUnit() * RealOf(value));
}

// Counts arguments up to the first undefined one: with a2 undefined, n is 2 even if a3 is given.
// With n at 3, a unit draw of 0.5 makes 1.5 and picks a1. The caller's own handle is returned, not
// a copy.
ValueHandle* Builtin_choose(ValueHandle* a0, ValueHandle* a1, ValueHandle* a2, ValueHandle* a3, ValueHandle* a4,
                            ValueHandle* a5, ValueHandle* a6, ValueHandle* a7, ValueHandle* a8, ValueHandle* a9,
                            ValueHandle* a10, ValueHandle* a11, ValueHandle* a12, ValueHandle* a13, ValueHandle* a14,
                            ValueHandle* a15) {
    ValueHandle* args[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    int n = 1;  // argument 0 counts even when it is undefined
    for (int k = 1; k < 16 && TypeOf(args[k]) != kUndefined; ++k) n = k + 1;
    int i = static_cast<int>(Builtin_random(n));
    if (i >= n) i = n - 1;
    return args[i];
}

// ------------------------------------------------------------------ segments

namespace {
constexpr double kTolerance = 1e-8;

// Accepts the ends in either order. The tolerance matters for vertical and horizontal segments,
// where the range has no width and a rounding error in v would miss it.
bool Between(double v, double a, double b) {
    return std::fmin(a, b) - kTolerance <= v && v <= std::fmax(a, b) + kTolerance;
}

void WritePoint(ValueHandle* point, double px, double py) {
    if (point == nullptr || point->value == nullptr) return;
    ScopedHandle x(point->value->ArrayElement(0));
    if (x.get().value != nullptr) x->AssignReal(px);
    ScopedHandle y(point->value->ArrayElement(1));
    if (y.get().value != nullptr) y->AssignReal(py);
}

// The crossing point of the segments, when there is one.
bool Crossing(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& px,
              double& py) {
    // For (0,0)-(2,2) and (0,2)-(2,0), d is -8, a is 0 and b is -4, which puts the crossing at
    // (1,1).
    const double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (d == 0) return false;  // parallel, even when they overlap
    const double a = x1 * y2 - y1 * x2;
    const double b = x3 * y4 - y3 * x4;
    px = ((x3 - x4) * a - (x1 - x2) * b) / d;
    if (!Between(px, x1, x2) || !Between(px, x3, x4)) return false;
    py = (a * (y3 - y4) - (y1 - y2) * b) / d;
    return Between(py, y1, y2) && Between(py, y3, y4);
}
}  // namespace

int32_t Builtin_SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4, ValueHandle* point) {
    double px = 0;
    double py = 0;
    if (!Crossing(x1, y1, x2, y2, x3, y3, x4, y4, px, py)) return 0;
    WritePoint(point, px, py);
    return 1;
}

// Edges are tried in the order top, right, bottom, left, and the first that counts wins, not the
// nearest. With a 10 by 10 rectangle at (0,0), the segment (5,-5)-(5,15) is refused at the top
// because it starts above it, and answers (5,10) on the bottom edge. Read point only when the
// result is 1.
int32_t IntersectSegmentWithRect(double x1, double y1, double x2, double y2, double left, double top, double width,
                                 double height, ValueHandle* point) {
    const double right = left + width;
    const double bottom = top + height;
    // Top edge: counts only from at or below it.
    if (Builtin_SegmentIntersection(x1, y1, x2, y2, left, top, right, top, point) == 1 && y1 >= top) return 1;
    // Right edge: counts only from at or left of it.
    if (Builtin_SegmentIntersection(x1, y1, x2, y2, right, top, right, bottom, point) == 1 && x1 <= right) return 1;
    if (Builtin_SegmentIntersection(x1, y1, x2, y2, left, bottom, right, bottom, point) == 1) return 1;
    return Builtin_SegmentIntersection(x1, y1, x2, y2, left, top, left, bottom, point);
}

// ---------------------------------------------------------------------- lists

void Builtin_ds_list_shuffle(ValueList* list) {
    if (list == nullptr) return;
    // The copies are taken before DestroyNodes removes the nodes they come from, and each is
    // released once after the list is refilled.
    std::vector<ValueHandle> handles;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) handles.push_back(CopyHandle(n->handle));
    std::vector<size_t> order(handles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Each index i swaps with one in 0 to i, so a list of four uses three draws.
    for (size_t i = 1; i < order.size(); ++i) std::swap(order[i], order[RuntimeRandom() % (i + 1)]);
    ValueList::DestroyNodes(list);
    for (size_t i : order) ValueList::PushBack(list, handles[i]);
    for (ValueHandle& h : handles) ReleaseHandle(h);
}

bool SortAscendingCompare(const ValueHandle& a, const ValueHandle& b) {
    return a.value != nullptr && b.value != nullptr && ValueLessThanValue(*a.value, *b.value);
}

// Tests for greater instead of negating the ascending test, which would answer true for equal
// values and break the strict order a sort needs. A missing value on either side gives false.
bool SortDescendingCompare(const ValueHandle& a, const ValueHandle& b) {
    return a.value != nullptr && b.value != nullptr && ValueGreaterThanValue(*a.value, *b.value);
}

}  // namespace vrt
