// The program as a person starts it: a child process with its own
// environment (the test's temporary HOME), its exit status and its files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WadWriter.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "kxtest/TimeLimits.h"
#include "vgm/WadArchive.h"

namespace {

constexpr const char* kArchiveName = "VelmoraDunmere_GL.wad";

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
};

// Starts the program with the arguments; `display` replaces DISPLAY (null:
// unset) and `videoDriver`, when given, SDL_VIDEODRIVER; once its output
// holds `terminateAfter` (when given) runs `beforeTerminate` (when given) and
// sends SIGTERM; `binary` is the program to start. A program still running
// after 150 s is killed (status 128 + 9).
ProgramRun runProgram(const std::vector<std::string>& args, const char* display,
                      const char* terminateAfter = nullptr, const char* videoDriver = nullptr,
                      const std::function<void()>& beforeTerminate = {},
                      const std::string& binary = KX_GAME_BINARY) {
  const std::string outPath = std::string(std::getenv("HOME")) + "/program.out";
  // An earlier run's output must not be read as this one's before the child
  // has truncated the file (a stale "terminate after" line sent SIGTERM at once).
  std::remove(outPath.c_str());
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    if (display == nullptr) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display, 1);
    }
    if (videoDriver != nullptr) setenv("SDL_VIDEODRIVER", videoDriver, 1);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  bool signalled = terminateAfter == nullptr;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
    if (!signalled && kxtest::ReadWholeFile(outPath).find(terminateAfter) != std::string::npos) {
      if (beforeTerminate) beforeTerminate();
      kill(pid, SIGTERM);
      signalled = true;
    }
    // A hang guard, not a measure: the title's 360 frames at 720p take about
    // 40 s of processor time in the software renderer, and a loaded machine
    // stretched them past a minute.
    if (waited >= kxtest::ScaledSeconds(150) * 1000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = kxtest::ReadWholeFile(outPath);
  return run;
}

std::string debugLog() { return kxtest::ReadWholeFile(kxplat::GameFolder() + "/debug.log"); }

TEST(Program, HelpWritesTheUsageToTheLogWithoutAWindow) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  kxtest::WriteWholeFile(kxplat::GameFolder() + "/debug.log", "from an earlier run\n");
  // No display at all: a window would fail, so status 0 proves there was none.
  const std::string usage =
      "Usage: VelmoraDunmere -resolution=<resolution> -msaa=<msaa> -vsync=<vsync> -host=<host> "
      "-script=<C:\\script.txt>\n-? -help\n";
  // Every help spelling: the usage in the log, and nothing on the terminal.
  // Unknown arguments beside them change nothing.
  for (const char* option : {"-h", "-help", "-?", "/h", "/help", "/?"}) {
    SCOPED_TRACE(option);
    kxtest::WriteWholeFile(kxplat::GameFolder() + "/debug.log", "from an earlier run\n");
    const ProgramRun run = runProgram({"-no-such-option", option, "stray"}, nullptr);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(debugLog().find("from an earlier run"), std::string::npos);
    EXPECT_NE(debugLog().find(usage + "\n"), std::string::npos) << debugLog();
    EXPECT_EQ(run.out, "");
  }
  // "--help" is no option: the program goes on to its window, which this
  // run cannot open.
  const ProgramRun run = runProgram({"--help"}, nullptr);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(debugLog().find("Usage:"), std::string::npos) << debugLog();
  EXPECT_NE(debugLog().find("Cannot open the window"), std::string::npos) << debugLog();
}

// With no display at all (and no headless switch) the program says it cannot
// open a window and ends with status 1, as it does when SDL refuses: SDL fell
// back to its off-screen driver and the game ran unseen until it was killed.
TEST(Program, WithoutADisplayTheProgramSaysSoAndEnds) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const ProgramRun run = runProgram({}, nullptr);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(debugLog().find("Cannot open the window: there is no display to show it on (DISPLAY is not set)\n"),
            std::string::npos)
      << debugLog();
  EXPECT_EQ(run.out.find("Cannot open the window"), std::string::npos) << run.out;  // the engine log alone
  EXPECT_EQ(run.out.find("Initializing ZDR Simulation"), std::string::npos) << run.out;
}

