// Writer of the game's data tables and localisation table, for test
// fixtures and demo content (the game's own tables are not available). Each
// function gives the bytes of one file, byte-exact as the game reads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vgm/DataTables.h"

namespace tablewriter {

using Bytes = std::vector<uint8_t>;

// Positions that map each record's resource index to its place in the
// list: entry i is the position of the record with index i, -1 where none;
// as many entries as the largest index + 1.
template <typename R, typename IndexOf>
std::vector<int32_t> PositionsByIndex(const std::vector<R>& records, IndexOf indexOf) {
    std::vector<int32_t> positions;
    for (size_t p = 0; p < records.size(); ++p) {
        const int32_t index = indexOf(records[p]);
        if (index < 0) continue;
        if (positions.size() <= static_cast<size_t>(index)) positions.resize(static_cast<size_t>(index) + 1, -1);
        positions[static_cast<size_t>(index)] = static_cast<int32_t>(p);
    }
    return positions;
}

// u32 n; n positions; u32 count; count records of recordSize bytes.
Bytes WriteIndexedTable(const std::vector<int32_t>& positions, const void* records, uint32_t count, size_t recordSize);

template <typename R>
Bytes WriteIndexedTable(const std::vector<int32_t>& positions, const std::vector<R>& records) {
    return WriteIndexedTable(positions, records.data(), static_cast<uint32_t>(records.size()), sizeof(R));
}

// The tables with their positions made from the records' own indices.
Bytes WriteBackgrounds(const std::vector<vgm::BackgroundRecord>& records);
Bytes WriteSprites(const std::vector<vgm::SpriteRecord>& records);
Bytes WriteObjects(const std::vector<vgm::ObjectRecord>& records);
Bytes WriteFonts(const std::vector<vgm::FontRecord>& records);
Bytes WriteSounds(const std::vector<vgm::SoundRecord>& records);
// The atlas file: u32 atlas count, names NUL-padded to 88 bytes (longer
// names are cut), u32 entry count, one i32 atlas index per sprite index.
Bytes WriteAtlases(const std::vector<std::string>& atlasNames, const std::vector<int32_t>& spriteAtlas);

// Record makers: zeroed records with the given cells (names are cut to fit
// their field, always terminated).
vgm::BackgroundRecord MakeBackground(int32_t index, const std::string& name, int32_t tileWidth = 16,
                                     int32_t tileHeight = 16, int32_t tileSubTexture = -1);
vgm::SpriteRecord MakeSprite(int32_t index, const std::string& name, int32_t width = 16, int32_t height = 16);
vgm::ObjectRecord MakeObject(int32_t index, int32_t parent = -1, int32_t sprite = -1);
vgm::FontRecord MakeFont(int32_t index, const std::string& name);
vgm::SoundRecord MakeSound(int32_t index, const std::string& name, int32_t volume = 100);

// A room as written: views unscaled (the reader scales them); the tile count
// of the header is taken from the tiles.
struct RoomSource {
    vgm::RoomHeader header{};
    std::vector<vgm::TileEntry> tiles;
    std::vector<vgm::InstanceEntry> instances;
    std::vector<vgm::BackgroundSlot> backgroundSlots;
};
RoomSource MakeRoom(int32_t index, int32_t width = 640, int32_t height = 360);

// Positions from the rooms' indices when `positions` is empty.
Bytes WriteRooms(const std::vector<RoomSource>& rooms, const std::vector<int32_t>& order,
                 std::vector<int32_t> positions = {});

struct RoomClusterList {
    int32_t roomIndex;
    std::vector<std::string> names;  // each written into 128 bytes
};
Bytes WriteRoomClusters(const std::vector<RoomClusterList>& lists);

// One language block of the localisation table.
struct LanguageBlock {
    std::u16string name;
    std::vector<std::pair<uint32_t, std::u16string>> texts;  // (text id, text), in file order
};
// Header, directory (in order) and the blocks, each ended by the marker.
Bytes WriteLocalization(uint32_t textIdCount, const std::vector<LanguageBlock>& languages);

// Raw little-endian pieces, for tests that build damaged files by hand.
void AppendU32(Bytes& out, uint32_t value);
void AppendUtf16(Bytes& out, const std::u16string& text);

// A small consistent set of every table (a few rooms, sprites, objects,
// fonts, sounds, backgrounds; English and French texts) under dir/GL.
// False with *error when a file cannot be written.
bool WriteSampleSet(const std::string& dir, std::string* error);

}  // namespace tablewriter
