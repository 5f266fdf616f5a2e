/*
 * Draws sprites, tiles them over the room, answers queries about them, and makes new ones from the
 * screen or a surface. The drawing functions differ mainly in the callback they pass, which
 * receives the sprite's slot and fills in the size, origin and colours of the item to be drawn.
 * Queries go through a slot look-up that gives null for a missing sprite, and they then answer 0.
 * Sprites made at run time take a dynamic slot, and running out of those is logged and ends the
 * call.
 */
#include "vrt/BuiltinsSprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vrt/BuiltinsStrings.h"
#include "vrt/DrawingServices.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"
#include "vrt/SpriteDraw.h"

namespace vrt {

namespace {

// Gives all four corners the same colour, so the sprite is tinted evenly; SetCorner is for a
// different colour at each corner.
void FillColours(SpriteItem& item, const ColorValue& colour, double alpha) {
    const float rgba[4] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                           static_cast<float>(colour.blue), static_cast<float>(alpha)};
    for (auto& corner : item.colors)
        for (int c = 0; c < 4; ++c) corner[c] = rgba[c];
}

void SetCorner(SpriteItem& item, int corner, const ColorValue& colour, double alpha) {
    item.colors[corner][0] = static_cast<float>(colour.red);
    item.colors[corner][1] = static_cast<float>(colour.green);
    item.colors[corner][2] = static_cast<float>(colour.blue);
    item.colors[corner][3] = static_cast<float>(alpha);
}

// Null handles and negative indices stop here, so callers have only the null result to test.
const SpriteSlot* SlotOf(const SpriteHandle* sprite) {
    if (sprite == nullptr || sprite->GetIndex() < 0) return nullptr;
    return Sprites().GetSprite(sprite->GetIndex(), false);
}

// Covers the room with copies of one frame, row by row, so that one of the tiles lines up with (x,
// y). It needs a sprite slot and a record for the current room, and draws nothing without them.
void DrawTiled(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale, double yscale,
               const ColorValue& colour, double alpha) {
    const SpriteSlot* slot = SlotOf(sprite);
    if (slot == nullptr) return;
    const double tw = slot->record.width * xscale;
    const double th = slot->record.height * yscale;
    // Written as a negated comparison so that a size that is not a number is refused too; both
    // loops below rely on a positive step.
    if (!(tw > 0) || !(th > 0)) return;  // a tile of no size would never advance
    const RoomManager* rooms = Rooms();
    const RoomRecord* room = rooms != nullptr ? Tables().GetRoomRecord(rooms->CurrentRoomIndex()) : nullptr;
    if (room == nullptr) return;
    const double scale = Tables().GetRoomScale();
    // The area is the scaled room size plus one tile. A room 640 wide at scale 1 with 32 wide
    // tiles gives 672, so tiles start at any tx below 672.
    const double areaWidth = room->header.width * scale + tw;
    const double areaHeight = room->header.height * scale + th;
    const double x0 = FirstTileOffset(x, tw);
    const double y0 = FirstTileOffset(y, th);
    // The callback captures nothing and gets its data through a plain context pointer. This struct
    // carries that data; it holds the colour by reference and lives on the stack, so it must not
    // be used after this function returns.
    struct Tile {
        double tw, th;
        const ColorValue& colour;
        double alpha;
    } const tile{tw, th, colour, alpha};
    auto fill = [](const void* context, const SpriteSlot& s, SpriteItem& item) {
        const Tile& t = *static_cast<const Tile*>(context);
        item.width = t.tw;
        item.height = t.th;
        item.originX = s.record.originX;
        item.originY = s.record.originY;
        FillColours(item, t.colour, t.alpha);
    };
    // Every tile is the slot found above (a look-up per tile found it again).
    for (double ty = y0; ty < areaHeight; ty += th)
        for (double tx = x0; tx < areaWidth; tx += tw) DrawSpriteSlotWith(*slot, frame, tx, ty, false, 0, fill, &tile);
}

}  // namespace

void Builtin_draw_sprite(const SpriteHandle* sprite, int32_t frame, double x, double y) {
    // The empty callback leaves the item just as DrawSpriteFrame prepared it.
    DrawSpriteFrame(sprite, frame, x, y, false, 0, [](const SpriteSlot&, SpriteItem&) {});
}

