#pragma once
// The arithmetic of the texture table and the textured quads, without
// OpenGL: texture sizes, quad corners and the positions of tiles.
#include <cstdint>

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

// The left (or top) edges of the tiles of one direction: `count` tiles from
// `first`, `step` apart.
struct TTileRun {
    int64_t first = 0;
    int64_t count = 0;
    int64_t step = 0;
    int64_t At(int64_t i) const { return first + i * step; }
};
// The tiles of step `step` from position `pos` that start before the end of
// [areaStart, areaStart + areaSize): when tiling, every one from the last
// that starts at or before the area and still reaches into it; else the one
// at round(pos) when it starts before the area's end. None when the step is 0
// or less, or for a position, area start or area end that is not a finite
// number within 64 bits. Positions are 64-bit, so none wraps round; the count
// is computed, not walked to.
TTileRun TILE_POSITIONS(double pos, int32_t step, bool tiled, double areaStart, double areaSize);

}  // namespace tarvo
