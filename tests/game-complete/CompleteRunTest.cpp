// The road through the compiled game as a player's copy runs it: the
// bundle's program plays tests/game-complete/play.script under the test
// switches (fake clock, fixed seed) in a window, and without one. Checked
// from the outside: the script's shots against small references made by our
// own run (the demo test's reduction and tolerance), the frame summary of
// each run against the committed one (so the headless run's is the
// window's, byte for byte), and gamesim's summary of the same script on the
// same pack. Then the saves: they go to the run's own data folder, whole, and
// a data folder that refuses writes leaves the road as it was, said on
// standard error; the results' save is on disk before the next level, so a
// kill there keeps it, and a folder that fills up on the way says so then.
//
// Each road played is its own CTest entry (a test suite of its own, chosen
// by --gtest_filter; CMakeLists.txt): the window's, the headless one that
// the checks of its saves share, the one on a folder that refuses writes and
// the one whose folder fills up.
#include "ReferenceImage.h"
#include "ScriptedGameRun.h"

#include <cstring>
#include <set>

using namespace programtest;

namespace {

const fs::path kScript = KX_SOURCE_DIR "/tests/game-complete/play.script";
const fs::path kAgainScript = KX_SOURCE_DIR "/tests/game-complete/again.script";
const fs::path kReferences = KX_SOURCE_DIR "/tests/game-complete/references";
const fs::path kDifferences = KX_BINARY_DIR "/tests/game-complete/differences";
const fs::path kRuns = KX_BINARY_DIR "/tests/game-complete";
constexpr const char* kTrace = "road.trace";

gamerun::Run Road(const std::string& name, bool headless) {
    gamerun::Run run;
    run.folder = kRuns / name;
    run.script = kScript;
    run.headless = headless;
    run.trace = kTrace;
    return run;
}

// The names of the script's `shot` lines, in order.
std::vector<std::string> ShotNames(const fs::path& script) {
    std::vector<std::string> names;
    std::stringstream in(readFile(script));
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = gamerun::Fields(line);
        if (f.size() == 3 && f[0][0] != '#' && f[1] == "shot") names.push_back(f[2]);
    }
    return names;
}

// Each shot of the script against its reference; an empty text when all match.
void CheckShots(const fs::path& script, const fs::path& shots) {
    const bool rewrite = demotest::RewriteReferencesRequested();
    fs::create_directories(kDifferences);
    const std::vector<std::string> names = ShotNames(script);
    EXPECT_GE(names.size(), 2u) << script;
    for (const std::string& name : names) {
        EXPECT_EQ(demotest::CheckShot({shots / (name + ".bmp"), kReferences / (name + ".bmp"), kDifferences, rewrite}),
                  "")
            << name;
    }
}

// The road's next level: the results of the first level lead there through
// rooms 81 and 85 (the script's comments).
constexpr int kNextLevelRoom = 24;

// The shell lines that start the program ("$1") in the background and wait
// until its frame summary enters a room: `wait_room N`, status 3 when the
// program ended first.
constexpr const char* kWaitRoom =
    "\"$1\" & pid=$!\n"
    "wait_room() {\n"
    "  until grep -q \"^[0-9]* room $1 \" road.trace 2>/dev/null; do\n"
    "    kill -0 $pid 2>/dev/null || { wait $pid; exit 3; }\n"
    "    sleep 0.05\n"
    "  done\n"
    "}\n";

// Where the headless road leaves a copy of its game folder as it was when
// the next level's room was entered: what a kill (SIGKILL, no exit save)
// there would have left on disk.
fs::path AtNextLevel(const fs::path& folder) { return folder / "at-next-level"; }

// The road played once without a window (SDL's off-screen driver) on a fresh
// data folder, shared by the tests of its suite: its summary, the saves it
// left, the data folder a second start begins with and the copy of its
// folder at the next level come from the one run.
struct HeadlessRoad {
    gamerun::Run run;
    Outcome outcome;
};

const HeadlessRoad& PlayedHeadless() {
    static const HeadlessRoad road = [] {
        HeadlessRoad played{Road("headless", true), {}};
        played.run.wrapper = std::string(kWaitRoom) + "wait_room " + std::to_string(kNextLevelRoom) +
                             "\ncp -R \"$0/Velmora Dunmere\" \"" + AtNextLevel(played.run.folder).string() +
                             "\" || { kill -9 $pid; exit 4; }\nwait $pid\n";
        played.outcome = gamerun::Play(played.run);
        return played;
    }();
    return road;
}

