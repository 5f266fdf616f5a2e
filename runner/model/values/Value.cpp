#include "values/Value.h"

#include <cmath>

namespace tarvo {

int64_t ROUND_INT64_GENERAL(double v) {
    // 2^63 is exactly representable; every double below it fits in int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(v >= -kLimit && v < kLimit)) return INT64_MIN;  // NaN too
    double r = std::nearbyint(v);  // the default rounding: nearest, halves to even
    if (r >= kLimit) return INT64_MIN;
    return static_cast<int64_t>(r);
}

}  // namespace tarvo
