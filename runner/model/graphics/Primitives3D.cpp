/*
 * Gathers 3D vertices between a begin and an end call and passes them to the graphics layer as one
 * primitive, and forwards light settings to the same layer. All vertex forms funnel into add(),
 * which appends to one shared buffer, so only one primitive can be under construction at a time.
 * The two end functions differ only in the texture repeat flag. Light calls keep no state here;
 * they check the index, convert the values to floats and pass them on.
 */
#include "graphics/Primitives3D.h"

#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives.h"

namespace tarvo {

namespace {
// Only the first g_count entries of g_vertices belong to the current primitive; begin and reset
// set the count to zero and leave old vertices behind it.
int32_t g_kind = 0, g_texture = -1, g_count = 0;
T3DVERTEX g_vertices[kMax3DVertices];

// The OpenGL mode of primitive kinds 1 to 6; -1 outside.
int32_t modeOf(int32_t kind) {
    static constexpr int32_t kModes[] = {PRIM_POINTS,    PRIM_LINES,          PRIM_LINE_STRIP,
                                         PRIM_TRIANGLES, PRIM_TRIANGLE_STRIP, PRIM_TRIANGLE_FAN};
    return kind >= 1 && kind <= 6 ? kModes[kind - 1] : -1;
}

// Forms without a normal or texture coordinates pass zeros for them. The colour is fixed at this
// point, so changing the drawing colour later affects only vertices still to come.
void add(double x, double y, double z, double nx, double ny, double nz, double u, double v, TVERTEXCOLOR c) {
    if (g_count >= kMax3DVertices) return;  // a full primitive drops further vertices
    auto f = [](double d) { return static_cast<float>(d); };
    g_vertices[g_count++] = T3DVERTEX {f(x), f(y), f(z), f(nx), f(ny), f(nz), c, f(u), f(v)};
}
}  // namespace

T3DPRIMITIVESTATE PRIMITIVE3D_STATE() { return {g_kind, g_texture, g_count, g_vertices}; }

void PRIMITIVES3D_RESET() {
    g_kind = 0, g_texture = -1, g_count = 0;
}

// Drops any unfinished primitive. The kind is not checked here; vertices are still gathered for an
// unknown kind, but ending it draws nothing.
void GR_3D_PRIMITIVE_BEGIN(int32_t kind, int32_t texture) {
    g_count = 0;
    g_kind = kind;
    g_texture = texture;
}

void GR_3D_VERTEX(double x, double y, double z) { add(x, y, z, 0, 0, 0, 0, 0, GR_DRAW_GET_D3DCOLOR()); }

void GR_3D_VERTEX_COLOR(double x, double y, double z, TGRAPHICSCOLOR color, double alpha) {
    add(x, y, z, 0, 0, 0, 0, 0, GR_COLOR_TO_D3DCOLOR(color, alpha));
}

void GR_3D_VERTEX_TEXTURE(double x, double y, double z, double u, double v) {
    add(x, y, z, 0, 0, 0, u, v, GR_DRAW_GET_D3DCOLOR());
}

void GR_3D_VERTEX_TEXTURE_COLOR(double x, double y, double z, double u, double v, TGRAPHICSCOLOR color, double alpha) {
    add(x, y, z, 0, 0, 0, u, v, GR_COLOR_TO_D3DCOLOR(color, alpha));
}

void GR_3D_VERTEX_N(double x, double y, double z, double nx, double ny, double nz) {
    add(x, y, z, nx, ny, nz, 0, 0, GR_DRAW_GET_D3DCOLOR());
}

void GR_3D_VERTEX_N_COLOR(double x, double y, double z, double nx, double ny, double nz, TGRAPHICSCOLOR color,
                          double alpha) {
    add(x, y, z, nx, ny, nz, 0, 0, GR_COLOR_TO_D3DCOLOR(color, alpha));
}

void GR_3D_VERTEX_N_TEXTURE(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
    add(x, y, z, nx, ny, nz, u, v, GR_DRAW_GET_D3DCOLOR());
}

void GR_3D_VERTEX_N_TEXTURE_COLOR(double x, double y, double z, double nx, double ny, double nz, double u, double v,
                                  TGRAPHICSCOLOR color, double alpha) {
    add(x, y, z, nx, ny, nz, u, v, GR_COLOR_TO_D3DCOLOR(color, alpha));
}

// Does not clear the buffer, so ending twice submits the same vertices twice.
void GR_3D_PRIMITIVE_END() {
    const int32_t mode = modeOf(g_kind);
    if (mode < 0) return;
    GRAPHICS().Draw3DPrimitive(T3DPRIMITIVE {mode, g_texture, g_vertices, g_count, false});
}

// The shapes' own end: the same primitive, drawn with texture repeat on.
void SHAPE3D_END() {
    const int32_t mode = modeOf(g_kind);
    if (mode < 0) return;
    GRAPHICS().Draw3DPrimitive(T3DPRIMITIVE {mode, g_texture, g_vertices, g_count, true});
}

namespace {
// The limit comes from the graphics layer on every call; light calls with an index outside it are
// ignored.
bool lightIndexValid(int32_t index) { return index >= 0 && index < GRAPHICS().Light3DCount(); }

// Unpacks from the lowest byte up, scaling 0-255 to 0-1. For 0x00FF8000 the result is 0, about
// 0.502, 1 and 0, the last taken from the top byte.
void colourFloats(TGRAPHICSCOLOR colour, float out[4]) {
    const auto c = static_cast<uint32_t>(colour);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((c >> (8 * i)) & 0xFF) / 255.0f;
}

// w follows OpenGL's homogeneous light position: 0 makes x, y, z a direction, 1 makes them a point
// in space.
void defineLight(int32_t index, double x, double y, double z, float w, TGRAPHICSCOLOR colour) {
    if (!lightIndexValid(index)) return;
    const float position[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), w};
    float diffuse[4];
    colourFloats(colour, diffuse);
    GRAPHICS().Light3DDefine(index, position, diffuse);
}
}  // namespace

void GR_3D_LIGHT_DEFINE_DIRECTION(int32_t index, double dx, double dy, double dz, TGRAPHICSCOLOR color) {
    defineLight(index, dx, dy, dz, 0, color);
}

// The range is accepted and not used: the light reaches everywhere.
void GR_3D_LIGHT_DEFINE_POINT(int32_t index, double x, double y, double z, double, TGRAPHICSCOLOR color) {
    defineLight(index, x, y, z, 1, color);
}

// Independent of defining the light: switching it on or off sends no position or colour.
void GR_3D_LIGHT_ENABLE(int32_t index, bool on) {
    if (lightIndexValid(index)) GRAPHICS().Light3DEnable(index, on);
}

}  // namespace tarvo
