// Message boxes and the pop-up menu with pushed events and the recording
// graphics layer: deciding events, caret edits, layout from the image sizes,
// plain boxes without images, and the platform dialogs without a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <string>

#include "core/RunGlobals.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"
#include "graphics/RecordingGraphics.h"
#include "lang/Errors.h"
#include "support/MessageBox.h"
#include "support/ModalEvents.h"
#include "support/PopupMenu.h"

namespace tarvo {
namespace {

WindowEvent keyEvent(bool down, int32_t sym, uint16_t unicode = 0) { return WindowEvent::Key(down, sym, unicode); }
WindowEvent mouseEvent(WindowEventKind kind, int x, int y) {
    if (kind == WindowEventKind::MouseMotion) return WindowEvent::Motion(x, y);
    return WindowEvent::Button(kind == WindowEventKind::MouseButtonDown, mouse_button::kLeft, x, y);
}
WindowEvent quitEvent() { return WindowEvent::Quit(); }

class ModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageImageFolderForTesting(KX_MESSAGE_IMAGES);
        MESSAGE_RESET();
        G_SCREEN = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0, 0, 0, 0);
        SetGraphicsLayer(&layer_);
        SetModalEventSource([this](WindowEvent& e) {
            // A box still open long after the script ran out is closed (and
            // counts as a failure).
            if (events_.empty()) {
                if (++idlePolls_ < 1000) return false;
                idlePolls_ = 0;
                ++exhausted_;
                e = quitEvent();
                return true;
            }
            idlePolls_ = 0;
            e = events_.front();
            events_.pop_front();
            return true;
        });
    }
    void TearDown() override {
        EXPECT_EQ(exhausted_, 0) << "the box asked for more events than the test gave";
        SetModalEventSource({});
        SetGraphicsLayer(nullptr);
        SDL_FreeSurface(G_SCREEN);
        G_SCREEN = nullptr;
        MessageImageFolderForTesting("");
        MESSAGE_RESET();
    }
    void push(WindowEvent e) { events_.push_back(e); }
    void key(int32_t sym, uint16_t unicode = 0) {
        push(keyEvent(true, sym, unicode));
        push(keyEvent(false, sym));
    }
    void click(int x, int y) {
        push(mouseEvent(WindowEventKind::MouseButtonDown, x, y));
        push(mouseEvent(WindowEventKind::MouseButtonUp, x, y));
    }
    // The centre of a button's place.
    static std::pair<int, int> centre(int k) {
        const TMESSAGERECT& r = MESSAGEBOX_BUTTON_RECT[k - 1];
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    int question() { return MESSAGE_SHOWMESSAGE("Continue?", "Yes", "", "No"); }
    RecordingGraphicsLayer layer_;
    std::deque<WindowEvent> events_;
    int exhausted_ = 0;
    int idlePolls_ = 0;
};

TEST_F(ModalTest, QuestionKeysAndClicks) {
    key(key_symbol::kReturn, 13);
    EXPECT_EQ(question(), 1);
    key(key_symbol::kEscape, 27);
    EXPECT_EQ(question(), 0);
    key(key_symbol::kSpace, ' ');
    EXPECT_EQ(question(), 1);
    push(quitEvent());
    EXPECT_EQ(question(), 0);
    // Laid out by the first box: click on "No" (place 3).
    const auto [x, y] = centre(3);
    click(x, y);
    EXPECT_EQ(question(), 3);
    // A release over place 2, which has no label, decides nothing.
    const auto [x2, y2] = centre(2);
    click(x2, y2);
    key(key_symbol::kEscape, 27);
    EXPECT_EQ(question(), 0);
}

TEST_F(ModalTest, MessageButtonBordersAndPressedOutside) {
    key(key_symbol::kReturn, 13);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Hello", "", "OK", ""), 1);
    const TMESSAGERECT r = MESSAGEBOX_BUTTON_RECT[1];
    click(r.x + 1, r.y + 1);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Hello", "", "OK", ""), 2);
    // On the border is outside; a press on the button released outside
    // decides nothing; the later deciding event in the same pass wins.
    click(r.x, r.y + r.h / 2);
    push(mouseEvent(WindowEventKind::MouseButtonDown, r.x + 2, r.y + 2));
    push(mouseEvent(WindowEventKind::MouseButtonUp, 1, 1));
    push(keyEvent(false, key_symbol::kReturn));
    push(keyEvent(false, key_symbol::kEscape));
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Hello", "", "OK", ""), 0);
}

