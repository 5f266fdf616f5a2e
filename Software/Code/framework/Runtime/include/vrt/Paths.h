// Path operations of the motion-grid search and the path built-ins, beside
// the members of PathValue.
#pragma once

#include "vrt/PathGrid.h"
#include "vrt/Vector2D.h"

namespace vrt {

// Puts a point before the first one (its fraction is set by Finalise).
void PathAddPointFront(PathValue& path, double x, double y);
inline void PathFinalise(PathValue& path) { path.Finalise(); }
Vector2D PathPositionAt(const PathValue& path, double position);
inline double PathGetLength(const PathValue& path) { return path.GetLength(); }
// Removes every point; the total length stays until the next finalisation.
inline void PathClearPoints(PathValue& path) { path.points.clear(); }

}  // namespace vrt
