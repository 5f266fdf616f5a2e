#pragma once
// The small vector and matrix library of the graphics layer: left-handed,
// row-vector convention (a point p becomes p x M, translation in row 3),
// arithmetic on 32-bit floats. A matrix stored row by row is handed to
// OpenGL unchanged: read column by column it is the column-vector matrix.
#include <array>

namespace tarvo {

struct TVECTOR {
    float x = 0, y = 0, z = 0, w = 1;
};
using PVECTOR = TVECTOR*;

struct TMATRIX {
    float m[4][4] {};
    bool operator==(const TMATRIX&) const = default;
};
using TGLMATRIX = std::array<float, 16>;

extern const TMATRIX IDENTITYMATRIX;
extern const TVECTOR NULLVECTOR;

TVECTOR VECTOR(float x, float y, float z, float w);
TVECTOR VECTORSUBTRACT(const TVECTOR& a, const TVECTOR& b);
float VECTORDOTPRODUCT(const TVECTOR& a, const TVECTOR& b);
float VECTORLENGTH(const TVECTOR* v);
void VECTORNORMALIZE(TVECTOR* v);
TVECTOR VECTORCROSSPRODUCT(const TVECTOR& a, const TVECTOR& b);

// b x a: applies b first and a second.
TMATRIX MATRIXMULTIPLY(const TMATRIX& a, const TMATRIX& b);
TGLMATRIX CREATEGLMATRIX(const TMATRIX& m);
TMATRIX MATRIXTRANSLATE(float x, float y, float z);
TMATRIX MATRIXSCALE(float x, float y, float z);
TMATRIX MATRIXROTATEX(float angle);  // radians
TMATRIX MATRIXROTATEY(float angle);
TMATRIX MATRIXROTATEZ(float angle);
// Turns the other way from MATRIXROTATEX for the same angle about (1, 0, 0).
TMATRIX MATRIXROTATE(float angle, float x, float y, float z);
TMATRIX BUILDORTHOGRAPHICMATRIXLH(float w, float h, float zn, float zf);
TMATRIX BUILDPROJECTIONMATRIXPERSPECTIVELH(float w, float h, float zn, float zf);
TMATRIX BUILDPROJECTIONMATRIXPERSPECTIVEFOVLH(float fovyDegrees, float aspect, float zn, float zf);
TMATRIX BUILDLOOKATMATRIXLH(const TVECTOR& eye, const TVECTOR& at, const TVECTOR& up);

// p x M (w taken as 1), for tests and for callers that place points.
TVECTOR VECTORTRANSFORM(const TVECTOR& p, const TMATRIX& m);

}  // namespace tarvo
