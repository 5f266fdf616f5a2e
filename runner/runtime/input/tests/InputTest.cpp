// The input unit at handler level: window events through the input manager,
// the step copy and the clears.
#include <gtest/gtest.h>

#include "input/Input.h"
#include "core/ZdrHost.h"

namespace tarvo {
namespace {

constexpr int32_t kSymA = 97, kSymQ = 113, kSymBackspace = 8, kSymReturn = 13;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RESET_ZDR_HOST();
        IO_UNIT_START();
        IO_INIT();
    }
    void TearDown() override {
        IO_UNIT_END();
        IO_RESET_STATE();
        RESET_ZDR_HOST();
    }

    static bool key(bool down, int32_t symbol, uint32_t mod = 0, uint16_t unicode = 0) {
        WindowEvent e = WindowEvent::Key(down, symbol, unicode, mod);
        e.character = unicode;
        return IO_HANDLE_EVENT(e);
    }
    static void type(int32_t symbol, uint16_t unicode) {
        key(true, symbol, 0, unicode);
        key(false, symbol);
    }
    static bool mouse(bool down, int32_t sdlButton) { return IO_HANDLE_EVENT(WindowEvent::Button(down, sdlButton)); }
};

TEST(SdlKeyTable, RowsAndIdentity) {
    struct Row { int32_t symbol, code; };
    const Row rows[] = {
        {8, 8}, {13, 13}, {27, 27}, {32, 32}, {48, 48}, {57, 57}, {97, 65}, {122, 90}, {127, 46},
        {256, 96}, {265, 105}, {266, 110}, {267, 111}, {268, 106}, {269, 109}, {270, 107}, {271, 95},
        {272, 272}, {273, 38}, {274, 40}, {275, 39}, {276, 37}, {277, 45}, {278, 36}, {279, 35},
        {280, 33}, {281, 34}, {282, 112}, {296, 126}, {297, 297}, {300, 144}, {301, 301}, {302, 145},
        {303, 161}, {304, 160}, {305, 163}, {306, 162}, {307, 165}, {308, 164}, {309, 91}, {310, 92},
        {311, 311}, {321, 321},
    };
    for (const Row& r : rows) EXPECT_EQ(SDLK_TO_VK[static_cast<size_t>(r.symbol)], r.code) << r.symbol;
}

TEST_F(InputTest, KeyPressedHeldAndReleasedAcrossSteps) {
    EXPECT_TRUE(key(true, kSymA, 0, 'a'));
    EXPECT_FALSE(IO_KEY_DOWN(65));  // the step copy changes only at the step start
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_DOWN(65));
    EXPECT_TRUE(IO_KEY_PRESSED(65));
    EXPECT_EQ(IO_KEY_LAST_GET(), 65);
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 65);
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'a');
    EXPECT_EQ(IO_STRING_GET(), "a");

    key(true, kSymA, 0, 'a');  // auto-repeat: no new press
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_DOWN(65));
    EXPECT_FALSE(IO_KEY_PRESSED(65));
    EXPECT_EQ(IO_KEY_LAST_GET(), 65);
    EXPECT_EQ(IO_STRING_GET(), "aa");

    IO_START_STEP();  // the last key holds for one step only; the character stays
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 65);
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'a');

    key(false, kSymA);
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_DOWN(65));
    EXPECT_TRUE(IO_KEY_RELEASED(65));
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 0);
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_RELEASED(65));
}

TEST_F(InputTest, PressAndReleaseWithinOneStepShowsReleasedOnly) {
    type(kSymA, 'a');
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_RELEASED(65));
    EXPECT_FALSE(IO_KEY_PRESSED(65));
    EXPECT_FALSE(IO_KEY_DOWN(65));
    EXPECT_EQ(IO_KEY_LAST_GET(), 65);
}

