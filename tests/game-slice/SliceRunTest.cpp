// The first playable slice as a player's copy runs it: the bundle's program
// plays tests/game-slice/slice.script under the test switches (fake clock,
// fixed seed) in a window, then without one. Checked from the outside: the
// shots of the title and of room 131 against small references made by our
// own run (the demo test's reduction and tolerance), the frame summary
// against the committed one, the headless run's summary against the
// window's, and gamesim's summary of the same script on the same pack (the
// same over the whole script, the kill and the wall included).
#include "ReferenceImage.h"
#include "ScriptedGameRun.h"

using namespace programtest;

namespace {

const fs::path kScript = KX_SOURCE_DIR "/tests/game-slice/slice.script";
const fs::path kReferences = KX_SOURCE_DIR "/tests/game-slice/references";
const fs::path kDifferences = KX_BINARY_DIR "/tests/game-slice/differences";

// `window`, when given, is the player's saved window ("velmora.cfg": width,
// height, windowed); `script` the key script played.
Outcome Play(const fs::path& folder, bool headless, const fs::path& script = kScript, const std::string& window = "") {
    gamerun::Run run;
    run.folder = folder;
    run.script = script;
    run.headless = headless;
    run.window = window;
    return gamerun::Play(run);
}

// The slice played once in a window, shared by the tests below: its shots
// and its summary come from the one run.
struct WindowRun {
    fs::path folder;
    Outcome outcome;
};

const WindowRun& PlayedInAWindow() {
    static const WindowRun run = [] {
        WindowRun played{KX_BINARY_DIR "/tests/game-slice/window", {}};
        played.outcome = Play(played.folder, false);
        return played;
    }();
    return run;
}

using gamerun::FramesUpTo;

TEST(GameSliceRun, PlaysTheSliceInAWindowAndWithout) {
    const fs::path& window = PlayedInAWindow().folder;
    const Outcome& o = PlayedInAWindow().outcome;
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
    // the title to room 131 (named on frame 57), the walk round the column
    // and the kill (frame 200: 200 x (1 + 2), the actor chasing the player it
    // has just seen), the display-sized aim of frame 58 included.
    const fs::path sim = KX_BINARY_DIR "/tests/game-slice/gamesim.trace";
    ASSERT_FALSE(gamerun::GamesimTrace(kScript, sim).empty());
    const std::string road = FramesUpTo(trace, 57);
    EXPECT_NE(road.find("\n57 room 131 "), std::string::npos) << road;
    EXPECT_EQ(road, FramesUpTo(readFile(sim), 57));
    EXPECT_NE(trace.find("\n200 room 131 g105 600 g130 1 g48 1 g76 1 "), std::string::npos) << trace;
    EXPECT_EQ(trace, readFile(sim));
}

std::unique_ptr<tarvo::TBITMAP> ReadShot(const fs::path& path, std::string& error) {
    const std::string bytes = readFile(path);
    return tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
}

// The mean colour of the 5 x 5 box around (x, y) of a shot, channels 0-255.
struct Mean {
    int r = 0, g = 0, b = 0;
};
Mean MeanAround(const tarvo::TBITMAP& shot, int x, int y) {
    long sum[3] = {0, 0, 0};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const uint32_t p = shot.Pixel(x + dx, y + dy);
            for (int c = 0; c < 3; ++c) sum[c] += p >> (8 * c) & 0xFF;
        }
    return {int(sum[0] / 25), int(sum[1] / 25), int(sum[2] / 25)};
}

