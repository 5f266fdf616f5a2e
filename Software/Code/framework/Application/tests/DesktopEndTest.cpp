// The program as the desktop ends it or starts it twice: its display ended
// under it, the end signals, and a second copy on the same game folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include "ProgramChild.h"
#include "kxtest/Sanitizers.h"
#include "kxplat/DisplayLoss.h"
#include "kxplat/EndRequests.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "kxtest/TimeLimits.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Engine log lines on standard error too, so the test can wait for them.
const Environment kTrace = {{"KXLOG_TRACE", "1"}};
// Time for the program to reach a line of its start-up or its title: a hang
// guard, not a measure (the loading reads the whole pack in the software
// renderer, and two copies of it may run at once).
const int kStartSeconds = kxtest::ScaledSeconds(90);
// The bound for its end once asked: "within a few seconds".
const int kEndSeconds = kxtest::ScaledSeconds(10);

std::string gameFile(const char* name) { return kxplat::GameFolder() + "/" + name; }

std::string outPath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name + ".out"; }

// A small window: the software renderer draws each frame cheaply.
void smallWindow() {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  kxtest::WriteWholeFile(gameFile("velmora.cfg"), "1\r\nwidth=64\r\nheight=36\r\nwindowed=1\r\n");
}

bool endsWithALineBreak(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// Its display ends under the program (the X server it runs on is stopped)
// at five moments of its run: it ends as its window's close ends it, within
// a few seconds, with status 0 and a line saying why, never by a signal.
// (It kept its main loop turning without a display, and then no longer
// ended on SIGTERM.)
TEST(DesktopEnd, TheProgramEndsWhenItsDisplayEnds) {
  smallWindow();
  const struct {
    const char* moment;
    const char* line;  // the line the display is ended after
    int afterMs;
  } moments[] = {
      {"the window just made", "Initializing SurfaceManager\n", 0},
      {"the loading thread started", "Initializing RoomManager\n", 0},
      {"loading the fonts", "Initializing Fonts\n", 0},
      {"the title shown", "Loaded Room 1\n", 0},
      {"a second into the title", "Loaded Room 1\n", 1000},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    vtest::XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    vtest::ProgramChild program(KX_GAME_BINARY, {}, server.name().c_str(), outPath("display-end"), kTrace);
    ASSERT_TRUE(program.waitForOutput(m.line, kStartSeconds)) << program.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(m.afterMs));
    server.stop();
    ASSERT_TRUE(program.waitForEnd(kEndSeconds)) << "still running " << kEndSeconds << " s after its display ended\n"
                                                 << program.output();
    EXPECT_FALSE(program.endedBySignal()) << program.status();
    EXPECT_EQ(program.status(), 0) << program.output();
    const std::string said = "The connection to the display " + server.name() + " was lost; the program ends\n";
    EXPECT_NE(program.output().find(said), std::string::npos) << program.output();
    const std::string log = kxtest::ReadWholeFile(gameFile("debug.log"));
    EXPECT_NE(log.find("The display has gone: the program ends as when its window is closed\n"), std::string::npos)
        << log;
    EXPECT_TRUE(endsWithALineBreak(log));
  }
}

// The display ended while the window and its GL context are made (the
// program waits before each step until its X server is gone, a test
// switch), a few starts at each: it ends as at a later moment, with status 0,
// the loss said and the log's line, never by a signal. (Xlib's exit gave
// status 1, and the GL driver crashed under the context's making.)
TEST(DesktopEnd, TheDisplayEndingWhileTheWindowIsMadeEndsTheProgram) {
  smallWindow();
  for (const std::string step : {"window", "context"}) {
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(step + " " + std::to_string(run));
      vtest::XServer server;
      ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
      Environment environment = kTrace;
      environment.emplace_back("KX_TEST_DISPLAY_END_BEFORE", step);
      vtest::ProgramChild program(KX_GAME_BINARY, {}, server.name().c_str(), outPath("making"), environment);
      ASSERT_TRUE(program.waitForOutput("Waiting before the " + step + " for the display to end\n", kStartSeconds))
          << program.output();
      server.stop();
      ASSERT_TRUE(program.waitForEnd(kEndSeconds)) << program.output();
      EXPECT_FALSE(program.endedBySignal()) << program.status();
      EXPECT_EQ(program.status(), 0) << program.output();
      const std::string said = "The connection to the display " + server.name() + " was lost; the program ends\n";
      EXPECT_NE(program.output().find(said), std::string::npos) << program.output();
      EXPECT_EQ(kxtest::ReadWholeFile(gameFile("debug.log")),
                "The display has gone: the program ends as when its window is closed\n");
    }
  }
}

