// Shape vertices and the drawing colour state.
#include "graphics/Primitives.h"
#include "graphics/Transform3D.h"
#include "graphics/tests/BatchRecordingLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace tarvo;

// Fixture giving each test a fresh recording layer, so batch indices start at 0 and count the
// drawing calls that emitted something.
class Primitives : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing and 3D state is global and TearDown resets neither. BuilderLimitsAndKinds, for
        // one, ends with GR_3DMODE on.
        PRIMITIVES_RESET();
        TRANSFORM3D_RESET();
        SetGraphicsLayer(&layer);
    }
    // The layer is a member of the fixture, so the global pointer must be dropped before the
    // fixture is destroyed.
    void TearDown() override { SetGraphicsLayer(nullptr); }
    test::BatchRecordingLayer layer;
    // Must stay below layer, because members are initialised in declaration order.
    std::vector<test::KeptBatch>& batches = layer.batches;
};

TEST_F(Primitives, ColourState) {
    EXPECT_EQ(GR_DRAW_GET_COLOR(), 0);
    EXPECT_EQ(GR_DRAW_GET_ALPHA(), 1);
    EXPECT_EQ(GR_DRAW_GET_D3DCOLOR(), 0xFF000000u);
    GR_DRAW_SET_COLOR(0x123456);
    GR_DRAW_SET_ALPHA(1.7);
    EXPECT_EQ(GR_DRAW_GET_ALPHA(), 1);
    GR_DRAW_SET_ALPHA(-3);
    EXPECT_EQ(GR_DRAW_GET_ALPHA(), 0);
    // The alpha fills the top byte, here 0, and the RGB part is kept.
    EXPECT_EQ(GR_DRAW_GET_D3DCOLOR(), 0x00123456u);
    // Back to 1 first, so that the 0 read below can only come from the NaN call and not from the
    // clamped -3.
    GR_DRAW_SET_ALPHA(1);
    GR_DRAW_SET_ALPHA(std::nan(""));  // no value in 0 ... 1: taken as 0
    EXPECT_EQ(GR_DRAW_GET_ALPHA(), 0);
    EXPECT_EQ(GR_DRAW_GET_D3DCOLOR(), 0x00123456u);
    GR_DRAW_SET_ALPHA(0.5);
    GR_DRAW_POINT_EXT(1, 2, 0xFF);
    // 0.5 * 255 = 127.5, which becomes 128 or 0x80.
    EXPECT_EQ(batches[0].v[0].color, 0x800000FFu);  // the _EXT colours take the current alpha
}

TEST_F(Primitives, CirclePrecisionTable) {
    // Pairs of requested and stored precision: limited to 4 ... 64 and cut down to a multiple of
    // 4, so 30 gives 28 and 7 gives 4.
    const std::pair<int32_t, int32_t> rows[] = {{2, 4}, {30, 28}, {100, 64}, {24, 24}, {7, 4}};
    for (auto [in, out] : rows) {
        GR_DRAW_CIRCLE_PRECISION(in);
        EXPECT_EQ(GR_DRAW_GET_CIRCLE_PRECISION(), out) << in;
    }
}

TEST_F(Primitives, RectanglesOrderAndEdges) {
    // The corners come in reverse order; vertex 0 still has to be the top left one. The filled
    // form adds 0.01 to its far edges, the outline does not.
    GR_DRAW_RECTANGLE(10, 10, 0, 0, false);
    GR_DRAW_RECTANGLE(0.5, 0.5, 4.5, 4.5, true);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].mode, PRIM_TRIANGLE_FAN);
    EXPECT_TRUE(batches[0].shape);
    EXPECT_FLOAT_EQ(batches[0].v[0].x, 0);
    EXPECT_FLOAT_EQ(batches[0].v[2].x, 10.01f);
    EXPECT_FLOAT_EQ(batches[0].v[2].y, 10.01f);
    EXPECT_EQ(batches[1].mode, PRIM_LINE_STRIP);
    ASSERT_EQ(batches[1].v.size(), 5u);
    EXPECT_FLOAT_EQ(batches[1].v[2].x, 4.5f);
    EXPECT_FLOAT_EQ(batches[1].v[4].x, 0.5f);  // back to the start
}

