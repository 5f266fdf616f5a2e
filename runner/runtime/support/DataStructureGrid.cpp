// CDS_GRID: the column-major grid of values.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "core/Random.h"
#include "core/Stream.h"
#include "support/DataStructureText.h"
#include "support/DataStructures.h"

namespace tarvo {
namespace {

// A non-negative size; a grid beyond DS_GRID_MAX_CELLS is a failed allocation.
void checkedSize(int32_t& width, int32_t& height) {
    // Both arguments are references, so the caller goes on with the corrected sizes.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The product is taken in 64 bits: 65536 by 65536 is 2^32, which does not fit 32 bits and
    // could slip under the limit.
    if (int64_t(width) * height > DS_GRID_MAX_CELLS) throw std::bad_alloc();
}

// floor/ceil of a disk bound as a cell index clamped to [-1, limit]; NaN
// gives an empty range through `empty`.
int32_t boundIndex(double v, int32_t limit, bool& empty) {
    // NaN must be caught first: it fails both comparisons below and would reach the cast, whose
    // result is then undefined.
    if (std::isnan(v)) {
        empty = true;
        return 0;
    }
    if (v < -1.0) return -1;
    // Clamping comes before the cast for the same reason, since a double outside the int32_t range
    // has no defined conversion.
    if (v > static_cast<double>(limit)) return limit;
    return static_cast<int32_t>(v);
}

RVALUE real(double v) { return RVALUE::Real(v); }

}  // namespace

// The rim belongs to the disk. With centre (2, 2) and radius 1, cell (3, 2) has 1 <= 1 and is
// inside, while (3, 3) has 2 and is outside.
bool CDS_GRID::Area::contains(int32_t x, int32_t y) const {
    if (!disk) return true;
    const double dx = x - xm, dy = y - ym;
    return dx * dx + dy * dy <= r * r;
}

CDS_GRID::CDS_GRID(int32_t width, int32_t height) { RESIZE(width, height); }

// Keeps the cells both sizes share, drops the rest and fills new ones with a default RVALUE. A
// cell lies at x * height + y, so a new height moves the columns: (1, 0) goes from slot 2 to slot
// 3 when the height grows from 2 to 3. That is why the cells are moved one by one into new
// storage.
void CDS_GRID::RESIZE(int32_t width, int32_t height) {
    checkedSize(width, height);
    if (width == width_ && height == height_) return;
    // Allocated before anything is changed, so a failed allocation leaves the grid as it was.
    DsValues cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int32_t keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int32_t x = 0; x < keepW; ++x)
        for (int32_t y = 0; y < keepH; ++y)
            cells[static_cast<size_t>(x) * height + y] = std::move(cell(x, y));
    // The old storage and size must stay in place until the loop is done, because cell() still
    // reads through them.
    cells_ = std::move(cells);
    width_ = width;
    height_ = height;
}

// A null source empties the grid.
void CDS_GRID::ASSIGN(const CDS_GRID* source) {
    if (source == this) return;
    if (!source) return RESIZE(0, 0);
    *this = *source;
}

void CDS_GRID::CLEAR(const RVALUE& value) {
    for (auto& c : cells_) c = value;
}

// Outside the grid the result is a default RVALUE, which a caller cannot tell from a cell holding
// that same value.
RVALUE CDS_GRID::GET_CELL(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return RVALUE{};
    return cell(x, y);
}

void CDS_GRID::CELL_OPERATION(int32_t operation, int32_t x, int32_t y, const RVALUE& value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    DOOPERATION(operation, cell(x, y), value);
}

// The corners may come in any order and both belong to the area. A rectangle wholly outside ends
// with its first index above its last, so visit does nothing: in a grid 5 wide, columns 7 to 9
// become 7 to 4.
CDS_GRID::Area CDS_GRID::rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Area a;
    a.x0 = std::max(0, std::min(x1, x2));
    a.x1 = std::min(width_ - 1, std::max(x1, x2));
    a.y0 = std::max(0, std::min(y1, y2));
    a.y1 = std::min(height_ - 1, std::max(y1, y2));
    return a;
}

// Gives the box around the disk, and contains() later drops the corners. For xm 2.5 and r 1 the
// columns are 1 to 4, but 1 and 4 are 1.5 away and drop out.
CDS_GRID::Area CDS_GRID::circle(double xm, double ym, double r) const {
    Area a;
    bool empty = false;
    a.x0 = std::max(0, boundIndex(std::floor(xm - r), width_, empty));
    a.x1 = std::min(width_ - 1, boundIndex(std::ceil(xm + r), width_, empty));
    a.y0 = std::max(0, boundIndex(std::floor(ym - r), height_, empty));
    a.y1 = std::min(height_ - 1, boundIndex(std::ceil(ym + r), height_, empty));
    // One empty range is enough to stop the walk, so a NaN in any bound only has to close the
    // columns.
    if (empty) a.x1 = a.x0 - 1;
    a.disk = true;
    a.xm = xm;
    a.ym = ym;
    a.r = r;
    return a;
}