// While a window is made, a fault (the GL driver's on a connection that
// broke under it) once the display's server has gone, and Xlib meeting the
// break, end the process with status 0, the loss said and the log's line
// added to its last words; a fault with the display there still ends the
// process by it, and a display never there is none that ended.
TEST(DisplayMaking, AFaultOrABreakAfterTheDisplayEndedEndsAsTheLossDoes) {
  const struct {
    const char* what;
    bool serverEnds;
    bool fault;     // else an Xlib call meets the break
    bool watched;   // the window's connection known to the guard
  } cases[] = {
      {"a fault after the end", true, true, true},
      {"a fault after the end, the window's connection not known yet", true, true, false},
      {"Xlib meets the break", true, false, true},
      {"a fault with the display there", false, true, true},
      {"a fault with the display there, the connection not known", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (kxtest::kSanitizerTakesFaultSignals && c.fault) continue;
    vtest::XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.name().c_str(), 1);
    auto body = [&] {
      Display* display = XOpenDisplay(server.name().c_str());
      if (display == nullptr) _exit(3);
      kxplat::SetLastWords([](const char* line) {
        if (line != nullptr && ::write(STDERR_FILENO, line, std::strlen(line)) < 0) _exit(4);
      });
      kxplat::DisplayMaking making("the log's line\n");
      if (c.watched) making.watch(display);
      if (c.serverEnds) {
        server.stop();
        // Until the server takes no connections, and this one has hung up.
        setenv("KX_TEST_DISPLAY_END_BEFORE", "step", 1);
        kxplat::DisplayMaking::waitForTest("step");
        pollfd hungUp{ConnectionNumber(display), POLLIN, 0};
        for (int i = 0; c.watched && i < 500 && ::poll(&hungUp, 1, 10) == 0; ++i) {
        }
      }
      if (c.fault)
        raise(SIGSEGV);
      else
        XSync(display, False);
      _exit(5);
    };
    const std::string said = "The connection to the display " + server.name() + " was lost; the program ends\n";
    if (c.serverEnds) {
      EXPECT_EXIT(body(), testing::ExitedWithCode(0), said + "the log's line\n");
    } else {
      EXPECT_EXIT(body(), [](int status) { return WIFSIGNALED(status) || WEXITSTATUS(status) == 1; }, "");
    }
  }
  unsetenv("KX_TEST_DISPLAY_END_BEFORE");
  // A display that was not there when the making began never ended: a step
  // that failed goes on to its own failure (no window, status 1).
  {
    vtest::XServer gone;
    ASSERT_FALSE(gone.name().empty()) << "Xvfb did not start";
    gone.stop();
    setenv("DISPLAY", gone.name().c_str(), 1);
    EXPECT_EXIT(
        {
          kxplat::DisplayMaking making("the log's line\n");
          making.endIfLost();
          _exit(6);
        },
        testing::ExitedWithCode(6), "");
  }
}

