// Drawing a sprite frame through the sprite manager's batch (the default
// drawing of instances and the queued sprite draws use it).
#pragma once

#include <cstdint>

#include "vrt/Color.h"
#include "vrt/Handles.h"

namespace vrt {

// Frame abs(frame) modulo the frame count, at (x, y), scaled by (xscale,
// yscale) about the sprite's origin, turned by angle degrees, every corner
// in colour with alpha. A null handle or a sprite without a slot draws
// nothing.
void Builtin_draw_sprite_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                             double yscale, double angle, const ColorValue& colour, double alpha);

}  // namespace vrt