void Builtin_DrawSpriteColored(const SpriteHandle* sprite, int32_t frame, double x, double y,
                               const ColorValue& colour) {
    DrawSpriteFrame(sprite, frame, x, y, false, 0,
                    [&](const SpriteSlot&, SpriteItem& item) { FillColours(item, colour, 1.0); });
}

void Builtin_DrawSpriteScaled(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                              double yscale, const ColorValue& colour, double alpha) {
    DrawSpriteFrame(sprite, frame, x, y, false, 0, [&](const SpriteSlot& slot, SpriteItem& item) {
        item.width = slot.record.width * xscale;
        item.height = slot.record.height * yscale;
        // The origin is scaled along with the size, so the same point of the picture stays at (x,
        // y): an origin of 8 at scale 2 becomes 16.
        item.originX = slot.record.originX * xscale;
        item.originY = slot.record.originY * yscale;
        FillColours(item, colour, alpha);
    });
}

void Builtin_draw_sprite_general(const SpriteHandle* sprite, int32_t frame, double left, double top, double width,
                                 double height, double x, double y, double xscale, double yscale, double angle,
                                 const ColorValue& c1, const ColorValue& c2, const ColorValue& c3,
                                 const ColorValue& c4, double alpha) {
    // This is the one drawing call here that passes true and an angle; the others pass false and
    // 0.
    DrawSpriteFrame(sprite, frame, x, y, true, angle, [&](const SpriteSlot& slot, SpriteItem& item) {
        item.subImage = true;
        item.left = left;
        item.top = top;
        item.partWidth = width;
        item.partHeight = height;
        // The size set here is that of the whole scaled sprite; the size of the part is held
        // separately in partWidth and partHeight.
        item.width = slot.record.width * xscale;
        item.height = slot.record.height * yscale;
        item.originX = 0;
        item.originY = 0;
        SetCorner(item, 0, c1, alpha);
        SetCorner(item, 1, c2, alpha);
        SetCorner(item, 2, c4, alpha);  // the batch's third corner takes colour 4
        SetCorner(item, 3, c3, alpha);
    });
}

// Gives the coordinate of the first tile, at or before 0, from which steps of one tile reach the
// wanted position. For position 70 and tile 32, fmod leaves 6 and the result is -26, so tiles fall
// at -26, 6, 38 and 70. Position -10 gives -42, then -10. A position of 0 starts at 0 without the
// extra tile. The tile must not be 0, which DrawTiled checks beforehand.
double FirstTileOffset(double position, double tile) {
    const float p = static_cast<float>(position);
    if (p == 0.0f) return 0.0;
    return std::floor(std::fmod(static_cast<double>(p), tile)) - tile;
}

void Builtin_draw_sprite_tiled(const SpriteHandle* sprite, int32_t frame, double x, double y) {
    DrawTiled(sprite, frame, x, y, 1.0, 1.0, ColorValue(1, 1, 1), 1.0);
}

void Builtin_draw_sprite_tiled_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                                   double yscale, const ColorValue& colour, double alpha) {
    DrawTiled(sprite, frame, x, y, xscale, yscale, colour, alpha);
}

SpriteHandle* Builtin_SpriteFromName(const ScriptString& name, ValueHandle*, ValueHandle*) {
    // Every call allocates a new handle, and nothing here keeps a pointer to it.
    return new SpriteHandle(Sprites().FindSpriteByName(NarrowToBytes(name)));
}

int32_t Builtin_sprite_get_number(const SpriteHandle* sprite) {
    const SpriteSlot* slot = SlotOf(sprite);
    return slot != nullptr ? slot->frameCount : 0;
}

double Builtin_sprite_get_width(const SpriteHandle* sprite) {
    const SpriteSlot* slot = SlotOf(sprite);
    return slot != nullptr ? slot->record.width : 0.0;
}

double Builtin_sprite_get_height(const SpriteHandle* sprite) {
    const SpriteSlot* slot = SlotOf(sprite);
    return slot != nullptr ? slot->record.height : 0.0;
}

bool Builtin_sprite_exists(const SpriteHandle* sprite) {
    return sprite != nullptr && Sprites().IsSpriteLoaded(sprite->GetIndex());
}

