/*
 * Works out texture sizes, quad corners and tile runs from its arguments alone; the three
 * functions share no state and can be called in any order.
 */
#include "graphics/TextureMath.h"

#include "graphics/Colour.h"

#include <cmath>

namespace tarvo {

int32_t GETPOWEROF2(int32_t n, int32_t maxSize) {
    // 64 bits let p pass the largest int32_t n without overflow; the limit is checked before the
    // cast.
    int64_t p = 1;
    while (p < n) p <<= 1;
    return p > maxSize ? -1 : static_cast<int32_t>(p);
}

void QUAD_CORNERS(double w, double h, double xo, double yo, double x, double y, double xs, double ys, double angle,
                  TQuadCorner out[4]) {
    const double left = -xs * xo, top = -ys * yo, right = w * xs + left, bottom = h * ys + top;
    const double offsets[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const bool turned = std::fabs(angle) >= 0.01;
    const double s = turned ? std::sin(angle) : 0, k = turned ? std::cos(angle) : 1;
    for (int i = 0; i < 4; ++i) {
        const double dx = offsets[i][0], dy = offsets[i][1];
        // With y growing downwards a positive angle turns anticlockwise: at a quarter turn the
        // offset (1, 0) becomes (0, -1).
        out[i] = TQuadCorner {x + k * dx + s * dy, y - s * dx + k * dy};
    }
}

namespace {
constexpr long double kInt64Edge = 9223372036854775807.0L;
// NaN fails both comparisons, so it is refused along with the infinities.
bool within64(long double v) { return v > -kInt64Edge && v < kInt64Edge; }
}  // namespace

TTileRun TILE_POSITIONS(double pos, int32_t step, bool tiled, double areaStart, double areaSize) {
    TTileRun run;
    run.step = step;
    const long double start = areaStart, end = static_cast<long double>(areaStart) + areaSize;
    const long double rounded = std::nearbyint(static_cast<long double>(pos));
    if (step <= 0 || !within64(rounded) || !within64(start) || !within64(end)) return run;
    int64_t c = static_cast<int64_t>(rounded);
    if (tiled) {
        // Brings c into the range above -step up to 0: position 70 with step 32 gives 6, then -26.
        c -= (c / step) * step;
        if (c > 0) c -= step;
        // The last tile starting at or before the area that still reaches
        // into it: while areaStart > c + step, c += step.
        if (start > static_cast<long double>(c) + step) {
            // Jumps to just short of the target and lets the loop finish. For an area from 100 to
            // 150, c goes from -26 to 38, then 70, and the count below is 3: 70, 102, 134.
            const long double skip = std::floor((start - c) / step) - 1;
            if (skip > 0) c += static_cast<int64_t>(skip) * step;
            while (start > static_cast<long double>(c) + step) c += step;
        }
    }
    run.first = c;
    if (!(static_cast<long double>(c) < end)) return run;
    if (!tiled) {
        run.count = 1;
        return run;
    }
    // Every tile while its edge lies before the area's end.
    int64_t n = static_cast<int64_t>(std::ceil((end - c) / step));
    while (n > 0 && static_cast<long double>(c) + static_cast<long double>(n - 1) * step >= end) --n;
    while (static_cast<long double>(c) + static_cast<long double>(n) * step < end) ++n;
    run.count = n;
    return run;
}

}  // namespace tarvo
