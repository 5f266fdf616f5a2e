#pragma once
// The one seam through which instances ask the sprites for a pixel-exact
// collision test. The sprites install the real tests; without them every
// test answers true (the bounding boxes decide alone).
#include <cstdint>
#include <functional>

#include "graphics/Bitmap32.h"

namespace tarvo {

// What an instance passes about itself: its mask sprite and frame, its
// bounding box, its rounded position, scales and angle.
struct PreciseImage {
    int32_t sprite = -1;
    int32_t frame = 0;
    TRECT box {};
    int32_t x = 0, y = 0;
    double xscale = 1, yscale = 1, angle = 0;
};

enum class PreciseShapeKind { Point, Rectangle, Ellipse, Line };

// The other party of a shape test, in rounded room coordinates: a point
// (x1, y1), a rectangle or the ellipse inscribed in it (x1 ≤ x2, y1 ≤ y2), or
// the end points of a clipped line.
struct PreciseShape {
    PreciseShapeKind kind = PreciseShapeKind::Point;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PreciseCollision {
    std::function<bool(const PreciseImage& image, const PreciseShape& shape)> shape;
    std::function<bool(const PreciseImage& a, const PreciseImage& b)> images;
};

PreciseCollision& PRECISE_COLLISION();

}  // namespace tarvo
