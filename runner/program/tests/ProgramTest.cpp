// The program's start-up and main program, driven in-process against a fake
// bundle in a temporary folder, with the recording graphics layer and
// headless dialogs.
#include "program/Program.h"

#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/Hooks.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/RecordingGraphics.h"
#include "input/Input.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/BundlePaths.h"
#include "lang/VariableAccess.h"
#include "program/ProgramUnits.h"
#include "world/Loader.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace tarvo;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a size or a search taken on
// it is that of empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ASSERT_TRUE leaves only this helper when the write fails: the test is marked as failed but goes
// on without its package.
void writePackage(const fs::path& path, const qrb::Game& game) {
    ASSERT_TRUE(qrb::WritePackageFile(path.string(), game));
}

// The ID is what tells the packages apart: a test gives each its own and then compares GAME_ID to
// see which one was loaded.
qrb::Game gameWithId(int32_t id) {
    qrb::Game g = qrb::MinimalGame();
    g.game_id = id;
    return g;
}

// The units start once for the whole suite (the log, the language, the
// function tables are process-wide); each test gets a fresh fake bundle.
class ProgramTest : public ::testing::Test {
protected:
    // The trace is emptied first, so that UnitsStartInTheirOrder finds the entries of this one
    // start and nothing before them.
    static void SetUpTestSuite() {
        PROGRAM_UNIT_TRACE().clear();
        PROGRAM_UNITS_START();
    }
    static void TearDownTestSuite() { PROGRAM_UNITS_END(); }

    // Builds the folders of an application bundle, Game.app/Contents with MacOS and Resources, and
    // has the program take its executable to be inside it. The run hook is replaced by a counter,
    // so DOTHEWORK goes through loading and preparation without playing a game. Everything set
    // here is process-wide and is put back in TearDown.
    void SetUp() override {
        ::unsetenv("KX_DIALOG_OPEN_FILE");
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/kx_program_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        // The tests compare these paths with fs::current_path(), which comes back with links
        // resolved; where /tmp is itself a link, the plain name would not match.
        root_ = fs::canonical(made);
        macos_ = root_ / "Game.app" / "Contents" / "MacOS";
        resources_ = root_ / "Game.app" / "Contents" / "Resources";
        fs::create_directories(macos_);
        fs::create_directories(resources_);
        // Present so that an ordinary run finds it; WithoutABundledPackageTheOpenDialogAnswers
        // removes it to show that the package search does not depend on it.
        std::ofstream(resources_ / "0.bmp") << "BM";
        exe_ = (macos_ / "Tarvo70_Original").string();
        kxplat::SetExecutablePathForTesting(exe_);
        // DOTHEWORK changes the process's folder, so the one to return to is kept before any test
        // code runs.
        startFolder_ = fs::current_path();
        layer_.calls.clear();
        SetGraphicsLayer(&layer_);
        // The log is one file for the whole suite. Its length now marks where this test's lines
        // begin, and log() cuts off what lies before.
        logStart_ = readFile(RunnerLog::Instance().Path()).size();
        // This hook and the next two capture the fixture, so they must not outlive it: TearDown
        // replaces them before the object goes.
        CORE_HOOKS().displayProgress = [this](int32_t percent, const std::string&) { percents_.push_back(percent); };
        RUN_HOOKS().debugForm = [this](bool show) { debugShown_.push_back(show); };
        PROGRAM_RUN_HOOK() = [this] { ++runs_; };
    }

    // Undoes what SetUp and the test changed for the whole process. The hooks and the graphics
    // layer point into this fixture and would dangle in the next test if they stayed.
    void TearDown() override {
        ::unsetenv("KXRUN_TEST_PACKAGE");
        PROGRAM_RUN_HOOK() = PROGRAM_RUN_GAME;
        RESET_RUN_HOOKS();
        CORE_HOOKS().displayProgress = nullptr;
        SetGraphicsLayer(nullptr);
        CLEAR_LOADED_GAME();
        // Left before the tree is deleted: a process whose current folder is gone gets an error
        // from fs::current_path(), and the next SetUp calls it.
        fs::current_path(startFolder_);
        kxplat::SetExecutablePathForTesting("");
        ::unsetenv("KX_DIALOG_OPEN_FILE");
        std::error_code ec;
        // With an error code given, a file that cannot be removed does not throw out of TearDown.
        fs::remove_all(root_, ec);
    }

