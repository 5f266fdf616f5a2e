/*
 * Creates, frees, measures and draws surfaces, and selects the one that is drawn to. A script
 * holds a handle around an integer id, where -1 means no surface. Most functions reduce the handle
 * to that id and stop at -1; otherwise they pass it to Host() or Surfaces() with the script's
 * doubles narrowed to float.
 */
#include "vrt/BuiltinsSurfaces.h"

#include "vrt/DrawingServices.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Value.h"

namespace vrt {

namespace {
// The id of a surface handle, -1 for none.
int32_t IdOf(SurfaceHandle* surface) { return surface != nullptr ? surface->Get() : -1; }

// Joins a colour and a separate alpha into one value; the channels are narrowed to float but not
// rescaled or clamped.
Rgba ColourWithAlpha(const ColorValue& c, double alpha) {
    return Rgba{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                static_cast<float>(alpha)};
}

// Both size queries end here. No handle, an id of -1 or a failed look-up all give 0, so a result
// of 0 does not tell them apart.
double SurfaceSize(SurfaceHandle* surface, bool height) {
    const int32_t id = IdOf(surface);
    if (id == -1) return 0.0;
    int w = 0;
    int h = 0;
    if (!Host().GetSurfaceSize(id, w, h)) return 0.0;
    return height ? h : w;
}
}  // namespace

SurfaceHandle* Builtin_surface_create(double width, double height) {
    // The id from the host is wrapped without a check, in a newly allocated handle that nothing
    // here keeps.
    return new SurfaceHandle(Host().CreateSurface(RealToInt32(width), RealToInt32(height)));
}

void Builtin_surface_free(SurfaceHandle* surface) {
    // Frees through the handle but does not delete the handle object itself.
    if (surface != nullptr) surface->Free();
}

double Builtin_surface_get_width(SurfaceHandle* surface) { return SurfaceSize(surface, false); }
double Builtin_surface_get_height(SurfaceHandle* surface) { return SurfaceSize(surface, true); }

bool Builtin_surface_exists(SurfaceHandle* surface) {
    // Unlike the drawing calls, this passes an id of -1 on and leaves the answer to SurfaceExists.
    return surface != nullptr && Surfaces().SurfaceExists(surface->Get());
}

void Builtin_surface_set_target(SurfaceHandle* surface) {
    const int32_t id = IdOf(surface);
    // Without a surface the current target stays as it is; going back takes
    // Builtin_surface_reset_target.
    if (id != -1) Surfaces().SetTarget(id);
}

void Builtin_surface_reset_target() { Surfaces().ResetTarget(); }

void Builtin_draw_surface(SurfaceHandle* surface, double x, double y) {
    const int32_t id = IdOf(surface);
    if (id != -1) Surfaces().DrawSurface(id, static_cast<float>(x), static_cast<float>(y));
}

// The unnamed double after yscale is accepted but has no effect on the drawing.
void Builtin_draw_surface_ext(SurfaceHandle* surface, double x, double y, double xscale, double yscale, double,
                              const ColorValue& colour, double alpha) {
    const int32_t id = IdOf(surface);
    if (id == -1) return;
    Surfaces().DrawSurfaceExt(id, static_cast<float>(x), static_cast<float>(y), static_cast<float>(xscale),
                              static_cast<float>(yscale), ColourWithAlpha(colour, alpha));
}

void Builtin_draw_surface_part_ext(SurfaceHandle* surface, double left, double top, double width, double height,
                                   double x, double y, double xscale, double yscale, const ColorValue& colour,
                                   double alpha) {
    const int32_t id = IdOf(surface);
    if (id == -1) return;
    Surfaces().DrawSurfacePart(id, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                               static_cast<float>(height), static_cast<float>(x), static_cast<float>(y),
                               static_cast<float>(xscale), static_cast<float>(yscale), ColourWithAlpha(colour, alpha));
}

// Copies no pixels: the new handle only carries the surface's id, whereas
// Builtin_sprite_create_from_surface makes a separate sprite. Only a null handle is refused, so an
// id of -1 is wrapped like any other.
SurfaceSpriteHandle* Builtin_SpriteFromSurface(SurfaceHandle* surface) {
    if (surface == nullptr) return nullptr;
    return new SurfaceSpriteHandle(surface->Get(), 1);
}

}  // namespace vrt
