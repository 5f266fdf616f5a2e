// The grid: bounds, regions, disks, statistics, searches, grid regions,
// resizing, shuffling and its text.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/Random.h"
#include "support/DataStructures.h"

namespace tarvo::data_structure_grid {
namespace {

// Checks CDS_GRID by building small grids, applying one kind of call to them and comparing what
// can be read back with literal results. Cells go in through CELL_OPERATION or REGION_OPERATION,
// and come out through GET_CELL, the statistics and searches, the hexadecimal text, or the helpers
// marked and row. The fixture resets the comparison precision and the random generator before each
// test, because both are set through free functions and would otherwise carry over from an earlier
// test.
RVALUE R(double v) { return RVALUE::Real(v); }
RVALUE S(const std::string& s) { return RVALUE::String(s); }

// The cells whose real is not 0, as "x,y" in scan order.
std::string marked(const CDS_GRID& g) {
    // x is the outer loop, so marks at (1,0) and (0,1) come out as "0,1 1,0"; expected lists must
    // be written column by column.
    std::string out;
    for (int32_t x = 0; x < g.WIDTH(); ++x)
        for (int32_t y = 0; y < g.HEIGHT(); ++y)
            if (g.GET_CELL(x, y).real != 0) out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    return out;
}

// One row of a grid's reals, "a b c".
std::string row(const CDS_GRID& g, int32_t y) {
    std::string out;
    // The cast drops fractions, so only grids of whole numbers can be compared through this text.
    for (int32_t x = 0; x < g.WIDTH(); ++x)
        out += (x ? " " : "") + std::to_string(static_cast<int>(g.GET_CELL(x, y).real));
    return out;
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        DS_SETPRECISION(0.00000001);
        // The shuffle test expects absolute output counts, so the count has to start from 0 in
        // each test.
        RANDOM_RESET();
    }
};

TEST_F(GridTest, CellsOutsideTheGridReadAsZero) {
    CDS_GRID g(3, 2);
    g.CELL_OPERATION(DS_OPERATION_SET, 2, 1, R(5));
    // x = 3 is one past the last column: the write must be dropped, and the reads below must give
    // 0.
    g.CELL_OPERATION(DS_OPERATION_SET, 3, 0, R(5));
    EXPECT_EQ(g.GET_CELL(2, 1).real, 5);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {-1, 0}}) EXPECT_EQ(g.GET_CELL(x, y).real, 0);
    // The text lists column 0 (rows 0, 1), then column 1, then column 2: the 5 is the last value.
    const std::string text = g.WRITETOSTRING();
    // Twelve bytes make 24 digits: an identifier, then the width 3 and the height 2, each with its
    // low byte first.
    EXPECT_EQ(text.substr(0, 24), "590200000300000002000000");
    // A cell without text takes 16 bytes: 4 for the kind, 8 for the real (5 is 0x4014000000000000,
    // low byte first) and 4 for the string length.
    EXPECT_EQ(text.substr(text.size() - 32), "00000000"
                                             "0000000000001440"
                                             "00000000");
}

TEST_F(GridTest, GoldenTexts) {
    EXPECT_EQ(CDS_GRID(0, 0).WRITETOSTRING(), "590200000000000000000000");
    EXPECT_EQ(CDS_GRID(1, 1).WRITETOSTRING(),
              "59020000"
              "01000000"
              "01000000"
              "00000000"
              "0000000000000000"
              "00000000");
    CDS_GRID g(2, 3);
    g.CELL_OPERATION(DS_OPERATION_SET, 1, 2, S("x"));
    CDS_GRID copy;
    ASSERT_TRUE(copy.READFROMSTRING(g.WRITETOSTRING()));
    EXPECT_EQ(copy.WRITETOSTRING(), g.WRITETOSTRING());
    EXPECT_EQ(copy.GET_CELL(1, 2).str, "x");
}

