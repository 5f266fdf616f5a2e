// Key scripts (names and SDL 2 codes to the game's keys, buttons, shots, bad
// lines refused by number) and the frame summary, which speaks only when
// something changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/FrameTrace.h"
#include "vgame/KeyScript.h"
#include "vgame/TestWorld.h"

namespace {

using vgame::KeyScriptLine;

TEST(KeyScript, KeysByNameOrSdlCode) {
    // The program's key names (any case) and SDL 2 codes, narrowed to the
    // keys the game knows.
    const struct {
        const char* symbol;
        // The large codes are 2^30 plus a scancode: left is 1073741824 + 80, f1 is 1073741824 +
        // 58.
        int32_t sdl, game;
    } rows[] = {{"a", 97, 65},           {"D", 100, 68},          {"100", 100, 68},        {"55", 55, 55},
                {"return", 13, 13},      {"enter", 13, 13},       {"13", 13, 13},          {"escape", 27, 27},
                {"space", 32, 32},       {"left", 1073741904, 37}, {"up", 1073741906, 38},
                {"1073741903", 1073741903, 39}, {"down", 1073741905, 40}, {"lshift", 1073742049, 16},
                {"rctrl", 1073742052, 17}, {"f1", 1073741882, 112},  {"f12", 1073741893, 123}};
    for (const auto& r : rows) {
        std::vector<KeyScriptLine> lines;
        std::string error;
        // An assertion here and on the count ends the test before lines[0] could be read from an
        // empty vector.
        ASSERT_TRUE(vgame::ParseKeyScript(std::string("1 keydown ") + r.symbol, lines, error)) << r.symbol << error;
        ASSERT_EQ(lines.size(), 1u);
        // The SDL code is checked as well because the game key alone cannot tell lshift from
        // rshift, both 16.
        EXPECT_EQ(lines[0].sdlKey, r.sdl) << r.symbol;
        EXPECT_EQ(lines[0].gameKey, r.game) << r.symbol;
    }
    // Digits are keys by their codes: "7" is SDL code 7, which no key has.
    for (const char* bad : {"7", "f0", "f13", "home", "65", "-1", "1073741800", "99999999999999"}) {
        std::vector<KeyScriptLine> lines;
        std::string error;
        // The list probes several limits: 1073741800 lies 24 below 2^30, and 99999999999999 has 14
        // characters where Number takes 12.
        EXPECT_FALSE(vgame::ParseKeyScript(std::string("1 keydown ") + bad, lines, error)) << bad;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // quoted symbol is left out of it.
        EXPECT_EQ(error.rfind("line 1: unknown key \"", 0), 0u) << bad << ": " << error;
    }
}

TEST(KeyScript, ReadsEveryKindOfLine) {
    // One line ends in \r\n, and two share step 40, which the rule on falling steps allows.
    const std::string text =
        "# the first road\n"
        "\n"
        "1 shot title\n"
        "2 keydown return\r\n"
        "3 keyup return\n"
        "40 mousedown 1 700 400\n"
        "40 mouseup 3 5 10\n"
        "90 quit\n";
    std::vector<KeyScriptLine> lines;
    std::string error;
    ASSERT_TRUE(vgame::ParseKeyScript(text, lines, error)) << error;
    // Eight lines of text give six entries, as the comment and the blank line are dropped, so the
    // indices below count kept lines.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].kind, KeyScriptLine::Kind::Shot);
    EXPECT_EQ(lines[0].name, "title");
    EXPECT_EQ(lines[1].kind, KeyScriptLine::Kind::KeyDown);
    EXPECT_EQ(lines[1].gameKey, 13);
    EXPECT_EQ(lines[2].kind, KeyScriptLine::Kind::KeyUp);
    EXPECT_EQ(lines[3].kind, KeyScriptLine::Kind::MouseDown);
    EXPECT_EQ(lines[3].gameButton, 0);
    EXPECT_EQ(lines[3].x, 700);
    EXPECT_EQ(lines[4].gameButton, 1);  // SDL's right button is the game's 1
    EXPECT_EQ(lines[4].x, 5);
    EXPECT_EQ(lines[5].kind, KeyScriptLine::Kind::Quit);
    // Quit is also a fresh KeyScriptLine's kind, so the step is the check on a value taken from
    // the text.
    EXPECT_EQ(lines[5].step, 90);
}

TEST(KeyScript, RefusesABadLineByNumberAndKeepsNothing) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        // The shared grammar's reasons ...
        {"0 quit\n", "line 1: the step must be a whole number of 1 or more"},
        {"x quit\n", "line 1: the step must be a whole number of 1 or more"},
        {"1 quit\n\n5 jump\n", "line 3: unknown command \"jump\""},
        {"1 keydown\n", "line 1: keydown takes SYM [MOD [CHAR]]"},
        {"1 mouseup 1 0\n", "line 1: mouseup takes BUTTON (1 to 255) X Y (0 to 65535)"},
        {"1 mousedown 1 -5 0\n", "line 1: mousedown takes BUTTON (1 to 255) X Y (0 to 65535)"},
        {"1 shot ../x\n", "line 1: shot takes one NAME without a slash"},
        {"1 quit now\n", "line 1: quit takes nothing"},
        {"7\n", "line 1: a command must follow the step"},
        // ... and what gamesim does not play, by its line.
        {"5 quit\n# a comment\n4 quit\n", "line 3: steps never go down"},
        {"1 keydown home\n", "line 1: unknown key \"home\""},
        {"1 keydown a ctrl\n", "line 1: gamesim plays keys without MOD or CHAR"},
        {"1 quit\n2 mousedown 4 0 0\n", "line 2: buttons are 1 (left), 2 (middle) and 3 (right)"},
        {"1 shot a.b\n", "line 1: a shot name is letters, digits, '-' and '_'"},
    };
    for (const auto& r : rows) {
        // Starts with one entry so that a vector either cleared or appended to by a failed parse
        // would show in the size.
        std::vector<KeyScriptLine> lines(1);
        std::string error;
        EXPECT_FALSE(vgame::ParseKeyScript(r.text, lines, error)) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
        EXPECT_EQ(lines.size(), 1u) << r.text;  // untouched
    }
}

