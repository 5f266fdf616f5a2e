/*
 * Exercises the dialog functions in headless mode, where environment variables stand in for the
 * user's answers, and checks results, logged lines, filter parsing and the clipboard. The tests
 * share process-wide state: the KX_ variables, the log sink, the clipboard text and the switch
 * made by UseDesktopDialogs. Each test therefore sets or clears the variables it depends on before
 * calling.
 */
#include "kxplat/Dialogs.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Dialogs, HeadlessAnswersComeFromTheEnvironmentAndReachTheLog) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    std::vector<std::string> logged;
    // The lambda holds logged by reference, so the sink is detached at the end of the test, before
    // the vector is destroyed.
    kxplat::SetDialogLogSink([&](const std::string& line) { logged.push_back(line); });

    ::unsetenv("KX_DIALOG_ANSWER");
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "hello", kxplat::DialogKind::Error, {"Abort", "Ignore"}), 0);
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    // Answers are zero-based button indexes: "1" picks "No".
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "again", kxplat::DialogKind::Question, {"Yes", "No"}), 1);
    ::setenv("KX_DIALOG_ANSWER", "7", 1);  // out of range: first button
    // The button list is empty as well, so 0 comes back even when there is no first button.
    EXPECT_EQ(kxplat::ShowMessageDialog("T", "x", kxplat::DialogKind::Information, {}), 0);
    ::unsetenv("KX_DIALOG_ANSWER");

    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "[dialog error] T: hello");

    ::unsetenv("KX_DIALOG_OPEN_FILE");
    EXPECT_EQ(kxplat::ShowOpenFileDialog("Open", "Game Files|*.qrb"), "");
    ::setenv("KX_DIALOG_OPEN_FILE", "/tmp/x.qrb", 1);
    EXPECT_EQ(kxplat::ShowOpenFileDialog("Open", "Game Files|*.qrb"), "/tmp/x.qrb");

    // Starts as true so that the check below proves the call wrote to the flag.
    bool cancelled = true;
    EXPECT_EQ(kxplat::ShowTextQuestion("Q", "Name?", "def", &cancelled), "def");
    EXPECT_FALSE(cancelled);
    kxplat::SetDialogLogSink(nullptr);
}

TEST(Dialogs, HeadlessChoosersAnswerFromTheEnvironmentOrCancel) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    for (const char* name : {"KX_DIALOG_OPEN_FILE", "KX_DIALOG_SAVE_FILE", "KX_DIALOG_FOLDER", "KX_DIALOG_COLOR"})
        ::unsetenv(name);
    const kxplat::FileDialogRequest request{"Save", "Text|*.txt", "a.txt", "/tmp"};
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Save, request), "");
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Open, request), "");
    EXPECT_EQ(kxplat::ShowFolderDialog("Folder", "/tmp"), "");
    // A cancelled colour is -1 and not the default 255 passed in; 0 could not serve, being a valid
    // colour.
    EXPECT_EQ(kxplat::ShowColorDialog("Colour", 255), -1);

    ::setenv("KX_DIALOG_SAVE_FILE", "/tmp/s.txt", 1);
    ::setenv("KX_DIALOG_OPEN_FILE", "/tmp/o.txt", 1);
    ::setenv("KX_DIALOG_FOLDER", "/tmp/f", 1);
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Save, request), "/tmp/s.txt");
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Open, request), "/tmp/o.txt");
    EXPECT_EQ(kxplat::ShowFolderDialog("Folder", ""), "/tmp/f");
    // Hexadecimal and decimal are both read. Trailing text spoils the whole value, so "12x" is not
    // 12, and 0x1000000 is one above the largest accepted colour, 0xFFFFFF.
    const std::pair<const char*, int> colours[] = {
        {"0x00FF00", 0xFF00}, {"255", 255}, {"0", 0}, {"red", -1}, {"12x", -1}, {"-1", -1}, {"0x1000000", -1}};
    for (const auto& [text, colour] : colours) {
        ::setenv("KX_DIALOG_COLOR", text, 1);
        EXPECT_EQ(kxplat::ShowColorDialog("Colour", 0), colour) << text;
    }
    for (const char* name : {"KX_DIALOG_OPEN_FILE", "KX_DIALOG_SAVE_FILE", "KX_DIALOG_FOLDER", "KX_DIALOG_COLOR"})
        ::unsetenv(name);
}

TEST(Dialogs, FileFiltersPairNamesWithPatternLists) {
    // Splitting at the bars gives five fields, which make two pairs; "Broken" has no pattern field
    // and is dropped. The blank after the semicolon is trimmed.
    const auto filters = kxplat::ParseFileFilter("Pictures|*.png; *.bmp|All files|*|Broken");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Pictures");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.png", "*.bmp"}));
    EXPECT_EQ(filters[1].name, "All files");
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*"}));
    EXPECT_TRUE(kxplat::ParseFileFilter("").empty());
    EXPECT_TRUE(kxplat::ParseFileFilter("Name only").empty());
    // A list of bare separators holds no pattern, so the entry is dropped.
    EXPECT_TRUE(kxplat::ParseFileFilter("Empty|;;").empty());
}

TEST(Dialogs, TheClipboardStandInHoldsTextOnceSet) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    // Holds only while no earlier test in the process has set clipboard text.
    EXPECT_FALSE(kxplat::ClipboardHasText());
    kxplat::SetClipboardText("");
    EXPECT_TRUE(kxplat::ClipboardHasText());
    kxplat::SetClipboardText("line 1\nline 2");
    EXPECT_EQ(kxplat::GetClipboardText(), "line 1\nline 2");
}

TEST(Dialogs, HeadlessWithoutADisplayOrWithoutTheDesktopForm) {
    ::unsetenv("KX_DIALOG_MODE");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("DISPLAY", ":97", 1);  // a display, but no desktop form installed
    EXPECT_TRUE(kxplat::DialogsAreHeadless());
    // Must follow the first check, which needs a process still without the desktop form.
    kxplat::UseDesktopDialogs();
    ::unsetenv("DISPLAY");  // the desktop form, but no display
    EXPECT_TRUE(kxplat::DialogsAreHeadless());
}

}  // namespace
