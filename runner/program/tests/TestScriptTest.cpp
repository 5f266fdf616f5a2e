// The test script of the program's test switches: lines, their errors with
// line numbers, and the SDL events they push.
#include "program/TestSwitches.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvo;
using Kind = TestScriptLine::Kind;

// The comment and the blank line give no entry, so ten lines of text make eight commands and
// lines[0] is the third line of the text. The indexes below count commands, not text lines.
TEST(TestScriptTest, GoodLines) {
    const std::string text =
        "# comment\n"
        "\n"
        "5 keydown a\n"
        "5 keydown 113 ctrl+shift Q\r\n"
        "6 keyup left 64\n"
        "7 keydown f5 0 0\n"
        "8 mousedown 1 10 20\n"
        "9 mouseup 3 0 65535\n"
        "10 shot first\n"
        "  11   quit  \n";
    std::vector<TestScriptLine> lines;
    std::string error;
    ASSERT_TRUE(PARSE_TEST_SCRIPT(text, lines, error)) << error;
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].kind, Kind::KeyDown);
    EXPECT_EQ(lines[0].step, 5);
    EXPECT_EQ(lines[0].sym, SDLK_a);
    EXPECT_EQ(lines[0].mod, 0);
    // A key may be given by number as well as by name. This row also ends in a carriage return,
    // which must not become part of the character Q.
    EXPECT_EQ(lines[1].sym, 113);
    EXPECT_EQ(lines[1].mod, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_EQ(lines[1].character, 'Q');
    EXPECT_EQ(lines[2].kind, Kind::KeyUp);
    EXPECT_EQ(lines[2].sym, SDLK_LEFT);
    // A modifier given as a number is taken over as it stands, without a name such as ctrl.
    EXPECT_EQ(lines[2].mod, 64);
    EXPECT_EQ(lines[3].sym, SDLK_F5);
    EXPECT_EQ(lines[4].kind, Kind::MouseDown);
    EXPECT_EQ(lines[4].button, 1);
    EXPECT_EQ(lines[4].x, 10);
    EXPECT_EQ(lines[4].y, 20);
    EXPECT_EQ(lines[5].kind, Kind::MouseUp);
    EXPECT_EQ(lines[6].kind, Kind::Shot);
    EXPECT_EQ(lines[6].name, "first");
    EXPECT_EQ(lines[7].kind, Kind::Quit);
    // The spaces before the step and after the command are ignored.
    EXPECT_EQ(lines[7].step, 11);
}

TEST(TestScriptTest, BadLinesGiveTheirNumber) {
    struct Row {
        const char* text;
        const char* error;
    };
    // Several rows sit just outside a limit: step 0, button 0, a negative X, or character 70000,
    // which would not fit SDL's 16-bit unicode field. The last row's step is too large for a
    // 32-bit integer and must be refused, not wrapped.
    const Row rows[] = {
        {"0 quit", "line 1: the step must be a whole number of 1 or more"},
        {"x quit", "line 1: the step must be a whole number of 1 or more"},
        {"1 quit\n2", "line 2: a command must follow the step"},
        {"1 jump", "line 1: unknown command \"jump\""},
        {"1 keydown", "line 1: keydown takes SYM [MOD [CHAR]]"},
        {"1 keydown a 0 a b", "line 1: keydown takes SYM [MOD [CHAR]]"},
        {"1 keyup a 0 a", "line 1: keyup takes SYM [MOD]"},
        {"\n\n1 keydown nosuchkey", "line 3: unknown key \"nosuchkey\""},
        {"1 keydown 323", "line 1: unknown key \"323\""},
        {"1 keydown 0", "line 1: unknown key \"0\""},
        {"1 keydown a hyper", "line 1: unknown modifier \"hyper\""},
        {"1 keydown a 0 abc", "line 1: bad character \"abc\""},
        {"1 keydown a 0 70000", "line 1: bad character \"70000\""},
        {"1 mousedown 1 2", "line 1: mousedown takes BUTTON (1 to 255) X Y (0 to 65535)"},
        {"1 mouseup 0 2 3", "line 1: mouseup takes BUTTON (1 to 255) X Y (0 to 65535)"},
        {"1 mousedown 1 -2 3", "line 1: mousedown takes BUTTON (1 to 255) X Y (0 to 65535)"},
        {"1 shot ../escape", "line 1: shot takes one NAME without a slash"},
        {"1 shot", "line 1: shot takes one NAME without a slash"},
        {"1 quit now", "line 1: quit takes nothing"},
        {"99999999999999 quit", "line 1: the step must be a whole number of 1 or more"},
    };
    for (const Row& r : rows) {
        std::vector<TestScriptLine> lines;
        std::string error;
        EXPECT_FALSE(PARSE_TEST_SCRIPT(r.text, lines, error)) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
        // A failure leaves no partial result: "1 quit\n2" has a good first line, yet nothing of it
        // is handed out.
        EXPECT_TRUE(lines.empty());
    }
}

// Pushes parsed lines and polls them back, which shows both the field mapping and that the queue
// keeps their order. The dummy driver has to be chosen before SDL_Init, which reads the variable,
// so that no display is needed.
TEST(TestScriptTest, PushedEventsReachSdlsQueue) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr);
    SDL_Event e;
    // Drops what opening the video mode may have queued; otherwise the first poll below could
    // return that instead of the pushed key.
    while (SDL_PollEvent(&e)) {
    }
    std::vector<TestScriptLine> lines;
    std::string error;
    ASSERT_TRUE(PARSE_TEST_SCRIPT("1 keydown a shift A\n1 mouseup 2 30 40\n1 quit\n1 shot x\n", lines, error));
    EXPECT_TRUE(TEST_SCRIPT_PUSH(lines[0]));
    EXPECT_TRUE(TEST_SCRIPT_PUSH(lines[1]));
    EXPECT_TRUE(TEST_SCRIPT_PUSH(lines[2]));
    EXPECT_FALSE(TEST_SCRIPT_PUSH(lines[3]));  // a shot is no event

    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.state, SDL_PRESSED);
    EXPECT_EQ(e.key.keysym.sym, SDLK_a);
    // The plain name "shift" stands for the left key only, not for both.
    EXPECT_EQ(e.key.keysym.mod, KMOD_LSHIFT);
    EXPECT_EQ(e.key.keysym.unicode, 'A');
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(e.button.button, 2);
    EXPECT_EQ(e.button.x, 30);
    EXPECT_EQ(e.button.y, 40);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_QUIT);
    // An empty queue after three events confirms that the refused shot pushed nothing.
    EXPECT_EQ(SDL_PollEvent(&e), 0);
    SDL_Quit();
}