// A first start on an empty user library root, without the launcher, which
// makes the game folder: the log cannot be opened and its lines are dropped
// (the program makes the folder just after, to hold it for its one copy).
TEST(Program, WithoutTheGameFolderTheLogIsDropped) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", (std::string(std::getenv("HOME")) + "/fresh-root").c_str(), 1);
  ASSERT_NE(access(kxplat::GameFolder().c_str(), F_OK), 0);
  const ProgramRun run = runProgram({"-resolution=720p"}, display, "Initializing Room Manager\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(access((kxplat::GameFolder() + "/debug.log").c_str(), F_OK), -1);
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(Program, AWindowThatCannotOpenEndsWithStatusOneAndTheReason) {
  const ProgramRun run = runProgram({}, std::getenv("DISPLAY"), nullptr, "no-such-video-driver");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(debugLog().find("Cannot start the video system: "), std::string::npos) << debugLog();
}

// A copy of the program's bundle under HOME (the program linked or copied,
// the resources copied) with `archive` standing in the data archive's place;
// answers the copy's program.
std::string bundleWithArchive(const std::string& name, const std::function<void(const std::string&)>& archive) {
  namespace fs = std::filesystem;
  const fs::path program = KX_GAME_BINARY;
  const fs::path resources = program.parent_path().parent_path() / "Resources";
  const fs::path copy = fs::path(std::getenv("HOME")) / name / "Velmora.app" / "Contents";
  fs::create_directories(copy / "MacOS");
  fs::create_directories(copy / "Resources");
  const fs::path copied = copy / "MacOS" / program.filename();
  if (link(program.c_str(), copied.c_str()) != 0) fs::copy_file(program, copied);
  for (const auto& entry : fs::directory_iterator(resources))
    if (entry.path().filename() != kArchiveName) fs::copy(entry.path(), copy / "Resources" / entry.path().filename());
  archive((copy / "Resources" / kArchiveName).string());
  return copied.string();
}

std::string bundlePack() {
  return kxtest::ReadWholeFile(
      (std::filesystem::path(KX_GAME_BINARY).parent_path().parent_path() / "Resources" / kArchiveName).string());
}

// The pack with the named entries replaced by bytes no reader takes.
std::function<void(const std::string&)> refusedEntries(const std::string& pack, const std::vector<std::string>& refused) {
  return [&pack, refused](const std::string& path) {
    const std::string whole = std::string(std::getenv("HOME")) + "/whole.wad";
    kxtest::WriteWholeFile(whole, pack);
    vgm::WadArchive source;
    ASSERT_EQ(source.Open(whole.c_str()), PE_NOERROR);
    wadpack::WadWriter writer;
    for (uint32_t i = 0; i < source.GetEntryCount(); ++i) {
      const vgm::WadEntryRef entry = source.GetEntry(static_cast<int32_t>(i), true);
      const std::string entryName = source.GetEntryInfo(static_cast<int32_t>(i))->name;
      const bool isRefused = std::find(refused.begin(), refused.end(), entryName) != refused.end();
      const std::string bytes =
          isRefused ? std::string("nothing here") : std::string(reinterpret_cast<const char*>(entry.data), entry.size);
      ASSERT_TRUE(writer.Add(entryName, bytes));
      source.ReleaseEntry(entry);
    }
    ASSERT_TRUE(writer.WriteFile(path));
  };
}

// A program that cannot load its data says so on standard error (and in its
// log, which it keeps) and ends with status 1 at once: it never starts a room
// nor shows an empty window for ever. Each archive is damaged in another way.
TEST(Program, WithoutItsDataTheProgramSaysSoAndEndsWithStatusOne) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const std::string pack = bundlePack();
  ASSERT_GT(pack.size(), 1000u);
  std::string noise(4096, '\0');
  uint32_t seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const auto refusedEntry = [&](const std::string& refused) { return refusedEntries(pack, {refused}); };
  const struct {
    const char* name;
    std::function<void(const std::string&)> archive;
    const char* file;  // the file the message names
  } cases[] = {
      {"missing", [](const std::string&) {}, "GL/velmora_localization.bin"},
      {"empty", [](const std::string& path) { kxtest::WriteWholeFile(path, ""); }, "GL/velmora_localization.bin"},
      {"cut", [&](const std::string& path) { kxtest::WriteWholeFile(path, pack.substr(0, pack.size() / 2)); },
       "GL/velmora_localization.bin"},
      {"noise", [&](const std::string& path) { kxtest::WriteWholeFile(path, noise); }, "GL/velmora_localization.bin"},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "GL/velmora_localization.bin"},
      {"refused rooms table", refusedEntry("GL/velmora_rooms.bin"), "GL/velmora_rooms.bin"},
      // The 2D drawers draw nothing without their effects.
      {"refused sprite effect", refusedEntry("GL/Shaders/Sprite.cgfx.kavex"), "GL/Shaders/Sprite.cgfx.kavex"},
      {"refused font effect", refusedEntry("GL/Shaders/Font.cgfx.kavex"), "GL/Shaders/Font.cgfx.kavex"},
  };
  const std::string headless[] = {"KXGAME_HEADLESS", "1"};
  setenv(headless[0].c_str(), headless[1].c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = bundleWithArchive(std::string("bundle-") + c.name, c.archive);
    const ProgramRun run = runProgram({}, nullptr, nullptr, nullptr, {}, program);
    EXPECT_EQ(run.status, 1) << run.out;
    const std::string said = std::string("The game's data cannot be loaded: ") + c.file + " is missing or damaged";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Initializing Room Manager"), std::string::npos);
    EXPECT_NE(debugLog().find(said), std::string::npos);
  }
  unsetenv(headless[0].c_str());
}

