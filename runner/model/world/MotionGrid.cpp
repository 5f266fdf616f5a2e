/*
 * Keeps grids of cells in numbered slots and searches them for a path from one room point to
 * another. The MOTION_GRID functions look a grid up by id and pass the call on, so an unknown id
 * ends there. Marking calls turn room rectangles into clamped cell ranges through cellRange.
 * FINDPATH floods distances outwards from the start inside the same cell array that holds the
 * forbidden marks, walks back from the goal, and then wipes the distances. Between calls a cell is
 * therefore 0 or -1, and each search relies on that.
 */
#include "world/MotionGrid.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "instances/Instance.h"
#include "resources/Path.h"

namespace tarvo {

namespace {

// Free must be 0 and forbidden negative, because a running search stores its distances in the same
// cells as positive numbers.
constexpr int32_t kFree = 0;
constexpr int32_t kForbidden = -1;
constexpr TGRAPHICSCOLOR kRed = 255;
constexpr TGRAPHICSCOLOR kGreen = 32768;

// An empty pointer marks a free slot. Grids are held by pointer, so a CGRID* handed out stays good
// when the vector grows.
std::vector<std::unique_ptr<CGRID>> g_grids;

}  // namespace

// The cell vector is sized from the clamped members, not the parameters. This works because
// columns and rows are declared before cells in the class.
CGRID::CGRID(int32_t l, int32_t t, int32_t c, int32_t r, int32_t cw, int32_t ch)
    : left(l),
      top(t),
      cellwidth(cw),
      cellheight(ch),
      columns(std::max(c, 0)),
      rows(std::max(r, 0)),
      cells(static_cast<size_t>(columns) * static_cast<size_t>(rows), kFree) {}

// The 64-bit parameter keeps the subtraction from overflowing. With left 100 and cellwidth 32, x =
// 170 gives 70 / 32 = column 2.
int64_t CGRID::COLUMNOF(int64_t x) const { return (x - left) / cellwidth; }
int64_t CGRID::ROWOF(int64_t y) const { return (y - top) / cellheight; }

// Outside counts as forbidden, so a caller can probe neighbours without testing bounds first.
int32_t CGRID::CELL(int32_t column, int32_t row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) return kForbidden;
    return cells[index(column, row)];
}

void CGRID::CLEARALL() { std::fill(cells.begin(), cells.end(), kFree); }

void CGRID::CLEARCELL(int32_t column, int32_t row) {
    // Column and row need separate tests, since a row equal to rows would index the first cell of
    // the next column, not run off the array.
    if (column < 0 || column >= columns || row < 0 || row >= rows) return;
    at(column, row) = kFree;
}

void CGRID::ADDCELL(int32_t column, int32_t row) {
    if (column < 0 || column >= columns || row < 0 || row >= rows) return;
    at(column, row) = kForbidden;
}

// Turns two opposite corners into an inclusive range of columns and rows, clamped to the grid.
// With left 0, cellwidth 32 and 10 columns, x from 300 to 400 gives 9 to 12, clamped to 9 to 9. On
// false the outputs are not set.
bool CGRID::cellRange(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t& c1, int32_t& r1, int32_t& c2,
                      int32_t& r2) const {
    // Cells of no width or height cover nothing of the room: no rectangle
    // touches one (and no column or row is divided out of a size of 0).
    if (cellwidth == 0 || cellheight == 0) return false;
    const int64_t firstC = std::max<int64_t>(COLUMNOF(std::min(x1, x2)), 0);
    const int64_t lastC = std::min<int64_t>(COLUMNOF(std::max(x1, x2)), int64_t {columns} - 1);
    const int64_t firstR = std::max<int64_t>(ROWOF(std::min(y1, y2)), 0);
    const int64_t lastR = std::min<int64_t>(ROWOF(std::max(y1, y2)), int64_t {rows} - 1);
    // The range is empty when the rectangle lies past an edge, or when the grid has no columns or
    // rows and the last index is -1.
    if (firstC > lastC || firstR > lastR) return false;
    c1 = static_cast<int32_t>(firstC);
    c2 = static_cast<int32_t>(lastC);
    r1 = static_cast<int32_t>(firstR);
    r2 = static_cast<int32_t>(lastR);
    return true;
}

void CGRID::setRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    int32_t c1, r1, c2, r2;
    if (!cellRange(x1, y1, x2, y2, c1, r1, c2, r2)) return;
    for (int32_t h = c1; h <= c2; ++h)
        for (int32_t v = r1; v <= r2; ++v) at(h, v) = value;
}

void CGRID::CLEARRECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { setRectangle(x1, y1, x2, y2, kFree); }
void CGRID::ADDRECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    setRectangle(x1, y1, x2, y2, kForbidden);
}

