// Paths and the motion-planning grid's A* search.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionWorld.h"
#include "vrt/MotionGrid.h"
#include "vrt/Paths.h"

using namespace vrt;
using vrtkit::CollisionWorld;

namespace {

// Checks the geometry of paths and the routes that the grid search writes into them. A path is
// filled point by point and finalised, after which its length, fractions and positions can be
// read. The grid tests create a grid, block cells by hand or from an instance, then search between
// two pixel positions and look at the resulting points. A found path starts and ends at the
// requested positions, with cell centres between them.
TEST(Paths, LengthFractionsAndPositions) {
    PathValue p;
    // Points go in at the front, so the path runs (0, 0), (30, 40), (30, 100), with segments of 50
    // and 60. Each fraction is the share of the segment that follows the point, which leaves 0 for
    // the last.
    PathAddPointFront(p, 30, 100);
    PathAddPointFront(p, 30, 40);
    PathAddPointFront(p, 0, 0);
    PathFinalise(p);
    EXPECT_DOUBLE_EQ(PathGetLength(p), 110);
    EXPECT_DOUBLE_EQ(p.points[0].fraction, 50.0 / 110);
    EXPECT_DOUBLE_EQ(p.points[1].fraction, 60.0 / 110);
    EXPECT_EQ(p.points[2].fraction, 0);
    // Position 0.5 is 55 along the path: 50 to the corner and 5 beyond it, hence (30, 45).
    // Positions above 1 stay at the end point.
    const struct {
        double position, x, y;
    } cases[] = {{0.5, 30, 45}, {0, 0, 0}, {1, 30, 100}, {7, 30, 100}};
    for (const auto& c : cases) {
        const Vector2D v = PathPositionAt(p, c.position);
        EXPECT_NEAR(v.x, c.x, 1e-9) << c.position;
        EXPECT_NEAR(v.y, c.y, 1e-9) << c.position;
    }
    PathValue empty;
    EXPECT_EQ(PathPositionAt(empty, 0.5).x, 0);
    // All points on one spot: length 0, the spot at every position.
    PathValue still;
    PathAddPointFront(still, 5, 6);
    PathAddPointFront(still, 5, 6);
    // The total length is 0 here, so plain division by it would turn the fractions into NaN.
    PathFinalise(still);
    EXPECT_EQ(PathGetLength(still), 0);
    EXPECT_EQ(PathPositionAt(still, 0.3).x, 5);
}

// The caller owns the grid. With the origin at 0 and cells of 16, the centre of cell n lies at 16
// * n + 8.
MotionGrid* Grid16(int columns = 10, int rows = 10) { return CreateMotionGrid(0, 0, columns, rows, 16, 16); }

// Cells of the path's points between its start and goal point.
std::vector<std::pair<int, int>> Cells(const PathValue& p) {
    std::vector<std::pair<int, int>> out;
    // Writing `i + 1 < size` keeps an empty path from underflowing the unsigned size. Dividing a
    // centre by 16 truncates to its cell: 56 / 16 is 3.
    for (size_t i = 1; i + 1 < p.points.size(); ++i) {
        out.emplace_back(static_cast<int>(p.points[i].x) / 16, static_cast<int>(p.points[i].y) / 16);
    }
    return out;
}

// Cells are numbered column + row * columns. 23 falls short of the centre at 24 and so belongs to
// column 0, while 7 lies before the first centre at 8 and has no cell.
TEST(MotionGrid, StartCellIsTheNearestCentreAtOrBeforeThePoint) {
    std::unique_ptr<MotionGrid> g(Grid16());
    const struct {
        double x, y;
        int cell;
    } cases[] = {{24, 24, 1 + 10}, {23, 24, 0 + 10}, {7, 24, -1}, {24, 7, -1}, {500, 24, -1}, {std::nan(""), 24, -1}};
    for (const auto& c : cases) EXPECT_EQ(MotionGridNearestCell(*g, c.x, c.y), c.cell) << c.x << "," << c.y;
    PathValue p;
    EXPECT_FALSE(MotionGridFindPath(*g, p, 7, 24, 100, 100));
    EXPECT_TRUE(p.points.empty());
    ASSERT_TRUE(MotionGridFindPath(*g, p, 24, 24, 26, 30));  // one cell: start and goal only
    ASSERT_EQ(p.points.size(), 2u);
    // The last point is the goal as asked for, not the centre of its cell at 24.
    EXPECT_EQ(p.points[1].x, 26);
}

TEST(MotionGrid, StepsCostTenAndFourteenAndCutCorners) {
    std::unique_ptr<MotionGrid> g(Grid16());
    PathValue p;
    // Cell (0, 0) to cell (3, 1): three steps, one of them diagonal.
    ASSERT_TRUE(MotionGridFindPath(*g, p, 8, 8, 56, 24));
    const auto cells = Cells(p);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells.back(), std::make_pair(3, 1));
    // One diagonal and two straight steps cost 14 + 10 + 10 = 34, against 40 for four straight
    // ones. The diagonal may come at any of the three steps, so it is counted rather than expected
    // at a fixed place.
    int diagonals = 0;
    std::pair<int, int> at{0, 0};
    for (const auto& c : cells) {
        diagonals += (c.first != at.first && c.second != at.second);
        at = c;
    }
    EXPECT_EQ(diagonals, 1);
    EXPECT_EQ(p.points.front().x, 8);
    EXPECT_EQ(p.points.back().x, 56);

