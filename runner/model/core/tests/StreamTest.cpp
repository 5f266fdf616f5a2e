#include "core/Stream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using tarvo::CSTREAM;
using tarvo::StreamReadError;

CSTREAM ints(std::initializer_list<int32_t> values) {
    CSTREAM s;
    for (int32_t v : values) s.WRITEINTEGER(v);
    s.Seek(0);
    return s;
}

TEST(Stream, BooleansReadTrueOnlyAboveZeroAndWriteZeroOrOne) {
    struct Row {
        int32_t stored;
        bool read;
    } rows[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {INT_MIN, false}, {INT_MAX, true}};
    for (const Row& r : rows) {
        CSTREAM s = ints({r.stored});
        EXPECT_EQ(s.READBOOLEAN(), r.read) << r.stored;
    }
    CSTREAM w;
    w.WRITEBOOLEAN(true);
    w.WRITEBOOLEAN(false);
    w.Seek(0);
    EXPECT_EQ(w.READINTEGER(), 1);
    EXPECT_EQ(w.READINTEGER(), 0);
}

TEST(Stream, StringCountsOfZeroOrLessReadEmptyAndConsumeFourBytes) {
    for (int32_t count : {0, -1, -1000, INT_MIN}) {
        CSTREAM s = ints({count, 0x41414141});
        EXPECT_EQ(s.READSTRING(), "");
        EXPECT_EQ(s.Position(), 4u);
    }
    CSTREAM s;
    s.WRITESTRING(std::string("a\0b", 3));
    s.WRITEREAL(-2.5);
    s.Seek(0);
    EXPECT_EQ(s.READSTRING(), std::string("a\0b", 3));
    EXPECT_EQ(s.READREAL(), -2.5);
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(Stream, ReadsPastTheEndThrow) {
    CSTREAM a = ints({5});  // a string of 5 bytes with none behind the count
    EXPECT_THROW(a.READSTRING(), StreamReadError);
    CSTREAM b;
    b.WriteBytes("abc", 3);
    b.Seek(0);
    EXPECT_THROW(b.READINTEGER(), StreamReadError);
    CSTREAM c = ints({1});
    EXPECT_THROW(c.READREAL(), StreamReadError);
    CSTREAM d = ints({100});
    EXPECT_THROW(d.READSTREAM(), StreamReadError);
    CSTREAM e = ints({-4});
    EXPECT_THROW(e.READSTREAMC(), StreamReadError);
}

TEST(Stream, SizeZeroBlocksGiveEmptyStreams) {
    CSTREAM s = ints({0, 0, 7});
    auto plain = s.READSTREAM();
    auto packed = s.READSTREAMC();  // the inflater is never asked: size 0
    EXPECT_EQ(plain->Size(), 0u);
    EXPECT_EQ(packed->Size(), 0u);
    EXPECT_EQ(s.READINTEGER(), 7);
}

TEST(Stream, CompressedBlocksInflateAndDamageIsAReadError) {
    const std::string text = "hello hello hello hello";
    auto z = tarvo::DeflateZlib(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CSTREAM s;
    s.WRITEINTEGER(static_cast<int32_t>(z.size()));
    s.WriteBytes(z.data(), z.size());
    s.Seek(0);
    auto block = s.READSTREAMC();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->Memory()), block->Size()), text);
    EXPECT_EQ(block->Position(), 0u);

    // Ends early: the size covers only half of the zlib data.
    CSTREAM shortened;
    shortened.WRITEINTEGER(static_cast<int32_t>(z.size() / 2));
    shortened.WriteBytes(z.data(), z.size() / 2);
    shortened.Seek(0);
    EXPECT_THROW(shortened.READSTREAMC(), StreamReadError);

    // Damaged: bytes that are no zlib stream at all.
    CSTREAM junk = ints({4, 0x12345678});
    EXPECT_THROW(junk.READSTREAMC(), StreamReadError);
}

// The memory stream `s` written to a file and opened in place.
CSTREAM fileOf(const CSTREAM& s, const std::string& name) {
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    EXPECT_TRUE(s.SaveToFile(path));
    CSTREAM f;
    EXPECT_TRUE(f.OpenFile(path));
    return f;
}

