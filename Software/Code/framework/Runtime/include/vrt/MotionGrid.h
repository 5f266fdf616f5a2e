// Motion-planning grids: cells blocked by instances, and the A* search that
// turns a start and a goal point into a path of cell centres.
#pragma once

#include <cstdint>

#include "vrt/PathGrid.h"

namespace vrt {

struct InstanceRecord;

inline constexpr int64_t kMaxMotionGridCells = int64_t{1} << 24;

// A grid with all cells free. Sizes of 0 or less, or more than 2^24 cells,
// give an empty grid on which every search fails (logged).
MotionGrid* CreateMotionGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                             int32_t cellHeight);
// Cell index of a point relative to the grid's corner, or -1 past the right
// or bottom edge (callers test the lower bounds).
int32_t MotionGridCellOfPoint(const MotionGrid& grid, double px, double py);
// The cell whose centre is nearest at or up-left of a room point (half a
// cell is subtracted first); -1 outside the grid.
int32_t MotionGridNearestCell(const MotionGrid& grid, double x, double y);
void MotionGridSetCell(MotionGrid& grid, int32_t column, int32_t row, uint8_t value);
// Blocks the cells the instance's collision body touches (nothing without
// a body). Cells are never cleared.
void MotionGridAddInstanceCells(MotionGrid& grid, InstanceRecord* record);
// A* from the cell nearest the start to the goal's; fills `path` (start
// point, cell centres, goal point) and gives true, or leaves it empty.
bool MotionGridFindPath(const MotionGrid& grid, PathValue& path, double xs, double ys, double xg, double yg);

}  // namespace vrt
