// The demo game played end to end, as a player's copy runs it: the bundle's
// runner finds the packaged demo beside it and plays the demo's key script
// (the title, moves, a hit, a pickup, F5, more moves, F6) with a fake clock
// and a fixed seed. The run is checked from the outside: its screenshots
// against small references, its log, its sound trace, the saved game it
// leaves and the two state lines the game writes at the save and at the end.
#include "ProgramProcess.h"
#include "ReferenceImage.h"
#include "core/Stream.h"
#include "kxtest/ShownWindow.h"
#include "kxtest/TimeLimits.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <csignal>
#include <functional>

#include <algorithm>
#include <chrono>
#include <link.h>
#include <optional>
#include <regex>
#include <thread>

using namespace programtest;

namespace {

const fs::path kScripts = KX_SOURCE_DIR "/runner/demo/tests";
const fs::path kReferences = KX_SOURCE_DIR "/tests/demo/references";
const fs::path kDifferences = KX_BINARY_DIR "/tests/demo/differences";
const fs::path kLeakSuppressions = KX_SOURCE_DIR "/tests/harness/lsan.supp";
constexpr int32_t kGameId = 7070;
constexpr int32_t kSaveVersion = 540;
const char* const kSaveFile = "_save7070.sav";

struct Script {
    fs::path path;
    int steps = 0;                   // from "# steps N" on the first line
    std::vector<std::string> shots;  // the names of its "shot" lines
};

Script ReadScript(const std::string& name) {
    Script script;
    script.path = kScripts / name;
    std::ifstream in(script.path);
    std::string line;
    std::smatch m;
    if (std::getline(in, line) && std::regex_search(line, m, std::regex(R"(^#\s*steps\s+(\d+))")))
        script.steps = std::stoi(m[1]);
    const std::regex shot(R"(^\s*\d+\s+shot\s+(\S+))");
    while (std::getline(in, line))
        if (std::regex_search(line, m, shot)) script.shots.push_back(m[1]);
    return script;
}

// Under AddressSanitizer: the end of the game closes the display, and Mesa
// then unloads its software driver; what the driver keeps until exit would
// be reported with no module name to match the leak suppressions by. The
// driver preloaded (after the sanitizer's runtime, which must come first)
// stays loaded, so its leaks are suppressed by name and every other leak is
// still reported. Empty in other builds, or when the driver is not found.
std::string KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::string runtime;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (fs::path(name).filename().string().rfind("libasan.so", 0) != 0) return 0;
            *static_cast<std::string*>(out) = name;
            return 1;
        },
        &runtime);
    if (runtime.empty()) return std::string();
    const fs::path folder = fs::canonical(runtime).parent_path();
    for (const fs::path& driver : {folder / "dri" / "swrast_dri.so", fs::path("/usr") / folder.relative_path() /
                                                                          "dri" / "swrast_dri.so"})
        if (fs::exists(driver)) return runtime + " " + driver.string();
#endif
    return std::string();
}

// The environment of a run of the bundle's runner on its demo, with a
// window or without one; its leak suppressions and, under AddressSanitizer
// with a window, the GL driver kept loaded.
std::map<std::string, std::string> RunEnvironment(bool headless) {
    std::map<std::string, std::string> env = {
        {"KX_DIALOG_MODE", "headless"},
        {"KX_DIALOG_OPEN_FILE", ""},
        {"KXRUN_TEST_PACKAGE", ""},  // the bundle's package, as a player runs it
        {"KXRUN_HEADLESS", headless ? "1" : ""},
        {"KXLOG_TRACE", "1"},
        {"KXSOUND_TRACE", "1"},
    };
    // Leaks are checked (a sanitizer build fails on one); those that the
    // system's graphics, windowing and sound libraries keep until exit are
    // suppressed, also when ctest runs without ./test.sh.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    if (lsan == nullptr || std::string(lsan).find("suppressions=") == std::string::npos)
        env["LSAN_OPTIONS"] = std::string(lsan != nullptr ? lsan : "") + ":suppressions=\"" + kLeakSuppressions.string() + "\"";
    if (!headless) {
        const std::string preload = KeepGlDriverLoaded();
        if (!preload.empty()) env["LD_PRELOAD"] = preload;
    }
    return env;
}

