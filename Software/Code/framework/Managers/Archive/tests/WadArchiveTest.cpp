// The data archive: the file layout byte for byte, lookups, loading and
// release of entry bytes, and the refusal of bad archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveFixtures.h"
#include "vgm/WadArchive.h"

using namespace archivetest;
using vgm::WadArchive;
using vgm::WadEntryRef;
using wadpack::AppendU32;
using wadpack::EncodeWadIndex;
using wadpack::WadRecord;

namespace {

// Takes the length from the reference, since entry bytes carry no terminator and may contain
// zeros.
std::string AsString(const WadEntryRef& ref) { return std::string(reinterpret_cast<const char*>(ref.data), ref.size); }

// Pins the format by literal bytes, so that writer and reader cannot drift together unnoticed:
// base, count, then for each record the name length, name, size and offset, and last the entry
// bytes.
TEST(WadArchive, WriterLayoutIsByteExact) {
    wadpack::WadWriter writer;
    ASSERT_TRUE(writer.Add("GL/a", "xyz"));
    ASSERT_TRUE(writer.Add("", "Q"));
    std::string image;
    ASSERT_TRUE(writer.Build(image));
    // The length 40 is given because the literal is full of zero bytes: 36 of header and index,
    // then 4 of data.
    const std::string expected(
        "\x24\x00\x00\x00"  // base: 8 + (12 + 4) + (12 + 0)
        "\x02\x00\x00\x00"  // two records
        "\x04\x00\x00\x00" "GL/a" "\x03\x00\x00\x00" "\x00\x00\x00\x00"  // size 3 at offset 0
        "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x03\x00\x00\x00"         // "": size 1 at offset 3
        "xyzQ",
        40);
    EXPECT_EQ(image, expected);
    std::string error;
    // The writer refuses a repeated name, which is why the duplicate test further down encodes its
    // index by hand.
    EXPECT_FALSE(writer.Add("GL/a", "again", &error));
    EXPECT_NE(error.find("GL/a"), std::string::npos);
}

// Follows entries through their whole life, with the disk read counter showing which calls touched
// the file.
TEST(WadArchive, LooksUpLoadsAndReleasesEntries) {
    TempFolder tmp;
    const std::string path = tmp.File("game.wad");
    const std::vector<NamedBytes> entries = {
        {"GL/velmora_rooms.bin", Pattern(1000)},
        {"GL/Velmora_Rooms.bin", "other case"},  // names differ only in case
        {"", "nameless"},                       // the empty name is a name
        {"GL/empty.bin", ""},
        {"Sounds\\hit.wav", Pattern(70000, 3)},  // separators are kept as they are
    };
    WriteArchive(path, entries);

    WadArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), PE_NOERROR);
    ASSERT_EQ(archive.GetEntryCount(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        const char* name = entries[i].name.c_str();
        ASSERT_TRUE(archive.Contains(name));
        // Indices follow the order in which the entries were written.
        ASSERT_EQ(archive.FindEntry(name), int32_t(i));
        // Without the load flag nothing is read from the disk.
        EXPECT_TRUE(archive.GetEntry(int32_t(i), false).empty());
        EXPECT_TRUE(archive.GetEntryByName(name, false).empty());
    }
    EXPECT_EQ(archive.GetDiskReadCount(), 0u);
    // Names match byte for byte: case, a trailing space and the kind of separator all count.
    EXPECT_FALSE(archive.Contains("GL/VELMORA_ROOMS.BIN"));
    EXPECT_FALSE(archive.Contains("GL/velmora_rooms.bin "));
    EXPECT_FALSE(archive.Contains("Sounds/hit.wav"));
    EXPECT_EQ(archive.FindEntry("missing"), -1);
    EXPECT_TRUE(archive.GetEntryByName("missing", true).empty());
    EXPECT_FALSE(archive.Contains(nullptr));

    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        const WadEntryRef ref = archive.GetEntryByName(entries[i].name.c_str(), true);
        // This holds for GL/empty.bin as well: its size is 0, but its block is not null.
        ASSERT_FALSE(ref.empty());
        EXPECT_EQ(ref.index, int32_t(i));
        EXPECT_EQ(AsString(ref), entries[i].bytes);
    }
    // One read for each of the five entries, the empty one included.
    EXPECT_EQ(archive.GetDiskReadCount(), entries.size());

    // A repeated request costs a lookup; after a release the bytes are read
    // again, from the same place.
    const WadEntryRef first = archive.GetEntry(0, true);
    // The same pointer shows that the second request shares the block already loaded.
    EXPECT_EQ(archive.GetEntry(0, true).data, first.data);
    EXPECT_EQ(archive.GetDiskReadCount(), entries.size());
    archive.ReleaseEntry(first);
    EXPECT_FALSE(archive.IsLoaded(0));
    EXPECT_TRUE(archive.GetEntry(0, false).empty());
    EXPECT_EQ(AsString(archive.GetEntry(0, true)), entries[0].bytes);
    // Five first loads and one after the release make six.
    EXPECT_EQ(archive.GetDiskReadCount(), entries.size() + 1);

    archive.ReleaseEntryByName("Sounds\\hit.wav");
    EXPECT_FALSE(archive.IsLoaded(4));
    archive.ReleaseEntry(WadEntryRef{});  // an empty reference releases nothing
    // Neither release above touched the other entries.
    EXPECT_TRUE(archive.IsLoaded(1));

    // Indices outside the index give the empty reference.
    for (int32_t bad : {-1, int32_t(entries.size()), INT32_MAX}) EXPECT_TRUE(archive.GetEntry(bad, true).empty());
}

