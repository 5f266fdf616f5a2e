// Operations on path values: points added at the front, the share of the
// total length per segment, and the point at a position along the path.
#pragma once

#include "vrt/PathGrid.h"
#include "vrt/Vector2D.h"

namespace vrt {

void PathAddPointFront(PathValue& path, double x, double y);
// Total length and every point's fraction (0 for the last point). A path
// whose points all coincide gets length 0 and fractions 0.
void PathFinalise(PathValue& path);
// The point at `position` (0 start, 1 end); the last point at or past the
// end, (0, 0) for an empty path.
Vector2D PathPositionAt(const PathValue& path, double position);
inline double PathGetLength(const PathValue& path) { return path.totalLength; }
// Removes every point; the total length stays until the next finalisation.
inline void PathClearPoints(PathValue& path) { path.points.clear(); }

}  // namespace vrt