    // The log lines written since the test began.
    std::string log() const { return readFile(RunnerLog::Instance().Path()).substr(logStart_); }
    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

    fs::path root_, macos_, resources_, startFolder_;
    std::string exe_;
    // Stands in for the drawing code: it records each call's name and arguments, and with
    // d3dInitResult false it makes the graphics start fail.
    RecordingGraphicsLayer layer_;
    // Byte offset into the log file, not a count of lines.
    size_t logStart_ = 0;
    // The percentages handed to the progress hook, in order; the last one tells at which step a
    // failed preparation stopped.
    std::vector<int32_t> percents_;
    // One entry for each call of the debug form hook. An empty list means it was never called,
    // which is not the same as a call with false.
    std::vector<bool> debugShown_;
    // Counts runs only while SetUp's run hook is in place; a test that sets its own hook leaves it
    // unchanged.
    int runs_ = 0;
};

TEST(ProgramArgumentsTest, FinderLaunchLeavesOnlyTheProgramPath) {
    struct Row {
        std::vector<const char*> argv;
        std::vector<std::string> expected;
        bool finder;
    };
    // Only the first argument after the program counts, and it must begin with "-psn". It then
    // drops everything behind it, even a real switch ("-psn", "-KXDebug" leaves just the program).
    // "-ps" is too short, and "-psn_1" in second place is kept as an ordinary argument.
    const Row rows[] = {
        {{"/a/prog", "-psn_0_4711"}, {"/a/prog"}, true},
        {{"/a/prog", "-psn", "-KXDebug"}, {"/a/prog"}, true},
        {{"/a/prog", "-ps", "x"}, {"/a/prog", "-ps", "x"}, false},
        {{"/a/prog", "-KXDebug", "-psn_1"}, {"/a/prog", "-KXDebug", "-psn_1"}, false},
        {{"/a/prog"}, {"/a/prog"}, false},
    };
    for (const Row& r : rows) {
        // The vector has no closing null pointer as a real argv has, so the arguments must be read
        // by the count alone.
        const ProgramArguments out = PROGRAM_ARGUMENTS(static_cast<int>(r.argv.size()), r.argv.data());
        EXPECT_EQ(out.args, r.expected) << r.argv.size();
        EXPECT_EQ(out.finderLaunch, r.finder);
    }
}

TEST(ProgramEnvironmentTest, ConfigAndTemporaryFolders) {
    ::setenv("XDG_DATA_HOME", "/home/u/.local/share", 1);
    ::setenv("TMPDIR", "/var/tmp//", 1);
    kxplat::SetExecutablePathForTesting("/opt/b/Contents/MacOS/Tarvo70_Original");
    // The config folder is XDG_DATA_HOME plus the executable's file name. Slashes at the end of
    // TMPDIR are cut, so "/var/tmp//" becomes "/var/tmp".
    PROGRAM_SET_ENVIRONMENT();
    kxplat::SetExecutablePathForTesting("");
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), "/home/u/.local/share/Tarvo70_Original");
    EXPECT_STREQ(std::getenv("temp"), "/var/tmp");
    EXPECT_STREQ(std::getenv("tmp"), "/var/tmp");
    ::setenv("TMPDIR", "relative", 1);
    // A TMPDIR that is not an absolute path is not used; the temporary folder is then /tmp.
    PROGRAM_SET_ENVIRONMENT();
    EXPECT_STREQ(std::getenv("temp"), "/tmp");
}

// "current_time" is SDL's count once the program has handed it to the
// clock: it counts from SDL's start, which comes a while after the
// program's. First of the suite, so that SDL starts here.
TEST_F(ProgramTest, CurrentTimeIsSdlsTickCount) {
    // Sets the program's start and SDL's apart. A clock still counting from the program's start
    // would read ahead of SDL's by this wait and break the upper bound below.
    TIMING_SLEEP(300000);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(started, 0) << SDL_GetError();
    PROGRAM_USE_SDL_TICKS();
    // The variable is read between two readings of the same counter, so its value must lie between
    // them, ends included; no tolerance is needed.
    const uint32_t before = SDL_GetTicks();
    RVALUE now;
    ASSERT_TRUE(VARIABLE_GETVALUE_DIRECT(nullptr, VARIABLE_BUILTIN_FIND("current_time"), 0, now));
    const uint32_t after = SDL_GetTicks();
    EXPECT_GE(now.real, before);
    EXPECT_LE(now.real, after);
    // Takes SDL's count out of the clock before SDL shuts down, so later tests do not read time
    // from a stopped SDL.
    TIMING_SET_MILLISECOND_SOURCE(nullptr);
    SDL_Quit();
}

