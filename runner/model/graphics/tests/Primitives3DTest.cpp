// The 3D primitive builder, the shapes and the lights against the recording
// layer: what reaches the layer, vertex by vertex.
#include "graphics/Primitives.h"
#include "graphics/Primitives3D.h"
#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvo {
namespace {

class Primitives3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        PRIMITIVES_RESET();
        PRIMITIVES3D_RESET();
        SetGraphicsLayer(&rec);
    }
    void TearDown() override { SetGraphicsLayer(nullptr); }

    // Mode and vertex count of each primitive drawn.
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const auto& c : rec.CallsNamed("GR_3D_PRIMITIVE")) out.push_back(c.args);
        return out;
    }

    RecordingGraphicsLayer rec;
};

TEST_F(Primitives3DTest, BuilderDrawsItsKindsAndKeepsItsVertices) {
    // Kinds 1..6 are the OpenGL modes points, lines, line strip, triangles,
    // triangle strip and fan; 0 and 7 collect vertices and draw nothing.
    const struct {
        int32_t kind;
        const char* call;
    } rows[] = {{0, nullptr}, {1, "0, 5, 1, false"}, {2, "1, 5, 1, false"}, {3, "3, 5, 1, false"},
                {4, "4, 5, 1, false"}, {5, "5, 5, 1, false"}, {6, "6, 5, 1, false"}, {7, nullptr}};
    for (const auto& row : rows) {
        rec.calls.clear();
        GR_3D_PRIMITIVE_BEGIN(row.kind, 5);
        GR_3D_VERTEX(1, 2, 3);
        GR_3D_PRIMITIVE_END();
        EXPECT_EQ(PRIMITIVE3D_STATE().count, 1) << row.kind;
        EXPECT_EQ(drawn(), row.call ? std::vector<std::string> {row.call} : std::vector<std::string> {}) << row.kind;
    }

    // A second end draws the same primitive again; vertices added after it
    // join it; the 1002nd vertex is dropped.
    rec.calls.clear();
    GR_3D_PRIMITIVE_BEGIN(4, -1);
    for (int i = 0; i < 1000; ++i) GR_3D_VERTEX(i, 0, 0);
    GR_3D_PRIMITIVE_END();
    GR_3D_VERTEX(1000, 0, 0);
    GR_3D_VERTEX(1001, 0, 0);
    GR_3D_PRIMITIVE_END();
    EXPECT_EQ(drawn(), (std::vector<std::string> {"4, -1, 1000, false", "4, -1, 1001, false"}));
    EXPECT_EQ(rec.vertices3d.back().back().x, 1000);
}

TEST_F(Primitives3DTest, VertexFormsStoreNormalTextureAndColour) {
    GR_DRAW_SET_COLOR(0x123456);
    GR_DRAW_SET_ALPHA(0.5);
    GR_3D_PRIMITIVE_BEGIN(1, -1);
    GR_3D_VERTEX(1, 2, 3);
    GR_3D_VERTEX_N_TEXTURE_COLOR(1, 2, 3, 4, 5, 6, 0.25, 0.75, 0x0000FF, 1.0);
    GR_3D_VERTEX_N_TEXTURE(0, 0, 0, 0, 0, 2, 3, 4);  // normals are not normalised
    GR_3D_VERTEX_COLOR(0, 0, 0, 0x00FF00, 2.0);      // alpha clamped to 255
    const T3DVERTEX* v = PRIMITIVE3D_STATE().vertices;
    EXPECT_EQ(v[0].color, 0x80123456u);
    EXPECT_EQ(v[0].nz, 0);
    EXPECT_EQ(v[1].color, 0xFF0000FFu);
    EXPECT_EQ(v[1].nx, 4);
    EXPECT_EQ(v[1].u, 0.25f);
    EXPECT_EQ(v[1].v, 0.75f);
    EXPECT_EQ(v[2].nz, 2);
    EXPECT_EQ(v[2].color, 0x80123456u);
    EXPECT_EQ(v[3].color, 0xFF00FF00u);
}

