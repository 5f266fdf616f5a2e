/*
 * Checks how the launcher's configuration is parsed, written and kept on disk. The parsing cases
 * are a table of byte strings, each compared with a whole LauncherConfig, so a field that should
 * have kept its default is checked as well as those that were read. The file tests work on a real
 * path in a folder of their own and cover saving, replacing, failing saves and things that are not
 * readable files. The form 4 text and its values serve both halves, so the same bytes are expected
 * from the parser's input and the writer's output.
 */
#include "LauncherConfig.h"

#include <gtest/gtest.h>

#include "kxtest/FileFaults.h"
#include "kxtest/Files.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kxlauncher {
namespace {

// Low byte first whatever the host's byte order: 1280 is 0x500 and gives 00 05 00 00. The cast to
// unsigned keeps the shift well defined for negative values, so -1 gives four ff bytes.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    return s;
}

// Puts a zero int32 before the fields, so the form byte is a NUL and not the character '0'. Six
// fields give 4 + 6 * 4 = 28 bytes, in the order width, height, windowed, language, alienware,
// rumble.
std::string fixedLayout(std::initializer_list<int32_t> fields) {
    std::string s = le32(0);
    for (int32_t f : fields) s += le32(f);
    return s;
}

// Starts from the defaults and changes the named members, so a case lists only what its bytes
// should set. vsync therefore stays 1 unless a case says otherwise.
LauncherConfig with(std::initializer_list<std::pair<int32_t LauncherConfig::*, int32_t>> changes) {
    LauncherConfig c;
    for (auto& [field, value] : changes) c.*field = value;
    return c;
}

using C = LauncherConfig;

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates. The bytes are a std::string because some cases hold NULs.
struct ParseCase {
    const char* name;
    std::string bytes;
    LauncherConfig expected;
};

// Also the exact text a save must produce: changing a line, its order or its CR LF changes what
// the writer tests demand.
const std::string kForm4 =
    "4\r\nwidth=1920\r\nheight=1080\r\nwindowed=1\r\nlanguage=5\r\nalienware=1\r\nrumble=1\r\n"
    "vsync=0\r\ntriggerswap=1\r\njoystick=2\r\nversion=1\r\n";
// Positional, in the order of the lines above: language 5, vsync 0, joystick 2, version 1.
// Reordering the members of LauncherConfig would silently shift these values.
const LauncherConfig kForm4Values{1920, 1080, 1, 5, 1, 1, 0, 1, 2, 1};

