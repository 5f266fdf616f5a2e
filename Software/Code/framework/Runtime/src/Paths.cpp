#include "vrt/Paths.h"

#include <cmath>

namespace vrt {

void PathAddPointFront(PathValue& path, double x, double y) {
    PathPoint p;
    p.x = x;
    p.y = y;
    path.points.insert(path.points.begin(), p);
}

void PathFinalise(PathValue& path) {
    double total = 0.0;
    for (size_t i = 0; i < path.points.size(); ++i) {
        path.points[i].fraction = 0.0;
        if (i == 0) continue;
        const PathPoint& a = path.points[i - 1];
        const PathPoint& b = path.points[i];
        const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        path.points[i - 1].fraction = d;
        total += d;
    }
    path.totalLength = total;
    if (total > 0.0) {
        for (PathPoint& p : path.points) p.fraction /= total;
    }
}

Vector2D PathPositionAt(const PathValue& path, double p) {
    Vector2D q;
    for (size_t i = 0; i < path.points.size(); ++i) {
        const PathPoint& point = path.points[i];
        q = Vector2D(point.x, point.y);
        const double f = point.fraction;
        if (p >= f) {
            p -= f;
            continue;
        }
        if (i + 1 >= path.points.size()) break;
        const PathPoint& next = path.points[i + 1];
        return {q.x + (p / f) * (next.x - q.x), q.y + (p / f) * (next.y - q.y)};
    }
    return q;
}

}  // namespace vrt
