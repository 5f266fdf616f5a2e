/*
 * Splits a room into equal cells and files each body under the cells that the square around its
 * bounding circle touches, so overlap tests need only look at neighbours. Build lays out the
 * cells, RangeAt turns a position into a cell range, and RefreshBody files a body under that
 * range. The links run both ways: a body's entry names its cell and its place there, and the cell
 * stores the number of that entry. Bodies therefore hold pointers into the cell storage, and their
 * entries must be dropped before the grid is rebuilt.
 */
#include "vrt/CollisionGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vrt {

namespace {
// With 10 cells, 3.7 gives 3, -2 gives 0 and 12.5 gives 9: a body outside the room is filed in an
// edge cell instead of being dropped.
inline int32_t ClampedCell(float scaled, int32_t count) {
    if (!(scaled >= 1.0f)) return 0;  // negative, below one, or not a number
    // Compared before the cast, because converting a float beyond the int32_t range is undefined.
    if (scaled >= static_cast<float>(count)) return count - 1;
    return std::min(static_cast<int32_t>(scaled), count - 1);
}
}  // namespace

int32_t ClampCellIndex(float scaled, int32_t count) { return ClampedCell(scaled, count); }

namespace {
// A 32-bit real of a position; beyond its range the largest one (no
// out-of-range conversion), not-a-number stays so.
float ToFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int32_t CellsFor(float size, float cell) {
    const double n = std::trunc(static_cast<double>(size) / static_cast<double>(cell) + 0.5);
    if (!(n >= 1.0)) return 1;
    if (n >= CollisionGrid::kMaxCellsPerSide) return CollisionGrid::kMaxCellsPerSide;
    return static_cast<int32_t>(n);
}
}  // namespace

void CollisionGrid::Build(double width, double height, double cellWidth, double cellHeight) {
    Clear();
    // A cell size that cannot be divided by is replaced before the reciprocals below are taken.
    if (!(cellWidth > 0) || !std::isfinite(cellWidth)) cellWidth = 64.0;
    if (!(cellHeight > 0) || !std::isfinite(cellHeight)) cellHeight = 64.0;
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    cellWidth_ = static_cast<float>(cellWidth);
    cellHeight_ = static_cast<float>(cellHeight);
    inverseWidth_ = static_cast<float>(1.0 / cellWidth);
    inverseHeight_ = static_cast<float>(1.0 / cellHeight);
    // A room narrower or lower than half a cell still gets one cell.
    columns_ = CellsFor(width_, cellWidth_);
    rows_ = CellsFor(height_, cellHeight_);
    cellCount_ = columns_ * rows_;
    // Sized once here, so cell addresses stay fixed while bodies point at them.
    cells_.resize(static_cast<size_t>(cellCount_));
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < columns_; ++c) {
            CollisionGridCell& cell = Cell(c, r);
            // Edges are truncated to whole units and need not meet: at a width of 10.5, column 1
            // spans 10 to 20 and column 2 starts at 21. RangeAt goes by the inverse sizes, not by
            // these edges.
            cell.left = static_cast<int32_t>(c * cellWidth_);
            cell.right = static_cast<int32_t>(static_cast<float>(cell.left) + cellWidth_);
            cell.top = static_cast<int32_t>(r * cellHeight_);
            cell.bottom = static_cast<int32_t>(static_cast<float>(cell.top) + cellHeight_);
            cell.index = r * columns_ + c;
            cell.count = 0;
            cell.bodies.reserve(16);
            cell.positions.reserve(16);
        }
    }
}

void CollisionGrid::Clear() {
    cells_.clear();
    cells_.shrink_to_fit();
    columns_ = rows_ = cellCount_ = 0;
}

void CollisionGrid::Span(float lo, float hi, float inverse, int32_t count, int32_t& first, int32_t& last) const {
    first = ClampedCell(lo * inverse, count);
    last = ClampedCell(hi * inverse, count);
}

