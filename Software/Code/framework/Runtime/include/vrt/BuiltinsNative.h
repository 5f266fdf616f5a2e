// Game routines written natively in the runtime: drop-shadow drawing, a
// queued two-layer sprite draw, line-of-sight tests that change which blocker
// objects are solid for their duration, the next target along a stick
// direction, three effect drawers and the reset used when the player leaves
// to a menu. They hard-code the game's object, sprite and variable numbers.
// Routines "of script shape" take a result handle, self and other as
// instance tables, then one value per argument.
#pragma once

#include <cstdint>

#include "vrt/Color.h"
#include "vrt/Value.h"

namespace vrt {

// The role colours: shadow c_black, overlay c_white, stamp c_ltgray,
// shimmer A..E c_aqua, c_fuchsia, c_gray, c_red, c_yellow.
ColorValue ShadowColorValue();
ColorValue OverlayColorValue();
ColorValue StampColorValue();
ColorValue ShimmerColor(int which);  // 0..4 for A..E

// Solid := 0 for objects 38, 39, 55, 57, 56, 58, 457, 458 / := 1 for 39, 38,
// 55, 57, 56, 58 (both places: the variable and the record).
void SetBlockersNonSolid(ValueHandle* self, ValueHandle* other);
void SetBlockersSolid(ValueHandle* self, ValueHandle* other);
// Solid := value for every instance of the object and its descendants.
void SetObjectSolid(int32_t objectIndex, int32_t value);

void LineOfSightCheck(ValueHandle& result, InstanceVariableTable* self, InstanceVariableTable* other, ValueHandle* x,
                      ValueHandle* y, ValueHandle* step);
// 0 clear, 1 blocked, 2 flagged by the point test; no point is tested when
// the target lies within 8 pixels.
void StepLineOfSight(ValueHandle& result, InstanceVariableTable* self, InstanceVariableTable* other, ValueHandle* x,
                     ValueHandle* y, ValueHandle* step);
// Global 20 := the nearest target ahead along (dx, -dy); unchanged when none.
void FindNearestTargetInDirection(double dx, double dy);
void QueueShadowedSpriteDraw(ValueHandle& result, InstanceVariableTable* self, InstanceVariableTable* other,
                             ValueHandle* frame, ValueHandle* x, ValueHandle* y, ValueHandle* xscale,
                             ValueHandle* yscale, ValueHandle* angle, ValueHandle* colour, ValueHandle* alpha,
                             ValueHandle* kind);
void DrawInstanceWithShadow(InstanceVariableTable* instance);
void DrawSelfWithShadow(ValueHandle* self);
void DrawSelfWithShadowSmall(ValueHandle* self);
void DrawObjectInstancesWithShadow();
// Stopped instances of object 36 are drawn into the surface of global 128
// and destroyed; moving ones only change colour and angle. With speed and
// variable 234 both 0 the colour amount is 0.
void StampStoppedInstances();
void DrawFlickerOverlay(InstanceVariableTable* self);
// A sprite phase beyond the table takes its last entry.
void DrawShimmerEffect(ValueHandle* self, ValueHandle* other);
void ResetGameForMenu(ValueHandle* self, ValueHandle* other);
// Back to the start state of the routines' own storage (tests).
void ResetNativeRoutineState();

}  // namespace vrt