TEST(WadArchive, EntryOffsetsCountFromBase) {
    // Entries need not follow the index: base and offsets place them anywhere
    // (here base points inside the index, and the entries sit behind padding
    // in reverse order).
    TempFolder tmp;
    const std::string path = tmp.File("placed.wad");
    // The fields are name, size, offset. The index takes 8 + 2 * 13 = 34 bytes; "a" lies at 10 +
    // 60 = 70 and "b" at 10 + 56 = 66.
    std::string image = EncodeWadIndex(10, {{"a", 3, 60}, {"b", 2, 56}});
    ASSERT_EQ(image.size(), 34u);
    image.resize(66, '.');
    // Starts at byte 66: BB fills 66 and 67, AAA fills 70 to 72. The file has 73 bytes, so "a"
    // ends exactly at its end.
    image += "BB..AAA";
    kxtest::WriteWholeFile(path, image);

    WadArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), PE_NOERROR);
    EXPECT_EQ(archive.GetBase(), 10u);
    EXPECT_EQ(AsString(archive.GetEntryByName("a", true)), "AAA");
    EXPECT_EQ(AsString(archive.GetEntryByName("b", true)), "BB");
}

// PE_NAME_EXISTS comes with a complete index: all three records are kept, and only the lookup by
// name prefers the first.
TEST(WadArchive, DuplicateNamesAreReportedAndTheFirstWins) {
    TempFolder tmp;
    const std::string path = tmp.File("dup.wad");
    // Encoded once just to learn its length, 8 + 3 * 13 = 47, then again with that as base. The
    // base field has a fixed width, so the length does not change.
    std::string image = EncodeWadIndex(0, {{"x", 1, 0}, {"y", 1, 1}, {"x", 1, 2}});
    const uint32_t base = uint32_t(image.size());
    image = EncodeWadIndex(base, {{"x", 1, 0}, {"y", 1, 1}, {"x", 1, 2}}) + "123";
    kxtest::WriteWholeFile(path, image);

    LogLines log;
    WadArchive archive;
    EXPECT_EQ(archive.Open(path.c_str()), PE_NAME_EXISTS);
    // The first record wins without a word: the archive's lookup is defined so.
    EXPECT_EQ(log.Total(), 0u);
    ASSERT_EQ(archive.GetEntryCount(), 3u);
    EXPECT_EQ(archive.FindEntry("x"), 0);
    EXPECT_EQ(AsString(archive.GetEntryByName("x", true)), "1");
    // The second "x" is hidden from lookup by name, but index 2 still gives its own byte.
    EXPECT_EQ(AsString(archive.GetEntry(2, true)), "3");
}

