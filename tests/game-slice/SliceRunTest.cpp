// The first playable slice as a player's copy runs it: the bundle's program
// plays tests/game-slice/slice.script under the test switches (fake clock,
// fixed seed) in a window, then without one. Checked from the outside: the
// shots of the title and of room 131 against small references made by our
// own run (the demo test's reduction and tolerance), the frame summary
// against the committed one, the headless run's summary against the
// window's, and gamesim's summary of the same script on the same pack (the
// same over the whole script, the kill and the wall included).
#include "ProgramProcess.h"
#include "ReferenceImage.h"

#include <chrono>
#include <thread>

using namespace programtest;

namespace {

const fs::path kScript = KX_SOURCE_DIR "/tests/game-slice/slice.script";
const fs::path kReferences = KX_SOURCE_DIR "/tests/game-slice/references";
const fs::path kDifferences = KX_BINARY_DIR "/tests/game-slice/differences";
const fs::path kLeakSuppressions = KX_SOURCE_DIR "/tests/harness/lsan.supp";

Outcome Play(const fs::path& folder, bool headless) {
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    std::map<std::string, std::string> env = {
        {"HOME", (folder / "home").string()},
        {"XDG_DATA_HOME", (folder / "home" / "data").string()},
        {"ALSOFT_DRIVERS", "null"},
        {"KXGAME_HEADLESS", headless ? "1" : ""},
        {"KXGAME_TEST_CLOCK", "fake"},
        {"KXGAME_TEST_SEED", "1"},
        {"KXGAME_TEST_SCRIPT", kScript.string()},
        {"KXGAME_TEST_SHOTS", "shots"},
        {"KXGAME_TEST_TRACE", "slice.trace"},
    };
    const char* lsan = std::getenv("LSAN_OPTIONS");
    if (lsan == nullptr || std::string(lsan).find("suppressions=") == std::string::npos)
        env["LSAN_OPTIONS"] = std::string(lsan != nullptr ? lsan : "") + ":suppressions=" + kLeakSuppressions.string();
    Outcome o = runProgram(env, {}, folder, KX_GAME_PROGRAM);
    // A display still coming up on a loaded machine gets more tries.
    for (int attempt = 0; attempt < 30 && o.status != 0 && o.out.find("Couldn't open") != std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        o = runProgram(env, {}, folder, KX_GAME_PROGRAM);
    }
    return o;
}

// The lines of frames up to `last`.
std::string FramesUpTo(const std::string& trace, int last) {
    std::stringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (std::stoi(line) <= last) out += line + "\n";
    return out;
}

// The summary without frame 58's facing (the 17th field): until the level
// control's first draw the player aims at the point its create takes from the
// display's size, the monitor's in the program and a fixed one in gamesim.
std::string WithoutOpeningFacing(const std::string& trace) {
    std::stringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::stringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 16 && f[0] == "58") f[16] = "-";
        for (size_t i = 0; i < f.size(); ++i) out += (i == 0 ? "" : " ") + f[i];
        out += "\n";
    }
    return out;
}

TEST(GameSliceRun, PlaysTheSliceInAWindowAndWithout) {
    const fs::path window = KX_BINARY_DIR "/tests/game-slice/window";
    const Outcome o = Play(window, false);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const bool rewrite = demotest::RewriteReferencesRequested();
    fs::create_directories(kDifferences);
    for (const std::string name : {"title", "level"}) {
        EXPECT_EQ(demotest::CheckShot({window / "shots" / (name + ".bmp"), kReferences / (name + ".bmp"), kDifferences,
                                       rewrite}),
                  "")
            << name;
    }
    const std::string trace = readFile(window / "slice.trace");
    ASSERT_FALSE(trace.empty()) << o.out << o.err;
    if (rewrite) {
        std::ofstream(kReferences / "slice.trace", std::ios::binary) << trace;
    } else {
        EXPECT_EQ(trace, readFile(kReferences / "slice.trace"));
    }

    // Without a window (SDL's off-screen driver): the same frames.
    const fs::path headless = KX_BINARY_DIR "/tests/game-slice/headless";
    const Outcome h = Play(headless, true);
    ASSERT_EQ(h.status, 0) << h.out << h.err;
    EXPECT_EQ(readFile(headless / "slice.trace"), trace);

    // gamesim on the same pack: the same summary over the whole script, from
    // the title to room 131 (named on frame 57), the kill (frame 78: 200 x (1 + 2),
    // the actor chasing the player) and the
    // wall block, but for the display-sized aim of frame 58.
    const fs::path sim = KX_BINARY_DIR "/tests/game-slice/gamesim.trace";
    const std::string command = std::string(KX_GAMESIM) + " --keys '" + kScript.string() + "' --trace > '" +
                                sim.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string road = FramesUpTo(trace, 57);
    EXPECT_NE(road.find("\n57 room 131 "), std::string::npos) << road;
    EXPECT_EQ(road, FramesUpTo(readFile(sim), 57));
    EXPECT_NE(trace.find("\n78 room 131 g105 600 g130 1 g48 1 g76 1 "), std::string::npos) << trace;
    EXPECT_EQ(WithoutOpeningFacing(trace), WithoutOpeningFacing(readFile(sim)));
}

}  // namespace
