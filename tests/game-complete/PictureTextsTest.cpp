// The words the program's picture shows where the game's draws write them:
// the bundle's program plays a short key script headless (fake clock, seed
// 1), and its shots are read where the draws put their texts. The title
// card writes its title into its layer every frame and the name's letters
// once the sweep has reached them; the pause menu writes "Paused" and its
// entries into the same layer, also over a room whose darkness overlay had
// made that layer smaller than the view; room 125's placeholder screen
// writes its two lines without a line in the log for each.
#include "ScriptedGameRun.h"

#include "core/PlatformBitmap.h"

#include <iterator>

using namespace programtest;

namespace {

const fs::path kScripts = KX_SOURCE_DIR "/tests/game-complete";
const fs::path kRuns = KX_BINARY_DIR "/tests/game-complete/picture-texts";

struct Box {
    const char* what;
    int32_t x1, y1, x2, y2;  // window pixels, the second corner outside
    uint32_t light = 96;     // the ink's brightest channel reaches this (of 255)
};

// The pixels of the box whose brightest channel reaches the box's light:
// ink of a light text (96 and up); the dark pictures around these texts stay
// far below it. A dark grey text on black has a lower bound of its own.
int32_t Ink(const tarvo::TBITMAP& shot, const Box& box) {
    int32_t ink = 0;
    for (int32_t y = box.y1; y < box.y2 && y < shot.height; ++y)
        for (int32_t x = box.x1; x < box.x2 && x < shot.width; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            const uint32_t brightest = std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
            if (brightest >= box.light) ++ink;
        }
    return ink;
}

std::unique_ptr<tarvo::TBITMAP> Shot(const fs::path& folder, const std::string& name) {
    const std::string bytes = readFile(folder / "shots" / (name + ".bmp"));
    std::string why;
    auto shot = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why);
    EXPECT_NE(shot, nullptr) << name << ": " << why;
    return shot;
}

struct Moment {
    const char* shot;
    std::vector<Box> written;    // boxes a text is drawn into by then
    std::vector<Box> unwritten;  // boxes no draw has written yet
};

gamerun::Run Played(const std::string& name, const std::string& script) {
    gamerun::Run run;
    run.folder = kRuns / name;
    run.script = kScripts / script;
    run.headless = true;
    run.trace = "run.trace";
    const Outcome o = gamerun::Play(run);
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    return run;
}

void CheckMoments(const gamerun::Run& run, const std::vector<Moment>& moments) {
    for (const Moment& m : moments) {
        const auto shot = Shot(run.folder, m.shot);
        if (!shot) continue;
        for (const Box& box : m.written) EXPECT_GE(Ink(*shot, box), 20) << m.shot << ": " << box.what;
        for (const Box& box : m.unwritten) EXPECT_EQ(Ink(*shot, box), 0) << m.shot << ": " << box.what;
    }
}

// The rooms the summary enters, in order.
std::vector<std::string> Rooms(const fs::path& trace) {
    std::vector<std::string> rooms;
    std::stringstream in(readFile(trace));
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = gamerun::Fields(line);
        if (f.size() > 2 && f[1] == "room" && (rooms.empty() || rooms.back() != f[2])) rooms.push_back(f[2]);
    }
    return rooms;
}

// The title card of the first level: its title ("Level 1", centred 36 above
// the view's middle) from the first frames after the opening fade (20 frames
// in) to the end; the name ("FIRST STEPS" on the middle, about 110 pixels
// wide) not yet at 20, 72 and 200 frames into the card, where the sweep
// (from -192, 3 a step) is still more than 145 pixels short of its first
// letter (at x 586 it is reached 211 frames in), and whole at 252 and 289;
// the tip (centred 58 above the bottom, dark grey on the black letterbox)
// at every moment.
TEST(GamePictureTexts, TheTitleCardShowsItsTitleAndTheNameTheSweepReached) {
    const gamerun::Run run = Played("card", "card.script");
    EXPECT_EQ(Rooms(run.folder / run.trace), (std::vector<std::string>{"1", "76", "18"}));
    const Box title{"the title", 580, 312, 700, 338}, name{"the name", 520, 346, 760, 374},
        tip{"the tip", 560, 654, 720, 672, 48};
    CheckMoments(run, {{"card-20", {title, tip}, {name}},
                       {"card-72", {title, tip}, {name}},
                       {"card-200", {title, tip}, {name}},
                       {"card-252", {title, name, tip}, {}},
                       {"card-289", {title, name, tip}, {}}});
}

// Escape in room 131, whose darkness overlay holds the layer at 432 x 272:
// as the menu opens (6 frames in), the title's first letters typed in and
// the entries sliding in, "Restart level" from the left edge, "Extras" and
// "Quit" from the right; once it is open, the title whole and the entries in
// their column ("Restart level" and "Quit" left of the player's place in the
// paused picture). Escape again goes back to room 131.
TEST(GamePictureTexts, ThePauseFromRoom131ShowsItsTitleAndEntries) {
    const gamerun::Run run = Played("pause-131", "pause-131.script");
    EXPECT_EQ(Rooms(run.folder / run.trace), (std::vector<std::string>{"1", "131", "68", "131"}));
    const Box typed{"\"Pa\"", 595, 238, 630, 266}, fromLeft{"\"Restart level\" coming in", 0, 392, 40, 410},
        fromRight{"\"Extras\" and \"Quit\" coming in", 1260, 370, 1280, 430};
    const Box title{"\"Paused\"", 590, 238, 690, 266}, column{"\"Restart level\" and \"Quit\"", 580, 394, 640, 430};
    CheckMoments(run, {{"pause-opening", {typed, fromLeft, fromRight}, {column}}, {"pause-open", {title, column}, {}}});
}

// Room 125's screen: its name and its way out centred 24 above and below the
// view's middle, and not one line of the logging colour built-in in the log.
TEST(GamePictureTexts, Room125sScreenWritesItsWordsAndLogsNothingForThem) {
    const gamerun::Run run = Played("room125", "room125.script");
    EXPECT_EQ(Rooms(run.folder / run.trace), (std::vector<std::string>{"1", "125"}));
    const Box name{"\"Room 125\"", 560, 324, 720, 348}, hint{"\"Escape: back to the title\"", 500, 374, 780, 396};
    CheckMoments(run, {{"room125", {name, hint}, {}}});
    const std::string log = readFile(gamerun::GameFolder(run.folder) / "debug.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("TODO: draw_text_color"), std::string::npos);
}

}  // namespace
