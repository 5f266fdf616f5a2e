#pragma once
// 3D geometry drawn through the world, view and projection matrices: the
// vertex-by-vertex primitive builder (one primitive at a time, kept apart from
// the 2D builder of the same names), the six textured shapes built on it, and
// the lights. A finished primitive goes to the graphics layer as one batch.
#include "graphics/Colour.h"

#include <cstdint>

namespace tarvo {

struct T3DVERTEX {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    TVERTEXCOLOR color = 0;  // red in bits 0-7 ... alpha in bits 24-31
    float u = 0, v = 0;
};

// One primitive for the layer. mode is the OpenGL mode (TPrimMode); texture
// a texture id (an invalid one draws untextured). forceRepeat: the shapes
// draw with texture repeat on and leave the stored setting as it was.
struct T3DPRIMITIVE {
    int32_t mode = 0;
    int32_t texture = -1;
    const T3DVERTEX* vertices = nullptr;
    int32_t count = 0;
    bool forceRepeat = false;
};

inline constexpr int32_t kMax3DVertices = 1001;

// The builder's state, for the tests.
struct T3DPRIMITIVESTATE {
    int32_t kind = 0;
    int32_t texture = -1;
    int32_t count = 0;
    const T3DVERTEX* vertices = nullptr;
};
T3DPRIMITIVESTATE PRIMITIVE3D_STATE();
void PRIMITIVES3D_RESET();

void GR_3D_PRIMITIVE_BEGIN(int32_t kind, int32_t texture);
void GR_3D_VERTEX(double x, double y, double z);
void GR_3D_VERTEX_COLOR(double x, double y, double z, TGRAPHICSCOLOR color, double alpha);
void GR_3D_VERTEX_TEXTURE(double x, double y, double z, double u, double v);
void GR_3D_VERTEX_TEXTURE_COLOR(double x, double y, double z, double u, double v, TGRAPHICSCOLOR color, double alpha);
void GR_3D_VERTEX_N(double x, double y, double z, double nx, double ny, double nz);
void GR_3D_VERTEX_N_COLOR(double x, double y, double z, double nx, double ny, double nz, TGRAPHICSCOLOR color,
                          double alpha);
void GR_3D_VERTEX_N_TEXTURE(double x, double y, double z, double nx, double ny, double nz, double u, double v);
void GR_3D_VERTEX_N_TEXTURE_COLOR(double x, double y, double z, double nx, double ny, double nz, double u, double v,
                                  TGRAPHICSCOLOR color, double alpha);
// Draws the stored vertices; they stay, so a second call draws them again.
void GR_3D_PRIMITIVE_END();
// The same with texture repeat on for the draw (the shapes' end).
void SHAPE3D_END();

// The shapes replace the builder's primitive.
void GR_3D_DRAW_BLOCK(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                      double hrepeat, double vrepeat);
void GR_3D_DRAW_CYLINDER(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                         double hrepeat, double vrepeat, bool closed, int32_t steps);
void GR_3D_DRAW_CONE(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                     double hrepeat, double vrepeat, bool closed, int32_t steps);
void GR_3D_DRAW_ELLIPSOID(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                          double hrepeat, double vrepeat, int32_t steps);
void GR_3D_DRAW_WALL(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                     double hrepeat, double vrepeat);
void GR_3D_DRAW_FLOOR(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                      double hrepeat, double vrepeat);

// Lights. An index outside 0 to the layer's light count does nothing.
void GR_3D_LIGHT_DEFINE_DIRECTION(int32_t index, double dx, double dy, double dz, TGRAPHICSCOLOR color);
void GR_3D_LIGHT_DEFINE_POINT(int32_t index, double x, double y, double z, double range, TGRAPHICSCOLOR color);
void GR_3D_LIGHT_ENABLE(int32_t index, bool on);

}  // namespace tarvo
