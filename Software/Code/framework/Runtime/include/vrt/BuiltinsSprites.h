// Sprite built-ins around Builtin_draw_sprite_ext (vrt/SpriteDraw.h): the
// other drawing forms, sprites as resources, dynamic sprites made from the
// screen or from a surface. Every drawing appends one item (per tile) to the
// sprite manager's batch; a null handle, an index below 0 or a sprite without
// a slot draws nothing.
#pragma once

#include <cstdint>

#include "vrt/Color.h"
#include "vrt/Value.h"

namespace vrt {

struct SpriteHandle;
struct SurfaceHandle;

// Dynamic sprites: the 32 indexes after the data sprites.
inline constexpr int32_t kFirstDynamicSprite = 1508;
inline constexpr int32_t kDynamicSpriteCount = 32;

void Builtin_draw_sprite(const SpriteHandle* sprite, int32_t frame, double x, double y);
void Builtin_DrawSpriteColored(const SpriteHandle* sprite, int32_t frame, double x, double y, const ColorValue& colour);
void Builtin_DrawSpriteScaled(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                              double yscale, const ColorValue& colour, double alpha);
// The part (left, top, width, height) stretched over the scaled size of the
// whole frame, origin (0, 0); colours 1, 2, 4, 3 fill the item's corners.
void Builtin_draw_sprite_general(const SpriteHandle* sprite, int32_t frame, double left, double top, double width,
                                 double height, double x, double y, double xscale, double yscale, double angle,
                                 const ColorValue& c1, const ColorValue& c2, const ColorValue& c3,
                                 const ColorValue& c4, double alpha);
// Tiles over the current room (its size times the room scale, plus a tile).
void Builtin_draw_sprite_tiled(const SpriteHandle* sprite, int32_t frame, double x, double y);
void Builtin_draw_sprite_tiled_ext(const SpriteHandle* sprite, int32_t frame, double x, double y, double xscale,
                                   double yscale, const ColorValue& colour, double alpha);
// The first tile position of a row or column: floor(fmod(p, tile)) - tile,
// or 0 when p is 0 (p taken in single precision).
double FirstTileOffset(double position, double tile);

// A new handle (reference count 0) of the sprite with that name (narrowed
// to bytes); its index is -1 when no sprite has the name.
SpriteHandle* Builtin_SpriteFromName(const ScriptString& name, ValueHandle* unused1, ValueHandle* unused2);
int32_t Builtin_sprite_get_number(const SpriteHandle* sprite);
double Builtin_sprite_get_width(const SpriteHandle* sprite);
double Builtin_sprite_get_height(const SpriteHandle* sprite);
bool Builtin_sprite_exists(const SpriteHandle* sprite);
// Queues the dynamic sprite's removal and points the handle at index 0;
// nothing for a null handle or index 0.
void Builtin_sprite_delete(SpriteHandle* sprite);
// Captures the current target into a dynamic sprite named after the file
// name (no file is written); nothing (logged) when no dynamic slot is free.
void Builtin_screen_save(const ScriptString& name);
// A new dynamic sprite of (width, height) holding the surface's pixels from
// its first pixel, the copy clipped to both sizes. Null (logged) when no
// dynamic slot is free, and null for a size of 0 or less or a missing surface.
SpriteHandle* Builtin_sprite_create_from_surface(SurfaceHandle* surface, double x, double y, double width,
                                                  double height, bool flag1, bool flag2);
// Copies `rows` rows of `rowBytes` bytes between pitched blocks (one block
// copy when both pitches equal the row).
void CopyPixelRows(const uint8_t* source, int32_t sourcePitch, uint8_t* destination, int32_t destinationPitch,
                   int32_t rowBytes, int32_t rows);

}  // namespace vrt
