/*
 * Turns drawing calls into vertex batches for GRAPHICS().DrawBatch, by two separate paths. Shapes
 * fill g_v from index 0 and are emitted at once, untextured; the begin/vertex/end builder gathers
 * vertices in g_primV across calls and sends them with its own texture. Both take their depth from
 * PRIMITIVE_DEPTH() and share the current colour and alpha, which a vertex captures when it is
 * added. Round shapes read cosine and sine tables that must match g_circSteps, so the step count
 * is changed only together with a refill.
 */
#include "graphics/Primitives.h"

#include "graphics/GraphicsLayer.h"
#include "graphics/Transform3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {
// Already includes g_drawAlpha, so both setters have to keep the pair in step.
TVERTEXCOLOR g_drawColor = 0xFF000000u;
double g_drawAlpha = 1;
int32_t g_circSteps = 24;
// Room for the maximum of 64 steps plus the closing entry.
double g_circCos[65], g_circSin[65];
// Scratch space shared by the shapes: each one overwrites the vertices of the one before.
TPRIMVERTEX g_v[kMaxPrimVertices];
int32_t g_primKind = 0, g_primTex = -1, g_primNumb = 0;
TPRIMVERTEX g_primV[kMaxPrimVertices];

// The inclusive bound stores the starting angle again at the end, so loops close without wrapping
// an index. With 24 steps, entry 6 is a quarter turn and entry 24 the full turn.
void fillCircleTables() {
    for (int32_t i = 0; i <= g_circSteps; ++i) {
        g_circCos[i] = std::cos(2 * std::numbers::pi * i / g_circSteps);
        g_circSin[i] = std::sin(2 * std::numbers::pi * i / g_circSteps);
    }
}

// Same unit as the tables: filled before any caller can draw.
const bool g_tablesFilled = (fillCircleTables(), true);

// Gives the _EXT shapes the current alpha while leaving the stored drawing colour untouched.
TVERTEXCOLOR withAlpha(TGRAPHICSCOLOR c) { return GR_COLOR_TO_D3DCOLOR(c, g_drawAlpha); }

void set(int32_t i, double x, double y, TVERTEXCOLOR c) {
    g_v[i] = TPRIMVERTEX {static_cast<float>(x), static_cast<float>(y), static_cast<float>(PRIMITIVE_DEPTH()), c, 0, 0};
}

// The batch points into g_v rather than owning its vertices, so they hold only until the next
// shape is built. Texture -1 and the shape flag mark it as untextured.
void emit(int32_t mode, int32_t count) {
    GRAPHICS().DrawBatch(TPrimBatch {mode, g_v, count, -1, true});
}

// The first `count` vertices filled, or as a closed outline.
void emitClosed(int32_t fillMode, int32_t count, bool outline) {
    if (!outline) {
        emit(fillMode, count);
        return;
    }
    // A line strip does not close itself, so the first vertex is repeated at index count, which
    // must still lie inside g_v. A rectangle outline thus sends 5 vertices.
    g_v[count] = g_v[0];
    emit(PRIM_LINE_STRIP, count + 1);
}

// Orders the corners and moves an integral far edge out by 0.01.
void orderBox(double& x1, double& y1, double& x2, double& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (std::floor(x2) == x2) x2 += 0.01;
    if (std::floor(y2) == y2) y2 += 0.01;
}

// Vertex 0 is the centre and vertices 1 to g_circSteps + 1 run round the edge, the last repeating
// the first. Radii use absolute differences, so the corners may come in either order.
void drawEllipse(double x1, double y1, double x2, double y2, TVERTEXCOLOR centre, TVERTEXCOLOR edge, bool outline) {
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    set(0, cx, cy, centre);
    for (int32_t i = 1; i <= g_circSteps + 1; ++i)
        set(i, cx + rx * g_circCos[i - 1], cy + ry * g_circSin[i - 1], edge);
    if (!outline) {
        emit(PRIM_TRIANGLE_FAN, g_circSteps + 2);
        return;
    }
    // The centre has no place in an outline, so its slot takes the last distinct edge point. With
    // 24 steps the strip starts at vertex 24, then visits 1 to 24, closing the loop with 25
    // vertices.
    g_v[0] = g_v[g_circSteps];
    emit(PRIM_LINE_STRIP, g_circSteps + 1);
}