// The summary against its committed reference (rewritten when asked).
void CheckTrace(const std::string& trace, const std::string& reference) {
    if (demotest::RewriteReferencesRequested()) {
        std::ofstream(kReferences / reference, std::ios::binary) << trace;
    } else {
        EXPECT_EQ(trace, readFile(kReferences / reference));
    }
}

TEST(GameCompleteRun, PlaysTheRoadInAWindow) {
    const gamerun::Run window = Road("window", false);
    const Outcome o = gamerun::Play(window);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    CheckShots(kScript, window.folder / "shots");
    const std::string trace = readFile(window.folder / kTrace);
    ASSERT_FALSE(trace.empty()) << o.out << o.err;
    CheckTrace(trace, kTrace);

    // gamesim on the same pack: the same summary over the whole script, the
    // facing of the player's first frame in each room included (aimed from
    // the display's size, which gamesim has as the program has it).
    const std::string sim = gamerun::GamesimTrace(kScript, kRuns / "gamesim.trace");
    ASSERT_FALSE(sim.empty());
    EXPECT_EQ(trace, sim);
}

// Without a window: the same frames as the window's run, whose summary is
// the committed one.
TEST(GameCompleteHeadless, PlaysTheRoadWithoutAWindow) {
    const HeadlessRoad& headless = PlayedHeadless();
    ASSERT_EQ(headless.outcome.status, 0) << headless.outcome.out << headless.outcome.err;
    const std::string trace = readFile(headless.run.folder / kTrace);
    ASSERT_FALSE(trace.empty()) << headless.outcome.out << headless.outcome.err;
    CheckTrace(trace, kTrace);
}

// The rooms a frame summary passes, in order, each once per visit.
std::vector<int> RoomsInOrder(const std::string& trace) {
    std::vector<int> rooms;
    std::stringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = gamerun::Fields(line);
        if (f.size() < 3 || f[1] != "room") continue;
        const int room = std::stoi(f[2]);
        if (rooms.empty() || rooms.back() != room) rooms.push_back(room);
    }
    return rooms;
}

// The fields of the summary's lines in `room`, in order.
std::vector<std::vector<std::string>> LinesIn(const std::string& trace, int room) {
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = gamerun::Fields(line);
        if (f.size() >= 3 && f[1] == "room" && std::stoi(f[2]) == room) lines.push_back(std::move(f));
    }
    return lines;
}

// Every file under `folder`, by its path there.
std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

// The shell line that runs the program ("$1") with the data folder ("$0")
// refusing writes: a read-only bind mount in a mount namespace of its own
// (an owner's mode does not bind root), else the folder's mode for another
// user. 77 when this machine can do neither.
constexpr const char* kReadOnlyData =
    "if [ \"$(id -u)\" != 0 ]; then chmod -R a-w \"$0\" || exit 77; exec \"$1\"; fi; "
    "exec unshare -m sh -c 'mount --make-rprivate / && mount --bind \"$0\" \"$0\" && "
    "mount -o remount,bind,ro \"$0\" || exit 77; exec \"$1\"' \"$0\" \"$1\"";

// The saves the road writes (the settings, the save file made at the first
// start, written again at every start and at the exit) go to the run's own
// data folder and nowhere else, whole: the save file at its full size and no
// temporary file left beside it; beside them only the log and the empty
// file that holds the folder for one copy of the game.
TEST(GameCompleteHeadless, SavesGoToTheRunsOwnFolder) {
    const gamerun::Run& first = PlayedHeadless().run;
    const Outcome& o = PlayedHeadless().outcome;
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const fs::path game = gamerun::GameFolder(first.folder);
    EXPECT_EQ(FilesUnder(first.folder / "home"),
              (std::set<std::string>{"data/Velmora Dunmere/SaveData.sav", "data/Velmora Dunmere/debug.log",
                                     "data/Velmora Dunmere/velmora.lock"}));
    EXPECT_EQ(fs::file_size(game / "SaveData.sav"), 0x40000u);
}

