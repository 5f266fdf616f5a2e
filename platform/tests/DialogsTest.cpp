#include "kxplat/Dialogs.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, HeadlessAnswersComeFromTheEnvironmentAndReachTheLog) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    std::vector<std::string> logged;
    kxplat::SetDialogLogSink([&](const std::string& line) { logged.push_back(line); });

    ::unsetenv("KX_DIALOG_ANSWER");
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "hello", kxplat::DialogKind::Error, {"Abort", "Ignore"}), 0);
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "again", kxplat::DialogKind::Question, {"Yes", "No"}), 1);
    ::setenv("KX_DIALOG_ANSWER", "7", 1);  // out of range: first button
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "x", kxplat::DialogKind::Information, {}), 0);
    ::unsetenv("KX_DIALOG_ANSWER");

    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "[dialog error] T: hello");

    ::unsetenv("KX_DIALOG_OPEN_FILE");
    EXPECT_EQ(kxplat::ShowOpenFileDialog("Open", "Game Files|*.qrb"), "");
    ::setenv("KX_DIALOG_OPEN_FILE", "/tmp/x.qrb", 1);
    EXPECT_EQ(kxplat::ShowOpenFileDialog("Open", "Game Files|*.qrb"), "/tmp/x.qrb");

    bool cancelled = true;
    EXPECT_EQ(kxplat::ShowTextQuestion("Q", "Name?", "def", &cancelled), "def");
    EXPECT_FALSE(cancelled);
    kxplat::SetDialogLogSink(nullptr);
}

TEST(Dialogs, HeadlessWithoutADisplayOrWithoutTheDesktopForm) {
    ::unsetenv("KX_DIALOG_MODE");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("DISPLAY", ":97", 1);  // a display, but no desktop form installed
    EXPECT_TRUE(kxplat::DialogsAreHeadless());
    kxplat::UseDesktopDialogs();
    ::unsetenv("DISPLAY");  // the desktop form, but no display
    EXPECT_TRUE(kxplat::DialogsAreHeadless());
}

}  // namespace