TEST_F(ProgramTest, UnitsStartInTheirOrder) {
    // The whole trace is compared, so a unit added, dropped or moved fails here until this list
    // says the same.
    const std::vector<std::string> expected = {
        "start temporary folder", "start log", "start sound", "start language", "start game model",
        "start room drawing", "start particles", "start extensions", "start function libraries", "start built-in variables", "start input",
    };
    EXPECT_EQ(PROGRAM_UNIT_TRACE(), expected);
    // The log opened in the temporary folder, first line first.
    EXPECT_EQ(fs::path(RunnerLog::Instance().Path()).parent_path().string(), FILE_TEMPDIR());
    // The text " MSG : " is 7 characters long: the first message of the log must begin right
    // behind its first mark. With the mark at 20, "Starting Application" has to stand at 27.
    EXPECT_EQ(readFile(RunnerLog::Instance().Path()).find("Starting Application"),
              readFile(RunnerLog::Instance().Path()).find(" MSG : ") + 7);
}

TEST_F(ProgramTest, LoadsTheBundledPackageAndRunsIt) {
    writePackage(resources_ / "game.qrb", gameWithId(31));
    // Starting outside the MacOS folder makes the later check mean something: only DOTHEWORK can
    // have moved the process there.
    fs::current_path(root_);
    EXPECT_TRUE(DOTHEWORK({exe_}));
    EXPECT_EQ(GAME_ID, 31);
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(fs::current_path(), macos_);
    // Exactly one call, with false: the debug form is told to stay hidden rather than not told at
    // all.
    EXPECT_EQ(debugShown_, std::vector<bool> {false});
    // The path is formed as every shipped file's: the executable's folder + "/../Resources/".
    EXPECT_TRUE(logHas("Loading Game File : " + macos_.string() + "/../Resources/game.qrb"));
    const std::string text = log();
    EXPECT_LT(text.find("About to call Run_Start"), text.find("About to call EndGame"));
}

// The game's end shuts SDL down; the loading screen's surfaces are freed
// after it, at the runner's end (the run state's end code).
TEST_F(ProgramTest, LoadingSurfacesAreFreedAtTheRunnersEndAfterSdlQuit) {
    // Static because the lambda below captures nothing and can reach only such a variable; cleared
    // for the case that the test runs again in the same process.
    static std::vector<std::string> freed;
    freed.clear();
    // Notes whether SDL's video is still up at the moment of each release, then frees the surface
    // for real.
    LOADING_SURFACE_RELEASE = [](SDL_Surface* s) {
        freed.push_back(SDL_WasInit(SDL_INIT_VIDEO) != 0 ? "with video" : "after SDL_Quit");
        SDL_FreeSurface(s);
    };
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // SDL's video, without a window
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(started, 0) << SDL_GetError();
    G_IMGLOAD = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 32, 0, 0, 0, 0);
    G_IMGFRONT = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 32, 0, 0, 0, 0);
    TARVO70_ENDGAME();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Ending the game has shut SDL down, yet neither surface has been released so far.
    EXPECT_EQ(freed, std::vector<std::string> {});
    // Runs the end of this one unit only. PROGRAM_UNITS_END would also end the log and the other
    // units that the following tests still use.
    for (const ProgramUnit& unit : PROGRAM_UNITS())
        if (unit.name == std::string("game model") && unit.end) unit.end();
    EXPECT_EQ(freed, (std::vector<std::string> {"after SDL_Quit", "after SDL_Quit"}));
    // Both pointers are cleared with the release, so when the suite ends its units later no freed
    // surface is left to be released twice.
    EXPECT_EQ(G_IMGLOAD, nullptr);
    EXPECT_EQ(G_IMGFRONT, nullptr);
    LOADING_SURFACE_RELEASE = nullptr;
}