// Optional data the pack refuses is named on standard error, once each, and
// the game plays on: the collision tables, a font's picture, the saving
// animation, the splash picture and the tile layers' atlas (loaded as the
// game starts, though no room of the pack has tiles).
TEST(Program, RefusedOptionalDataIsNamedOnStandardErrorOnce) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const std::string pack = bundlePack();
  ASSERT_GT(pack.size(), 1000u);
  const std::vector<std::string> refused = {"GL/velmora_collision_events.bin", "GL/velmora_collision_masks.bin",
                                            "GL/Fonts/fnt_0_0.png.kavex", "GL/AssetScripts/savingAnimation.kvs.kavex",
                                            "GL/Assets/GL/splash.png.kavex", "GL/AssetScripts/background.kvs.kavex"};
  const std::string program = bundleWithArchive("bundle-optional", refusedEntries(pack, refused));
  kxtest::WriteWholeFile(kxplat::GameFolder() + "/velmora.cfg", "1\r\nwidth=32\r\nheight=18\r\nwindowed=1\r\n");
  setenv("KXGAME_HEADLESS", "1", 1);
  setenv("KXGAME_TEST_FRAMES", "30", 1);
  const ProgramRun run = runProgram({}, nullptr, nullptr, nullptr, {}, program);
  unsetenv("KXGAME_TEST_FRAMES");
  unsetenv("KXGAME_HEADLESS");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* file : {"GL/velmora_collision_events.bin", "GL/velmora_collision_masks.bin", "GL/Fonts/fnt_0_0.png",
                           "GL/AssetScripts/savingAnimation.kvs", "GL/Assets/GL/splash.png",
                           "GL/AssetScripts/background.kvs"}) {
    SCOPED_TRACE(file);
    const std::string said = std::string(file) + " could not be loaded; the game plays on without it\n";
    const size_t first = run.out.find(said);
    EXPECT_NE(first, std::string::npos) << run.out;
    if (first != std::string::npos) {
      EXPECT_EQ(run.out.find(said, first + 1), std::string::npos) << "said twice";
    }
  }
}

