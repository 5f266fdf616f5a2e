/*
 * Keeps the camera and world matrices and sends them to the graphics layer whenever they change.
 * Projection calls store PROJECTION and load it, then set VIEW and put WORLD back to identity, so
 * world transforms must be set after the camera. The SET transforms replace WORLD and the ADD ones
 * combine with it; both end in APPLY_WORLD, which loads VIEW and WORLD together. The stack saves
 * and restores WORLD alone.
 */
#include "graphics/Transform3D.h"

#include "graphics/GraphicsLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

bool GR_3DMODE = false;
double GR_DEPTH = 0;
TMATRIX PROJECTION = IDENTITYMATRIX, VIEW = IDENTITYMATRIX, WORLD = IDENTITYMATRIX;
// Index of the last saved matrix, not a count: -1 is empty, 0 means one entry.
int32_t MSTACKTOP = -1;

namespace {
TMATRIX g_stack[kMatrixStackSize];

// Degrees to radians in extended precision, then to a 32-bit float.
float radians(double degrees) {
    return static_cast<float>(static_cast<long double>(degrees) * std::numbers::pi_v<long double> / 180.0L);
}

void loadProjection() {
    GRAPHICS().MatrixLoadProjection(PROJECTION);
}

// VIEW reaches the layer by this route too, so code that changes VIEW must call this or
// APPLY_WORLD afterwards.
void setWorld(const TMATRIX& m) {
    WORLD = m;
    APPLY_WORLD();
}

// The order of the factors matters: t stands where VIEW stands in APPLY_WORLD, so it acts after
// what WORLD already holds.
void addWorld(const TMATRIX& t) { setWorld(MATRIXMULTIPLY(t, WORLD)); }

// Angle 0 gives (0, 1, 0); angle 90 gives about (-1, 0, 0).
TVECTOR upFor(double angle) {
    const float a = radians(-angle);
    return VECTOR(std::sin(a), std::cos(a), 0, 1);
}

// Looks straight along z at the middle of the area: 0, 0, 640, 480 puts both eye and target at
// (320, 240), and only their z differs.
void regionCamera(double x, double y, double w, double h, double angle, float eyeZ) {
    const float cx = static_cast<float>(x + w / 2), cy = static_cast<float>(y + h / 2);
    VIEW = BUILDLOOKATMATRIXLH(VECTOR(cx, cy, eyeZ, 1), VECTOR(cx, cy, 0, 1), upFor(angle));
    setWorld(IDENTITYMATRIX);
}
}  // namespace

void TRANSFORM3D_RESET() {
    // Only the variables change; no matrix is loaded into the layer here. Old stack entries stay
    // in memory but cannot be reached with the top at -1.
    GR_3DMODE = false;
    GR_DEPTH = 0;
    PROJECTION = VIEW = WORLD = IDENTITYMATRIX;
    MSTACKTOP = -1;
}

void APPLY_WORLD() {
    GRAPHICS().MatrixLoadModelView(MATRIXMULTIPLY(VIEW, WORLD));
}

bool GR_3D_SET_MODE(bool on) {
    // Asking for the mode already in force costs no layer reset.
    if (on == GR_3DMODE) return true;
    // Set before the layer is called, so code that reads the flag during the reset sees the new
    // mode.
    GR_3DMODE = on;
    Graphics3D& layer = GRAPHICS();
    layer.ModeSettings3D(on);
    if (!layer.Reset3D()) {
        layer.ShowMessage3D("Failed to use 3D mode.");
        GR_3DMODE = false;
        // Resets again with the flag off; the result is ignored, as the call reports failure
        // either way.
        layer.Reset3D();
        return false;
    }
    return true;
}

bool GR_3D_GET_MODE() { return GR_3DMODE; }

void GR_3D_CLEAR_Z() {
    GRAPHICS().DepthBufferClear();
}

// Outside 3D mode any depth is stored as 0, so the mode must be on before a depth is set.
void GR_3D_SET_DEPTH(double depth) { GR_DEPTH = GR_3DMODE ? std::clamp(depth, -16000.0, 16000.0) : 0; }

void GR_3D_PROJECTION_LOOKAT(double xf, double yf, double zf, double xt, double yt, double zt, double xu, double yu,
                             double zu) {
    auto f = [](double v) { return static_cast<float>(v); };
    VIEW = BUILDLOOKATMATRIXLH(VECTOR(f(xf), f(yf), f(zf), 1), VECTOR(f(xt), f(yt), f(zt), 1),
                               VECTOR(f(xu), f(yu), f(zu), 1));
    setWorld(IDENTITYMATRIX);
}

void GR_3D_PROJECTION_LOOKAT_EXT(double xf, double yf, double zf, double xt, double yt, double zt, double xu,
                                 double yu, double zu, double angle, double aspect, double znear, double zfar) {
    GR_3D_PROJECTION_LOOKAT(xf, yf, zf, xt, yt, zt, xu, yu, zu);
    PROJECTION = BUILDPROJECTIONMATRIXPERSPECTIVEFOVLH(static_cast<float>(angle), static_cast<float>(aspect),
                                                       static_cast<float>(znear), static_cast<float>(zfar));
    loadProjection();
}