TEST_F(ProgramTest, TwoPackagesLoadTheFirstByName) {
    writePackage(resources_ / "b.qrb", gameWithId(2));
    writePackage(resources_ / "a.qrb", gameWithId(1));
    // Written last and first only by byte value ('B' is 0x42, 'a' 0x61), so neither the order of
    // creation nor a comparison ignoring case would give the expected answer. Needs a file system
    // that keeps b.qrb and B.qrb apart.
    writePackage(resources_ / "B.qrb", gameWithId(3));  // "B" < "a" in byte order
    EXPECT_EQ(PROGRAM_FIRST_PACKAGE(resources_.string() + "/"), "B.qrb");
    EXPECT_TRUE(DOTHEWORK({exe_}));
    EXPECT_EQ(GAME_ID, 3);
    EXPECT_EQ(runs_, 1);
}

TEST_F(ProgramTest, SwitchesSetTheFolderAndTheDebugForm) {
    writePackage(resources_ / "game.qrb", gameWithId(5));
    const fs::path other = root_ / "saves";
    fs::create_directories(other);
    struct Row {
        std::vector<std::string> args;
        fs::path folder;
        bool debug;
    };
    // The folder expected is the executable's unless a -KXDir names one that can be entered. In
    // the sixth row the first -KXDir moves to the saves folder and the second, with an empty name,
    // leaves it there instead of going back.
    const std::vector<Row> rows = {
        {{exe_, "-KXDir"}, macos_, false},                        // last: nothing changes
        {{exe_, "-KXDir", other.string()}, other, false},         //
        {{exe_, "-KXDebug"}, macos_, true},                       //
        {{exe_, "-kxdebug", "-KXDIR", other.string()}, macos_, false},  // exact and case-sensitive
        {{exe_, "-KXDir", "-KXDebug"}, macos_, true},             // the next argument is a switch too
        {{exe_, "-KXDir", other.string(), "-KXDir", ""}, other, false},
        {{exe_, "file.qrb", "-KXDebug"}, macos_, true},           // other arguments are ignored
        {{exe_, "-KXDir", (root_ / "missing").string()}, macos_, false},  // cannot be entered: nothing changes
    };
    for (const Row& r : rows) {
        debugShown_.clear();
        CLEAR_LOADED_GAME();
        // Each row starts from the same neutral folder, so a row that expects no change cannot
        // pass on what the row before left.
        fs::current_path(root_);
        // Offset of this row's first log line; the search for "folder" below starts there and
        // skips the earlier rows.
        const size_t before = log().size();
        EXPECT_TRUE(DOTHEWORK(r.args));
        EXPECT_EQ(fs::current_path(), r.folder) << r.args.size();
        // Changing the folder, whether it succeeds or not, writes nothing.
        EXPECT_EQ(log().find("folder", before), std::string::npos) << log().substr(before);
        EXPECT_EQ(debugShown_, std::vector<bool> {r.debug}) << r.args.size();
        EXPECT_EQ(GAME_ID, 5);
    }
}

TEST_F(ProgramTest, PackageDebugFlagShowsTheDebugForm) {
    qrb::Game g = gameWithId(6);
    g.debug = true;
    writePackage(resources_ / "game.qrb", g);
    EXPECT_TRUE(DOTHEWORK({exe_}));
    // No -KXDebug was given, so the flag in the package is enough by itself.
    EXPECT_EQ(debugShown_, std::vector<bool> {true});
}

TEST_F(ProgramTest, WithoutABundledPackageTheOpenDialogAnswers) {
    fs::remove(resources_ / "0.bmp");  // only a message; the search goes on
    const fs::path chosen = root_ / "chosen.qrb";
    // Lies outside the bundle, whose Resources folder holds no package here, so it can be reached
    // only through the dialog's answer.
    writePackage(chosen, gameWithId(7));
    ::setenv("KX_DIALOG_OPEN_FILE", chosen.c_str(), 1);
    EXPECT_TRUE(DOTHEWORK({exe_}));
    EXPECT_EQ(GAME_ID, 7);
    EXPECT_EQ(runs_, 1);
}

TEST_F(ProgramTest, CancelledOpenDialogEndsTheRun) {
    // SetUp has removed KX_DIALOG_OPEN_FILE, and the headless dialog without an answer counts as
    // cancelled.
    EXPECT_FALSE(DOTHEWORK({exe_}));
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(logHas("*** ERROR *** : @ "));
    EXPECT_TRUE(logHas(" MSG : Error: Game File does not exist. IN : DoTheWork"));
}

