#pragma once
// The bundle's game program played by a key script under the test switches
// (fake clock, seed 1, shots into "shots", the frame summary into a file of
// the run's folder), with a home and a data folder of the run's own; and the
// frame summaries read back. Shared by the programs that play the slice and
// the road.
#include "ProgramProcess.h"

#include <chrono>
#include <thread>
#include "kxtest/Commands.h"

namespace gamerun {

using programtest::Outcome;
namespace fs = std::filesystem;

inline const fs::path kLeakSuppressions = KX_SOURCE_DIR "/tests/harness/lsan.supp";

struct Run {
    fs::path folder;          // emptied first; holds home/, shots/ and the summary
    fs::path script;          // the key script played
    bool headless = false;    // SDL's off-screen driver instead of a window
    std::string trace = "slice.trace";  // the summary's name in the folder
    // The player's saved window ("velmora.cfg": width, height, windowed), when given.
    std::string window;
    // A data folder of an earlier run the run starts with (its "Velmora Dunmere" folder is copied).
    fs::path earlierData;
    // Runs the program through this shell command instead (`"$0"` is the data
    // folder, `"$1"` the program), when given.
    std::string wrapper;
};

// The run's data folder (XDG_DATA_HOME) and the game's folder in it.
inline fs::path DataFolder(const fs::path& folder) { return folder / "home" / "data"; }
inline fs::path GameFolder(const fs::path& folder) { return DataFolder(folder) / "Velmora Dunmere"; }

inline Outcome Play(const Run& run) {
    fs::remove_all(run.folder);
    fs::create_directories(run.folder / "home");
    if (run.earlierData.empty()) fs::create_directories(GameFolder(run.folder));  // the launcher's folder
    if (!run.earlierData.empty()) {
        fs::create_directories(DataFolder(run.folder));
        fs::copy(run.earlierData, GameFolder(run.folder), fs::copy_options::recursive);
    }
    if (!run.window.empty()) {
        fs::create_directories(GameFolder(run.folder));
        std::ofstream(GameFolder(run.folder) / "velmora.cfg", std::ios::binary) << run.window;
    }
    std::map<std::string, std::string> env = {
        {"HOME", (run.folder / "home").string()},
        {"XDG_DATA_HOME", DataFolder(run.folder).string()},
        {"ALSOFT_DRIVERS", "null"},
        {"KXGAME_HEADLESS", run.headless ? "1" : ""},
        {"KXGAME_TEST_CLOCK", "fake"},
        {"KXGAME_TEST_SEED", "1"},
        {"KXGAME_TEST_SCRIPT", run.script.string()},
        {"KXGAME_TEST_SHOTS", "shots"},
        {"KXGAME_TEST_TRACE", run.trace},
    };
    const char* lsan = std::getenv("LSAN_OPTIONS");
    if (lsan == nullptr || std::string(lsan).find("suppressions=") == std::string::npos)
        env["LSAN_OPTIONS"] = std::string(lsan != nullptr ? lsan : "") + ":suppressions=\"" + kLeakSuppressions.string() + "\"";
    const auto once = [&] {
        if (run.wrapper.empty()) return programtest::runProgram(env, {}, run.folder, KX_GAME_PROGRAM);
        return programtest::runProgram(env, {"-c", run.wrapper, DataFolder(run.folder).string(), KX_GAME_PROGRAM},
                                       run.folder, "/bin/sh");
    };
    Outcome o = once();
    // A display still coming up on a loaded machine gets more tries.
    for (int attempt = 0; attempt < 30 && o.status != 0 && o.out.find("Couldn't open") != std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        o = once();
    }
    return o;
}

inline std::vector<std::string> Fields(const std::string& line) {
    std::stringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    return f;
}

// The lines of frames up to `last`.
inline std::string FramesUpTo(const std::string& trace, int last) {
    std::stringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (std::stoi(line) <= last) out += line + "\n";
    return out;
}

// gamesim's summary of the script on the content pack, into `into`.
inline std::string GamesimTrace(const fs::path& script, const fs::path& into) {
    if (kxtest::RunCommand({KX_GAMESIM, "--keys", script.string(), "--trace"}, {into.string(), ""}) != 0) return "";
    return programtest::readFile(into);
}

}  // namespace gamerun
