// View and clear built-ins: an orthographic view over a room rectangle set
// on the current render target's camera, clearing the current target, and
// where a segment crosses the border of view 0.
#pragma once

#include "vrt/Color.h"
#include "vrt/Value.h"

namespace vrt {

// Flushes the sprite batch, sets the top target's camera over (x, y, width,
// height) turned by angle (single-precision fmod 360) and marks the view
// changed, so the draw pass puts the room's own view back after the drawing
// instance.
void Builtin_SetViewArea(double x, double y, double width, double height, double angle);
// Height truncated to an integer; width = that height x 1.7777778 (single
// precision), truncated. The width argument is not read.
void Builtin_SetViewAreaWide(double x, double y, double width, double height, double angle);
// Clears the current target at once, to the colour with alpha 0.
void Builtin_draw_clear(const ColorValue& colour);
void Builtin_draw_clear_alpha(const ColorValue& colour, double alpha);
// IntersectSegmentWithRect over element 0 of the view globals.
int32_t IntersectSegmentWithView(double x1, double y1, double x2, double y2, ValueHandle* point);

}  // namespace vrt
