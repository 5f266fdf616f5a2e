// Motion grids: the table, cells, rectangles, instances, the wave search and
// its path, drawing.
#include <gtest/gtest.h>

#include "graphics/RecordingGraphics.h"
#include "instances/Instance.h"
#include "resources/PreciseCollision.h"
#include "world/MotionGrid.h"
#include "resources/Path.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

using Pts = std::vector<std::pair<double, double>>;

// Keeps only the positions and drops each point's speed, so a whole path compares with a short
// list. A test that cares about speed reads `points` itself.
Pts Points(const CPATH& p) {
    Pts out;
    for (const auto& w : p.points) out.emplace_back(w.x, w.y);
    return out;
}

// Checked after searches: a mark that a search left behind in the cells would make this false, and
// later searches on the same grid would start from a dirty table.
bool OnlyFreeOrForbidden(const CGRID& g) {
    for (int32_t c : g.cells)
        if (c != 0 && c != -1) return false;
    return true;
}

// The grid table, the sprites and the precise collision hook are global. Grids are reset before
// each test as well as after, because the table test expects ids to start at 0; the sprites and
// the hook are put back only afterwards.
class Grids : public ::testing::Test {
protected:
    void SetUp() override { MOTION_GRID_RESET(); }
    void TearDown() override {
        MOTION_GRID_RESET();
        SPRITE_INIT();
        PRECISE_COLLISION() = PreciseCollision {};
    }
};

TEST_F(Grids, TheTwoThreeByThreeExamples) {
    const int32_t id = MOTION_GRID_CREATE(0, 0, 3, 3, 32, 32);
    MOTION_GRID_ADDCELL(id, 1, 1);
    CPATH path;
    ASSERT_TRUE(MOTION_GRID_PATH(id, &path, 16, 16, 80, 80, false));
    // Inner points are cell centres: row 1 of column 0 gives (16, 48). Going right first would be
    // just as short, so this also pins the tie: down to the corner, then across.
    EXPECT_EQ(Points(path), (Pts {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}));
    EXPECT_EQ(path.kind, 0);
    EXPECT_FALSE(path.closed);
    EXPECT_EQ(path.points[2].speed, 100);
    EXPECT_TRUE(OnlyFreeOrForbidden(*MOTION_GRID_DATA(id)));

    // Only (1, 0) forbidden, diagonals allowed: (1, 1) is not reached from
    // (0, 0) directly (its straight neighbour is forbidden) but from (0, 1),
    // so the path to it takes two steps.
    MOTION_GRID_CLEARALL(id);
    MOTION_GRID_ADDCELL(id, 1, 0);
    ASSERT_TRUE(MOTION_GRID_PATH(id, &path, 5, 5, 40, 40, true));
    // The ends keep the exact coordinates passed in, (5, 5) and (40, 40); only the cell between
    // them, (0, 1), appears as its centre.
    EXPECT_EQ(Points(path), (Pts {{5, 5}, {16, 48}, {40, 40}}));
    // With (1, 0) free the diagonal is taken at once.
    MOTION_GRID_CLEARCELL(id, 1, 0);
    ASSERT_TRUE(MOTION_GRID_PATH(id, &path, 5, 5, 40, 40, true));
    EXPECT_EQ(Points(path), (Pts {{5, 5}, {40, 40}}));
    EXPECT_TRUE(OnlyFreeOrForbidden(*MOTION_GRID_DATA(id)));
}

