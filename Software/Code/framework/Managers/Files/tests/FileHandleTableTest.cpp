// The file-handle table: slots, the stored text conventions, line reading and
// the byte streams kept as store files.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vgm/FileHandleTable.h"
#include "vgm/StoreStreams.h"

using vgm::FileHandle;
using vgm::FileHandleTable;
using vgm::MemoryFileStore;

namespace {

std::string Stored(FileHandleTable& table, const std::string& name) {
    const vgm::MemoryFile* file = table.GetStore().OpenForRead(name);
    if (file == nullptr) return "<absent>";
    return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
}

void Store(FileHandleTable& table, const std::string& name, const std::string& bytes) {
    FileHandle* h = table.Open(name, FileHandleTable::kWriteText);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(FileHandleTable::WriteString(h, bytes));
    table.Close(h);
}

TEST(FileHandleTableSlots, HandlesAreTakenRoundRobin) {
    FileHandleTable table;
    std::vector<int> slots;
    for (int i = 0; i < 3; ++i) slots.push_back(table.Open("f" + std::to_string(i), 1)->GetIndex());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));

    table.Close(table.GetOpenHandle(1));
    EXPECT_EQ(table.GetOpenHandle(1), nullptr);
    for (int i = 3; i < 16; ++i) EXPECT_EQ(table.Open("f" + std::to_string(i), 1)->GetIndex(), i);
    // The index has wrapped: slot 0 is open, slot 1 is the next closed one.
    FileHandle* again = table.Open("f1", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetIndex(), 1);

    // All sixteen open: no handle, nothing disturbed.
    EXPECT_EQ(table.Open("another", 1), nullptr);
    EXPECT_FALSE(table.Exists("another"));
    for (int i = 0; i < 16; ++i) EXPECT_NE(table.GetOpenHandle(i), nullptr) << i;
    table.Close(table.GetOpenHandle(7));
    EXPECT_EQ(table.Open("another", 3)->GetIndex(), 7);
}

TEST(FileHandleTableSlots, RefusedOpensLeaveTheSlotOrderAlone) {
    FileHandleTable table;
    Store(table, "exists.txt", "x");  // took slot 0
    struct Case {
        const char* what;
        std::string name;
        int mode;
    };
    const std::vector<Case> refused = {
        {"absent file for reading", "absent.txt", 0},
        {"absent file for byte reading", "absent.bin", 2},
        {"unknown mode", "exists.txt", 4},
        {"negative mode", "exists.txt", -1},
        {"empty name for writing", "", 1},
        {"name of 32 bytes for writing", std::string(32, 'n'), 3},
    };
    for (const Case& c : refused) EXPECT_EQ(table.Open(c.name, c.mode), nullptr) << c.what;
    EXPECT_EQ(table.Open("exists.txt", 0)->GetIndex(), 1);

    for (int slot : {-1, 0, 2, 16, INT_MAX}) EXPECT_EQ(table.GetOpenHandle(slot), nullptr) << slot;
    table.Close(nullptr);
}

TEST(FileHandleTableSlots, OpeningRecordsTheSizeAndWritingEmpties) {
    FileHandleTable table;
    Store(table, "scores.txt", "12345");
    FileHandle* reader = table.Open("scores.txt", FileHandleTable::kReadBytes);
    EXPECT_EQ(reader->GetSizeAtOpen(), 5);
    table.Close(reader);
    EXPECT_EQ(reader->GetSizeAtOpen(), -1);
    EXPECT_EQ(Stored(table, "scores.txt"), "12345");  // closing keeps the file

    FileHandle* writer = table.Open("scores.txt", FileHandleTable::kWriteBytes);
    EXPECT_EQ(writer->GetSizeAtOpen(), 0);
    EXPECT_EQ(Stored(table, "scores.txt"), "");
}

TEST(FileHandleTableText, WritesUseTheStoredConventions) {
    FileHandleTable table;
    FileHandle* h = table.Open("out.txt", FileHandleTable::kWriteText);
    h->WriteInt(-15);
    FileHandleTable::WriteNewline(h);
    h->WriteInt(INT32_MIN);
    FileHandleTable::WriteString(h, std::string("a\0b", 3));
    FileHandleTable::WriteWideString(h, U"A\u00e9\U0001F600");
    FileHandleTable::WriteNewline(h);
    const std::string expected = std::string("-15\n-2147483648a\0b", 18) +
                                 std::string("A\0\0\0\xe9\0\0\0\x00\xF6\x01\0", 12) + "\n";
    EXPECT_EQ(Stored(table, "out.txt"), expected);
}

