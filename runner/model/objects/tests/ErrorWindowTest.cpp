// The error window under a display: the memo holding two messages (its
// screenshot goes to the build tree's screenshots folder), Copy to the
// clipboard, Clear, the hidden Ignore button and the close box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <kxplat/Dialogs.h>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"

namespace tarvo {
namespace {

class ErrorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("KX_DIALOG_MODE");
        kxplat::UseDesktopDialogs();
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        ZDR_HOST().applicationTerminate = [] {};
        ASSERT_FALSE(kxplat::DialogsAreHeadless()) << "needs a display";
    }
    void TearDown() override {
        kxplat::SetDialogDriver({});
        RESET_ERROR_STATE();
        RESET_ZDR_HOST();
    }
};

TEST_F(ErrorWindow, TwoMessagesCopyAndClear) {
    std::vector<std::string> seen;
    std::vector<std::string> clipboard;
    bool ignoreShown = false;
    const std::string shot = std::string(KX_SCREENSHOT_DIR) + "/error-window-two-messages.png";
    std::filesystem::create_directories(KX_SCREENSHOT_DIR);
    std::filesystem::remove(shot);

    // First error: just ignore it.
    kxplat::SetDialogDriver([&](kxplat::DialogControl& c) {
        seen.push_back(c.Text());
        return std::string("Ignore");
    });
    EXPECT_FALSE(SHOWFORM("First error\rsecond line", true));

    // Second error: the memo holds both; screenshot, Copy, then Clear, then Ignore.
    int press = 0;
    kxplat::SetDialogDriver([&](kxplat::DialogControl& c) {
        seen.push_back(c.Text());
        ignoreShown = c.ButtonVisible("Ignore");
        switch (press++) {
            case 0:
                EXPECT_TRUE(c.SaveScreenshot(shot));
                return std::string("Copy");
            case 1:
                clipboard.push_back(kxplat::GetClipboardText());
                return std::string("Clear");
            default:
                return std::string("Ignore");
        }
    });
    EXPECT_FALSE(SHOWFORM("Second error", true));
    ASSERT_EQ(seen.size(), 4u);
    const std::string both = "\n___________________________________________\nFirst error\nsecond line\n"
                             "\n___________________________________________\nSecond error\n";
    EXPECT_EQ(seen[1], both);
    EXPECT_EQ(seen[2], both);  // Copy keeps the window and the text
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0], both);
    EXPECT_EQ(seen[3], "");  // Clear empties it, the window stays
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    EXPECT_TRUE(ignoreShown);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(ErrorWindow, FatalHidesIgnoreAndTheCloseBoxAborts) {
    bool ignoreShown = true;
    kxplat::SetDialogDriver([&](kxplat::DialogControl& c) {
        ignoreShown = c.ButtonVisible("Ignore");
        return std::string("Ignore");  // pressed although hidden: still an abort
    });
    EXPECT_TRUE(SHOWFORM("fatal", false));
    EXPECT_FALSE(ignoreShown);

    kxplat::SetDialogDriver([](kxplat::DialogControl&) { return std::string("close"); });
    ERROR_SHOW("closed", false);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);
}

TEST_F(ErrorWindow, ClipboardRoundTrip) {
    kxplat::SetClipboardText("copied text");
    EXPECT_EQ(kxplat::GetClipboardText(), "copied text");
}

}  // namespace
}  // namespace tarvo