// Writes the two header fields alone, so a case can state a count that does not fit the records
// after it.
std::string Header(uint32_t base, uint32_t count) {
    std::string s;
    AppendU32(s, base);
    AppendU32(s, count);
    return s;
}

// Each case breaks one rule of ReadIndex, and the last three sit just inside the limits. A refused
// archive must still answer lookups, as an empty one.
TEST(WadArchive, BadArchivesAreRefusedAndLeaveTheIndexEmpty) {
    const std::string good = EncodeWadIndex(21, {{"a", 4, 0}}) + "DATA";  // 8 + 13 bytes of index
    std::string longName;
    // Only the length field, announcing 20 bytes of name; each case adds what follows.
    AppendU32(longName, 20);
    struct Case {
        const char* what;
        std::string bytes;
        PResult expected;
    };
    // The entry cases use a file of 21 + 4 = 25 bytes. Size 5 at offset 0, size 1 at offset 4 and
    // base 26 each end at 26, one too far. For the count of 2, the 17 bytes after the header hold
    // only one record of 12. In the name case 14 bytes follow the header, which leaves 2 for a
    // name of 20; in the offset case 30 follow, which leaves 18.
    std::vector<Case> cases = {
        {"empty file", "", PE_INSUFFICIENT_DATA},
        {"header cut short", good.substr(0, 7), PE_INSUFFICIENT_DATA},
        {"count larger than the file could hold", Header(8, 0xFFFFFFFFu), PE_CORRUPT_DATA},
        {"count one more than the records", Header(8, 2) + good.substr(8), PE_CORRUPT_DATA},
        {"last record cut in its name", Header(8, 1) + longName + "0123456789", PE_INSUFFICIENT_DATA},
        {"last record cut in its offset", Header(8, 1) + longName + std::string(26, 'n'), PE_INSUFFICIENT_DATA},
        {"name length 0xFFFFFFFF", Header(0, 1) + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(12, 0),
         PE_INSUFFICIENT_DATA},
        {"entry past the end", EncodeWadIndex(21, {{"a", 5, 0}}) + "DATA", PE_CORRUPT_DATA},
        {"offset past the end", EncodeWadIndex(21, {{"a", 1, 4}}) + "DATA", PE_CORRUPT_DATA},
        {"base past the end", EncodeWadIndex(26, {{"a", 0, 0}}) + "DATA", PE_CORRUPT_DATA},
        {"sums past 32 bits", EncodeWadIndex(0xFFFFFFFFu, {{"a", 0xFFFFFFFFu, 0xFFFFFFFFu}}) + "DATA",
         PE_CORRUPT_DATA},
    };
    // Archives at the edge that are sound.
    cases.push_back({"no entries", Header(8, 0), PE_NOERROR});
    cases.push_back({"the archive as written", good, PE_NOERROR});
    // 21 + 4 + 0 = 25 is the file's length, so an entry without bytes may start where the file
    // ends.
    cases.push_back({"empty entry at the very end", EncodeWadIndex(21, {{"a", 0, 4}}) + "DATA", PE_NOERROR});

    TempFolder tmp;
    const std::string path = tmp.File("case.wad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxtest::WriteWholeFile(path, c.bytes);
        WadArchive archive;
        // A new sink for each case, so the counts below belong to this Open alone.
        LogLines log;
        EXPECT_EQ(archive.Open(path.c_str()), c.expected);
        if (c.expected != PE_NOERROR) {
            EXPECT_EQ(archive.GetEntryCount(), 0u);
            EXPECT_FALSE(archive.Contains("a"));
            EXPECT_TRUE(archive.GetEntryByName("a", true).empty());
            // Open logs the refusal once, whichever check failed.
            EXPECT_EQ(log.Count("refused"), 1u);
        } else {
            EXPECT_EQ(log.Total(), 0u);
        }
    }
}