TEST_F(Grids, SearchFailuresLeaveThePath) {
    const int32_t id = MOTION_GRID_CREATE(10, 20, 3, 3, 32, 32);
    // With the origin at x = 10, column 1 spans 10 + 32 = 42 to 73. The y range reaches past the
    // grid on both sides, so all three rows are blocked.
    MOTION_GRID_ADDRECTANGLE(id, 42, 0, 73, 200);  // the middle column: a wall
    CPATH path;
    // A point put in beforehand shows whether a failing search touches the path.
    path.ADDPOINT(1, 2, 3);
    struct Case {
        const char* name;
        int32_t xs, ys, xg, yg;
    };
    // The far edges are exclusive: x = 106 and y = 20 + 3 x 32 = 116 are the first values outside.
    // The forbidden start, x = 50, lies in column (50 - 10) / 32 = 1, the wall.
    const Case cases[] = {
        {"walled off", 20, 30, 100, 30},
        {"goal on the right edge", 20, 30, 106, 30},   // 10 + 3 x 32
        {"start left of the grid", 9, 30, 20, 40},
        {"goal below the grid", 20, 30, 20, 116},
        {"start forbidden", 50, 30, 20, 40},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(MOTION_GRID_PATH(id, &path, c.xs, c.ys, c.xg, c.yg, true)) << c.name;
        EXPECT_EQ(Points(path), (Pts {{1, 2}})) << c.name;
        EXPECT_TRUE(OnlyFreeOrForbidden(*MOTION_GRID_DATA(id))) << c.name;
    }
    EXPECT_FALSE(MOTION_GRID_PATH(id, nullptr, 20, 30, 20, 40, true));
    EXPECT_FALSE(MOTION_GRID_PATH(id + 1, &path, 20, 30, 20, 40, true));
    // Same cell: start and goal only.
    ASSERT_TRUE(MOTION_GRID_PATH(id, &path, 20, 30, 25, 35, false));
    // A successful search replaces the old contents: (1, 2) is gone.
    EXPECT_EQ(Points(path), (Pts {{20, 30}, {25, 35}}));
}

TEST_F(Grids, CellsRectanglesAndTheTable) {
    const int32_t a = MOTION_GRID_CREATE(0, 0, 4, 3, 10, 10);
    const int32_t b = MOTION_GRID_CREATE(0, 0, 1, 1, 1, 1);
    const int32_t c = MOTION_GRID_CREATE(0, 0, 1, 1, 1, 1);
    EXPECT_EQ((std::vector<int32_t> {a, b, c}), (std::vector<int32_t> {0, 1, 2}));
    MOTION_GRID_DESTROY(b);
    EXPECT_EQ(MOTION_GRID_DATA(b), nullptr);
    // The freed slot 1 is used again before the table grows, so the next grid gets 3.
    EXPECT_EQ(MOTION_GRID_CREATE(0, 0, 1, 1, 1, 1), 1);
    EXPECT_EQ(MOTION_GRID_CREATE(0, 0, 1, 1, 1, 1), 3);
    MOTION_GRID_DESTROY(-1);
    MOTION_GRID_DESTROY(99);
    EXPECT_EQ(MOTION_GRID_COUNT(), 4);

    CGRID& g = *MOTION_GRID_DATA(a);
    // Column after column.
    MOTION_GRID_ADDCELL(a, 2, 1);
    // A cell's index is column x row count + row, here 2 x 3 + 1 = 7.
    EXPECT_EQ(g.cells[2 * 3 + 1], -1);
    // Each coordinate needs its own range check: (0, 3) would give index 3, a valid position that
    // belongs to cell (1, 0). The count stays 1 from the cell marked above.
    for (auto [col, row] : std::vector<std::pair<int32_t, int32_t>> {{4, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        MOTION_GRID_ADDCELL(a, col, row);
        EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), -1), 1) << col << "," << row;
    }
    MOTION_GRID_CLEARCELL(a, 2, 1);
    EXPECT_EQ(g.CELL(2, 1), 0);

    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2;
        std::vector<std::pair<int32_t, int32_t>> cells;
    };
    // Both corners are inclusive, so x from 9 to 10 covers columns 0 and 1. Division truncates
    // towards zero, which makes -9 / 10 column 0, while 45 / 10 = 4 is already past the last
    // column.
    const Case cases[] = {
        {"one cell", 12, 12, 18, 18, {{1, 1}}},
        {"corners in any order", 18, 25, 11, 15, {{1, 1}, {1, 2}}},
        {"edges touch the next cell", 9, 0, 10, 0, {{0, 0}, {1, 0}}},
        {"clipped to the grid", -50, -50, 500, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"up to one cell left counts as column 0", -9, 0, -1, 0, {{0, 0}}},
        {"beyond the right", 45, 0, 90, 0, {}},
    };
    // The scan runs column by column, and the expected lists must be in that order because the
    // vectors are compared element by element.
    for (const Case& k : cases) {
        MOTION_GRID_CLEARALL(a);
        MOTION_GRID_ADDRECTANGLE(a, k.x1, k.y1, k.x2, k.y2);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int32_t col = 0; col < 4; ++col)
            for (int32_t row = 0; row < 3; ++row)
                if (g.CELL(col, row) == -1) got.emplace_back(col, row);
        EXPECT_EQ(got, k.cells) << k.name;
    }
    MOTION_GRID_ADDRECTANGLE(a, 0, 0, 39, 29);
    MOTION_GRID_CLEARRECTANGLE(a, 15, 15, 25, 25);
    // The first rectangle fills all 4 x 3 cells; 15 to 25 then covers columns 1 and 2 and rows 1
    // and 2, which frees 4.
    EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), -1), 12 - 4);
}