void drawRoundRect(double x1, double y1, double x2, double y2, double cw, double ch, TVERTEXCOLOR centre,
                   TVERTEXCOLOR edge, bool outline) {
    // Corner sizes are full ellipse diameters; limiting them to the box keeps hx and hy from going
    // negative. At the limit on both axes the shape becomes a plain ellipse.
    cw = std::min(cw, std::fabs(x2 - x1));
    ch = std::min(ch, std::fabs(y2 - y1));
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double hx = std::fabs(x2 - x1) / 2 - cw / 2, hy = std::fabs(y2 - y1) / 2 - ch / 2;
    // Exact because the step count is kept a multiple of 4.
    const int32_t q = g_circSteps / 4;
    set(0, cx, cy, centre);
    const double corners[4][2] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    // Each corner draws its quarter including both end angles, so neighbouring corners use the
    // same table entry around different centres, and the gap between them forms the straight side.
    // The added k keeps those vertices apart: with 24 steps the corners fill 1-7, 8-14, 15-21 and
    // 22-28.
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = k * q; i <= (k + 1) * q; ++i)
            set(i + 1 + k, cx + corners[k][0] + cw * g_circCos[i] / 2, cy + corners[k][1] + ch * g_circSin[i] / 2,
                edge);
    // Closes the edge; with 24 steps this is vertex 29, giving 30 in all. An outline also replaces
    // the centre with vertex 1, which only adds a zero-length first segment.
    g_v[g_circSteps + 5] = g_v[1];
    if (outline) g_v[0] = g_v[1];
    emit(outline ? PRIM_LINE_STRIP : PRIM_TRIANGLE_FAN, g_circSteps + 6);
}

void rectangle(double x1, double y1, double x2, double y2, TVERTEXCOLOR c1, TVERTEXCOLOR c2, TVERTEXCOLOR c3,
               TVERTEXCOLOR c4, bool outline) {
    // Only the coordinates are swapped, not the colours, so c1 lands on the smallest x and y
    // whichever corners were passed. Corners (10,10) and (5,5) become (5,5) and (10.01,10.01).
    orderBox(x1, y1, x2, y2);
    set(0, x1, y1, c1);
    set(1, x2, y1, c2);
    set(2, x2, y2, c3);
    set(3, x1, y2, c4);
    emitClosed(PRIM_TRIANGLE_FAN, 4, outline);
}

void addVertex(double x, double y, TVERTEXCOLOR c, double u, double v) {
    // Once 1001 vertices are stored, further ones are dropped silently and the count stays put.
    if (g_primNumb > kMaxPrimVertices - 1) return;
    g_primV[g_primNumb++] = TPRIMVERTEX {static_cast<float>(x), static_cast<float>(y),
                                         static_cast<float>(PRIMITIVE_DEPTH()), c, static_cast<float>(u),
                                         static_cast<float>(v)};
}
}  // namespace

double PRIMITIVE_DEPTH() { return GR_DEPTH; }

void PRIMITIVES_RESET() {
    g_drawColor = 0xFF000000u;
    g_drawAlpha = 1;
    g_primKind = 0, g_primTex = -1, g_primNumb = 0;
    // Goes through the setter so that the tables are refilled for the default step count.
    GR_DRAW_CIRCLE_PRECISION(24);
}

void GR_DRAW_SET_COLOR(TGRAPHICSCOLOR color) { g_drawColor = GR_COLOR_TO_D3DCOLOR(color, g_drawAlpha); }

void GR_DRAW_SET_ALPHA(double alpha) {
    // NaN is caught first because std::clamp would pass it through.
    g_drawAlpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    // Rewrites the alpha inside the stored colour too, so the order of setting colour and alpha
    // does not matter.
    g_drawColor = GR_D3DCOLOR_CHANGE_ALPHA(g_drawColor, g_drawAlpha);
}

TGRAPHICSCOLOR GR_DRAW_GET_COLOR() { return static_cast<TGRAPHICSCOLOR>(g_drawColor & 0xFFFFFFu); }
double GR_DRAW_GET_ALPHA() { return g_drawAlpha; }
TVERTEXCOLOR GR_DRAW_GET_D3DCOLOR() { return g_drawColor; }

void GR_DRAW_POINT(double x, double y) {
    set(0, x, y, g_drawColor);
    emit(PRIM_POINTS, 1);
}

void GR_DRAW_POINT_EXT(double x, double y, TGRAPHICSCOLOR color) {
    set(0, x, y, withAlpha(color));
    emit(PRIM_POINTS, 1);
}

void GR_DRAW_LINE(double x1, double y1, double x2, double y2) {
    set(0, x1, y1, g_drawColor);
    set(1, x2, y2, g_drawColor);
    emit(PRIM_LINES, 2);
}

void GR_DRAW_LINE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2) {
    set(0, x1, y1, withAlpha(c1));
    set(1, x2, y2, withAlpha(c2));
    emit(PRIM_LINES, 2);
}

