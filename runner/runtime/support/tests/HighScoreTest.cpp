// The high-score table: the entry encoding, places in the settings store,
// adding below equal scores, and the display's typing through pushed events
// with the recording graphics layer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"
#include "graphics/RecordingGraphics.h"
#include "support/HighScore.h"
#include "support/ModalEvents.h"
#include "support/SettingsStore.h"

namespace tarvo {
namespace {

class HighScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/highscore-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/settings.kxreg";
        std::remove(path_.c_str());
        SettingsStore::SetRunnerPathForTesting(path_);
        GAME_ID = 777;
        HIGHSCORE_RESET();
    }
    void TearDown() override {
        SettingsStore::SetRunnerPathForTesting("");
        SetModalEventSource({});
        SetGraphicsLayer(nullptr);
        if (G_SCREEN) SDL_FreeSurface(G_SCREEN);
        G_SCREEN = nullptr;
    }
    static std::string table() {
        std::string out;
        for (int p = 1; p <= 10; ++p) out += HIGHSCORE_NAME(p) + "=" + std::to_string(HIGHSCORE_VALUE(p)) + " ";
        return out;
    }
    std::string path_;
};

TEST(HighScoreEncoding, RoundTripsAndUsesSixteenLetters) {
    std::mt19937 random(5);
    for (int32_t game : {0, 777, -5, 2147483647}) {
        GAME_ID = game;
        for (int round = 0; round < 200; ++round) {
            std::string name(random() % 241, ' ');
            for (char& c : name) c = static_cast<char>(random() % 256);
            const int32_t score = round == 0 ? 2147483647 : round == 1 ? 0 : static_cast<int32_t>(random() >> 1);
            const std::string text = ENCODESCORE(name, score);
            ASSERT_EQ(text.size(), 2 * (16 + name.size()));
            for (char c : text) ASSERT_TRUE(c >= 'A' && c <= 'P');
            std::string back;
            int32_t s = -1;
            DECODESCORE(text, back, s);
            ASSERT_EQ(back, name);
            ASSERT_EQ(s, score);
        }
    }
}

TEST(HighScoreEncoding, LongNamesShortTextsAndOddLetters) {
    GAME_ID = 3;
    std::string name;
    int32_t score = 0;
    // Names beyond 240 bytes are cut; texts beyond 512 letters are read up to 512.
    DECODESCORE(ENCODESCORE(std::string(300, 'x'), 9), name, score);
    EXPECT_EQ(name, std::string(240, 'x'));
    DECODESCORE(ENCODESCORE(std::string(240, 'y'), 9) + std::string(1000, 'C'), name, score);
    EXPECT_EQ(name, std::string(240, 'y'));
    // A short text: the missing score digits are 0, no name; the odd letter is ignored.
    const std::string full = ENCODESCORE("", 0x01020304);
    DECODESCORE(full.substr(0, 5), name, score);
    EXPECT_EQ(score, 0x0304);
    EXPECT_EQ(name, "");
    DECODESCORE("", name, score);
    EXPECT_EQ(score, 0);
}

TEST_F(HighScoreTest, AddingClearingAndEmptyPlaces) {
    HIGHSCORE_ADD("Ann", 50);
    EXPECT_EQ(table(), "Ann=50 <nobody>=0 <nobody>=0 <nobody>=0 <nobody>=0 <nobody>=0 <nobody>=0 <nobody>=0 "
                       "<nobody>=0 <nobody>=0 ");
    // Places 2 to 10 were written out.
    EXPECT_TRUE(SettingsStore::Runner().Read(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\Scores\\777", "Rank10"));
    HIGHSCORE_ADD("Zero", 0);
    HIGHSCORE_ADD("Minus", -4);
    EXPECT_EQ(HIGHSCORE_NAME(2), "<nobody>");
    EXPECT_EQ(HIGHSCORE_VALUE(0), 0);
    EXPECT_EQ(HIGHSCORE_VALUE(11), 0);
    EXPECT_EQ(HIGHSCORE_NAME(11), "<nobody>");
    HIGHSCORE_NOBODY = "-";
    HIGHSCORE_CLEAR();
    EXPECT_EQ(table(), "-=0 -=0 -=0 -=0 -=0 -=0 -=0 -=0 -=0 -=0 ");
    HIGHSCORE_NOBODY = "?";
    EXPECT_EQ(HIGHSCORE_NAME(4), "-");   // written with the old text
    EXPECT_EQ(HIGHSCORE_NAME(12), "?");  // never written
    // A place of another type reads as empty.
    SettingsStore::Runner().Write(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\Scores\\777", "Rank3",
                                  SettingsValue::Real(5));
    EXPECT_EQ(HIGHSCORE_NAME(3), "?");
    // An add moves it down as an empty place, with every place above and below.
    HIGHSCORE_ADD("top", 9);
    EXPECT_EQ(table(), "top=9 -=0 -=0 ?=0 -=0 -=0 -=0 -=0 -=0 -=0 ");
}

TEST_F(HighScoreTest, TiesGoBelowAndTheTenthDropsOut) {
    for (int i = 0; i < 10; ++i) HIGHSCORE_ADD("p" + std::to_string(i), 100);
    HIGHSCORE_ADD("tie", 100);
    EXPECT_EQ(table(), "p0=100 p1=100 p2=100 p3=100 p4=100 p5=100 p6=100 p7=100 p8=100 p9=100 ");
    HIGHSCORE_ADD("best", 101);
    EXPECT_EQ(table(), "best=101 p0=100 p1=100 p2=100 p3=100 p4=100 p5=100 p6=100 p7=100 p8=100 ");
}

TEST_F(HighScoreTest, HeadlessShowAsksForTheName) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    ::setenv("KX_DIALOG_TEXT", "Dora", 1);
    HIGHSCORE_ADD("Ann", 50);
    HIGHSCORE_SHOW(60);
    HIGHSCORE_SHOW(0);  // does not qualify: nothing asked, nothing written
    ::unsetenv("KX_DIALOG_TEXT");
    EXPECT_EQ(HIGHSCORE_NAME(1) + HIGHSCORE_NAME(2) + HIGHSCORE_NAME(3), "DoraAnn<nobody>");
    EXPECT_EQ(HIGHSCORE_VALUE(1), 60);
    EXPECT_EQ(NEWIND, -1);
}

// Key events as the window gives them with characters on.
WindowEvent key(bool down, int32_t sym, uint16_t unicode = 0) { return WindowEvent::Key(down, sym, unicode); }

class HighScoreDisplayTest : public HighScoreTest {
protected:
    void SetUp() override {
        HighScoreTest::SetUp();
        G_SCREEN = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0, 0, 0, 0);
        SetGraphicsLayer(&layer_);
        SetModalEventSource([this](WindowEvent& e) {
            if (events_.empty()) return false;
            e = events_.front();
            events_.pop_front();
            // A user event ends the pass; the next pass notes the stored name.
            if (e.kind == WindowEventKind::Other) {
                passEnded_ = true;
                return false;
            }
            if (passEnded_) seen_.push_back(HIGHSCORE_NAME(1));
            passEnded_ = false;
            return true;
        });
    }
    void push(WindowEvent e) { events_.push_back(e); }
    void type(int32_t sym, uint16_t unicode) {
        push(key(true, sym, unicode));
        push(key(false, sym));
    }
    void endPass() {
        WindowEvent e;
        e.kind = WindowEventKind::Other;
        events_.push_back(e);
    }
    RecordingGraphicsLayer layer_;
    std::deque<WindowEvent> events_;
    std::vector<std::string> seen_;
    bool passEnded_ = false;
};