TEST_F(Grids, SizesThatCannotBeAGrid) {
    // Cells of no size (or a negative one) are kept as given: the grid
    // covers no point, so every search starts outside it and fails, and
    // rectangles and instances mark nothing (nothing divides by 0).
    struct Case {
        int32_t cellWidth, cellHeight;
    };
    for (const Case& c : {Case {0, 0}, Case {0, 32}, Case {32, 0}, Case {-3, 8}, Case {8, -3}}) {
        SCOPED_TRACE(testing::Message() << c.cellWidth << " x " << c.cellHeight);
        const int32_t id = MOTION_GRID_CREATE(0, 0, 3, 3, c.cellWidth, c.cellHeight);
        ASSERT_GE(id, 0);
        EXPECT_EQ(MOTION_GRID_DATA(id)->cellwidth, c.cellWidth);
        EXPECT_EQ(MOTION_GRID_DATA(id)->cellheight, c.cellHeight);
        CPATH path;
        path.ADDPOINT(1, 2, 3);
        for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>> {{0, 0}, {1, 1}, {-1, -1}}) {
            EXPECT_FALSE(MOTION_GRID_PATH(id, &path, x, y, x, y, false)) << x << "," << y;
            EXPECT_FALSE(MOTION_GRID_PATH(id, &path, 0, 0, 40, 40, true));
        }
        EXPECT_EQ(Points(path), (Pts {{1, 2}}));
        // Marking is checked for the zero sizes alone; the negative sizes go through the searches
        // and the drawing.
        if (c.cellWidth == 0 || c.cellHeight == 0) {
            CINSTANCE wide(0, 0, 100001, -1);
            wide.bbox_left = wide.bbox_top = -100;
            wide.bbox_right = wide.bbox_bottom = 100;
            MOTION_GRID_ADDRECTANGLE(id, -100, -100, 100, 100);
            MOTION_GRID_ADDINSTANCE(id, &wide, false);
            EXPECT_EQ(std::count(MOTION_GRID_DATA(id)->cells.begin(), MOTION_GRID_DATA(id)->cells.end(), -1), 0);
        }
        // Nothing is compared here; the call only has to return for such sizes.
        MOTION_GRID_DRAW(id);
        MOTION_GRID_DESTROY(id);
    }
    CPATH path;
    // Negative counts give an empty grid where every search fails.
    const int32_t none = MOTION_GRID_CREATE(0, 0, -4, 7, 8, 8);
    EXPECT_EQ(MOTION_GRID_DATA(none)->cells.size(), 0u);
    EXPECT_FALSE(MOTION_GRID_PATH(none, &path, 0, 0, 0, 0, false));
    MOTION_GRID_DRAW(none);
    // More than 16,777,216 cells is refused.
    EXPECT_EQ(MOTION_GRID_CREATE(0, 0, 4097, 4096, 1, 1), -1);
    // The product, 10,000,000,000, does not fit in 32 bits. The next line takes exactly 16,777,216
    // cells, so the limit itself is allowed.
    EXPECT_EQ(MOTION_GRID_CREATE(0, 0, 100000, 100000, 1, 1), -1);
    EXPECT_GE(MOTION_GRID_CREATE(0, 0, 4096, 4096, 1, 1), 0);
}