TEST(FrameTrace, SpeaksWhenTheRoadChanges) {
    vgame::TestWorld world;
    vgame::FrameTrace trace;
    ASSERT_TRUE(world.EnterRoom(131));
    EXPECT_EQ(trace.Next(1), "1 room 131 g105 undefined g130 undefined g48 undefined g76 undefined player none actors 0 "
                             "bodies 0 popups 0 results 0");
    // The frame number is added after the comparison, so 1 turning into 2 is no change.
    EXPECT_EQ(trace.Next(2), "");
    world.SetGlobal(105, "200");
    world.Create("p", 0, 100, 50);
    world.SetVariable("p", 43, "90.5");
    const std::string line = trace.Next(3);
    EXPECT_EQ(line.substr(0, 35), "3 room 131 g105 200 g130 undefined ");
    // Searched for in pieces, because the sprite index comes between the position and variable 43
    // and is not pinned here.
    EXPECT_NE(line.find(" player 100 50 "), std::string::npos) << line;
    EXPECT_NE(line.find(" 90.5 "), std::string::npos) << line;
    EXPECT_EQ(trace.Next(4), "");
    // The last pair counts the results screens (object 545).
    ASSERT_NE(world.Create("r", 545, 0, 0), nullptr);
    const std::string shown = trace.Next(5);
    // Guards the subtraction below: on an empty string size() - 10 would wrap to a huge position
    // and substr would throw.
    ASSERT_GE(shown.size(), 10u);
    EXPECT_EQ(shown.substr(shown.size() - 10), " results 1") << shown;
}

}  // namespace
