#include "graphics/TextureMath.h"

#include "graphics/Colour.h"

#include <cmath>

namespace tarvo {

int32_t GETPOWEROF2(int32_t n, int32_t maxSize) {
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
        out[i] = TQuadCorner {x + k * dx + s * dy, y - s * dx + k * dy};
    }
}

std::vector<int32_t> TILE_POSITIONS(double pos, int32_t step, bool tiled, double areaStart, double areaSize) {
    std::vector<int32_t> out;
    if (step <= 0) return out;
    int32_t c = RoundEven(pos);
    if (tiled) {
        c -= (c / step) * step;
        if (c > 0) c -= step;
        while (areaStart > c + step) c += step;
    }
    while (c < areaStart + areaSize) {
        out.push_back(c);
        if (!tiled || out.size() > 100000) break;
        c += step;
    }
    return out;
}

}  // namespace tarvo
