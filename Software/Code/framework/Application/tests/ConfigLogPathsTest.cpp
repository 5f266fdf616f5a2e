#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../../../../../KavexEngine/Core/tests/TestSink.h"
#include "kxtest/Sanitizers.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "velmora/DebugLog.h"
#include "velmora/GameConfig.h"
#include "velmora/UserPaths.h"

namespace {

std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k));
  return s;
}

struct Expected {
  uint32_t width, height;
  bool windowed;
  uint32_t language;
  bool rumble, vsync, triggerswap, alienware;
};

void expectConfig(const GameConfig& c, const Expected& e) {
  EXPECT_EQ(c.GetWidth(), e.width);
  EXPECT_EQ(c.GetHeight(), e.height);
  EXPECT_EQ(c.IsWindowed(), e.windowed);
  EXPECT_EQ(c.GetLanguage(), e.language);
  EXPECT_EQ(c.IsRumbleEnabled(), e.rumble);
  EXPECT_EQ(c.IsVsyncEnabled(), e.vsync);
  EXPECT_EQ(c.IsTriggerSwapEnabled(), e.triggerswap);
  EXPECT_EQ(c.IsAlienwareEnabled(), e.alienware);
}

const Expected kDefaults{1280, 720, true, 0, false, false, false, false};

TEST(GameConfig, FormsAndEdgeCases) {
  const std::string form4 =
      "4\r\nwidth=1920\r\nheight=1080\r\nwindowed=0\r\nlanguage=1\r\nalienware=0\r\nrumble=1\r\nvsync=1\r\n"
      "triggerswap=1\r\njoystick=0\r\n";
  const struct {
    const char* name;
    std::string bytes;
    Expected expected;
  } rows[] = {
      {"form 4", form4, {1920, 1080, false, 1, true, true, true, false}},
      {"hexadecimal flag",
       "4\r\nwidth=1920\r\nheight=1080\r\nwindowed=0x1\r\nlanguage=1\r\nalienware=0\r\nrumble=1\r\nvsync=1\r\n"
       "triggerswap=1\r\njoystick=0\r\n",
       {1920, 1080, true, 1, true, true, true, false}},
      {"form 2 ending after rumble",
       "2\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=2\r\nalienware=1\r\nrumble=0\r\n",
       {800, 600, true, 2, false, false, false, true}},
      {"unknown form", "5\r\nwidth=1920\r\n", kDefaults},
      {"empty file", "", kDefaults},
      {"binary 28 bytes", le32(0) + le32(1280) + le32(720) + le32(1) + le32(3) + le32(0) + le32(1),
       {1280, 720, true, 3, true, false, false, false}},
      {"binary cut after the height", le32(0) + le32(1024) + le32(768) + "\x01\x00",
       {1024, 768, true, 0, false, false, false, false}},
      {"line feeds alone",
       "3\nwidth=1366\nheight=768\nwindowed=0\nlanguage=5\nalienware=0\nrumble=0\nvsync=1\ntriggerswap=0\njoystick=1\n",
       {1366, 768, false, 5, false, true, false, false}},
      {"a bad line keeps the rest", "4\r\nwidth=1600\r\nheight=x\r\nwindowed=0\r\n", {1600, 720, true, 0, false, false, false, false}},
      {"width 0 keeps 1280 x 720", "1\r\nwidth=0\r\nheight=900\r\nwindowed=0\r\n", {1280, 720, false, 0, false, false, false, false}},
      {"a negative width keeps 1280 x 720", "1\r\nwidth=-1\r\nheight=600\r\n", kDefaults},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GameConfig config;
    config.LoadFromBytes(row.bytes);
    expectConfig(config, row.expected);
  }
}