TEST(FileHandleTableText, ReadLineLeavesTheNewlineAndReadLineRawStepsOverIt) {
    FileHandleTable table;
    Store(table, "n.txt", "12\n34");
    FileHandle* h = table.Open("n.txt", FileHandleTable::kReadText);
    EXPECT_EQ(FileHandleTable::ReadLine(h), "12");
    EXPECT_EQ(h->GetFile()->GetPosition(), 2u);
    EXPECT_EQ(FileHandleTable::ReadLine(h), "");  // still on the newline
    EXPECT_EQ(FileHandleTable::ReadLineRaw(h), "\n");
    EXPECT_FALSE(FileHandleTable::IsEof(h));
    EXPECT_EQ(h->ReadInt(), 34);
    EXPECT_TRUE(FileHandleTable::IsEof(h));
    EXPECT_EQ(FileHandleTable::ReadLineRaw(h), "");
    EXPECT_EQ(h->ReadInt(), 0);
}

TEST(FileHandleTableText, LongLinesComeIn1023BytePieces) {
    struct Case {
        size_t length;
        std::vector<size_t> pieces;  // ReadLineRaw sizes, newline counted
    };
    const std::vector<Case> cases = {
        {1022, {1023}},
        {1023, {1023, 1}},
        {2000, {1023, 978}},
        {2500, {1023, 1023, 455}},
    };
    for (const Case& c : cases) {
        FileHandleTable table;
        Store(table, "long.txt", std::string(c.length, 'x') + "\nnext");
        FileHandle* h = table.Open("long.txt", 0);
        std::vector<size_t> pieces;
        std::string line;
        do {
            line = FileHandleTable::ReadLineRaw(h);
            pieces.push_back(line.size());
        } while (!line.empty() && line.back() != '\n');
        EXPECT_EQ(pieces, c.pieces) << c.length;
        EXPECT_EQ(FileHandleTable::ReadLine(h), "next") << c.length;
        EXPECT_TRUE(FileHandleTable::IsEof(h));
        // ReadLine takes the whole line at once and leaves its newline.
        h->GetFile()->Rewind();
        EXPECT_EQ(FileHandleTable::ReadLine(h), std::string(c.length, 'x')) << c.length;
        EXPECT_EQ(FileHandleTable::ReadLineRaw(h), "\n") << c.length;
    }
}

TEST(FileHandleTableText, NumbersAreReadFromTheRestOfTheLine) {
    struct Case {
        std::string text;
        int32_t integer;
        float real;
    };
    const std::vector<Case> cases = {
        {"0.1", 0, 0.1f},
        {"12.5", 12, 12.5f},
        {"-15", -15, -15.0f},
        {"  7", 7, 7.0f},
        {"-3e2", -3, -300.0f},
        {"0x1A", 26, 26.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"99999999999", INT32_MAX, 99999999999.0f},
        {"-99999999999", INT32_MIN, -99999999999.0f},
    };
    for (const Case& c : cases) {
        FileHandleTable table;
        Store(table, "num.txt", c.text + "\n");
        FileHandle* h = table.Open("num.txt", 0);
        EXPECT_EQ(h->ReadInt(), c.integer) << c.text;
        h->GetFile()->Rewind();
        EXPECT_EQ(FileHandleTable::ReadReal(h), c.real) << c.text;
        EXPECT_EQ(FileHandleTable::ReadLineRaw(h), "\n") << c.text;  // the newline was left unread
    }
}