// Runs several Opens on one archive, so each must also cope with the state the one before left.
TEST(WadArchive, MissingFileOrReopenLeavesNothingBehind) {
    TempFolder tmp;
    WadArchive archive;
    EXPECT_EQ(archive.Open(tmp.File("nowhere.wad").c_str()), PE_FILE_MISSING);
    EXPECT_EQ(archive.Open(nullptr), PE_NULL_POINTER);
    EXPECT_FALSE(archive.Contains("a"));

    // Opening a bad archive after a good one drops the good index.
    WriteArchive(tmp.File("good.wad"), {{"a", "1"}});
    ASSERT_EQ(archive.Open(tmp.File("good.wad").c_str()), PE_NOERROR);
    // Loads the entry, so that the next Open has loaded bytes to drop as well as an index.
    ASSERT_FALSE(archive.GetEntryByName("a", true).empty());
    // Five bytes are fewer than the 8 of the header.
    kxtest::WriteWholeFile(tmp.File("bad.wad"), "short");
    EXPECT_EQ(archive.Open(tmp.File("bad.wad").c_str()), PE_INSUFFICIENT_DATA);
    EXPECT_FALSE(archive.Contains("a"));
}

// The bounds checked at Open hold only for the file as it was then; a load that fails later must
// leave the entry unloaded and the archive usable.
TEST(WadArchive, EntryThatCannotBeReadGivesTheEmptyReference) {
    TempFolder tmp;
    const std::string path = tmp.File("shrinks.wad");
    // "tail" comes last, so cutting 10 bytes off the file leaves it 4990 of its 5000 and "head"
    // whole.
    WriteArchive(path, {{"head", "h"}, {"tail", Pattern(5000)}});
    WadArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), PE_NOERROR);
    // The file shrinks after its index was read, then goes away.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);
    LogLines log;
    EXPECT_TRUE(archive.GetEntryByName("tail", true).empty());
    EXPECT_FALSE(archive.IsLoaded(1));
    EXPECT_EQ(log.Count("\"tail\" could not be read"), 1u);
    // The failed load before it does not spoil the stream for the next one.
    EXPECT_EQ(AsString(archive.GetEntryByName("head", true)), "h");
    std::filesystem::remove(path);
    // Without this release the next request would be answered from memory and never notice that
    // the file is gone.
    archive.ReleaseEntryByName("head");
    EXPECT_TRUE(archive.GetEntryByName("head", true).empty());
}

// All loads share one stream, so the lock has to keep one thread's reopen, skip and read from
// mixing with another's.
TEST(WadArchive, ThreadsLoadAndReleaseEntriesTogether) {
    TempFolder tmp;
    const std::string path = tmp.File("shared.wad");
    std::vector<NamedBytes> entries;
    // Length and first byte differ from entry to entry, so bytes taken from the wrong place show:
    // e3 has 3300 bytes starting with 3.
    for (int i = 0; i < 8; ++i) entries.push_back({"GL/e" + std::to_string(i), Pattern(3000 + i * 100, i)});
    WriteArchive(path, entries);
    WadArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), PE_NOERROR);
    std::vector<std::thread> threads;
    // One counter per thread, so the threads never write to the same element.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        // Each thread holds its own two entries, as the game's holders do.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Thread t alternates between entries 2t and 2t + 1, thread 3 between 6 and 7.
                // Sharing one would not work, as a release frees the bytes under any other holder.
                const NamedBytes& e = entries[t * 2 + round % 2];
                const WadEntryRef ref = archive.GetEntryByName(e.name.c_str(), true);
                if (AsString(ref) != e.bytes) ++bad[t];
                // Released in every round, so the next use of the entry goes to the disk again.
                archive.ReleaseEntry(ref);
            }
        });
    }
    // The counters are read only after all threads have ended.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(bad[t], 0) << "thread " << t;
}

}  // namespace
