// The asset file reader over the application's archive and loose files:
// what each source gives, reads and seeks at the edges, and streaming.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveFixtures.h"
#include "vgm/FileReader.h"

using namespace archivetest;
using vgm::FileReader;
using vgm::WadArchive;

namespace {

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteArchive(tmp.File("game.wad"), {{"GL/velmora_rooms.bin", "rooms!"}, {"GL/empty.bin", ""}});
        ASSERT_EQ(archive.Open(tmp.File("game.wad").c_str()), PE_NOERROR);
        vgm::SetApplicationArchive(&archive);
    }
    void TearDown() override { vgm::SetApplicationArchive(nullptr); }

    std::string ReadAll(FileReader& r) {
        std::string s(r.GetSize(), '\0');
        EXPECT_EQ(r.Read(s.data(), r.GetSize()), r.GetSize());
        return s;
    }

    TempFolder tmp;
    WadArchive archive;
};

TEST_F(FileReaderTest, EachSourceGivesItsBytes) {
    // The loose files: one that is also in the archive under the same name
    // (relative names are taken from the working folder), and one that is not.
    const std::string loose = tmp.File("loose.txt");
    kxtest::WriteWholeFile(loose, "text");
    const std::string big = tmp.File("big.bin");
    const std::string bigBytes = Pattern(100000);
    kxtest::WriteWholeFile(big, bigBytes);
    kxtest::WriteWholeFile(tmp.File("zero.bin"), "");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.File(""));
    std::filesystem::create_directories(tmp.File("GL"));
    kxtest::WriteWholeFile(tmp.File("GL/velmora_rooms.bin"), "disk rooms");

    struct Case {
        const char* what;
        std::string path;
        bool async, tryArchive;
        std::string expected;  // the bytes, NUL included where one is added
        bool fromArchive;
        size_t diskNotices;
    };
    const std::vector<Case> cases = {
        {"archive entry", "GL/velmora_rooms.bin", false, true, "rooms!", true, 0},
        {"empty archive entry", "GL/empty.bin", false, true, "", true, 0},
        {"archive not asked", "GL/velmora_rooms.bin", false, false, std::string("disk rooms\0", 11), false, 1},
        {"disk, all at once", loose, false, true, std::string("text\0", 5), false, 1},
        {"disk, zero length", tmp.File("zero.bin"), false, true, std::string("\0", 1), false, 1},
        {"disk, all at once, large", big, false, true, bigBytes + '\0', false, 1},
        {"disk, streamed", big, true, false, bigBytes, false, 1},
        {"disk, streamed, zero length", tmp.File("zero.bin"), true, false, "", false, 1},
        {"found nowhere", tmp.File("none.bin"), false, true, "", false, 1},
        {"found nowhere, streamed", tmp.File("none.bin"), true, false, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        const uint32_t readsBefore = archive.GetDiskReadCount();
        {
            FileReader r(c.path.c_str(), false, c.async, nullptr, 0, c.tryArchive);
            EXPECT_EQ(r.GetSize(), c.expected.size());
            EXPECT_EQ(r.IsFromArchive(), c.fromArchive);
            EXPECT_EQ(ReadAll(r), c.expected);
            EXPECT_EQ(r.GetPosition(), c.expected.size());
            char probe = 'x';
            EXPECT_EQ(r.Read(&probe, 0), 0u);
            EXPECT_EQ(r.Read(&probe, 1), 0u);  // past the end: nothing, zero-filled
            EXPECT_EQ(probe, 0);
            EXPECT_EQ(archive.IsLoaded(archive.FindEntry(c.path.c_str())), c.fromArchive);
        }
        EXPECT_EQ(log.Count("Loading asset " + c.path + " from disk\n"), c.diskNotices);
        EXPECT_EQ(log.Total(), c.diskNotices);
        EXPECT_EQ(archive.GetDiskReadCount() - readsBefore, c.fromArchive ? 1u : 0u);
        // The reader gave the entry back.
        EXPECT_FALSE(archive.IsLoaded(archive.FindEntry(c.path.c_str())));
    }
    std::filesystem::current_path(before);
}