TEST_F(Primitives, ShapesVertexCounts) {
    GR_DRAW_CIRCLE(10, 10, 5, false);
    GR_DRAW_CIRCLE(10, 10, 5, true);
    GR_DRAW_ROUNDRECT(0, 0, 20, 10, 4, 4, false);
    GR_DRAW_TRIANGLE(0, 0, 1, 0, 0, 1, true);
    GR_DRAW_LINE_WIDTH(3, 3, 3, 3, 4);  // zero length: nothing
    GR_DRAW_ARROW(0, 0, 0, 0, 4);       // nothing
    ASSERT_EQ(batches.size(), 4u);
    // The centre, 24 rim points and the first rim point again. The outline below has no centre,
    // hence 25.
    EXPECT_EQ(batches[0].v.size(), 26u);
    EXPECT_FLOAT_EQ(batches[0].v[25].x, batches[0].v[1].x);  // the last rim point equals the first
    EXPECT_EQ(batches[1].v.size(), 25u);
    EXPECT_EQ(batches[1].v[0].x, batches[1].v[24].x);  // the ring closes
    EXPECT_EQ(batches[2].v.size(), 30u);
    EXPECT_EQ(batches[3].v.size(), 4u);  // all three sides
    // An arrow's head is limited to the shaft: tip on the end point.
    batches.clear();
    // A head of 50 on a shaft of length 10 is cut to 10, so its base lies at 10 - 10 = 0 instead
    // of -40. Batch 0 is the shaft, batch 1 the head.
    GR_DRAW_ARROW(0, 0, 10, 0, 50);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FLOAT_EQ(batches[1].v[0].x, 0);
    EXPECT_FLOAT_EQ(batches[1].v[1].x, 10);
}

TEST_F(Primitives, BuilderLimitsAndKinds) {
    GR_DRAW_PRIMITIVE_BEGIN(4, 7);
    for (int i = 0; i < 1005; ++i) GR_DRAW_VERTEX(i, 0);
    // Vertices after the 1001st are dropped; the primitive itself is still drawn.
    EXPECT_EQ(GR_DRAW_PRIMITIVE_COUNT(), 1001);
    GR_DRAW_PRIMITIVE_END();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, 7);
    EXPECT_FALSE(batches[0].shape);
    EXPECT_EQ(batches[0].mode, PRIM_TRIANGLES);
    // Kinds on either side of the valid range emit no batch, even with a vertex added.
    for (int kind : {0, 7}) {
        GR_DRAW_PRIMITIVE_BEGIN(kind, -1);
        GR_DRAW_VERTEX(0, 0);
        GR_DRAW_PRIMITIVE_END();
    }
    EXPECT_EQ(batches.size(), 1u);
    // Vertices carry the 3D layer's drawing depth.
    GR_3DMODE = true;
    // A depth is kept only while the 3D mode is on, so the mode has to be set first; otherwise z
    // would be 0.
    GR_3D_SET_DEPTH(20);
    GR_DRAW_PRIMITIVE_BEGIN(1, -1);
    GR_DRAW_VERTEX_TEXTURE_COLOR(1, 2, 0.25, 0.5, 0xFF, 0.5);
    GR_DRAW_PRIMITIVE_END();
    EXPECT_EQ(batches[1].v[0].z, 20);
    // The alpha comes from the call, as the drawing alpha is still 1 here.
    EXPECT_EQ(batches[1].v[0].color, 0x800000FFu);
    EXPECT_EQ(batches[1].v[0].v, 0.5f);
}

TEST_F(Primitives, HealthBarTable) {
    struct Row {
        double amount;
        int32_t direction;
        TGRAPHICSCOLOR colour;
        // Opposite corners of the filled part: x1, y1 from vertex 0 and x2, y2 from vertex 2.
        float x1, x2, y1, y2;
    };
    // The bar is 100 x 10. At 25 the colour is half way from low to middle, 127.5 rounded to 0x80
    // in both channels. Direction 3 fills upwards: 25% of 10 is 2.5, so the top edge is 10 - 2.5 =
    // 7.5.
    const Row rows[] = {
        {0, 0, 0x0000FF, 0, 0.01f, 0, 10.01f},   // low colour; empty bar keeps its 0.01 edge
        {50, 0, 0x00FF00, 0, 50.01f, 0, 10.01f}, // middle
        {100, 1, 0xFF0000, 0, 100.01f, 0, 10.01f},
        {150, 0, 0xFF0000, 0, 100.01f, 0, 10.01f},  // clamped: the full bar
        {25, 3, 0x008080, 0, 100.01f, 7.5f, 10.01f},
        {25, 9, 0x008080, 0, 25.01f, 0, 10.01f},    // another direction acts as 0
        {std::nan(""), 0, 0x0000FF, 0, 0.01f, 0, 10.01f},  // no value in 0 ... 100: as 0
    };
    for (const Row& r : rows) {
        batches.clear();
        GR_DRAW_HEALTHBAR(0, 0, 100, 10, r.amount, 0x111111, 0x0000FF, 0x00FF00, 0xFF0000, r.direction, false, true);
        ASSERT_EQ(batches.size(), 2u) << r.amount;  // the bar and its outline only
        // The mask removes the alpha byte, which the table does not hold.
        EXPECT_EQ(batches[0].v[0].color & 0xFFFFFFu, static_cast<uint32_t>(r.colour)) << r.amount;
        EXPECT_FLOAT_EQ(batches[0].v[0].x, r.x1);
        EXPECT_FLOAT_EQ(batches[0].v[2].x, r.x2) << r.amount;
        EXPECT_FLOAT_EQ(batches[0].v[0].y, r.y1);
        EXPECT_FLOAT_EQ(batches[0].v[2].y, r.y2);
        EXPECT_EQ(batches[1].v[0].color & 0xFFFFFFu, 0u);
    }
}

}  // namespace
