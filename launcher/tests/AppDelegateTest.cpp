#include "AppDelegate.h"
#include "FakeBundle.h"

#include <gtest/gtest.h>

#include <map>

#include "kxtest/FileFaults.h"

namespace kxlauncher {
namespace {

using namespace testing_support;

// Answers from plain fields, so a test can change the display before a start. A screenWidth of 0
// stands for a screen of unknown size: the call returns false and leaves w and h alone, as
// Sdl2DisplayModes does.
class FakeModes : public DisplayModeSource {
public:
    std::vector<DisplayMode> modes;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<DisplayMode> AllModes() override { return modes; }
    bool MainScreenSize(int& w, int& h) override {
        if (screenWidth <= 0) return false;
        w = screenWidth;
        h = screenHeight;
        return true;
    }
};

// The window's controls as plain values; selections work like the combo
// boxes: -1 is nothing selected.
class FakeView : public LauncherView {
public:
    std::vector<std::string> resolutions;
    int resolution = -1;
    // As many entries as LanguageNames() has, so 6 is the last valid index and 42 lies outside.
    int languageCount = 7;
    int language = -1;
    std::map<CheckBox, bool> checks;
    int versionCell = 0;
    int warnings = 0;
    int terminations = 0;
    std::vector<std::string> saveFailures;
    std::vector<std::string> launchFailures;

