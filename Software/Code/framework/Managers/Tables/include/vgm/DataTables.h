// The game's resource descriptions: backgrounds, rooms (views, tiles, placed
// instances, background slots, cluster lists), sprites, objects, fonts and
// sounds. Each kind comes from one table file, a little-endian image of the
// records below, read once while the game loads and unchanged afterwards.
//
// Table files are outside data: every count, position and name is checked
// before it is used, and a table that fails a check is refused as a whole
// (the loader answers the code and logs why; what was loaded before stays).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "vrt/DataRecords.h"
#include "vrt/Host.h"

namespace vgm {

// Capacities of the position tables (resource indices 0 .. capacity - 1).
inline constexpr int kFontCapacity = 56;
inline constexpr int kSoundCapacity = 80;
inline constexpr int kSpriteCapacity = 1508;
inline constexpr int kObjectCapacity = 876;
inline constexpr int kRoomCapacity = 176;
inline constexpr int kRoomOrderCapacity = 176;
inline constexpr int kBackgroundCapacity = 8;
inline constexpr int kViewCount = vrt::kViewCount;
inline constexpr int kBackgroundSlotCapacity = vrt::kBackgroundSlotCapacity;
inline constexpr size_t kClusterNameSize = vrt::kClusterNameSize;

// The factor applied to the horizontal view words of every room (this exact
// double; the tables were made for a narrower screen).
inline constexpr double kRoomScale = 1.1377777862548828;

// The records the runtime reads live in the runtime (vrt/DataRecords.h); the
// data tables use its types.
using BackgroundRecord = vrt::BackgroundRecord;
using SpriteRecord = vrt::SpriteRecord;
// The runtime reads object records itself (parent links, pooled flag), so
// the data tables use its type.
using ObjectRecord = vrt::ObjectRecord;

struct FontRecord {
    int32_t fontIndex;
    char name[64];  // "Fonts/%s.fnt" and "Fonts/%s_0.png"
};
static_assert(sizeof(FontRecord) == 68);

struct SoundRecord {
    int32_t soundIndex;  // also the sound manager's slot
    int32_t unused4;
    char name[40];  // loaded as "%s.wav"
    int32_t volume;  // 0 to 100
    int32_t unused52;
    int32_t unused56;
};
static_assert(sizeof(SoundRecord) == 60 && offsetof(SoundRecord, volume) == 48);

using RoomView = vrt::RoomView;
using RoomHeader = vrt::RoomHeader;
using TileEntry = vrt::TileEntry;
using InstanceEntry = vrt::InstanceEntry;
using BackgroundSlot = vrt::BackgroundSlot;
using RoomRecord = vrt::RoomRecord;

// Names of the table files (joined to the data folder with "%s/%s").
inline constexpr const char* kBackgroundsFile = "velmora_backgrounds.bin";
inline constexpr const char* kRoomsFile = "velmora_rooms.bin";
inline constexpr const char* kClustersFile = "velmora_clusters.bin";
inline constexpr const char* kSpritesFile = "velmora_sprites.bin";
inline constexpr const char* kObjectsFile = "velmora_objects.bin";
inline constexpr const char* kFontsFile = "velmora_fonts.bin";
inline constexpr const char* kSoundsFile = "velmora_sounds.bin";

class ZPXDataManager {
public:
    ZPXDataManager();
    ~ZPXDataManager();
    ZPXDataManager(const ZPXDataManager&) = delete;
    ZPXDataManager& operator=(const ZPXDataManager&) = delete;

    // Loaders by file name: the file "GL/<name>" is read through the asset
    // reader (archive first, then disk). A missing file answers
    // PE_FILE_MISSING and leaves the table as it was.
    PResult LoadBackgrounds(const char* fileName);
    PResult LoadRooms(const char* fileName);
    PResult LoadRoomClusters(const char* fileName);
    // Also applies the sprite flags.
    PResult LoadSprites(const char* fileName);
    PResult LoadObjects(const char* fileName);
    PResult LoadFonts(const char* fileName);
    PResult LoadSounds(const char* fileName);

    // The same over the bytes of a table file. PE_INSUFFICIENT_DATA: the
    // file ends early; PE_CORRUPT_DATA: a count beyond its capacity, a
    // position or index out of range, an unterminated name, a parent loop.
    PResult ParseBackgrounds(const uint8_t* data, size_t size);
    PResult ParseRooms(const uint8_t* data, size_t size);
    // Lists of rooms the room table lacks are skipped with a warning.
    PResult ParseRoomClusters(const uint8_t* data, size_t size);
    PResult ParseSprites(const uint8_t* data, size_t size);
    PResult ParseObjects(const uint8_t* data, size_t size);
    PResult ParseFonts(const uint8_t* data, size_t size);
    PResult ParseSounds(const uint8_t* data, size_t size);