void Builtin_sprite_delete(SpriteHandle* sprite) {
    // Index 0 is never removed. A handle already cleared to that index would also stop here.
    if (sprite == nullptr || sprite->GetIndex() == 0) return;
    // The removal is queued rather than done at once, and the index has to be read before
    // ClearIndex below wipes it.
    Sprites().QueueDynamicSpriteRemoval(sprite->GetIndex());
    sprite->ClearIndex();
}

void Builtin_screen_save(const ScriptString& name) {
    // The sprite is created first, at the size of the view, because the pixel read needs its index
    // as the destination.
    const int32_t index =
        Sprites().CreateNamedDynamicSprite(NarrowToBytes(name), App().GetViewWidth(), App().GetViewHeight());
    if (index < 0) {
        Host().Log(kLogWarning, "screen_save: no dynamic sprite is free\n");
        return;
    }
    Render().ActivateTopTarget();
    Render().ReadPixelsIntoSprite(index);
}

// Pitches and rowBytes are in bytes, and the two buffers must not overlap, since memcpy is used.
// When both pitches equal the row size the block is copied in one go. Otherwise each row is copied
// alone and the padding in the destination stays untouched: with rowBytes 12 and a pitch of 16,
// row 2 starts at byte 32.
void CopyPixelRows(const uint8_t* source, int32_t sourcePitch, uint8_t* destination, int32_t destinationPitch,
                   int32_t rowBytes, int32_t rows) {
    if (rows <= 0 || rowBytes <= 0) return;
    if (sourcePitch == rowBytes && destinationPitch == rowBytes) {
        std::memcpy(destination, source, static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
        return;
    }
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(destination + static_cast<ptrdiff_t>(r) * destinationPitch,
                    source + static_cast<ptrdiff_t>(r) * sourcePitch, static_cast<size_t>(rowBytes));
}

// Makes a dynamic sprite of the given size and fills it from the top left corner of the surface.
// The two unnamed doubles and the first flag are not used. The caller receives a new handle, or
// null when no sprite was made.
SpriteHandle* Builtin_sprite_create_from_surface(SurfaceHandle* surface, double, double, double width,
                                                  double height, bool, bool flag2) {
    const int32_t w = RealToInt32(width);
    const int32_t h = RealToInt32(height);
    // A negative size makes nothing (a copy of 4 x width x height bytes has no
    // length then); a size of 0 makes a sprite of no size, nothing copied.
    if (w < 0 || h < 0 || surface == nullptr || surface->Get() == -1) return nullptr;
    // A surface that no longer exists gives a sprite all the same; nothing is
    // copied into it (its mapping fails, and its size, which the copy is
    // clipped to, is 0).
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    if (!Host().GetSurfaceSize(surface->Get(), surfaceWidth, surfaceHeight)) surfaceWidth = surfaceHeight = 0;
    const int32_t index = Sprites().CreateDynamicSprite(w, h, flag2 ? 1 : 0);
    if (index < 0) {
        // All 32 dynamic sprites are in use: no texture is mapped or written.
        Host().Log(kLogWarning, "sprite_create_from_surface: no dynamic sprite is free\n");
        return nullptr;
    }
    // Pending work is committed and waited for before the surface is mapped, so that the copy does
    // not read pixels still being drawn.
    Render().CommitDataBlocks();
    Surfaces().WaitForRenderIdle();
    MappedPixels from;
    MappedPixels to;
    const bool fromMapped = Surfaces().MapSurfaceForRead(surface->Get(), from);
    // The sprite is mapped only after the surface was, and the two flags record which mappings
    // have to be undone below.
    const bool toMapped = fromMapped && Surfaces().MapSpriteForWrite(index, to);
    if (fromMapped && toMapped && from.data != nullptr && to.data != nullptr) {
        // The copy never reads past the surface nor writes past the sprite.
        const int32_t cw = std::min(w, surfaceWidth);
        const int32_t ch = std::min(h, surfaceHeight);
        // A pixel takes 4 bytes. A 100 x 50 sprite from a 64 x 64 surface gets 50 rows of 256
        // bytes, and the rest of it is not written here.
        CopyPixelRows(from.data, from.pitch, to.data, to.pitch, 4 * cw, ch);
    }
    // Each successful mapping is undone even if its data pointer was null and nothing was copied.
    if (toMapped) Surfaces().UnmapSprite(index);
    if (fromMapped) Surfaces().UnmapSurface(surface->Get());
    return new SpriteHandle(index);
}

}  // namespace vrt
