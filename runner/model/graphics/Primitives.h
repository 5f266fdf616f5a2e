#pragma once
// Flat shapes: the drawing colour and alpha, and the vertices of points,
// lines, wide lines, triangles, rectangles, ellipses, rounded rectangles,
// the vertex-by-vertex primitive builder, arrows, buttons and health bars.
// Each shape fills a fixed vertex list and hands it to the primitive sink
// (the OpenGL layer emits it as one begin/end block); nothing allocates.
#include "graphics/Colour.h"

#include <cstdint>
#include <functional>

namespace tarvo {

// The OpenGL primitive modes, by their OpenGL numbers.
enum TPrimMode : int32_t {
    PRIM_POINTS = 0,
    PRIM_LINES = 1,
    PRIM_LINE_STRIP = 3,
    PRIM_TRIANGLES = 4,
    PRIM_TRIANGLE_STRIP = 5,
    PRIM_TRIANGLE_FAN = 6
};

struct TPRIMVERTEX {
    float x = 0, y = 0, z = 0;
    TVERTEXCOLOR color = 0;
    float u = 0, v = 0;
};

// One block of vertices: a shape's (texturing off around it, blending on with
// the stored factors), or the primitive builder's, which binds its texture
// id first (any id that names no texture binds none) and unbinds it after.
struct TPrimBatch {
    int32_t mode = PRIM_POINTS;
    const TPRIMVERTEX* vertices = nullptr;
    int32_t count = 0;
    int32_t texture = -1;
    bool shape = false;
};

// Batches go to the graphics layer's primitives section (DrawBatch); the
// headless layer draws them nowhere.
// The depth of every 2D vertex (the 3D layer's drawing depth).
double PRIMITIVE_DEPTH();

inline constexpr int32_t kMaxPrimVertices = 1001;

void PRIMITIVES_RESET();
void GR_DRAW_SET_COLOR(TGRAPHICSCOLOR color);
void GR_DRAW_SET_ALPHA(double alpha);
TGRAPHICSCOLOR GR_DRAW_GET_COLOR();
double GR_DRAW_GET_ALPHA();
TVERTEXCOLOR GR_DRAW_GET_D3DCOLOR();

void GR_DRAW_POINT(double x, double y);
void GR_DRAW_POINT_EXT(double x, double y, TGRAPHICSCOLOR color);
void GR_DRAW_LINE(double x1, double y1, double x2, double y2);
void GR_DRAW_LINE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2);
void GR_DRAW_LINE_WIDTH(double x1, double y1, double x2, double y2, double width);
void GR_DRAW_LINE_WIDTH_EXT(double x1, double y1, double x2, double y2, double width, TGRAPHICSCOLOR c1,
                            TGRAPHICSCOLOR c2);
void GR_DRAW_TRIANGLE(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void GR_DRAW_TRIANGLE_EXT(double x1, double y1, double x2, double y2, double x3, double y3, TGRAPHICSCOLOR c1,
                          TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, bool outline);
void GR_DRAW_RECTANGLE(double x1, double y1, double x2, double y2, bool outline);
void GR_DRAW_RECTANGLE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                           TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline);
void GR_DRAW_CIRCLE_PRECISION(int32_t steps);
int32_t GR_DRAW_GET_CIRCLE_PRECISION();
void GR_DRAW_CIRCLE(double x, double y, double r, bool outline);
void GR_DRAW_CIRCLE_EXT(double x, double y, double r, TGRAPHICSCOLOR centre, TGRAPHICSCOLOR edge, bool outline);
void GR_DRAW_ELLIPSE(double x1, double y1, double x2, double y2, bool outline);
void GR_DRAW_ELLIPSE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR centre, TGRAPHICSCOLOR edge,
                         bool outline);
void GR_DRAW_ROUNDRECT(double x1, double y1, double x2, double y2, double cw, double ch, bool outline);
void GR_DRAW_ROUNDRECT_EXT(double x1, double y1, double x2, double y2, double cw, double ch, TGRAPHICSCOLOR centre,
                           TGRAPHICSCOLOR edge, bool outline);
void GR_DRAW_PRIMITIVE_BEGIN(int32_t kind, int32_t texture);
void GR_DRAW_VERTEX(double x, double y);
void GR_DRAW_VERTEX_COLOR(double x, double y, TGRAPHICSCOLOR color, double alpha);
void GR_DRAW_VERTEX_TEXTURE(double x, double y, double u, double v);
void GR_DRAW_VERTEX_TEXTURE_COLOR(double x, double y, double u, double v, TGRAPHICSCOLOR color, double alpha);
void GR_DRAW_PRIMITIVE_END();
int32_t GR_DRAW_PRIMITIVE_COUNT();
void GR_DRAW_ARROW(double x1, double y1, double x2, double y2, double size);
void GR_DRAW_BUTTON(double x1, double y1, double x2, double y2, bool up);
void GR_DRAW_HEALTHBAR(double x1, double y1, double x2, double y2, double amount, TGRAPHICSCOLOR back,
                       TGRAPHICSCOLOR low, TGRAPHICSCOLOR middle, TGRAPHICSCOLOR high, int32_t direction,
                       bool showBack, bool showBorder);

}  // namespace tarvo
