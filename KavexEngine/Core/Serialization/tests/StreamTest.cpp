// Streams: memory and file readers, the file writer and the path helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Serialization/PStream.h"

using namespace Kavex::PSerialization;

namespace {
std::string scratch(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}
}  // namespace

TEST(StreamMemory, ReadSkipAndExactReads) {
    const char data[] = "0123456789";
    PStreamReaderMemory s(data, 10);
    char buf[16] = {};
    EXPECT_EQ(s.read(buf, 4), 4u);
    EXPECT_EQ(s.getPosition(), 4u);
    EXPECT_EQ(s.skip(6), 0u);  // 4 + 6 is not below 10
    EXPECT_EQ(s.getPosition(), 4u);
    EXPECT_EQ(s.skip(5), 5u);
    EXPECT_EQ(s.read(buf, 4), 1u);
    EXPECT_EQ(buf[0], '9');
    EXPECT_EQ(s.read(buf, 4), 0u);

    PStreamReaderMemory e(data, 10);
    e.skip(5);
    char eight[8] = {};
    EXPECT_EQ(e.readExact(eight, 8), 9);
    EXPECT_EQ(e.getPosition(), 10u);
    EXPECT_EQ(std::string(eight, 5), "56789");

    EXPECT_FALSE(e.open("anything"));
    EXPECT_TRUE(e.reopen());
    EXPECT_EQ(e.getPosition(), 0u);
    EXPECT_TRUE(e.close());
    EXPECT_FALSE(e.isOpen());
    EXPECT_EQ(e.read(buf, 4), 0u);
}

TEST(StreamMemory, ReadToEndTerminateAndOwnership) {
    PStreamReaderMemory empty("", 0);
    PStreamByteArray a;
    ASSERT_EQ(empty.readToEnd(a, 1), 0);
    ASSERT_EQ(a.count(), 1u);
    EXPECT_EQ(a.data[0], 0);

    PStreamReaderMemory empty2("", 0);
    ASSERT_EQ(empty2.readToEnd(a, 0), 0);
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.data, nullptr);

    // Borrowed storage large enough is used, never freed.
    uint8_t borrowed[8] = {};
    PStreamByteArray b;
    b.data = borrowed;
    b.countWord = 8 | PStreamByteArray::kBorrowed;
    PStreamReaderMemory three("abc", 3);
    ASSERT_EQ(three.readToEnd(b, 0), 0);
    EXPECT_EQ(b.data, borrowed);
    EXPECT_EQ(b.count(), 3u);
    EXPECT_FALSE(b.owned());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(borrowed), 3), "abc");
    b.release();
}

TEST(StreamMemory, ReadToEndIntoEngineArrays) {
    PStreamReaderMemory s("abcdef", 6);
    PArray<PUInt8> a;
    ASSERT_EQ(s.readToEnd(a, 1), 0);
    ASSERT_EQ(a.getCount(), 7u);
    EXPECT_TRUE(a.isOwned());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.m_els)), "abcdef");
    PStreamReaderMemory empty("", 0);
    ASSERT_EQ(empty.readToEnd(a, 0), 0);
    EXPECT_EQ(a.getCount(), 0u);
    EXPECT_EQ(a.m_els, nullptr);
}

TEST(StreamFile, ChunkedWholeReadsAndWriter) {
    std::string path = scratch("five-thousand.bin");
    {
        PStreamWriterFile w(path.c_str());
        ASSERT_TRUE(w.isOpen());
        std::string bytes(5000, 'x');
        bytes[4999] = 'z';
        EXPECT_EQ(w.write(bytes.data(), 5000), 0);
        EXPECT_EQ(w.getBytesWritten(), 5000u);
        // No close: the destructor closes the file and flushes it.
    }
    for (uint32_t terminate : {0u, 1u}) {
        PStreamReaderFile r(path.c_str());
        ASSERT_TRUE(r.isOpen());
        EXPECT_EQ(r.getSize(), PStreamReader::kUnknownSize);
        PStreamByteArray a;
        ASSERT_EQ(r.readToEnd(a, terminate), 0);
        ASSERT_EQ(a.count(), 5000u + terminate);
        EXPECT_EQ(a.data[4999], 'z');
        if (terminate) {
            EXPECT_EQ(a.data[5000], 0);
        }
        EXPECT_EQ(r.getPosition(), 5000u);
    }
    PStreamReaderFile r(path.c_str());
    uint32_t count = 0;
    uint8_t* block = r.readRemainingAlloc(&count, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 5001u);
    PMemory::Free(block);
    EXPECT_TRUE(r.reopen());
    EXPECT_EQ(r.getPosition(), 0u);
    EXPECT_EQ(r.skip(10), 10u);
}

TEST(StreamFile, OpenResults) {
    PStreamReaderFile r;
    EXPECT_FALSE(r.open(scratch("missing.bin").c_str()));
    EXPECT_EQ(r.getLastOpenResult(), 10);
    EXPECT_FALSE(r.open(nullptr));
    EXPECT_EQ(r.getLastOpenResult(), 1);

    PStreamWriterFile w(nullptr);
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.open((scratch("no-such-folder") + "/x.bin").c_str()));
    EXPECT_EQ(w.getLastOpenResult(), 10);
    if (geteuid() != 0) {  // root may write read-only files
        std::string ro = scratch("read-only.bin");
        std::ofstream(ro) << "x";
        chmod(ro.c_str(), 0444);
        EXPECT_FALSE(w.open(ro.c_str()));
        EXPECT_EQ(w.getLastOpenResult(), 12);
    }
}

