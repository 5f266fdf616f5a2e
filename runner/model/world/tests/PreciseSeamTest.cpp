// Instances reach the sprites' pixel tests through their one seam: two
// instances whose boxes overlap collide only where solid pixels meet.
#include "instances/Instance.h"
#include "resources/PreciseCollision.h"
#include "resources/Sprite.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// A 10 x 10 precise sprite whose solid pixels are the lower-left triangle
// (x <= y), origin at the top-left corner.
int32_t TriangleSprite() {
    const int32_t i = SPRITE_ADDEMPTY();
    CSPRITE* s = SPRITE_DATA(i);
    s->width = s->height = 10;
    std::vector<uint32_t> px(100, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x <= y; ++x) px[size_t(y) * 10 + x] = 0xFF00FF00u;
    s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(10, 10, std::move(px)));
    s->frame_count = 1;
    s->precise = true;
    s->COMPUTEBOUNDINGBOX();
    s->CREATEMASK();
    return i;
}

class PreciseSeam : public ::testing::Test {
protected:
    void SetUp() override {
        SPRITE_INIT();
        PRECISE_COLLISION() = PreciseCollision {};
        SPRITE_INSTALL_PRECISE();
        sprite = TriangleSprite();
    }
    void TearDown() override {
        SPRITE_INIT();
        PRECISE_COLLISION() = PreciseCollision {};
    }
    std::unique_ptr<CINSTANCE> at(double x, double y) {
        auto i = std::make_unique<CINSTANCE>(x, y, 100001 + n++, -1);
        i->SET_SPRITEINDEX(sprite);
        return i;
    }
    int32_t sprite = -1;
    int32_t n = 0;
};

TEST_F(PreciseSeam, InstancesCollideOnlyWhereSolidPixelsMeet) {
    auto a = at(0, 0);
    ASSERT_TRUE(a->precise);
    // Shifted right by 5: the boxes overlap, but b's solid part (x - 5 <= y)
    // and a's (x <= y) meet in the lower rows.
    auto b = at(5, 0);
    EXPECT_TRUE(a->COLLISION_INSTANCE(*b, true));
    // At (6, -6) the boxes share columns 6-9 and rows 0-3, where a has no
    // solid pixel (a needs x <= y).
    auto c = at(6, -6);
    EXPECT_FALSE(a->COLLISION_INSTANCE(*c, true));
    EXPECT_TRUE(a->COLLISION_INSTANCE(*c, false));  // the boxes alone overlap

    // Shapes go the same way: a point above the diagonal misses, below hits.
    EXPECT_FALSE(a->COLLISION_POINT(8, 2, true));
    EXPECT_TRUE(a->COLLISION_POINT(2, 8, true));
    EXPECT_TRUE(a->COLLISION_POINT(8, 2, false));
    EXPECT_FALSE(a->COLLISION_RECTANGLE(6, 0, 9, 3, true));
    EXPECT_TRUE(a->COLLISION_RECTANGLE(0, 6, 3, 9, true));
    // A line given right to left reaches the test with its ends ordered.
    EXPECT_TRUE(a->COLLISION_LINE(9, 9, 0, 9, true));
    EXPECT_FALSE(a->COLLISION_LINE(9, 0, 5, 0, true));
}

}  // namespace
}  // namespace tarvo
