#include "vrt/SpriteDraw.h"

#include <cmath>

#include "vrt/Neighbours.h"

namespace vrt {

void Builtin_draw_sprite_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                             double yscale, double angle, const ColorValue& colour, double alpha) {
    if (sprite == nullptr || sprite->GetIndex() < 0) return;
    const SpriteSlot* slot = Sprites().GetSprite(sprite->GetIndex(), false);
    if (slot == nullptr) return;
    SpriteItem item;
    item.x = x;
    item.y = y;
    item.frame = frame;
    item.width = slot->record.width * xscale;
    item.height = slot->record.height * yscale;
    item.originX = slot->record.originX * xscale;
    item.originY = slot->record.originY * yscale;
    item.angle = angle * 0.017453292519943295;
    item.sine = std::sin(item.angle);
    item.cosine = std::cos(item.angle);
    const float rgba[4] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                           static_cast<float>(colour.blue), static_cast<float>(alpha)};
    for (auto& corner : item.colors)
        for (int c = 0; c < 4; ++c) corner[c] = rgba[c];
    Sprites().DrawItem(*slot, item);
}

}  // namespace vrt