// A size that cannot be used is told in the log as the file holds it, a
// negative number as negative (not wrapped to about 4 billion), and the
// window is 1280 x 720.
TEST(GameConfig, AnUnusableSizeIsReportedAsTheFileHoldsIt) {
  const std::string log = std::string(std::getenv("HOME")) + "/config-size.log";
  const struct {
    std::string bytes;
    const char* said;
  } rows[] = {
      {"1\r\nwidth=-5\r\nheight=-7\r\n", "a size of -5 x -7 cannot be used"},
      {"1\r\nwidth=0\r\nheight=900\r\n", "a size of 0 x 900 cannot be used"},
      {"1\r\nwidth=800\r\nheight=-2147483648\r\n", "a size of 800 x -2147483648 cannot be used"},
      {le32(0) + le32(0xFFFFFFFBu) + le32(600) + le32(1), "a size of -5 x 600 cannot be used"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.said);
    GameConfig config;
    {
      DebugLogSink sink(log.c_str());
      PTTYCallback* previous = PTTYCallback::SetCurrent(&sink);
      config.LoadFromBytes(row.bytes);
      PTTYCallback::SetCurrent(previous);
    }
    EXPECT_EQ(kxtest::ReadWholeFile(log), std::string("velmora.cfg: ") + row.said + "; the window is 1280 x 720\n");
    EXPECT_EQ(config.GetWidth(), 1280u);
    EXPECT_EQ(config.GetHeight(), 720u);
  }
}

TEST(GameConfig, ReadsTheUserFolderFileAndNeverCreatesTheFolder) {
  const std::string folder = kxplat::GameFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  GameConfig missing;
  missing.Load();  // no folder: defaults, and the folder is still absent
  expectConfig(missing, kDefaults);
  EXPECT_NE(stat(folder.c_str(), &st), 0);

  ASSERT_TRUE(kxplat::EnsureFolder(folder));
  kxtest::WriteWholeFile(folder + "/velmora.cfg",
                         "4\r\nwidth=1920\r\nheight=1080\r\nwindowed=0\r\nlanguage=1\r\nalienware=0\r\nrumble=1\r\n"
                         "vsync=1\r\ntriggerswap=1\r\njoystick=0\r\nversion=0\r\n");
  GameConfig config;
  config.Load();
  expectConfig(config, {1920, 1080, false, 1, true, true, true, false});
  // A folder in the file's place, or a file that cannot be read: the
  // defaults, and nothing logged (as for a missing file).
  std::remove((folder + "/velmora.cfg").c_str());
  mkdir((folder + "/velmora.cfg").c_str(), 0755);
  {
    RecordingSink sink;
    GameConfig folderInPlace;
    folderInPlace.Load();
    expectConfig(folderInPlace, kDefaults);
    EXPECT_TRUE(sink.lines().empty()) << sink.lines().front().text;
  }
  rmdir((folder + "/velmora.cfg").c_str());
  if (::geteuid() != 0) {  // the superuser reads anything
    kxtest::WriteWholeFile(folder + "/velmora.cfg", "1\r\nwidth=800\r\nheight=600\r\n");
    chmod((folder + "/velmora.cfg").c_str(), 0);
    RecordingSink sink;
    GameConfig closed;
    closed.Load();
    expectConfig(closed, kDefaults);
    EXPECT_TRUE(sink.lines().empty()) << sink.lines().front().text;
    chmod((folder + "/velmora.cfg").c_str(), 0644);
  }
}

