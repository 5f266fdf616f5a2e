// Data tables: fixtures written with the table writer, read back through the
// parsers and the file loaders; damaged tables are refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "WadWriter.h"
#include "tablewriter/TableWriter.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/LocalizationTable.h"

using namespace vgm;
using namespace tablewriter;

namespace {

using Parser = PResult (ZPXDataManager::*)(const uint8_t*, size_t);

// Calls the parser through a member pointer, so tables of tests can hold the parser to use as
// plain data.
PResult Parse(ZPXDataManager& m, Parser p, const Bytes& b) { return (m.*p)(b.data(), b.size()); }

// A small game: objects 0 <- 1 <- 2 (a chain of three) and 5 alone (any
// negative parent is none); rooms
// 3 and 7 with room 3 twice in the order; sprites including flagged ones.
struct Fixture {
    // Arguments are the object's index, its parent and its sprite, so object 2 has parent 1 and
    // sprite 4. Indices 3 and 4 are left out to give the tests a gap inside the table.
    Bytes objects = WriteObjects({MakeObject(0), MakeObject(1, 0), MakeObject(2, 1, 4), MakeObject(5, -7)});
    // Indices are far apart while the records lie side by side: sprite 1507 is the fourth record,
    // at position 3. That keeps index and position from being mixed up unnoticed.
    Bytes sprites = WriteSprites({MakeSprite(4, "spr_a", 24, 8), MakeSprite(80, "spr_b"), MakeSprite(74, "spr_c"),
                                  MakeSprite(1507, "spr_last")});
    Bytes rooms;
    // Room 7 comes first although the rooms are written as 3 then 7, so lists must be matched by
    // room index and not by place.
    Bytes clusters = WriteRoomClusters({{7, {"Rooms/seven", "AssetScripts/seven"}}, {3, {}}});
    Fixture() {
        RoomSource a = MakeRoom(3), b = MakeRoom(7, 1000, 500);
        // View 2 gets the same 100 on both axes and a negative width, which shows which words are
        // scaled and how negative ones are rounded.
        a.header.views[2].viewX = 100;
        a.header.views[2].viewY = 100;
        a.header.views[2].portWidth = -100;
        a.tiles = {{1, 2, 0, 0, 0, 16, 16, 900}, {3, 4, 0, 16, 0, 16, 16, 1000}};
        a.instances = {{100001, 2, 10, 20, 0}};
        // Eight slots are the most a room may have; nine are refused in the damaged tables below.
        // Only the last is set, so a reader that stops early is noticed.
        b.backgroundSlots.resize(8);
        b.backgroundSlots[7].backgroundIndex = 1;
        // The order differs from the record order and repeats room 3, so a search by room has two
        // places to choose from.
        rooms = WriteRooms({a, b}, {7, 3, 3});
    }
};

TEST(DataTables, WrittenTablesReadBack) {
    Fixture f;
    ZPXDataManager m;
    // The scale is zero until rooms are parsed; the same getter is checked again further down for
    // the value used on the views.
    EXPECT_EQ(m.GetRoomScale(), 0.0);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseObjects, f.objects), PE_NOERROR);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseSprites, f.sprites), PE_NOERROR);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseRooms, f.rooms), PE_NOERROR);
    // Clusters must come after the rooms, since the names are attached to room records that are
    // already loaded and lists for unknown rooms are skipped.
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseRoomClusters, f.clusters), PE_NOERROR);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseFonts, WriteFonts({MakeFont(2, "fnt_big")})), PE_NOERROR);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseSounds, WriteSounds({MakeSound(9, "snd_x", 40)})), PE_NOERROR);
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseBackgrounds, WriteBackgrounds({MakeBackground(1, "bg", 8, 12)})),
              PE_NOERROR);

    // Objects and the ancestry matrix.
    ASSERT_NE(m.GetObjectRecord(2), nullptr);
    EXPECT_EQ(m.GetObjectRecord(2)->spriteIndex, 4);
    EXPECT_EQ(m.GetObjectRecord(3), nullptr);
    // Asks whether a is o itself or one of its ancestors.
    struct Kin {
        int o, a;
        bool expected;
    };
    // Object 2 reaches 0 through 1, but never the other way round. Object 5 has only itself, as
    // its parent -7 means none. Object 3 does not exist, so it is not even counted as its own kin.
    for (Kin k : {Kin{2, 2, true}, Kin{2, 1, true}, Kin{2, 0, true}, Kin{1, 2, false}, Kin{0, 0, true},
                  Kin{0, 1, false}, Kin{5, 5, true}, Kin{5, 0, false}, Kin{3, 3, false}})
        EXPECT_EQ(m.IsAncestorOrSelf(k.o, k.a), k.expected) << k.o << "," << k.a;
    // The matrix is flat, with the object as row and the ancestor as column: row 2, column 0 lies
    // at 2 * kObjectCapacity.
    EXPECT_EQ(m.GetAncestryMatrix()[2 * kObjectCapacity + 0], 1);

    // Validity: index range by unsigned compare, then the position.
    struct Valid {
        int index;
        bool object, sprite;
    };
    // Index 875 is the last one within the object range but has no record, and 876 is outside it;
    // 1507 and 1508 are the same edge for sprites. As unsigned, -1 becomes a huge number and fails
    // the range test.
    for (Valid v : {Valid{0, true, false}, Valid{4, false, true}, Valid{5, true, false}, Valid{875, false, false},
                    Valid{876, false, false}, Valid{1507, false, true}, Valid{1508, false, false},
                    Valid{-1, false, false}})
        EXPECT_TRUE(m.IsValidObject(v.index) == v.object && m.IsValidSprite(v.index) == v.sprite) << v.index;

    // Sprites and their flag bits (80 has bit value 1, 74 bit value 2, 4 none).
    EXPECT_STREQ(m.GetSpriteRecord(4)->name, "spr_a");
    EXPECT_EQ(m.GetSpriteRecord(4)->width, 24);
    EXPECT_EQ(m.GetSpriteRecord(80)->flags, 1);
    EXPECT_EQ(m.GetSpriteRecord(74)->flags, 2);
    EXPECT_EQ(m.GetSpriteRecord(4)->flags, 0);
    // The bits are already there after the parse; applying them again must leave them alone, so
    // this has to set bits and not toggle them.
    m.ApplySpriteFlags();
    EXPECT_EQ(m.GetSpriteRecord(80)->flags, 1);
    EXPECT_EQ(m.GetSpriteCount(), 4u);
    EXPECT_EQ(m.GetSpritePosition(1507), 3);

    // Rooms: scaled horizontal view words, tiles, instances, slots, order.
    EXPECT_EQ(m.GetRoomScale(), 1.1377777862548828);
    const RoomRecord* r3 = m.GetRoomRecord(3);
    ASSERT_NE(r3, nullptr);
    // 100 × 1.13778 is 113.78, cut to 113. The vertical word below keeps its 100, and -113.78
    // becomes -113, so the cut is towards zero; rounding down would give -114.
    EXPECT_EQ(r3->header.views[2].viewX, 113);
    EXPECT_EQ(r3->header.views[2].viewY, 100);
    EXPECT_EQ(r3->header.views[2].portWidth, -113);
    EXPECT_EQ(r3->header.views[0].viewWidth, 728);  // 640 × scale = 728.18
    ASSERT_EQ(r3->tiles.size(), 2u);
    EXPECT_EQ(r3->tiles[1].depth, 1000);
    ASSERT_EQ(r3->instances.size(), 1u);
    EXPECT_EQ(r3->instances[0].instanceId, 100001);
    const RoomRecord* r7 = m.GetRoomRecord(7);
    EXPECT_EQ(r7->backgroundSlotCount, 8u);
    EXPECT_EQ(r7->backgroundSlots[7].backgroundIndex, 1);
    // Position 1 in the record table is room 7, as room 3 was written first. This is not the play
    // order, where room 7 is at position 0.
    EXPECT_EQ(m.GetRoomIndexAt(1), 7);
    EXPECT_EQ(m.GetRoomRecord(4), nullptr);
    EXPECT_EQ(m.GetRoomOrderCount(), 3u);
    EXPECT_EQ(m.GetRoomAtOrderPosition(0), 7);
    // Room 3 stands at positions 1 and 2 of the order, and the first is returned.
    EXPECT_EQ(m.FindRoomOrderPosition(3), 1);
    EXPECT_EQ(m.FindRoomOrderPosition(5), -1);

    // Cluster lists: named rooms get theirs; an empty list stays empty.
    ASSERT_EQ(r7->GetClusterNameCount(), 2u);
    EXPECT_STREQ(r7->GetClusterName(1), "AssetScripts/seven");
    EXPECT_EQ(r3->GetClusterNameCount(), 0u);
    // Two names give the indices 0 and 1; one past the end answers null and does not read further.
    EXPECT_EQ(r7->GetClusterName(2), nullptr);

    EXPECT_STREQ(m.GetFontRecord(2)->name, "fnt_big");
    EXPECT_EQ(m.GetFontPosition(1), -1);
    EXPECT_EQ(m.GetSoundRecord(9)->volume, 40);
    EXPECT_EQ(m.GetBackgroundRecord(1)->tileHeight, 12);
    // Looks up by position, unlike the line above, which uses the background's index: background 1
    // is the only record and so lies at position 0. Position 1 is then past the end and gives
    // null.
    EXPECT_EQ(m.GetBackgroundRecordAt(0)->tileWidth, 8);
    EXPECT_EQ(m.GetBackgroundRecordAt(1), nullptr);
}