// A run with its data folder refusing writes plays the same road (the
// committed summary), says once on standard error that the game could not
// be saved (naming the save file and the system's reason), and leaves the
// earlier save (of a short first run) as it was.
TEST(GameCompleteRefused, ARefusedSavePlaysOn) {
    gamerun::Run first = Road("saves-first", true);
    first.script = kRuns / "saves-first.script";
    std::ofstream(first.script) << "30 quit\n";
    first.trace = "first.trace";
    const Outcome o = gamerun::Play(first);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const fs::path game = gamerun::GameFolder(first.folder);
    ASSERT_TRUE(fs::exists(game / "SaveData.sav")) << o.out << o.err;

    gamerun::Run refused = Road("saves-refused", true);
    refused.earlierData = game;
    refused.wrapper = kReadOnlyData;
    const Outcome r = gamerun::Play(refused);
    if (r.status == 77) GTEST_SKIP() << "this machine cannot make a folder refuse writes: " << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string trace = readFile(refused.folder / kTrace);
    ASSERT_FALSE(trace.empty()) << r.out << r.err;
    EXPECT_EQ(trace, readFile(kReferences / kTrace));
    const fs::path refusedGame = gamerun::GameFolder(refused.folder);
    std::stringstream err(r.err);
    int said = 0;
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("The game could not be saved: ", 0) != 0) continue;
        ++said;
        EXPECT_NE(line.find((refusedGame / "SaveData.sav").string() + ": Read-only file system"), std::string::npos)
            << line;
    }
    EXPECT_EQ(said, 1) << r.err;
    // The folder closed to writing is still held for this copy.
    EXPECT_EQ(r.err.find("cannot be held"), std::string::npos) << r.err;
    EXPECT_EQ(FilesUnder(refused.folder / "home"),
              (std::set<std::string>{"data/Velmora Dunmere/SaveData.sav", "data/Velmora Dunmere/debug.log",
                                     "data/Velmora Dunmere/velmora.lock"}));
    EXPECT_EQ(readFile(refusedGame / "SaveData.sav"), readFile(game / "SaveData.sav"));
    EXPECT_EQ(readFile(refusedGame / "debug.log"), readFile(game / "debug.log"));
    fs::permissions(gamerun::DataFolder(refused.folder), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(refusedGame, fs::perms::owner_all, fs::perm_options::add);
}

