// Texture sizes, quad corners and tile positions.
#include "graphics/TextureMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using namespace tarvo;

TEST(TextureMath, PowersOfTwo) {
    const std::pair<int32_t, int32_t> rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {-5, 1}};
    for (auto [n, p] : rows) EXPECT_EQ(GETPOWEROF2(n), p) << n;
    EXPECT_EQ(GETPOWEROF2((1 << 30) + 1), -1);  // no endless loop above 2^30
    EXPECT_EQ(GETPOWEROF2(2147483647), -1);
    EXPECT_EQ(GETPOWEROF2(8193, 8192), -1);
    EXPECT_EQ(GETPOWEROF2(8192, 8192), 8192);
}

TEST(TextureMath, QuadCorners) {
    TQuadCorner q[4];
    QUAD_CORNERS(10, 20, 16, 0, 100, 50, 2, 1, 0.005, q);  // below 0.01: unrotated
    EXPECT_DOUBLE_EQ(q[0].x, 100 - 32);
    EXPECT_DOUBLE_EQ(q[2].x, 100 - 32 + 20);
    EXPECT_DOUBLE_EQ(q[2].y, 70);
    // +90 degrees turns counter-clockwise on the screen (y down): the right
    // edge goes up.
    QUAD_CORNERS(10, 20, 0, 0, 0, 0, 1, 1, 3.14159265358979 / 2, q);
    EXPECT_NEAR(q[1].x, 0, 1e-9);
    EXPECT_NEAR(q[1].y, -10, 1e-9);
    EXPECT_NEAR(q[3].x, 20, 1e-9);
    EXPECT_NEAR(q[3].y, 0, 1e-9);
}

std::vector<int64_t> edges(const TTileRun& run) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < run.count; ++i) out.push_back(run.At(i));
    return out;
}

TEST(TextureMath, TilePositions) {
    EXPECT_EQ(edges(TILE_POSITIONS(40, 32, true, 0, 100)), (std::vector<int64_t> {-24, 8, 40, 72}));
    EXPECT_EQ(edges(TILE_POSITIONS(40, 32, false, 0, 100)), (std::vector<int64_t> {40}));
    EXPECT_EQ(edges(TILE_POSITIONS(-70, 32, true, 0, 40)), (std::vector<int64_t> {-6, 26}));
    EXPECT_EQ(TILE_POSITIONS(40, 0, true, 0, 100).count, 0);
    EXPECT_EQ(edges(TILE_POSITIONS(10.5, 32, false, 0, 100)), (std::vector<int64_t> {10}));  // halves to even
    EXPECT_EQ(TILE_POSITIONS(200, 32, false, 0, 100).count, 0);  // starts past the area's end
}

// The tiles run to the area's end however many there are: a strip one pixel
// wide tiled over a room 200,000 pixels wide covers all of it, and an area
// far from the position starts at the tile that reaches into it.
TEST(TextureMath, TilesCoverAreasOfAnySize) {
    const TTileRun strip = TILE_POSITIONS(0, 1, true, 0, 200000);
    EXPECT_EQ(strip.count, 200000);
    EXPECT_EQ(strip.first, 0);
    EXPECT_EQ(strip.At(strip.count - 1), 199999);

    const TTileRun far = TILE_POSITIONS(5, 32, true, 4000000000.0, 64);
    EXPECT_EQ(edges(far), (std::vector<int64_t> {3999999973, 4000000005, 4000000037}));

    // A position beyond 32 bits is not cut to them.
    const TTileRun big = TILE_POSITIONS(3000000007.0, 32, false, 0, 4e9);
    EXPECT_EQ(edges(big), (std::vector<int64_t> {3000000007}));

    EXPECT_EQ(TILE_POSITIONS(std::nan(""), 32, true, 0, 100).count, 0);
    EXPECT_EQ(TILE_POSITIONS(0, 32, true, 0, INFINITY).count, 0);
}

}  // namespace
