// The GTK choosers under a display, driven by the dialog driver: each starts
// where it was asked to and gives back what it shows, or nothing when
// cancelled.
#include "kxplat/Dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("KX_DIALOG_MODE");
        kxplat::UseDesktopDialogs();
        if (kxplat::DialogsAreHeadless()) GTEST_SKIP() << "no display";
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-choosers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = std::filesystem::canonical(pattern).string();
    }
    void TearDown() override {
        kxplat::SetDialogDriver(nullptr);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // Answers every chooser with `answer`, keeping what each showed.
    void answerWith(const std::string& answer) {
        kxplat::SetDialogDriver([this, answer](kxplat::DialogControl& control) {
            shown.push_back(control.Text());
            return answer;
        });
    }
    std::string folder;
    std::vector<std::string> shown;
};

TEST_F(Choosers, ColourShownAndGivenBackOrCancelled) {
    answerWith("OK");
    EXPECT_EQ(kxplat::ShowColorDialog("Colour", 0x3366CC), 0x3366CC);
    answerWith("Cancel");
    EXPECT_EQ(kxplat::ShowColorDialog("Colour", 0x00FF00), -1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::to_string(0x3366CC));
    EXPECT_EQ(shown[1], std::to_string(0x00FF00));
}

TEST_F(Choosers, FileAndFolderChoosersStartWhereAsked) {
    answerWith("Cancel");
    EXPECT_EQ(kxplat::ShowFolderDialog("Folder", folder), "");
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Open, {"Open", "Text|*.txt|All|*", "", folder}), "");
    answerWith("Save");
    EXPECT_EQ(kxplat::ShowFileDialog(kxplat::FileDialogAction::Save, {"Save", "Text|*.txt", "new.txt", folder}),
              folder + "/new.txt");
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string& start : shown) EXPECT_EQ(start, folder);
}

// The open-file dialog starts in the current folder and takes an
// application bundle (a folder, which its Open button would enter) through
// its bundle button: the bundle selected (the folder's only entry is
// selected as it is shown) or shown, or nothing where there is none.
TEST_F(Choosers, OpenFileTakesTheBundleSelectedOrShown) {
    const std::string bundle = folder + "/My Game.app";
    const std::string resources = bundle + "/Contents/Resources";
    std::filesystem::create_directories(resources);
    const std::filesystem::path before = std::filesystem::current_path();
    struct Case {
        std::string from, answer, chosen;
    } cases[] = {{bundle, "Open Bundle", bundle},
                 {folder, "Open Bundle", bundle},
                 {resources, "Open Bundle", ""},
                 {bundle, "Cancel", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " " + c.answer);
        std::filesystem::current_path(c.from);
        answerWith(c.answer);
        EXPECT_EQ(kxplat::ShowOpenFileDialog("Open", "Game Files|*.qrb"), c.chosen);
    }
    std::filesystem::current_path(before);
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].from) << "started in the current folder";
}

// A program that is to end (a signal, its display lost) waits on no dialog:
// one that is up closes as its close box would, one not shown yet answers
// so at once. The display hook hears of the toolkit's X connection while
// the toolkit starts, which is its work; a dialog's wait is not.
TEST_F(Choosers, DialogsCloseWhenTheProgramIsToEnd) {
    static void* connection = nullptr;
    static bool startIsWork = false;
    kxplat::SetDesktopDisplayHook([](void* display) {
        connection = display;
        startIsWork = kxplat::DesktopToolkitAtWork();
    });
    kxplat::UseDesktopDialogs();
    ASSERT_FALSE(kxplat::DialogsAreHeadless());
    EXPECT_NE(connection, nullptr);
    EXPECT_TRUE(startIsWork);
    kxplat::SetDesktopDisplayHook(nullptr);

    static std::atomic<bool> ending {false};
    kxplat::SetDialogEndCheck([] { return ending.load(); });
    std::thread request([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ending = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kxplat::ShowMessageDialog("Waiting", "Closed by the program's end", kxplat::DialogKind::Information,
                                        {"OK", "Cancel"}),
              -1);
    request.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    answerWith("OK");  // a chooser that is shown confirms
    EXPECT_EQ(kxplat::ShowColorDialog("Colour", 0x3366CC), -1);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(kxplat::DesktopToolkitAtWork());
    kxplat::SetDialogEndCheck(nullptr);
    ending = false;
}

}  // namespace
