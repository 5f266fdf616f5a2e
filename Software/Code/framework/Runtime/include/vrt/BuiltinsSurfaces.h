// Surface built-ins: off-screen render targets the game draws into. A
// surface value holds only the surface id (-1 for none); a null handle or
// the id -1 draws nothing and answers 0 or false.
#pragma once

#include <cstdint>

#include "vrt/Color.h"

namespace vrt {

struct SurfaceHandle;
struct SurfaceSpriteHandle;

// A new handle of the surface made (-1 inside when the manager has no slot).
SurfaceHandle* Builtin_surface_create(double width, double height);
// Queues the surface for removal and sets the handle's id to -1.
void Builtin_surface_free(SurfaceHandle* surface);
double Builtin_surface_get_width(SurfaceHandle* surface);
double Builtin_surface_get_height(SurfaceHandle* surface);
bool Builtin_surface_exists(SurfaceHandle* surface);
void Builtin_surface_set_target(SurfaceHandle* surface);
void Builtin_surface_reset_target();
void Builtin_draw_surface(SurfaceHandle* surface, double x, double y);
// The angle is not read.
void Builtin_draw_surface_ext(SurfaceHandle* surface, double x, double y, double xscale, double yscale, double angle,
                              const ColorValue& colour, double alpha);
void Builtin_draw_surface_part_ext(SurfaceHandle* surface, double left, double top, double width, double height,
                                   double x, double y, double xscale, double yscale, const ColorValue& colour,
                                   double alpha);
// A new surface-sprite handle {surface id, 1}; null for a null handle.
SurfaceSpriteHandle* Builtin_SpriteFromSurface(SurfaceHandle* surface);

}  // namespace vrt
