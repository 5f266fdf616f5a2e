/*
 * Serialises the game's data tables into byte vectors, appending counts, index lists and raw
 * records in file order. The Make functions supply zeroed records with a few cells set, and the
 * indexed tables put a position list from PositionsByIndex in front of them, so a reader can go
 * from resource index to record. Rooms, clusters, atlases and the localisation table have layouts
 * of their own. WriteSampleSet ties this together: it builds a small set in memory and hands the
 * bytes to one AtomicFileSet, which does the disk work.
 */
#include "tablewriter/TableWriter.h"

#include <cstring>
#include <filesystem>

#include "kxplat/AtomicFile.h"
#include "vgm/DataFiles.h"
#include "vgm/LocalizationTable.h"
#include "vrt/ByteStream.h"

namespace tablewriter {
namespace {

// Copies memory as it stands, so structs are written in their in-memory layout. An empty list adds
// nothing.
void AppendBytes(Bytes& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// The field is zeroed first and at most N - 1 bytes are copied, which leaves a NUL at the end: in
// a field of 8, "background" becomes "backgro".
template <size_t N>
void CopyName(char (&field)[N], const std::string& name) {
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

}  // namespace

void AppendU32(Bytes& out, uint32_t value) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    stream.WriteU32(value);
    AppendBytes(out, buffer.Data(), buffer.Size());
}

// Works on code units, so a character stored as a surrogate pair takes 4 bytes. Neither length nor
// terminator is written; WriteLocalization puts the length in front.
void AppendUtf16(Bytes& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

Bytes WriteIndexedTable(const std::vector<int32_t>& positions, const void* records, uint32_t count, size_t recordSize) {
    Bytes out;
    AppendU32(out, static_cast<uint32_t>(positions.size()));
    for (int32_t p : positions) AppendU32(out, static_cast<uint32_t>(p));
    AppendU32(out, count);
    AppendBytes(out, records, count * recordSize);
    return out;
}

Bytes WriteBackgrounds(const std::vector<vgm::BackgroundRecord>& r) {
    return WriteIndexedTable(PositionsByIndex(r, [](const auto& x) { return x.backgroundIndex; }), r);
}
// Gaps in the indices are kept: sprites 0, 1 and 74 give 75 positions, which are 0 and 1, then 72
// entries of -1, then 2. With a repeated index the later record takes the entry, though both
// records are written.
Bytes WriteSprites(const std::vector<vgm::SpriteRecord>& r) {
    return WriteIndexedTable(PositionsByIndex(r, [](const auto& x) { return x.spriteIndex; }), r);
}
Bytes WriteObjects(const std::vector<vgm::ObjectRecord>& r) {
    return WriteIndexedTable(PositionsByIndex(r, [](const auto& x) { return x.objectIndex; }), r);
}
Bytes WriteFonts(const std::vector<vgm::FontRecord>& r) {
    return WriteIndexedTable(PositionsByIndex(r, [](const auto& x) { return x.fontIndex; }), r);
}
Bytes WriteSounds(const std::vector<vgm::SoundRecord>& r) {
    return WriteIndexedTable(PositionsByIndex(r, [](const auto& x) { return x.soundIndex; }), r);
}

Bytes WriteAtlases(const std::vector<std::string>& atlasNames, const std::vector<int32_t>& spriteAtlas) {
    Bytes out;
    AppendU32(out, static_cast<uint32_t>(atlasNames.size()));
    for (const std::string& name : atlasNames) {
        // A name of 88 bytes or more fills the field without a NUL, unlike CopyName, which keeps
        // room for one.
        char field[88] = {};
        std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
        AppendBytes(out, field, sizeof field);
    }
    AppendU32(out, static_cast<uint32_t>(spriteAtlas.size()));
    for (int32_t atlas : spriteAtlas) AppendU32(out, static_cast<uint32_t>(atlas));
    return out;
}

vgm::BackgroundRecord MakeBackground(int32_t index, const std::string& name, int32_t tileWidth, int32_t tileHeight,
                                     int32_t tileSubTexture) {
    vgm::BackgroundRecord b{};
    b.backgroundIndex = index;
    CopyName(b.name, name);
    b.tileWidth = tileWidth;
    b.tileHeight = tileHeight;
    b.tileSubTexture = tileSubTexture;
    return b;
}

vgm::SpriteRecord MakeSprite(int32_t index, const std::string& name, int32_t width, int32_t height) {
    vgm::SpriteRecord s{};
    s.spriteIndex = index;
    s.width = width;
    s.height = height;
    // The bounds are inclusive, so a width of 32 ends at 31.
    s.boundsRight = width - 1;
    s.boundsBottom = height - 1;
    CopyName(s.name, name);
    return s;
}

vgm::ObjectRecord MakeObject(int32_t index, int32_t parent, int32_t sprite) {
    vgm::ObjectRecord o{};
    o.objectIndex = index;
    o.parentIndex = parent;
    o.spriteIndex = sprite;
    o.visible = 1;
    return o;
}

vgm::FontRecord MakeFont(int32_t index, const std::string& name) {
    vgm::FontRecord f{};
    f.fontIndex = index;
    CopyName(f.name, name);
    return f;
}

vgm::SoundRecord MakeSound(int32_t index, const std::string& name, int32_t volume) {
    vgm::SoundRecord s{};
    s.soundIndex = index;
    CopyName(s.name, name);
    s.volume = volume;
    return s;
}

RoomSource MakeRoom(int32_t index, int32_t width, int32_t height) {
    RoomSource room;
    room.header.roomIndex = index;
    room.header.width = width;
    room.header.height = height;
    // Only view 0 is filled in: it covers the whole room, with view and port of the same size.
    vgm::RoomView& v = room.header.views[0];
    v.visible = 1;
    v.viewWidth = v.portWidth = width;
    v.viewHeight = v.portHeight = height;
    return room;
}

Bytes WriteRooms(const std::vector<RoomSource>& rooms, const std::vector<int32_t>& order, std::vector<int32_t> positions) {
    // Positions passed in are written as given; only an empty list is replaced by one made from
    // the room indices.
    if (positions.empty()) positions = PositionsByIndex(rooms, [](const RoomSource& r) { return r.header.roomIndex; });
    Bytes out;
    AppendU32(out, static_cast<uint32_t>(positions.size()));
    for (int32_t p : positions) AppendU32(out, static_cast<uint32_t>(p));
    AppendU32(out, static_cast<uint32_t>(order.size()));
    for (int32_t r : order) AppendU32(out, static_cast<uint32_t>(r));
    AppendU32(out, static_cast<uint32_t>(rooms.size()));
    for (const RoomSource& room : rooms) {
        // A copy, so the tile count can be set from the list without changing the caller's room.
        // The tiles follow the header with no count of their own in front, while instances and
        // background slots each have one.
        vgm::RoomHeader header = room.header;
        header.tileCount = static_cast<int32_t>(room.tiles.size());
        AppendBytes(out, &header, sizeof header);
        AppendBytes(out, room.tiles.data(), room.tiles.size() * sizeof(vgm::TileEntry));
        AppendU32(out, static_cast<uint32_t>(room.instances.size()));
        AppendBytes(out, room.instances.data(), room.instances.size() * sizeof(vgm::InstanceEntry));
        AppendU32(out, static_cast<uint32_t>(room.backgroundSlots.size()));
        AppendBytes(out, room.backgroundSlots.data(), room.backgroundSlots.size() * sizeof(vgm::BackgroundSlot));
    }
    return out;
}

Bytes WriteRoomClusters(const std::vector<RoomClusterList>& lists) {
    Bytes out;
    AppendU32(out, static_cast<uint32_t>(lists.size()));
    for (const RoomClusterList& list : lists) {
        AppendU32(out, static_cast<uint32_t>(list.roomIndex));
        AppendU32(out, static_cast<uint32_t>(list.names.size()));
        for (const std::string& name : list.names) {
            char field[vgm::kClusterNameSize] = {};
            // Leaves at least one NUL at the end, so a name of 128 bytes or more is cut to 127.
            std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
            AppendBytes(out, field, sizeof field);
        }
    }
    return out;
}

Bytes WriteLocalization(uint32_t textIdCount, const std::vector<LanguageBlock>& languages) {
    // Directory first, with the block offsets patched once the blocks are laid out.
    Bytes out;
    AppendU32(out, textIdCount);
    AppendU32(out, static_cast<uint32_t>(languages.size()));
    // Remembers where each offset field lies, as an index because out may move in memory when it
    // grows. For English and French: 8 bytes of counts, then the length and name of English up to
    // 26, its offset field at 26, that of French at 46, and the first block at 50.
    std::vector<size_t> offsetFields;
    for (const LanguageBlock& language : languages) {
        AppendU32(out, static_cast<uint32_t>(language.name.size() * 2));
        AppendUtf16(out, language.name);
        offsetFields.push_back(out.size());
        AppendU32(out, 0);
    }
    for (size_t i = 0; i < languages.size(); ++i) {
        Bytes offset;
        // The block starts at the current end of out, so offsets count from the first byte of the
        // file.
        AppendU32(offset, static_cast<uint32_t>(out.size()));
        std::memcpy(out.data() + offsetFields[i], offset.data(), 4);
        AppendU32(out, 0);  // the word the reader skips
        // Ids may skip values, and no number of texts is stored: the marker after the loop is what
        // ends the block. Text lengths are in bytes, two per code unit.
        for (const auto& [id, text] : languages[i].texts) {
            AppendU32(out, id);
            AppendU32(out, static_cast<uint32_t>(text.size() * 2));
            AppendUtf16(out, text);
        }
        AppendU32(out, vgm::kLocalizationEndMarker);
    }
    return out;
}

bool WriteSampleSet(const std::string& dir, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(dir) / vgm::kDataFolderName;
    // Every table or none: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    if (!set.MakeFolders(folder.string(), error)) return false;

    std::vector<RoomSource> rooms = {MakeRoom(0), MakeRoom(1, 1280, 720), MakeRoom(2)};
    // Room 0 gets instances and a tile, room 1 a background slot and room 2 nothing, so empty
    // lists are written as well.
    rooms[0].instances = {{100001, 1, 32, 48, 0}, {100002, 2, 64, 48, 0}};
    rooms[0].tiles = {{0, 0, 0, 0, 0, 16, 16, 1000}};
    vgm::BackgroundSlot slot{};
    slot.visible = 1;
    slot.backgroundIndex = 0;
    slot.horizontalSpeed = 2;
    rooms[1].backgroundSlots = {slot};

    // The tables are all built before the first is handed to the set. References between them must
    // agree: object 2 has parent 1 and sprite 1, and both are defined here.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {vgm::kBackgroundsFile, WriteBackgrounds({MakeBackground(0, "bg_sky"), MakeBackground(1, "bg_tiles", 32, 32, 0)})},
        {vgm::kRoomsFile, WriteRooms(rooms, {0, 1, 2})},
        {vgm::kClustersFile, WriteRoomClusters({{0, {"Rooms/room0"}}, {1, {"Rooms/room1", "AssetScripts/level1"}}})},
        {vgm::kSpritesFile, WriteSprites({MakeSprite(0, "spr_player", 32, 32), MakeSprite(1, "spr_coin"),
                                           MakeSprite(74, "spr_flagged")})},
        {vgm::kObjectsFile, WriteObjects({MakeObject(0), MakeObject(1, 0, 0), MakeObject(2, 1, 1)})},
        {vgm::kFontsFile, WriteFonts({MakeFont(0, "fnt_main")})},
        {vgm::kSoundsFile, WriteSounds({MakeSound(0, "snd_hit", 80), MakeSound(1, "snd_coin")})},
        {"velmora_atlases.bin", WriteAtlases({"main", "coins"}, {0, 1})},
        {vgm::kLocalizationFile,
         WriteLocalization(4, {{u"English", {{0, u"Start"}, {1, u"Options"}, {3, u"Quit"}}},
                               {u"French", {{0, u"Jouer"}, {1, u"Options"}, {3, u"Quitter"}}}})},
    };
    // A failed Add returns before Commit is reached.
    for (const auto& [name, bytes] : files)
        if (!set.Add((folder / name).string(), bytes.data(), bytes.size(), error)) return false;
    return set.Commit(error);
}

}  // namespace tablewriter