TEST_F(FileReaderTest, CallerBufferBoundsTheSize) {
    const std::string path = tmp.File("five.bin");
    kxtest::WriteWholeFile(path, "12345");
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "streamed" : "all at once");
        char buffer[3] = {};
        {
            FileReader r(path.c_str(), false, async, buffer, sizeof buffer, false);
            EXPECT_EQ(r.GetSize(), 3u);
            EXPECT_EQ(ReadAll(r), "123");
            EXPECT_EQ(r.GetData(), reinterpret_cast<uint8_t*>(buffer));
        }
        EXPECT_EQ(std::string(buffer, 3), "123");  // the caller's storage is never freed
    }
    // A file found nowhere reports no bytes, whatever the buffer's capacity.
    char buffer[8];
    FileReader none(tmp.File("none.bin").c_str(), false, false, buffer, sizeof buffer, false);
    EXPECT_EQ(none.GetSize(), 0u);
}

// With a loose-file folder set (the program's bundle resources), a relative
// name the archive does not give is read from there, never from the working
// folder, streamed or at once; an absolute name stays what it is.
TEST_F(FileReaderTest, RelativeLooseNamesAreReadFromTheLooseFileFolderOnly) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(tmp.File("start/GL"));
    std::filesystem::create_directories(tmp.File("bundle/GL"));
    kxtest::WriteWholeFile(tmp.File("start/GL/velmora_rooms.bin"), "planted");
    kxtest::WriteWholeFile(tmp.File("start/GL/only-here.bin"), "planted");
    kxtest::WriteWholeFile(tmp.File("bundle/GL/velmora_rooms.bin"), "bundled");
    std::filesystem::current_path(tmp.File("start"));
    vgm::SetLooseFileFolder(tmp.File("bundle"));
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "streamed" : "all at once");
        FileReader bundled("GL/velmora_rooms.bin", false, async, nullptr, 0, false);
        EXPECT_EQ(ReadAll(bundled), async ? std::string("bundled") : std::string("bundled\0", 8));
        FileReader planted("GL/only-here.bin", false, async, nullptr, 0, true);
        EXPECT_EQ(planted.GetSize(), 0u);
        FileReader absolute(tmp.File("start/GL/only-here.bin").c_str(), false, async, nullptr, 0, true);
        EXPECT_EQ(ReadAll(absolute).substr(0, 7), "planted");
    }
    vgm::SetLooseFileFolder("");
    std::filesystem::current_path(before);
}