// A room absent from the cluster table keeps no names; a list naming a room
// the room table lacks is skipped and the rest is read.
TEST(DataTables, ClusterListOfUnknownRoomIsSkipped) {
    Fixture f;
    ZPXDataManager m;
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseRooms, f.rooms), PE_NOERROR);
    // The unknown room 50 is put first, so its name must be read past correctly for room 3's list
    // to be found.
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseRoomClusters, WriteRoomClusters({{50, {"x"}}, {3, {"Rooms/three"}}})),
              PE_NOERROR);
    EXPECT_STREQ(m.GetRoomRecord(3)->GetClusterName(0), "Rooms/three");
    EXPECT_EQ(m.GetRoomRecord(7)->GetClusterNameCount(), 0u);
}

// Every strict prefix of a good table is refused and leaves the manager as it
// was; so does each damaged cell below.
TEST(DataTables, DamagedTablesAreRefusedWhole) {
    Fixture f;
    struct Good {
        const char* name;
        Parser parser;
        Bytes bytes;
    };
    // Clusters are not in this list because their parser needs rooms loaded first; they get a loop
    // of their own below.
    const Good goods[] = {{"objects", &ZPXDataManager::ParseObjects, f.objects},
                          {"sprites", &ZPXDataManager::ParseSprites, f.sprites},
                          {"rooms", &ZPXDataManager::ParseRooms, f.rooms},
                          {"fonts", &ZPXDataManager::ParseFonts, WriteFonts({MakeFont(1, "f")})},
                          {"sounds", &ZPXDataManager::ParseSounds, WriteSounds({MakeSound(1, "s")})},
                          {"backgrounds", &ZPXDataManager::ParseBackgrounds, WriteBackgrounds({MakeBackground(1, "b")})}};
    for (const Good& g : goods) {
        // Cuts the table at every length from 0 to one byte short. A fresh manager for each cut
        // means that anything left behind comes from that parse alone.
        for (size_t n = 0; n < g.bytes.size(); ++n) {
            ZPXDataManager m;
            const Bytes prefix(g.bytes.begin(), g.bytes.begin() + static_cast<long>(n));
            ASSERT_EQ(Parse(m, g.parser, prefix), PE_INSUFFICIENT_DATA) << g.name << " cut at " << n;
            // The counts are unsigned, so one sum of zero shows that no table was filled, neither
            // the parsed one nor another.
            ASSERT_TRUE(m.GetObjectCount() + m.GetSpriteCount() + m.GetRoomCount() + m.GetFontCount() +
                            m.GetSoundCount() + m.GetBackgroundCount() ==
                        0);
        }
    }
    ZPXDataManager withRooms;
    ASSERT_EQ(Parse(withRooms, &ZPXDataManager::ParseRooms, f.rooms), PE_NOERROR);
    const Bytes clusters = f.clusters;
    // One manager serves for all cuts, as a refused parse must not change it. Room 7's list is the
    // first in the file, so the longer prefixes hold it complete; its count staying 0 shows that
    // names are stored only once the whole table has been read.
    for (size_t n = 0; n < clusters.size(); ++n) {
        const Bytes prefix(clusters.begin(), clusters.begin() + static_cast<long>(n));
        ASSERT_EQ(Parse(withRooms, &ZPXDataManager::ParseRoomClusters, prefix), PE_INSUFFICIENT_DATA) << n;
        ASSERT_EQ(withRooms.GetRoomRecord(7)->GetClusterNameCount(), 0u);
    }

    // Takes the table by value and overwrites four bytes at the offset, so the good table stays
    // usable for the next case.
    const auto patched = [](Bytes b, size_t at, uint32_t v) {
        Bytes word;
        AppendU32(word, v);
        std::copy(word.begin(), word.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    RoomSource room = MakeRoom(3);
    // Changes a copy of the base room and writes it as a table of one room. The order holds just
    // room 3 unless a case passes its own.
    const auto roomWith = [&](std::function<void(RoomSource&)> change, std::vector<int32_t> order = {3}) {
        RoomSource r = room;
        change(r);
        return WriteRooms({r}, order);
    };
    vgm::SpriteRecord unterminated = MakeSprite(1, "");
    // Fills the name to its last byte, leaving no room for the terminating zero.
    std::fill(std::begin(unterminated.name), std::end(unterminated.name), 'x');
    // Corrupt data is expected when a value is present but not allowed, insufficient data when a
    // count asks for more than the bytes that are left.
    struct Bad {
        const char* what;
        Parser parser;
        Bytes bytes;
        PResult expected;
    };
    // Offsets are sums of what lies before the patched word. The sprite record count follows one
    // count and 1508 index cells, at 4 + 4 * 1508 = 6036. In the room table, 20 bytes for the
    // index table and 8 for the one-entry order put the room count at 28 and the room itself at
    // 32; its tile count is 464 bytes in and its instance count 468. The view case fails because
    // 2000000000 × 1.13778 is about 2275555573, above the 32-bit limit of 2147483647.
    const Bad bads[] = {
        {"index table over capacity", &ZPXDataManager::ParseBackgrounds, WriteIndexedTable<BackgroundRecord>(
                                                                              std::vector<int32_t>(9, -1), {}),
         PE_CORRUPT_DATA},
        {"absurd record count", &ZPXDataManager::ParseSprites, patched(f.sprites, 4 + 4 * 1508, 0xFFFFFFFFu),
         PE_INSUFFICIENT_DATA},
        {"position past the records", &ZPXDataManager::ParseFonts,
         WriteIndexedTable(std::vector<int32_t>{1}, std::vector<FontRecord>{MakeFont(0, "f")}), PE_CORRUPT_DATA},
        {"position below -1", &ZPXDataManager::ParseSounds,
         WriteIndexedTable(std::vector<int32_t>{-2}, std::vector<SoundRecord>{MakeSound(0, "s")}), PE_CORRUPT_DATA},
        {"unterminated name", &ZPXDataManager::ParseSprites, WriteSprites({unterminated}), PE_CORRUPT_DATA},
        {"object index past 875", &ZPXDataManager::ParseObjects, WriteIndexedTable(std::vector<int32_t>{0},
                                                                                   std::vector<ObjectRecord>{MakeObject(876)}),
         PE_CORRUPT_DATA},
        {"parent past 875", &ZPXDataManager::ParseObjects, WriteObjects({MakeObject(0, 900)}), PE_CORRUPT_DATA},
        {"parent loop", &ZPXDataManager::ParseObjects, WriteObjects({MakeObject(0, 2), MakeObject(1, 0), MakeObject(2, 1)}),
         PE_CORRUPT_DATA},
        {"object its own parent", &ZPXDataManager::ParseObjects, WriteObjects({MakeObject(4, 4)}), PE_CORRUPT_DATA},
        {"room index past 175", &ZPXDataManager::ParseRooms,
         WriteRooms({MakeRoom(176)}, {}, {0}), PE_CORRUPT_DATA},
        {"room order names no room", &ZPXDataManager::ParseRooms, roomWith([](RoomSource&) {}, {3, 200}),
         PE_CORRUPT_DATA},
        {"nine background slots", &ZPXDataManager::ParseRooms,
         roomWith([](RoomSource& r) { r.backgroundSlots.resize(9); }), PE_CORRUPT_DATA},
        {"view too wide to scale", &ZPXDataManager::ParseRooms,
         roomWith([](RoomSource& r) { r.header.views[5].portX = 2000000000; }), PE_CORRUPT_DATA},
        {"negative tile count", &ZPXDataManager::ParseRooms,
         patched(roomWith([](RoomSource&) {}), 4 + 4 * 4 + 4 + 4 + 4 + 464, 0xFFFFFFFFu), PE_CORRUPT_DATA},
        {"absurd room count", &ZPXDataManager::ParseRooms, patched(roomWith([](RoomSource&) {}), 4 + 4 * 4 + 4 + 4, 1u << 30),
         PE_INSUFFICIENT_DATA},
        {"absurd instance count", &ZPXDataManager::ParseRooms,
         patched(roomWith([](RoomSource&) {}), 4 + 4 * 4 + 4 + 4 + 4 + 468, 0xFFFFFFF0u), PE_INSUFFICIENT_DATA},
    };
    // Each case first loads a good table with the same parser, then the damaged one over it, so a
    // parser that clears its table before checking the new one is caught.
    for (const Bad& b : bads) {
        ZPXDataManager m;
        // What was loaded before stays.
        ASSERT_EQ(Parse(m, b.parser, goods[0].parser == b.parser ? f.objects
                                     : b.parser == &ZPXDataManager::ParseRooms ? f.rooms
                                     : b.parser == &ZPXDataManager::ParseSprites ? f.sprites
                                                                                  : Bytes{0, 0, 0, 0, 0, 0, 0, 0}),
                  PE_NOERROR)
            << b.what;
        // Captures the manager by reference, so the same call gives the counts before and after
        // the damaged parse.
        const auto total = [&m] {
            return m.GetObjectCount() + m.GetSpriteCount() + m.GetRoomCount() + m.GetFontCount() + m.GetSoundCount() +
                   m.GetBackgroundCount();
        };
        const uint32_t before = total();
        EXPECT_EQ(Parse(m, b.parser, b.bytes), b.expected) << b.what;
        EXPECT_EQ(total(), before) << b.what;
    }

    ZPXDataManager m;
    Bytes badName = WriteRoomClusters({{3, {"Rooms/three"}}});
    // Everything from byte 12 on becomes 'x', so the name has no terminating zero left.
    std::fill(badName.begin() + 12, badName.end(), 'x');
    ASSERT_EQ(Parse(m, &ZPXDataManager::ParseRooms, f.rooms), PE_NOERROR);
    EXPECT_EQ(Parse(m, &ZPXDataManager::ParseRoomClusters, badName), PE_CORRUPT_DATA);
    // The first word now claims 2147483647 lists. The result differs from the line above, which
    // shows that the count is checked against the size before the bad name is read.
    EXPECT_EQ(Parse(m, &ZPXDataManager::ParseRoomClusters, patched(badName, 0, 0x7FFFFFFF)), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(m.GetRoomRecord(3)->GetClusterNameCount(), 0u);
}

// The loaders read "GL/<name>" from the data files; a missing file is reported
// and leaves the table as it was.
TEST(DataTables, LoadersReadTheSampleSet) {
    // HOME must be set, as a path cannot be built from a null pointer. The sample files are
    // written below it.
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / "tables";
    std::string error;
    ASSERT_TRUE(WriteSampleSet(dir.string(), &error)) << error;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The loaders look for files relative to the working folder. The checks up to the change back
    // are EXPECT, which carries on after a failure; an ASSERT would leave the test at once, and
    // later tests would run in the wrong folder.
    std::filesystem::current_path(dir);
    ZPXDataManager m;
    EXPECT_EQ(m.LoadBackgrounds(kBackgroundsFile), PE_NOERROR);
    EXPECT_EQ(m.LoadRooms(kRoomsFile), PE_NOERROR);
    // Has to follow LoadRooms, or there would be no rooms to take the names; the other tables may
    // be loaded in any order relative to these two.
    EXPECT_EQ(m.LoadRoomClusters(kClustersFile), PE_NOERROR);
    EXPECT_EQ(m.LoadSprites(kSpritesFile), PE_NOERROR);
    EXPECT_EQ(m.LoadObjects(kObjectsFile), PE_NOERROR);
    EXPECT_EQ(m.LoadFonts(kFontsFile), PE_NOERROR);
    EXPECT_EQ(m.LoadSounds(kSoundsFile), PE_NOERROR);
    // Comes after a good load of the same table, so the sound count of 2 checked below shows that
    // the failed load removed nothing.
    EXPECT_EQ(m.LoadSounds("velmora_missing.bin"), PE_FILE_MISSING);
    std::filesystem::current_path(previous);

    EXPECT_EQ(m.GetRoomCount(), 3u);
    EXPECT_STREQ(m.GetRoomRecord(1)->GetClusterName(1), "AssetScripts/level1");
    EXPECT_EQ(m.GetSpriteRecord(74)->flags, 2);
    EXPECT_TRUE(m.IsAncestorOrSelf(2, 0));
    EXPECT_STREQ(m.GetFontRecord(0)->name, "fnt_main");
    EXPECT_EQ(m.GetSoundCount(), 2u);
    EXPECT_STREQ(m.GetSoundRecord(0)->name, "snd_hit");
    EXPECT_EQ(m.GetBackgroundRecord(1)->tileWidth, 32);
}

// With the application's archive set, the tables and texts come from it: the
// working folder holds no loose files.
TEST(DataTables, LoadersTakeTheArchiveFirst) {
    const std::filesystem::path home = std::getenv("HOME");
    std::string error;
    // The loose files go into a folder of their own, which is not the one the loaders run in.
    ASSERT_TRUE(WriteSampleSet((home / "loose").string(), &error)) << error;
    wadpack::WadWriter wad;
    // Packs each loose file under "GL/" and its file name, the name by which the loaders ask for
    // it.
    for (const auto& file : std::filesystem::directory_iterator(home / "loose" / "GL")) {
        // The string is sized to the file beforehand, since fread writes straight into its buffer.
        std::string bytes(std::filesystem::file_size(file.path()), '\0');
        std::FILE* in = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
        std::fclose(in);
        ASSERT_TRUE(wad.Add("GL/" + file.path().filename().string(), bytes, &error)) << error;
    }
    ASSERT_TRUE(wad.WriteFile((home / "game.wad").string(), &error)) << error;
    WadArchive archive;
    ASSERT_EQ(archive.Open((home / "game.wad").c_str()), PE_NOERROR);
    std::filesystem::create_directories(home / "empty");
    const std::filesystem::path previous = std::filesystem::current_path();
    // Running in an empty folder means that a load can succeed only through the archive.
    std::filesystem::current_path(home / "empty");
    SetApplicationArchive(&archive);
    ZPXDataManager m;
    LocalizationTable texts;
    EXPECT_EQ(m.LoadRooms(kRoomsFile), PE_NOERROR);
    EXPECT_EQ(m.LoadObjects(kObjectsFile), PE_NOERROR);
    EXPECT_EQ(texts.Load(kLocalizationFile, 1), PE_NOERROR);
    // This name is neither in the archive nor in the folder, so having an archive set must not
    // hide a missing file.
    EXPECT_EQ(m.LoadFonts("velmora_absent.bin"), PE_FILE_MISSING);
    // The archive is a local object, so the global pointer to it is cleared before the test ends
    // and the object is destroyed.
    SetApplicationArchive(nullptr);
    std::filesystem::current_path(previous);
    EXPECT_EQ(m.GetRoomCount(), 3u);
    EXPECT_TRUE(m.IsValidObject(2));
    // Language 1 is French, so this also shows that the right block was chosen from the archived
    // file.
    EXPECT_EQ(std::u32string(texts.GetString(0)), U"Jouer");
    // The entries were given back.
    EXPECT_EQ(archive.GetEntryByName("GL/velmora_rooms.bin", false).data, nullptr);
}

}  // namespace