TEST_F(GridTest, RegionsTakeCornersInAnyOrderAndClip) {
    CDS_GRID a(6, 6), b(6, 6), c(6, 6);
    a.REGION_OPERATION(DS_OPERATION_SET, 4, 4, 1, 1, R(1));
    b.REGION_OPERATION(DS_OPERATION_SET, 1, 1, 4, 4, R(1));
    EXPECT_EQ(marked(a), marked(b));
    // Clipping -5..1 to the grid leaves 0..1 on both axes, hence four cells.
    c.REGION_OPERATION(DS_OPERATION_SET, -5, -5, 1, 1, R(1));
    EXPECT_EQ(marked(c), "0,0 0,1 1,0 1,1");
}

TEST_F(GridTest, DiskCells) {
    // A cell belongs to the disk when dx*dx + dy*dy <= r*r. Radius 1.5 gives 2.25, which takes in
    // the diagonals (2) but not a cell two away (4). Around (0.5, 0.5) the nearest cells are at
    // 0.5, above 0.25, so none is set. NaN selects nothing, and 1e300, whose square overflows to
    // infinity, must still cover the whole grid.
    struct Case {
        double xm, ym, r;
        std::string cells;
    } cases[] = {
        {2, 2, 1, "1,2 2,1 2,2 2,3 3,2"},
        {2, 2, 1.5, "1,1 1,2 1,3 2,1 2,2 2,3 3,1 3,2 3,3"},
        {2, 2, 0, "2,2"},
        {0.5, 0.5, 0.5, ""},
        {-3, 2, 1, ""},
        {2, 2, std::nan(""), ""},
        {0, 0, 1e300, "0,0 0,1 0,2 0,3 0,4 1,0 1,1 1,2 1,3 1,4 2,0 2,1 2,2 2,3 2,4 3,0 3,1 3,2 3,3 3,4 4,0 4,1 4,2 "
                      "4,3 4,4"},
    };
    for (const auto& c : cases) {
        CDS_GRID g(5, 5);
        g.DISK_OPERATION(DS_OPERATION_SET, c.xm, c.ym, c.r, R(1));
        EXPECT_EQ(marked(g), c.cells) << c.xm << "," << c.ym << " r " << c.r;
    }
}

TEST_F(GridTest, RegionOperationsOnStrings) {
    CDS_GRID g(2, 1);
    g.CELL_OPERATION(DS_OPERATION_SET, 0, 0, S("a"));
    g.REGION_OPERATION(DS_OPERATION_ADD, 0, 0, 1, 0, S("b"));
    EXPECT_EQ(g.GET_CELL(0, 0).str, "ab");
    EXPECT_EQ(g.GET_CELL(1, 0).str, "b");  // a real cell becomes the string
    // Multiplying leaves a string cell as it is, so "ab" stays.
    g.REGION_OPERATION(DS_OPERATION_MULTIPLY, 0, 0, 1, 0, R(3));
    EXPECT_EQ(g.GET_CELL(0, 0).str, "ab");
}

TEST_F(GridTest, StatisticsCountOnlyReals) {
    CDS_GRID strings(2, 2);
    strings.CLEAR(S("s"));
    // With no real in the region, the maximum and minimum return their starting values, and the
    // mean is 0 rather than a division by zero.
    EXPECT_EQ(strings.GET_MAX(0, 0, 1, 1).real, -100000000);
    EXPECT_EQ(strings.GET_MIN(0, 0, 1, 1).real, 100000000);
    EXPECT_EQ(strings.GET_MEAN(0, 0, 1, 1).real, 0);
    CDS_GRID big(2, 1);
    big.CELL_OPERATION(DS_OPERATION_SET, 0, 0, R(200000000));
    big.CELL_OPERATION(DS_OPERATION_SET, 1, 0, R(300000000));
    // The minimum starts at 100000000, so cells that are all larger never replace it: the result
    // is not 200000000.
    EXPECT_EQ(big.GET_MIN(0, 0, 1, 0).real, 100000000);
    CDS_GRID mixed(3, 1);
    mixed.CELL_OPERATION(DS_OPERATION_SET, 0, 0, R(1));
    mixed.CELL_OPERATION(DS_OPERATION_SET, 1, 0, R(2));
    mixed.CELL_OPERATION(DS_OPERATION_SET, 2, 0, S("x"));
    // The divisor is the number of reals, not of cells: (1 + 2) / 2, not 3 / 3.
    EXPECT_EQ(mixed.GET_MEAN(0, 0, 2, 0).real, 1.5);
    EXPECT_EQ(mixed.GET_SUM(0, 0, 2, 0).real, 3);
    EXPECT_EQ(mixed.GET_DISK_SUM(1, 0, 1).real, 3);
    EXPECT_EQ(mixed.GET_DISK_MAX(0, 0, 0).real, 1);
    CDS_GRID none(0, 0);
    EXPECT_EQ(none.GET_SUM(0, 0, 5, 5).real, 0);
    EXPECT_EQ(none.GET_DISK_MIN(0, 0, 5).real, 100000000);
}