TEST_F(InputTest, KeyMapRemapsTheCodeNotTheCharacter) {
    IO_KEYMAP_SET(65, 66);
    key(true, kSymA, 0, 'a');
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_DOWN(66));
    EXPECT_TRUE(IO_KEY_PRESSED(66));
    EXPECT_FALSE(IO_KEY_DOWN(65));
    EXPECT_EQ(IO_KEY_LAST_GET(), 66);
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'a');
    // The key map survives the clears; only IO_INIT and IO_KEYMAP_CLEAR reset it.
    IO_CLEAR();
    EXPECT_EQ(IO_KEYMAP_GET(kSymA), 66);
    IO_KEYMAP_SET(256, 1);  // outside the codes: nothing
    IO_KEYMAP_SET(-1, 1);
    IO_KEYMAP_SET(66, 999);  // the target is stored unchecked
    EXPECT_EQ(IO_KEYMAP_GET(98), 999);
    IO_INIT();
    EXPECT_EQ(IO_KEYMAP_GET(kSymA), 65);
    EXPECT_EQ(IO_KEYMAP_GET(98), 66);
}

TEST_F(InputTest, QuitChordGivesKey43DownNotPressed) {
    for (uint32_t mod : {0x0400u, 0x0800u, 0x0040u, 0x0080u}) {
        IO_CLEAR();
        key(true, kSymQ, mod, 'q');
        IO_START_STEP();
        EXPECT_TRUE(IO_KEY_DOWN(IO_KEY_QUIT)) << mod;
        EXPECT_FALSE(IO_KEY_PRESSED(IO_KEY_QUIT)) << mod;
        EXPECT_EQ(IO_KEY_LAST_GET(), IO_KEY_QUIT) << mod;
        EXPECT_EQ(IO_KEY_CURRENT_GET(), IO_KEY_QUIT) << mod;
        EXPECT_FALSE(IO_KEY_DOWN(81)) << mod;
    }
    // Shift or Alt with Q is an ordinary Q.
    IO_CLEAR();
    key(true, kSymQ, 0x0001u | 0x0100u, 'Q');
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_PRESSED(81));
    EXPECT_EQ(IO_KEY_LAST_GET(), 81);
}

TEST_F(InputTest, TypingAndTheKeyboardString) {
    // Backspace on an empty string: nothing added, last character 0.
    key(true, kSymBackspace, 0, 8);
    EXPECT_EQ(IO_STRING_GET(), "");
    EXPECT_EQ(IO_CHAR_LAST_GET(), 0);

    type(kSymA, 'h');
    type(kSymA, 'i');
    key(true, kSymBackspace, 0, 8);
    EXPECT_EQ(IO_STRING_GET(), "h");
    EXPECT_EQ(IO_CHAR_LAST_GET(), 0);

    // Return and line feed and keys without a character add nothing.
    type(kSymReturn, 13);
    type(kSymA, 10);
    type(304, 0);  // left shift
    type(273, 0);  // up
    EXPECT_EQ(IO_STRING_GET(), "h");
    EXPECT_EQ(IO_CHAR_LAST_GET(), 0);

    // A character beyond one byte keeps its low 8 bits.
    type(kSymA, 0x01E9);
    EXPECT_EQ(static_cast<uint8_t>(IO_CHAR_LAST_GET()), 0xE9);

    // At 1024 characters typing updates the last character only; a longer
    // string set directly stays whole.
    IO_STRING_SET(std::string(1024, 'x'));
    type(kSymA, 'z');
    EXPECT_EQ(IO_STRING_GET(), std::string(1024, 'x'));
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'z');
    IO_STRING_SET(std::string(2000, 'y'));
    EXPECT_EQ(IO_STRING_GET().size(), 2000u);
    key(true, kSymBackspace, 0, 8);
    EXPECT_EQ(IO_STRING_GET().size(), 1999u);
}