// A reader of the program's output that goes away (`VelmoraDunmere | head
// -c1`) and a file size limit below the save's size (`ulimit -f 100`): the
// program plays on to its title, the save that cannot be written said as a
// full disk's is ("File too large"), and SIGTERM then ends it as usual, its
// log whole. (It died by SIGPIPE and SIGXFSZ, its log left with 0 bytes.)
TEST(DesktopEnd, AGoneReaderAndAFileSizeLimitLeaveThePlayGoingOn) {
  smallWindow();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int reader = pipeEnds[0], writer = pipeEnds[1];
  const struct {
    const char* what;
    std::function<void()> inChild;
    const char* said;  // on the program's standard error
  } cases[] = {
      {"a reader gone", [=] { ::dup2(writer, 1); ::close(reader); ::close(writer); }, nullptr},
      {"a file size limit",
       [] {
         const rlimit limit{100 * 1024, 100 * 1024};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       "The game could not be saved: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::remove(gameFile("SaveData.sav").c_str()) == 0 || errno == ENOENT, true);
    vtest::ProgramChild program(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("writes"), kTrace, c.inChild);
    if (c.said == nullptr) {
      // The reader takes one byte and goes.
      ::close(writer);
      pollfd ready{reader, POLLIN, 0};
      char byte = 0;
      const bool came = ::poll(&ready, 1, kStartSeconds * 1000) == 1 && ::read(reader, &byte, 1) == 1;
      ::close(reader);
      ASSERT_TRUE(came) << "nothing on the standard output\n" << program.output();
    }
    if (!program.waitForOutput("Loaded Room 1\n", kStartSeconds)) {
      ADD_FAILURE() << "never came to the title: status " << program.status() << "\n" << program.output();
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitForEnd(kEndSeconds)) << program.output();
    EXPECT_FALSE(program.endedBySignal()) << program.status() << "\n" << program.output();
    EXPECT_EQ(program.status(), 0) << program.output();
    if (c.said != nullptr) {
      const std::string said = std::string(c.said);
      EXPECT_NE(program.output().find(said), std::string::npos) << program.output();
      EXPECT_NE(program.output().find("File too large\n"), std::string::npos) << program.output();
    } else {
      EXPECT_EQ(kxtest::ReadWholeFile(gameFile("SaveData.sav")).size(), 0x40000u) << "the exit save";
    }
    const std::string log = kxtest::ReadWholeFile(gameFile("debug.log"));
    EXPECT_EQ(log.rfind("CSplashScreen::Initialize\n", 0), 0u) << log;
    EXPECT_NE(log.find("SIGTERM: the program ends as when its window is closed\n"), std::string::npos) << log;
  }
}

// SIGTERM right after the display ended still ends the program, with status
// 0 (it had stopped answering SIGTERM once its display was gone).
TEST(DesktopEnd, SigtermAfterTheDisplayEndedEndsTheProgram) {
  smallWindow();
  vtest::XServer server;
  ASSERT_FALSE(server.name().empty());
  vtest::ProgramChild program(KX_GAME_BINARY, {}, server.name().c_str(), outPath("display-end-term"), kTrace);
  ASSERT_TRUE(program.waitForOutput("Loaded Room 1\n", kStartSeconds)) << program.output();
  server.stop();
  program.signal(SIGTERM);
  ASSERT_TRUE(program.waitForEnd(kEndSeconds)) << program.output();
  EXPECT_FALSE(program.endedBySignal()) << program.status();
  EXPECT_EQ(program.status(), 0) << program.output();
}

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end a run on the title as
// the close button does: status 0, the exit save written (the save file,
// removed under the running program, is there again) and the log whole, its
// last line the shut-down's. (SIGHUP killed the program at once, status 129,
// without its exit save and with the log cut.)
TEST(DesktopEnd, EndSignalsEndTheRunAsItsWindowsCloseDoes) {
  smallWindow();
  const struct {
    int number;
    const char* name;
  } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& signal : signals) {
    SCOPED_TRACE(signal.name);
    vtest::ProgramChild program(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("signal"), kTrace);
    ASSERT_TRUE(program.waitForOutput("Loaded Room 1\n", kStartSeconds)) << program.output();
    ASSERT_EQ(std::remove(gameFile("SaveData.sav").c_str()), 0);
    program.signal(signal.number);
    ASSERT_TRUE(program.waitForEnd(kEndSeconds)) << program.output();
    EXPECT_FALSE(program.endedBySignal()) << program.status();
    EXPECT_EQ(program.status(), 0);
    EXPECT_EQ(kxtest::ReadWholeFile(gameFile("SaveData.sav")).size(), 0x40000u) << "the exit save";
    const std::string log = kxtest::ReadWholeFile(gameFile("debug.log"));
    const std::string said = signal.name;
    const size_t end = log.find(said + ": the program ends as when its window is closed\n");
    EXPECT_NE(end, std::string::npos) << log;
    // The lines of the shut-down after it, the last one ended.
    if (end != std::string::npos) {
      EXPECT_NE(log.find("Releasing room 1\n", end), std::string::npos) << log;
    }
    EXPECT_TRUE(endsWithALineBreak(log)) << log;
  }
}

struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};
FileStamp stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return FileStamp{st.st_ino, st.st_mtim};
}

