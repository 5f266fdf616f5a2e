// The support routines' documented edge cases, as tables of rows.
#include "core/Support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace {
using namespace tarvo;

TEST(SupportRoutines, HashConvention) {
    struct Row {
        std::string in, out;
    };
    const Row rows[] = {
        {"Score\\#1#Next", "Score#1\rNext"},
        {"a#b", "a\rb"},
        {"#", "\r"},
        {"##", "\r\r"},
        {"\\#", "#"},          // a backslash and a number sign give the number sign alone
        {"\\##", "#\r"},
        {"\\\\#", "\\#"},      // only the backslash right before the sign is replaced
        {"a\\b", "a\\b"},      // a backslash elsewhere stays
        {"end\\", "end\\"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(STRING_REPLACE_HASH(r.in), r.out) << r.in;
}

TEST(SupportRoutines, FontDescriptions) {
    struct Row {
        std::string text;
        std::string name;
        int32_t size, color;
        bool bold, italic, strikeout, underline;
    };
    const Row rows[] = {
        {"Plain,12,255,1,0,0,1", "Plain", 12, 255, true, false, false, true},
        {"\"Two Words\",10,-1,0,1,1,0", "Two Words", 10, -1, false, true, true, false},
        {"Mono 8 16777215 1 1 1 1", "Mono", 8, 16777215, true, true, true, true},
        {"Plain,12,0,true,2,01,1.0", "Plain", 12, 0, false, false, false, false},  // only "1" switches on
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const TFONTDESC f = STRINGTOFONT(r.text);
        EXPECT_EQ(f.name, r.name);
        EXPECT_EQ(f.size, r.size);
        EXPECT_EQ(f.color, r.color);
        EXPECT_EQ(f.bold, r.bold);
        EXPECT_EQ(f.italic, r.italic);
        EXPECT_EQ(f.strikeout, r.strikeout);
        EXPECT_EQ(f.underline, r.underline);
    }
    // Fewer than seven fields: a list-index error; a size or colour that is
    // not a decimal number: a conversion error.
    for (const char* text : {"", "Plain", "Plain,12,255,1,0,0"})
        EXPECT_THROW(STRINGTOFONT(text), std::out_of_range) << text;
    for (const char* text : {"Plain,twelve,0,0,0,0,0", "Plain,12,red,0,0,0,0", "Times New Roman,10,0,0,0,0,0",
                             "Plain,,0,0,0,0,0"})
        EXPECT_THROW(STRINGTOFONT(text), std::invalid_argument) << text;
}

TEST(SupportRoutines, SleepWaitsItsTimeAndReturnsAtOnceForNothing) {
    TIMING_INIT();
    for (int64_t us : {1500, 2500}) {
        const int64_t start = TIMING_TIME();
        TIMING_SLEEP(us);
        EXPECT_GE(TIMING_TIME() - start, us) << us;
    }
    TIMING_SLEEP(0);
    TIMING_SLEEP(-1000000);  // returns at once (a negative wait would otherwise never end)
}

// The millisecond count ("current_time"; the program's own without a source
// handed over) runs on from the program's start:
// the main loop's TIMING_INIT restarts the frame clock, not this count.
TEST(SupportRoutines, MillisecondCountIsNotSetBackByTheClockStart) {
    TIMING_SLEEP(5000);
    const uint32_t before = TIMING_MILLISECONDS();
    EXPECT_GE(before, 5u);
    TIMING_INIT();
    EXPECT_GE(TIMING_MILLISECONDS(), before);
    EXPECT_LT(TIMING_TIME(), int64_t{before} * 1000);
}

TEST(SupportRoutines, TemporaryFileNamesStayInTheTemporaryFolder) {
    const std::string scratch = std::getenv("TMPDIR");
    ::setenv("temp", scratch.c_str(), 1);
    MAKETEMPDIR();
    const std::string dir = FILE_TEMPDIR();
    ASSERT_FALSE(dir.empty());
    struct Row {
        std::string base, extension, prefix;
    };
    // Bases and extensions come from package data (a sound's file name and
    // type): a folder part must not lead the name out of the folder.
    const Row rows[] = {
        {"snd", ".wav", dir + "/snd"},
        {"../../escape", ".wav", dir + "/.._.._escape"},
        {"/etc/passwd", "", dir + "/_etc_passwd"},
        {"music", "/../x", dir + "/music"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base + r.extension);
        const std::string name = FILE_TEMPFILEWITHBASE(r.base, r.extension);
        EXPECT_EQ(name.rfind(r.prefix, 0), 0u) << name;
        EXPECT_EQ(name.find('/', dir.size() + 1), std::string::npos) << name;
        struct stat st {};
        EXPECT_NE(::lstat(name.c_str(), &st), 0) << "the name is free";
    }
    DESTROYTEMPDIR();
    EXPECT_TRUE(FILE_TEMPDIR().empty());
    EXPECT_EQ(FILE_TEMPFILEWITHBASE("snd", ".wav"), "") << "no folder: no name that would land in /";
}

}  // namespace
