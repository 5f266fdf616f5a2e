// The in-memory file store: files, the game-state slot and the store image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vgm/MemoryFileStore.h"
#include "vrt/ByteStream.h"

using vgm::MemoryFile;
using vgm::MemoryFileStore;

namespace {

using Bytes = std::vector<uint8_t>;

void Put(MemoryFileStore& store, const std::string& name, const std::string& contents) {
    MemoryFile* file = store.OpenForWrite(name);
    ASSERT_NE(file, nullptr) << name;
    ASSERT_TRUE(file->Write(contents.data(), static_cast<uint32_t>(contents.size())));
}

std::string Contents(const MemoryFile& file) {
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

Bytes SerializeStore(const MemoryFileStore& store) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    EXPECT_TRUE(store.Serialize(stream));
    stream.Finish();
    return buffer.Bytes();
}

// Image builder: u32 values and raw byte runs, little-endian.
struct Image {
    Bytes bytes;
    Image& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Image& Raw(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Image& Record(const std::string& name, const std::string& data) {
        return U32(static_cast<uint32_t>(name.size())).Raw(name).U32(static_cast<uint32_t>(data.size())).Raw(data);
    }
    Image& End() { return U32(MemoryFileStore::kEndMarker); }
};

std::vector<std::pair<std::string, std::string>> Listing(const MemoryFileStore& store) {
    std::vector<std::pair<std::string, std::string>> out;
    store.ForEach([&](const std::string& name, const MemoryFile& file) { out.emplace_back(name, Contents(file)); });
    return out;
}

TEST(MemoryFileStoreImage, SerializeWritesSavedFilesInByteOrderThenTheMarker) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        Bytes expected;
    };
    const std::string binary("\0\xff\n", 3);
    const std::vector<Case> cases = {
        {"empty store", {}, Image().End().bytes},
        {"slot and skip stay out",
         {{"tempsave.sav", "state"}, {"skip", "1"}, {"a.txt", "hi"}},
         Image().Record("a.txt", "hi").End().bytes},
        {"byte-wise name order, empty and binary files",
         {{"\xC0x", "hi"}, {"a", ""}, {"B", binary}},
         Image().Record("B", binary).Record("a", "").Record("\xC0x", "hi").End().bytes},
    };
    for (const Case& c : cases) {
        MemoryFileStore store;
        for (const auto& [name, data] : c.files) Put(store, name, data);
        EXPECT_EQ(SerializeStore(store), c.expected) << c.what;
    }
}

TEST(MemoryFileStoreImage, RoundTripKeepsEveryFileExactly) {
    MemoryFileStore store;
    Put(store, "saves.dat", std::string("\x01\x00\x02", 3));
    Put(store, "empty", "");
    Put(store, "achProgress.dat", std::string(5000, 'z'));
    Put(store, "skip", "gone");
    const Bytes image = SerializeStore(store);

    MemoryFileStore loaded;
    Put(loaded, "old.txt", "replaced by the image");
    vrt::ByteStream in(image.data(), image.size());
    ASSERT_TRUE(loaded.Deserialize(in));
    EXPECT_EQ(in.GetPosition(), image.size());
    const auto expected = std::vector<std::pair<std::string, std::string>>{
        {"achProgress.dat", std::string(5000, 'z')}, {"empty", ""}, {"saves.dat", std::string("\x01\x00\x02", 3)}};
    EXPECT_EQ(Listing(loaded), expected);
    loaded.ForEach([](const std::string& name, const MemoryFile& file) {
        EXPECT_EQ(file.GetPosition(), 0u) << name;
        EXPECT_EQ(file.GetCapacity(), file.GetSize()) << name;
    });
    EXPECT_EQ(SerializeStore(loaded), SerializeStore(store));
}

TEST(MemoryFileStoreImage, DeserializeAcceptsGoodImagesAndStopsAtDamage) {
    struct Case {
        const char* what;
        Bytes image;
        bool ok;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"first length 0 is an empty store", Image().U32(0).Record("a", "x").End().bytes, true, {}},
        {"marker alone", Image().End().bytes, true, {}},
        {"later record of a name replaces the earlier",
         Image().Record("a", "1").Record("a", "2").End().bytes, true, {"a"}},
        {"no game-state slot from an image",
         Image().Record("tempsave.sav", "state").Record("x", "1").End().bytes, true, {"x"}},
        {"nothing at all", {}, false, {}},
        {"marker missing", Image().Record("a", "1").bytes, false, {"a"}},
        {"marker cut short", Image().Record("a", "1").Raw("\xEF\xBE").bytes, false, {"a"}},
        {"name of 32 bytes", Image().Record("a", "1").Record(std::string(32, 'n'), "x").End().bytes, false, {"a"}},
        {"empty name after the first record", Image().Record("a", "1").Record("", "x").End().bytes, false, {"a"}},
        {"name cut short", Image().Record("a", "1").U32(9).Raw("abc").bytes, false, {"a"}},
        {"data length cut short", Image().Record("a", "1").U32(1).Raw("b").Raw("\x01").bytes, false, {"a"}},
        {"data cut short", Image().Record("a", "1").U32(1).Raw("b").U32(100).Raw("xyz").bytes, false, {"a"}},
        {"data length near 4 GiB", Image().U32(1).Raw("b").U32(0xFFFFFFF0u).Raw("xyz").bytes, false, {}},
    };
    for (const Case& c : cases) {
        MemoryFileStore store;
        Put(store, "before", "old");
        vrt::ByteStream in(c.image.data(), c.image.size());
        std::string error;
        EXPECT_EQ(store.Deserialize(in, &error), c.ok) << c.what;
        EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
        std::vector<std::string> names;
        store.ForEach([&](const std::string& name, const MemoryFile&) { names.push_back(name); });
        EXPECT_EQ(names, c.kept) << c.what;
    }
}

