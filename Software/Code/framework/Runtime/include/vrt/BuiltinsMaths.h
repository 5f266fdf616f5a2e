// Maths built-ins: rounding, signs, random draws, choose, segment
// intersection, list shuffle and the list-sort comparators. The sine table and
// the direction and distance built-ins live in vrt/Maths.h.
//
// Random draws come from the runtime's own generator (RuntimeRandom): the C
// library's additive-feedback algorithm from its unseeded start, so every run
// draws the same sequence (1804289383, 846930886, 1681692777, ...). Only the
// random built-ins and the shuffle move it.
#pragma once

#include <cstdint>

#include "vrt/Maths.h"
#include "vrt/Value.h"

namespace vrt {

struct ValueList;

// The next 31-bit draw (0 .. 2^31 - 1).
int32_t RuntimeRandom();
// Back to the unseeded start (program start, tests).
void ResetRuntimeRandom();
// One draw as a real in [0, 1): draw / 2^31.
double RuntimeRandomUnit();

double Builtin_abs(double x);
int32_t Builtin_sign(double x);
double Builtin_sqr(double x);
double Builtin_sqrt(double x);
double Builtin_frac(double x);
// floor(x + 0.5), floor, ceil as 32-bit integers (RealToInt32: beyond 32 bits
// or not a number gives -2,147,483,648).
int32_t Builtin_round(double x);
int32_t Builtin_floor(double x);
int32_t Builtin_ceil(double x);
// The larger / smaller of two values read as reals; equal values give the second.
double Builtin_max(ValueHandle* a, ValueHandle* b);
double Builtin_min(ValueHandle* a, ValueHandle* b);
double Builtin_sin(double radians);
// fmod(b - a, 360), folded to 360 - c above 180; a negative c stays as it is.
double Builtin_AngleDifference(double a, double b);
double Builtin_random(double x);
// The integer 0 for a value of type 3 or above; else the real u x value.
void Builtin_RandomOfValue(ValueHandle& result, ValueHandle* value);
// Designates one of the arguments (the caller copies it). Arguments left out
// are null and end the count, like undefined ones.
ValueHandle* Builtin_choose(ValueHandle* a0, ValueHandle* a1 = nullptr, ValueHandle* a2 = nullptr,
                            ValueHandle* a3 = nullptr, ValueHandle* a4 = nullptr, ValueHandle* a5 = nullptr,
                            ValueHandle* a6 = nullptr, ValueHandle* a7 = nullptr, ValueHandle* a8 = nullptr,
                            ValueHandle* a9 = nullptr, ValueHandle* a10 = nullptr, ValueHandle* a11 = nullptr,
                            ValueHandle* a12 = nullptr, ValueHandle* a13 = nullptr, ValueHandle* a14 = nullptr,
                            ValueHandle* a15 = nullptr);
// Segment (x1, y1)-(x2, y2) against (x3, y3)-(x4, y4): 1 when they meet, the
// point then written as elements 0 and 1 of `point`; else 0.
int32_t Builtin_SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4, ValueHandle* point);
// Where the segment crosses the border of the rectangle (left, top, width,
// height), tested top, right, bottom, left; see the built-ins notes for which
// hits count. Every hit writes its point.
int32_t IntersectSegmentWithRect(double x1, double y1, double x2, double y2, double left, double top, double width,
                                 double height, ValueHandle* point);
void Builtin_ds_list_shuffle(ValueList* list);
bool SortAscendingCompare(const ValueHandle& a, const ValueHandle& b);
bool SortDescendingCompare(const ValueHandle& a, const ValueHandle& b);

}  // namespace vrt