TEST(UserPaths, CopiedOnlyWhenTheyFit) {
  const std::string expected = kxplat::GameFolder() + "/debug.log";
  char buffer[1024];
  GetUserDataPath("debug.log", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), expected);
  // Exactly fitting with its terminator, and one byte short.
  std::string exact(expected.size() + 1, 'x');
  GetUserDataPath("debug.log", exact.data(), exact.size());
  EXPECT_STREQ(exact.c_str(), expected.c_str());
  std::string shortBuffer(expected.size(), 'x');
  GetUserDataPath("debug.log", shortBuffer.data(), shortBuffer.size());
  EXPECT_EQ(shortBuffer[0], '\0');
  // A resource the bundle does not have.
  GetBundleResourcePath("no-such-resource.wad", buffer, sizeof buffer);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(DebugLog, EmptiedAtStartUnprefixedAndDroppedWithoutAFolder) {
  const std::string folder = std::string(std::getenv("HOME")) + "/logs";
  ASSERT_TRUE(kxplat::EnsureFolder(folder));
  const std::string path = folder + "/debug.log";
  kxtest::WriteWholeFile(path, "old contents\n");
  {
    DebugLogSink sink(path.c_str());
    ASSERT_TRUE(sink.hasFile());
    PTTYCallback* previous = PTTYCallback::SetCurrent(&sink);
    PTTYCallback::Printf(PLOG_ERROR, "first %d\n", 1);
    PTTYCallback::Printf(PLOG_INFO, "second\n");
    PTTYCallback::SetCurrent(previous);
    // Not flushed line by line: the lines reach the file with the stream's
    // buffer, here at its close.
    EXPECT_EQ(kxtest::ReadWholeFile(path), "");
  }
  EXPECT_EQ(kxtest::ReadWholeFile(path), "first 1\nsecond\n");
  DebugLogSink nowhere((folder + "/missing/debug.log").c_str());
  EXPECT_FALSE(nowhere.hasFile());
  EXPECT_EQ(nowhere.output(2, "dropped\n"), 0);
  DebugLogSink empty("");
  EXPECT_FALSE(empty.hasFile());
}

// An end by a signal the program does not catch (a fault's, an abort's,
// SIGQUIT's) keeps the lines the log held, in their order, a run of them
// larger than the buffer too; the buffering is kept until then. (The log was
// left with 0 bytes by every such end.)
TEST(DebugLog, AnEndByASignalKeepsTheLinesBeforeIt) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  char path[kPathBufferSize];
  GetUserDataPath("debug.log", path, sizeof path);
  const struct {
    int signal;
    int lines;
  } ends[] = {{SIGABRT, 3}, {SIGQUIT, 3}, {SIGSEGV, 3}, {SIGABRT, 1000}};
  for (const auto& e : ends) {
    SCOPED_TRACE(std::to_string(e.signal) + ", " + std::to_string(e.lines) + " lines");
    if (kxtest::kSanitizerTakesFaultSignals && e.signal == SIGSEGV) continue;
    std::string expected;
    for (int i = 0; i < e.lines; ++i) expected += "start-up line " + std::to_string(i) + "\n";
    EXPECT_EXIT(
        {
          InstallDebugLog();
          for (int i = 0; i < e.lines; ++i) PTTYCallback::Printf(PLOG_INFO, "start-up line %d\n", i);
          if (e.lines < 10 && !kxtest::ReadWholeFile(path).empty()) _exit(3);  // still buffered
          raise(e.signal);
          _exit(0);
        },
        [](int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 1); }, "");
    EXPECT_EQ(kxtest::ReadWholeFile(path), expected);
  }
}

// A link at the log's name never leads the log elsewhere: the link is
// replaced by the log and the file it led to stays as it was. A FIFO there
// neither blocks the start nor becomes the log.
TEST(DebugLog, ALinkIsReplacedByTheLogAndAFifoIsNoLog) {
  const std::string folder = std::string(std::getenv("HOME")) + "/linked-logs";
  ASSERT_TRUE(kxplat::EnsureFolder(folder));
  const std::string path = folder + "/debug.log", elsewhere = folder + "/precious.txt";
  kxtest::WriteWholeFile(elsewhere, "keep me\n");
  ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
  {
    DebugLogSink sink(path.c_str());
    ASSERT_TRUE(sink.hasFile());
    sink.output(PLOG_INFO, "logged\n");
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(kxtest::ReadWholeFile(path), "logged\n");
  EXPECT_EQ(kxtest::ReadWholeFile(elsewhere), "keep me\n");

  const std::string fifo = folder + "/fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DebugLogSink none(fifo.c_str());
  EXPECT_FALSE(none.hasFile());
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
