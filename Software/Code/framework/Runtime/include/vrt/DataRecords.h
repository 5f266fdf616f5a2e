// Records of the game's data tables that the runtime reads itself: sprites
// (origin, bounds), backgrounds, rooms (views, tiles, placed instances,
// background slots, asset names). The data tables load them; the runtime gets
// them through its data-tables service (vrt/Neighbours.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrt {

inline constexpr int kViewCount = 8;
inline constexpr int kBackgroundSlotCapacity = 8;
inline constexpr size_t kClusterNameSize = 128;

struct BackgroundRecord {
    int32_t backgroundIndex;
    char name[48];       // its "%s.png" cluster holds the image
    int32_t tileWidth;   // source width of a tile (tile layers)
    int32_t tileHeight;  // source height of a tile
    int32_t tileSubTexture;  // the tile atlas sub-texture of its tiles, -1 none
};
static_assert(sizeof(BackgroundRecord) == 64 && offsetof(BackgroundRecord, tileWidth) == 52);

struct SpriteRecord {
    int32_t spriteIndex;
    int32_t width;
    int32_t height;
    int32_t originX;
    int32_t originY;
    int32_t boundsLeft;
    int32_t boundsRight;
    int32_t boundsTop;
    int32_t boundsBottom;
    int32_t extra[5];  // carried; dynamic sprites use the first two
    char name[88];     // the sprite's name in its texture atlas
    uint8_t flags;     // bits 1 and 2: see ZPXDataManager::ApplySpriteFlags
    uint8_t unused145[3];
};
static_assert(sizeof(SpriteRecord) == 148);
static_assert(offsetof(SpriteRecord, name) == 56 && offsetof(SpriteRecord, flags) == 144);

// One view of a room (14 words). Words 1, 3, 5 and 7 (view x, view width,
// port x, port width) are scaled by the room scale when the room is loaded.
struct RoomView {
    int32_t visible;
    int32_t viewX;
    int32_t viewY;
    int32_t viewWidth;
    int32_t viewHeight;
    int32_t portX;
    int32_t portY;
    int32_t portWidth;
    int32_t portHeight;
    int32_t extra[5];
};
static_assert(sizeof(RoomView) == 56);

struct RoomHeader {
    int32_t roomIndex;
    int32_t width;
    int32_t height;
    int32_t persistent;
    RoomView views[kViewCount];
    int32_t tileCount;
};
static_assert(sizeof(RoomHeader) == 468 && offsetof(RoomHeader, tileCount) == 464);

struct TileEntry {
    int32_t x;
    int32_t y;
    int32_t backgroundIndex;
    int32_t sourceLeft;
    int32_t sourceTop;
    int32_t width;
    int32_t height;
    int32_t depth;
};
static_assert(sizeof(TileEntry) == 32);

struct InstanceEntry {
    int32_t instanceId;
    int32_t objectIndex;
    int32_t x;
    int32_t y;
    int32_t unused16;
};
static_assert(sizeof(InstanceEntry) == 20);

struct BackgroundSlot {
    int32_t visible;
    int32_t unused1;
    int32_t backgroundIndex;  // -1 none
    int32_t unused3;
    int32_t unused4;
    int32_t tiledStrip;  // word 5: drawn as a horizontal strip when non-zero
    int32_t stripWord6;  // ... and words 6 and 9 are zero
    int32_t horizontalSpeed;
    int32_t unused8;
    int32_t stripWord9;
};
static_assert(sizeof(BackgroundSlot) == 40);

// A room as the game holds it: the header (views already scaled), its tiles,
// placed instances, background slots and the clusters it names.
struct RoomRecord {
    RoomHeader header{};
    std::vector<TileEntry> tiles;
    std::vector<InstanceEntry> instances;
    uint32_t backgroundSlotCount = 0;
    BackgroundSlot backgroundSlots[kBackgroundSlotCapacity]{};
    // Cluster names, each NUL-terminated inside its 128 bytes; empty until
    // the cluster table is read.
    std::vector<std::array<char, kClusterNameSize>> clusterNames;

    uint32_t GetClusterNameCount() const { return static_cast<uint32_t>(clusterNames.size()); }
    const char* GetClusterName(uint32_t i) const { return i < clusterNames.size() ? clusterNames[i].data() : nullptr; }
};

}  // namespace vrt
