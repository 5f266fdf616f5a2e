/*
 * Builds and combines 4x4 float matrices and the vectors they act on, from plain turns to
 * projections and a camera view. Constructors start either from IDENTITYMATRIX or from a TMATRIX,
 * whose cells begin at zero, so they set just the cells that differ. MATRIXMULTIPLY chains the
 * results, VECTORTRANSFORM applies one to a point, and CREATEGLMATRIX flattens one for OpenGL.
 */
#include "graphics/Matrix.h"

#include <cmath>
#include <numbers>

namespace tarvo {

namespace {
TMATRIX identity() {
    TMATRIX r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}
}  // namespace

// Filled by a function call at start-up, so static objects in other files cannot count on it being
// ready.
const TMATRIX IDENTITYMATRIX = identity();
const TVECTOR NULLVECTOR {0, 0, 0, 1};

TVECTOR VECTOR(float x, float y, float z, float w) { return TVECTOR {x, y, z, w}; }

TVECTOR VECTORSUBTRACT(const TVECTOR& a, const TVECTOR& b) { return TVECTOR {a.x - b.x, a.y - b.y, a.z - b.z, 1}; }

float VECTORDOTPRODUCT(const TVECTOR& a, const TVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float VECTORLENGTH(const TVECTOR* v) { return std::sqrt(VECTORDOTPRODUCT(*v, *v)); }

// A zero vector is left as it is, which avoids dividing by zero; w is not touched. (3, 0, 4) has
// length 5 and becomes (0.6, 0, 0.8).
void VECTORNORMALIZE(TVECTOR* v) {
    const float len = VECTORLENGTH(v);
    if (len == 0) return;
    v->x /= len;
    v->y /= len;
    v->z /= len;
}

TVECTOR VECTORCROSSPRODUCT(const TVECTOR& a, const TVECTOR& b) {
    return TVECTOR {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1};
}

// With a = MATRIXTRANSLATE(5, 0, 0) and b = MATRIXSCALE(2, 2, 2), x = 1 is scaled to 2 and then
// moved to 7.
TMATRIX MATRIXMULTIPLY(const TMATRIX& a, const TMATRIX& b) {
    TMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += b.m[i][k] * a.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

TGLMATRIX CREATEGLMATRIX(const TMATRIX& m) {
    TGLMATRIX g {};
    // Row 3, the translation, lands in elements 12 to 14.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g[static_cast<size_t>(r * 4 + c)] = m.m[r][c];
    return g;
}

TMATRIX MATRIXTRANSLATE(float x, float y, float z) {
    TMATRIX r = IDENTITYMATRIX;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

TMATRIX MATRIXSCALE(float x, float y, float z) {
    TMATRIX r = IDENTITYMATRIX;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

namespace {
// The identity turned in the plane of axes a and b.
TMATRIX planeRotation(int a, int b, float angle) {
    // Row a becomes (cos, sin), so a positive angle turns axis a towards axis b. The order of the
    // pair sets the direction, which is why MATRIXROTATEY passes 2, 0.
    TMATRIX r = IDENTITYMATRIX;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[a][a] = c;
    r.m[a][b] = s;
    r.m[b][a] = -s;
    r.m[b][b] = c;
    return r;
}
}  // namespace

TMATRIX MATRIXROTATEX(float angle) { return planeRotation(1, 2, angle); }
TMATRIX MATRIXROTATEY(float angle) { return planeRotation(2, 0, angle); }
TMATRIX MATRIXROTATEZ(float angle) { return planeRotation(0, 1, angle); }

TMATRIX MATRIXROTATE(float angle, float x, float y, float z) {
    TVECTOR axis {x, y, z, 1};
    // The formula below is a pure turn only for an axis of length 1.
    VECTORNORMALIZE(&axis);
    x = axis.x;
    y = axis.y;
    z = axis.z;
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    TMATRIX r = IDENTITYMATRIX;
    r.m[0][0] = t * x * x + c;
    r.m[0][1] = t * x * y - s * z;
    r.m[0][2] = t * x * z + s * y;
    r.m[1][0] = t * x * y + s * z;
    r.m[1][1] = t * y * y + c;
    r.m[1][2] = t * y * z - s * x;
    r.m[2][0] = t * x * z - s * y;
    r.m[2][1] = t * y * z + s * x;
    r.m[2][2] = t * z * z + c;
    return r;
}

TMATRIX BUILDORTHOGRAPHICMATRIXLH(float w, float h, float zn, float zf) {
    TMATRIX r;
    r.m[0][0] = 2 / w;
    r.m[1][1] = 2 / h;
    // Depth zn maps to 0 and zf to 1: with 1 and 3, z = 3 gives 3 * 0.5 - 0.5 = 1.
    r.m[2][2] = 1 / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    r.m[3][3] = 1;
    return r;
}

TMATRIX BUILDPROJECTIONMATRIXPERSPECTIVELH(float w, float h, float zn, float zf) {
    TMATRIX r;
    r.m[0][0] = 2 * zn / w;
    r.m[1][1] = 2 * zn / h;
    r.m[2][2] = zf / (zf - zn);
    // Copies the view depth into w for the later division by w. With zn = 1 and zf = 3, z = 3
    // gives 4.5 - 1.5 = 3, and 3 / 3 = 1.
    r.m[2][3] = 1;
    r.m[3][2] = zn * zf / (zn - zf);
    return r;
}

TMATRIX BUILDPROJECTIONMATRIXPERSPECTIVEFOVLH(float fovyDegrees, float aspect, float zn, float zf) {
    // Takes degrees, unlike the rotations. 90 degrees gives ys = 1, and an aspect of 2 then gives
    // xs = 0.5.
    const float ys = 1 / std::tan(fovyDegrees / 2 * std::numbers::pi_v<float> / 180);
    const float xs = ys / aspect;
    TMATRIX r;
    r.m[0][0] = xs;
    r.m[1][1] = ys;
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1;
    r.m[3][2] = zn * zf / (zn - zf);
    return r;
}

TMATRIX BUILDLOOKATMATRIXLH(const TVECTOR& eye, const TVECTOR& at, const TVECTOR& up) {
    TVECTOR z = VECTORSUBTRACT(at, eye);
    VECTORNORMALIZE(&z);
    TVECTOR x = VECTORCROSSPRODUCT(up, z);
    VECTORNORMALIZE(&x);
    // Needs no normalizing, as z and x are perpendicular unit vectors unless up is parallel to the
    // view or eye equals at.
    const TVECTOR y = VECTORCROSSPRODUCT(z, x);
    TMATRIX r;
    r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x;
    r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y;
    r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z;
    // Moves the eye to the origin, measured along the new axes.
    r.m[3][0] = -VECTORDOTPRODUCT(x, eye);
    r.m[3][1] = -VECTORDOTPRODUCT(y, eye);
    r.m[3][2] = -VECTORDOTPRODUCT(z, eye);
    r.m[3][3] = 1;
    return r;
}

TVECTOR VECTORTRANSFORM(const TVECTOR& p, const TMATRIX& m) {
    const float in[4] = {p.x, p.y, p.z, 1};
    float out[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) out[c] += in[k] * m.m[k][c];
    // w is returned undivided; after a perspective matrix the caller divides by it.
    return TVECTOR {out[0], out[1], out[2], out[3]};
}

}  // namespace tarvo
