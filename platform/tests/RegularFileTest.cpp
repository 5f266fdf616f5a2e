/*
 * Checks that the bounded readers accept regular files and refuse a FIFO, a device and a directory
 * with a reason, leaving the caller's buffer alone. ReadRegularFile treats a file above the bound
 * as an error, while ReadRegularFileStart returns its first bytes. The fixtures live under TMPDIR,
 * which must be set and must not hold the FIFOs yet, since mkfifo fails on an existing path.
 */
#include "kxplat/RegularFile.h"

#include "kxtest/Files.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(RegularFile, ReadsRegularFilesWithinTheBoundAndRefusesEverythingElse) {
    const std::string dir = std::getenv("TMPDIR");
    const std::string file = dir + "/ten.bin", fifo = dir + "/save.fifo";
    kxtest::WriteWholeFile(file, "0123456789");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // The first two rows pin the bound from both sides: ten bytes pass with a bound of 10 and fail
    // with 9.
    struct Row {
        std::string path;
        size_t bound;
        bool reads;
        const char* why;  // part of the error of a refused read
    } rows[] = {
        {file, 10, true, ""},
        {file, 9, false, "larger than 9 bytes"},
        {fifo, 1 << 20, false, "not a regular file"},  // a blocking open would wait for a writer here
        {"/dev/zero", 1 << 20, false, "not a regular file"},
        {dir, 1 << 20, false, "not a regular file"},
        {dir + "/missing", 1 << 20, false, "No such file"},
        {"/proc/self/cmdline", 1 << 20, true, ""},  // says size 0: read to its end
    };
    for (const Row& r : rows) {
        // The marker text would reveal a refused read that cleared or partly filled the buffer.
        std::string bytes = "before", error;
        EXPECT_EQ(kxplat::ReadRegularFile(r.path, bytes, r.bound, &error), r.reads) << r.path;
        if (r.reads) {
            EXPECT_FALSE(bytes.empty()) << r.path;
        } else {
            EXPECT_EQ(bytes, "before") << r.path;
            EXPECT_NE(error.find(r.why), std::string::npos) << error;
            EXPECT_EQ(error.find(r.path), 0u) << error;
        }
    }
    std::string bytes;
    ASSERT_TRUE(kxplat::ReadRegularFile(file, bytes));
    EXPECT_EQ(bytes, "0123456789");
    // The check alone, for a reader that opens the file itself: the same
    // answers, without reading or waiting.
    for (const Row& r : rows) {
        std::string error;
        // IsRegularFile takes no bound, so the row refused for its size alone counts as regular
        // here. Wrapping the literal in std::string compares text instead of pointers.
        const bool regular = r.reads || r.why == std::string("larger than 9 bytes");
        EXPECT_EQ(kxplat::IsRegularFile(r.path, &error), regular) << r.path;
        if (!regular) {
            EXPECT_EQ(error.find(r.path + ": "), 0u) << error;
            EXPECT_NE(error.find(r.why), std::string::npos) << error;
        }
    }
}

TEST(RegularFile, TheStartOfALongerFileIsReadAndOtherFilesAreStillRefused) {
    const std::string dir = std::getenv("TMPDIR");
    const std::string file = dir + "/start.bin", fifo = dir + "/start.fifo";
    kxtest::WriteWholeFile(file, "0123456789");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes, error;
    ASSERT_TRUE(kxplat::ReadRegularFileStart(file, bytes, 4, &error)) << error;
    EXPECT_EQ(bytes, "0123");
    // A bound beyond the end is no error, and the new bytes replace the "0123" of the previous
    // read.
    ASSERT_TRUE(kxplat::ReadRegularFileStart(file, bytes, 64, &error)) << error;
    EXPECT_EQ(bytes, "0123456789");
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir}) {
        bytes = "before";
        EXPECT_FALSE(kxplat::ReadRegularFileStart(path, bytes, 64, &error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_EQ(bytes, "before");
    }
}

}  // namespace