// Plays the script in a fresh folder of the test's home (the working folder
// through -KXDir), with a window or without one.
Outcome Play(const Script& script, const fs::path& folder, bool headless) {
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    std::map<std::string, std::string> env = RunEnvironment(headless);
    for (const auto& [name, value] : std::map<std::string, std::string> {
             {"KXRUN_TEST_CLOCK", "fake"},
             {"KXRUN_TEST_SEED", "1"},  // the seed the key script was laid out with
             {"KXRUN_TEST_STEPS", std::to_string(script.steps)},
             {"KXRUN_TEST_SCRIPT", script.path.string()},
             {"KXRUN_TEST_SHOTS", "shots"},
         })
        env[name] = value;
    const std::vector<std::string> args = {"-KXDir", folder.string()};
    Outcome o = runProgram(env, args, folder);
    // A display that is still coming up on a loaded machine gets more tries.
    for (int attempt = 0; attempt < 30 && o.out.find("Couldn't open X11 display") != std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        o = runProgram(env, args, folder);
    }
    return o;
}

// A run without an error line from the start to the end; `steps`: the step
// limit that ended it, or 0 when the game ended before.
void ExpectCleanLog(const Outcome& o, int steps) {
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(errorLines(o.out), std::vector<std::string> {}) << o.out;
    const std::vector<std::string> lines = logMessages(o.out);
    ASSERT_FALSE(lines.empty()) << o.out << o.err;
    EXPECT_EQ(lines.front(), "Starting Application IN : Initialization");
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
    if (steps > 0)
        EXPECT_EQ(countOf(lines, "Test step limit of " + std::to_string(steps) + " steps reached"), 1u) << o.out;
    else
        EXPECT_EQ(countOf(lines, "Test step limit of "), 0u) << o.out;
}

// The trace names each sound by the temporary file its slot was made from
// (the packaged file's name, a number, the extension): the hit's WAV is read
// by OpenAL's loader, the pickup's Ogg by the fallback decoder. The key script
// has one hit and one pickup, so each sound plays once.
void ExpectSoundsPlayed(const Outcome& o) {
    std::map<std::string, bool> created;  // file -> read by OpenAL's loader
    std::map<std::string, int> played;
    const std::regex create(R"(^KXSound :: Creating (OpenAL )?sound (?:from |with )filename - (.*) - -?\d+$)");
    const std::regex play(R"(^KXSound :: Play sound (.*)$)");
    std::stringstream in(o.out);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, m, create))
            created[m[2]] = m[1].matched;
        else if (std::regex_match(line, m, play))
            ++played[m[1]];
    }
    struct Expected {
        const char* pattern;
        bool openAlLoader;
    };
    for (const Expected& e : {Expected {R"(hit\.wav\d*\.wav)", true}, Expected {R"(pickup\.ogg\d*\.ogg)", false}}) {
        const std::regex name(e.pattern);
        std::vector<std::string> files;
        for (const auto& [file, _] : created)
            if (std::regex_match(fs::path(file).filename().string(), name)) files.push_back(file);
        ASSERT_EQ(files.size(), 1u) << e.pattern << " created once\n" << o.out;
        EXPECT_EQ(created[files[0]], e.openAlLoader) << files[0];
        EXPECT_EQ(played[files[0]], 1) << files[0] << " played once\n" << o.out;
    }
}

struct State {
    int32_t x = 0, y = 0, score = 0, lives = 0;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << s.x << " " << s.y << " " << s.score << " " << s.lives;
}