TEST(MemoryFileStoreFiles, WritingReusesMemoryAndGrowsExactly) {
    MemoryFileStore store;
    MemoryFile* file = store.OpenForWrite("settings.txt");
    ASSERT_TRUE(file->Write("hello world", 11));
    EXPECT_EQ(file->GetCapacity(), 11u);  // no doubling
    const uint8_t* memory = file->GetData();

    EXPECT_EQ(store.OpenForWrite("settings.txt"), file);
    EXPECT_EQ(file->GetSize(), 0u);
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_EQ(file->GetData(), memory);
    ASSERT_TRUE(file->Write("abc", 3));
    EXPECT_EQ(file->GetSize(), 3u);
    EXPECT_EQ(file->GetCapacity(), 11u);

    // A read, then a step back of one byte: the size stays.
    ASSERT_EQ(store.OpenForRead("settings.txt"), file);
    char c = 0;
    EXPECT_EQ(file->Read(&c, 1), 1u);
    file->Advance(-1);
    EXPECT_EQ(file->GetPosition(), 0u);
    file->Advance(-1);
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_EQ(file->GetSize(), 3u);

    // Reads stop at the size and zero the rest of the destination.
    char out[6];
    std::memset(out, 'q', sizeof out);
    EXPECT_EQ(file->Read(out, 6), 3u);
    EXPECT_EQ(std::string(out, 6), std::string("abc\0\0\0", 6));
    EXPECT_EQ(file->Read(out, 2), 0u);

    store.Remove("settings.txt");
    store.Remove("settings.txt");
    EXPECT_FALSE(store.Exists("settings.txt"));
    EXPECT_EQ(store.OpenForRead("settings.txt"), nullptr);
}

TEST(MemoryFileStoreFiles, NamesAreOneTo31Bytes) {
    MemoryFileStore store;
    EXPECT_EQ(store.OpenForWrite(""), nullptr);
    EXPECT_EQ(store.OpenForWrite(std::string(32, 'n')), nullptr);
    EXPECT_NE(store.OpenForWrite(std::string(31, 'n')), nullptr);
    EXPECT_EQ(store.Count(), 1u);
}

TEST(MemoryFileStoreFiles, GameStateSlotSitsOnItsFixedStorage) {
    MemoryFileStore store;
    MemoryFile* slot = store.OpenForWrite(MemoryFileStore::kGameStateName);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->OnFixedStorage());
    EXPECT_EQ(slot->GetSize(), MemoryFileStore::kGameStateSize);
    EXPECT_EQ(slot->GetCapacity(), MemoryFileStore::kGameStateSize);
    EXPECT_EQ(slot->GetPosition(), 0u);
    const uint8_t* storage = slot->GetData();

    std::vector<uint8_t> state(MemoryFileStore::kGameStateSize - 2, 0x5A);
    ASSERT_TRUE(slot->Write(state.data(), static_cast<uint32_t>(state.size())));
    // It never grows: a write past its end is refused whole.
    EXPECT_FALSE(slot->Write("abc", 3));
    EXPECT_EQ(slot->GetPosition(), state.size());
    EXPECT_EQ(slot->GetData()[state.size()], 0);
    EXPECT_TRUE(slot->Write("ab", 2));

    // Removed and made again: the same storage, zero-filled.
    store.Remove(MemoryFileStore::kGameStateName);
    slot = store.OpenForWrite(MemoryFileStore::kGameStateName);
    EXPECT_EQ(slot->GetData(), storage);
    EXPECT_EQ(slot->GetData()[0], 0);
    EXPECT_EQ(slot->GetData()[MemoryFileStore::kGameStateSize - 1], 0);
    // Opened again for writing, it is emptied like any other file.
    slot = store.OpenForWrite(MemoryFileStore::kGameStateName);
    EXPECT_EQ(slot->GetSize(), 0u);
    EXPECT_EQ(slot->GetCapacity(), MemoryFileStore::kGameStateSize);
    // The storage is the process's static buffer, never a block of the heap:
    // a store made later places its slot on it too.
    MemoryFileStore later;
    MemoryFile* laterSlot = later.OpenForWrite(MemoryFileStore::kGameStateName);
    ASSERT_NE(laterSlot, nullptr);
    EXPECT_EQ(laterSlot->GetData(), storage);
}

TEST(MemoryFileStoreImage, SerializeReportsAFullStream) {
    MemoryFileStore store;
    Put(store, "big", std::string(100, 'b'));
    vrt::ByteBuffer buffer;
    buffer.SetLimit(64);
    vrt::ByteStream stream(buffer);
    EXPECT_FALSE(store.Serialize(stream));
}

TEST(ByteStreamPatching, WriteAtPatchesWrittenBytesOnly) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    stream.WriteU32(0);  // length placeholder
    stream.Write("0123456789", 10);
    const uint32_t length = 10;
    ASSERT_TRUE(stream.WriteAt(0, &length, 4));
    EXPECT_EQ(stream.GetPosition(), 14u);
    EXPECT_FALSE(stream.Failed());
    stream.Finish();
    EXPECT_EQ(buffer.Size(), 14u);
    EXPECT_EQ(buffer.Bytes()[0], 10);

    EXPECT_FALSE(stream.WriteAt(12, "abc", 3));
    EXPECT_TRUE(stream.Failed());
    vrt::ByteStream reader(buffer.Data(), buffer.Size());
    EXPECT_FALSE(reader.WriteAt(0, "x", 1));
}

}  // namespace
