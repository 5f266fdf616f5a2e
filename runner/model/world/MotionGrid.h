#pragma once
// Motion grids: a grid of equal cells over part of a room, with forbidden
// cells, and a breadth-first search for a path through the free ones; the
// unit MOTION_GRID keeps the grids in numbered slots (ids are slot indices,
// the lowest free slot is reused).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

class CINSTANCE;
class CPATH;

// Grids of more cells than this are refused.
inline constexpr int64_t MOTION_GRID_MAXCELLS = 16777216;

class CGRID {
public:
    // The cell sizes as given (with a size of 0 or below the grid covers
    // no point of the room: every search fails and no rectangle or instance
    // marks a cell); negative counts become 0.
    CGRID(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);

    void CLEARALL();
    void CLEARCELL(int32_t column, int32_t row);
    void ADDCELL(int32_t column, int32_t row);
    // Every cell the rectangle (corners in any order, room coordinates)
    // touches.
    void CLEARRECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ADDRECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The cells the instance's bounding box covers; with precise, only those
    // its mask meets.
    void ADDINSTANCE(const CINSTANCE* instance, bool precise);
    // A path from the start to the goal through free cells (diagonal steps
    // when allowed), written into `path` as a straight open path: the exact
    // start, the centres of the cells between, the exact goal. False, path
    // untouched, when there is none.
    bool FINDPATH(CPATH* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
    // Every cell as a filled rectangle, red when forbidden, green otherwise.
    void DRAW() const;

    // The value of a cell (0 free, -1 forbidden); -1 outside the grid.
    int32_t CELL(int32_t column, int32_t row) const;
    // Column and row of a room coordinate (truncating towards zero); only
    // for cells of a size other than 0.
    int64_t COLUMNOF(int64_t x) const;
    int64_t ROWOF(int64_t y) const;

    int32_t left, top;
    int32_t cellwidth, cellheight;
    int32_t columns, rows;
    // Column after column: cell (h, v) is at h * rows + v.
    std::vector<int32_t> cells;
    // When set, each search copies the cell values here as the wave left
    // them (before they are reset), for showing a search.
    std::vector<int32_t>* wave_capture = nullptr;

private:
    void setRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    bool cellRange(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t& c1, int32_t& r1, int32_t& c2,
                   int32_t& r2) const;
    std::size_t index(int32_t h, int32_t v) const {
        return static_cast<std::size_t>(h) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(v);
    }
    int32_t& at(int32_t h, int32_t v) { return cells[index(h, v)]; }
    std::vector<int32_t> queue_;
};

// The table. Every operation but create does nothing (or answers false) for
// an id that names no grid.
int32_t MOTION_GRID_CREATE(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                           int32_t cellHeight);
void MOTION_GRID_DESTROY(int32_t id);
void MOTION_GRID_CLEARALL(int32_t id);
void MOTION_GRID_CLEARCELL(int32_t id, int32_t column, int32_t row);
void MOTION_GRID_ADDCELL(int32_t id, int32_t column, int32_t row);
void MOTION_GRID_CLEARRECTANGLE(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MOTION_GRID_ADDRECTANGLE(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MOTION_GRID_ADDINSTANCE(int32_t id, const CINSTANCE* instance, bool precise);
bool MOTION_GRID_PATH(int32_t id, CPATH* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                      bool diagonal);
void MOTION_GRID_DRAW(int32_t id);
// The grid of an id, or none.
CGRID* MOTION_GRID_DATA(int32_t id);
// Number of slots (free ones included).
int32_t MOTION_GRID_COUNT();
// Frees every grid (start of a run, tests).
void MOTION_GRID_RESET();

}  // namespace tarvo