TEST_F(GridTest, SearchScansColumnsFirst) {
    CDS_GRID g(4, 4);
    g.CELL_OPERATION(DS_OPERATION_SET, 2, 0, R(7));
    g.CELL_OPERATION(DS_OPERATION_SET, 0, 3, R(7));
    // The 7 at (0,3) wins over the one at (2,0), because column 0 is scanned to its end before
    // column 1 starts.
    EXPECT_EQ(g.VALUE_X(0, 0, 3, 3, R(7)).real, 0);
    EXPECT_EQ(g.VALUE_Y(0, 0, 3, 3, R(7)).real, 3);
    EXPECT_EQ(g.VALUE_EXISTS(0, 0, 3, 3, R(7)).real, 1);
    // A miss gives 0 for both coordinates, just like a hit at (0,0); only VALUE_EXISTS tells them
    // apart.
    EXPECT_EQ(g.VALUE_X(0, 0, 3, 3, R(8)).real, 0);
    EXPECT_EQ(g.VALUE_Y(0, 0, 3, 3, R(8)).real, 0);
    EXPECT_EQ(g.VALUE_EXISTS(0, 0, 3, 3, R(8)).real, 0);
    EXPECT_EQ(g.VALUE_DISK_X(2, 0, 1, R(7)).real, 2);
    EXPECT_EQ(g.VALUE_DISK_EXISTS(3, 3, 1, R(7)).real, 0);
}

TEST_F(GridTest, GridRegionIntoItselfIsOverlapSafe) {
    CDS_GRID g(5, 1);
    for (int x = 0; x < 5; ++x) g.CELL_OPERATION(DS_OPERATION_SET, x, 0, R(x + 1));
    CDS_GRID right = g, left = g;
    // Columns 0 to 3 go one to the right. Copying in place from the left would reread cells just
    // written and give "1 1 1 1 1".
    right.GRID_OPERATION(DS_OPERATION_SET, right, 0, 0, 3, 0, 1, 0);
    EXPECT_EQ(row(right, 0), "1 1 2 3 4");
    // Column 0 would land on -1 and is dropped; columns 3 and 4 keep their old 4 and 5.
    left.GRID_OPERATION(DS_OPERATION_SET, left, 0, 0, 3, 0, -1, 0);
    EXPECT_EQ(row(left, 0), "2 3 4 4 5");
    CDS_GRID down(1, 4);
    for (int y = 0; y < 4; ++y) down.CELL_OPERATION(DS_OPERATION_SET, 0, y, R(y + 1));
    // Adding in place from the top would accumulate to 1 3 6 10; each sum must use the old value
    // of the row above.
    down.GRID_OPERATION(DS_OPERATION_ADD, down, 0, 0, 0, 2, 0, 1);
    EXPECT_EQ(down.GET_CELL(0, 3).real, 7);  // 4 + old 3
}

