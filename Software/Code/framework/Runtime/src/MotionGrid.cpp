/*
 * Keeps a grid of free and blocked cells and finds eight-way routes through it with an A* search.
 * Cells start at 0; collision bodies or single calls mark them, and the search treats nonzero
 * cells as blocked. They lie row by row in one array, index = column + row * columns, and -1
 * stands for a point without a cell. A grid refused at creation has no cells, which marking and
 * searching test before they divide by cell sizes.
 */
#include "vrt/MotionGrid.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "vrt/CollisionGeometry.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Paths.h"

namespace vrt {

MotionGrid* CreateMotionGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                             int32_t cellHeight) {
    auto* grid = new MotionGrid();
    grid->left = left;
    grid->top = top;
    // The product is taken in 64 bits so that large counts cannot wrap below the limit: 65536 x
    // 65536 would be 0 in 32 bits. A refused grid is still returned, so callers get a non-null
    // pointer either way.
    if (columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        static_cast<int64_t>(columns) * rows > kMaxMotionGridCells) {
        RuntimeLog(kLogWarning, "mp_grid_create - refused %d x %d cells of %d x %d pixels: the grid stays empty\n",
                   columns, rows, cellWidth, cellHeight);
        return grid;
    }
    grid->columns = columns;
    grid->rows = rows;
    grid->cellWidth = cellWidth;
    grid->cellHeight = cellHeight;
    grid->cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    return grid;
}

// Takes pixels relative to the grid's corner, so the caller subtracts left and top first. The
// negated comparisons also turn NaN into -1. With 10 columns of 32 x 32 pixels, the point (70, 40)
// gives 70 / 32 + 10 * (40 / 32) = 12.
int32_t MotionGridCellOfPoint(const MotionGrid& grid, double px, double py) {
    if (grid.cellWidth <= 0 || grid.cellHeight <= 0) return -1;
    if (!(px < static_cast<double>(grid.columns) * grid.cellWidth)) return -1;
    if (!(py < static_cast<double>(grid.rows) * grid.cellHeight)) return -1;
    int32_t tx = 0, ty = 0;
    if (!TruncToInt(px, tx) || !TruncToInt(py, ty)) return -1;
    return tx / grid.cellWidth + grid.columns * (ty / grid.cellHeight);
}

void MotionGridSetCell(MotionGrid& grid, int32_t column, int32_t row, uint8_t value) {
    if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return;
    grid.cells[static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(grid.columns)] = value;
}

void MotionGridAddInstanceCells(MotionGrid& grid, InstanceRecord* record) {
    if (record == nullptr || record->collisionBody == nullptr || grid.cells.empty()) return;
    auto* body = static_cast<CollisionBody*>(record->collisionBody);
    if (body->owner == nullptr) return;
    body->ComputeCorners();
    const int64_t cw = grid.cellWidth;
    const int64_t ch = grid.cellHeight;
    // The range starts one cell early and is clipped to the grid; BodyRectTest then settles each
    // cell. With left 0, width 32 and corners from 70 to 100, columns 70 / 32 - 1 = 1 to 100 / 32
    // = 3 are tested.
    const int64_t c0 = std::max<int64_t>(0, (int64_t{body->cornerMinX} - grid.left) / cw - 1);
    const int64_t c1 = (int64_t{body->cornerMaxX} - grid.left) / cw;
    const int64_t r0 = std::max<int64_t>(0, (int64_t{body->cornerMinY} - grid.top) / ch - 1);
    const int64_t r1 = (int64_t{body->cornerMaxY} - grid.top) / ch;
    for (int64_t c = c0; c <= c1 && c < grid.columns; ++c) {
        for (int64_t r = r0; r <= r1 && r < grid.rows; ++r) {
            const int64_t l = grid.left + c * cw;
            const int64_t t = grid.top + r * ch;
            const PixelRect rect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(l + cw),
                                 static_cast<int32_t>(t + ch)};
            if (BodyRectTest(*body, rect)) MotionGridSetCell(grid, static_cast<int32_t>(c), static_cast<int32_t>(r), 1);
        }
    }
}

namespace {

struct Node {
    int32_t column;
    int32_t row;
    int32_t cost;
    int32_t priority;
};

// Array heap, smallest priority on top: append and sift up; the last element
// into the top and sift down. Ties leave in the order these steps give.
class NodeHeap {
public:
    bool Empty() const { return nodes_.empty(); }
    size_t Size() const { return nodes_.size(); }
    const Node& Top() const { return nodes_.front(); }
    void Push(const Node& n) {
        nodes_.push_back(n);
        size_t i = nodes_.size() - 1;
        while (i > 0) {
            const size_t parent = (i - 1) / 2;
            if (!(nodes_[i].priority < nodes_[parent].priority)) break;
            std::swap(nodes_[i], nodes_[parent]);
            i = parent;
        }
    }
    // The heap must not be empty: front and back are read unchecked.
    Node Pop() {
        const Node top = nodes_.front();
        nodes_.front() = nodes_.back();
        nodes_.pop_back();
        size_t i = 0;
        const size_t n = nodes_.size();
        for (;;) {
            const size_t l = 2 * i + 1;
            const size_t r = l + 1;
            size_t smallest = i;
            if (l < n && nodes_[l].priority < nodes_[smallest].priority) smallest = l;
            if (r < n && nodes_[r].priority < nodes_[smallest].priority) smallest = r;
            if (smallest == i) break;
            std::swap(nodes_[i], nodes_[smallest]);
            i = smallest;
        }
        return top;
    }

private:
    std::vector<Node> nodes_;
};

// Directions i and (i + 4) % 8 are opposite, even i are straight steps and odd i diagonals. The
// search relies on both, so the two tables must keep this order.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

}  // namespace

