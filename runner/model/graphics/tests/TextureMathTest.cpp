// Texture sizes, quad corners and tile positions.
#include "graphics/TextureMath.h"

#include <gtest/gtest.h>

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

TEST(TextureMath, TilePositions) {
    EXPECT_EQ(TILE_POSITIONS(40, 32, true, 0, 100), (std::vector<int32_t> {-24, 8, 40, 72}));
    EXPECT_EQ(TILE_POSITIONS(40, 32, false, 0, 100), (std::vector<int32_t> {40}));
    EXPECT_EQ(TILE_POSITIONS(-70, 32, true, 0, 40), (std::vector<int32_t> {-6, 26}));
    EXPECT_TRUE(TILE_POSITIONS(40, 0, true, 0, 100).empty());
    EXPECT_EQ(TILE_POSITIONS(10.5, 32, false, 0, 100), (std::vector<int32_t> {10}));  // halves to even
}

}  // namespace
