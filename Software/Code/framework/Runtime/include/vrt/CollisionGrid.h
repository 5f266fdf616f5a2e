// The uniform grid over the current room in which the collision manager files
// its bodies, so that a query only tests the bodies sharing a cell with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vrt/CollisionBody.h"

namespace vrt {

struct CollisionGridCell {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Filed bodies in filing order, and for each the index of this cell in
    // that body's cell list.
    std::vector<CollisionBody*> bodies;
    std::vector<int32_t> positions;
    int32_t count = 0;
    int32_t index = 0;
};

// A rectangle of cells: columns c0..c1 and rows r0..r1 (empty when c1 < c0).
struct CellRange {
    int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    bool operator==(const CellRange&) const = default;
};

class CollisionGrid {
public:
    // Cells per side are kept within 1..kMaxCellsPerSide; positions beyond
    // the last column or row are filed in it.
    static constexpr int32_t kMaxCellsPerSide = 1024;

    // (Re)creates the cells; the caller requeues the bodies first (see
    // CollisionManager::BuildGrid).
    void Build(double width, double height, double cellWidth, double cellHeight);
    void Clear();
    bool HasCells() const { return !cells_.empty(); }
    // Re-files one body (unfiles it first; a free body is only unfiled).
    void RefreshBody(CollisionBody& body);
    // The cells RefreshBody files the body in with its owner at (x, y), the
    // body's shape as it stands (no cells without a grid).
    CellRange RangeAt(const CollisionBody& body, double x, double y) const;
    // About how many steps of (dx, dy) from (x, y) keep the body's cells the
    // range (its cells there): an estimate from the cell boundaries, which
    // the caller checks with RangeAt.
    double StepsWithin(const CollisionBody& body, double x, double y, double dx, double dy,
                       const CellRange& range) const;
    // Whether the body is filed in exactly the cells of the range, in filing
    // order, and last in each of them (re-filing it there changes nothing).
    bool FiledLastIn(const CollisionBody& body, const CellRange& range) const;
    // Cells of the box covering the body's circle now and one motion step on.
    // Unlike the filing, the box is not pulled into the grid: each end is
    // truncated to a cell number and only the lower end raised to the first
    // cell, the upper lowered to the last, so a box wholly right of or below
    // the room, or more than a cell left of or above it, has no cells.
    void SweptCells(const CollisionBody& body, std::vector<CollisionGridCell*>& out);

    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    int32_t CellCount() const { return cellCount_; }
    CollisionGridCell& Cell(int32_t column, int32_t row) {
        return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    }

private:
    void Span(float lo, float hi, float inverse, int32_t count, int32_t& first, int32_t& last) const;
    // The swept box's cells along one axis: first > last when none.
    static void SweptSpan(float lo, float hi, float inverse, int32_t count, int32_t& first, int32_t& last);

    float width_ = 0, height_ = 0;
    float cellWidth_ = 0, cellHeight_ = 0;
    float inverseWidth_ = 0, inverseHeight_ = 0;
    int32_t columns_ = 0, rows_ = 0, cellCount_ = 0;
    std::vector<CollisionGridCell> cells_;
};

// Cell index of a scaled coordinate, clamped to 0..count - 1; a value that
// is not a number gives 0. No out-of-range conversion happens.
int32_t ClampCellIndex(float scaled, int32_t count);

}  // namespace vrt