// Reading stops at the first thing that does not fit, and what was read before it stays. Cut to 14
// bytes, the fixed layout has the form, width, height and two bytes of windowed, which are
// dropped. "width=08" is octal: 0 is read, the 8 is left over, and height is not reached. 02070 is
// 2 * 512 + 7 * 8 = 1080. The case with an embedded NUL passes its length by sizeof, since a plain
// literal would end at the NUL.
std::vector<ParseCase> parseCases() {
    std::string lfOnly;
    for (char ch : kForm4)
        if (ch != '\r') lfOnly += ch;
    // c3 opens a two-byte UTF-8 sequence and "(" cannot continue it. The bytes come after version,
    // the last line form 4 reads, so they must not spoil the values before them.
    std::string badUtf8Tail = kForm4 + "\xff\xfe\xc3(";
    return {
        {"Empty", "", C{}},
        {"FixedLayout28Bytes", fixedLayout({1280, 720, 1, 3, 0, 1}),
         with({{&C::width, 1280}, {&C::height, 720}, {&C::windowed, 1}, {&C::language, 3}, {&C::rumble, 1}})},
        {"FixedLayoutIgnoresBytes1To3", std::string("\0\x7f\x7f\x7f", 4) + fixedLayout({640, 480, 0, 0, 0, 0}).substr(4),
         with({{&C::width, 640}, {&C::height, 480}})},
        {"FixedLayoutNegativeValue", fixedLayout({-1, 720, 0, 0, 0, 0}), with({{&C::width, -1}, {&C::height, 720}})},
        {"FixedLayoutShortKeepsWholeFieldsOnly", fixedLayout({1280, 720, 1}).substr(0, 14),
         with({{&C::width, 1280}, {&C::height, 720}})},
        {"FixedLayoutOnlyFormByte", std::string(1, '\0'), C{}},
        {"Form1", "1\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=2\r\nalienware=1\r\nrumble=1\r\n",
         with({{&C::width, 800}, {&C::height, 600}, {&C::windowed, 1}, {&C::language, 2}, {&C::alienware, 1},
               {&C::rumble, 1}})},
        {"Form1IgnoresLaterLines",
         "1\r\nwidth=800\r\nheight=600\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=0\r\n",
         with({{&C::width, 800}, {&C::height, 600}})},
        {"Form2", "2\r\nwidth=1\r\nheight=2\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=0\r\n",
         with({{&C::width, 1}, {&C::height, 2}, {&C::vsync, 0}})},
        {"Form3StopsBeforeVersion",
         "3\r\nwidth=1\r\nheight=2\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\n"
         "triggerswap=1\r\njoystick=4\r\nversion=1\r\n",
         with({{&C::width, 1}, {&C::height, 2}, {&C::triggerswap, 1}, {&C::joystick, 4}})},
        {"Form4", kForm4, kForm4Values},
        {"Form4LineFeedsOnly", lfOnly, kForm4Values},
        {"Form4TailIgnored", kForm4 + "version=0\r\ngarbage", kForm4Values},
        {"Form4InvalidUtf8TailIgnored", badUtf8Tail, kForm4Values},
        {"HexadecimalOctalAndSigns",
         "4\r\nwidth=0x780\r\nheight=02070\r\nwindowed=+1\r\nlanguage=-2\r\nalienware=0X1f\r\nrumble=0\r\n",
         with({{&C::width, 1920}, {&C::height, 1080}, {&C::windowed, 1}, {&C::language, -2}, {&C::alienware, 31}})},
        {"SpacesAroundValues", "4\r\nwidth= 640\r\n\r\n  height=\t480 \r\n",
         with({{&C::width, 640}, {&C::height, 480}})},
        {"OutOfRangeIsClamped", "4\r\nwidth=99999999999\r\nheight=-99999999999\r\n",
         with({{&C::width, 2147483647}, {&C::height, -2147483647 - 1}})},
        {"TruncatedInsideValue", "4\r\nwidth=1920\r\nheight=10", with({{&C::width, 1920}, {&C::height, 10}})},
        {"TruncatedInsideKey", "4\r\nwidth=1920\r\nheig", with({{&C::width, 1920}})},
        {"TruncatedAfterDigit", "4\r", C{}},
        {"OnlyDigit", "4", C{}},
        {"KeyMismatchStops", "4\r\nwidth=1\r\nHeight=2\r\nwindowed=1\r\n", with({{&C::width, 1}})},
        {"MissingValueStops", "4\r\nwidth=\r\nheight=2\r\n", C{}},
        {"OctalStopsAtEight", "4\r\nwidth=08\r\nheight=2\r\n", with({{&C::width, 0}})},
        {"Form5", "5\r\nwidth=1\r\nheight=2\r\n", C{}},
        {"AsciiZeroIsNotFixedLayout", "0\r\nwidth=1\r\n", C{}},
        {"EmbeddedNulStops", std::string("4\r\nwidth=1\r\n\0height=2\r\n", sizeof("4\r\nwidth=1\r\n\0height=2\r\n") - 1), with({{&C::width, 1}})},
    };
}

class ParseConfigTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConfigTest, ReadsTheFieldsTheFormCarries) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseConfig(c.bytes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, ParseConfigTest, testing::ValuesIn(parseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The single 1 is in seventh place, vsync; the other nine members are zero.
TEST(LauncherConfig, DefaultsHaveVsyncOn) {
    LauncherConfig c;
    EXPECT_EQ(c, (LauncherConfig{0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

// Both ends of int32 must survive the trip, next to the parser's clamping. The minimum is written
// as a subtraction because 2147483648 does not fit in an int.
TEST(LauncherConfig, WritesForm4AndReadsItBack) {
    const std::string text = FormatConfig(kForm4Values);
    EXPECT_EQ(text, kForm4);
    LauncherConfig extremes{-2147483647 - 1, 2147483647, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ParseConfig(FormatConfig(extremes)), extremes);
}

class ConfigFileTest : public testing::Test {
protected:
    // Leaves an existing folder but no file at path_. Names of parameterized tests contain a
    // slash, as in CountsAsNone/Fifo, which would otherwise mean a subfolder. std::remove also
    // takes away an empty folder, a pipe or a link left at path_ by an earlier run, without
    // opening it.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/launcher-config-" + name;
        ::mkdir(folder_.c_str(), 0755);
        path_ = folder_ + "/velmora.cfg";
        std::remove(path_.c_str());
    }
    static std::string read(const std::string& path) { return kxtest::ReadWholeFile(path); }
    static void write(const std::string& path, const std::string& bytes) { kxtest::WriteWholeFile(path, bytes); }
    // Gives back the write permission that a test may have taken from the folder; without it the
    // next run could not clear path_.
    void TearDown() override { ::chmod(folder_.c_str(), 0755); }
    std::string folder_;
    std::string path_;
};

TEST_F(ConfigFileTest, MissingFileGivesDefaults) { EXPECT_EQ(LoadConfigFile(path_), LauncherConfig{}); }

TEST_F(ConfigFileTest, SaveCreatesTheFileInForm4) {
    ASSERT_TRUE(SaveConfigFile(path_, kForm4Values));
    EXPECT_EQ(read(path_), kForm4);
    EXPECT_EQ(LoadConfigFile(path_), kForm4Values);
}

TEST_F(ConfigFileTest, ShorterTextReplacesTheWholeOldFile) {
    const std::string longOld = kForm4 + std::string(300, 'x') + "\r\nversion=1\r\n";
    write(path_, longOld);
    LauncherConfig small;  // every value one digit: the shortest text
    ASSERT_TRUE(SaveConfigFile(path_, small));
    // The raw bytes are compared because loading alone would not notice a leftover tail: form 4
    // ignores what follows the version line.
    EXPECT_EQ(read(path_), FormatConfig(small)) << "the old tail must not stay behind";
    EXPECT_EQ(LoadConfigFile(path_), small);
}

TEST_F(ConfigFileTest, UnwritablePathReportsAndKeepsNothing) {
    std::string error;
    EXPECT_FALSE(SaveConfigFile(folder_ + "/missing-folder/velmora.cfg", kForm4Values, &error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
    // A folder where the file should be: cannot be opened for writing, and
    // reading it gives the defaults.
    ::mkdir(path_.c_str(), 0755);
    EXPECT_FALSE(SaveConfigFile(path_, kForm4Values));
    EXPECT_EQ(LoadConfigFile(path_), LauncherConfig{});
    EXPECT_FALSE(SaveConfigFile("", kForm4Values));
}

// Something other than a readable regular file where the file should be:
// it counts as none (the defaults), and a pipe never blocks the read.
struct OddFileCase {
    const char* name;
    bool needsNonRoot;  // file permissions do not stop root
    // An ASSERT inside one of these functions leaves only that function, not the test that called
    // it.
    std::function<void(const std::string& path)> make;
    ConfigFileStatus status;
};

// GoogleTest finds this by overload and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because ConfigFileTest already derives from
// testing::Test; TestWithParam would bring in a second one.
class OddConfigFileTest : public ConfigFileTest, public testing::WithParamInterface<OddFileCase> {};

TEST_P(OddConfigFileTest, CountsAsNone) {
    const OddFileCase& c = GetParam();
    if (c.needsNonRoot && kxtest::RunningAsRoot())
        GTEST_SKIP() << "running as root: mode 000 does not stop root reading; the link loop covers an unreadable file";
    c.make(path_);
    // An ordinary open of a pipe for reading waits until a writer comes, and here none does.
    const ConfigFileResult r = ReadConfigFile(path_);  // a pipe must not block here
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.config, LauncherConfig{});
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddConfigFileTest,
    testing::Values(
        OddFileCase{"Fifo", false, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                    ConfigFileStatus::NotAFile},
        OddFileCase{"Folder", false, [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
                    ConfigFileStatus::NotAFile},
        OddFileCase{"NoReadPermission", true,
                    [](const std::string& p) {
                        // The file holds valid values that differ from the defaults, so a read
                        // that got through in spite of the mode would show in the config too.
                        kxtest::WriteWholeFile(p, kForm4);
                        ::chmod(p.c_str(), 0);
                    },
                    ConfigFileStatus::Unreadable},
        OddFileCase{"LinkLoop", false, [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); },
                    ConfigFileStatus::Unreadable}),
    [](const testing::TestParamInfo<OddFileCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, ReadOfAGoodFileAndOfNone) {
    write(path_, kForm4);
    const ConfigFileResult r = ReadConfigFile(path_);
    EXPECT_EQ(r.status, ConfigFileStatus::Read);
    EXPECT_EQ(r.config, kForm4Values);
    EXPECT_EQ(ReadConfigFile(folder_ + "/none.cfg").status, ConfigFileStatus::Missing);
}

// A save that fails part-way (a full disk; a read-only folder) keeps the old
// file whole.
TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFile) {
    write(path_, kForm4);
    LauncherConfig other = kForm4Values;
    // Makes the new text differ from the old, so the byte comparisons below can tell which one is
    // on disk.
    other.width = 640;
    std::string error;
    {
        // The new text cannot fit: its first two lines, 4 and width=640, already take 14 bytes.
        // The block ends the limit's lifetime before the checks that follow.
        kxtest::ScopedFileSizeLimit full(16);
        EXPECT_FALSE(SaveConfigFile(path_, other, &error));
    }
    EXPECT_NE(error.find(folder_), std::string::npos) << error;
    EXPECT_EQ(read(path_), kForm4);
    if (!kxtest::RunningAsRoot()) {
        ::chmod(folder_.c_str(), 0555);
        // Mode 0555 stops entries being made, renamed or removed in the folder, but not writing to
        // a file already there. The failure expected here thus holds only for a save that needs a
        // new entry in the folder. Root is not bound by the mode, hence the condition.
        EXPECT_FALSE(SaveConfigFile(path_, other));
        EXPECT_EQ(read(path_), kForm4);
    }
}

}  // namespace
}  // namespace kxlauncher