// Two copies at once on one game folder: the second says that the game is
// already running and ends with status 1 at once, leaving the save and the
// first copy's log as they were; the first plays on and ends as usual. So
// too when the folder was not there when the first started (the launcher
// never ran): the first makes it. The hold dies with the copy, however it
// ends: after a copy is killed, the next one starts.
TEST(DesktopEnd, ASecondCopyOnTheSameFolderSaysTheGameIsRunningAndEnds) {
  const std::string dataHome = std::getenv("XDG_DATA_HOME");
  for (const bool folderThere : {true, false}) {
    SCOPED_TRACE(folderThere ? "the folder there" : "no folder yet");
    if (!folderThere) setenv("XDG_DATA_HOME", (std::string(std::getenv("HOME")) + "/fresh-root").c_str(), 1);
    if (folderThere) smallWindow();
    vtest::ProgramChild first(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("first"), kTrace);
    ASSERT_TRUE(first.waitForOutput("Loaded Room 1\n", kStartSeconds)) << first.output();
    const FileStamp save = stamp(gameFile("SaveData.sav"));
    ASSERT_NE(save.inode, 0u);
    {
      vtest::ProgramChild second(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("second"), kTrace);
      ASSERT_TRUE(second.waitForEnd(kEndSeconds)) << second.output();
      EXPECT_EQ(second.status(), 1);
      const std::string said =
          "Velmora Dunmere is already running: another copy uses " + kxplat::GameFolder() + "\n";
      EXPECT_EQ(second.output(), said);
    }
    EXPECT_TRUE(stamp(gameFile("SaveData.sav")) == save) << "the second copy wrote the save";
    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForEnd(kEndSeconds));
    EXPECT_EQ(first.status(), 0);
    if (folderThere) {
      // The first copy's log, from its first line to its end: never emptied
      // under it (its later lines would then follow a run of zero bytes).
      const std::string log = kxtest::ReadWholeFile(gameFile("debug.log"));
      EXPECT_EQ(log.rfind("CSplashScreen::Initialize\n", 0), 0u) << log;
      EXPECT_NE(log.find("SIGTERM: the program ends as when its window is closed\n"), std::string::npos) << log;
      EXPECT_EQ(log.find('\0'), std::string::npos);
    }
  }
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

  // A copy that is killed leaves no hold behind.
  {
    vtest::ProgramChild killed(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("killed"), kTrace);
    ASSERT_TRUE(killed.waitForOutput("Initializing SurfaceManager\n", kStartSeconds)) << killed.output();
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.waitForEnd(kEndSeconds));
  }
  vtest::ProgramChild next(KX_GAME_BINARY, {}, std::getenv("DISPLAY"), outPath("next"), kTrace);
  ASSERT_TRUE(next.waitForOutput("Initializing SurfaceManager\n", kStartSeconds)) << next.output();
  next.signal(SIGTERM);
  ASSERT_TRUE(next.waitForEnd(kEndSeconds));
  EXPECT_EQ(next.status(), 0) << next.output();
}

}  // namespace