TEST(Program, SigtermEndsARunWithStatusZero) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  // The first start-up line comes after the window (and SDL's signal
  // handling) exists; the last loading line after the loading thread ran.
  const ProgramRun run = runProgram({"-resolution=720p"}, display, "Initializing Room Manager\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Initializing ClusterManager\nLoading Localization Data\nInitializing SurfaceManager\n"),
            std::string::npos);
  const std::string log = debugLog();
  EXPECT_NE(log.find("CSplashScreen::Initialize\n"), std::string::npos);
  EXPECT_EQ(log.find("App failed"), std::string::npos);
  // The bundle's archive is read, and the save image lands in the user folder.
  EXPECT_EQ(log.find("VelmoraDunmere_GL.wad is not in the bundle"), std::string::npos);
  EXPECT_EQ(log.find("cannot be opened"), std::string::npos);
  EXPECT_EQ(kxtest::ReadWholeFile(kxplat::GameFolder() + "/SaveData.sav").size(), 0x40000u);
}

// The bundle's program plays the compiled game on the content pack: the
// simulation starts with the game installed and the first room of the room
// order, the title room (1), is loaded; SIGTERM still ends it with status 0.
TEST(Program, PlaysTheCompiledGameIntoTheTitleRoom) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  setenv("KXLOG_TRACE", "1", 1);  // engine log lines on standard error too
  const ProgramRun run = runProgram({"-resolution=720p"}, display, "Loaded Room 1\n");
  unsetenv("KXLOG_TRACE");
  EXPECT_EQ(run.status, 0) << run.out;
  const size_t simulation = run.out.find("Initializing ZDR Simulation\n");
  const size_t title = run.out.find("Loaded Room 1\n");
  ASSERT_NE(simulation, std::string::npos) << run.out;
  ASSERT_NE(title, std::string::npos) << run.out;
  EXPECT_LT(simulation, title);
  const std::string log = debugLog();
  EXPECT_NE(log.find("Loaded Room 1\n"), std::string::npos);
  EXPECT_EQ(log.find("App failed"), std::string::npos);
}

// The title room played for 360 frames at 720p in the window, its last
// frame written to a screenshot: one run, shared by the two tests below (the
// log is read right after it, before another test's run writes its own).
// The frames count from start-up, while the loading thread still reads the
// pack (its 42 fonts included): 360 leave room on a loaded machine.
struct TitleRun {
  ProgramRun run;
  std::string log;   // the debug log the run left
  std::string shot;  // the path of its screenshot
};

const TitleRun& PlayedTitle() {
  static const TitleRun title = [] {
    TitleRun played;
    if (!kxplat::EnsureFolder(kxplat::GameFolder()) || std::getenv("DISPLAY") == nullptr) return played;
    const std::string home = std::getenv("HOME");
    played.shot = home + "/title.bmp";
    kxtest::WriteWholeFile(home + "/title-shot.txt", "Frames(360)\nRenderFrame(" + played.shot + ")\nQuit()\n");
    played.run = runProgram({"-resolution=720p", "-script=" + home + "/title-shot.txt"}, std::getenv("DISPLAY"));
    played.log = debugLog();
    return played;
  }();
  return title;
}

// The title room's effects and surfaces in the program: every effect
// cluster loads (the cluster reader is started with the engine), and the
// surfaces the title's handlers ask for are made by the drawing managers, not
// refused (a refused surface was retried and dropped every step).
TEST(Program, TheTitleRoomLoadsItsEffectsAndMakesItsSurfaces) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const ProgramRun& run = PlayedTitle().run;
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string& log = PlayedTitle().log;
  ASSERT_NE(log.find("Loaded Room 1\n"), std::string::npos) << log;
  for (const char* effect : {"Sprite", "Surface", "Circle", "Quad", "Font"})
    EXPECT_EQ(log.find(std::string("GL/Shaders/") + effect + ".cgfx.kavex could not be loaded"), std::string::npos)
        << effect;
  EXPECT_NE(log.find("Creating surface 0 "), std::string::npos);
  EXPECT_EQ(log.find("Surface destructor -1"), std::string::npos);
  // The pack's fonts (descriptions and pages) and every cluster asked for load.
  EXPECT_EQ(log.find("FontManager:"), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot be loaded"), std::string::npos) << log;
}