namespace {
// Builds a quad by moving both ends half the width sideways along (-b, a), the perpendicular of
// the line. From (0,0) to (10,0) with width 4, a is 2 and b is 0, giving (0,2), (10,2), (10,-2)
// and (0,-2).
void wideLine(double x1, double y1, double x2, double y2, double width, TVERTEXCOLOR c1, TVERTEXCOLOR c2) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    // No direction exists for a zero-length line, and the divisions below would fail; nothing is
    // drawn.
    if (len == 0) return;
    const double a = width * 0.5 * (x2 - x1) / len, b = width * 0.5 * (y2 - y1) / len;
    set(0, x1 - b, y1 + a, c1);
    set(1, x2 - b, y2 + a, c2);
    set(2, x2 + b, y2 - a, c2);
    set(3, x1 + b, y1 - a, c1);
    emit(PRIM_TRIANGLE_FAN, 4);
}

void triangle(double x1, double y1, double x2, double y2, double x3, double y3, TVERTEXCOLOR c1, TVERTEXCOLOR c2,
              TVERTEXCOLOR c3, bool outline) {
    set(0, x1, y1, c1);
    set(1, x2, y2, c2);
    set(2, x3, y3, c3);
    emitClosed(PRIM_TRIANGLES, 3, outline);
}
}  // namespace

void GR_DRAW_LINE_WIDTH(double x1, double y1, double x2, double y2, double width) {
    wideLine(x1, y1, x2, y2, width, g_drawColor, g_drawColor);
}

void GR_DRAW_LINE_WIDTH_EXT(double x1, double y1, double x2, double y2, double width, TGRAPHICSCOLOR c1,
                            TGRAPHICSCOLOR c2) {
    wideLine(x1, y1, x2, y2, width, withAlpha(c1), withAlpha(c2));
}

void GR_DRAW_TRIANGLE(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    triangle(x1, y1, x2, y2, x3, y3, g_drawColor, g_drawColor, g_drawColor, outline);
}

void GR_DRAW_TRIANGLE_EXT(double x1, double y1, double x2, double y2, double x3, double y3, TGRAPHICSCOLOR c1,
                          TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, bool outline) {
    triangle(x1, y1, x2, y2, x3, y3, withAlpha(c1), withAlpha(c2), withAlpha(c3), outline);
}

void GR_DRAW_RECTANGLE(double x1, double y1, double x2, double y2, bool outline) {
    rectangle(x1, y1, x2, y2, g_drawColor, g_drawColor, g_drawColor, g_drawColor, outline);
}

void GR_DRAW_RECTANGLE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                           TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) {
    rectangle(x1, y1, x2, y2, withAlpha(c1), withAlpha(c2), withAlpha(c3), withAlpha(c4), outline);
}

void GR_DRAW_CIRCLE_PRECISION(int32_t steps) {
    // Clamps, then rounds down to a multiple of 4: 30 gives 28, 3 gives 4 and 100 gives 64. The
    // upper limit fits the tables, and the multiple lets rounded rectangles split a turn into four
    // equal parts.
    g_circSteps = std::clamp(steps, 4, 64) / 4 * 4;
    fillCircleTables();
}

int32_t GR_DRAW_GET_CIRCLE_PRECISION() { return g_tablesFilled ? g_circSteps : 0; }

void GR_DRAW_CIRCLE(double x, double y, double r, bool outline) {
    drawEllipse(x - r, y - r, x + r, y + r, g_drawColor, g_drawColor, outline);
}

void GR_DRAW_CIRCLE_EXT(double x, double y, double r, TGRAPHICSCOLOR centre, TGRAPHICSCOLOR edge, bool outline) {
    drawEllipse(x - r, y - r, x + r, y + r, withAlpha(centre), withAlpha(edge), outline);
}

void GR_DRAW_ELLIPSE(double x1, double y1, double x2, double y2, bool outline) {
    drawEllipse(x1, y1, x2, y2, g_drawColor, g_drawColor, outline);
}

void GR_DRAW_ELLIPSE_EXT(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR centre, TGRAPHICSCOLOR edge,
                         bool outline) {
    drawEllipse(x1, y1, x2, y2, withAlpha(centre), withAlpha(edge), outline);
}

void GR_DRAW_ROUNDRECT(double x1, double y1, double x2, double y2, double cw, double ch, bool outline) {
    orderBox(x1, y1, x2, y2);
    drawRoundRect(x1, y1, x2, y2, cw, ch, g_drawColor, g_drawColor, outline);
}

void GR_DRAW_ROUNDRECT_EXT(double x1, double y1, double x2, double y2, double cw, double ch, TGRAPHICSCOLOR centre,
                           TGRAPHICSCOLOR edge, bool outline) {
    orderBox(x1, y1, x2, y2);
    drawRoundRect(x1, y1, x2, y2, cw, ch, withAlpha(centre), withAlpha(edge), outline);
}

// Discards vertices gathered so far. The kind is stored unchecked; an unknown one is ignored only
// at the end call.
void GR_DRAW_PRIMITIVE_BEGIN(int32_t kind, int32_t texture) {
    g_primNumb = 0;
    g_primKind = kind;
    g_primTex = texture;
}