TEST_F(ModalTest, LayoutFollowsTheImages) {
    key(key_symbol::kReturn, 13);
    question();
    // Images 320x100 (background) and 80x24 (buttons): W = 320 - 48 + ...
    // bw = max(80 + 24 + 10 + 80, 320 - 48) = 272; T = max(text height, 100).
    ASSERT_NE(MESSAGEBOX_BACKGROUND, nullptr);
    EXPECT_EQ(MESSAGEBOX_BACKGROUND->w, 320);
    EXPECT_EQ(MESSAGEBOX_RECT.w, 272 + 48);
    EXPECT_EQ(MESSAGEBOX_RECT.h, 24 + 100 + 42);
    EXPECT_EQ(MESSAGEBOX_RECT.x, (640 - 320) / 2);
    EXPECT_EQ(MESSAGEBOX_RECT.y, (480 - 166) / 2);
    const TMESSAGERECT& b1 = MESSAGEBOX_BUTTON_RECT[0];
    EXPECT_EQ(b1.x, MESSAGEBOX_RECT.x + 24);
    EXPECT_EQ(b1.y, MESSAGEBOX_RECT.y + MESSAGEBOX_RECT.h - 16 - 24);
    EXPECT_EQ(MESSAGEBOX_BUTTON_RECT[2].x, b1.x + 2 * (80 + 10));
    EXPECT_EQ(MESSAGEBOX_INPUT_RECT.y, b1.y - 37);
    EXPECT_EQ(MESSAGEBOX_INPUT_RECT.w, 272);
    // The frame: background, the two labelled buttons, presented.
    int stretched = 0;
    for (const auto& c : layer_.calls)
        if (c.name == "GR_TEXTURE_DRAW_STRETCHED") ++stretched;
    EXPECT_EQ(stretched, 3);
    EXPECT_FALSE(layer_.CallsNamed("GRAPHICS_FLIP_SDL").empty());
}

// A background narrower than 48 pixels leaves the text field no width, not
// the 65,508 pixels a 16-bit unsigned width would make of -28.
TEST_F(ModalTest, ANarrowBackgroundGivesTheFieldNoWidth) {
    key(key_symbol::kReturn, 13);
    question();  // the default images
    delete MESSAGEBOX_BACKGROUND;
    MESSAGEBOX_BACKGROUND = new TMESSAGEIMAGE {20, 20, nullptr};
    MESSAGE_CALCULATEPOSITIONS("", "OK", "");
    EXPECT_EQ(MESSAGEBOX_INPUT_RECT.w, 0);
    EXPECT_EQ(MESSAGEBOX_INPUT_RECT.h, 21);
}

TEST_F(ModalTest, PromptCaretEdits) {
    key(key_symbol::kLeft);
    key(key_symbol::kLeft);
    key(key_symbol::kBackspace, 8);
    key(key_symbol::kUp);
    key(key_symbol::kDown);
    key(key_symbol::kDelete, 127);
    key(key_symbol::kReturn, 13);
    EXPECT_EQ(MESSAGE_SHOWINPUT("Name?", "abc"), "bc");
    EXPECT_FALSE(MESSAGEBOX_INPUT_VISIBLE);
    key(key_symbol::kBackspace, 8);
    key(key_symbol::kBackspace, 8);
    key('x', 'x');
    key(key_symbol::kEscape, 27);  // the press inserts its 27 before the release ends the box
    EXPECT_EQ(MESSAGE_SHOWINPUT("Name?", "abc"), "ax\x1b");
    // A click on OK ends it as well; Space types a blank.
    key(key_symbol::kSpace, ' ');
    const auto [x, y] = centre(2);
    click(x, y);
    EXPECT_EQ(MESSAGE_SHOWINPUT("Name?", "q"), "q ");
}

TEST(MessageEditKey, Table) {
    struct Case {
        const char* before;  // with the caret
        size_t caret;
        int key;
        uint16_t unicode;
        const char* after;
    } cases[] = {
        {"abc|", 3, key_symbol::kLeft, 0, "ab|c"},      {"|abc", 0, key_symbol::kLeft, 0, "|abc"},
        {"|abc", 0, key_symbol::kBackspace, 8, "|bc"},  {"a|bc", 1, key_symbol::kBackspace, 8, "|bc"},
        {"ab|", 2, key_symbol::kRight, 0, "ab|"},       {"a|b", 1, key_symbol::kDelete, 127, "a|b"},
        {"a|", 1, key_symbol::kA, 0x0161, "aa|"},       {"a|", 1, key_symbol::kEscape, 27, "a\x1b|"},
        {"a|", 1, key_symbol::kTab, 9, "a|"},           {"a|", 1, key_symbol::kLeftShift, 0, "a|"},
        {"|", 0, key_symbol::kUp, 0, "|"},             {"|", 0, key_symbol::kA, 1, "\x01|"},  // Control and A
    };
    for (const auto& c : cases) {
        std::string text = c.before;
        size_t caret = c.caret;
        MESSAGE_EDIT_KEY(text, caret, c.key, c.unicode);
        EXPECT_EQ(text, c.after) << c.before << " key " << c.key;
    }
}