TEST_F(ProgramTest, ChosenApplicationBundleGivesItsPackage) {
    const fs::path app = root_ / "Other.app";
    fs::create_directories(app / "Contents" / "Resources");
    writePackage(app / "Contents" / "Resources" / "z.qrb", gameWithId(8));
    // The higher ID belongs to the name that sorts first: y.qrb is taken before z.qrb, by the same
    // rule as in the program's own bundle.
    writePackage(app / "Contents" / "Resources" / "y.qrb", gameWithId(9));
    ::setenv("KX_DIALOG_OPEN_FILE", app.c_str(), 1);
    EXPECT_TRUE(DOTHEWORK({exe_}));
    EXPECT_EQ(GAME_ID, 9);

    // A bundle without a package: the bundle itself is tried, and fails.
    const fs::path empty = root_ / "Empty.app";
    fs::create_directories(empty / "Contents" / "Resources");
    ::setenv("KX_DIALOG_OPEN_FILE", empty.c_str(), 1);
    CLEAR_LOADED_GAME();
    // The first half has already counted one run; without the reset the check for none would fail.
    runs_ = 0;
    EXPECT_FALSE(DOTHEWORK({exe_}));
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(logHas("Unable to load Game File : " + empty.string()));
}

TEST_F(ProgramTest, TestPackageSwitchSkipsTheBundle) {
    writePackage(resources_ / "game.qrb", gameWithId(40));
    writePackage(root_ / "named.qrb", gameWithId(41));
    writePackage(root_ / "chosen.qrb", gameWithId(42));
    struct Row {
        const char* package;  // KXRUN_TEST_PACKAGE ("" = not set)
        const char* dialog;   // KX_DIALOG_OPEN_FILE ("" = cancelled)
        int32_t gameId;       // 0: nothing loaded
    };
    // Three packages with IDs of their own show which source was used. The hex escape in the last
    // name ends at the "n", which is no hex digit; a letter from a to f there would be read as
    // part of it.
    const Row rows[] = {
        {"", "chosen.qrb", 40},                  // the bundle, as a player's run
        {"named.qrb", "chosen.qrb", 41},         // relative to the folder the program started in
        {"dialog", "chosen.qrb", 42},            // the bundle skipped, the dialog asked
        {"dialog", "", 0},                       // ... and cancelled
        {"missing.qrb", "chosen.qrb", 0},        // never falls back on the dialog
        {"odd\n\x1bname.qrb", "chosen.qrb", 0},  // a name the log shows escaped
    };
    for (const Row& r : rows) {
        CLEAR_LOADED_GAME();
        // Set to 0 so that a row which loads nothing is not judged by the ID of the row before.
        GAME_ID = 0;
        runs_ = 0;
        // A successful row has moved the process to the MacOS folder; the relative names in the
        // table are meant from here.
        fs::current_path(root_);
        if (*r.package != '\0')
            ::setenv("KXRUN_TEST_PACKAGE", r.package, 1);
        else
            ::unsetenv("KXRUN_TEST_PACKAGE");
        if (*r.dialog != '\0')
            ::setenv("KX_DIALOG_OPEN_FILE", r.dialog, 1);
        else
            ::unsetenv("KX_DIALOG_OPEN_FILE");
        EXPECT_EQ(DOTHEWORK({exe_}), r.gameId != 0) << r.package;
        EXPECT_EQ(GAME_ID, r.gameId) << r.package;
        EXPECT_EQ(runs_, r.gameId != 0 ? 1 : 0) << r.package;
    }
    EXPECT_TRUE(logHas("Unable to load Game File : " + (root_ / "missing.qrb").string()));
    // The line break and the escape character of the name appear in the log as the visible texts
    // \n and \x1b, so the name stays on one line.
    EXPECT_TRUE(logHas("Unable to load Game File : " + root_.string() + "/odd\\n\\x1bname.qrb"));
    EXPECT_FALSE(logHas("\x1b"));
}

TEST_F(ProgramTest, UnreadablePackageEndsTheRun) {
    // The file is found and opened by its name; it is the content that is refused, hence another
    // message than for a missing file.
    std::ofstream(resources_ / "bad.qrb") << "not a package at all";
    EXPECT_FALSE(DOTHEWORK({exe_}));
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(logHas("Error: Not a valid game file."));
}

