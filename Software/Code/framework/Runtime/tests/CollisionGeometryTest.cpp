// Shape tests between bodies, rectangles and segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CollisionWorld.h"
#include "vrt/CollisionGrid.h"
#include "collisiondata/CollisionDataWriter.h"

using namespace vrt;
using vrtkit::CollisionWorld;

namespace {

TEST(CollisionGeometry, RotatedBoundsOfASixteenPixelBox) {
    struct Row {
        double angle, xs, ys;
        Bounds expected;
    };
    const Row rows[] = {
        {0, 1, 1, {92, 107, 92, 107}},
        {90, 1, 1, {92, 107, 93, 108}},
        {0, -1, 1, {91, 108, 92, 107}},   // mirrored: the box swaps sides of the origin
        {0, 2, 1, {84, 115, 92, 107}},
    };
    for (const Row& r : rows) {
        const Bounds b = RotatedBounds(100, 100, r.xs, r.ys, r.angle, -8, -8, 7, 7);
        EXPECT_EQ(b.minX, r.expected.minX) << r.angle << " " << r.xs;
        EXPECT_EQ(b.maxX, r.expected.maxX) << r.angle << " " << r.xs;
        EXPECT_EQ(b.minY, r.expected.minY) << r.angle << " " << r.xs;
        EXPECT_EQ(b.maxY, r.expected.maxY) << r.angle << " " << r.xs;
    }
    // Bounds past 32 bits stay at the limit on their own side: far right stays right, far up stays up.
    const Bounds far = RotatedBounds(3e9, -3e9, 1, 1, 0, -8, -8, 7, 7);
    EXPECT_EQ(far.minX, INT32_MAX);
    EXPECT_EQ(far.maxX, INT32_MAX);
    EXPECT_EQ(far.minY, INT32_MIN);
    EXPECT_EQ(far.maxY, INT32_MIN);
}

TEST(CollisionGeometry, BoxesOverlapWhenTheyShareAnEdgePixel) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* a = w.Spawn(1, 0, 100, 100);
    const struct {
        double x, y;
        bool overlap;
    } cases[] = {{115, 100, true}, {116, 100, false}, {100, 115, true}, {100, 116, false}, {85, 85, true}, {84, 100, false}};
    for (const auto& c : cases) {
        InstanceRecord* b = w.Spawn(2, 0, c.x, c.y);
        EXPECT_EQ(BodiesOverlap(*CollisionWorld::Body(a), *CollisionWorld::Body(b)), c.overlap) << c.x << "," << c.y;
        w.manager.ReleaseBody(CollisionWorld::Body(b));
    }
}

// Mask of sprite 0: a 16 x 16 box whose only solid pixels are row 0.
void MaskedWorld(CollisionWorld& w, const std::vector<std::vector<std::string>>& frames) {
    const auto bytes = collisiondata::EncodeMasks({collisiondata::MaskFromPictures(0, frames)});
    w.SetFile(kCollisionMasksFile, bytes);
    ASSERT_TRUE(w.manager.LoadCollisionMasks(kCollisionMasksFile));
}