TEST_F(Grids, InstancesByBoxOrPrecisely) {
    // A diagonal line sprite of 40 x 40: its box covers 4 x 4 cells of 10,
    // its pixels only the cells on and next to the diagonal.
    const int32_t s = SPRITE_ADDEMPTY();
    CSPRITE* sp = SPRITE_DATA(s);
    sp->width = sp->height = 40;
    std::vector<uint32_t> px(40 * 40, 0);
    // Index i * 40 + i is pixel (i, i), set opaque; the others stay 0, fully transparent.
    for (int32_t i = 0; i < 40; ++i) px[static_cast<size_t>(i * 40 + i)] = 0xFF000000u;
    sp->frames.push_back(CBITMAP32::CREATEFROMPIXELS(40, 40, std::move(px)));
    sp->frame_count = 1;
    // The frame was put in by hand, so the mask and the box are computed once its pixels and
    // `frame_count` are in place.
    sp->CREATEMASK();
    sp->COMPUTEBOUNDINGBOX();
    PRECISE_COLLISION().shape = [](const PreciseImage& im, const PreciseShape& sh) {
        TSPRITEPLACE p;
        p.x = im.x;
        p.y = im.y;
        return SPRITE_DATA(im.sprite)->PRECISECOLLISIONRECTANGLE(p, im.box, TRECT {sh.x1, sh.y1, sh.x2, sh.y2});
    };
    CINSTANCE inst(0, 0, 100001, -1);
    inst.SET_SPRITEINDEX(s);
    ASSERT_TRUE(inst.precise);

    const int32_t id = MOTION_GRID_CREATE(0, 0, 6, 6, 10, 10);
    CGRID& g = *MOTION_GRID_DATA(id);
    MOTION_GRID_ADDINSTANCE(id, &inst, false);
    // The box runs from 0 to 39 both ways, which is columns and rows 0 to 3: 16 of the 36 cells.
    EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), -1), 16);
    MOTION_GRID_CLEARALL(id);
    MOTION_GRID_ADDINSTANCE(id, &inst, true);
    // Pixel (i, i) lies in cell (i / 10, i / 10): (9, 9) in (0, 0), (10, 10) in (1, 1). No pixel
    // falls in a neighbouring cell, so 4 remain.
    EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), -1), 4);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(g.CELL(k, k), -1);
    MOTION_GRID_ADDINSTANCE(id, nullptr, true);
    // An instance without a sprite covers nothing.
    CINSTANCE bare(0, 0, 100002, -1);
    bare.SET_SPRITEINDEX(-1);
    bare.SET_MASKINDEX(-1);
    MOTION_GRID_ADDINSTANCE(id, &bare, false);
    EXPECT_EQ(std::count(g.cells.begin(), g.cells.end(), -1), 4);
}

TEST_F(Grids, DrawsRedAndGreenCells) {
    RecordingGraphicsLayer rec;
    SetGraphicsLayer(&rec);
    const int32_t id = MOTION_GRID_CREATE(5, 7, 2, 1, 10, 20);
    MOTION_GRID_ADDCELL(id, 1, 0);
    MOTION_GRID_DRAW(id);
    MOTION_GRID_DRAW(id + 1);
    // Unset before the checks, since a failing ASSERT leaves the test at once and `rec` is a local
    // that the global layer must not outlive.
    SetGraphicsLayer(nullptr);
    // One call per cell; the id that was never created adds none.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].name, "GR_DRAW_RECTANGLE_EXT");
    // The free cell spans 5 to 5 + 10 and 7 to 7 + 20. Colours hold red in the low byte, so 32768
    // (0x8000) is a half-bright green and 255 below is full red.
    EXPECT_EQ(rec.calls[0].args, "5, 7, 15, 27, 32768, 32768, 32768, 32768, false");
    EXPECT_EQ(rec.calls[1].args, "15, 7, 25, 27, 255, 255, 255, 255, false");
}

}  // namespace
}  // namespace tarvo