// The bounding box picks the candidate cells. In precise mode the instance's own collision test
// then decides cell by cell.
void CGRID::ADDINSTANCE(const CINSTANCE* instance, bool precise) {
    if (instance == nullptr) return;
    int32_t c1, r1, c2, r2;
    if (!cellRange(instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom, c1, r1, c2,
                   r2))
        return;
    for (int32_t h = c1; h <= c2; ++h) {
        for (int32_t v = r1; v <= r2; ++v) {
            int32_t& cell = at(h, v);
            if (!precise) {
                cell = kForbidden;
                continue;
            }
            // A forbidden cell stays forbidden whatever the mask says, so the collision test is
            // skipped.
            if (cell == kForbidden) continue;
            const double x1 = static_cast<double>(int64_t {left} + int64_t {h} * cellwidth);
            const double y1 = static_cast<double>(int64_t {top} + int64_t {v} * cellheight);
            // The -1 stops at the cell's last pixel: a cell at 64 of width 32 is tested from 64 to
            // 95, leaving 96 to its neighbour.
            if (instance->COLLISION_RECTANGLE(x1, y1, x1 + cellwidth - 1, y1 + cellheight - 1, true))
                cell = kForbidden;
        }
    }
}

bool CGRID::FINDPATH(CPATH* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
    if (path == nullptr) return false;
    // The test must be made in room coordinates before any division: with left 100 and cellwidth
    // 32, x = 90 would truncate to column 0 and seem inside. With a cell size of 0 or below no
    // point passes, so nothing is divided by 0.
    const int64_t right = int64_t {left} + int64_t {columns} * cellwidth;
    const int64_t bottom = int64_t {top} + int64_t {rows} * cellheight;
    const auto inside = [&](int64_t x, int64_t y) { return left <= x && x < right && top <= y && y < bottom; };
    if (!inside(xs, ys) || !inside(xg, yg)) return false;
    const int32_t hs = static_cast<int32_t>(COLUMNOF(xs)), vs = static_cast<int32_t>(ROWOF(ys));
    const int32_t hg = static_cast<int32_t>(COLUMNOF(xg)), vg = static_cast<int32_t>(ROWOF(yg));
    if (at(hs, vs) == kForbidden || at(hg, vg) == kForbidden) return false;

    // The wave: each cell gets its distance from the start (the start 1).
    const auto open = [&](int32_t h, int32_t v) {
        // Only an untouched cell is open: a forbidden one holds -1 and one the wave has reached
        // holds a positive distance.
        return h >= 0 && h < columns && v >= 0 && v < rows && cells[index(h, v)] == kFree;
    };
    queue_.clear();
    // The start gets 1 and not 0, or it would still look free and be entered again.
    at(hs, vs) = 1;
    queue_.push_back(static_cast<int32_t>(index(hs, vs)));
    bool found = false;
    // Entries are not removed; head moves along while the loop body appends, so the size is read
    // anew each round.
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int32_t c = queue_[head];
        // Undoes index(): with 10 rows, entry 37 is column 3, row 7.
        const int32_t h = c / rows, v = c % rows;
        if (h == hg && v == vg) {
            found = true;
            break;
        }
        const int32_t d = cells[static_cast<size_t>(c)] + 1;
        // All eight neighbours are read before one is marked. Marking the left cell first would
        // make it look closed to the diagonal tests below.
        const bool l = open(h - 1, v), r = open(h + 1, v), u = open(h, v - 1), dn = open(h, v + 1);
        const bool dl = open(h - 1, v + 1), ul = open(h - 1, v - 1), dr = open(h + 1, v + 1), ur = open(h + 1, v - 1);
        const auto mark = [&](int32_t mh, int32_t mv) {
            at(mh, mv) = d;
            queue_.push_back(static_cast<int32_t>(index(mh, mv)));
        };
        if (l) mark(h - 1, v);
        if (r) mark(h + 1, v);
        if (u) mark(h, v - 1);
        if (dn) mark(h, v + 1);
        if (diagonal) {
            // The wave takes a diagonal step only if both cells beside it were open too.
            if (dl && dn && l) mark(h - 1, v + 1);
            if (ul && u && l) mark(h - 1, v - 1);
            if (dr && dn && r) mark(h + 1, v + 1);
            if (ur && u && r) mark(h + 1, v - 1);
        }
    }

    if (found) {
        // Back from the goal along values falling by one.
        std::vector<RWAYPOINT> points;
        points.push_back(RWAYPOINT {static_cast<double>(xg), static_cast<double>(yg), 100});
        // The first match wins, so straight steps are preferred to diagonal ones of equal
        // distance.
        static constexpr int32_t kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        const int32_t stepCount = diagonal ? 8 : 4;
        int32_t h = hg, v = vg;
        while (!(h == hs && v == vs)) {
            // Cells behind the start hold 2 or more, so the wanted value is at least 1 and cannot
            // match a free or forbidden cell. A goal of 4 leads over 3 and 2 to the start's 1.
            const int32_t want = at(h, v) - 1;
            int32_t k = 0;
            for (; k < stepCount; ++k) {
                const int32_t nh = h + kSteps[k][0], nv = v + kSteps[k][1];
                if (nh >= 0 && nh < columns && nv >= 0 && nv < rows && cells[index(nh, nv)] == want) break;
            }
            if (k == stepCount) break;  // cannot happen: every reached cell has a lower neighbour
            h += kSteps[k][0];
            v += kSteps[k][1];
            // Leaves before the start cell's centre is added, because the exact start point
            // follows the loop. With start and goal in one cell the path is just those two points.
            if (h == hs && v == vs) break;
            points.push_back(RWAYPOINT {static_cast<double>(int64_t {left} + int64_t {h} * cellwidth + cellwidth / 2),
                                        static_cast<double>(int64_t {top} + int64_t {v} * cellheight + cellheight / 2),
                                        100});
        }
        points.push_back(RWAYPOINT {static_cast<double>(xs), static_cast<double>(ys), 100});
        std::reverse(points.begin(), points.end());
        path->ASSIGNPOINTS(0, false, std::move(points));
    }

    if (wave_capture != nullptr) *wave_capture = cells;
    // Leftover distances would act as walls in the next search, so they are wiped whether or not
    // the goal was found.
    for (int32_t& cell : cells)
        if (cell > 0) cell = kFree;
    return found;
}