// A 24-bit BMP as the screenshot writes it: rows bottom-up, BGR.
struct Screenshot {
  int width = 0, height = 0;
  uint32_t sizeField = 0;  // the header's file size
  std::string bytes;
  bool load(const std::string& path) {
    bytes = kxtest::ReadWholeFile(path);
    if (bytes.size() < 54) return false;
    auto i32 = [&](size_t at) {
      return int(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
                 uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    sizeField = uint32_t(i32(2));
    width = i32(18);
    height = i32(22);
    return width > 0 && height > 0 && bytes.size() >= 54 + size_t(width) * height * 3;
  }
  // {r, g, b} of (x, y), y from the top.
  std::array<int, 3> at(int x, int y) const {
    const size_t o = 54 + (size_t(height - 1 - y) * width + x) * 3;
    return {uint8_t(bytes[o + 2]), uint8_t(bytes[o + 1]), uint8_t(bytes[o])};
  }
};

// The splash in the window: the content pack's splash picture (a
// placeholder box of one colour with a dark border and a "0" in the middle,
// 16:9) fills the view while the pack loads; it was all black while the
// splash image was not drawn. The splash lasts only until the first update
// after the loading thread's end, which the test pack reaches within a few
// frames, on a loaded machine at times within three: a shot after some frames
// could find the title room's first picture, black as it fades in. So it is read
// on the first turn, before any frame: the splash has been made with its
// picture and only the splash is drawn then, however fast the pack loads.
TEST(Program, TheSplashPictureShowsWhileThePackLoads) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const std::string home = std::getenv("HOME");
  const std::string shot = home + "/splash.bmp";
  kxtest::WriteWholeFile(home + "/splash-shot.txt", "RenderFrame(" + shot + ")\nQuit()\n");
  const ProgramRun run = runProgram({"-resolution=720p", "-script=" + home + "/splash-shot.txt"}, display);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(debugLog().find("splash.png.kavex could not be loaded"), std::string::npos) << debugLog();
  Screenshot image;
  ASSERT_TRUE(image.load(shot));
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);
  EXPECT_EQ(image.sizeField, image.bytes.size()) << "the header's file size field";
  // Left and right of the digit, inside the border: the picture's fill, the
  // same colour on both sides, between 96 and 255 in its brightest channel.
  const std::array<int, 3> left = image.at(200, 360), right = image.at(1080, 360);
  EXPECT_GE(std::max({left[0], left[1], left[2]}), 96) << "the splash picture is not drawn";
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(left[c] - right[c]), 2) << "channel " << c;
  // Its dark border along the top edge.
  const std::array<int, 3> top = image.at(200, 4);
  EXPECT_LE(std::max({top[0], top[1], top[2]}), 40);
}