TEST(FileHandleTableText, WideLinesRoundTrip) {
    FileHandleTable table;
    FileHandle* w = table.Open("wide.txt", FileHandleTable::kWriteText);
    const vrt::ScriptString first = U"Gr\u00fc\u00dfe \u20ac\U0001F600";
    FileHandleTable::WriteWideString(w, first);
    FileHandleTable::WriteNewline(w);
    FileHandleTable::WriteWideString(w, U"x");
    FileHandleTable::WriteString(w, "ab");  // too short for one more character
    table.Close(w);

    FileHandle* r = table.Open("wide.txt", FileHandleTable::kReadText);
    EXPECT_EQ(FileHandleTable::ReadWideLine(r), first);
    EXPECT_EQ(FileHandleTable::ReadWideLine(r), U"");  // still on the newline
    EXPECT_EQ(FileHandleTable::ReadLineRaw(r), "\n");
    EXPECT_EQ(FileHandleTable::ReadWideLine(r), U"x");
    EXPECT_TRUE(FileHandleTable::IsEof(r));

    // A long line comes whole, up to its newline.
    Store(table, "wide2.txt", std::string(1100 * 4, 'a') + "\n");
    r = table.Open("wide2.txt", 0);
    EXPECT_EQ(FileHandleTable::ReadWideLine(r), vrt::ScriptString(1100, static_cast<char32_t>(0x61616161)));
    EXPECT_EQ(FileHandleTable::ReadLineRaw(r), "\n");
    EXPECT_TRUE(FileHandleTable::IsEof(r));
}