// The files of a save (SaveData.sav: a flag byte, then records of a 32-bit
// name length, the name, a 32-bit size and the bytes, up to the end marker
// 0xDEADBEEF), by name; empty when it does not read so.
std::map<std::string, std::string> SavedFiles(const fs::path& save) {
    const std::string bytes = readFile(save);
    std::map<std::string, std::string> files;
    size_t at = 1;
    const auto word = [&](uint32_t& value) {
        if (at + 4 > bytes.size()) return false;
        std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    for (uint32_t length = 0; word(length) && length != 0xDEADBEEFu;) {
        if (at + length > bytes.size()) return {};
        const std::string name = bytes.substr(at, length);
        at += length;
        uint32_t size = 0;
        if (!word(size) || at + size > bytes.size()) return {};
        files[name] = bytes.substr(at, size);
        at += size;
    }
    return files;
}

// A second start on the data folder of a first run of the whole road: the
// title's first page, the options page's volume row and the level select
// (the next level under the cursor and open, the one after it locked, the
// play modes), in shots against references and in the summary against its
// committed one; Return there starts the next level. The
// first run saved the next level unlocked; what it saved is still saved after
// the second (the levels unlocked, the
// settings, the achievement flags), but for the level's message list
// ("stats.sav"), which the title empties and each room start writes again;
// and the volume row writes the volumes the first run left.
TEST(GameCompleteHeadless, ASecondStartKeepsWhatTheFirstRunSaved) {
    const gamerun::Run& first = PlayedHeadless().run;
    const Outcome& o = PlayedHeadless().outcome;
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const fs::path firstGame = gamerun::GameFolder(first.folder);
    std::map<std::string, std::string> saved = SavedFiles(firstGame / "SaveData.sav");
    // The road took the first level's results into the next level: the
    // unlocked-level flags (global 197, one character a level, the second
    // line of "saves.dat") hold the first level and the next.
    std::stringstream progress(saved["saves.dat"]);
    std::string flags;
    std::getline(progress, flags);
    std::getline(progress, flags);
    EXPECT_EQ(flags, "11000000000000000000") << saved["saves.dat"];

    gamerun::Run again = Road("again", true);
    again.script = kAgainScript;
    again.trace = "again.trace";
    again.earlierData = firstGame;
    const Outcome a = gamerun::Play(again);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    CheckShots(kAgainScript, again.folder / "shots");
    const std::string trace = readFile(again.folder / again.trace);
    ASSERT_FALSE(trace.empty()) << a.out << a.err;
    CheckTrace(trace, again.trace);
    EXPECT_NE(trace.find(" room 76 "), std::string::npos) << trace;
    // The title, the level select, room 18, the level's title card, which the
    // menu leaves for once Return has started the next level (unlocked, under
    // the cursor), and room 16, where the card goes: its alarm's 300 frames,
    // 36 of fade-out and the frame that asks for the room.
    EXPECT_EQ(RoomsInOrder(trace), (std::vector<int>{1, 76, 18, 16})) << trace;
    const auto card = LinesIn(trace, 18), level = LinesIn(trace, 16);
    ASSERT_FALSE(card.empty() || level.empty()) << trace;
    EXPECT_EQ(std::stoi(level.front()[0]) - std::stoi(card.front()[0]), 337) << trace;
    // The level started so has its player (x, y: fields 12 and 13), who walks
    // right from its start.
    ASSERT_TRUE(level.front().size() > 13 && level.back().size() > 13) << trace;
    EXPECT_EQ(level.front()[12] + " " + level.front()[13], "400 400") << trace;
    EXPECT_GT(std::stod(level.back()[12]), 400) << trace;
    EXPECT_EQ(level.back()[13], "400") << trace;

    const std::map<std::string, std::string> kept = SavedFiles(gamerun::GameFolder(again.folder) / "SaveData.sav");
    saved.erase("stats.sav");
    for (const auto& [name, bytes] : saved) {
        const auto it = kept.find(name);
        EXPECT_TRUE(it != kept.end() && it->second == bytes) << name;
    }
    // Leaving the volume row saves the volumes it shows, in hundredths: the
    // defaults the first run left (100 %, and the second volume's 100 %).
    EXPECT_EQ(kept.count("volume.dat") != 0 ? kept.at("volume.dat") : "none", "100\n100");
}

// The unlocked-level flags (the second line of "saves.dat") of a save file;
// "none" when it holds no progress file.
std::string LevelFlags(const fs::path& save) {
    const std::map<std::string, std::string> files = SavedFiles(save);
    const auto it = files.find("saves.dat");
    if (it == files.end()) return "none";
    std::stringstream progress(it->second);
    std::string flags;
    std::getline(progress, flags);
    std::getline(progress, flags);
    return flags;
}

// The results' save reaches the disk while the game plays: as the save
// file was when the headless road entered the next level's room (what a
// kill, SIGKILL with no exit save, there leaves), it holds the finished
// level; a start on that folder reads it whole (nothing set aside) and keeps
// it.
TEST(GameCompleteHeadless, AKillInTheNextLevelKeepsTheFinishedLevel) {
    const HeadlessRoad& road = PlayedHeadless();
    ASSERT_EQ(road.outcome.status, 0) << road.outcome.out << road.outcome.err;
    const fs::path game = AtNextLevel(road.run.folder);
    EXPECT_EQ(LevelFlags(game / "SaveData.sav"), "11000000000000000000");

    gamerun::Run again = Road("killed-again", true);
    again.script = kRuns / "quit.script";
    std::ofstream(again.script) << "30 quit\n";
    again.trace = "again.trace";
    again.earlierData = game;
    const Outcome a = gamerun::Play(again);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    const fs::path restarted = gamerun::GameFolder(again.folder);
    EXPECT_FALSE(fs::exists(restarted / "SaveData.sav.bad"));
    EXPECT_EQ(LevelFlags(restarted / "SaveData.sav"), "11000000000000000000");
}

// A data folder that fills up during the first level: the results' save
// fails and that is said on standard error at once, once, with the system's
// reason (the program is killed in the next level, before any exit save).
// The folder is a small file system of a mount namespace of its own, filled
// once the first level's room is entered.
TEST(GameCompleteFull, AFolderFullMidRoadIsSaidWhenTheResultsSaveFails) {
    gamerun::Run full = Road("full", true);
    full.wrapper = std::string("[ \"$(id -u)\" = 0 ] || exit 77\n") +
                   "exec unshare -m sh -c '"
                   "mount --make-rprivate / && mkdir -p \"$0\" && mount -t tmpfs -o size=4m tmpfs \"$0\" || exit 77\n" +
                   kWaitRoom +
                   "wait_room 12\n"
                   "cat /dev/zero > \"$0/filler\" 2>/dev/null\n"
                   "wait_room " + std::to_string(kNextLevelRoom) + "\n"
                   "kill -9 $pid; wait $pid; exit 0' \"$0\" \"$1\"\n";
    const Outcome o = gamerun::Play(full);
    if (o.status == 77) GTEST_SKIP() << "this machine cannot mount a small file system: " << o.err;
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    std::stringstream err(o.err);
    int said = 0;
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("The game could not be saved: ", 0) != 0) continue;
        ++said;
        EXPECT_NE(line.find(gamerun::GameFolder(full.folder).string()), std::string::npos) << line;
        EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
    }
    EXPECT_EQ(said, 1) << o.err;
}

}  // namespace