// A state line the game wrote: "x y score lives" and a newline.
std::optional<State> ReadState(const fs::path& path) {
    const std::string text = readFile(path);
    std::smatch m;
    if (!std::regex_match(text, m, std::regex(R"((-?\d+) (-?\d+) (-?\d+) (-?\d+)\n)"))) return std::nullopt;
    return State {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

// The saved game is this game's, in the version the runner writes, and
// holds the score and lives of the state the game wrote at the save.
void ExpectSaveHolds(const fs::path& folder, const State& saved) {
    tarvo::CSTREAM save;
    ASSERT_TRUE(save.LoadFromFile((folder / kSaveFile).string())) << "no " << kSaveFile << " in " << folder;
    try {
        EXPECT_EQ(save.READINTEGER(), kSaveVersion);
        EXPECT_EQ(save.READINTEGER(), kGameId);
        save.READINTEGER();  // room
        save.READINTEGER();  // transition
        EXPECT_EQ(save.READINTEGER(), saved.score);
        EXPECT_EQ(save.READINTEGER(), saved.lives);
    } catch (const tarvo::StreamReadError& e) {
        ADD_FAILURE() << kSaveFile << " is cut short: " << e.what();
    }
}

// The save from F5 and the state after F6: the saved file is this game's, in
// the version the runner writes, and holds the score and lives the game had
// when F5 was pressed; loading it at F6 brought back the position, score and
// lives of that moment (the moves in between are undone).
void ExpectSaveAndLoad(const Outcome& o, const fs::path& folder) {
    // One load, read in full (a refused or damaged file logs an error).
    EXPECT_EQ(countOf(logMessages(o.out), "Finished Loading Game"), 1u) << o.out;
    const std::optional<State> saved = ReadState(folder / "demo_save.txt");
    const std::optional<State> ended = ReadState(folder / "demo_end.txt");
    ASSERT_TRUE(saved) << "demo_save.txt: \"" << readFile(folder / "demo_save.txt") << "\"";
    ASSERT_TRUE(ended) << "demo_end.txt: \"" << readFile(folder / "demo_end.txt") << "\"";
    EXPECT_EQ(*ended, *saved);
    // At F5 (as the key script's comments lay it out): moved from (320, 400)
    // to (284, 400), one gem picked up, one life lost to a hit.
    EXPECT_EQ(*saved, (State {284, 400, 10, 2}));

    ExpectSaveHolds(folder, *saved);
}

// Each shot of a windowed run against the reference of its name. A mismatch
// leaves its pictures in the build's differences folder (only this run's).
void ExpectShotsMatchReferences(const Outcome& o, const fs::path& folder, const Script& script) {
    const bool rewrite = demotest::RewriteReferencesRequested();
    for (const std::string& name : script.shots) {
        for (const char* kind : {".actual.bmp", ".reference.bmp", ".difference.bmp"})
            fs::remove(kDifferences / (name + kind));
        const fs::path shot = folder / "shots" / (name + ".bmp");
        const std::string bytes = readFile(shot);
        std::string error;
        const auto picture = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
        ASSERT_TRUE(picture) << shot << ": " << error << "\n" << o.out << o.err;
        EXPECT_EQ(picture->width, 640) << name;
        EXPECT_EQ(picture->height, 480) << name;
        const std::string mismatch =
            demotest::CheckShot({shot, kReferences / (name + ".bmp"), kDifferences, rewrite});
        EXPECT_EQ(mismatch, "") << name;
    }
    if (rewrite) std::printf("References rewritten in %s: look at them before committing.\n", kReferences.c_str());
}

// A window that went away between the listing and the question about it
// is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The key as the keyboard sends it to the window with the focus: down, held
// for `hold` (none: a tap, down and up at once), up.
void PressKey(Display* display, KeySym key, std::chrono::milliseconds hold) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XSync(display, False);
    if (hold.count() > 0) std::this_thread::sleep_for(hold);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

// Waits until `done` holds, or the time is up.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + kxtest::ScaledSeconds(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class DemoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_ = ReadScript("play.script");
        ASSERT_GT(script_.steps, 0) << script_.path << " has no \"# steps N\" first line";
    }
    static fs::path Folder(const std::string& name) { return fs::path(std::getenv("HOME")) / name; }

    Script script_;
};

}  // namespace

