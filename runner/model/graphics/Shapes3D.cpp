// The ready-made 3D shapes: each is one or more primitives of the builder,
// every vertex with a normal, texture coordinates and the drawing colour.
#include "graphics/Primitives.h"
#include "graphics/Primitives3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {
constexpr int32_t kFan = 6, kStrip = 5;

// Draws one flat face with a single normal. The fan splits it into corners 0-1-2 and 0-2-3, so v
// must list the corners in order round the edge, with uv in the same order.
void fan4(const double v[4][3], double nx, double ny, double nz, const double uv[4][2], int32_t texture) {
    GR_3D_PRIMITIVE_BEGIN(kFan, texture);
    for (int i = 0; i < 4; ++i) GR_3D_VERTEX_N_TEXTURE(v[i][0], v[i][1], v[i][2], nx, ny, nz, uv[i][0], uv[i][1]);
    SHAPE3D_END();
}

// The ring of a circular shape: steps clamped to 3..128, the last entry
// closing onto the first; centre and signed half-extents of the box.
struct Ring {
    int32_t steps;
    // Room for the 128 steps plus the closing entry, which sits at index 128.
    double c[129], s[129];
    double mx, my, rx, ry;
    // 1000 steps become 128 and 0 becomes 3. The loop must run to the clamped member, not to n, or
    // it would write past the arrays. With 4 steps c holds about 1, 0, -1, 0, 1.
    Ring(double x1, double y1, double x2, double y2, int32_t n) : steps(std::clamp(n, 3, 128)) {
        for (int32_t i = 0; i <= steps; ++i) {
            c[i] = std::cos(2.0 * i * std::numbers::pi / steps);
            s[i] = std::sin(2.0 * i * std::numbers::pi / steps);
        }
        mx = (x1 + x2) / 2, my = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    }
    double x(int32_t i) const { return mx + rx * c[i]; }
    double y(int32_t i) const { return my + ry * s[i]; }
};

void bottomCap(const Ring& r, double z1, int32_t texture) {
    GR_3D_PRIMITIVE_BEGIN(kFan, texture);
    GR_3D_VERTEX_N_TEXTURE(r.mx, r.my, z1, 0, 0, -1, 0, 0);
    // Walks the ring backwards, opposite to the cylinder's top cap, so that the two caps turn
    // opposite ways and each faces outwards. The fixed texture coordinates give the whole cap one
    // point of the texture.
    for (int32_t i = r.steps; i >= 0; --i) GR_3D_VERTEX_N_TEXTURE(r.x(i), r.y(i), z1, 0, 0, -1, 0, 0);
    SHAPE3D_END();
}
}  // namespace

void GR_3D_DRAW_BLOCK(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                      double h, double v) {
    const double side[4][2] = {{0, 0}, {0, v}, {h, v}, {h, 0}};
    // The top lists its corners along x first and the bottom along y first, which makes them face
    // opposite ways. The separate table keeps x on h and y on v for both.
    const double top[4][2] = {{0, 0}, {h, 0}, {h, v}, {0, v}};
    const double bottomV[4][3] = {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}};
    const double topV[4][3] = {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}};
    // The four sides go bottom, top, top, bottom, and each starts at the vertical edge where the
    // one before ended, so they all turn the same way.
    const double y2V[4][3] = {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}};
    const double x2V[4][3] = {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}};
    const double y1V[4][3] = {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}};
    const double x1V[4][3] = {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}};
    // The normals are constants and do not follow swapped corners: they point outwards when x1 <
    // x2, y1 < y2 and z1 < z2.
    fan4(bottomV, 0, 0, -1, side, texture);
    fan4(topV, 0, 0, 1, top, texture);
    fan4(y2V, 0, 1, 0, side, texture);
    fan4(x2V, 1, 0, 0, side, texture);
    fan4(y1V, 0, -1, 0, side, texture);
    fan4(x1V, -1, 0, 0, side, texture);
}

