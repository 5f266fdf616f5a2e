// A point or direction of the runtime's collision geometry.
#pragma once

namespace vgm {

struct Vector2D {
    Vector2D() = default;
    Vector2D(double x, double y) : x(x), y(y) {}
    double x = 0.0;
    double y = 0.0;
};

}  // namespace vgm