TEST(Stream, FileStreamsReadInPlaceAsMemoryStreamsDo) {
    // A block whose compressed bytes span several pieces of the file reader,
    // one cut short, one skipped, then plain items.
    std::string big;
    for (int i = 0; i < 200000; ++i) big += std::to_string(i * 7919 % 100003);
    const auto z = tarvo::DeflateZlib(reinterpret_cast<const uint8_t*>(big.data()), big.size());
    ASSERT_GT(z.size(), 3u * 65536);
    CSTREAM m;
    m.WRITEINTEGER(static_cast<int32_t>(z.size()) + 3);  // three bytes behind the zlib data
    m.WriteBytes(z.data(), z.size());
    m.WriteBytes("xyz", 3);
    m.WRITEINTEGER(static_cast<int32_t>(z.size()));
    m.WriteBytes(z.data(), z.size());
    m.WRITESTRING("name");
    m.WRITEREAL(0.25);
    m.WRITEINTEGER(2);
    m.WriteBytes("ab", 2);

    CSTREAM f = fileOf(m, "stream.bin");
    EXPECT_TRUE(f.IsFile());
    EXPECT_EQ(f.Size(), m.Size());
    auto block = f.READSTREAMC();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->Memory()), block->Size()), big);
    f.SkipStreamC();
    EXPECT_EQ(f.READSTRING(), "name");
    EXPECT_EQ(f.READREAL(), 0.25);
    auto plain = f.READSTREAM();
    EXPECT_EQ(plain->Size(), 2u);
    EXPECT_EQ(f.Remaining(), 0u);
    EXPECT_THROW(f.READINTEGER(), StreamReadError);
    EXPECT_THROW(f.WRITEINTEGER(1), std::logic_error);

    // A block whose size covers half of its zlib data ends early after
    // several pieces; one that the file cannot hold is refused before.
    CSTREAM half;
    half.WRITEINTEGER(static_cast<int32_t>(z.size() / 2));
    half.WriteBytes(z.data(), z.size() / 2);
    half.WRITEINTEGER(static_cast<int32_t>(z.size()));
    CSTREAM g = fileOf(half, "half.bin");
    EXPECT_THROW(g.SkipStreamC(), StreamReadError);
    g.Seek(4 + z.size() / 2);
    EXPECT_THROW(g.READSTREAMC(), StreamReadError);
}

TEST(Stream, FileReadsAnywhereGiveTheFilesBytes) {
    // Short reads come from a window read ahead; reads inside it, across its
    // end, before it, long ones and the last bytes all give the file's bytes.
    CSTREAM m;
    for (int i = 0; i < 12000; ++i) m.WRITEINTEGER(i * 2654435761u);
    CSTREAM f = fileOf(m, "window.bin");
    struct Read {
        size_t at, count;
    } reads[] = {{0, 4},     {4, 4},    {4090, 12}, {100, 8},    {8000, 4100}, {8004, 4},
                 {20000, 1}, {4096, 1}, {0, 48000}, {47990, 10}, {47999, 1},   {30000, 4095}};
    for (const Read& r : reads) {
        f.Seek(r.at);
        std::vector<uint8_t> got(r.count);
        f.ReadBytes(got.data(), r.count);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), m.Memory() + r.at)) << r.at << " " << r.count;
        EXPECT_EQ(f.Position(), r.at + r.count);
    }
    // A copy reads the same bytes from its own position.
    CSTREAM copy;
    copy.CopyFrom(f);
    copy.Seek(4);
    EXPECT_EQ(copy.READINTEGER(), static_cast<int32_t>(1 * 2654435761u));

    // A file cut short after it was opened: what it still holds reads as
    // before, what it lost is a read error.
    const std::string path = std::string(std::getenv("TMPDIR")) + "/window.bin";
    CSTREAM cut;
    ASSERT_TRUE(cut.OpenFile(path));
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    cut.Seek(88);
    EXPECT_EQ(cut.READINTEGER(), static_cast<int32_t>(22 * 2654435761u));
    cut.Seek(96);
    EXPECT_EQ(cut.READINTEGER(), static_cast<int32_t>(24 * 2654435761u));
    EXPECT_THROW(cut.READINTEGER(), StreamReadError);
}

TEST(Stream, OnlyRegularFilesOpenInPlace) {
    const std::string dir = std::string(std::getenv("TMPDIR"));
    const std::string fifo = dir + "/stream.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CSTREAM s = ints({7});
    for (const std::string& path : {dir, fifo, dir + "/missing.bin", std::string("/dev/zero")}) {
        EXPECT_FALSE(s.OpenFile(path)) << path;
        EXPECT_EQ(s.READINTEGER(), 7) << "the stream is unchanged";
        s.Seek(0);
        // A saved game under such a name neither hangs the load (no writer
        // opens the FIFO) nor is read until memory runs out.
        EXPECT_FALSE(s.LoadFromFile(path)) << path;
        EXPECT_EQ(s.READINTEGER(), 7) << "the stream is unchanged";
        s.Seek(0);
    }
}

// Temporary files replace what is there with a new file: an open reader keeps
// the old bytes, and a link at the name is replaced, not followed.
TEST(Stream, TemporaryFilesReplaceWhatIsThere) {
    const std::string dir = std::string(std::getenv("TMPDIR"));
    const std::string path = dir + "/temporary.bin", target = dir + "/linked.bin";
    CSTREAM first = fileOf(ints({1, 2}), "temporary.bin");
    ASSERT_TRUE(ints({9}).SaveToFile(target));
    EXPECT_TRUE(ints({3}).SaveToTemporaryFile(path));
    EXPECT_EQ(first.READINTEGER(), 1);
    EXPECT_EQ(first.READINTEGER(), 2);
    CSTREAM now;
    ASSERT_TRUE(now.LoadFromFile(path));
    EXPECT_EQ(now.Size(), 4u);
    EXPECT_EQ(now.READINTEGER(), 3);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    EXPECT_TRUE(ints({4}).SaveToTemporaryFile(path));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    CSTREAM linked;
    ASSERT_TRUE(linked.LoadFromFile(target));
    EXPECT_EQ(linked.READINTEGER(), 9);
    EXPECT_FALSE(ints({5}).SaveToTemporaryFile(dir + "/no-such-folder/x.bin"));
}