    void SetResolutionItems(const std::vector<std::string>& items) override {
        resolutions = items;
        // New entries drop the selection, as emptying the real combo box does. A delegate that
        // selects first and fills afterwards would be caught by this.
        resolution = -1;
    }
    void SelectResolutionItem(int index) override { resolution = index; }
    std::string SelectedResolutionText() const override {
        // at() throws on an index past the list, so a wrong selection fails the test instead of
        // reading foreign memory.
        return resolution >= 0 ? resolutions.at(static_cast<size_t>(resolution)) : std::string();
    }
    int LanguageItemCount() const override { return languageCount; }
    void SelectLanguageItem(int index) override { language = index; }
    int SelectedLanguageItem() const override { return language; }
    void SetCheckBox(CheckBox box, bool on) override { checks[box] = on; }
    bool IsCheckBoxOn(CheckBox box) const override {
        // A box the delegate has not set reads as off, and find() does not add it to the map.
        auto it = checks.find(box);
        return it != checks.end() && it->second;
    }
    void SetVersionCell(int cell) override { versionCell = cell; }
    int SelectedVersionCell() const override { return versionCell; }
    void ShowSaveWarning() override { ++warnings; }
    void ShowSaveFailure(const std::string& reason) override { saveFailures.push_back(reason); }
    void ShowLaunchFailure(const std::string& reason) override { launchFailures.push_back(reason); }
    // Counts and returns, so the test goes on afterwards and can notice a second call.
    void Terminate() override { ++terminations; }
};

// --- resolution list ---------------------------------------------------------

struct ModesCase {
    // Becomes part of the test's name, so it must be unique in its list and made of letters and
    // digits.
    const char* name;
    std::vector<DisplayMode> modes;
    std::vector<std::string> expected;
};

class ResolutionTextsTest : public testing::TestWithParam<ModesCase> {};

// The largest height comes first, and the larger width among equal heights. A size is listed once
// whatever its rates: 1920 x 1080 at 60 and at 144 gives one entry.
TEST_P(ResolutionTextsTest, SortsByHeightThenWidthAndFoldsRates) {
    EXPECT_EQ(ResolutionTexts(GetParam().modes), GetParam().expected);
}

// 0x90000000 is 2415919104, more than the largest signed 32-bit number, 2147483647. A signed
// comparison would see it as negative and put it behind 100. The case with 3000 x 600 shows that
// one more line of height outweighs any width.
INSTANTIATE_TEST_SUITE_P(
    Lists, ResolutionTextsTest,
    testing::Values(
        ModesCase{"TwoRatesOfOneSize",
                  {{1280, 720, 60}, {1920, 1080, 60}, {1280, 800, 60}, {1920, 1080, 144}},
                  {"1920 x 1080", "1280 x 800", "1280 x 720"}},
        ModesCase{"EqualHeightsLargerWidthFirst",
                  {{1024, 768, 60}, {1366, 768, 60}, {1280, 1024, 75}, {1280, 768, 60}},
                  {"1280 x 1024", "1366 x 768", "1280 x 768", "1024 x 768"}},
        ModesCase{"HeightBeatsWidth", {{3000, 600, 60}, {800, 601, 60}}, {"800 x 601", "3000 x 600"}},
        ModesCase{"LargeSizesCompareUnsigned",
                  {{100, 100, 0}, {0x90000000u, 100, 0}},
                  {"2415919104 x 100", "100 x 100"}},
        ModesCase{"NoModes", {}, {}}),
    [](const testing::TestParamInfo<ModesCase>& info) { return std::string(info.param.name); });

// --- window logic --------------------------------------------------------------

class AppDelegateTest : public testing::Test {
protected:
    // Removes what an earlier test left, so a test has no configuration unless it writes one. The
    // four modes make three entries, because 1920 x 1080 comes at two rates: index 0 is 1920 x
    // 1080, 1 is 1280 x 800 and 2 is 1280 x 720.
    void SetUp() override {
        std::remove(configPath().c_str());
        modes_.modes = {{1920, 1080, 60}, {1920, 1080, 120}, {1280, 800, 60}, {1280, 720, 60}};
        modes_.screenWidth = 1920;
        modes_.screenHeight = 1080;
    }
    // Start-up as the program does it, then the window's first fill.
    void start() {
        // The file is read before the view is attached, and the fill needs both, so it comes last.
        // A test that wants a configuration must write it before calling start().
        app_.InitDirs();
        app_.LoadConfig();
        app_.SetView(&view_);
        app_.ApplicationDidFinishLaunching();
    }
    // app_ is given pointers to modes_ and view_ and so is declared after them: members are
    // destroyed in reverse order, and both outlive it.
    FakeModes modes_;
    FakeView view_;
    AppDelegate app_{&modes_};
};

// With no file, vertical sync is the one box that is on, the language is entry 0 and the updated
// game is chosen. The cases with short files below rely on the same defaults.
TEST_F(AppDelegateTest, FirstStartShowsDefaults) {
    start();
    EXPECT_EQ(app_.ConfigPath(), kxplat::GameFolder() + "/velmora.cfg");
    EXPECT_TRUE(fileExists(kxplat::GameFolder())) << "the game folder is made at start";
    EXPECT_EQ(view_.resolutions, (std::vector<std::string>{"1920 x 1080", "1280 x 800", "1280 x 720"}));
    EXPECT_EQ(view_.SelectedResolutionText(), "1920 x 1080") << "the screen's size stays selected";
    EXPECT_EQ(view_.language, 0);
    EXPECT_FALSE(view_.IsCheckBoxOn(CheckBox::Windowed));
    EXPECT_FALSE(view_.IsCheckBoxOn(CheckBox::Rumble));
    EXPECT_FALSE(view_.IsCheckBoxOn(CheckBox::SwapTrigger));
    EXPECT_TRUE(view_.IsCheckBoxOn(CheckBox::Vsync));
    EXPECT_EQ(view_.versionCell, 0);
}

struct ApplyCase {
    const char* name;
    std::string file;
    std::string resolution;  // selected text afterwards
    int language;
    // The order of the file, not of the window, which has vertical sync before vibration. The
    // cases fill these by position, so swapping two would go unnoticed by the compiler.
    bool windowed, rumble, vsync, swap;
    int cell;
};

// WithParamInterface adds the parameter to a class that already has a test base; TestWithParam
// would bring in a second one.
class ApplyConfigTest : public AppDelegateTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyConfigTest, ShowsTheLoadedValues) {
    const ApplyCase& c = GetParam();
    writeConfig(c.file);
    start();
    EXPECT_EQ(view_.SelectedResolutionText(), c.resolution);
    EXPECT_EQ(view_.language, c.language);
    EXPECT_EQ(view_.IsCheckBoxOn(CheckBox::Windowed), c.windowed);
    EXPECT_EQ(view_.IsCheckBoxOn(CheckBox::Rumble), c.rumble);
    EXPECT_EQ(view_.IsCheckBoxOn(CheckBox::Vsync), c.vsync);
    EXPECT_EQ(view_.IsCheckBoxOn(CheckBox::SwapTrigger), c.swap);
    EXPECT_EQ(view_.versionCell, c.cell);
}

// In "NonZeroMeansOn" the values 7, -1 and 2 switch boxes on, and version=3 selects cell 1. Files
// that end early keep the defaults for what they lack, which is why vertical sync is on in those
// cases. The string with the fixed layout is given its length of 28 because it contains zero
// bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Files, ApplyConfigTest,
    testing::Values(
        ApplyCase{"AllOn",
                  "4\r\nwidth=1280\r\nheight=720\r\nwindowed=1\r\nlanguage=6\r\nalienware=0\r\nrumble=1\r\n"
                  "vsync=1\r\ntriggerswap=1\r\njoystick=0\r\nversion=1\r\n",
                  "1280 x 720", 6, true, true, true, true, 1},
        ApplyCase{"NonZeroMeansOn",
                  "4\r\nwidth=1280\r\nheight=800\r\nwindowed=7\r\nlanguage=1\r\nalienware=0\r\nrumble=-1\r\n"
                  "vsync=0\r\ntriggerswap=2\r\njoystick=0\r\nversion=3\r\n",
                  "1280 x 800", 1, true, true, false, true, 1},
        ApplyCase{"UnknownSizeKeepsScreenSize", "1\r\nwidth=1600\r\nheight=900\r\n", "1920 x 1080", 0, false,
                  false, true, false, 0},
        ApplyCase{"LanguageOutsideListSelectsNothing", "1\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=42\r\n",
                  "1920 x 1080", -1, false, false, true, false, 0},
        ApplyCase{"NegativeLanguageSelectsNothing", "1\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=-1\r\n",
                  "1920 x 1080", -1, false, false, true, false, 0},
        // A size of -5 x -7, as text or in the fixed layout (4294967291 x
        // 4294967289 as unsigned numbers), is no size of the list: the
        // screen's stays selected, and is what a save writes.
        ApplyCase{"NegativeSizeKeepsScreenSize", "1\r\nwidth=-5\r\nheight=-7\r\nwindowed=1\r\n", "1920 x 1080", 0,
                  true, false, true, false, 0},
        ApplyCase{"FixedLayoutNegativeSizeKeepsScreenSize",
                  std::string("\0\0\0\0\xfb\xff\xff\xff\xf9\xff\xff\xff\1\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0", 28),
                  "1920 x 1080", 2, true, true, true, false, 0}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// Saving reads the window at that moment. alienware=9 and joystick=4 have no control there and
// must come back as loaded. The file goes in with a first line of 3 and no version, and comes out
// with 4 and a version line.
TEST_F(AppDelegateTest, SaveTakesTheChoicesFromTheWindow) {
    writeConfig("3\r\nwidth=1280\r\nheight=720\r\nwindowed=0\r\nlanguage=0\r\nalienware=9\r\nrumble=0\r\n"
                "vsync=1\r\ntriggerswap=0\r\njoystick=4\r\n");
    start();
    view_.resolution = 1;  // 1280 x 800
    view_.language = 3;
    view_.checks = {{CheckBox::Windowed, true}, {CheckBox::Rumble, true}, {CheckBox::Vsync, false},
                    {CheckBox::SwapTrigger, true}};
    view_.versionCell = 1;
    ASSERT_TRUE(app_.SaveConfig());
    EXPECT_EQ(readFile(configPath()),
              "4\r\nwidth=1280\r\nheight=800\r\nwindowed=1\r\nlanguage=3\r\nalienware=9\r\nrumble=1\r\n"
              "vsync=0\r\ntriggerswap=1\r\njoystick=4\r\nversion=1\r\n");
}

// With the list, a size the list lacks gives way to the selected one on
// saving; without it the file's values stay, -5 x -7 included, for the game
// to refuse (it keeps 1280 x 720 and says so).
TEST_F(AppDelegateTest, ANegativeSizeIsSavedAsTheSelectionOrKept) {
    // Both rounds have a delegate and a view of their own, so nothing carries over from the first
    // save. The round with the list must come first, because clearing modes_ lasts for the rest of
    // the test.
    for (const bool list : {true, false}) {
        writeConfig("1\r\nwidth=-5\r\nheight=-7\r\n");
        if (!list) modes_.modes.clear();
        AppDelegate app{&modes_};
        FakeView view;
        app.InitDirs();
        app.LoadConfig();
        app.SetView(&view);
        app.ApplicationDidFinishLaunching();
        ASSERT_TRUE(app.SaveConfig());
        const LauncherConfig saved = LoadConfigFile(configPath());
        EXPECT_EQ(saved.width, list ? 1920 : -5) << list;
        EXPECT_EQ(saved.height, list ? 1080 : -7) << list;
    }
}

// No selection must not be saved as 0 or -1. The resolution is -1 because the list is empty, the
// language because 42 lies outside the seven entries; 1600 x 900 and 42 still come back from the
// file.
TEST_F(AppDelegateTest, SaveWithoutSelectionsKeepsLoadedValues) {
    writeConfig("4\r\nwidth=1600\r\nheight=900\r\nwindowed=0\r\nlanguage=42\r\nalienware=0\r\nrumble=0\r\n"
                "vsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=0\r\n");
    modes_.modes.clear();  // no list, nothing selected
    start();
    ASSERT_EQ(view_.resolution, -1);
    ASSERT_EQ(view_.language, -1);
    ASSERT_TRUE(app_.SaveConfig());
    const LauncherConfig saved = LoadConfigFile(configPath());
    EXPECT_EQ(saved.width, 1600);
    EXPECT_EQ(saved.height, 900);
    EXPECT_EQ(saved.language, 42);
}

// Sequences of radio choices: O the original version, U the updated game.
struct WarningCase {
    const char* name;
    int loadedVersion;
    std::string choices;
    int warnings;
    int finalVersion;
};

class SaveWarningTest : public AppDelegateTest, public testing::WithParamInterface<WarningCase> {};

// The change from 0 to 1 is what warns, not the click. From version 0, "OUO" passes through 1, 0
// and 1 and warns twice, while "OO" warns once. A file that already says 1 gives no warning for
// "O".
TEST_P(SaveWarningTest, ShowsOncePerSwitchToTheOriginal) {
    const WarningCase& c = GetParam();
    writeConfig("4\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\n"
                "triggerswap=0\r\njoystick=0\r\nversion=" + std::to_string(c.loadedVersion) + "\r\n");
    start();
    // Calls the delegate directly, as onVersionToggled() does in the real window. The fake's
    // versionCell does not follow these calls, so the result is read from Config().
    for (char choice : c.choices) {
        if (choice == 'O')
            app_.OriginalSelected();
        else
            app_.UpdatedSelected();
    }
    EXPECT_EQ(view_.warnings, c.warnings);
    // The delegate's own count has to agree with the warnings the view was asked to show.
    EXPECT_EQ(app_.SaveWarningsShown(), c.warnings);
    EXPECT_EQ(app_.Config().version, c.finalVersion);
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveWarningTest,
                         testing::Values(WarningCase{"Once", 0, "O", 1, 1}, WarningCase{"Twice", 0, "OO", 1, 1},
                                         WarningCase{"BackAndAgain", 0, "OUO", 2, 1},
                                         WarningCase{"AlreadyOriginal", 1, "O", 0, 1},
                                         WarningCase{"UpdatedOnly", 1, "U", 0, 0},
                                         WarningCase{"FromOriginalBackAndAgain", 1, "UO", 1, 1}),
                         [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// --- start, exit and launching -----------------------------------------------------

TEST_F(AppDelegateTest, StartSavesLaunchesAndTerminates) {
    FakeBundle bundle("start-bundle");
    bundle.addProgram("Tarvo70_Original");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();
    start();
    // Set in the view alone: no file was loaded and the default is 0, so a launch of the original
    // proves that Start reads the choice back from the window.
    view_.versionCell = 1;
    app_.OnStartClick();
    EXPECT_EQ(view_.terminations, 1);
    EXPECT_EQ(LoadConfigFile(configPath()).version, 1);
    ASSERT_TRUE(app_.LastLaunch().spawn.started) << app_.LastLaunch().spawn.error;
    // The launcher does not wait for what it starts, so the test waits for the child before
    // reading the mark it leaves.
    EXPECT_EQ(waitForChild(app_.LastLaunch().spawn.pid), 0);
    EXPECT_EQ(readFile(bundle.marker("Tarvo70_Original")), "Tarvo70_Original 0\n") << "started without arguments";
    EXPECT_FALSE(bundle.ran("VelmoraDunmere"));
    app_.WindowWillClose();  // the window's own close notification follows
    EXPECT_EQ(view_.terminations, 1);
}

// A folder in the file's place makes loading report NotAFile and saving fail. Start launches all
// the same; what remains of the failure is one message that names the path, and the exit status
// kExitNotSaved although a program runs.
TEST_F(AppDelegateTest, UnwritableConfigurationStillLaunches) {
    FakeBundle bundle("unwritable-bundle");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();
    kxplat::EnsureFolder(configPath());  // a folder where the file should be
    start();
    EXPECT_EQ(app_.ConfigStatus(), ConfigFileStatus::NotAFile);
    app_.OnStartClick();
    ASSERT_TRUE(app_.LastLaunch().spawn.started);
    EXPECT_EQ(waitForChild(app_.LastLaunch().spawn.pid), 0);
    EXPECT_TRUE(bundle.ran("VelmoraDunmere"));
    EXPECT_EQ(view_.terminations, 1);
    ASSERT_EQ(view_.saveFailures.size(), 1u) << "the window tells the player";
    EXPECT_NE(view_.saveFailures[0].find(configPath()), std::string::npos) << view_.saveFailures[0];
    EXPECT_EQ(app_.ExitStatus(), kExitNotSaved);
    ::rmdir(configPath().c_str());
}

// The new text is well over 32 bytes, so writing breaks off in the middle. The old file must
// survive byte for byte, which rules out writing straight over it.
TEST_F(AppDelegateTest, SaveThatFailsPartWayKeepsTheOldFile) {
    const std::string old = "4\r\nwidth=1280\r\nheight=720\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\n"
                            "rumble=0\r\nvsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=1\r\n";
    writeConfig(old);
    start();
    view_.versionCell = 0;
    {
        // Lives in a block of its own, so the limit has ended when the checks below run.
        kxtest::ScopedFileSizeLimit full(32);  // as a full disk
        EXPECT_FALSE(app_.SaveConfig());
    }
    EXPECT_EQ(readFile(configPath()), old);
    EXPECT_EQ(view_.saveFailures.size(), 1u);
    EXPECT_EQ(app_.ExitStatus(), kExitNotSaved);
}

// A configuration file that cannot be read (a link loop, which stops root
// too; a folder) counts as none: the window shows the defaults, and nothing
// is said.
TEST_F(AppDelegateTest, UnreadableFileCountsAsNone) {
    // Both rounds start the same delegate, so the second also shows that a repeated start gives
    // the defaults again.
    for (OddConfig kind : {OddConfig::LinkLoop, OddConfig::Folder}) {
        makeOddConfig(kind);
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(app_.ConfigStatus(), ConfigFileStatus::Read);
        EXPECT_EQ(err, "");
        EXPECT_EQ(view_.versionCell, 0);
        // The brackets add a missing box as off, so it is this check, for a box that must be on,
        // that proves the window was filled at all.
        EXPECT_TRUE(view_.checks[CheckBox::Vsync]);
        EXPECT_FALSE(view_.checks[CheckBox::Windowed]);
        // Removes the link itself, and an empty folder as well, so the next kind finds the path
        // free.
        std::remove(configPath().c_str());
    }
}

// The default choice is the updated game, while the bundle holds just the original. The launch
// must fail rather than fall back on the program that happens to be there.
TEST_F(AppDelegateTest, MissingProgramStartsNothingAndStillQuits) {
    FakeBundle bundle("missing-bundle");
    bundle.addProgram("Tarvo70_Original");  // the updated game is missing
    bundle.enter();
    start();
    app_.OnStartClick();
    EXPECT_FALSE(app_.LastLaunch().spawn.started);
    // The launch is recorded under the .app name, while the error gives the path of the file that
    // was looked for.
    EXPECT_EQ(app_.LastLaunch().program, "VelmoraDunmere.app");
    // The message names the missing file (it said "VelmoraDunmere.app is not in the bundle").
    EXPECT_EQ(app_.LastLaunch().spawn.error, "the program " + bundle.macos() + "/VelmoraDunmere is missing");
    EXPECT_FALSE(bundle.ran("Tarvo70_Original"));
    // The window says why before it closes.
    EXPECT_EQ(view_.launchFailures, std::vector<std::string>{app_.LastLaunch().spawn.error});
    EXPECT_EQ(view_.terminations, 1);
    EXPECT_EQ(app_.ExitStatus(), kExitNothingStarted);
}

// SetUp() removed the file and start() writes none, so a file found at the end could come only
// from a save on exit.
TEST_F(AppDelegateTest, ExitNeitherSavesNorLaunches) {
    FakeBundle bundle("exit-bundle");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();
    start();
    app_.OnExitClick();
    EXPECT_EQ(view_.terminations, 1);
    EXPECT_FALSE(fileExists(configPath()));
    EXPECT_TRUE(app_.LastLaunch().program.empty());
    EXPECT_FALSE(bundle.ran("VelmoraDunmere"));
    EXPECT_EQ(app_.ExitStatus(), kExitOk) << "leaving by choice is no failure";
}

// "-skip": the program chosen in the file starts at once, without a window.
struct SkipCase {
    const char* name;
    std::string version;         // empty: no configuration file; "fifo", "loop", "folder": such a file
    std::vector<std::string> programs;  // present in the bundle
    std::vector<std::string> args;
    std::string expectedRun;     // empty: nothing started
    // Whether the launcher is expected to ask for its window instead of starting a program at
    // once.
    bool window;
    // Left out by the cases that end well; a launch that fails has to name its status.
    int status = kExitOk;
};

class SkipTest : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipTest, StartsTheChosenProgram) {
    const SkipCase& c = GetParam();
    // This class does not share the fixture above, so it clears the path itself, including a pipe,
    // link or folder left by the case before.
    std::remove(configPath().c_str());
    if (c.version == "fifo")
        makeOddConfig(OddConfig::Fifo);
    else if (c.version == "loop")
        makeOddConfig(OddConfig::LinkLoop);
    else if (c.version == "folder")
        makeOddConfig(OddConfig::Folder);
    else if (!c.version.empty()) writeConfig("4\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\n"
                                        "rumble=0\r\nvsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=" +
                                        c.version + "\r\n");
    FakeBundle bundle(std::string("skip-") + c.name);
    for (const std::string& p : c.programs) bundle.addProgram(p);
    bundle.enter();

    // LauncherMain() takes its arguments as main() gets them, hence the cast. The pointers stay
    // valid because c.args is not changed during the call.
    std::vector<char*> argv;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    FakeModes modes;
    AppDelegate app(&modes);
    bool windowShown = false;
    testing::internal::CaptureStdout();
    // Stands in the place where main() passes RunLauncherWindow(), so no display is needed; it
    // notes that a window would have opened.
    int rc = LauncherMain(static_cast<int>(argv.size()), argv.data(), app, [&](AppDelegate&) {
        windowShown = true;
        return 0;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Usage"), std::string::npos) << "no usage text: " << out;
    EXPECT_EQ(rc, c.status);
    EXPECT_EQ(windowShown, c.window);
    // Waits for the child to end, so that its mark is there before ran() looks for it.
    if (app.LastLaunch().spawn.started) {
        EXPECT_EQ(waitForChild(app.LastLaunch().spawn.pid), 0);
    }
    // Both names are checked in each case, so starting the wrong program, or both, fails too. A
    // case that expects nothing to start matches neither name, and then neither may have run.
    for (const char* program : {"Tarvo70_Original", "VelmoraDunmere"})
        EXPECT_EQ(bundle.ran(program), c.expectedRun == program) << program;
}

const std::vector<std::string> kBoth = {"Tarvo70_Original", "VelmoraDunmere"};

// "-skip" counts at any position, even as the first argument, but must match exactly: "--skip",
// "-Skip" and "-skip=1" open the window. The version follows the same rule as in the window, so -3
// starts the original. A pipe, a link loop or a folder in the file's place leaves the default, the
// updated game.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SkipTest,
    testing::Values(
        SkipCase{"OriginalVersion", "1", kBoth, {"launcher", "-skip"}, "Tarvo70_Original", false},
        SkipCase{"UpdatedGame", "0", kBoth, {"launcher", "-skip"}, "VelmoraDunmere", false},
        SkipCase{"AnyNonZeroIsOriginal", "-3", kBoth, {"launcher", "-skip"}, "Tarvo70_Original", false},
        SkipCase{"NoFileStartsUpdated", "", kBoth, {"launcher", "-skip"}, "VelmoraDunmere", false},
        SkipCase{"SkipAmongOtherArguments", "1", kBoth, {"launcher", "-psn_0", "-skip", "x"}, "Tarvo70_Original",
                 false},
        SkipCase{"SkipAsProgramName", "1", kBoth, {"-skip"}, "Tarvo70_Original", false},
        SkipCase{"MissingProgramStartsNothing", "1", {"VelmoraDunmere"}, {"launcher", "-skip"}, "", false,
                 kExitNothingStarted},
        SkipCase{"PipeIsTreatedAsMissing", "fifo", kBoth, {"launcher", "-skip"}, "VelmoraDunmere", false},
        SkipCase{"LinkLoopCountsAsNone", "loop", kBoth, {"launcher", "-skip"}, "VelmoraDunmere", false},
        SkipCase{"FolderCountsAsNone", "folder", kBoth, {"launcher", "-skip"}, "VelmoraDunmere", false},
        SkipCase{"NearMissShowsWindow", "1", kBoth, {"launcher", "--skip", "-Skip", "-skip=1"}, "", true},
        SkipCase{"NoArgumentShowsWindow", "1", kBoth, {"launcher"}, "", true},
        // Help options are arguments like any other: the window, or with
        // "-skip" the chosen program.
        SkipCase{"HelpShowsWindow", "1", kBoth, {"launcher", "--help"}, "", true},
        SkipCase{"HelpBeforeSkipStartsTheChosenProgram", "1", kBoth, {"launcher", "-h", "-skip"}, "Tarvo70_Original",
                 false}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

#ifdef KX_LAUNCHER_BINARY
// The real program, copied into a bundle beside stand-in programs.
TEST(LauncherProgram, SkipStartsTheRunnerFromItsBundle) {
    writeConfig("4\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\n"
                "triggerswap=0\r\njoystick=0\r\nversion=1\r\n");
    FakeBundle bundle("program-bundle");
    bundle.addProgram("Tarvo70_Original");
    bundle.addProgram("VelmoraDunmere");
    const std::string launcher = bundle.macos() + "/launcher";
    writeFile(launcher, readFile(KX_LAUNCHER_BINARY));
    ::chmod(launcher.c_str(), 0755);
    kxplat::SpawnResult r = kxplat::SpawnProgram(launcher, {"-skip"}, true);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    // The launcher does not wait; give the stand-in the time it needs.
    for (int i = 0; i < 500 && !bundle.ran("Tarvo70_Original"); ++i) ::usleep(10000);
    // The loop above looks up to 500 times, 10 ms apart: a slow machine gets about five seconds,
    // and a quick one goes on as soon as the mark appears.
    EXPECT_TRUE(bundle.ran("Tarvo70_Original"));
    EXPECT_FALSE(bundle.ran("VelmoraDunmere"));
}

// The program's exit status tells scripts what happened; a pipe in the
// file's place must not block it.
TEST(LauncherProgram, ExitStatusSaysWhetherSomethingStarted) {
    // Holds the updated game alone, which serves both halves: the pipe leads to the default
    // choice, which is present, and version=1 then asks for the one that is not.
    FakeBundle bundle("status-bundle");
    bundle.addProgram("VelmoraDunmere");
    const std::string launcher = bundle.macos() + "/launcher";
    writeFile(launcher, readFile(KX_LAUNCHER_BINARY));
    ::chmod(launcher.c_str(), 0755);

    // Opening a pipe for reading normally waits until someone writes to it. A launcher that did so
    // would hang, and this test with it.
    makeOddConfig(OddConfig::Fifo);
    kxplat::SpawnResult r = kxplat::SpawnProgram(launcher, {"-skip"}, true);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, kExitOk) << "a pipe is treated as a missing file";
    for (int i = 0; i < 500 && !bundle.ran("VelmoraDunmere"); ++i) ::usleep(10000);
    EXPECT_TRUE(bundle.ran("VelmoraDunmere"));

    writeConfig("4\r\nwidth=0\r\nheight=0\r\nwindowed=0\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\n"
                "triggerswap=0\r\njoystick=0\r\nversion=1\r\n");  // the runner, which is missing
    // The updated game is still in the bundle, so kExitNothingStarted also shows that the launcher
    // does not fall back on it.
    r = kxplat::SpawnProgram(launcher, {"-skip"}, true);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, kExitNothingStarted);
}
#endif

}  // namespace
}  // namespace kxlauncher