    // Between two blocked orthogonal neighbours the diagonal is still taken.
    MotionGridSetCell(*g, 1, 0, 1);
    MotionGridSetCell(*g, 0, 1, 1);
    // The path still holds the earlier route, and a new search replaces it rather than adding to
    // it.
    ASSERT_TRUE(MotionGridFindPath(*g, p, 8, 8, 24, 24));
    EXPECT_EQ(Cells(p), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(MotionGrid, BlockedGoalFailsBlockedStartIsLeft) {
    std::unique_ptr<MotionGrid> g(Grid16());
    PathValue p;
    MotionGridSetCell(*g, 5, 5, 1);
    // 88 is the centre of column and row 5, the blocked cell. The same two points succeed the
    // other way round, since only entering a blocked cell is refused.
    EXPECT_FALSE(MotionGridFindPath(*g, p, 8, 8, 88, 88));
    EXPECT_TRUE(p.points.empty());
    EXPECT_TRUE(MotionGridFindPath(*g, p, 88, 88, 8, 8));
    // Walled in: no route.
    for (int c = 0; c < 10; ++c) MotionGridSetCell(*g, c, 3, 1);
    EXPECT_FALSE(MotionGridFindPath(*g, p, 8, 8, 8, 100));
}

TEST(MotionGrid, RefusedSizesGiveAnEmptyGridWhereSearchesFail) {
    CollisionWorld w;  // collects the log
    // The last case has valid sizes but 8192 * 2049 cells, one row more than 2^24. Creation still
    // returns a grid object, so callers get no null to test for.
    const struct {
        int columns, rows, cw, ch;
    } cases[] = {{0, 5, 16, 16}, {5, -1, 16, 16}, {5, 5, 0, 16}, {5, 5, 16, -3}, {1 << 13, (1 << 11) + 1, 16, 16}};
    for (const auto& c : cases) {
        std::unique_ptr<MotionGrid> g(CreateMotionGrid(0, 0, c.columns, c.rows, c.cw, c.ch));
        EXPECT_TRUE(g->cells.empty());
        PathValue p;
        EXPECT_FALSE(MotionGridFindPath(*g, p, 20, 20, 40, 40));
        MotionGridSetCell(*g, 0, 0, 1);  // harmless
    }
    EXPECT_TRUE(w.Logged("mp_grid_create"));
}

TEST(MotionGrid, InstancesBlockTheCellsTheyTouch) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15);
    std::unique_ptr<MotionGrid> g(CreateMotionGrid(0, 0, 10, 10, 16, 16));
    // Corners 32..47: cells 2 and, through the inclusive right edge of cell 1,
    // also cell 1 (its rectangle 16..32 reaches pixel 32).
    InstanceRecord* r = w.Spawn(1, 0, 32, 32);
    MotionGridAddInstanceCells(*g, r);
    std::vector<int> blocked;
    for (int i = 0; i < 100; ++i) {
        if (g->cells[static_cast<size_t>(i)] != 0) blocked.push_back(i);
    }
    // These are columns 1 and 2 in rows 1 and 2. Column 3 begins at 48, just past the sprite's
    // last pixel at 47.
    EXPECT_EQ(blocked, (std::vector<int>{11, 12, 21, 22}));
    // A null instance is accepted and must not crash.
    MotionGridAddInstanceCells(*g, nullptr);
}

}  // namespace
