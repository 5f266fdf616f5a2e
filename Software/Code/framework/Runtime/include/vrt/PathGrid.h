// Payload records of path values (type 14) and motion-planning grids (type
// 15). The path and grid built-ins extend these; the value model copies,
// streams and frees them.
#pragma once

#include <cstdint>
#include <vector>

namespace vrt {

struct PathPoint {
    double x = 0.0;
    double y = 0.0;
    double fraction = 0.0;  // of the total length, to the next point
};

struct PathValue {
    double totalLength = 0.0;
    std::vector<PathPoint> points;

    // Total length and every point's share of it. A path of length 0 (no
    // points, or all at one place) gets fractions 0.
    void Finalise();
    // The point at a position along the path (0 start, 1 end): at or past
    // the end the last point; on a path of length 0 (and below 0) the first
    // point; (0, 0) without points.
    void PositionAt(double position, double& x, double& y) const;
    double GetLength() const { return totalLength; }
};

struct MotionGrid {
    int32_t left = 0;
    int32_t top = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    std::vector<uint8_t> cells;  // columns x rows
};

}  // namespace vrt
