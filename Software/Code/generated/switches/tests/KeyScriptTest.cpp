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
    const struct {
        const char* symbol;
        int32_t sdl, game;
    } rows[] = {{"a", 97, 65},           {"d", 100, 68},          {"100", 100, 68},        {"7", 55, 55},
                {"return", 13, 13},      {"13", 13, 13},          {"escape", 27, 27},      {"space", 32, 32},
                {"left", 1073741904, 37}, {"up", 1073741906, 38}, {"1073741903", 1073741903, 39},
                {"down", 1073741905, 40}, {"lshift", 1073742049, 16}, {"rctrl", 1073742052, 17},
                {"f1", 1073741882, 112},  {"f12", 1073741893, 123}};
    for (const auto& r : rows) {
        int32_t sdl = 0, game = 0;
        ASSERT_TRUE(vgame::KeyOfSymbol(r.symbol, sdl, game)) << r.symbol;
        EXPECT_EQ(sdl, r.sdl) << r.symbol;
        EXPECT_EQ(game, r.game) << r.symbol;
    }
    for (const char* bad : {"", "A", "f0", "f13", "enter", "65", "-1", "1073741800", "99999999999999"}) {
        int32_t sdl = 0, game = 0;
        EXPECT_FALSE(vgame::KeyOfSymbol(bad, sdl, game)) << bad;
    }
}

TEST(KeyScript, ReadsEveryKindOfLine) {
    const std::string text =
        "# the first road\n"
        "\n"
        "1 shot title\n"
        "2 keydown return\r\n"
        "3 keyup return\n"
        "40 mousedown 1 700 400\n"
        "40 mouseup 3 -5 10\n"
        "90 quit\n";
    std::vector<KeyScriptLine> lines;
    std::string error;
    ASSERT_TRUE(vgame::ParseKeyScript(text, lines, error)) << error;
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
    EXPECT_EQ(lines[4].x, -5);
    EXPECT_EQ(lines[5].kind, KeyScriptLine::Kind::Quit);
    EXPECT_EQ(lines[5].step, 90);
}

TEST(KeyScript, RefusesABadLineByNumberAndKeepsNothing) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"0 quit\n", "line 1: the step is a whole number from 1 on"},
        {"x quit\n", "line 1: the step is a whole number from 1 on"},
        {"1 quit\n\n5 jump\n", "line 3: unknown action \"jump\""},
        {"5 quit\n4 quit\n", "line 2: steps never go down"},
        {"1 keydown\n", "line 1: keydown takes one key"},
        {"1 keydown enter\n", "line 1: unknown key \"enter\""},
        {"1 mousedown 4 0 0\n", "line 1: buttons are 1 (left), 2 (middle) and 3 (right)"},
        {"1 mouseup 1 0\n", "line 1: mouseup takes BUTTON X Y"},
        {"1 shot ../x\n", "line 1: a shot name is letters, digits, '-' and '_'"},
        {"1 quit now\n", "line 1: quit takes nothing"},
        {"7\n", "line 1: a step without an action"},
    };
    for (const auto& r : rows) {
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
                             "bodies 0 popups 0");
    EXPECT_EQ(trace.Next(2), "");
    world.SetGlobal(105, "200");
    world.Create("p", 0, 100, 50);
    world.SetVariable("p", 43, "90.5");
    const std::string line = trace.Next(3);
    EXPECT_EQ(line.substr(0, 35), "3 room 131 g105 200 g130 undefined ");
    EXPECT_NE(line.find(" player 100 50 "), std::string::npos) << line;
    EXPECT_NE(line.find(" 90.5 "), std::string::npos) << line;
    EXPECT_EQ(trace.Next(4), "");
}

}  // namespace
