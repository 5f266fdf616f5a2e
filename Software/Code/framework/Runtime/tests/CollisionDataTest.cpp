// The readers of the collision event and mask files: content, and every kind
// of damage refused with one log line and an empty table.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "CollisionWorld.h"
#include "collisiondata/CollisionDataWriter.h"

using namespace vrt;
using collisiondata::Bytes;
using vrtkit::CollisionWorld;

namespace {

// Writes v least significant byte first over four existing bytes, so b must already hold at + 4
// bytes. The cast to unsigned gives negative values their two's complement pattern: -2 becomes FE
// FF FF FF.
void PutI32(Bytes& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

// Counts every log line that contains the file name, whatever else the line says. A line naming it
// twice still counts once, since each comparison adds 0 or 1.
int FailureLines(const CollisionWorld& w, const std::string& file) {
    int n = 0;
    for (const auto& l : const_cast<CollisionWorld&>(w).Log()) n += l.text.find(file) != std::string::npos;
    return n;
}

TEST(CollisionData, EventEntriesEmptyDuplicatesAndOrder) {
    CollisionWorld w;
    // Entry 3 has n = 0 and is followed directly by the next; 5 is given twice.
    w.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents({{3, {}}, {5, {1, 2}}, {7, {9, 8}}, {5, {4}}}));
    ASSERT_TRUE(w.manager.LoadCollisionEvents(kCollisionEventsFile));
    EXPECT_TRUE(w.manager.EventEntry(3).empty());
    // The later entry for an object replaces the earlier one rather than joining it: {4}, not {1,
    // 2, 4}.
    EXPECT_EQ(w.manager.EventEntry(5), (std::vector<int32_t>{4}));
    EXPECT_EQ(w.manager.EventEntry(7), (std::vector<int32_t>{9, 8}));
    EXPECT_TRUE(w.manager.EventEntry(876).empty());

    // A count of 0 is a valid file, not damage. Loading it succeeds and drops the table from the
    // load above, where object 5 still held {4}.
    w.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents({}));
    EXPECT_TRUE(w.manager.LoadCollisionEvents(kCollisionEventsFile));
    EXPECT_TRUE(w.manager.EventEntry(5).empty());
}

TEST(CollisionData, LaterMaskForASpriteWins) {
    CollisionWorld w;
    // Both pictures are one frame of one row for sprite 4, set at column 0 in the first and column
    // 1 in the second. Testing column 1 therefore tells which record is in use.
    const auto first = collisiondata::MaskFromPictures(4, {{"#."}});
    const auto second = collisiondata::MaskFromPictures(4, {{".#"}});
    w.SetFile(kCollisionMasksFile, collisiondata::EncodeMasks({first, second}));
    ASSERT_TRUE(w.manager.LoadCollisionMasks(kCollisionMasksFile));
    ASSERT_NE(w.manager.GetMask(4), nullptr);
    EXPECT_EQ(w.manager.GetMask(4)->Bit(0, 1, 0), 1);
    // Count reports the records read, so the overridden mask is still counted although GetMask no
    // longer returns it.
    EXPECT_EQ(w.manager.Masks().Count(), 2);
    EXPECT_EQ(w.manager.GetMask(3), nullptr);
}

// One way to spoil a good file: apply edits the bytes in place, and what labels the case in a
// failure message.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