    // Marks the sprites that the sprite drawing treats apart (bits 1 and 2
    // of the flag byte). LoadSprites calls it; repeating it changes nothing.
    void ApplySpriteFlags();

    // Record of a resource index: null when the index is outside its table
    // or has no record.
    const ObjectRecord* GetObjectRecord(int32_t index) const;
    const SpriteRecord* GetSpriteRecord(int32_t index) const;
    const FontRecord* GetFontRecord(int32_t index) const;
    const SoundRecord* GetSoundRecord(int32_t index) const;
    const RoomRecord* GetRoomRecord(int32_t index) const;
    const BackgroundRecord* GetBackgroundRecord(int32_t index) const;
    // Overwrites view `view` (0..7) of a room's record as given (the game's
    // room_set_view: no scaling); false when the room has no record.
    bool SetRoomView(int32_t roomIndex, int32_t view, const vrt::RoomView& entry);

    // Record at a table position: null outside 0 .. count - 1.
    const ObjectRecord* GetObjectRecordAt(int32_t position) const;
    const SpriteRecord* GetSpriteRecordAt(int32_t position) const;
    const FontRecord* GetFontRecordAt(int32_t position) const;
    const SoundRecord* GetSoundRecordAt(int32_t position) const;
    const RoomRecord* GetRoomRecordAt(int32_t position) const;
    const BackgroundRecord* GetBackgroundRecordAt(int32_t position) const;

    uint32_t GetRoomCount() const { return static_cast<uint32_t>(rooms_.size()); }
    uint32_t GetBackgroundCount() const { return static_cast<uint32_t>(backgrounds_.size()); }
    uint32_t GetObjectCount() const { return static_cast<uint32_t>(objects_.size()); }
    uint32_t GetSpriteCount() const { return static_cast<uint32_t>(sprites_.size()); }
    uint32_t GetFontCount() const { return static_cast<uint32_t>(fonts_.size()); }
    uint32_t GetSoundCount() const { return static_cast<uint32_t>(sounds_.size()); }

    // Position of a resource index; -1 when absent or outside the table.
    int32_t GetRoomPosition(int32_t index) const;
    int32_t GetBackgroundPosition(int32_t index) const;
    int32_t GetSpritePosition(int32_t index) const;
    int32_t GetObjectPosition(int32_t index) const;
    int32_t GetFontPosition(int32_t index) const;
    int32_t GetSoundPosition(int32_t index) const;

    // Room index of the room at a table position (-1 outside the table).
    int32_t GetRoomIndexAt(int32_t position) const;
    uint32_t GetRoomOrderCount() const { return roomOrderCount_; }
    // Room index at a position of the room order (-1 outside it).
    int32_t GetRoomAtOrderPosition(int32_t position) const;
    // First position of the room in the room order, -1 when absent.
    int32_t FindRoomOrderPosition(int32_t roomIndex) const;
    double GetRoomScale() const { return roomScale_; }

    bool IsValidObject(int32_t index) const;
    bool IsValidSprite(int32_t index) const;

    // Ancestry matrix: [o][a] is 1 when object a is o itself or one of its
    // ancestors. Row o starts at GetAncestryMatrix() + o * kObjectCapacity.
    const uint8_t* GetAncestryMatrix() const { return ancestry_.get(); }
    bool IsAncestorOrSelf(int32_t objectIndex, int32_t ancestorIndex) const;

private:
    std::vector<RoomRecord> rooms_;
    std::vector<BackgroundRecord> backgrounds_;
    std::vector<ObjectRecord> objects_;
    std::vector<SpriteRecord> sprites_;
    std::vector<SoundRecord> sounds_;
    std::vector<FontRecord> fonts_;
    uint32_t roomOrderCount_ = 0;
    double roomScale_ = 0.0;
    std::array<int32_t, kFontCapacity> fontPositions_;
    std::array<int32_t, kSoundCapacity> soundPositions_;
    std::array<int32_t, kSpriteCapacity> spritePositions_;
    std::array<int32_t, kObjectCapacity> objectPositions_;
    std::array<int32_t, kRoomCapacity> roomPositions_;
    std::array<int32_t, kRoomOrderCapacity> roomOrder_;
    std::array<int32_t, kBackgroundCapacity> backgroundPositions_;
    std::unique_ptr<uint8_t[]> ancestry_;
};

}  // namespace vgm
