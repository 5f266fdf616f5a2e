// Colour records and conversions, vertex colours, vectors and matrices.
#include "graphics/Colour.h"
#include "graphics/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
using namespace tarvo;

THSV hsv(int h, int s, int v) { return COLOR_HSV(h, s, v); }

TEST(Colour, ColourToHsvTable) {
    struct Row {
        TGRAPHICSCOLOR color;
        THSV expect;
    };
    const Row rows[] = {
        {255, hsv(0, 255, 255)},               // red
        {65280, hsv(85, 255, 255)},            // green
        {16711680, hsv(170, 255, 255)},        // blue
        {0x00FFFF, hsv(42, 255, 255)},         // yellow: red tested first, 42.5 truncated
        {0xFF00FF, hsv(212, 255, 255)},        // magenta: -60 moved to 300
        {0, hsv(0, 0, 0)},                     // black
        {0x010101, hsv(0, 0, 0)},              // grey 1: value 0
        {0x808080, hsv(0, 0, 127)},            // grey 128: value 127
        {0x7F7F7F, hsv(0, 0, 127)},            // grey 127 unchanged
        {0xFFFFFF, hsv(0, 0, 255)},            // white
    };
    for (const Row& r : rows) EXPECT_EQ(COLOR_COLORTOHSV(r.color), r.expect) << std::hex << r.color;
}

TEST(Colour, HsvToColourAndRecords) {
    EXPECT_EQ(COLOR_HSVTOCOLOR(hsv(0, 255, 255)), 255);
    EXPECT_EQ(COLOR_HSVTOCOLOR(hsv(85, 255, 255)), 65280);
    EXPECT_EQ(COLOR_HSVTOCOLOR(hsv(255, 255, 255)), 255);  // hue 255 is hue 0
    EXPECT_EQ(COLOR_HSVTOCOLOR(hsv(0, 0, 128)), 0x7F7F7F);
    const TRGB rgb = COLOR_RGB(-1, 300, 0);
    EXPECT_EQ(rgb.r, 255);
    EXPECT_EQ(rgb.g, 44);
    EXPECT_EQ(rgb.b, 0);
    EXPECT_EQ(COLOR_HSV(-1, 256, 7), hsv(255, 0, 7));
    // Negative colours go through signed arithmetic.
    EXPECT_EQ(COLOR_COLORTORGB(-1), COLOR_RGB(255, 0, 0));
    EXPECT_EQ(COLOR_COLORTORGB(-256), COLOR_RGB(0, 255, 0));
}

TEST(Colour, MergeTable) {
    struct Row {
        TGRAPHICSCOLOR a, b;
        double amount;
        TGRAPHICSCOLOR expect;
    };
    const Row rows[] = {
        {0, 0xFFFFFF, 0.5, 0x808080},        // 127.5 to the even 128
        {0, 1, 0.5, 0},                      // 0.5 to the even 0
        {0, 0xFFFFFF, 2, 0xFEFEFE},          // 510 wraps to 254
        {0, 0xFFFFFF, -1, 0x010101},         // -255 wraps to 1
        {16777216 + 255, 255, 0.3, 255},     // the top byte never reaches the result
        {16777216 + 255, 255, 1, 255},
    };
    for (const Row& r : rows) EXPECT_EQ(COLOR_MERGE(r.a, r.b, r.amount), r.expect) << r.amount;
    EXPECT_EQ(GR_COLOR_MERGE(0x0000FF, 0xFF0000, 0.5), 0x800080);
}

TEST(Colour, VertexColours) {
    EXPECT_EQ(GR_COLOR_TO_D3DCOLOR(0x123456, 0.5), 0x80123456u);
    EXPECT_EQ(GR_COLOR_TO_D3DCOLOR(0x7F123456, 1.7), 0xFF123456u);
    EXPECT_EQ(GR_COLOR_TO_D3DCOLOR(0x123456, -0.2), 0x00123456u);
    EXPECT_EQ(GR_COLOR_TO_D3DCOLOR(0x123456, std::nan("")), 0x00123456u);
    EXPECT_EQ(GR_D3DCOLOR_CHANGE_ALPHA(0xFF123456u, 0), 0x00123456u);
}

void expectNear(const TMATRIX& a, const TMATRIX& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-6) << r << "," << c;
}

TEST(Matrix, RotationsAndProducts) {
    const float t = 0.7f;
    expectNear(MATRIXROTATE(t, 1, 0, 0), MATRIXROTATEX(-t));
    expectNear(MATRIXROTATE(t, 0, 1, 0), MATRIXROTATEY(-t));
    expectNear(MATRIXROTATE(t, 0, 0, 5), MATRIXROTATEZ(-t));  // the axis is normalised
    expectNear(MATRIXROTATE(t, 0, 0, 0), MATRIXSCALE(std::cos(t), std::cos(t), std::cos(t)));
    // a = translation, b = scaling: scaled first, then moved.
    const TVECTOR p = VECTORTRANSFORM(VECTOR(1, 2, 3, 1), MATRIXMULTIPLY(MATRIXTRANSLATE(10, 0, 0), MATRIXSCALE(2, 2, 2)));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 6);
    const TVECTOR z = VECTORTRANSFORM(VECTOR(1, 0, 0, 1), MATRIXROTATEZ(std::numbers::pi_v<float> / 2));
    EXPECT_NEAR(z.x, 0, 1e-6);
    EXPECT_NEAR(z.y, 1, 1e-6);
}

TEST(Matrix, VectorsGlOrderAndCameras) {
    TVECTOR zero {0, 0, 0, 1};
    VECTORNORMALIZE(&zero);
    EXPECT_EQ(zero.x, 0);
    EXPECT_FALSE(std::isnan(zero.y));
    TVECTOR v {3, 0, 4, 1};
    EXPECT_FLOAT_EQ(VECTORLENGTH(&v), 5);
    const TVECTOR c = VECTORCROSSPRODUCT(VECTOR(1, 0, 0, 1), VECTOR(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(c.z, 1);

    TMATRIX m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i);
    const TGLMATRIX g = CREATEGLMATRIX(m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g[static_cast<size_t>(i)], float(i));  // no transposition

    // The 2D camera: eye above the centre, y down through the negative height.
    const TMATRIX view = BUILDLOOKATMATRIXLH(VECTOR(320, 240, -16000, 1), VECTOR(320, 240, 0, 1), VECTOR(0, 1, 0, 1));
    const TMATRIX proj = BUILDORTHOGRAPHICMATRIXLH(640, -480, 1, 32000);
    const TVECTOR corner = VECTORTRANSFORM(VECTORTRANSFORM(VECTOR(0, 0, 0, 1), view), proj);
    EXPECT_NEAR(corner.x, -1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);  // top-left of the area at the top-left of the port
    const TMATRIX fov = BUILDPROJECTIONMATRIXPERSPECTIVEFOVLH(90, 2, 1, 100);
    EXPECT_NEAR(fov.m[1][1], 1, 1e-6);
    EXPECT_NEAR(fov.m[0][0], 0.5, 1e-6);
    EXPECT_EQ(fov.m[2][3], 1);
}

}  // namespace
