// A point or direction of the collision geometry (also used by the game
// managers as vgm::Vector2D).
#pragma once

namespace vrt {

struct Vector2D {
    Vector2D() = default;
    Vector2D(double x, double y) : x(x), y(y) {}
    double x = 0.0;
    double y = 0.0;
};

}  // namespace vrt
