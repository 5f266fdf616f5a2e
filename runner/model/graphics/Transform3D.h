#pragma once
// The 3D layer's state: the 3D mode, the depth of 2D drawing, the camera
// matrices (projection, view, world), the world-transform operations and the
// stack of saved world transforms. Loading matrices, the mode's settings and
// the reset go to the graphics layer's 3D section (the headless layer keeps
// the state only).
#include "graphics/Matrix.h"

#include <cstdint>

namespace tarvo {

extern bool GR_3DMODE;
extern double GR_DEPTH;
extern TMATRIX PROJECTION, VIEW, WORLD;
inline constexpr int32_t kMatrixStackSize = 1001;
extern int32_t MSTACKTOP;

void TRANSFORM3D_RESET();
// Loads WORLD x VIEW as the model-view matrix.
void APPLY_WORLD();

bool GR_3D_SET_MODE(bool on);
bool GR_3D_GET_MODE();
void GR_3D_CLEAR_Z();
void GR_3D_SET_DEPTH(double depth);

void GR_3D_PROJECTION_LOOKAT(double xf, double yf, double zf, double xt, double yt, double zt, double xu, double yu,
                             double zu);
void GR_3D_PROJECTION_LOOKAT_EXT(double xf, double yf, double zf, double xt, double yt, double zt, double xu,
                                 double yu, double zu, double angle, double aspect, double znear, double zfar);
void GR_3D_PROJECTION_ORTHO(double x, double y, double w, double h, double angle);
void GR_3D_PROJECTION_PERSPECTIVE(double x, double y, double w, double h, double angle);
// The 2D camera of a view area and the 3D one (near-plane height -h/w, so
// the z = 0 plane shows the area as the 2D camera does).
void SET_VIEW_AREA_MATRICES(double x, double y, double w, double h, double angle, bool perspective);

void GR_3D_TRANSFORM_SET_IDENTITY();
void GR_3D_TRANSFORM_SET_TRANSLATION(double x, double y, double z);
void GR_3D_TRANSFORM_ADD_TRANSLATION(double x, double y, double z);
void GR_3D_TRANSFORM_SET_SCALING(double x, double y, double z);
void GR_3D_TRANSFORM_ADD_SCALING(double x, double y, double z);
void GR_3D_TRANSFORM_SET_ROTATION_X(double angle);
void GR_3D_TRANSFORM_ADD_ROTATION_X(double angle);
void GR_3D_TRANSFORM_SET_ROTATION_Y(double angle);
void GR_3D_TRANSFORM_ADD_ROTATION_Y(double angle);
void GR_3D_TRANSFORM_SET_ROTATION_Z(double angle);
void GR_3D_TRANSFORM_ADD_ROTATION_Z(double angle);
void GR_3D_TRANSFORM_SET_ROTATION_AXIS(double x, double y, double z, double angle);
void GR_3D_TRANSFORM_ADD_ROTATION_AXIS(double x, double y, double z, double angle);

void GR_3D_TRANSFORM_STACK_CLEAR();
bool GR_3D_TRANSFORM_STACK_EMPTY();
bool GR_3D_TRANSFORM_STACK_PUSH();
bool GR_3D_TRANSFORM_STACK_POP();
bool GR_3D_TRANSFORM_STACK_TOP();
bool GR_3D_TRANSFORM_STACK_DISCARD();

}  // namespace tarvo
