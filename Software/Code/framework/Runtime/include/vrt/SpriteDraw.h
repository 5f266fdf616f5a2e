// Drawing a sprite frame through the sprite manager's batch (the default
// drawing of instances and the queued sprite draws use it).
#pragma once

#include <cstdint>

#include "vrt/Color.h"
#include "vrt/Handles.h"

namespace vrt {

struct SpriteSlot;
struct SpriteItem;

// The steps every sprite-drawing built-in shares: nothing for a null handle,
// an index below 0 or a sprite without a slot; else the item at (x, y) with
// frame abs(frame) modulo the frame count, and, when `rotate`, the angle
// reduced in single precision (fmod 360) with its sine and cosine read from
// the sine table. `fill` sets the size, origin, colours and sub-image.
template <class Fill>
void DrawSpriteFrame(const SpriteHandle* sprite, int32_t frame, double x, double y, bool rotate, double angle,
                     Fill fill);
// The non-template part (the fill is a plain callback).
void DrawSpriteFrameWith(const SpriteHandle* sprite, int32_t frame, double x, double y, bool rotate, double angle,
                         void (*fill)(const void* context, const SpriteSlot& slot, SpriteItem& item),
                         const void* context);
// The same steps once the sprite's slot is found (a tiled draw finds it once
// for all its tiles).
void DrawSpriteSlotWith(const SpriteSlot& slot, int32_t frame, double x, double y, bool rotate, double angle,
                        void (*fill)(const void* context, const SpriteSlot& slot, SpriteItem& item),
                        const void* context);
template <class Fill>
void DrawSpriteFrame(const SpriteHandle* sprite, int32_t frame, double x, double y, bool rotate, double angle,
                     Fill fill) {
    DrawSpriteFrameWith(
        sprite, frame, x, y, rotate, angle,
        [](const void* context, const SpriteSlot& slot, SpriteItem& item) {
            (*static_cast<const Fill*>(context))(slot, item);
        },
        &fill);
}
// Rotation of an item: sine and cosine from the sine table for an angle in
// degrees (reduced as a single-precision fmod 360); gives the radians.
double SpriteItemRotation(double angleDegrees, double& sine, double& cosine);

// Frame abs(frame) modulo the frame count, at (x, y), scaled by (xscale,
// yscale) about the sprite's origin, turned by angle degrees, every corner
// in colour with alpha. A null handle or a sprite without a slot draws
// nothing.
void Builtin_draw_sprite_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                             double yscale, double angle, const ColorValue& colour, double alpha);

}  // namespace vrt