TEST_F(ModalTest, PlainBoxesWithoutImages) {
    MessageImageFolderForTesting("/nonexistent-folder");
    key(key_symbol::kReturn, 13);
    EXPECT_EQ(question(), 1);
    EXPECT_EQ(MESSAGEBOX_RECT.w, 272 + 48);  // plain sizes: 320 x 120, buttons 80 x 24
    EXPECT_TRUE(layer_.CallsNamed("GR_TEXTURE_DRAW_STRETCHED").empty());
}

TEST_F(ModalTest, MenuModalList) {
    // Entries a, -, b at (100, 50): rows of 20, 8 and 20 pixels.
    push(mouseEvent(WindowEventKind::MouseButtonUp, 110, 60));  // the opening click's release
    click(110, 60);
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), 0);
    click(110, 50 + 20 + 8 + 5);
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), 1);
    click(110, 50 + 20 + 3);  // the separator
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), -1);
    key(key_symbol::kEscape);
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), -1);
    key(key_symbol::kDown);
    key(key_symbol::kDown);
    key(key_symbol::kReturn);
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), 1);
    push(quitEvent());
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, ""), -1);
    EXPECT_EQ(THEITEM, -1);
}

// Once the program is to end from outside (a signal, the lost display), a
// box or menu ends at once as the window's close ends it, reading none of
// the player's events (a Return here would answer 1, a click the entry).
TEST_F(ModalTest, AnEndFromOutsideClosesTheBoxesAndMenusAtOnce) {
    struct Restore {
        ~Restore() { CLEAR_TERMINATION_REQUEST(); }
    } restore;
    REQUEST_TERMINATION(SIGTERM);
    TAKE_TERMINATION_REQUEST();  // taken by the run loop: the game's end is under way
    key(key_symbol::kReturn, 13);
    push(mouseEvent(WindowEventKind::MouseButtonUp, 110, 60));
    click(110, 60);
    const size_t given = events_.size();
    EXPECT_EQ(question(), 0);
    EXPECT_EQ(MESSAGE_SHOWINPUT("Name?", "default"), "default");
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(100, 50, "a|-|b"), -1);
    EXPECT_EQ(events_.size(), given);
    events_.clear();
}

TEST(MenuParse, Table) {
    struct Case {
        const char* items;
        const char* entries;  // caption:number, ...
    } cases[] = {
        {"a|-|b", "a:0 -:-1 b:1 "}, {"-", "-:-1 "}, {"", ""}, {"|x", ":0 x:1 "}, {"x|", "x:0 "},
        {"a||b", "a:0 :1 b:2 "},    {"&File|--", "&File:0 --:1 "},
    };
    for (const auto& c : cases) {
        std::string out;
        for (const auto& e : SUPPORT_MENU_PARSE(c.items)) out += e.caption + ":" + std::to_string(e.number) + " ";
        EXPECT_EQ(out, c.entries) << c.items;
    }
}

TEST(ModalWithoutWindow, PlatformDialogsAnswer) {
    ASSERT_EQ(G_SCREEN, nullptr);
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    // The second labelled button of a question is place 3.
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("q", "Yes", "", "No"), 3);
    EXPECT_EQ(SUPPORT_POPUPMENUPOS(0, 0, "a|-|b"), 1);
    ::setenv("KX_DIALOG_ANSWER", "0", 1);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("m", "", "OK", ""), 2);
    EXPECT_EQ(SUPPORT_POPUPMENU("-"), -1);
    ::setenv("KX_DIALOG_TEXT", "typed", 1);
    EXPECT_EQ(MESSAGE_SHOWINPUT("p", "default"), "typed");
    ::unsetenv("KX_DIALOG_TEXT");
    EXPECT_EQ(MESSAGE_SHOWINPUT("p", "default"), "default");
    ::unsetenv("KX_DIALOG_ANSWER");
}

}  // namespace
}  // namespace tarvo
