// keyboard_wait and mouse_wait in a window under Xvfb: events are pushed
// into SDL's queue, which the SDL/OpenGL layer reads, while the wait sleeps
// (a scripted clock), so the test sees which event ends the wait and after
// how many sleeps.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <functional>
#include <memory>

#include "core/RunGlobals.h"
#include "functions/FunctionInteraction.h"
#include "gl/GlGraphics.h"
#include "input/Input.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "run/RunClock.h"
#include "run/RunLoop.h"

namespace {

using namespace tarvo;

class ScriptedClock final : public RunClock {
public:
    explicit ScriptedClock(std::function<void(int)> onSleep) : onSleep_(std::move(onSleep)) {}
    void Init() override {}
    int64_t Now() override { return 0; }
    void Sleep(int64_t microseconds) override {
        EXPECT_EQ(microseconds, 50000);
        ++*count;
        onSleep_(*count);
    }
    std::shared_ptr<int> count = std::make_shared<int>(0);

private:
    std::function<void(int)> onSleep_;
};

void pushKey(bool down, SDLKey sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}
void pushButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
}
void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

class InputWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        G_SCREEN = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
        ASSERT_NE(G_SCREEN, nullptr);
        SetGraphicsLayer(&window_);
        IO_UNIT_START();
        IO_INIT();
        RESET_FUNCTION_TABLE();
        INITINTERACTIONFUNCTIONS();
    }
    void TearDown() override {
        RUN_SET_CLOCK(nullptr);
        IO_UNIT_END();
        SetGraphicsLayer(nullptr);
        G_SCREEN = nullptr;
        SDL_Quit();
        RESET_FUNCTION_TABLE();
    }
    // Runs the built-in with a clock that calls `onSleep` with the number of
    // each sleep; gives the number of sleeps.
    static int wait(const char* name, std::function<void(int)> onSleep) {
        auto clock = std::make_unique<ScriptedClock>(std::move(onSleep));
        const std::shared_ptr<int> count = clock->count;
        RUN_SET_CLOCK(std::move(clock));
        int32_t id = -1;
        EXPECT_TRUE(CODE_FUNCTION_FIND(name, id));
        RVALUE args[16];
        FUNCTION_ENTRY(id).routine(nullptr, nullptr, 0, args);
        return *count;
    }
    // Its events only: the test makes the window itself.
    SdlGlGraphicsLayer window_;
};

TEST_F(InputWaitTest, AnEarlierKeyDoesNotEndTheWaitAndACloseRequestDoes) {
    pushKey(true, SDLK_a);
    pushKey(false, SDLK_a);
    RUN_PROCESSMESSAGES();
    IO_START_STEP();
    ASSERT_NE(IO_KEY_LAST_GET(), 0);
    EXPECT_EQ(wait("keyboard_wait", [](int n) {
                  if (n == 3) pushQuit();
                  ASSERT_LT(n, 10) << "the close request did not end the wait";
              }),
              3);
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);
}

TEST_F(InputWaitTest, AKeyPressedDuringTheWaitEndsIt) {
    EXPECT_EQ(wait("keyboard_wait", [](int n) {
                  if (n == 2) pushKey(true, SDLK_a);
                  ASSERT_LT(n, 10);
              }),
              3);  // taken by the pump after sleep 2, seen after the next input step
    EXPECT_EQ(IO_KEY_LAST_GET(), 65);
}

TEST_F(InputWaitTest, MouseWaitEndsOnAButton) {
    pushButton(true);
    pushButton(false);
    RUN_PROCESSMESSAGES();
    IO_START_STEP();
    EXPECT_EQ(wait("mouse_wait", [](int n) {
                  if (n == 4) pushButton(true);
                  ASSERT_LT(n, 10);
              }),
              5);
    EXPECT_EQ(IO_BUTTON_LAST_GET(), 2);
}

}  // namespace