TEST_F(GridTest, GridRegionClipsAtTheRightEdge) {
    CDS_GRID source(12, 1);
    for (int x = 0; x < 12; ++x) source.CELL_OPERATION(DS_OPERATION_SET, x, 0, R(x));
    CDS_GRID a(10, 1), b(10, 1);
    a.GRID_OPERATION(DS_OPERATION_SET, source, 3, 0, 6, 0, 5, 0);
    EXPECT_EQ(row(a, 0), "0 0 0 0 0 3 4 5 6 0");
    // Columns 3 to 6 would land on 8 to 11; only 8 and 9 exist, so 5 and 6 are lost.
    b.GRID_OPERATION(DS_OPERATION_SET, source, 3, 0, 6, 0, 8, 0);
    EXPECT_EQ(row(b, 0), "0 0 0 0 0 0 0 0 3 4");
    CDS_GRID far(3, 1);
    // Adding a column offset to this position would overflow int32_t; nothing may land in the
    // grid, at this end or at the negative one.
    far.GRID_OPERATION(DS_OPERATION_SET, source, 0, 0, 11, 0, 2147483647, 0);
    far.GRID_OPERATION(DS_OPERATION_SET, source, 0, 0, 11, 0, -2147483647 - 1, 0);
    EXPECT_EQ(row(far, 0), "0 0 0");
}

TEST_F(GridTest, ResizeKeepsTheOverlap) {
    CDS_GRID g(3, 3);
    // Each cell gets a different value, so a cell that moved during the resize would show.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) g.CELL_OPERATION(DS_OPERATION_SET, x, y, R(10 * x + y + 1));
    g.RESIZE(2, 4);
    EXPECT_EQ(g.WIDTH(), 2);
    EXPECT_EQ(g.HEIGHT(), 4);
    EXPECT_EQ(row(g, 2), "3 13");
    EXPECT_EQ(row(g, 3), "0 0");
    // Assigning a grid to itself must not clear the cells before they are copied.
    g.ASSIGN(&g);
    EXPECT_EQ(row(g, 0), "1 11");
}

TEST_F(GridTest, NegativeSizesCountAsZeroAndHugeOnesFailToAllocate) {
    CDS_GRID g(-3, 5);
    EXPECT_EQ(g.WIDTH(), 0);
    EXPECT_EQ(g.HEIGHT(), 5);
    g.RESIZE(2, -1);
    EXPECT_EQ(g.HEIGHT(), 0);
    EXPECT_EQ(g.WRITETOSTRING(), "590200000200000000000000");
    // The product is 10000000000, beyond int32_t; it must not wrap round to a size that could be
    // allocated.
    EXPECT_THROW(g.RESIZE(100000, 100000), std::bad_alloc);
    // One cell past 8192 x 8192: refused before 3 GiB of cells are taken and filled.
    EXPECT_THROW(g.RESIZE(8192 * 8192 + 1, 1), std::bad_alloc);
    EXPECT_THROW({ CDS_GRID big(8193, 8192); }, std::bad_alloc);
    EXPECT_EQ(g.WIDTH(), 2);  // unchanged
    CDS_GRID wide(2147483647, 0);  // no cells: nothing to allocate
    EXPECT_EQ(wide.GET_SUM(0, 0, 2147483647, 0).real, 0);
}

TEST_F(GridTest, ShuffleDrawsFourNumbersPerExchange) {
    CDS_GRID one(1, 1);
    one.CELL_OPERATION(DS_OPERATION_SET, 0, 0, R(3));
    one.SHUFFLE();
    // One cell gives 8 exchanges, each drawing x and y for two cells: 8 * 4 = 32.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 32u);
    EXPECT_EQ(one.GET_CELL(0, 0).real, 3);
    CDS_GRID empty(0, 5);
    empty.SHUFFLE();
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 32u);
    CDS_GRID g(3, 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) g.CELL_OPERATION(DS_OPERATION_SET, x, y, R(3 * x + y));
    RANDOM_SET_SEED(7);
    g.SHUFFLE();
    // Exchanges only move values, so the sum of 0 to 8 stays 36; a lost or doubled cell would
    // normally change it.
    EXPECT_EQ(g.GET_SUM(0, 0, 2, 2).real, 36);
    // Setting the seed does not restart the count: the first 32 outputs are still in it.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 32u + 8 * 9 * 4);
}

}  // namespace
}  // namespace tarvo::data_structure_grid