TEST(FileHandleTableSafety, ClosedAndNullHandlesAnswerNeutrally) {
    FileHandleTable table;
    FileHandle* h = table.Open("f.txt", 1);
    table.Close(h);
    for (FileHandle* handle : {static_cast<FileHandle*>(nullptr), h}) {
        EXPECT_FALSE(FileHandleTable::WriteString(handle, "x"));
        EXPECT_FALSE(FileHandleTable::WriteNewline(handle));
        EXPECT_FALSE(FileHandleTable::WriteWideString(handle, U"x"));
        EXPECT_EQ(FileHandleTable::ReadLine(handle), "");
        EXPECT_EQ(FileHandleTable::ReadLineRaw(handle), "");
        EXPECT_EQ(FileHandleTable::ReadWideLine(handle), U"");
        EXPECT_EQ(FileHandleTable::ReadReal(handle), 0.0f);
        EXPECT_TRUE(FileHandleTable::IsEof(handle));
    }
    EXPECT_FALSE(h->WriteInt(3));
    EXPECT_EQ(h->ReadInt(), 0);
    char buffer[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(h->ReadBytes(buffer, 4), 0u);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    EXPECT_EQ(Stored(table, "f.txt"), "");
}

TEST(FileHandleTableSafety, RemovedFilesCloseTheirHandles) {
    FileHandleTable table;
    Store(table, "a.txt", "abc");
    Store(table, "b.txt", "def");
    FileHandle* a = table.Open("a.txt", 0);
    FileHandle* a2 = table.Open("a.txt", 2);
    FileHandle* b = table.Open("b.txt", 0);

    table.Delete("a.txt");
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(a2->IsOpen());
    EXPECT_EQ(table.GetOpenHandle(a->GetIndex()), nullptr);
    EXPECT_EQ(FileHandleTable::ReadLine(a), "");
    EXPECT_TRUE(b->IsOpen());

    // Reading a new image replaces every file: no handle keeps an old one.
    FileHandleTable otherTable;
    Store(otherTable, "c.txt", "ghi");
    vrt::ByteBuffer image;
    vrt::ByteStream out(image);
    ASSERT_TRUE(otherTable.GetStore().Serialize(out));
    vrt::ByteStream in(image);
    ASSERT_TRUE(table.GetStore().Deserialize(in));
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(Stored(table, "c.txt"), "ghi");
}

TEST(FileHandleTableSafety, AReaderOfAnEmptiedFileIsAtItsEnd) {
    FileHandleTable table;
    Store(table, "s.txt", "line one\nline two\n");
    FileHandle* reader = table.Open("s.txt", 0);
    FileHandleTable::ReadLineRaw(reader);
    FileHandle* writer = table.Open("s.txt", 1);
    FileHandleTable::WriteString(writer, "ab");
    // The reader's position (9) is past the new size (2).
    EXPECT_TRUE(FileHandleTable::IsEof(reader));
    EXPECT_EQ(FileHandleTable::ReadLineRaw(reader), "");
    EXPECT_EQ(FileHandleTable::ReadWideLine(reader), U"");
}

TEST(FileHandleTableSafety, TheGameStateSlotRefusesWritesPastTwoMebibytes) {
    FileHandleTable table;
    FileHandle* h = table.Open(MemoryFileStore::kGameStateName, FileHandleTable::kWriteBytes);
    EXPECT_EQ(h->GetSizeAtOpen(), static_cast<int32_t>(MemoryFileStore::kGameStateSize));
    std::vector<uint8_t> state(MemoryFileStore::kGameStateSize, 7);
    EXPECT_TRUE(h->WriteBytes(state.data(), static_cast<uint32_t>(state.size())));
    EXPECT_FALSE(FileHandleTable::WriteNewline(h));
    EXPECT_TRUE(FileHandleTable::IsEof(h));
}

TEST(FileHandleTableLife, TheTableOwnsTheProcessStore) {
    ASSERT_EQ(MemoryFileStore::GetInstance(), nullptr);
    {
        FileHandleTable table;
        EXPECT_EQ(MemoryFileStore::GetInstance(), &table.GetStore());
        {
            FileHandleTable second;  // a second table keeps its own store
            EXPECT_EQ(MemoryFileStore::GetInstance(), &table.GetStore());
        }
        EXPECT_EQ(MemoryFileStore::GetInstance(), &table.GetStore());
        table.Open("left-open.txt", 1);
    }
    EXPECT_EQ(MemoryFileStore::GetInstance(), nullptr);
}

TEST(StoreStreams, StreamsKeepTheirBytesAsStoreFiles) {
    FileHandleTable table;
    vrt::ByteBuffer buffer;
    vrt::ByteStream out(buffer);
    out.WriteU32(0xDEADBEEF);
    out.WriteF64(2.5);
    out.WriteU8(9);
    ASSERT_TRUE(vgm::SaveToStoreFile(table, out, "LeaderboardQueue.dat"));
    EXPECT_EQ(Stored(table, "LeaderboardQueue.dat").size(), 13u);

    vrt::ByteBuffer loadedBuffer;
    vrt::ByteStream in(nullptr, 0);
    ASSERT_TRUE(vgm::LoadStoreFileIntoStream(table, "LeaderboardQueue.dat", loadedBuffer, in));
    uint32_t marker = 0;
    double real = 0;
    uint8_t byte = 0;
    EXPECT_TRUE(in.ReadU32(marker) && in.ReadF64(real) && in.ReadU8(byte));
    EXPECT_EQ(marker, 0xDEADBEEFu);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(byte, 9);
    EXPECT_TRUE(in.AtEnd());

    EXPECT_FALSE(vgm::LoadStoreFileIntoStream(table, "absent.dat", loadedBuffer, in));
    EXPECT_EQ(loadedBuffer.Size(), 13u);
    // Both went through handles that are closed again.
    for (int slot = 0; slot < FileHandleTable::kHandleCount; ++slot) EXPECT_EQ(table.GetOpenHandle(slot), nullptr);

    // Only the bytes before the position are kept (a reader part-way through).
    vrt::ByteStream partial(buffer);
    uint32_t skipped = 0;
    partial.ReadU32(skipped);
    ASSERT_TRUE(vgm::SaveToStoreFile(table, partial, "part.dat"));
    EXPECT_EQ(Stored(table, "part.dat"), "\xEF\xBE\xAD\xDE");
}

TEST(StoreStreams, TheGameStateSlotKeepsItsSizeWhenSaved) {
    FileHandleTable table;
    vrt::ByteBuffer buffer;
    vrt::ByteStream out(buffer);
    out.WriteI32(42);
    ASSERT_TRUE(vgm::SaveToStoreFile(table, out, MemoryFileStore::kGameStateName));
    vrt::ByteBuffer loaded;
    vrt::ByteStream in(nullptr, 0);
    ASSERT_TRUE(vgm::LoadStoreFileIntoStream(table, MemoryFileStore::kGameStateName, loaded, in));
    EXPECT_EQ(loaded.Size(), MemoryFileStore::kGameStateSize);
    int32_t value = 0;
    EXPECT_TRUE(in.ReadI32(value));
    EXPECT_EQ(value, 42);
}

}  // namespace