void GR_3D_DRAW_CYLINDER(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                         double hrepeat, double vrepeat, bool closed, int32_t steps) {
    const Ring r(x1, y1, x2, y2, steps);
    if (closed) {
        GR_3D_PRIMITIVE_BEGIN(kFan, texture);
        GR_3D_VERTEX_N_TEXTURE(r.mx, r.my, z2, 0, 0, 1, 0, vrepeat);
        for (int32_t i = 0; i <= r.steps; ++i) GR_3D_VERTEX_N_TEXTURE(r.x(i), r.y(i), z2, 0, 0, 1, 0, vrepeat);
        SHAPE3D_END();
    }
    GR_3D_PRIMITIVE_BEGIN(kStrip, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
        // The closing column repeats the first position but carries the full hrepeat, so the
        // texture does not run backwards over the last step: 4 steps and hrepeat 2 give 0, 0.5, 1,
        // 1.5, 2.
        const double u = i * hrepeat / r.steps;
        GR_3D_VERTEX_N_TEXTURE(r.x(i), r.y(i), z2, r.c[i], r.s[i], 0, u, vrepeat);
        GR_3D_VERTEX_N_TEXTURE(r.x(i), r.y(i), z1, r.c[i], r.s[i], 0, u, 0);
    }
    SHAPE3D_END();
    if (closed) bottomCap(r, z1, texture);
}

void GR_3D_DRAW_CONE(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                     double hrepeat, double vrepeat, bool closed, int32_t steps) {
    const Ring r(x1, y1, x2, y2, steps);
    GR_3D_PRIMITIVE_BEGIN(kStrip, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
        const double u = i * hrepeat / r.steps;
        // The tip is repeated for every column so that each copy can carry its own u.
        GR_3D_VERTEX_N_TEXTURE(r.mx, r.my, z2, 0, 0, 1, u, vrepeat);
        GR_3D_VERTEX_N_TEXTURE(r.x(i), r.y(i), z1, r.c[i], r.s[i], 0, u, 0);
    }
    SHAPE3D_END();
    if (closed) bottomCap(r, z1, texture);
}

void GR_3D_DRAW_ELLIPSOID(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                          double hrepeat, double vrepeat, int32_t steps) {
    const Ring r(x1, y1, x2, y2, steps);
    const double mz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
    // Half as many bands as steps, rounded up: 5 steps give 3 bands.
    const int32_t half = (r.steps + 1) / 2;
    for (int32_t j = 0; j < half; ++j) {
        // The angle runs from the z2 end (cosine 1, radius 0) to the z1 end. With 2 bands between
        // z1 = 0 and z2 = 10 the rings lie at 10, 5 and 0.
        const double a0 = std::cos(j * std::numbers::pi / half), b0 = std::sin(j * std::numbers::pi / half);
        const double a1 = std::cos((j + 1) * std::numbers::pi / half), b1 = std::sin((j + 1) * std::numbers::pi / half);
        GR_3D_PRIMITIVE_BEGIN(kStrip, texture);
        for (int32_t i = 0; i <= r.steps; ++i) {
            const double u = i * hrepeat / r.steps;
            // Neighbouring bands work out their common ring from the same angle, so they meet. The
            // vertical texture coordinate is 0 at z2 here, whereas the cylinder has 0 at z1.
            GR_3D_VERTEX_N_TEXTURE(r.mx + r.rx * b0 * r.c[i], r.my + r.ry * b0 * r.s[i], mz + rz * a0, b0 * r.c[i],
                                   b0 * r.s[i], a0, u, j * vrepeat / half);
            GR_3D_VERTEX_N_TEXTURE(r.mx + r.rx * b1 * r.c[i], r.my + r.ry * b1 * r.s[i], mz + rz * a1, b1 * r.c[i],
                                   b1 * r.s[i], a1, u, (j + 1) * vrepeat / half);
        }
        SHAPE3D_END();
    }
}

void GR_3D_DRAW_WALL(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                     double hrepeat, double vrepeat) {
    const double length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A wall without length has no direction, and the normal below divides by the length.
    if (length == 0) return;
    const double v[4][3] = {{x1, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x1, y1, z2}};
    const double uv[4][2] = {{0, 0}, {hrepeat, 0}, {hrepeat, vrepeat}, {0, vrepeat}};
    // The wall's direction turned a quarter and brought to length 1: from (0, 0) to (3, 4) the
    // normal is (0.8, -0.6, 0).
    fan4(v, (y2 - y1) / length, -(x2 - x1) / length, 0, uv, texture);
}

// Slopes along x: height z1 at x1, z2 at x2.
void GR_3D_DRAW_FLOOR(double x1, double y1, double z1, double x2, double y2, double z2, int32_t texture,
                      double hrepeat, double vrepeat) {
    const double v[4][3] = {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z2}, {x2, y1, z2}};
    const double uv[4][2] = {{0, 0}, {0, vrepeat}, {hrepeat, vrepeat}, {hrepeat, 0}};
    // The normal stays straight up even when z1 and z2 differ.
    fan4(v, 0, 0, 1, uv, texture);
}

}  // namespace tarvo