TEST_F(InputTest, SymbolsWithoutKeyCodeChangeNothing) {
    IO_CHAR_LAST_SET('k');
    IO_STRING_SET("ab");
    for (int32_t symbol : {301, 272, 297, 311, 321, 322, 400}) {
        key(true, symbol, 0, 'c');
        key(false, symbol, 0, 'c');
    }
    // A symbol no SDL event carries reaches the handlers only directly.
    TCallback handlers;
    handlers.KEYDOWNEVENT(-1, 0, 'c');
    handlers.KEYUPEVENT(-1, 0, 'c');
    EXPECT_EQ(IO_KEYMAP_GET(-1), -1);
    IO_START_STEP();
    EXPECT_EQ(IO_CHAR_LAST_GET(), 'k');
    EXPECT_EQ(IO_STRING_GET(), "ab");
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k) {
        EXPECT_FALSE(IO_KEY_PRESSED(k) || IO_KEY_RELEASED(k) || IO_KEY_DOWN(k)) << k;
    }
}

TEST_F(InputTest, MouseButtonsAndWheel) {
    // SDL 1 left, 2 middle, 3 right; the game's 1 left, 2 right, 3 middle.
    mouse(true, 3);
    IO_START_STEP();
    EXPECT_TRUE(IO_BUTTON_DOWN(2));
    EXPECT_TRUE(IO_BUTTON_PRESSED(2));
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 2);
    EXPECT_EQ(IO_BUTTON_CURRENT_GET(), 2);
    mouse(true, 2);
    mouse(false, 2);  // the current button goes to 0 whichever came up
    IO_START_STEP();
    EXPECT_EQ(IO_BUTTON_CURRENT_GET(), 0);
    EXPECT_TRUE(IO_BUTTON_DOWN(2));
    EXPECT_FALSE(IO_BUTTON_PRESSED(2));

    // A click inside one step: pressed and released, not down.
    mouse(true, 1);
    mouse(false, 1);
    IO_START_STEP();
    EXPECT_TRUE(IO_BUTTON_PRESSED(1));
    EXPECT_TRUE(IO_BUTTON_RELEASED(1));
    EXPECT_FALSE(IO_BUTTON_DOWN(1));
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 1);
    IO_START_STEP();
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 0);
    EXPECT_FALSE(IO_BUTTON_PRESSED(1));

    // Other SDL numbers count as the left button.
    mouse(true, 7);
    IO_START_STEP();
    EXPECT_TRUE(IO_BUTTON_DOWN(1));

    // One wheel notch (down and up events) sets its flag for one step.
    mouse(true, 4);
    mouse(false, 4);
    IO_START_STEP();
    EXPECT_TRUE(IO_WHEEL_UP());
    EXPECT_FALSE(IO_WHEEL_DOWN());
    EXPECT_FALSE(IO_BUTTON_PRESSED(1));
    IO_START_STEP();
    EXPECT_FALSE(IO_WHEEL_UP());
    mouse(false, 5);
    IO_START_STEP();
    EXPECT_TRUE(IO_WHEEL_DOWN());

    for (int32_t b : {0, 4, -1}) {
        EXPECT_FALSE(IO_BUTTON_DOWN(b));
        EXPECT_FALSE(IO_BUTTON_PRESSED(b));
        EXPECT_FALSE(IO_BUTTON_RELEASED(b));
    }
}

TEST_F(InputTest, SettersAndTheirRanges) {
    IO_BUTTON_LAST_SET(3);
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 3);
    IO_BUTTON_LAST_SET(4);
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 3);
    IO_BUTTON_LAST_SET(0);  // mouse_wait then waits for a new click
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 0);
    IO_START_STEP();
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 0);

    IO_BUTTON_CURRENT_SET(2);
    IO_BUTTON_CURRENT_SET(0);  // ignored
    IO_BUTTON_CURRENT_SET(4);
    EXPECT_EQ(IO_BUTTON_CURRENT_GET(), 2);
    IO_START_STEP();  // both copies were written
    EXPECT_EQ(IO_BUTTON_CURRENT_GET(), 2);

    IO_KEY_LAST_SET(70);
    IO_KEY_LAST_SET(256);
    IO_KEY_CURRENT_SET(71);
    IO_KEY_CURRENT_SET(-1);
    EXPECT_EQ(IO_KEY_LAST_GET(), 70);
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 71);
    IO_START_STEP();
    EXPECT_EQ(IO_KEY_LAST_GET(), 70);
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 71);
    IO_KEY_LAST_SET(0);
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);

    for (int32_t k : {-1, 256, 100000}) {
        EXPECT_FALSE(IO_KEY_DOWN(k));
        EXPECT_FALSE(IO_KEY_PRESSED(k));
        EXPECT_FALSE(IO_KEY_RELEASED(k));
        IO_KEY_CLEAR(k);  // nothing to clear, no fault
        IO_BUTTON_CLEAR(k);
    }
}