TEST(CollisionGeometry, MaskedBodiesTestPixelsAndScaleZeroNeverHits) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15);
    w.Sprite(1, 0, 0, 15, 15);
    std::vector<std::string> rows(16, std::string(16, '.'));
    rows[0] = std::string(16, '#');
    MaskedWorld(w, {rows});
    InstanceRecord* masked = w.Spawn(1, 0, 100, 100);
    InstanceRecord* plain = w.Spawn(2, 1, 100, 110);  // box overlaps rows 10..15 only
    CollisionBody& m = *CollisionWorld::Body(masked);
    CollisionBody& p = *CollisionWorld::Body(plain);
    m.UpdateMask();
    ASSERT_NE(m.mask, nullptr);
    EXPECT_FALSE(BodiesOverlap(m, p));
    CollisionWorld::SetReal(plain, kVarY, 90);  // now covers row 0
    EXPECT_TRUE(BodiesOverlap(m, p));
    EXPECT_TRUE(BodyRectTest(m, PixelRect{100, 100, 100, 100}));
    EXPECT_FALSE(BodyRectTest(m, PixelRect{100, 101, 115, 115}));

    CollisionWorld::SetReal(masked, kVarImageXScale, 0);
    EXPECT_FALSE(BodiesOverlap(m, p));
    EXPECT_FALSE(BodyRectTest(m, PixelRect{0, 0, 300, 300}));
    // Without a mask a scale of 0 still leaves the bounds to test.
    CollisionWorld::SetReal(plain, kVarImageXScale, 0);
    CollisionWorld::SetReal(masked, kVarImageXScale, 1);
    EXPECT_TRUE(BodyRectTest(p, PixelRect{90, 90, 120, 120}));
}

TEST(CollisionGeometry, MaskSamplingMirrorsAndAddressesBytesAndFrames) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15, 8, 8);
    std::vector<std::string> frame0(16, std::string(16, '.'));
    frame0[8][7] = '#';   // column ox - 1 of the origin row
    frame0[3][8] = '#';   // pixel 8: bit 0 of the row's second byte
    std::vector<std::string> frame1(16, std::string(16, '.'));
    frame1[0][0] = '#';
    MaskedWorld(w, {frame0, frame1});
    const CollisionMask* mask = w.manager.GetMask(0);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->rowBytes, 2);
    EXPECT_EQ(mask->bits[3 * 2 + 1], 1);
    EXPECT_EQ(mask->bits[(16 + 0) * 2], 1);
    EXPECT_EQ(mask->Bit(1, 0, 0), 1);
    EXPECT_EQ(mask->Bit(0, 0, 0), 0);
    EXPECT_EQ(w.manager.GetMask(1), nullptr);

    InstanceRecord* r = w.Spawn(1, 0, 50, 50);
    CollisionBody& b = *CollisionWorld::Body(r);
    b.UpdateMask();
    EXPECT_EQ(MaskBitAt(b, 50, 50), 0);   // column 8 of row 8 is clear
    CollisionWorld::SetReal(r, kVarImageXScale, -1);
    EXPECT_EQ(MaskBitAt(b, 51, 50), 1);   // world x + 1 samples column ox - 1
    EXPECT_EQ(MaskBitAt(b, 49, 50), 0);

    // Frame 2 of a mask of height 10 and 3 row bytes starts at byte 60.
    CollisionMask tall;
    tall.rowBytes = 3;
    tall.width = 24;
    tall.height = 10;
    tall.frameCount = 3;
    tall.bits.assign(90, 0);
    tall.bits[60] = 1;
    EXPECT_EQ(tall.Bit(2, 0, 0), 1);
    EXPECT_EQ(tall.Bit(1, 0, 0), 0);
}