// Both ends are clamped, so a built grid gives at least one cell for any position. With cells of
// 64, a centre at 100 and a radius of 40, the ends 60 and 140 give columns 0 to 2.
CellRange CollisionGrid::RangeAt(const CollisionBody& body, double x, double y) const {
    CellRange range;
    if (cells_.empty()) return range;
    const float cx = ToFloat(body.left + x);
    const float cy = ToFloat(body.top + y);
    const float r = ToFloat(body.radius);
    Span(cx - r, cx + r, inverseWidth_, columns_, range.c0, range.c1);
    Span(cy - r, cy + r, inverseHeight_, rows_, range.r0, range.r1);
    return range;
}

namespace {
// Steps of d until one of the two ends (lo for the first index, hi for
// the last, the values whose scaled forms give them) reaches the next cell
// boundary in the direction of d.
double StepsToBoundary(double d, double lo, double hi, int32_t first, int32_t last, int32_t count,
                       double cell) {
    // With d = 5, lo = 60, hi = 140, cells of 64 and columns 0 to 2, lo is 4 short of 64 and hi is
    // 52 short of 192, so the answer is 4 / 5 = 0.8 steps.
    if (d > 0) {
        double to = std::numeric_limits<double>::infinity();
        // An end already in the last cell has no further boundary, since positions beyond the grid
        // are clamped into that cell.
        if (first < count - 1) to = std::min(to, (first + 1) * cell - lo);
        if (last < count - 1) to = std::min(to, (last + 1) * cell - hi);
        return to / d;
    }
    if (d < 0) {
        double to = std::numeric_limits<double>::infinity();
        if (first > 0) to = std::min(to, lo - first * cell);
        if (last > 0) to = std::min(to, hi - last * cell);
        return to / -d;
    }
    return std::numeric_limits<double>::infinity();
}
}  // namespace

// The axis that changes cell first decides. This works in doubles while RangeAt rounds to floats,
// so the result is an estimate to be confirmed with RangeAt.
double CollisionGrid::StepsWithin(const CollisionBody& body, double x, double y, double dx, double dy,
                                  const CellRange& range) const {
    if (cells_.empty()) return 0;
    const double r = body.radius;
    const double cx = body.left + x;
    const double cy = body.top + y;
    return std::min(StepsToBoundary(dx, cx - r, cx + r, range.c0, range.c1, columns_, cellWidth_),
                    StepsToBoundary(dy, cy - r, cy + r, range.r0, range.r1, rows_, cellHeight_));
}

// Sharing the right cells is not enough: filing appends, so a body that is not at the end of each
// list would change places when filed again.
bool CollisionGrid::FiledLastIn(const CollisionBody& body, const CellRange& range) const {
    if (range.c1 < range.c0 || range.r1 < range.r0) return false;
    if (body.cells.size() !=
        static_cast<size_t>(range.c1 - range.c0 + 1) * static_cast<size_t>(range.r1 - range.r0 + 1)) {
        return false;
    }
    size_t k = 0;
    for (int32_t row = range.r0; row <= range.r1; ++row) {
        for (int32_t column = range.c0; column <= range.c1; ++column, ++k) {
            const BodyCellEntry& entry = body.cells[k];
            const CollisionGridCell& cell =
                cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
            if (entry.cell != &cell || cell.count <= 0 || entry.position != cell.count - 1) return false;
            const auto last = static_cast<size_t>(entry.position);
            if (cell.bodies[last] != &body || cell.positions[last] != static_cast<int32_t>(k)) return false;
        }
    }
    return true;
}

