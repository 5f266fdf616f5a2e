// The title object's step and draw handlers over whole frames: the first
// frame, the fades and the exit to the chosen room, the pad's edge actions,
// the remapped keys and the title's halo copies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Services.h"
#include "vrt/Simulation.h"
#include "vrt/StandIns.h"

namespace vgame_test::title_menu_frame {
namespace {

using namespace vgame;

constexpr int kStep = 3;

class EmptyStore : public vrt::StandInTextFiles {
public:
    bool Exists(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
};

class TitleFrame : public ::testing::Test {
protected:
    void SetUp() override {
        previousFiles = vrt::SetTextFileService(&files);
        ASSERT_TRUE(world.EnterRoom(12));
        ASSERT_TRUE(world.SetGlobal(627, "0"));
        menu = world.Create("menu", 20, 0, 0);
        ASSERT_NE(menu, nullptr);
        world.Trace().clear();
    }
    void TearDown() override { vrt::SetTextFileService(previousFiles); }
    std::string Room() { return TestWorld::Show(*vrt::Builtins().room.value); }
    int Count(const std::string& prefix) {
        int n = 0;
        for (const std::string& line : world.Trace()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Chooses element `entry` of the page's entry list as the confirmed entry.
    void Choose(int page, unsigned entry) {
        SetInt(Var(menu, 94), page);
        Tmp row = Element(Var(menu, 140), entry);
        Set(Var(menu, 62), row);
        SetInt(Var(menu, 67), 1);
        SetInt(Var(menu, 66), 180);
    }

    EmptyStore files;
    vrt::TextFileService* previousFiles = nullptr;
    TestWorld world;
    Self menu = nullptr;
};

TEST_F(TitleFrame, FirstFrameIsNearlyBlackAndTheFadeInTakesEighteenFrames) {
    world.Frames(1);
    EXPECT_EQ(world.ShowVariable("menu", 187), "int 5");
    EXPECT_EQ(world.ShowVariable("menu", 66), "int 10");
    const vrt::ColorValue& title = *Var(menu, 102).GetColor();
    const vrt::ColorValue& white = *vrt::Builtins().c_white.value->GetColor();
    EXPECT_LT(title.GetRed(), white.GetRed() * 0.1);
    world.Frames(17);
    EXPECT_EQ(world.ShowVariable("menu", 66), "int 180");
    world.Frames(1);  // no further fade-in
    EXPECT_EQ(world.ShowVariable("menu", 66), "int 180");
    EXPECT_EQ(world.ShowVariable("menu", 187), "int 92");  // 5 per frame to 90, then 2
}

TEST_F(TitleFrame, FadeOutEndsInTheChosenRoom) {
    struct Case {
        int page;
        unsigned entry;
        std::string room;
        bool music;
    };
    const std::vector<Case> cases = {
        {0, 0, "room 131", true},   // the first entry: the level and the music restart
        {0, 1, "room 76", false},   // the room lookup alone
        {0, 4, "room 125", false},
        {0, 3, "room 12", false},   // no rule: the room stays, the exit repeats
        {1, 0, "room 79", false},
    };
    for (const Case& c : cases) {
        const std::string which = "page " + std::to_string(c.page) + " entry " + std::to_string(c.entry);
        ASSERT_TRUE(world.EnterRoom(12));
        Self fresh = world.Create("menu", 20, 0, 0);
        ASSERT_NE(fresh, nullptr);
        menu = fresh;
        if (c.page == 1) RunScript(scripts::BuildMainMenuEntries, menu, menu);
        Choose(c.page, c.entry);
        world.Trace().clear();
        world.Frames(36);
        EXPECT_EQ(world.ShowVariable("menu", 66), "int 0") << which;
        EXPECT_EQ(Room(), "room 12") << which;
        world.Frames(2);  // the exit, then the switch
        EXPECT_EQ(Room(), c.room) << which;
        EXPECT_EQ(Count("sound music") > 0, c.music) << which;
    }
}

TEST_F(TitleFrame, ReturnOnTheTitleEntersTheLevelAfterTheFade) {
    world.Frames(18);
    world.Press(13);
    world.Frames(1);
    EXPECT_EQ(world.ShowVariable("menu", 67), "int 1");
    int frames = 0;
    while (Room() != "room 131" && frames < 60) {
        world.Frames(1);
        ++frames;
    }
    // 36 fade frames, then the exit frame names the room; the next frame
    // switches to it and the menu is gone with the title room.
    EXPECT_EQ(frames, 37);
    EXPECT_NE(world.Named("menu"), nullptr);
    world.Frames(1);
    EXPECT_EQ(world.Named("menu"), nullptr);
}

TEST_F(TitleFrame, PadEdgesActOncePerPressAndOnlyInControllerMode) {
    // Pad 0 holds buttons 6 (back) and 1 (up): masks 32 and 1.
    // On the volume page one back goes to the options page, a second one
    // would go on to the main page.
    world.Pad(32, true);
    world.Pad(1, true);
    ASSERT_TRUE(world.SetVariable("menu", 94, "2"));
    ASSERT_TRUE(world.SetVariable("menu", 424, "0"));
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 2");  // the pad is not read

    ASSERT_TRUE(world.SetGlobal(19, "1"));
    world.Trace().clear();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 1");  // held three steps: one action
    EXPECT_EQ(world.ShowVariable("menu", 186), "int 1");
    EXPECT_EQ(world.ShowVariable("menu", 231), "int 1");

    world.Pad(32, false);
    world.Pad(1, false);
    ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
    EXPECT_EQ(world.ShowVariable("menu", 186), "int 0");  // released
    EXPECT_EQ(world.ShowVariable("menu", 294), "int 0");
    EXPECT_EQ(world.ShowVariable("menu", 295), "int 0");
}

TEST_F(TitleFrame, RemappedKeyPerformsTheLetterEvent) {
    ASSERT_TRUE(world.SetGlobal(14, "\"I\""));
    SetInt(Var(menu, 62), 1);
    SetInt(Var(menu, 61), 0);
    world.Press('I');
    world.Frames(2);  // the press is read in the frame after it is made
    EXPECT_EQ(world.ShowVariable("menu", 62), "int 0");  // 'W': the previous entry
}

// Page 0 lists gaps (id -1) among its entries: stepping the title reads no
// text for them, so the text array is never asked for element -1 (index
// 2^32 - 1, refused with a log line every frame before).
TEST_F(TitleFrame, GapsInThePageAreNeitherReadNorDrawn) {
    bool gap = false;
    for (int i = 0; IntLt(i, Var(menu, 356)); ++i) {
        Tmp id = Element(Var(menu, 140), static_cast<uint32_t>(i));
        gap = gap || LtInt(id, 0);
    }
    ASSERT_TRUE(gap) << "page 0 lists no gap";
    world.ClearLog();
    ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
    for (const std::string& line : world.LogLines()) EXPECT_EQ(line.find("ArrayElement"), std::string::npos) << line;
}

TEST_F(TitleFrame, TitleHaloCopiesGrowAfterTheIntro) {
    struct Case {
        std::string ramp;
        int copies;
    };
    // 1 + (ramp - 90) x 0.4 copies, taken up to the next whole number; with the
    // phase at 0 variable 188 is 40, so every copy also draws the second frame
    // (the kit's sprites have one frame: both show as frame 0). The intro
    // draws one title alone.
    const std::vector<Case> cases = {{"90", 1}, {"91", 2 * 2}, {"100", 2 * 5}, {"180", 2 * 37}};
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("menu", 43, "0"));
        ASSERT_TRUE(world.SetVariable("menu", 187, c.ramp));
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("menu", kStep, 0));
        EXPECT_EQ(Count("draw sprite 99 frame 0"), c.copies) << "ramp " << c.ramp;
    }
}

}  // namespace
}  // namespace vgame_test::title_menu_frame