TEST(CollisionGeometry, SegmentsAgainstTheCornerQuad) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* r = w.Spawn(1, 0, 100, 100);
    CollisionBody& b = *CollisionWorld::Body(r);
    const struct {
        Vector2D p0, p1;
        bool hit;
        double nearest;
    } cases[] = {
        {{90, 105}, {120, 105}, true, 25},     // the first edge crossed in order (right) counts
        {{103, 103}, {110, 110}, false, 0},    // wholly inside the quad
        {{90, 90}, {90, 130}, false, 0},       // passes beside it
        {{105, 105}, {105, 105}, false, 0},    // zero length crosses nothing
    };
    for (const auto& c : cases) {
        double nearest = 1e300;
        Vector2D normal;
        EXPECT_EQ(LineHitsBody(b, c.p0, c.p1, nearest, normal), c.hit) << c.p0.x << "," << c.p0.y;
        if (c.hit) {
            EXPECT_NEAR(nearest, c.nearest, 1e-9);
        }
    }
    // Corners are the box's corner pixels (X1, not X1 + 1).
    EXPECT_EQ(b.cornerMaxX, 115);
    // Corner bounds past 32 bits stay at the limit on their own side.
    CollisionBody& far = *CollisionWorld::Body(w.Spawn(1, 0, 3e9, -3e9));
    far.ComputeCorners();
    EXPECT_EQ(far.cornerMinX, INT32_MAX);
    EXPECT_EQ(far.cornerMaxY, INT32_MIN);
    EXPECT_FALSE(SegmentsCross({0, 0}, {0, 0}, {-1, 1}, {1, -1}).hit);
    const Vector2D c0 = ClosestPointOnSegment({3, 4}, {3, 4}, {10, 10});
    EXPECT_EQ(c0.x, 3);
    EXPECT_EQ(c0.y, 4);
    const Vector2D c1 = ClosestPointOnSegment({0, 0}, {10, 0}, {4, 7});
    EXPECT_DOUBLE_EQ(c1.x, 4);
    EXPECT_DOUBLE_EQ(c1.y, 0);
}

TEST(CollisionGeometry, SeparationAndBounce) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 15, 15);
    w.Sprite(1, 0, 0, 15, 31);
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    InstanceRecord* wall = w.Spawn(2, 1, 113, 96);
    CollisionBody& s = *CollisionWorld::Body(self);
    CollisionBody& o = *CollisionWorld::Body(wall);

    // Boxes that only touch along an edge have no separation, so no bounce.
    InstanceRecord* touching = w.Spawn(3, 0, 115, 100);
    CollisionBody& t = *CollisionWorld::Body(touching);
    s.ComputeOrientedBox();
    t.ComputeOrientedBox();
    const Vector2D zero = MinimumSeparation(s.box, t.box);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    CollisionWorld::SetReal(self, kVarXPrevious, 90);
    CollisionWorld::SetReal(self, kVarYPrevious, 100);
    EXPECT_FALSE(BounceOff(s, t));

    const struct {
        double xp, yp, direction;
    } cases[] = {
        {90, 100, 180},     // straight into the wall comes straight back
        {90, 90, -135},     // down-right comes back down-left: -135, not 225
        {90, 110, 135},
    };
    for (const auto& c : cases) {
        CollisionWorld::SetReal(self, kVarXPrevious, c.xp);
        CollisionWorld::SetReal(self, kVarYPrevious, c.yp);
        ASSERT_TRUE(BounceOff(s, o));
        EXPECT_NEAR(self->direction, c.direction, 1e-6) << c.xp << "," << c.yp;
        EXPECT_NEAR(self->table->GetBuiltinHandle(kVarDirection)->value->ToReal(), c.direction, 1e-6);
    }
    // Not moved: direction unchanged, no bounce.
    CollisionWorld::SetReal(self, kVarDirection, 30);
    CollisionWorld::SetReal(self, kVarXPrevious, 100);
    CollisionWorld::SetReal(self, kVarYPrevious, 100);
    EXPECT_FALSE(BounceOff(s, o));
    EXPECT_EQ(self->direction, 30);
}

// A scaled coordinate's cell: truncated, then limited to the grid's cells;
// one far past the 32-bit range or not a number still lands on an edge cell.
TEST(CollisionGeometry, CellOfAScaledCoordinateIsLimitedToTheGrid) {
    const struct {
        float scaled;
        int32_t cell;
    } rows[] = {
        {0.0f, 0},      {0.99f, 0},    {1.0f, 1},   {15.7f, 15},          {16.0f, 15},      {-0.5f, 0},
        {-3e9f, 0},     {3e9f, 15},    {1e38f, 15}, {INFINITY, 15},       {-INFINITY, 0},   {NAN, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scaled);
        EXPECT_EQ(ClampCellIndex(row.scaled, 16), row.cell);
    }
}

}  // namespace