int32_t MotionGridNearestCell(const MotionGrid& grid, double x, double y) {
    if (grid.cells.empty()) return -1;
    // The point is shifted by half a cell before the division: with left 0 and cells 32 wide, x =
    // 48 gives 32 / 32 = column 1, while x = 10 gives -6 and is refused.
    const double sx = x - grid.left - grid.cellWidth / 2;
    const double sy = y - grid.top - grid.cellHeight / 2;
    if (!(sx >= 0 && sx <= static_cast<double>(grid.cellWidth) * grid.columns)) return -1;
    if (!(sy >= 0 && sy <= static_cast<double>(grid.cellHeight) * grid.rows)) return -1;
    return MotionGridCellOfPoint(grid, sx, sy);
}

bool MotionGridFindPath(const MotionGrid& grid, PathValue& path, double xs, double ys, double xg, double yg) {
    PathClearPoints(path);
    if (grid.cells.empty() || grid.cellWidth <= 0 || grid.cellHeight <= 0) return false;
    const int32_t s = MotionGridNearestCell(grid, xs, ys);
    if (s < 0) return false;
    const int32_t g = MotionGridNearestCell(grid, xg, yg);
    if (g < 0) return false;
    const int32_t cols = grid.columns;
    const int32_t sc = s % cols, sr = s / cols;
    const int32_t gc = g % cols, gr = g / cols;
    const size_t count = grid.cells.size();
    std::vector<uint8_t> closed(count, 0);
    // Holds the priority of each queued cell, 0 while it is not queued. A neighbour's priority is
    // at least 10, so 0 is free for that meaning.
    std::vector<int32_t> open(count, 0);
    std::vector<int32_t> back(count, 0);
    auto index = [cols](int32_t c, int32_t r) { return static_cast<size_t>(c) + static_cast<size_t>(r) * cols; };
    // Ten times the longer axis distance does not exceed the real cost, as a step costs 10 or 14
    // and covers at most one cell per axis. So the first time the goal is popped, its route is a
    // cheapest one.
    auto estimate = [gc, gr](int32_t c, int32_t r) { return 10 * std::max(std::abs(gc - c), std::abs(gr - r)); };
    NodeHeap heaps[2];
    int current = 0;
    const Node start{sc, sr, 0, estimate(sc, sr)};
    heaps[0].Push(start);
    open[index(sc, sr)] = start.priority;
    while (!heaps[current].Empty()) {
        const Node n = heaps[current].Pop();
        open[index(n.column, n.row)] = 0;
        closed[index(n.column, n.row)] = 1;
        if (n.column == gc && n.row == gr) {
            // Walks from the goal back to the start, adding at the front, so the path ends up in
            // travel order: exact start, cell centres, exact goal.
            int32_t c = gc, r = gr;
            PathAddPointFront(path, xg, yg);
            while (c != sc || r != sr) {
                const int32_t dir = back[index(c, r)];
                PathAddPointFront(path, c * grid.cellWidth + grid.cellWidth / 2 + grid.left,
                                  r * grid.cellHeight + grid.cellHeight / 2 + grid.top);
                c += kDx[dir];
                r += kDy[dir];
            }
            PathAddPointFront(path, xs, ys);
            PathFinalise(path);
            return true;
        }
        for (int i = 0; i < 8; ++i) {
            const int32_t c = n.column + kDx[i];
            const int32_t r = n.row + kDy[i];
            if (c < 0 || c > cols - 1 || r < 0 || r > grid.rows - 1) continue;
            const size_t k = index(c, r);
            if (grid.cells[k] != 0 || closed[k]) continue;
            const int32_t cost = n.cost + ((i % 2) == 0 ? 10 : 14);
            // From a start at (0, 0) to a goal at (3, 1), the straight step to (1, 0) gets 10 + 20
            // = 30 and the diagonal to (1, 1) gets 14 + 20 = 34.
            const int32_t priority = cost + estimate(c, r);
            if (open[k] == 0) {
                open[k] = priority;
                heaps[current].Push(Node{c, r, cost, priority});
                back[k] = (i + 4) % 8;
            } else if (priority < open[k]) {
                open[k] = priority;
                back[k] = (i + 4) % 8;
                // The heap cannot change a priority in place. Entries move to the other heap until
                // the old one for this cell is on top and dropped; then the smaller heap is
                // emptied into the larger, the cell is pushed anew, and current names the heap
                // that holds everything.
                NodeHeap& cur = heaps[current];
                NodeHeap& other = heaps[1 - current];
                while (!cur.Empty() && !(cur.Top().column == c && cur.Top().row == r)) other.Push(cur.Pop());
                if (!cur.Empty()) cur.Pop();
                const int receiving = cur.Size() > other.Size() ? current : 1 - current;
                NodeHeap& into = heaps[receiving];
                NodeHeap& from = heaps[1 - receiving];
                while (!from.Empty()) into.Push(from.Pop());
                into.Push(Node{c, r, cost, priority});
                current = receiving;
            }
        }
    }
    return false;
}

}  // namespace vrt
