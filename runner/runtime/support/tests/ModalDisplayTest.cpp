// The modal displays in a real game window under Xvfb, decided by events
// pushed into SDL's queue: a question box read back as pixels (and kept as
// a screenshot), its keys and clicks, and typing a high-score name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/PlatformBitmap.h"
#include "core/RunGlobals.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/tests/GlTestLayer.h"
#include "support/HighScore.h"
#include "support/MessageBox.h"
#include "support/SettingsStore.h"
#include "resources/Text.h"
#include "resources/Font.h"

namespace tarvo {
namespace {

void pushKey(bool down, SDLKey sym, uint16_t unicode = 0) {
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushClick(int x, int y) {
    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

class ModalDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer_ = test::StartGlTestLayer(640, 480);
        if (!layer_) GTEST_SKIP() << "no display";
        MessageImageFolderForTesting(KX_MESSAGE_IMAGES);
        // Labels in the game's default font, as when the runner runs a game.
        FONT_INSTALL_TEXT_HOOKS();
        SDL_Event drop;
        while (SDL_PollEvent(&drop)) {
        }
    }
    void TearDown() override {
        MessageImageFolderForTesting("");
        TEXT_HOOKS() = TextHooks {};
    }
    GraphicsLayer* layer_ = nullptr;
};

TEST_F(ModalDisplayTest, QuestionBoxDrawnAndDecided) {
    GR_DRAW_CLEAR(0x000000);
    pushKey(true, SDLK_RETURN, 13);
    pushKey(false, SDLK_RETURN);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Do you want to continue?", "Yes", "", "No"), 1);
    // Every frame of the box is the same: the buffer holds the box.
    auto shot = GR_D3D_SCREENSHOT_PART(0, 0, 640, 480);
    ASSERT_TRUE(shot);
    const TMESSAGERECT box = MESSAGEBOX_RECT, yes = MESSAGEBOX_BUTTON_RECT[0], none = MESSAGEBOX_BUTTON_RECT[1];
    auto colour = [&](int x, int y) { return shot->Pixel(x, y) & 0xFFFFFF; };
    auto red = [](uint32_t c) { return static_cast<int>(c & 0xFF); };
    auto blue = [](uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); };
    // The background's paper near its top, the grey button, an unlabelled
    // place showing the background, and the black outside the box.
    const uint32_t paper = colour(box.x + box.w / 2, box.y + 4);
    EXPECT_GT(red(paper), 230);
    EXPECT_GT(blue(paper), 200);
    const uint32_t grey = colour(yes.x + 4, yes.y + 4);
    EXPECT_NEAR(red(grey), blue(grey), 4);
    EXPECT_LT(red(grey), 235);
    EXPECT_GT(red(grey), 150);
    EXPECT_NE(colour(none.x + 4, none.y + 4), grey);
    EXPECT_EQ(colour(box.x - 3, box.y - 3), 0u);
    // The labels are drawn: the button and the caption hold pixels of
    // another colour than their own ground.
    auto marked = [&](const TMESSAGERECT& r, uint32_t ground) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += colour(x, y) != ground ? 1 : 0;
        return n;
    };
    EXPECT_GT(marked(TMESSAGERECT {yes.x + 6, yes.y + 6, yes.w - 12, yes.h - 12}, grey), 10);
    // The question starts 24 pixels in and 16 down from the box's corner.
    const TMESSAGERECT caption {box.x + 24, box.y + 16, box.w - 48, 16};
    EXPECT_GT(marked(caption, colour(box.x + 20, box.y + 12)), 10);
    // Kept for the record.
    const auto bytes = EncodeBmp(*shot);
    std::ofstream(std::string(KX_BINARY_DIR) + "/question-box.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    pushKey(true, SDLK_ESCAPE, 27);
    pushKey(false, SDLK_ESCAPE);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Do you want to continue?", "Yes", "", "No"), 0);
    pushKey(true, SDLK_SPACE, ' ');
    pushKey(false, SDLK_SPACE);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Do you want to continue?", "Yes", "", "No"), 1);
    const TMESSAGERECT no = MESSAGEBOX_BUTTON_RECT[2];
    pushClick(no.x + no.w / 2, no.y + no.h / 2);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Do you want to continue?", "Yes", "", "No"), 3);

    // The box draws in its own fonts; the caller's current font is back
    // once it is decided.
    GR_SET_FONT(nullptr);
    pushKey(true, SDLK_RETURN, 13);
    pushKey(false, SDLK_RETURN);
    EXPECT_EQ(MESSAGE_SHOWMESSAGE("Do you want to continue?", "Yes", "", "No"), 1);
    EXPECT_EQ(GR_CURRENT_FONT(), nullptr);
}

// A background set as transparent is marked for source-alpha blending with
// a surface alpha of 0; one that is not keeps the opaque surface alpha.
TEST_F(ModalDisplayTest, TransparentBackgroundIsMarked) {
    TBITMAP picture;
    picture.width = picture.height = 4;
    picture.pixels.assign(16, 0xFF808080u);
    for (const bool transparent : {true, false}) {
        MESSAGE_BACKGROUND(&picture, transparent);
        ASSERT_NE(MESSAGEBOX_BACKGROUND, nullptr);
        const SDL_Surface* s = MESSAGEBOX_BACKGROUND->surface;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(int(s->format->alpha), transparent ? 0 : 255) << transparent;
        if (transparent) {
            EXPECT_NE(s->flags & SDL_SRCALPHA, 0u);
        }
    }
}

TEST_F(ModalDisplayTest, HighScoreNameTyped) {
    const char* tmp = std::getenv("TMPDIR");
    SettingsStore::SetRunnerPathForTesting(std::string(tmp && *tmp ? tmp : "/tmp") + "/modal-display/settings.kxreg");
    HIGHSCORE_RESET();
    GAME_ID = 12;
    HIGHSCORE_CLEAR();
    for (char c : std::string("Kim")) {
        pushKey(true, static_cast<SDLKey>(c), static_cast<uint16_t>(c));
        pushKey(false, static_cast<SDLKey>(c));
    }
    pushKey(true, SDLK_RETURN, 13);
    HIGHSCORE_SHOW(900);
    EXPECT_EQ(HIGHSCORE_NAME(1), "Kim");
    EXPECT_EQ(HIGHSCORE_VALUE(1), 900);
    SettingsStore::SetRunnerPathForTesting("");
}

}  // namespace
}  // namespace tarvo