TEST_F(HighScoreDisplayTest, TypingEntersOnReleaseAtTheCursor) {
    HIGHSCORE_ADD("Ann", 50);
    type(key_symbol::kBackspace, 8);  // nothing at the cursor's start
    push(key(true, 'a', 'A'));
    push(key(true, 'b', 'B'));
    push(key(false, 'a'));  // only the last pending character enters
    push(key(false, 'b'));
    type('c', 0x143);  // the low byte of a character above 255
    type(key_symbol::kLeft, 0);
    type(key_symbol::kLeft, 0);
    type('d', 'd');
    type(key_symbol::kDelete, 127);
    type(key_symbol::kRight, 0);
    type(key_symbol::kRight, 0);  // after the last character: nothing
    type(key_symbol::kRight, 0);
    push(key(true, key_symbol::kReturn, 13));
    HIGHSCORE_SHOW(70);
    EXPECT_EQ(NEWIND, 1);
    EXPECT_EQ(HIGHSCORE_NAME(1), "dC");  // "BC" -> "dBC" -> Delete removes "B"
    EXPECT_EQ(HIGHSCORE_VALUE(1), 70);
    EXPECT_EQ(HIGHSCORE_NAME(2), "Ann");
}

TEST_F(HighScoreDisplayTest, TheStoredNameCarriesTheBarWhileTyping) {
    type('z', 'z');
    type(key_symbol::kLeft, 0);
    endPass();
    push(key(true, key_symbol::kReturn, 13));
    HIGHSCORE_SHOW(10);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0], "|z");
    EXPECT_EQ(HIGHSCORE_NAME(1), "z");
    // Closing at once stores an empty name.
    push(key(true, key_symbol::kEscape, 27));
    HIGHSCORE_SHOW(20);
    EXPECT_EQ(HIGHSCORE_NAME(1), "");
    EXPECT_EQ(HIGHSCORE_VALUE(1), 20);
}

TEST_F(HighScoreDisplayTest, LayoutHighlightAndClosing) {
    HIGHSCORE_CAPTION = "Best";
    type('x', 'x');
    push(WindowEvent::Quit());
    HIGHSCORE_SHOW(5);
    EXPECT_EQ(HIGHSCORE_NAME(1), "x");
    // Box at ((640 - 366) / 2, (480 - 400) / 2) = (137, 40); the caption's x
    // mixes the box's right edge with the caption's character count.
    const auto view = layer_.CallsNamed("GR_D3D_SET_VIEW_AREA");
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view.front().args, "0, 0, 640, 480, 0");
    EXPECT_GE(layer_.CallsNamed("GRAPHICS_FLIP_SDL").size(), 1u);
    EXPECT_EQ(layer_.CallsNamed("GR_DRAW_CLEAR").front().args, std::to_string(0xF0FBFF));
    // A score that does not qualify: no entry, no highlight, Escape closes.
    for (int i = 0; i < 10; ++i) HIGHSCORE_ADD("p", 100);
    push(key(true, key_symbol::kEscape, 27));
    HIGHSCORE_SHOW(3);
    EXPECT_EQ(NEWIND, -1);
    EXPECT_EQ(HIGHSCORE_VALUE(10), 100);
}

}  // namespace
}  // namespace tarvo