TEST_F(Primitives3DTest, ShapesDrawTheirPrimitivesWithRepeatForced) {
    const struct {
        const char* what;
        void (*draw)();
        std::vector<std::string> calls;
    } rows[] = {
        {"block: six fans of four", [] { GR_3D_DRAW_BLOCK(0, 0, 0, 1, 1, 1, 3, 1, 1); },
         std::vector<std::string>(6, "6, 3, 4, true")},
        {"cylinder steps 2 makes 3 segments, closed: caps", [] { GR_3D_DRAW_CYLINDER(0, 0, 0, 1, 1, 1, -1, 1, 1, true, 2); },
         {"6, -1, 5, true", "5, -1, 8, true", "6, -1, 5, true"}},
        {"cylinder steps 500 makes 128, open: mantle only",
         [] { GR_3D_DRAW_CYLINDER(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 500); }, {"5, -1, 258, true"}},
        {"cone closed: mantle and bottom", [] { GR_3D_DRAW_CONE(0, 0, 0, 1, 1, 1, -1, 1, 1, true, 4); },
         {"5, -1, 10, true", "6, -1, 6, true"}},
        {"ellipsoid steps 4: 2 bands of 5 pairs", [] { GR_3D_DRAW_ELLIPSOID(0, 0, 0, 1, 1, 1, -1, 1, 1, 4); },
         std::vector<std::string>(2, "5, -1, 10, true")},
        {"ellipsoid steps 5: 3 bands", [] { GR_3D_DRAW_ELLIPSOID(0, 0, 0, 1, 1, 1, -1, 1, 1, 5); },
         std::vector<std::string>(3, "5, -1, 12, true")},
        {"wall of no length draws nothing", [] { GR_3D_DRAW_WALL(5, 5, 0, 5, 5, 10, -1, 1, 1); }, {}},
        {"wall", [] { GR_3D_DRAW_WALL(0, 0, 0, 3, 4, 10, -1, 1, 1); }, {"6, -1, 4, true"}},
        {"floor", [] { GR_3D_DRAW_FLOOR(0, 0, 0, 3, 4, 10, -1, 1, 1); }, {"6, -1, 4, true"}},
    };
    for (const auto& row : rows) {
        rec.calls.clear();
        row.draw();
        EXPECT_EQ(drawn(), row.calls) << row.what;
    }
}

TEST_F(Primitives3DTest, ShapeGeometry) {
    GR_DRAW_SET_COLOR(0x0000FF);
    // The block's bottom face first: normal down, texture corners scaled by
    // the repeats, in the drawing colour.
    GR_3D_DRAW_BLOCK(1, 2, 3, 4, 5, 6, -1, 2, 3);
    const auto& bottom = rec.vertices3d.at(0);
    const float want[4][5] = {{1, 2, 3, 0, 0}, {1, 5, 3, 0, 3}, {4, 5, 3, 2, 3}, {4, 2, 3, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bottom[i].x, want[i][0]);
        EXPECT_EQ(bottom[i].y, want[i][1]);
        EXPECT_EQ(bottom[i].z, want[i][2]);
        EXPECT_EQ(bottom[i].u, want[i][3]);
        EXPECT_EQ(bottom[i].v, want[i][4]);
        EXPECT_EQ(bottom[i].nz, -1);
        EXPECT_EQ(bottom[i].color, 0xFF0000FFu);
    }
    // The wall's normal is the unit vector to the right of its direction.
    rec.vertices3d.clear();
    GR_3D_DRAW_WALL(0, 0, 0, 3, 4, 10, -1, 1, 1);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(0)[0].nx, 0.8f);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(0)[0].ny, -0.6f);
    // Swapped corners mirror the ring: ring point 0 lies at x2, here the left.
    rec.vertices3d.clear();
    GR_3D_DRAW_CYLINDER(10, 0, 0, 0, 10, 5, -1, 1, 1, false, 4);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(0)[0].x, 0);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(0)[0].z, 5);
    // The ellipsoid's first band starts at the top pole.
    rec.vertices3d.clear();
    GR_3D_DRAW_ELLIPSOID(0, 0, 0, 2, 2, 8, -1, 1, 1, 4);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(0)[0].z, 8);
    EXPECT_FLOAT_EQ(rec.vertices3d.at(1).back().z, 0);
    // A shape replaces the builder's primitive.
    EXPECT_EQ(PRIMITIVE3D_STATE().kind, 5);
}

TEST_F(Primitives3DTest, LightsOutsideTheLayersCountDoNothing) {
    rec.lightCount = 8;
    for (int32_t index : {-1, 8, 1 << 20}) {
        GR_3D_LIGHT_DEFINE_DIRECTION(index, 0, 0, 1, 0xFFFFFF);
        GR_3D_LIGHT_DEFINE_POINT(index, 0, 0, 1, 10, 0xFFFFFF);
        GR_3D_LIGHT_ENABLE(index, true);
    }
    EXPECT_TRUE(rec.calls.empty());
    GR_3D_LIGHT_DEFINE_DIRECTION(7, 1, 2, 3, 0x0000FF);
    GR_3D_LIGHT_DEFINE_POINT(0, 4, 5, 6, 0, 0xFF8000);  // the range is not used
    GR_3D_LIGHT_ENABLE(7, false);
    EXPECT_EQ(rec.Names(), (std::vector<std::string> {"GR_3D_LIGHT_DEFINE", "GR_3D_LIGHT_DEFINE", "GR_3D_LIGHT_ENABLE"}));
    EXPECT_EQ(rec.calls[0].args, "7, 1, 2, 3, 0, 1, 0, 0, 0");
    EXPECT_EQ(rec.calls[1].args, "0, 4, 5, 6, 1, 0, 0.501961, 1, 0");
    EXPECT_EQ(rec.calls[2].args, "7, false");
}

}  // namespace
}  // namespace tarvo