TEST_F(DemoRunTest, PlaysTheScriptWithDisplayAndSound) {
    // The shots the key script takes, one for each part of the game.
    for (const char* name : {"title", "play", "hit", "loaded"})
        EXPECT_EQ(std::count(script_.shots.begin(), script_.shots.end(), name), 1) << name;

    const fs::path folder = Folder("display");
    const Outcome o = Play(script_, folder, false);
    ExpectCleanLog(o, script_.steps);
    ExpectSoundsPlayed(o);
    ExpectSaveAndLoad(o, folder);

    ExpectShotsMatchReferences(o, folder, script_);
}

TEST_F(DemoRunTest, PlaysTheScriptWithoutAWindow) {
    const fs::path folder = Folder("headless");
    const Outcome o = Play(script_, folder, true);
    ExpectCleanLog(o, script_.steps);
    ExpectSoundsPlayed(o);
    ExpectSaveAndLoad(o, folder);
    EXPECT_TRUE(fs::is_empty(folder / "shots")) << "a run without a window draws no shots";
}

// The other road: every life lost, the game-over room, Enter to restart (the
// title as at the start) and Esc, which ends the game before the step limit.
TEST_F(DemoRunTest, LosesEveryLifeRestartsAndQuits) {
    const Script script = ReadScript("gameover.script");
    ASSERT_GT(script.steps, 0) << script.path;
    EXPECT_EQ(script.shots, (std::vector<std::string> {"over", "title"}));
    const fs::path folder = Folder("gameover");
    const Outcome o = Play(script, folder, false);
    ExpectCleanLog(o, 0);
    ExpectShotsMatchReferences(o, folder, script);
}

// F5 as a player presses it: the keys come from the display (its key
// injection, to the runner's window), with the real clock. A tap goes down
// and comes up between two steps, which the game sees as released only;
// a hold is seen pressed. Either way the runner saves the game and the game
// writes the state the save holds.
TEST_F(DemoRunTest, F5FromTheKeyboardWritesTheDemosSave) {
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs a display";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor)) << "the display has no key injection";
    for (const int hold : {0, 150}) {
        SCOPED_TRACE("F5 held " + std::to_string(hold) + " ms");
        const fs::path folder = Folder("keyboard-" + std::to_string(hold));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::map<std::string, std::string> env = RunEnvironment(false);
        env["KXRUN_TEST_STEPS"] = "3600";  // two minutes at most: Esc ends the game before
        const pid_t pid = startProgram(env, {"-KXDir", folder.string()}, folder);
        ASSERT_GT(pid, 0);
        int status = 0;
        const auto ended = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
        bool gone = false;
        const auto running = [&] { return !gone && !(gone = ended()); };
        // The title waits for Enter once the game runs.
        Window window = None;
        EXPECT_TRUE(WaitFor([&] { return !running() || (window = kxtest::FindShownWindow(display, [](Window) { return true; })) != None; },
                            std::chrono::seconds(60)));
        EXPECT_TRUE(WaitFor([&] { return !running() || readFile(folder / "stdout.txt").find("In Mainloop") !=
                                                           std::string::npos; },
                            std::chrono::seconds(60)));
        if (running() && window != None) {
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            PressKey(display, XK_Return, std::chrono::milliseconds(300));
            std::this_thread::sleep_for(kxtest::ScaledSeconds(std::chrono::seconds(1)));  // the play room
            PressKey(display, XK_F5, std::chrono::milliseconds(hold));
            EXPECT_TRUE(WaitFor([&] { return !running() || fs::exists(folder / "demo_save.txt"); },
                                std::chrono::seconds(20)));
            PressKey(display, XK_Escape, std::chrono::milliseconds(0));
        }
        if (!WaitFor([&] { return !running(); }, std::chrono::seconds(60))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end on Esc";
        }
        const Outcome o = programOutcome(status, folder);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(errorLines(o.out), std::vector<std::string> {}) << o.out;
        EXPECT_TRUE(fs::exists(folder / kSaveFile)) << "the runner saved no game";
        const std::optional<State> saved = ReadState(folder / "demo_save.txt");
        ASSERT_TRUE(saved) << "demo_save.txt: \"" << readFile(folder / "demo_save.txt") << "\"\n" << o.out;
        ExpectSaveHolds(folder, *saved);
    }
    XCloseDisplay(display);
}