void GR_DRAW_VERTEX(double x, double y) { addVertex(x, y, g_drawColor, 0, 0); }

void GR_DRAW_VERTEX_COLOR(double x, double y, TGRAPHICSCOLOR color, double alpha) {
    addVertex(x, y, GR_COLOR_TO_D3DCOLOR(color, alpha), 0, 0);
}

void GR_DRAW_VERTEX_TEXTURE(double x, double y, double u, double v) { addVertex(x, y, g_drawColor, u, v); }

void GR_DRAW_VERTEX_TEXTURE_COLOR(double x, double y, double u, double v, TGRAPHICSCOLOR color, double alpha) {
    addVertex(x, y, GR_COLOR_TO_D3DCOLOR(color, alpha), u, v);
}

// Leaves the count and vertices in place, so a second call sends the same primitive again; only
// begin or a reset empties the builder.
void GR_DRAW_PRIMITIVE_END() {
    static constexpr int32_t kModes[7] = {-1, PRIM_POINTS, PRIM_LINES, PRIM_LINE_STRIP, PRIM_TRIANGLES,
                                          PRIM_TRIANGLE_STRIP, PRIM_TRIANGLE_FAN};
    if (g_primKind < 1 || g_primKind > 6) return;
    GRAPHICS().DrawBatch(TPrimBatch {kModes[g_primKind], g_primV, g_primNumb, g_primTex, false});
}

int32_t GR_DRAW_PRIMITIVE_COUNT() { return g_primNumb; }

void GR_DRAW_ARROW(double x1, double y1, double x2, double y2, double size) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len == 0) return;
    // Keeps the head from reaching back past the start of the line.
    size = std::min(size, len);
    GR_DRAW_LINE(x1, y1, x2, y2);
    // (a, b) points along the line with length size; the head's base lies that far behind the tip
    // and extends size / 3 to each side. From (0,0) to (30,0) with size 9, the base corners are
    // (21,3) and (21,-3).
    const double a = (x2 - x1) * size / len, b = (y2 - y1) * size / len;
    GR_DRAW_TRIANGLE((x2 - a) - b / 3, (y2 - b) + a / 3, x2, y2, (x2 - a) + b / 3, (y2 - b) - a / 3, false);
}

// Two triangles split the box along a diagonal into a light and a dark half, swapped when not up.
// The face then covers all but a 2-unit rim, in the current drawing colour.
void GR_DRAW_BUTTON(double x1, double y1, double x2, double y2, bool up) {
    const TGRAPHICSCOLOR first = up ? 0xFFFFFF : 0x808080, second = up ? 0x808080 : 0xFFFFFF;
    GR_DRAW_TRIANGLE_EXT(x1, y1, x2, y1, x1, y2, first, first, first, false);
    GR_DRAW_TRIANGLE_EXT(x1, y2, x2, y1, x2, y2, second, second, second, false);
    GR_DRAW_RECTANGLE(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void GR_DRAW_HEALTHBAR(double x1, double y1, double x2, double y2, double amount, TGRAPHICSCOLOR back,
                       TGRAPHICSCOLOR low, TGRAPHICSCOLOR middle, TGRAPHICSCOLOR high, int32_t direction,
                       bool showBack, bool showBorder) {
    if (showBack) {
        GR_DRAW_RECTANGLE_EXT(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) GR_DRAW_RECTANGLE_EXT(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0, 100.0);
    const double f = amount / 100;
    double bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    // Moves one edge and leaves the opposite one fixed: the default grows from x1, 1 from x2, 2
    // from y1 and 3 from y2. For x from 0 to 200 at amount 25, direction 1 fills 150 to 200.
    switch (direction) {
        case 1: bx1 = x2 - (x2 - x1) * f; break;
        case 2: by2 = y1 + (y2 - y1) * f; break;
        case 3: by1 = y2 - (y2 - y1) * f; break;
        default: bx2 = x1 + (x2 - x1) * f; break;
    }
    // Two blends meet at 50, where the lower one reaches factor 1. Amount 75 merges middle and
    // high with factor 0.5; amount 25 merges low and middle with 0.5.
    const TGRAPHICSCOLOR c =
        amount > 50 ? GR_COLOR_MERGE(middle, high, (amount - 50) / 50) : GR_COLOR_MERGE(low, middle, amount / 50);
    GR_DRAW_RECTANGLE_EXT(bx1, by1, bx2, by2, c, c, c, c, false);
    // This border surrounds the filled part only; the one round the whole bar needs showBack as
    // well.
    if (showBorder) GR_DRAW_RECTANGLE_EXT(bx1, by1, bx2, by2, 0, 0, 0, 0, true);
}

}  // namespace tarvo