// Runs each damage on a good file; every one must be refused with one log
// line naming the file and leave the table empty, never half-filled.
void ExpectRefused(const Bytes& good, const char* file, const std::vector<Damage>& damages,
                   const std::function<bool(CollisionWorld&)>& load, const std::function<bool(CollisionWorld&)>& empty) {
    for (const Damage& d : damages) {
        // A new world per case starts with an empty log and table, so the single expected line and
        // the empty table belong to this damage alone.
        CollisionWorld w;
        Bytes bytes = good;
        d.apply(bytes);
        w.SetFile(file, bytes);
        EXPECT_FALSE(load(w)) << d.what;
        EXPECT_TRUE(empty(w)) << d.what;
        EXPECT_EQ(FailureLines(w, file), 1) << d.what;
    }
    // Every cut of the file short of its end is refused too.
    for (size_t n = 0; n < good.size(); ++n) {
        CollisionWorld w;
        // Cuts run from 0 bytes, an empty file, to one byte short. The 32-byte event file below
        // gives 32 cuts, among them ones that end inside an integer.
        w.SetFile(file, Bytes(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_FALSE(load(w)) << "cut at " << n;
        EXPECT_TRUE(empty(w)) << "cut at " << n;
    }
}

TEST(CollisionData, DamagedEventFilesAreRefused) {
    // entries: count | 2 {obj 1, n 2, 5 6} | {obj 3, n 1, 7}
    const Bytes good = collisiondata::EncodeEvents({{1, {5, 6}}, {3, {7}}});
    // The second entry has its object at offset 20, its n at 24 and its one other object at 28,
    // where the file's last four bytes lie. The huge n, 0x40000001, times 4 bytes wraps to 4 in 32
    // bits, so a size check done in that width would let it through.
    const std::vector<Damage> damages = {
        {"count past the bytes", [](Bytes& b) { PutI32(b, 0, 3); }},
        {"negative count", [](Bytes& b) { PutI32(b, 0, -1); }},
        {"huge count", [](Bytes& b) { PutI32(b, 0, 0x7fffffff); }},
        {"object 876", [](Bytes& b) { PutI32(b, 4, 876); }},
        {"object -1", [](Bytes& b) { PutI32(b, 4, -1); }},
        {"other count past the end", [](Bytes& b) { PutI32(b, 24, 2); }},
        {"huge other count", [](Bytes& b) { PutI32(b, 8, 0x40000001); }},
        {"other object 876", [](Bytes& b) { PutI32(b, 16, 876); }},
        {"other object -5", [](Bytes& b) { PutI32(b, 28, -5); }},
    };
    auto load = [](CollisionWorld& w) { return w.manager.LoadCollisionEvents(kCollisionEventsFile); };
    auto empty = [](CollisionWorld& w) {
        // Looks at every object, because damage in the second entry is only met after the first
        // has been read; object 1 must not keep its {5, 6}.
        for (int o = 0; o < kObjectCount; ++o) {
            if (!w.manager.EventEntry(o).empty()) return false;
        }
        return true;
    };
    // A table loaded before stays empty after a refused reload as well.
    ExpectRefused(good, kCollisionEventsFile, damages, load, empty);
}

TEST(CollisionData, DamagedMaskFilesAreRefused) {
    const Bytes good = collisiondata::EncodeMasks(
        {collisiondata::MaskFromPictures(2, {{"#..", ".#."}}), collisiondata::MaskFromPictures(9, {{"##"}, {".."}})});
    // mask 0 header at 4: sprite, row bytes, width, height, frames; bits at 24 (2 bytes)
    const std::vector<Damage> damages = {
        {"count past the bytes", [](Bytes& b) { PutI32(b, 0, 3); }},
        {"negative count", [](Bytes& b) { PutI32(b, 0, -2); }},
        {"sprite 1508", [](Bytes& b) { PutI32(b, 4, 1508); }},
        {"sprite -1", [](Bytes& b) { PutI32(b, 4, -1); }},
        {"no frames", [](Bytes& b) { PutI32(b, 20, 0); }},
        {"negative width", [](Bytes& b) { PutI32(b, 12, -3); }},
        {"negative height", [](Bytes& b) { PutI32(b, 16, -1); }},
        {"row bytes too few", [](Bytes& b) { PutI32(b, 12, 9); }},
        {"negative row bytes", [](Bytes& b) { PutI32(b, 8, -1); }},
        {"bits past the end", [](Bytes& b) { PutI32(b, 16, 40); }},
        {"frames overflow", [](Bytes& b) {
             // Width 8 fits the row bytes, so only the total size can refuse this one. 0x10000 *
             // 0x10000 is 2^32, which is 0 in 32 bits, and the frame count brings the product to
             // just under 2^63.
             PutI32(b, 8, 0x10000);
             PutI32(b, 12, 8);
             PutI32(b, 16, 0x10000);
             PutI32(b, 20, 0x7fffffff);
         }},
    };
    auto load = [](CollisionWorld& w) { return w.manager.LoadCollisionMasks(kCollisionMasksFile); };
    auto empty = [](CollisionWorld& w) {
        return w.manager.Masks().Count() == 0 && w.manager.GetMask(2) == nullptr && w.manager.GetMask(9) == nullptr;
    };
    ExpectRefused(good, kCollisionMasksFile, damages, load, empty);
}

TEST(CollisionData, MissingFilesLogOneLineEach) {
    // No file is set in this world, so both loads fail at the read itself.
    CollisionWorld w;
    EXPECT_FALSE(w.manager.LoadCollisionEvents(kCollisionEventsFile));
    EXPECT_FALSE(w.manager.LoadCollisionMasks(kCollisionMasksFile));
    EXPECT_EQ(FailureLines(w, kCollisionEventsFile), 1);
    EXPECT_EQ(FailureLines(w, kCollisionMasksFile), 1);
}

// The loading sequence reads the files on its own thread; the main thread
// uses the manager afterwards.
TEST(CollisionData, LoadedOnASecondThread) {
    CollisionWorld w;
    w.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents({{1, {2}}}));
    w.SetFile(kCollisionMasksFile, collisiondata::EncodeMasks({collisiondata::MaskFromPictures(2, {{"#"}})}));
    // A plain bool is enough: the loader writes it before join returns, and the main thread reads
    // it only after that.
    bool ok = false;
    std::thread loader([&] {
        ok = w.manager.LoadCollisionEvents(kCollisionEventsFile) && w.manager.LoadCollisionMasks(kCollisionMasksFile);
    });
    // Must come before any check that can leave the test, as destroying a thread that is still
    // joinable ends the program.
    loader.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(w.manager.EventEntry(1), (std::vector<int32_t>{2}));
    ASSERT_NE(w.manager.GetMask(2), nullptr);
    EXPECT_EQ(w.manager.GetMask(2)->Bit(0, 0, 0), 1);
}

TEST(CollisionData, WriterTextFormats) {
    std::vector<collisiondata::EventEntry> entries;
    std::string error;
    // Commas and spaces both separate the objects, the comment line yields no entry, and "6:"
    // yields an entry with an empty list.
    ASSERT_TRUE(collisiondata::ParseEventsText("; comment\n4: 1, 2 3\n6:\n", entries, &error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].others, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(collisiondata::ParseEventsText("4 1 2\n", entries, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // A word of the text is quoted by its printable start.
    EXPECT_FALSE(collisiondata::ParseEventsText("4: 1 \x1b" + std::string(60, 'x') + "\n", entries, &error));
    // The bad word is 61 characters long, and 48 of them are quoted: the escape character, spelled
    // out as \x1b, and 47 of the 60 x's. The dots mark the cut.
    EXPECT_NE(error.find("bad object index \"\\x1b" + std::string(47, 'x') + "...\""), std::string::npos) << error;

    std::vector<collisiondata::MaskRecord> masks;
    // The blank line starts a new frame. Rows may be shorter than the widest one, whose 9 columns
    // set the width for both frames and need 2 bytes a row.
    ASSERT_TRUE(collisiondata::ParseMasksText("sprite 3\n#........\n.#\n\n..\n##\n", masks, &error)) << error;
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].width, 9);
    EXPECT_EQ(masks[0].rowBytes, 2);
    EXPECT_EQ(masks[0].frameCount, 2);
    EXPECT_FALSE(collisiondata::ParseMasksText("sprite 3\n#x\n", masks, &error));
    EXPECT_FALSE(collisiondata::ParseMasksText("sprite 1\n#\n\n#\n#\n", masks, &error));  // frames differ

    CollisionMaskSet set;
    // Takes a picture through the encoder, the runtime's own parser and back to text, so the
    // writer and the reader have to agree on the layout.
    const Bytes bytes = collisiondata::EncodeMasks({collisiondata::MaskFromPictures(3, {{"#.", ".#"}})});
    ASSERT_TRUE(ParseCollisionMasks(bytes.data(), bytes.size(), set, &error));
    EXPECT_NE(collisiondata::MasksToText(set).find("#.\n.#\n"), std::string::npos);
}

}  // namespace
