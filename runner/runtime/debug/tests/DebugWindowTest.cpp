// The debug window under a display: the watch grid with its values, kept up
// to date by the main loop's tick, a screenshot of it, and the close box
// stopping the game; without a display the form has no window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "debug/DebugModel.h"
#include "debug/DebugWindow.h"
#include "testsupport/FreshRunner.h"

namespace tarvo {
namespace {

// Ticks as the main loop does for a while.
void runTurns(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (RUN_HOOKS().debugTick) RUN_HOOKS().debugTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("KX_DIALOG_MODE");
        test::START_FRESH_RUNNER();
        RESET_RUN_HOOKS();
    }
    void TearDown() override {
        DEBUG_WINDOW_CLOSE();
        RESET_RUN_HOOKS();
        ResetRunGlobals();
    }
};

TEST_F(DebugWindowTest, ShowsTheWatchesAndClosingStopsTheGame) {
    CDEBUGMODEL model(DEBUG_PLATFORM_QUESTIONS());
    model.watches = {{"1/3", ""}, {"'two' + 'x'", ""}};
    RUN_RUNNING = true;
    ASSERT_TRUE(DEBUG_WINDOW_OPEN(model)) << "needs a display";
    RUN_HOOKS().debugTick = [] { DEBUG_WINDOW_TICK(); };
    runTurns(300);
    EXPECT_EQ(DEBUG_WINDOW_CELL(1, 0), "1/3");
    EXPECT_EQ(DEBUG_WINDOW_CELL(1, 1), "0.3333333333");
    EXPECT_EQ(DEBUG_WINDOW_CELL(2, 1), "twox");
    EXPECT_EQ(DEBUG_WINDOW_CELL(3, 0), "");  // the empty row for a new watch

    // A watch added meanwhile shows up with the next refresh.
    model.watches.push_back({"0.25", ""});
    runTurns(120);
    EXPECT_EQ(DEBUG_WINDOW_CELL(3, 1), "0.25");

    std::filesystem::create_directories(KX_SCREENSHOT_DIR);
    const std::string shot = std::string(KX_SCREENSHOT_DIR) + "/debug-window-watches.png";
    std::filesystem::remove(shot);
    EXPECT_TRUE(DEBUG_WINDOW_SCREENSHOT(shot));
    EXPECT_TRUE(std::filesystem::exists(shot));

    DEBUG_WINDOW_CLOSE_BOX();
    EXPECT_FALSE(RUN_RUNNING);
}

TEST_F(DebugWindowTest, NoWindowWithoutADisplay) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    USE_DEBUG_WINDOW();
    RUN_HOOKS().debugForm(true);
    ASSERT_NE(DEBUGFORM(), nullptr);
    EXPECT_FALSE(DEBUG_WINDOW_IS_OPEN());
    EXPECT_TRUE(DEBUGFORM()->logMessages);
    RUN_HOOKS().debugTick();  // nothing to pump
    RUN_HOOKS().debugForm(false);
    EXPECT_EQ(DEBUGFORM(), nullptr);
    ::unsetenv("KX_DIALOG_MODE");
}

}  // namespace
}  // namespace tarvo