TEST_F(InputTest, KeyClearHoldsForTheRestOfTheStep) {
    key(true, kSymA, 0, 'a');
    IO_START_STEP();
    IO_KEY_CLEAR(65);
    EXPECT_FALSE(IO_KEY_DOWN(65));
    EXPECT_FALSE(IO_KEY_PRESSED(65));
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_DOWN(65));  // still held

    mouse(true, 1);
    IO_START_STEP();
    IO_BUTTON_CLEAR(1);
    EXPECT_FALSE(IO_BUTTON_DOWN(1));
    IO_START_STEP();
    EXPECT_TRUE(IO_BUTTON_DOWN(1));
}

TEST_F(InputTest, ClearForgetsHeldKeysButtonsAndString) {
    key(true, kSymA, 0, 'a');
    mouse(true, 1);
    mouse(true, 4);
    IO_START_STEP();
    key(true, 98, 0, 'b');
    IO_CLEAR();
    EXPECT_EQ(IO_STRING_GET(), "");
    EXPECT_EQ(IO_CHAR_LAST_GET(), 0);
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_DOWN(65));
    EXPECT_FALSE(IO_KEY_DOWN(66));
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);
    EXPECT_EQ(IO_KEY_CURRENT_GET(), 0);
    EXPECT_FALSE(IO_BUTTON_DOWN(1));
    EXPECT_EQ(IO_BUTTON_CURRENT_GET(), 0);
    EXPECT_FALSE(IO_WHEEL_UP());

    // The language's error window clears input through its hook.
    key(true, kSymA, 0, 'a');
    ASSERT_TRUE(ZDR_HOST().ioClear);
    ZDR_HOST().ioClear();
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_DOWN(65));
}

TEST_F(InputTest, ManagerRoutesOnlyInputEvents) {
    WindowEvent e;
    e.kind = WindowEventKind::Quit;
    EXPECT_FALSE(IO_HANDLE_EVENT(e));
    e.kind = WindowEventKind::MouseMotion;
    EXPECT_FALSE(IO_HANDLE_EVENT(e));
    e.kind = WindowEventKind::Joystick;
    EXPECT_TRUE(IO_HANDLE_EVENT(e));  // the manager's, but no handler of this unit
    IO_START_STEP();
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 0);

    // Without the unit there is no manager: events change nothing.
    IO_UNIT_END();
    EXPECT_EQ(G_INPUTMANAGER, nullptr);
    EXPECT_FALSE(key(true, kSymA, 0, 'a'));
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_DOWN(65));

    // A manager before IO_INIT takes the events but has no handlers yet.
    IO_UNIT_START();
    EXPECT_TRUE(key(true, kSymA, 0, 'a'));
    IO_START_STEP();
    EXPECT_FALSE(IO_KEY_DOWN(65));
    IO_INIT();
    EXPECT_TRUE(key(true, kSymA, 0, 'a'));
    IO_START_STEP();
    EXPECT_TRUE(IO_KEY_DOWN(65));
}

TEST_F(InputTest, UnitEndEmptiesTheKeyboardString) {
    IO_STRING_SET("abc");
    IO_UNIT_END();
    EXPECT_EQ(IO_STRING_GET(), "");
}

}  // namespace
}  // namespace tarvo
