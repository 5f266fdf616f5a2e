/*
 * Runs the command line parser and the usage printer and checks their effects: the display
 * settings, the help result, the stored script path and the exact log text. The table test seeds a
 * display, parses one argument list and compares every expected field, with a RecordingSink alive
 * during the call to collect the messages. The script path is state that outlasts a parse, so its
 * test clears it before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Framework/PCommandLine.h"

namespace {

// One parse: the arguments, the display state before it, and the state, help result and log
// expected after it. The start values matter because a message appears only when a setting really
// changes; -resolution=1080i on a 1920x1080 display logs nothing.
struct Row {
  const char* name;
  std::vector<const char*> args;  // after the program path
  uint32_t startWidth, startHeight;
  bool startSync;
  // expected
  uint32_t width, height, msaa;
  bool sync, help;
  // Follows the recognised resolution name, not the size: 1080 gives 3, 720 gives 2 and 576 gives
  // 1. A 1280x720 start with no resolution option, or with an unknown name, still expects 3.
  int32_t outputMode;
  // Exact texts in the order they are logged, trailing newline included; empty means the parse
  // must stay silent.
  std::vector<std::string> log;
};

const char* kWidth1920To1280 =
    "The window width has been changed from 1920 to 1280 due to the \"resolution\" command line argument\n";
const char* kHeight1080To720 =
    "The window height has been changed from 1080 to 720 due to the \"resolution\" command line argument\n";

TEST(CommandLine, OptionsInTableOrderWithTheirMessages) {
  // Some expectations run against intuition. The vsync value is inverted, so 1 turns sync off
  // while 0 and 7 turn it on. The msaa number is read up to the first non-digit, so 4x gives 4 and
  // x gives 0. Option keys are case-sensitive although resolution names are not, and an option
  // needs a single leading dash or slash. Repeated options apply in turn, each logging its own
  // change, which is why 480p followed by 720p produces four messages.
  const Row rows[] = {
      {"name ignores case", {"-resolution=1080P"}, 1280, 720, true, 1920, 1080, 0, true, false, 3,
       {"The window width has been changed from 1280 to 1920 due to the \"resolution\" command line argument\n",
        "The window height has been changed from 720 to 1080 due to the \"resolution\" command line argument\n"}},
      {"key is case-sensitive", {"-Resolution=720p"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"both messages", {"-resolution=720p"}, 1920, 1080, true, 1280, 720, 0, true, false, 2,
       {kWidth1920To1280, kHeight1080To720}},
      {"same size: no message", {"-resolution=1080i"}, 1920, 1080, true, 1920, 1080, 0, true, false, 3, {}},
      {"720i at the default", {"/resolution=720i"}, 1280, 720, true, 1280, 720, 0, true, false, 2, {}},
      {"576p", {"-resolution=576p"}, 1280, 720, true, 720, 576, 0, true, false, 1,
       {"The window width has been changed from 1280 to 720 due to the \"resolution\" command line argument\n",
        "The window height has been changed from 720 to 576 due to the \"resolution\" command line argument\n"}},
      {"unknown name", {"-resolution=4k"}, 1280, 720, true, 1280, 720, 0, true, false, 3,
       {"The window output resolution is unsupported\n"}},
      {"vsync=1 turns sync off", {"-vsync=1"}, 1280, 720, true, 1280, 720, 0, false, false, 3,
       {"V sync has been toggled due to the \"vsync\" command line argument\n"}},
      {"vsync=1 with sync off: silent", {"-vsync=1"}, 1280, 720, false, 1280, 720, 0, false, false, 3, {}},
      {"vsync=0 turns sync on", {"-vsync=0"}, 1280, 720, false, 1280, 720, 0, true, false, 3,
       {"V sync has been toggled due to the \"vsync\" command line argument\n"}},
      {"vsync=7 is on too", {"-vsync=7"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"msaa=0 unchanged", {"-msaa=0"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"msaa=4x reads 4", {"-msaa=4x"}, 1280, 720, true, 1280, 720, 4, true, false, 3,
       {"The number of MSAA samples has been changed from 0 to 4 due to the \"msaa\" command line argument\n"}},
      {"msaa=x reads 0", {"-msaa=4", "-msaa=x"}, 1280, 720, true, 1280, 720, 0, true, false, 3,
       {"The number of MSAA samples has been changed from 0 to 4 due to the \"msaa\" command line argument\n",
        "The number of MSAA samples has been changed from 4 to 0 due to the \"msaa\" command line argument\n"}},
      {"/help", {"/help"}, 1280, 720, true, 1280, 720, 0, true, true, 3, {}},
      {"-?", {"-?"}, 1280, 720, true, 1280, 720, 0, true, true, 3, {}},
      {"-h", {"-h"}, 1280, 720, true, 1280, 720, 0, true, true, 3, {}},
      {"--help is nothing", {"--help"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"--helpme is nothing", {"--helpme"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"-helpme is nothing", {"-helpme"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"no leading dash", {"resolution=720p", "vsync=1"}, 1920, 1080, true, 1920, 1080, 0, true, false, 3, {}},
      {"host option read by nobody", {"-host=example"}, 1280, 720, true, 1280, 720, 0, true, false, 3, {}},
      {"later overrides earlier", {"-resolution=480p", "-resolution=720p"}, 1280, 720, true, 1280, 720, 0, true,
       false, 2,
       {"The window width has been changed from 1280 to 720 due to the \"resolution\" command line argument\n",
        "The window height has been changed from 720 to 480 due to the \"resolution\" command line argument\n",
        "The window width has been changed from 720 to 1280 due to the \"resolution\" command line argument\n",
        "The window height has been changed from 480 to 720 due to the \"resolution\" command line argument\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new sink for each row keeps the messages of one row out of the next row's comparison.
    RecordingSink sink;
    PDisplayInfo display;
    display.m_width = row.startWidth;
    display.m_height = row.startHeight;
    display.m_verticalSync = row.startSync;
    // Starts at 0 in every row, so -msaa=0 changes nothing and logs nothing.
    display.m_multisampleCount = 0;
    // Entry 0 stands for the program path, so the row's options begin at index 1. The casts only
    // satisfy the char* parameter; the literals must not be written to. No null pointer ends this
    // array, so the parser has to rely on argc.
    std::vector<char*> argv = {const_cast<char*>("/opt/Velmora.app/Contents/MacOS/VelmoraDunmere")};
    for (const char* a : row.args) argv.push_back(const_cast<char*>(a));
    const bool help = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), display);
    EXPECT_EQ(help, row.help);
    EXPECT_EQ(display.m_width, row.width);
    EXPECT_EQ(display.m_height, row.height);
    EXPECT_EQ(display.m_multisampleCount, row.msaa);
    EXPECT_EQ(display.m_verticalSync, row.sync);
    EXPECT_EQ(display.m_outputMode, row.outputMode);
    std::vector<std::string> lines;
    for (const auto& line : sink.lines()) {
      EXPECT_EQ(line.level, PLOG_INFO);
      lines.push_back(line.text);
    }
    // Comparing whole vectors also catches missing, extra or reordered messages.
    EXPECT_EQ(lines, row.log);
  }
}

TEST(CommandLine, ScriptPathIsTheArgumentsOwnTextAndTheLastWins) {
  // Named arrays give each argument a known address, which the pointer comparison below needs.
  char first[] = "-script=/tmp/a.txt";
  char second[] = "-script=/tmp/b.txt";
  char* argv[] = {const_cast<char*>("prog"), first, second};
  PDisplayInfo display;
  SetTestScriptPath(nullptr);
  EXPECT_FALSE(ParseCommandLine(3, argv, display));
  // Compares addresses, not text: the result must point just past the 8 characters of "-script="
  // inside the second argument. The path is therefore not a copy and is valid only while the
  // argument storage lives.
  EXPECT_EQ(GetTestScriptPath(), second + 8);
  // Clears the path left by the previous parse; otherwise the null check at the end would see that
  // old value.
  SetTestScriptPath(nullptr);
  // A lone program path is not examined (argc 1).
  char* alone[] = {const_cast<char*>("-script=/x")};
  ParseCommandLine(1, alone, display);
  EXPECT_EQ(GetTestScriptPath(), nullptr);
}

TEST(CommandLine, UsageTextExactly) {
  // The printed name is what follows the last slash or backslash, whichever platform the path
  // comes from; a path with no separator is printed whole.
  const struct {
    const char* argv0;
    const char* name;
  } rows[] = {{"/Apps/Velmora.app/Contents/MacOS/VelmoraDunmere", "VelmoraDunmere"},
              {"C:\\games\\Velmora.exe", "Velmora.exe"},
              {"VelmoraDunmere", "VelmoraDunmere"}};
  for (const auto& row : rows) {
    RecordingSink sink;
    PrintUsage(row.argv0);
    const auto lines = sink.lines();
    // ASSERT ends the test on a wrong count, so the indexing below cannot run past the end of the
    // vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, std::string("Usage: ") + row.name +
                                 " -resolution=<resolution> -msaa=<msaa> -vsync=<vsync> -host=<host> "
                                 "-script=<C:\\script.txt>\n");
    EXPECT_EQ(lines[1].text, "-? -help\n");
    EXPECT_EQ(lines[2].text, "\n");
  }
}

}  // namespace