TEST(StreamPaths, SeparatorsAndNormalForms) {
    const char* p = "a/b\\c";
    EXPECT_EQ(PStream::FindFileNameStart(p), p + 3);
    EXPECT_EQ(PStream::FindFileNameStart("abc"), nullptr);
    EXPECT_EQ(PStream::FindFirstSeparator(p), p + 1);
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"a\\b//c/./d", "a/b/c/d"}, {"x/y/../z/", "x/z"},  {"a/../b", "b"},      {"../a/../b", "../b"},
                {"../../a", "../../a"},     {"%41b", "Ab"},        {"./a/b", "a/b"},     {"C|/x/../y", "C:/y"}};
    for (const Row& r : rows) {
        std::string out;
        EXPECT_EQ(PStream::NormalizePath(r.in, out), 0) << r.in;
        EXPECT_EQ(out, r.out) << r.in;
    }
    std::string out;
    EXPECT_EQ(PStream::NormalizePath("C:/../a", out), 6);
    EXPECT_EQ(PStream::NormalizePath(nullptr, out), 1);
    EXPECT_EQ(PStream::JoinPath("c.txt", "a/b/", out), 0);
    EXPECT_EQ(out, "a/b/c.txt");
    EXPECT_EQ(PStream::RemoveExtension("dir/file.tar.gz", out), 0);
    EXPECT_EQ(out, "dir/file.tar");
    EXPECT_EQ(PStream::GetDirectory("dir/sub/file", out), 0);
    EXPECT_EQ(out, "dir/sub");
    std::string dir;
    EXPECT_STREQ(PStream::SplitPath(dir, "x/y/z.png"), "z.png");
    EXPECT_EQ(dir, "x/y");
    ASSERT_TRUE(PStream::MakeRelativePath("a/b/c/file.txt", "a/B/other.txt", out));
    EXPECT_EQ(out, "c/file.txt");
    ASSERT_TRUE(PStream::MakeRelativePath("a/x/file.txt", "a/b/c/other.txt", out));
    EXPECT_EQ(out, "../../x/file.txt");
    ASSERT_TRUE(PStream::MakeRelativeToDirectory("a/b", "a/b/c.txt", out));
    EXPECT_EQ(out, "c.txt");
    EXPECT_FALSE(PStream::MakeRelativePath(nullptr, "a", out));
}

// An absolute path starts from the working folder and a backslash unless the
// path names a drive (any ':'); a working folder that cannot be read is ".".
TEST(StreamPaths, AbsolutePathsStartFromTheWorkingFolder) {
    char cwd[1024];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const std::string here(cwd);
    std::string out;
    EXPECT_EQ(PStream::MakeAbsolutePath(out, "a/b.txt"), 0);
    EXPECT_EQ(out, here + "\\a/b.txt");
    EXPECT_EQ(PStream::MakeAbsolutePath(out, nullptr), 0);
    EXPECT_EQ(out, here + "\\");
    EXPECT_EQ(PStream::MakeAbsolutePath(out, "C:x/y"), 0);
    EXPECT_EQ(out, "C:x/y");
    // A removed working folder has no name to read.
    const std::string gone = scratch("kx_stream_gone_cwd");
    ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    EXPECT_EQ(PStream::MakeAbsolutePath(out, "f"), 0);
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(out, ".\\f");
}

// Streams live on the engine heap: new takes a 16-byte aligned engine block
// (the allocator keeps the raw pointer in the word below it) and delete gives
// blocks back through PMemory::Free.
TEST(StreamHeap, NewAndDeleteUseTheEngineAllocator) {
    auto isEngineBlock = [](const void* p) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (!p || a % 16) return false;
        const uintptr_t word = sizeof(void*);
        const uintptr_t raw = reinterpret_cast<uintptr_t>(*reinterpret_cast<void* const*>((a - word) & ~(word - 1)));
        return raw < a && a - raw <= 16 + word;
    };
    const char data[] = "abc";
    PStreamReaderMemory* memory = new PStreamReaderMemory(data, 3);
    EXPECT_TRUE(isEngineBlock(memory));
    char c = 0;
    EXPECT_EQ(memory->read(&c, 1), 1u);
    delete memory;

    const std::string path = scratch("heap-stream.bin");
    PStreamWriterFile* writer = PStreamWriterFile::Create(path.c_str());
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(isEngineBlock(writer));
    delete writer;
    PStreamReaderFile* reader = PStreamReaderFile::Create(path.c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(isEngineBlock(reader));
    delete reader;

    // Without engine memory: no stream object, no block read, 13 for an array
    // that stays as it was.
    {
        PFailingAllocations failing(0);
        EXPECT_EQ(PStreamWriterFile::Create(path.c_str()), nullptr);
        EXPECT_EQ(PStreamReaderFile::Create(path.c_str()), nullptr);
        PStreamReaderMemory rest(data, 3);
        uint32_t count = 7;
        EXPECT_EQ(rest.readRemainingAlloc(&count, 1), nullptr);
        PArray<PUInt8> bytes;
        EXPECT_EQ(rest.readToEnd(bytes, 1), 13);
        EXPECT_EQ(bytes.getCount(), 0u);
        EXPECT_EQ(bytes.m_els, nullptr);
    }

    // Through the base: a block made by PMemory and deleted as a stream.
    void* block = PMemory::AllocateDefaultAligned(sizeof(PStreamReaderMemory));
    ASSERT_NE(block, nullptr);
    PStream* stream = new (block) PStreamReaderMemory(data, 3);
    delete stream;
}
