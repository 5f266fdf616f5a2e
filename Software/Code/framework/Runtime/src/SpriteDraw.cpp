/*
 * Turns a sprite and a frame number into a filled SpriteItem and hands it to the sprite store for
 * drawing. A handle is resolved to its slot, the slot supplies default size and origin, and a
 * caller's fill function then adjusts the item just before it is drawn. The extended draw built-in
 * uses that hook for scale and tint.
 */
#include "vrt/SpriteDraw.h"

#include <cmath>
#include <cstdlib>

#include "vrt/Maths.h"
#include "vrt/Neighbours.h"

namespace vrt {

// Returns radians and reads both ratios from one sine table, using cos(r) = sin(r + pi/2). fmod
// keeps the sign: 450 becomes 90, -450 becomes -90.
double SpriteItemRotation(double angleDegrees, double& sine, double& cosine) {
    const float a = std::fmod(static_cast<float>(angleDegrees), 360.0f);
    const float r = a * static_cast<float>(M_PI) / 180.0f;
    const double* table = SineTable();
    sine = table[SineTableIndex(r)];
    cosine = table[SineTableIndex(static_cast<double>(r) + M_PI / 2)];
    return r;
}

void DrawSpriteFrameWith(const SpriteHandle* sprite, int32_t frame, double x, double y, bool rotate, double angle,
                         void (*fill)(const void* context, const SpriteSlot& slot, SpriteItem& item),
                         const void* context) {
    if (sprite == nullptr || sprite->GetIndex() < 0) return;
    const SpriteSlot* slot = Sprites().GetSprite(sprite->GetIndex(), false);
    if (slot == nullptr) return;
    DrawSpriteSlotWith(*slot, frame, x, y, rotate, angle, fill, context);
}

void DrawSpriteSlotWith(const SpriteSlot& slot, int32_t frame, double x, double y, bool rotate, double angle,
                        void (*fill)(const void* context, const SpriteSlot& slot, SpriteItem& item),
                        const void* context) {
    SpriteItem item;
    item.x = x;
    item.y = y;
    // Widened to 64 bits first, since the absolute value of INT32_MIN does not fit in 32. With 4
    // frames, -5 selects frame 1.
    const int64_t f = std::llabs(static_cast<int64_t>(frame));
    item.frame = slot.frameCount > 0 ? static_cast<int32_t>(f % slot.frameCount) : 0;
    item.width = slot.record.width;
    item.height = slot.record.height;
    item.originX = slot.record.originX;
    item.originY = slot.record.originY;
    if (rotate) item.angle = SpriteItemRotation(angle, item.sine, item.cosine);
    // Runs after the defaults are set, so fill may override them; it must not be null.
    fill(context, slot, item);
    Sprites().DrawItem(slot, item);
}

void Builtin_draw_sprite_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                             double yscale, double angle, const ColorValue& colour, double alpha) {
    DrawSpriteFrame(sprite, frame, x, y, true, angle, [&](const SpriteSlot& slot, SpriteItem& item) {
        item.width = slot.record.width * xscale;
        item.height = slot.record.height * yscale;
        // The origin scales with the size, so the same point of the picture stays on x, y.
        item.originX = slot.record.originX * xscale;
        item.originY = slot.record.originY * yscale;
        const float rgba[4] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                               static_cast<float>(colour.blue), static_cast<float>(alpha)};
        for (auto& corner : item.colors)
            for (int c = 0; c < 4; ++c) corner[c] = rgba[c];
    });
}

}  // namespace vrt
