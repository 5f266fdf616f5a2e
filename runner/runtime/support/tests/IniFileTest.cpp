// The ini file and MYSTRTOFLOAT.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/AtomicFile.h"
#include "support/IniFile.h"

namespace tarvo {
namespace {

// Each minus flips the sign wherever it stands, so "2-" gives -2 and "--2" gives 2. A comma counts
// as a decimal point, and reading stops at a second point or exponent: "1.2.3" gives 1.2 and
// "1e3e4" gives 1000. A plus is not accepted, so "+1" gives 0 and "1e+3" stays 1.
TEST(MyStrToFloat, Table) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"1,5", 1.5}, {"-2", -2},    {"2-", -2},     {"--2", 2},   {"1e3", 1000},  {"1E-3", 0.001},
        {"1e+3", 1},  {".5", 0.5},  {"1.2.3", 1.2}, {"12abc", 12}, {" 1", 0},    {"+1", 0},      {"", 0},
        {"1e3e4", 1000}, {"1,e2", 100}, {"1e99999999", HUGE_VAL},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(MYSTRTOFLOAT(c.text), c.value) << c.text;
    EXPECT_EQ(INI_FORMAT_REAL(0.5), "0.5");
    EXPECT_EQ(INI_FORMAT_REAL(0.1), "0.1");
    // 2.25 is exact in binary, so the round trip can be compared without tolerance.
    EXPECT_EQ(MYSTRTOFLOAT(INI_FORMAT_REAL(2.25)), 2.25);
}

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps test processes running at once off each other's file; an empty
        // TMPDIR counts as unset.
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ini-test-" + std::to_string(::getpid()) + ".ini";
        std::remove(path_.c_str());
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string onDisk() const {
        std::string text;
        // The result is not checked, so a missing file and an empty one both show as "".
        READ_WHOLE_FILE(path_, text);
        return text;
    }
    std::string path_;
};

TEST_F(IniFileTest, MissingFileStartsEmptyAndReachesDiskAtTheFirstWrite) {
    CINIFILE ini;
    ASSERT_TRUE(ini.Open(path_));
    EXPECT_FALSE(ini.SectionExists("game"));
    EXPECT_TRUE(onDisk().empty());
    ASSERT_TRUE(ini.WriteString("game", "level", "3"));
    EXPECT_EQ(onDisk(), "[game]\nlevel=3\n");
}

TEST_F(IniFileTest, CommentsAndSpellingAreKeptNamesIgnoreCase) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(path_, "; my settings\r\n[ Game ]\r\n Level = 3\r\n\r\n[other]\r\nx=1\r\n"));
    CINIFILE ini;
    ASSERT_TRUE(ini.Open(path_));
    std::string v;
    ASSERT_TRUE(ini.ReadString("GAME", "level", v));
    // The value starts right after the equals sign, so its leading blank stays, while the CR of
    // the line end is dropped.
    EXPECT_EQ(v, " 3");
    ASSERT_TRUE(ini.WriteString("game", "LEVEL", "4"));
    ASSERT_TRUE(ini.WriteString("game", "name", "p"));
    // Only the changed line loses its blanks around the name and equals sign; the new key goes
    // after the section's last key, before the blank line.
    EXPECT_EQ(onDisk(), "; my settings\n[ Game ]\nLevel=4\nname=p\n\n[other]\nx=1\n");
}

// Found by fuzzing: a line ending in several CRs lost one CR at every rewrite.
TEST_F(IniFileTest, RewrittenTextReadsBackToItself) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(path_, "; a\r\r\r\n[b\r\n x=1\r\r\n[c]\r\ny\r=2"));
    CINIFILE ini;
    ASSERT_TRUE(ini.Open(path_));
    const std::string text = ini.Text();
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(path_, text));
    CINIFILE again;
    ASSERT_TRUE(again.Open(path_));
    // Comparing two readings checks that the text is stable without fixing how stray CRs are
    // treated.
    EXPECT_EQ(again.Text(), text);
}

TEST_F(IniFileTest, DeletingRules) {
    CINIFILE ini;
    ASSERT_TRUE(ini.Open(path_));
    ini.WriteString("a", "only", "1");
    ini.WriteString("b", "only", "1");
    ASSERT_TRUE(ini.DeleteKey("a", "only"));
    EXPECT_FALSE(ini.SectionExists("a"));  // a section left without keys goes
    // Writing an empty value removes the key.
    ASSERT_TRUE(ini.WriteString("b", "only", ""));
    EXPECT_FALSE(ini.KeyExists("b", "only"));
    EXPECT_TRUE(ini.SectionExists("b"));  // an emptied section stays
    EXPECT_FALSE(ini.KeyExists("missing", "only"));
    ASSERT_TRUE(ini.EraseSection("missing"));
    ASSERT_TRUE(ini.WriteString("", "k", "v"));
    ASSERT_TRUE(ini.EraseSection("b"));
    // The write under an empty section name reported success but left nothing here.
    EXPECT_EQ(onDisk(), "");
}

}  // namespace
}  // namespace tarvo