TEST_F(ProgramTest, PreparationFailingAtTheScriptsStopsAt58Percent) {
    qrb::Game g = gameWithId(10);
    qrb::Script s;
    s.name = "scr_broken";
    // The bracket is never closed and an operand is missing after the plus, so the compiler must
    // refuse it.
    s.text = "a = (1 + ;";
    g.scripts.push_back(s);
    writePackage(resources_ / "game.qrb", g);
    EXPECT_FALSE(DOTHEWORK({exe_}));
    EXPECT_EQ(runs_, 0);
    // The debug form, like the graphics start checked below, comes only after the scripts, so
    // neither may have been touched.
    EXPECT_TRUE(debugShown_.empty());
    ASSERT_FALSE(percents_.empty());
    EXPECT_EQ(percents_.back(), 58);
    EXPECT_TRUE(logHas("Compiling scripts IN : Tarvo70.Load_DisplayProgress"));
    EXPECT_TRUE(logHas("Failed to compile the scripts. IN : PrepareGame"));
    EXPECT_FALSE(logHas("Compiling time line actions"));
    EXPECT_TRUE(layer_.CallsNamed("GR_D3D_INIT").empty());
}

TEST_F(ProgramTest, PreparationShowsEveryStep) {
    writePackage(resources_ / "game.qrb", gameWithId(11));
    ASSERT_TRUE(TARVO70_LOADGAME((resources_ / "game.qrb").string()));
    // Loading may report progress too; only the percentages of PREPAREGAME are to be compared.
    percents_.clear();
    layer_.calls.clear();
    const size_t before = log().size();
    EXPECT_TRUE(PREPAREGAME());
    // One value for each of the twelve steps listed below, in the same order: 58 goes with the
    // scripts, 80 with the sounds, 90 with the graphics, and the last three steps all report 100.
    EXPECT_EQ(percents_, (std::vector<int32_t> {50, 54, 56, 58, 70, 72, 80, 90, 95, 100, 100, 100}));
    const std::string text = log().substr(before);
    size_t at = 0;
    // These must match the logged texts letter for letter, odd spelling included.
    for (const char* step :
         {"Extracting included files", "Preparing extension pacakges", "Preparing constants", "Compiling scripts",
          "Compiling time line actions", "Compiling object actions", "Preparing sounds", "Preparing graphics",
          "Initialise Input", "Ready", "Finished done... clear screen", "Finished done... Graphics_Flip_SDL"}) {
        // The text is searched with what surrounds it in a log line, so a short step such as
        // "Ready" matches only as a whole message.
        const size_t found = text.find(std::string(" MSG : ") + step + " IN : ");
        ASSERT_NE(found, std::string::npos) << step;
        EXPECT_GE(found, at) << step;
        at = found;
    }
    // The input handlers are installed.
    ASSERT_NE(G_INPUTMANAGER, nullptr);
    EXPECT_TRUE(G_INPUTMANAGER->INSTALLED());
    // The screen is cleared to black and shown before the last line.
    const auto clears = layer_.CallsNamed("GR_DRAW_CLEAR");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].args, "0");
}

TEST_F(ProgramTest, FailingHooksStopThePreparation) {
    writePackage(resources_ / "game.qrb", gameWithId(12));
    struct Row {
        std::function<void()> arrange;
        int32_t lastPercent;
        const char* error;
    };
    // The percentage is that of the step which failed, since it is reported before the step's work
    // is done: 54 for extensions, 80 for sounds, 90 for graphics.
    const Row rows[] = {
        {[] { RUN_HOOKS().extensionPrepare = [] { return false; }; }, 54, "Failed to prepare extension packages."},
        {[] { RUN_HOOKS().soundPrepare = [] { return false; }; }, 80, "Failed to prepare the sounds."},
        {[this] { layer_.d3dInitResult = false; }, 90, "Failed to prepare the graphics."},
    };
    for (const Row& r : rows) {
        // Takes back the failure of the row before. If extensionPrepare still failed, each later
        // row would stop at 54 and never reach its own step.
        RUN_HOOKS().extensionPrepare = nullptr;
        RUN_HOOKS().soundPrepare = nullptr;
        layer_.d3dInitResult = true;
        r.arrange();
        CLEAR_LOADED_GAME();
        percents_.clear();
        EXPECT_FALSE(DOTHEWORK({exe_})) << r.error;
        EXPECT_EQ(percents_.back(), r.lastPercent) << r.error;
        EXPECT_TRUE(logHas(std::string(r.error) + " IN : PrepareGame"));
    }
    EXPECT_EQ(runs_, 0);
}

