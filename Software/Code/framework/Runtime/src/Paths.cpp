/*
 * Turns a path's points into shares of its length and finds the point at a position from 0 to 1.
 * Finalise must run after the points change, as PositionAt relies on its results.
 */
#include <cmath>

#include "vrt/PathGrid.h"

namespace vrt {

void PathValue::Finalise() {
    double total = 0.0;
    for (PathPoint& p : points) p.fraction = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        // Each point stores the segment that follows it: (0,0), (3,4), (3,9) give 0.5, 0.5, 0.
        points[i - 1].fraction = d;
        total += d;
    }
    totalLength = total;
    // A path of length 0 keeps fractions 0: every position is its first point.
    if (total > 0.0)
        for (PathPoint& p : points) p.fraction /= total;
}

void PathValue::PositionAt(double position, double& x, double& y) const {
    x = 0.0;
    y = 0.0;
    if (points.empty()) return;
    if (!(totalLength > 0.0)) {
        x = points.front().x;
        y = points.front().y;
        return;
    }
    double p = position;
    for (size_t i = 0; i < points.size(); ++i) {
        x = points[i].x;
        y = points[i].y;
        const double f = points[i].fraction;
        if (p >= f) {
            // For those points 0.75 leaves 0.25, halfway along the second segment: (3, 6.5).
            p -= f;
            continue;
        }
        if (i + 1 >= points.size() || !(f > 0.0)) return;
        const double t = p / f;
        x += t * (points[i + 1].x - points[i].x);
        y += t * (points[i + 1].y - points[i].y);
        return;
    }
}

}  // namespace vrt
