// The 3D mode, drawing depth, cameras, world transform and its stack.
#include "graphics/Transform3D.h"

#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvo;

// The 3D section of a headless layer, watched by the test.
class Layer3D : public RecordingGraphicsLayer {
public:
    Layer3D() : RecordingGraphicsLayer(false) {}
    int resets = 0;
    bool resetResult = true, perspective = false;
    TMATRIX modelView;
    std::string message;
    bool Reset3D() override {
        ++resets;
        return resetResult;
    }
    void ModeSettings3D(bool on) override { perspective = on; }
    void MatrixLoadModelView(const TMATRIX& m) override { modelView = m; }
    void ShowMessage3D(const std::string& text) override { message = text; }
};

class Transform3D : public ::testing::Test {
protected:
    void SetUp() override {
        TRANSFORM3D_RESET();
        SetGraphicsLayer(&layer);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        TRANSFORM3D_RESET();
    }
    TVECTOR world(float x, float y, float z) { return VECTORTRANSFORM(VECTOR(x, y, z, 1), WORLD); }
    Layer3D layer;
    int& resets = layer.resets;
    bool &resetResult = layer.resetResult, &perspective = layer.perspective;
    TMATRIX& modelView = layer.modelView;
    std::string& message = layer.message;
};

TEST_F(Transform3D, ModeAndDepth) {
    EXPECT_TRUE(GR_3D_SET_MODE(true));
    EXPECT_TRUE(perspective);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(GR_3D_SET_MODE(true));  // unchanged: no reset
    EXPECT_EQ(resets, 1);
    const std::pair<double, double> rows[] = {{20000, 16000}, {-20000, -16000}, {12.5, 12.5}};
    for (auto [in, out] : rows) {
        GR_3D_SET_DEPTH(in);
        EXPECT_EQ(GR_DEPTH, out);
    }
    GR_3D_PROJECTION_ORTHO(0, 0, 640, 480, 0);
    EXPECT_EQ(GR_DEPTH, -16000);
    GR_3D_SET_MODE(false);
    GR_3D_SET_DEPTH(50);
    EXPECT_EQ(GR_DEPTH, 0);
    GR_3D_PROJECTION_ORTHO(0, 0, 640, 480, 0);
    EXPECT_EQ(GR_DEPTH, 0);
    // A failing reset: message, mode off, reset again, false.
    resetResult = false;
    EXPECT_FALSE(GR_3D_SET_MODE(true));
    EXPECT_EQ(message, "Failed to use 3D mode.");
    EXPECT_FALSE(GR_3DMODE);
    EXPECT_TRUE(perspective);  // the settings keep the values of the switch
}

TEST_F(Transform3D, WorldTransformsAndAxisRotations) {
    GR_3D_TRANSFORM_SET_SCALING(2, 2, 2);
    GR_3D_TRANSFORM_ADD_TRANSLATION(10, 0, 0);
    EXPECT_FLOAT_EQ(world(1, 0, 0).x, 12);
    EXPECT_EQ(modelView, MATRIXMULTIPLY(VIEW, WORLD));  // applied after each operation
    GR_3D_TRANSFORM_SET_ROTATION_Z(90);
    EXPECT_NEAR(world(1, 0, 0).y, -1, 1e-6);
    GR_3D_TRANSFORM_SET_ROTATION_AXIS(0, 0, 1, 90);
    EXPECT_NEAR(world(1, 0, 0).y, 1, 1e-6);
    // The add form of the axis rotation does not negate: it turns as the X rotation does.
    GR_3D_TRANSFORM_SET_IDENTITY();
    GR_3D_TRANSFORM_ADD_ROTATION_AXIS(1, 0, 0, 30);
    const TMATRIX axis = WORLD;
    GR_3D_TRANSFORM_SET_IDENTITY();
    GR_3D_TRANSFORM_ADD_ROTATION_X(30);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(axis.m[r][c], WORLD.m[r][c], 1e-6);
}

TEST_F(Transform3D, Stack) {
    for (int i = 0; i < 1001; ++i) ASSERT_TRUE(GR_3D_TRANSFORM_STACK_PUSH()) << i;
    EXPECT_FALSE(GR_3D_TRANSFORM_STACK_PUSH());
    EXPECT_EQ(MSTACKTOP, 1000);
    GR_3D_TRANSFORM_STACK_CLEAR();
    EXPECT_TRUE(GR_3D_TRANSFORM_STACK_EMPTY());
    EXPECT_FALSE(GR_3D_TRANSFORM_STACK_POP());
    EXPECT_FALSE(GR_3D_TRANSFORM_STACK_TOP());
    EXPECT_FALSE(GR_3D_TRANSFORM_STACK_DISCARD());

    GR_3D_TRANSFORM_SET_TRANSLATION(5, 0, 0);
    GR_3D_TRANSFORM_STACK_PUSH();
    GR_3D_TRANSFORM_ADD_TRANSLATION(1, 0, 0);
    EXPECT_TRUE(GR_3D_TRANSFORM_STACK_TOP());
    EXPECT_FLOAT_EQ(world(0, 0, 0).x, 5);
    EXPECT_FALSE(GR_3D_TRANSFORM_STACK_EMPTY());
    GR_3D_TRANSFORM_ADD_TRANSLATION(1, 0, 0);
    EXPECT_TRUE(GR_3D_TRANSFORM_STACK_DISCARD());
    EXPECT_FLOAT_EQ(world(0, 0, 0).x, 6);  // unchanged by the discard
    EXPECT_TRUE(GR_3D_TRANSFORM_STACK_EMPTY());
    GR_3D_TRANSFORM_STACK_PUSH();
    GR_3D_TRANSFORM_ADD_TRANSLATION(100, 0, 0);
    EXPECT_TRUE(GR_3D_TRANSFORM_STACK_POP());
    EXPECT_FLOAT_EQ(world(0, 0, 0).x, 6);
}

TEST_F(Transform3D, RegionCamerasShowTheAreaAtZeroDepth) {
    // Clip-space position of a room point through the loaded camera.
    auto project = [](float x, float y) {
        const TVECTOR p = VECTORTRANSFORM(VECTORTRANSFORM(VECTOR(x, y, 0, 1), MATRIXMULTIPLY(VIEW, WORLD)), PROJECTION);
        return std::make_pair(p.x / p.w, p.y / p.w);
    };
    for (bool perspectiveCamera : {false, true}) {
        SET_VIEW_AREA_MATRICES(100, 50, 640, 480, 0, perspectiveCamera);
        auto [lx, ty] = project(100, 50);
        auto [rx, by] = project(740, 530);
        EXPECT_NEAR(lx, -1, 1e-4) << perspectiveCamera;
        EXPECT_NEAR(ty, 1, 1e-4) << perspectiveCamera;  // top of the area at the top of the port
        EXPECT_NEAR(rx, 1, 1e-4);
        EXPECT_NEAR(by, -1, 1e-4);
    }
    // A view turned by 90 degrees: the area's top-right corner comes to the top-left.
    SET_VIEW_AREA_MATRICES(0, 0, 640, 480, 90, false);
    auto [x, y] = project(320 + 240, 240 - 320);
    EXPECT_NEAR(x, -1, 1e-3);
    EXPECT_NEAR(y, 1, 1e-3);
}

}  // namespace