void GR_3D_PROJECTION_ORTHO(double x, double y, double w, double h, double angle) {
    // With the eye at z -16000, the range 0 to 32000 covers z -16000 to 16000, the same limits
    // that GR_3D_SET_DEPTH clamps to.
    PROJECTION = BUILDORTHOGRAPHICMATRIXLH(static_cast<float>(w), static_cast<float>(-h), 0, 32000);
    loadProjection();
    regionCamera(x, y, w, h, angle, -16000);
    GR_3D_SET_DEPTH(-16000);
}

void GR_3D_PROJECTION_PERSPECTIVE(double x, double y, double w, double h, double angle) {
    // The view is 1 wide at distance 1 and the eye stands w away from z = 0, so the width seen
    // there is w. For 640 x 480 the height is -0.75 at distance 1 and -480 at distance 640.
    PROJECTION = BUILDPROJECTIONMATRIXPERSPECTIVELH(1, static_cast<float>(-h / w), 1, 32000);
    loadProjection();
    regionCamera(x, y, w, h, angle, static_cast<float>(-w));
}

void SET_VIEW_AREA_MATRICES(double x, double y, double w, double h, double angle, bool perspective) {
    if (perspective) {
        GR_3D_PROJECTION_PERSPECTIVE(x, y, w, h, angle);
        return;
    }
    // Differs from GR_3D_PROJECTION_ORTHO in the near plane, 1 instead of 0, and in leaving
    // GR_DEPTH alone.
    PROJECTION = BUILDORTHOGRAPHICMATRIXLH(static_cast<float>(w), static_cast<float>(-h), 1, 32000);
    loadProjection();
    regionCamera(x, y, w, h, angle, -16000);
}

void GR_3D_TRANSFORM_SET_IDENTITY() { setWorld(IDENTITYMATRIX); }
void GR_3D_TRANSFORM_SET_TRANSLATION(double x, double y, double z) {
    setWorld(MATRIXTRANSLATE(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}
void GR_3D_TRANSFORM_ADD_TRANSLATION(double x, double y, double z) {
    addWorld(MATRIXTRANSLATE(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}
void GR_3D_TRANSFORM_SET_SCALING(double x, double y, double z) {
    setWorld(MATRIXSCALE(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}
void GR_3D_TRANSFORM_ADD_SCALING(double x, double y, double z) {
    addWorld(MATRIXSCALE(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}
void GR_3D_TRANSFORM_SET_ROTATION_X(double angle) { setWorld(MATRIXROTATEX(radians(-angle))); }
void GR_3D_TRANSFORM_ADD_ROTATION_X(double angle) { addWorld(MATRIXROTATEX(radians(-angle))); }
void GR_3D_TRANSFORM_SET_ROTATION_Y(double angle) { setWorld(MATRIXROTATEY(radians(-angle))); }
void GR_3D_TRANSFORM_ADD_ROTATION_Y(double angle) { addWorld(MATRIXROTATEY(radians(-angle))); }
void GR_3D_TRANSFORM_SET_ROTATION_Z(double angle) { setWorld(MATRIXROTATEZ(radians(-angle))); }
void GR_3D_TRANSFORM_ADD_ROTATION_Z(double angle) { addWorld(MATRIXROTATEZ(radians(-angle))); }
void GR_3D_TRANSFORM_SET_ROTATION_AXIS(double x, double y, double z, double angle) {
    setWorld(MATRIXROTATE(radians(-angle), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}
void GR_3D_TRANSFORM_ADD_ROTATION_AXIS(double x, double y, double z, double angle) {
    addWorld(MATRIXROTATE(radians(angle), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

void GR_3D_TRANSFORM_STACK_CLEAR() { MSTACKTOP = -1; }
bool GR_3D_TRANSFORM_STACK_EMPTY() { return MSTACKTOP < 0; }

bool GR_3D_TRANSFORM_STACK_PUSH() {
    // The last usable index is 1000, so the 1002nd push without a pop is refused and WORLD stays
    // as it was.
    if (MSTACKTOP >= kMatrixStackSize - 1) return false;
    g_stack[++MSTACKTOP] = WORLD;
    return true;
}

bool GR_3D_TRANSFORM_STACK_POP() {
    if (MSTACKTOP < 0) return false;
    WORLD = g_stack[MSTACKTOP--];
    APPLY_WORLD();
    return true;
}

bool GR_3D_TRANSFORM_STACK_TOP() {
    if (MSTACKTOP < 0) return false;
    // Restores the saved matrix but keeps it on the stack, unlike a pop.
    setWorld(g_stack[MSTACKTOP]);
    return true;
}

bool GR_3D_TRANSFORM_STACK_DISCARD() {
    if (MSTACKTOP < 0) return false;
    --MSTACKTOP;
    return true;
}

}  // namespace tarvo