// The title room in the window: the game surface the title drew into is
// presented (it was all black while the surface's effect had no pass for the
// window's "Opaque" pass type), placed by the room's view (the view camera,
// the port over the whole window) and opaque (the
// title's subtractive vignette leaves no alpha at its rim, which must not
// turn the picture black there), with the title's sprites drawn over it from
// the pack's atlases and its menu's rows of text.
TEST(Program, TheTitleRoomShowsInTheWindow) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const ProgramRun& run = PlayedTitle().run;
  EXPECT_EQ(run.status, 0) << run.out;
  ASSERT_NE(PlayedTitle().log.find("Loaded Room 1\n"), std::string::npos) << PlayedTitle().log;
  Screenshot image;
  ASSERT_TRUE(image.load(PlayedTitle().shot));
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);

  struct Probe {
    int x, y;
    bool lit;  // the backdrop shows; otherwise black within 8 per channel
    const char* what;
  };
  const Probe probes[] = {
      {40, 5, false, "the title's black bar along the top"},
      {640, 5, false, "the title's black bar along the top"},
      {40, 30, true, "the backdrop below the bar"},
      {1270, 300, true, "the backdrop at the window's right edge"},
      {640, 360, true, "the backdrop through the vignette's centre"},
      {640, 710, false, "the title's black bar along the bottom"},
  };
  // The brightest and darkest channel values in the 16 x 16 pixels from
  // (x - 8, y - 8): one period of the title's tiled sprite.
  auto window = [&image](int x, int y) {
    std::array<int, 2> range = {255, 0};
    for (int j = -8; j < 8; ++j)
      for (int i = -8; i < 8; ++i) {
        const std::array<int, 3> c = image.at(x + i, y + j);
        range[0] = std::min(range[0], std::max({c[0], c[1], c[2]}));
        range[1] = std::max(range[1], std::max({c[0], c[1], c[2]}));
      }
    return range;
  };
  // The title's menu: four rows of text centred at room x 640, from room y
  // 284 in steps of 20 (the view maps room pixels one to one), white and
  // aqua (the selected row fuchsia to white) over the backdrop's dark red,
  // whose blue stays under 100 there. Each row holds dozens of pixels of
  // bright blue with bright green or red; the backdrop there gives none, so a
  // dozen shows the row's text (the short outlined entries, "Start" at the
  // highlight's white end, give about twenty). (The rows were the backdrop
  // while the program gave the game no texts.)
  auto textPixels = [&image](int y0, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = 615; x <= 665; ++x) {
        const std::array<int, 3> c = image.at(x, y);
        if (c[2] > 150 && (c[1] > 150 || c[0] > 150)) ++count;
      }
    return count;
  };
  for (int row = 0; row < 4; ++row) {
    const int y = 284 + 20 * row;
    EXPECT_GE(textPixels(y - 6, y + 6), 12) << "menu row " << row << " at y " << y;
  }

  for (const Probe& p : probes) {
    const std::array<int, 3> c = image.at(p.x, p.y);
    const int brightest = std::max({c[0], c[1], c[2]});
    if (p.lit) {
      // The title's grain (the pack's sprite 74, tiled and subtracted: a
      // faint noise, one pixel in eight darkened by 6 to 13) lies over the
      // backdrop: the backdrop shows through in the window, and the grain's
      // darkened pixels stand out of it (a backdrop alone varies by a few
      // levels over 16 pixels, within 8).
      const std::array<int, 2> range = window(p.x, p.y);
      EXPECT_GT(range[1], 24) << p.what << " at " << p.x << "," << p.y;
      EXPECT_GT(range[1] - range[0], 8) << "the title's tiled grain at " << p.x << "," << p.y;
    } else {
      EXPECT_LE(brightest, 8) << p.what << " at " << p.x << "," << p.y;
    }
  }
}

// Runs the program on `display` under the test switches (the fake clock, the
// script, its shots into `shots`), the title shot of an earlier run removed.
ProgramRun runScriptWithShots(const std::string& script, const std::string& shots, const char* display) {
  std::remove((shots + "/title.bmp").c_str());
  setenv("KXGAME_TEST_SCRIPT", script.c_str(), 1);
  setenv("KXGAME_TEST_SHOTS", shots.c_str(), 1);
  setenv("KXGAME_TEST_CLOCK", "fake", 1);
  const ProgramRun run = runProgram({}, display);
  unsetenv("KXGAME_TEST_SCRIPT");
  unsetenv("KXGAME_TEST_SHOTS");
  unsetenv("KXGAME_TEST_CLOCK");
  return run;
}