// Walks column by column, y fastest, and ends the whole walk when f returns false. There is no
// bounds check here: the area must already be clamped, as rectangle and circle do.
template <class F> void CDS_GRID::visit(const Area& area, F&& f) const {
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.contains(x, y) && !f(x, y)) return;
}

void CDS_GRID::operate(const Area& area, int32_t operation, const RVALUE& value) {
    visit(area, [&](int32_t x, int32_t y) {
        DOOPERATION(operation, cell(x, y), value);
        return true;
    });
}

void CDS_GRID::REGION_OPERATION(int32_t operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                const RVALUE& value) {
    operate(rectangle(x1, y1, x2, y2), operation, value);
}

void CDS_GRID::DISK_OPERATION(int32_t operation, double xm, double ym, double r, const RVALUE& value) {
    operate(circle(xm, ym, r), operation, value);
}

// Applies the operation cell by cell from a source rectangle to the place at (xpos, ypos). The
// source is clamped first without moving the destination: with x1 = -1 it is source column 0 that
// lands on xpos.
void CDS_GRID::GRID_OPERATION(int32_t operation, const CDS_GRID& source, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t xpos, int32_t ypos) {
    // 64-bit throughout: positions far outside either grid must not overflow.
    int64_t sx1 = std::max(0, std::min(x1, x2)), sx2 = std::min(source.width_ - 1, std::max(x1, x2));
    int64_t sy1 = std::max(0, std::min(y1, y2)), sy2 = std::min(source.height_ - 1, std::max(y1, y2));
    int64_t px = xpos, py = ypos;
    // A destination left of the grid loses its leading source columns: xpos -2 skips two of them
    // and starts at column 0.
    if (px < 0) {
        sx1 -= px;
        px = 0;
    }
    if (py < 0) {
        sy1 -= py;
        py = 0;
    }
    // Trims what would run past the far edge. For a grid 5 wide, px 3 and source columns 0 to 3,
    // sx2 becomes 0 + 5 - 1 - 3 = 1, which fills columns 3 and 4.
    if (px + (sx2 - sx1) > width_ - 1) sx2 = sx1 + width_ - 1 - px;
    if (py + (sy2 - sy1) > height_ - 1) sy2 = sy1 + height_ - 1 - py;
    if (sx1 > sx2 || sy1 > sy2) return;
    // Walk away from the destination so that, within one grid, every source
    // cell is read before a write lands on it.
    const bool xUp = sx1 >= px, yUp = sy1 >= py;
    // Moving columns 0 to 2 one to the right visits them as 2, 1, 0. The direction of y matters
    // only when the columns do not shift, since otherwise a column's reads and writes are in
    // different columns.
    for (int64_t i = 0; i <= sx2 - sx1; ++i) {
        const int64_t sx = xUp ? sx1 + i : sx2 - i;
        for (int64_t j = 0; j <= sy2 - sy1; ++j) {
            const int64_t sy = yUp ? sy1 + j : sy2 - j;
            const RVALUE& from = source.cell(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            RVALUE& to = cell(static_cast<int32_t>(px + sx - sx1), static_cast<int32_t>(py + sy - sy1));
            if (&from != &to) {
                DOOPERATION(operation, to, from);
            } else {
                // Source and target are the same cell here, so the value is copied to stay fixed
                // while the target changes.
                const RVALUE copy = from;
                DOOPERATION(operation, to, copy);
            }
        }
    }
}

// Strings are skipped and not counted in reals. An area without reals returns the starting values
// of Stats.
CDS_GRID::Stats CDS_GRID::stats(const Area& area) const {
    Stats s;
    visit(area, [&](int32_t x, int32_t y) {
        const RVALUE& c = cell(x, y);
        if (c.kind == VALUE_STRING) return true;
        s.sum += c.real;
        if (c.real > s.max) s.max = c.real;
        if (c.real < s.min) s.min = c.real;
        ++s.reals;
        return true;
    });
    return s;
}

// Finds the first match in the order of visit: lowest x, then lowest y. Without a match the
// position is (0, 0), the same as a match in the first cell, so only the returned flag tells them
// apart.
bool CDS_GRID::search(const Area& area, const RVALUE& value, int32_t& fx, int32_t& fy) const {
    bool found = false;
    fx = fy = 0;
    visit(area, [&](int32_t x, int32_t y) {
        if (COMPAREVAL(cell(x, y), value) != 0) return true;
        found = true;
        fx = x;
        fy = y;
        return false;
    });
    return found;
}

// AREA and EXPR are pasted into the body, so they must use the parameter names given in ARGS and
// the local s.
#define KX_GRID_STATS(NAME, AREA, ARGS, EXPR) \
    RVALUE CDS_GRID::NAME ARGS const {        \
        const Stats s = stats(AREA);          \
        return real(EXPR);                    \
    }

KX_GRID_STATS(GET_SUM, rectangle(x1, y1, x2, y2), (int32_t x1, int32_t y1, int32_t x2, int32_t y2), s.sum)
KX_GRID_STATS(GET_MAX, rectangle(x1, y1, x2, y2), (int32_t x1, int32_t y1, int32_t x2, int32_t y2), s.max)
KX_GRID_STATS(GET_MIN, rectangle(x1, y1, x2, y2), (int32_t x1, int32_t y1, int32_t x2, int32_t y2), s.min)
KX_GRID_STATS(GET_MEAN, rectangle(x1, y1, x2, y2), (int32_t x1, int32_t y1, int32_t x2, int32_t y2),
              s.reals ? s.sum / static_cast<double>(s.reals) : 0.0)
KX_GRID_STATS(GET_DISK_SUM, circle(xm, ym, r), (double xm, double ym, double r), s.sum)
KX_GRID_STATS(GET_DISK_MAX, circle(xm, ym, r), (double xm, double ym, double r), s.max)
KX_GRID_STATS(GET_DISK_MIN, circle(xm, ym, r), (double xm, double ym, double r), s.min)
KX_GRID_STATS(GET_DISK_MEAN, circle(xm, ym, r), (double xm, double ym, double r),
              s.reals ? s.sum / static_cast<double>(s.reals) : 0.0)
#undef KX_GRID_STATS

#define KX_GRID_SEARCH(NAME, AREA, ARGS, EXPR)              \
    RVALUE CDS_GRID::NAME ARGS const {                      \
        int32_t x = 0, y = 0;                               \
        const bool found = search(AREA, value, x, y);       \
        return real(EXPR);                                  \
    }

#define KX_RECT_ARGS (int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RVALUE& value)
#define KX_DISK_ARGS (double xm, double ym, double r, const RVALUE& value)
KX_GRID_SEARCH(VALUE_EXISTS, rectangle(x1, y1, x2, y2), KX_RECT_ARGS, found ? 1.0 : 0.0)
KX_GRID_SEARCH(VALUE_X, rectangle(x1, y1, x2, y2), KX_RECT_ARGS, (static_cast<void>(found), x))
KX_GRID_SEARCH(VALUE_Y, rectangle(x1, y1, x2, y2), KX_RECT_ARGS, (static_cast<void>(found), y))
KX_GRID_SEARCH(VALUE_DISK_EXISTS, circle(xm, ym, r), KX_DISK_ARGS, found ? 1.0 : 0.0)
KX_GRID_SEARCH(VALUE_DISK_X, circle(xm, ym, r), KX_DISK_ARGS, (static_cast<void>(found), x))
KX_GRID_SEARCH(VALUE_DISK_Y, circle(xm, ym, r), KX_DISK_ARGS, (static_cast<void>(found), y))
#undef KX_RECT_ARGS
#undef KX_DISK_ARGS
#undef KX_GRID_SEARCH

void CDS_GRID::SHUFFLE() {
    // Eight exchanges a cell: a 2 by 3 grid makes 48. An empty grid makes none, so RANDOM_BELOW is
    // not asked for a number below 0.
    const int64_t exchanges = int64_t(8) * width_ * height_;
    for (int64_t k = 0; k < exchanges; ++k) {
        // The order of the four draws is part of the result: another order gives another
        // arrangement from the same random numbers.
        const int32_t xa = static_cast<int32_t>(RANDOM_BELOW(static_cast<uint32_t>(width_)));
        const int32_t xb = static_cast<int32_t>(RANDOM_BELOW(static_cast<uint32_t>(width_)));
        const int32_t ya = static_cast<int32_t>(RANDOM_BELOW(static_cast<uint32_t>(height_)));
        const int32_t yb = static_cast<int32_t>(RANDOM_BELOW(static_cast<uint32_t>(height_)));
        if (xa != xb || ya != yb) std::swap(cell(xa, ya), cell(xb, yb));
    }
}

// After the size come the cells in storage order, column by column; READFROMSTRING depends on
// exactly this layout.
std::string CDS_GRID::WRITETOSTRING() const {
    return ds_detail::writeText(DS_TYPE_GRID, [&](CSTREAM& s) {
        s.WRITEINTEGER(width_);
        s.WRITEINTEGER(height_);
        for (const auto& c : cells_) WRITEVALUE(s, c);
    });
}

bool CDS_GRID::READFROMSTRING(const std::string& text) {
    return ds_detail::readText(*this, text, DS_TYPE_GRID, [](CDS_GRID& t, CSTREAM& s) {
        const int32_t width = ds_detail::readInteger(s);
        const int32_t height = ds_detail::readInteger(s);
        // Checked before RESIZE, so the announced size cannot cause an allocation the text does
        // not back: 2 by 3 cells need at least 96 bytes still to come.
        if (width < 0 || height < 0 || !s.CountFits(int64_t(width) * height, ds_detail::kValueBytes))
            throw DsTextError("the grid text announces " + std::to_string(width) + " by " + std::to_string(height) +
                              " cells that it does not hold");
        t.RESIZE(width, height);
        for (auto& c : t.cells_) c = READVALUE(s);
    });
}

}  // namespace tarvo