// The pack's placeholder sprites say what they are: in the slice's shots the
// player is a figure of a colour of its own (never red or grey), the actor a
// red figure and the wall blocks solid grey. Frame 199 (the room still lit
// dimly) holds the player and the actor side by side past the column; on
// frame 215 the actor is down and the light is up over the player and the
// room's walls (the border's right side). The points are where the fake
// clock and the fixed seed put them on the screen. The shots are those of
// the window run above.
TEST(GameSliceRun, ThePlayerTheActorAndAWallShowInDistinctColours) {
    const fs::path& folder = PlayedInAWindow().folder;
    const Outcome& o = PlayedInAWindow().outcome;
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const fs::path shots = folder / "shots";
    std::string error;
    const auto meet = ReadShot(shots / "meet.bmp", error);
    const auto strike = ReadShot(shots / "strike.bmp", error);
    ASSERT_TRUE(meet && strike) << error;
    auto dominant = [](const Mean& m, int Mean::*channel) {
        int others = 0;
        for (int Mean::*c : {&Mean::r, &Mean::g, &Mean::b})
            if (c != channel) others = std::max(others, m.*c);
        return m.*channel >= 12 && m.*channel > 2 * others;
    };
    const Mean player = MeanAround(*meet, 620, 330), actor = MeanAround(*meet, 654, 320);
    const int playerLow = std::min({player.r, player.g, player.b}), playerHigh = std::max({player.r, player.g, player.b});
    EXPECT_TRUE(playerHigh - playerLow > 80 && player.b > player.r)
        << "player " << player.r << " " << player.g << " " << player.b;
    EXPECT_TRUE(dominant(actor, &Mean::r)) << "actor " << actor.r << " " << actor.g << " " << actor.b;
    const Mean lit = MeanAround(*strike, 614, 360), wall = MeanAround(*strike, 1232, 400);
    const int wallLow = std::min({wall.r, wall.g, wall.b}), wallHigh = std::max({wall.r, wall.g, wall.b});
    EXPECT_TRUE(wallLow >= 48 && wallHigh - wallLow <= 40) << "wall " << wall.r << " " << wall.g << " " << wall.b;
    const int litLow = std::min({lit.r, lit.g, lit.b}), litHigh = std::max({lit.r, lit.g, lit.b});
    EXPECT_GT(litHigh - litLow, 80) << "player " << lit.r << " " << lit.g << " " << lit.b << " is no grey";
    EXPECT_GT(lit.b, lit.r) << "player " << lit.r << " " << lit.g << " " << lit.b << " is no red";
}

// The facing (variable 43) of the player a frame after each click in room
// 131, in windows that are not 16:9: window points are mapped over the
// picture (1024 x 576 at y = 96; in the 8:3 window of 1280 x 480, 853 1/3
// wide at x = 213 1/3), points on the bars at the picture's edge. Mapped over
// the whole window the 1024 x 768 clicks gave 156.93 and 337.34, the 8:3
// one 153.43. (A saved 1600 x 600 window opens so on Xvfb's 1280 x 1024
// screen, the largest of its shape that fits: the same picture points.)
TEST(GameSliceRun, AimsThroughThePictureInLetterboxedWindows) {
    const struct {
        const char* name;
        int width, height;
        int x, y;
        double facing;
    } rows[] = {
        {"narrower, upper left", 1024, 768, 100, 150, 150.4},
        {"narrower, lower right", 1024, 768, 900, 600, 330.9},
        {"wider", 1280, 480, 400, 160, 161.57},
        {"wider, on the left bar", 1280, 480, 80, 120, 164.29},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = KX_BINARY_DIR "/tests/game-slice/aim";
        fs::create_directories(folder);
        const fs::path script = KX_BINARY_DIR "/tests/game-slice/aim.script";
        const std::string at = std::to_string(row.x) + " " + std::to_string(row.y);
        std::ofstream(script) << "20 keydown return\n21 keyup return\n60 mousedown 1 " << at << "\n61 mouseup 1 " << at
                              << "\n70 quit\n";
        const std::string window = "4\r\nwidth=" + std::to_string(row.width) + "\r\nheight=" +
                                   std::to_string(row.height) + "\r\nwindowed=1\r\n";
        const Outcome o = Play(folder, false, script, window);
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        const std::string trace = readFile(folder / "slice.trace");
        std::stringstream in(trace);
        double facing = -1;
        for (std::string line; std::getline(in, line);) {
            std::stringstream fields(line);
            std::vector<std::string> f;
            for (std::string w; fields >> w;) f.push_back(w);
            if (f.size() > 16 && std::stoi(f[0]) <= 62 && f[2] == "131") facing = std::stod(f[16]);
        }
        EXPECT_NEAR(facing, row.facing, 0.06) << trace;
    }
}

}  // namespace
