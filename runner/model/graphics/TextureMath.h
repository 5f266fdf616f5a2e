#pragma once
// The arithmetic of the texture table and the textured quads, without
// OpenGL: texture sizes, quad corners and the positions of tiles.
#include <cstdint>
#include <vector>

namespace tarvo {

// The smallest power of two not below n (1 for n <= 1); -1 when that would
// exceed maxSize (the largest texture OpenGL makes).
int32_t GETPOWEROF2(int32_t n, int32_t maxSize = int32_t(1) << 30);

struct TQuadCorner {
    double x = 0, y = 0;
};
// The four corners (top-left, top-right, bottom-right, bottom-left) of a
// picture w x h drawn at (x, y) with its origin (xo, yo), scales and angle
// (radians); below 0.01 the quad stays axis-aligned.
void QUAD_CORNERS(double w, double h, double xo, double yo, double x, double y, double xs, double ys, double angle,
                  TQuadCorner out[4]);

// Left (or top) edges of the tiles of step `step` covering [areaStart,
// areaStart + areaSize) from position `pos`; one tile at round(pos) when not
// tiling; none when the step is 0 or less.
std::vector<int32_t> TILE_POSITIONS(double pos, int32_t step, bool tiled, double areaStart, double areaSize);

}  // namespace tarvo