// The game's picture fills the window's view at every window shape: a 16:9
// window shows the game surface whole, edge to edge; a wider one between
// black bars left and right, a narrower one between bars above and below
// (the surface letter-boxed, centred). The pack's rooms used to place their
// view in a port of 1280 x 720 of the 1365 x 768 port space, which covered
// 15/16 of the window from its top-left corner and left the rest black.
// Checked at both edges of the picture on the title (frame 19, once it has
// faded in): the column just inside each edge shows the title's backdrop,
// the column or row just outside each bar's edge is black.
TEST(Program, TheGamePictureFillsTheViewAtEveryWindowShape) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const std::string home = std::getenv("HOME");
  kxtest::WriteWholeFile(home + "/edges.script", "19 shot title\n20 quit\n");
  struct Window {
    int width, height;
    double left, top, pictureWidth, pictureHeight;  // the picture in window pixels
  };
  const Window windows[] = {
      {1280, 720, 0, 0, 1280, 720},          // 16:9: the whole window
      {1024, 576, 0, 0, 1024, 576},          // 16:9, smaller
      {1280, 600, 106.67, 0, 1066.67, 600},  // wider: bars left and right
      {1024, 768, 0, 96, 1024, 576},         // narrower (4:3): bars above and below
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
    kxtest::WriteWholeFile(kxplat::GameFolder() + "/velmora.cfg",
                           "4\r\nwidth=" + std::to_string(w.width) + "\r\nheight=" + std::to_string(w.height) +
                               "\r\nwindowed=1\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=0\r\n");
    const ProgramRun run = runScriptWithShots(home + "/edges.script", home + "/shots", display);
    EXPECT_EQ(run.status, 0) << run.out;
    Screenshot image;
    ASSERT_TRUE(image.load(home + "/shots/title.bmp")) << run.out;
    ASSERT_EQ(image.width, w.width);
    ASSERT_EQ(image.height, w.height);
    EXPECT_EQ(image.sizeField, image.bytes.size()) << "the header's file size field";
    // The brightest channel over a stretch of a column (x) or of a row (y).
    auto brightest = [&image](int x, int y) {
      const std::array<int, 3> c = image.at(x, y);
      return std::max({c[0], c[1], c[2]});
    };
    auto column = [&](int x, int y0, int y1) {
      int most = 0;
      for (int y = y0; y <= y1; ++y) most = std::max(most, brightest(x, y));
      return most;
    };
    auto row = [&](int y, int x0, int x1) {
      int most = 0;
      for (int x = x0; x <= x1; ++x) most = std::max(most, brightest(x, y));
      return most;
    };
    // Room rows 30 to 400: the backdrop's tiled sprite at both sides of the
    // title (below its black bar along the top, above its dark foot).
    const double scale = w.pictureHeight / 720;
    const int y0 = int(w.top + 30 * scale), y1 = int(w.top + 400 * scale);
    const int left = int(std::ceil(w.left)), right = int(std::floor(w.left + w.pictureWidth)) - 1;
    EXPECT_GT(column(left + 1, y0, y1), 40) << "the picture's left edge at x " << left;
    EXPECT_GT(column(right - 1, y0, y1), 40) << "the picture's right edge at x " << right;
    if (w.left > 0) {
      EXPECT_LE(column(left - 3, 0, w.height - 1), 8) << "the bar left of the picture";
      EXPECT_LE(column(right + 3, 0, w.height - 1), 8) << "the bar right of the picture";
    }
    if (w.top > 0) {
      const int top = int(w.top), bottom = int(w.top + w.pictureHeight);
      EXPECT_LE(row(top - 3, 0, w.width - 1), 8) << "the bar above the picture";
      EXPECT_LE(row(bottom + 2, 0, w.width - 1), 8) << "the bar below the picture";
      // The title's first lit rows, just under its own black bar, at the
      // picture's top: a picture pinned to the window's top would show the
      // backdrop in the bar above.
      EXPECT_GT(row(y0, 0, w.width - 1), 40) << "the picture's top at y " << top;
    }
  }
}

// A configuration asking for a window no display can show, in the text form
// or as garbage in the old binary one, does not stop the program: it plays
// in a window of the display's largest mode (Xvfb's 1280 x 1024) and says so
// once in its log.
TEST(Program, AWindowLargerThanAnyDisplayFallsBackToTheDisplaysLargestMode) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const std::string home = std::getenv("HOME");
  kxtest::WriteWholeFile(home + "/large.script", "19 shot title\n20 quit\n");
  const std::string garbage = std::string("\0\0\0\0", 4) + std::string(24, '\x7e');
  for (const std::string& config : {std::string("4\r\nwidth=100000\r\nheight=720\r\nwindowed=1\r\n"), garbage}) {
    SCOPED_TRACE(config.size());
    kxtest::WriteWholeFile(kxplat::GameFolder() + "/velmora.cfg", config);
    const ProgramRun run = runScriptWithShots(home + "/large.script", home + "/shots", display);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Cannot create the window"), std::string::npos) << run.out;
    auto count = [](const std::string& text, const std::string& what) {
      size_t n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(run.out, "cannot be made"), 0u) << run.out;  // the engine log alone
    EXPECT_EQ(count(debugLog(), "cannot be made (Window is too large.); the window is 1280 x 1024\n"), 1u);
    Screenshot image;
    ASSERT_TRUE(image.load(home + "/shots/title.bmp")) << run.out;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 1024);
  }
}

}  // namespace