TEST_F(FileReaderTest, SeekAndSkipAtTheEdges) {
    FileReader r("GL/velmora_rooms.bin", false, false, nullptr, 0, true);  // 6 bytes
    ASSERT_EQ(r.GetSize(), 6u);
    struct Case {
        uint32_t from;
        int64_t offset;
        int32_t origin;
        int32_t result;
        uint32_t position;
    };
    const Case cases[] = {
        {2, 4, 0, 0, 4},          {2, 6, 0, 0, 6},         {2, 7, 0, -1, 6},   {2, -1, 0, -1, 0},
        {2, 3, 1, 0, 5},          {2, -3, 1, -1, 0},       {2, 5, 1, -1, 6},   {2, -100, 2, 0, 6},
        {2, 0, 3, -1, 2},         {2, 0, -1, -1, 2},       {2, INT64_MAX, 1, -1, 6},
        {2, INT64_MIN, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
        ASSERT_EQ(r.Seek(c.from, 0), 0);
        EXPECT_EQ(r.Seek(c.offset, c.origin), c.result);
        EXPECT_EQ(r.GetPosition(), c.position);
    }
    ASSERT_EQ(r.Seek(1, 0), 0);
    EXPECT_TRUE(r.Skip(2));
    EXPECT_EQ(r.GetPosition(), 3u);
    char c;
    r.Read(&c, 1);
    EXPECT_EQ(c, 'm');
    EXPECT_TRUE(r.Skip(-4));
    EXPECT_EQ(r.GetPosition(), 0u);
    EXPECT_FALSE(r.Skip(-1));
    EXPECT_EQ(r.GetPosition(), 0u);
    EXPECT_FALSE(r.Skip(100));
    EXPECT_EQ(r.GetPosition(), 6u);

    // Without data the position stays and seeking answers 0.
    FileReader none(tmp.File("none.bin").c_str(), false, false, nullptr, 0, true);
    EXPECT_EQ(none.Seek(5, 0), 0);
    EXPECT_EQ(none.Seek(0, 7), -1);
    EXPECT_EQ(none.GetPosition(), 0u);
}

TEST_F(FileReaderTest, DecoderCallbacksStayInsideTheData) {
    FileReader r("GL/velmora_rooms.bin", false, false, nullptr, 0, true);  // "rooms!"
    char out[8] = {};
    EXPECT_EQ(FileReader::OggRead(out, 1, 4, &r), 4u);
    EXPECT_EQ(FileReader::OggTell(&r), 4);
    EXPECT_EQ(FileReader::OggRead(out, 1, 8, &r), 2u);  // never past the size
    EXPECT_EQ(std::string(out, 2), "s!");
    EXPECT_EQ(FileReader::OggSeek(&r, 1, 0), 0);
    EXPECT_EQ(FileReader::OggRead(out, 2, 3, &r), 2u);  // whole items only
    EXPECT_EQ(std::string(out, 4), "ooms");
    EXPECT_EQ(FileReader::OggTell(&r), 5);
    EXPECT_EQ(FileReader::OggSeek(&r, 0, 9), -1);
    EXPECT_EQ(FileReader::OggClose(&r), 0);
    EXPECT_FALSE(archive.IsLoaded(0));
    EXPECT_EQ(FileReader::OggRead(out, 1, 4, &r), 0u);
}

TEST_F(FileReaderTest, ReleaseDataGivesTheBytesBack) {
    FileReader r("GL/velmora_rooms.bin", false, false, nullptr, 0, true);
    ASSERT_TRUE(archive.IsLoaded(0));
    r.ReleaseData();
    EXPECT_FALSE(archive.IsLoaded(0));
    EXPECT_EQ(r.GetSize(), 0u);
    EXPECT_EQ(r.GetData(), nullptr);
    // A second reader takes the entry afresh.
    FileReader again("GL/velmora_rooms.bin", false, false, nullptr, 0, true);
    EXPECT_EQ(ReadAll(again), "rooms!");
}

// A name the archive holds is that entry, even when its bytes can no longer
// be read: the reader has no data and never looks on disk for the name.
TEST_F(FileReaderTest, AnEntryTheArchiveCannotReadIsNotTakenFromDisk) {
    std::filesystem::create_directories(tmp.File("bundle/GL"));
    kxtest::WriteWholeFile(tmp.File("bundle/GL/velmora_rooms.bin"), "loose rooms");
    vgm::SetLooseFileFolder(tmp.File("bundle"));
    std::filesystem::resize_file(tmp.File("game.wad"), std::filesystem::file_size(tmp.File("game.wad")) - 1);
    LogLines log;
    {
        FileReader r("GL/velmora_rooms.bin", false, false, nullptr, 0, true);
        EXPECT_TRUE(r.IsFromArchive());
        EXPECT_EQ(r.GetSize(), 0u);
        EXPECT_EQ(r.GetData(), nullptr);
    }
    EXPECT_EQ(log.Count("from disk"), 0u);
    EXPECT_EQ(log.Count("could not be read"), 1u);  // the archive's own line
    vgm::SetLooseFileFolder("");
}

TEST_F(FileReaderTest, StreamingReadsWaitForTheirBytes) {
    // Large enough that the thread is still at work when the reads start.
    const std::string path = tmp.File("music.ogg");
    const std::string bytes = Pattern(2 * 1024 * 1024 + 17, 5);
    kxtest::WriteWholeFile(path, bytes);
    FileReader r(path.c_str(), false, true, nullptr, 0, false);
    ASSERT_EQ(r.GetSize(), bytes.size());
    // The last bytes first: the seek waits for them.
    ASSERT_EQ(r.Seek(-1, 2), 0);
    EXPECT_EQ(r.GetPosition(), bytes.size());
    ASSERT_EQ(r.Seek(int64_t(bytes.size()) - 5, 0), 0);
    char tail[5];
    EXPECT_EQ(r.Read(tail, 5), 5u);
    EXPECT_EQ(std::string(tail, 5), bytes.substr(bytes.size() - 5));
    EXPECT_EQ(r.GetAvailable(), bytes.size());
    ASSERT_EQ(r.Seek(0, 0), 0);
    EXPECT_EQ(ReadAll(r), bytes);
    EXPECT_FALSE(r.HadShortRead());
}

TEST_F(FileReaderTest, StreamingStopsWhenTheReaderGoesEarly) {
    const std::string path = tmp.File("long.ogg");
    kxtest::WriteWholeFile(path, Pattern(8 * 1024 * 1024));
    for (int i = 0; i < 3; ++i) {
        // Destroyed, or released, while the thread is still reading: the
        // thread stops after its chunk and the buffer is freed once.
        FileReader r(path.c_str(), false, true, nullptr, 0, false);
        char head[4];
        EXPECT_EQ(r.Read(head, 4), 4u);
        if (i == 1) {
            r.ReleaseData();
            EXPECT_EQ(r.GetSize(), 0u);
        }
        EXPECT_LT(r.GetAvailable(), 8u * 1024 * 1024);
    }
}

}  // namespace