TEST_F(ProgramTest, AnErrorEscapingTheRunIsLogged) {
    writePackage(resources_ / "game.qrb", gameWithId(13));
    // Replaces SetUp's counter. The exception must be caught inside DOTHEWORK, which logs its text
    // and returns false without reaching the line about EndGame.
    PROGRAM_RUN_HOOK() = [] { throw std::runtime_error("boom"); };
    EXPECT_FALSE(DOTHEWORK({exe_}));
    EXPECT_TRUE(logHas("Unexpected error occured when running the game. Error : boom IN : DoTheWork"));
    EXPECT_FALSE(logHas("About to call EndGame"));
}

TEST_F(ProgramTest, InitGraphicsOptionTables) {
    struct Row {
        bool change;
        int32_t depth, resolution, frequency;
        const char* displayArgs;  // nullptr: no mode asked
    };
    // The recorded arguments are width, height, frequency and depth, an order other than the
    // row's. Depth 1 gives 16 and 2 gives 32; any other value in the table gives -1, as do
    // resolutions and frequencies outside their lists. In the first row the change option is off,
    // so the other three have no effect.
    const Row rows[] = {
        {false, 2, 3, 1, nullptr},
        {true, 1, 1, 1, "320, 240, 60, 16"},
        {true, 2, 2, 2, "640, 480, 70, 32"},
        {true, 0, 3, 3, "800, 600, 85, -1"},
        {true, 3, 4, 4, "1024, 768, 100, -1"},
        {true, 2, 5, 5, "1280, 1024, 120, 32"},
        {true, 1, 6, 6, "1600, 1200, -1, 16"},
        {true, 2, 0, 0, "-1, -1, -1, 32"},
        {true, 2, 7, -1, "-1, -1, -1, 32"},
    };
    for (const Row& r : rows) {
        OPTION_INIT();
        OPTION_CHANGERESOLUTION = r.change;
        OPTION_COLORDEPTH = r.depth;
        OPTION_RESOLUTION = r.resolution;
        OPTION_FREQUENCY = r.frequency;
        layer_.calls.clear();
        EXPECT_TRUE(INITGRAPHICS());
        const auto modes = layer_.CallsNamed("GR_DISPLAY_SET_ALL");
        if (r.displayArgs == nullptr) {
            EXPECT_TRUE(modes.empty());
        } else {
            ASSERT_EQ(modes.size(), 1u) << r.displayArgs;
            EXPECT_EQ(modes[0].args, r.displayArgs);
        }
    }

    // The window flags and the drawing start, in order.
    OPTION_INIT();
    // The option is the negative of the call it leads to: no border set to true becomes
    // SHOWBORDER(false).
    OPTION_NOBORDER = true;
    OPTION_FULLSCREEN = true;
    OPTION_SYNC = true;
    OPTION_INTERPOLATE = true;
    // A display narrower than usual but very tall: GR_D3D_INIT gets its 600 as the width, while
    // the height stays at 480, far below 1000. Each side is limited by itself.
    layer_.displayWidth = 600;
    layer_.displayHeight = 1000;
    layer_.calls.clear();
    EXPECT_TRUE(INITGRAPHICS());
    std::vector<std::string> shown;
    // Name and arguments are joined into one text per call, so a single comparison covers the
    // calls, their arguments, their order and their number.
    for (const TGraphicsCall& c : layer_.calls) shown.push_back(c.name + "(" + c.args + ")");
    const std::vector<std::string> expected = {
        "GR_WINDOW_INIT()",
        "GR_WINDOW_SET_SHOWBORDER(false)",
        "GR_WINDOW_SET_SHOWICONS(true)",
        "GR_WINDOW_SET_FULLSCREEN(true)",
        "GR_D3D_INIT(600, 480, true)",
        "GR_D3D_SET_TEXTURE_INTERPOLATION(true)",
        "GR_D3D_START_FRAME()",
    };
    EXPECT_EQ(shown, expected);

    // When the graphics cannot start, INITGRAPHICS reports it and begins no frame.
    layer_.d3dInitResult = false;
    layer_.calls.clear();
    EXPECT_FALSE(INITGRAPHICS());
    EXPECT_TRUE(layer_.CallsNamed("GR_D3D_START_FRAME").empty());
    // The options are process-wide and TearDown does not touch them, so the defaults are put back
    // here for whatever runs next.
    OPTION_INIT();
}

}  // namespace