void CGRID::DRAW() const {
    GraphicsLayer& g = GRAPHICS();
    for (int32_t h = 0; h < columns; ++h) {
        for (int32_t v = 0; v < rows; ++v) {
            const TGRAPHICSCOLOR c = cells[index(h, v)] == kForbidden ? kRed : kGreen;
            const double x1 = static_cast<double>(int64_t {left} + int64_t {h} * cellwidth);
            const double y1 = static_cast<double>(int64_t {top} + int64_t {v} * cellheight);
            g.DrawRectangleExt(x1, y1, x1 + cellwidth, y1 + cellheight, c, c, c, c, false);
        }
    }
}

int32_t MOTION_GRID_CREATE(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                           int32_t cellHeight) {
    // Counted in 64 bits, as 70000 x 70000 does not fit in 32, and with negatives as 0, as in the
    // constructor. The limit also keeps each cell index within the 32-bit queue entries.
    const int64_t count = int64_t {std::max(columns, 0)} * int64_t {std::max(rows, 0)};
    if (count > MOTION_GRID_MAXCELLS) {
        LOG_WARNING("Motion grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " cells refused (more than " + std::to_string(MOTION_GRID_MAXCELLS) + ")",
                    "MOTION_GRID_CREATE");
        return -1;
    }
    auto grid = std::make_unique<CGRID>(left, top, columns, rows, cellWidth, cellHeight);
    for (size_t i = 0; i < g_grids.size(); ++i) {
        if (!g_grids[i]) {
            g_grids[i] = std::move(grid);
            return static_cast<int32_t>(i);
        }
    }
    g_grids.push_back(std::move(grid));
    return static_cast<int32_t>(g_grids.size() - 1);
}

CGRID* MOTION_GRID_DATA(int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= g_grids.size()) return nullptr;
    return g_grids[static_cast<size_t>(id)].get();
}

int32_t MOTION_GRID_COUNT() { return static_cast<int32_t>(g_grids.size()); }
void MOTION_GRID_RESET() { g_grids.clear(); }

// Empties the slot without erasing it, so the ids of later grids do not shift.
void MOTION_GRID_DESTROY(int32_t id) {
    if (MOTION_GRID_DATA(id) != nullptr) g_grids[static_cast<size_t>(id)].reset();
}
void MOTION_GRID_CLEARALL(int32_t id) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->CLEARALL();
}
void MOTION_GRID_CLEARCELL(int32_t id, int32_t column, int32_t row) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->CLEARCELL(column, row);
}
void MOTION_GRID_ADDCELL(int32_t id, int32_t column, int32_t row) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->ADDCELL(column, row);
}
void MOTION_GRID_CLEARRECTANGLE(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->CLEARRECTANGLE(x1, y1, x2, y2);
}
void MOTION_GRID_ADDRECTANGLE(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->ADDRECTANGLE(x1, y1, x2, y2);
}
void MOTION_GRID_ADDINSTANCE(int32_t id, const CINSTANCE* instance, bool precise) {
    if (CGRID* g = MOTION_GRID_DATA(id)) g->ADDINSTANCE(instance, precise);
}
bool MOTION_GRID_PATH(int32_t id, CPATH* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                      bool diagonal) {
    CGRID* g = MOTION_GRID_DATA(id);
    return g != nullptr && g->FINDPATH(path, xstart, ystart, xgoal, ygoal, diagonal);
}
void MOTION_GRID_DRAW(int32_t id) {
    if (const CGRID* g = MOTION_GRID_DATA(id)) g->DRAW();
}

}  // namespace tarvo