TEST(Stream, HexadecimalText) {
    CSTREAM s;
    const uint8_t bytes[] = {0x00, 0xAB, 0x10};
    s.WriteBytes(bytes, 3);
    s.Seek(2);
    EXPECT_EQ(s.CONVERTTOSTRING(), "00AB10");
    EXPECT_EQ(CSTREAM().CONVERTTOSTRING(), "");

    CSTREAM t;
    t.CONVERTFROMSTRING("00ab10");
    ASSERT_EQ(t.Size(), 3u);
    EXPECT_EQ(std::memcmp(t.Memory(), bytes, 3), 0);
    EXPECT_EQ(t.Position(), 0u);
    t.CONVERTFROMSTRING("00AB1");
    EXPECT_EQ(t.Size(), 2u);

    CSTREAM u;
    EXPECT_THROW(u.CONVERTFROMSTRING("0A0GFF"), std::invalid_argument);
    ASSERT_EQ(u.Size(), 1u);  // the byte before the bad pair stays
    EXPECT_EQ(u.Memory()[0], 0x0A);
}

// Scrambles one byte the way the package writer does for DECRYPT2.
uint8_t scramble2(int32_t seed, uint8_t plain, size_t offset) {
    tarvo::scramble::Table m1, m2;
    tarvo::scramble::BuildTables(seed, m1, m2);
    return m1[static_cast<uint8_t>(plain + (offset & 0xFF))];
}

TEST(Stream, Decrypt2SubtractsTheOffsetFromTheStreamStart) {
    const int32_t seed = 777;
    tarvo::scramble::Table m1, m2;
    tarvo::scramble::BuildTables(seed, m1, m2);
    CSTREAM s;
    std::vector<uint8_t> raw(310, 0x55);
    s.WriteBytes(raw.data(), raw.size());
    s.DECRYPT2(seed, 300, 1);
    // Offset 300: MAP2[byte] - 44, as a byte.
    EXPECT_EQ(s.Memory()[300], static_cast<uint8_t>(m2[0x55] - 44));
    EXPECT_EQ(s.Memory()[299], 0x55);
    EXPECT_EQ(s.Memory()[301], 0x55);

    // The writer's scrambling is undone exactly, whatever the offset.
    CSTREAM w;
    for (size_t p = 0; p < 600; ++p) {
        uint8_t b = scramble2(seed, static_cast<uint8_t>(p * 7), p);
        w.WriteBytes(&b, 1);
    }
    w.DECRYPT2(seed, 0, 0);
    for (size_t p = 0; p < 600; ++p) ASSERT_EQ(w.Memory()[p], static_cast<uint8_t>(p * 7)) << p;
}

TEST(Stream, DecryptLengthZeroRunsToTheEndAndRangesAreClamped) {
    const int32_t seed = 4242;
    tarvo::scramble::Table m1, m2;
    tarvo::scramble::BuildTables(seed, m1, m2);
    std::vector<uint8_t> raw(20);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i + 1);

    struct Row {
        int32_t start, length;
        size_t from, to;  // bytes expected to change
    } rows[] = {{5, 0, 5, 20}, {5, -3, 5, 20}, {0, 4, 0, 4}, {18, 100, 18, 20},
                {-7, 3, 0, 3}, {25, 0, 20, 20}, {INT_MAX, INT_MAX, 20, 20}, {3, INT_MAX, 3, 20}};
    for (const Row& r : rows) {
        CSTREAM s(raw);
        s.Seek(7);
        s.DECRYPT(seed, r.start, r.length);
        EXPECT_EQ(s.Position(), 7u);
        for (size_t i = 0; i < raw.size(); ++i) {
            const uint8_t want = (i >= r.from && i < r.to) ? m2[raw[i]] : raw[i];
            ASSERT_EQ(s.Memory()[i], want) << "start " << r.start << " length " << r.length << " at " << i;
        }
    }
}

TEST(Stream, AnySeedBuildsAPermutationInsideTheTable) {
    for (int32_t seed : {0, 1, -1, -250, -255, -256, -65536, INT_MIN, INT_MIN + 1, INT_MAX, 123456789}) {
        tarvo::scramble::Table m1, m2;
        tarvo::scramble::BuildTables(seed, m1, m2);
        EXPECT_EQ(m1[0], 0);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(m2[m1[i]], i) << "seed " << seed;
        CSTREAM s(std::vector<uint8_t>(64, 9));
        s.DECRYPT(seed, 0, 0);
        s.DECRYPT2(seed, 1, 0);
    }
}

}  // namespace