// Keeps the rule that entry k of a body names a cell and a position where that cell holds the body
// and the number k. A body that is not in use is just taken out of its cells.
void CollisionGrid::RefreshBody(CollisionBody& body) {
    const bool filed = body.inUse && body.owner != nullptr && !cells_.empty();
    CellRange range;
    if (filed) {
        // The radius must be current before the range is worked out from it.
        body.UpdateMask();
        body.UpdateShape();
        range = RangeAt(body, body.owner->x, body.owner->y);
        // Unfiling and filing again would leave every cell as it is.
        if (FiledLastIn(body, range)) return;
    }
    for (BodyCellEntry& entry : body.cells) {
        CollisionGridCell* cell = entry.cell;
        const int32_t p = entry.position;
        if (cell == nullptr || p < 0 || p >= cell->count) continue;
        if (cell->bodies[static_cast<size_t>(p)] == nullptr ||
            cell->bodies[static_cast<size_t>(p)]->slotIndex != body.slotIndex) {
            continue;  // stale entry
        }
        // Removal moves the last body into the gap: taking B out of A, B, C leaves A, C. C's own
        // entry is then corrected through the entry number stored beside it.
        const int32_t last = cell->count - 1;
        CollisionBody* moved = cell->bodies[static_cast<size_t>(last)];
        const int32_t movedPos = cell->positions[static_cast<size_t>(last)];
        cell->bodies[static_cast<size_t>(p)] = moved;
        cell->positions[static_cast<size_t>(p)] = movedPos;
        cell->bodies.pop_back();
        cell->positions.pop_back();
        cell->count = last;
        if (moved != &body && movedPos >= 0 && static_cast<size_t>(movedPos) < moved->cells.size()) {
            moved->cells[static_cast<size_t>(movedPos)].position = p;
        }
    }
    body.cells.clear();
    if (!filed) return;
    int32_t k = 0;
    for (int32_t row = range.r0; row <= range.r1; ++row) {
        for (int32_t column = range.c0; column <= range.c1; ++column, ++k) {
            CollisionGridCell& cell = Cell(column, row);
            body.cells.push_back(BodyCellEntry{&cell, cell.count});
            cell.bodies.push_back(&body);
            cell.positions.push_back(k);
            cell.count += 1;
        }
    }
}

namespace {
// trunc(scaled) as a cell number, within -1 .. count (either bound already
// out of the grid, so no out-of-range conversion happens); not a number
// gives -1.
int32_t TruncatedCell(float scaled, int32_t count) {
    if (!(scaled > -1.0f)) return -1;
    if (scaled >= static_cast<float>(count)) return count;
    return static_cast<int32_t>(scaled);  // towards zero: -0.5 is cell 0
}
}  // namespace

// Unlike ClampedCell, this leaves out spans that lie wholly off the grid: with 10 cells, 11 to 12
// gives first 10 and last 9, an empty loop for the caller.
void CollisionGrid::SweptSpan(float lo, float hi, float inverse, int32_t count, int32_t& first, int32_t& last) {
    first = std::max(0, TruncatedCell(lo * inverse, count));
    last = std::min(count - 1, TruncatedCell(hi * inverse, count));
}

// Covers the whole rectangle between the start and end of one step of motion, so a diagonal move
// also yields cells off its path. The pointers hold until the grid is rebuilt.
void CollisionGrid::SweptCells(const CollisionBody& body, std::vector<CollisionGridCell*>& out) {
    out.clear();
    if (cells_.empty() || body.owner == nullptr) return;
    const InstanceRecord& o = *body.owner;
    const double cx = body.left + o.x;
    const double cy = body.top + o.y;
    const double dx = Builtin_lengthdir_x(o.speed, o.direction);
    const double dy = Builtin_lengthdir_y(o.speed, o.direction);
    const float fx = ToFloat(cx), fx2 = ToFloat(cx + dx);
    const float fy = ToFloat(cy), fy2 = ToFloat(cy + dy);
    const float r = ToFloat(body.radius);
    int32_t a0, a1, b0, b1;
    SweptSpan(std::min(fx, fx2) - r, std::max(fx, fx2) + r, inverseWidth_, columns_, a0, a1);
    SweptSpan(std::min(fy, fy2) - r, std::max(fy, fy2) + r, inverseHeight_, rows_, b0, b1);
    for (int32_t row = b0; row <= b1; ++row) {
        for (int32_t column = a0; column <= a1; ++column) out.push_back(&Cell(column, row));
    }
}

}  // namespace vrt
