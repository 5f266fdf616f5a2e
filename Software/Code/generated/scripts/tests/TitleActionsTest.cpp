// The title menu's volume row and confirm: the volume's steps and limits, the
// refusals, and what confirming each row of each page does.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/MenuServices.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Services.h"
#include "vrt/StandIns.h"
#include "vrtkit/FakeServices.h"

namespace {

using namespace vgame;

// A file store of names only: what exists and what was deleted.
class NameStore : public vrt::StandInTextFiles {
public:
    // Decides what Exists answers; a test fills it before running a script.
    std::set<std::string> names;
    std::vector<std::string> deleted;
    bool Exists(const std::string& name) override { return names.count(name) != 0; }
    // The request is recorded even when the name is not in the set, so the list shows each
    // deletion asked for, in order.
    void Delete(const std::string& name) override {
        names.erase(name);
        deleted.push_back(name);
    }
};

// Kept outside the fixture because RecordSync is a free function with no fixture to write to. It
// outlives a single test, so it has to be cleared before each use.
std::vector<Self> gSyncCallers;
void RecordSync(Self caller) { gSyncCallers.push_back(caller); }

class TitleActions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        menu = world.Create("menu", 20, 0, 0);
        ASSERT_NE(menu, nullptr);
        // The tests read the recorded calls, so the sound service in place has to be the recording
        // one; any other kind ends the setup here.
        sound = dynamic_cast<vrtkit::RecordingSound*>(&vrt::Sound());
        ASSERT_NE(sound, nullptr);
        sound->loaded.insert(76);
        gSyncCallers.clear();
        previous = SetCloudSyncStarter(RecordSync);
        // The service points at a member of this fixture, so TearDown has to restore the former
        // one before the fixture is destroyed, or the pointer would dangle.
        previousFiles = vrt::SetTextFileService(&files);
    }
    void TearDown() override {
        SetCloudSyncStarter(previous);
        vrt::SetTextFileService(previousFiles);
    }

    std::string RowText() {
        Tmp row = Element(Var(menu, 249), 0u);
        return TestWorld::Show(row);
    }
    // Runs a volume script with the repeat delay cleared first.
    void Volume(StatementScript script) {
        // A step that is carried out sets variable 61 to 2, and a delay above 0 refuses the next
        // one. Without this reset, only the first of a hundred calls in a row would count.
        SetInt(Var(menu, 61), 0);
        RunScript(script, menu, menu);
    }
    int ConfirmSounds() {
        // Counts since the list was last cleared, so a test clears the calls before the confirm it
        // wants to measure.
        return static_cast<int>(std::count(sound->calls.begin(), sound->calls.end(), "play 76"));
    }
    bool StubCalled(const std::string& name) {
        for (const std::string& line : StubTrace())
            if (line.rfind(name + " ", 0) == 0) return true;
        return false;
    }

    TestWorld world;
    Self menu = nullptr;
    vrtkit::RecordingSound* sound = nullptr;
    CloudSyncStarter previous = nullptr;
    NameStore files;
    vrt::TextFileService* previousFiles = nullptr;
};

TEST_F(TitleActions, VolumeStepsStopAtTheLimitsAndTheRowShowsAWholePercentage) {
    ASSERT_TRUE(world.SetVariable("menu", 94, "2"));
    ASSERT_TRUE(world.SetVariable("menu", 62, "0"));
    ASSERT_TRUE(world.SetGlobal(615, "1.0"));
    // A hundred steps of 0.01 do not land exactly on 0, because 0.01 has no exact binary form. The
    // volume ends a hair below 0, and the row still rounds to 0%.
    for (int i = 0; i < 100; ++i) Volume(scripts::MainMenuVolumeDown);
    EXPECT_EQ(RowText(), "string \"T1509 0%\"");
    const std::string bottom = world.ShowGlobal(615);
    EXPECT_LT(Global(615).ToReal(), 0.0);
    EXPECT_GT(Global(615).ToReal(), -0.001);
    Volume(scripts::MainMenuVolumeDown);
    EXPECT_EQ(world.ShowGlobal(615), bottom);  // not above 0: no further lowering
    for (int i = 0; i < 100; ++i) Volume(scripts::MainMenuVolumeUp);
    EXPECT_EQ(world.ShowGlobal(615), "real 1");
    EXPECT_EQ(RowText(), "string \"T1509 100%\"");
    Volume(scripts::MainMenuVolumeUp);
    EXPECT_EQ(world.ShowGlobal(615), "real 1");
    EXPECT_EQ(sound->calls.back(), "gain 1");

    // Just under full: a whole step over it, shown above 100; the music stays
    // at full volume.
    // (0.995 + 0.01 is 1.00499... in doubles, which rounds to 100; 0.999 shows
    // the overshoot plainly.)
    ASSERT_TRUE(world.SetGlobal(615, "0.999"));
    // The limit is tested before the step and the sum is not cut afterwards: 0.999 is under 1, so
    // the full 0.01 is added and 1.009 is stored. The row rounds 100.9 to 101, while the gain sent
    // to the sound service is held at 1.
    Volume(scripts::MainMenuVolumeUp);
    EXPECT_NEAR(Global(615).ToReal(), 1.009, 1e-12);
    EXPECT_EQ(RowText(), "string \"T1509 101%\"");
    EXPECT_EQ(sound->calls.back(), "gain 1");
    // An integer volume becomes a real.
    ASSERT_TRUE(world.SetGlobal(615, "0"));
    Volume(scripts::MainMenuVolumeUp);
    EXPECT_EQ(world.ShowGlobal(615), "real 0.01");
    EXPECT_EQ(RowText(), "string \"T1509 1%\"");
}

TEST_F(TitleActions, VolumeScriptsOutsideTheVolumeRowOrWhileRefused) {
    struct Case {
        std::string page, cursor, leaving, delay;
        std::string delayAfter, highlightAfter, rowAfter;
    };
    const std::string untouched = "string \"keep\"";
    // An accepted call sets the delay to 2 and the highlight to 0 on whichever page it runs; the
    // row text needs page 2, and the volume needs cursor 0 as well. The refused rows keep the
    // delay they came with, so the script does not count it down itself.
    const std::vector<Case> cases = {
        {"0", "0", "0", "0", "int 2", "int 0", untouched},          // another page: delay and highlight only
        {"1", "0", "0", "0", "int 2", "int 0", untouched},
        {"2", "1", "0", "0", "int 2", "int 0", "string \"T1509 50%\""},  // the row is rewritten, the volume kept
        {"2", "0", "1", "0", "int 0", "int 5", untouched},          // leaving: nothing
        {"2", "0", "0", "1", "int 1", "int 5", untouched},          // delayed: nothing
    };
    for (StatementScript script : {scripts::MainMenuVolumeUp, scripts::MainMenuVolumeDown}) {
        for (const Case& c : cases) {
            // Half volume is away from both limits, so a step in either direction would show.
            ASSERT_TRUE(world.SetGlobal(615, "0.5"));
            ASSERT_TRUE(world.SetVariable("menu", 94, c.page));
            ASSERT_TRUE(world.SetVariable("menu", 62, c.cursor));
            ASSERT_TRUE(world.SetVariable("menu", 67, c.leaving));
            ASSERT_TRUE(world.SetVariable("menu", 61, c.delay));
            // The 5 tells a highlight reset to 0 from one that was not touched.
            ASSERT_TRUE(world.SetVariable("menu", 204, "5"));
            {
                Tmp row = Element(Var(menu, 249), 0u);
                SetText(row, U"keep");
            }
            RunScript(script, menu, menu);
            const std::string which = "page " + c.page + " cursor " + c.cursor + " leaving " + c.leaving;
            EXPECT_EQ(world.ShowGlobal(615), "real 0.5") << which;
            EXPECT_EQ(world.ShowVariable("menu", 61), c.delayAfter) << which;
            EXPECT_EQ(world.ShowVariable("menu", 204), c.highlightAfter) << which;
            EXPECT_EQ(RowText(), c.rowAfter) << which;
        }
    }
}

TEST_F(TitleActions, ConfirmActsOnTheActionUnderTheCursor) {
    // Names the effects to look for. The three Leave values set variable 67; LeaveAndReset also
    // sets global 648 to 1, and LeaveAndDelete also removes the file "skip". The two Saved values
    // delete the old settings file and go back to page 1.
    enum Expect { None, Leave, LeaveAndReset, LeaveAndDelete, Sync, Options, VolumePage, ScalePage, SavedVolume, SavedScale };
    struct Case {
        int page;           // 0 or 1 built by its builder; 2 and 3 set directly
        std::string flag;   // 627 on page 0 (777 = 0), 617 on page 1 (627 = 1)
        int cursor;
        Expect expect;
        int sounds;
    };
    // The flag changes which action a row holds: on page 0, row 2 opens the options with flag 1
    // but leaves with flag 0, and row 3 does the reverse. Silence is expected just once, on page
    // 1, row 3, with global 617 at 0; a row without an action still plays the sound.
    const std::vector<Case> cases = {
        {0, "1", 0, LeaveAndReset, 1},  {0, "1", 1, LeaveAndReset, 1}, {0, "1", 2, Options, 1},
        {0, "1", 3, LeaveAndDelete, 1}, {0, "0", 2, LeaveAndDelete, 1}, {0, "0", 3, Options, 1},
        {0, "1", 6, None, 1},  // no action holds the row: the sound all the same
        {1, "1", 0, Leave, 1},          {1, "1", 1, VolumePage, 1},     {1, "1", 2, ScalePage, 1},
        {1, "1", 3, Sync, 1},           {1, "1", 4, LeaveAndDelete, 1}, {1, "0", 3, None, 0},
        {2, "", 0, SavedVolume, 1},     {3, "", 0, SavedScale, 1},
    };
    for (const Case& c : cases) {
        const std::string which = "page " + std::to_string(c.page) + " flag " + c.flag + " row " + std::to_string(c.cursor);
        ASSERT_TRUE(world.SetGlobal(777, "0"));
        ASSERT_TRUE(world.SetGlobal(627, c.page == 0 ? c.flag : "1"));
        ASSERT_TRUE(world.SetGlobal(617, c.page == 1 ? c.flag : "0"));
        // The builder runs after the globals are set because the layout depends on them. Pages 2
        // and 3 start from the page 0 layout and only have their page number replaced below.
        if (c.page == 1) RunScript(scripts::BuildMainMenuEntries, menu, menu);
        else RunScript(scripts::BuildMainMenuStartPage, menu, menu);
        if (c.page >= 2) {
            ASSERT_TRUE(world.SetVariable("menu", 94, std::to_string(c.page)));
        }
        ASSERT_TRUE(world.SetVariable("menu", 62, std::to_string(c.cursor)));
        // An earlier case may have left the menu leaving, with global 648 at 1; both go back to 0
        // so that each case shows only its own effect.
        ASSERT_TRUE(world.SetVariable("menu", 67, "0"));
        ASSERT_TRUE(world.SetGlobal(648, "0"));
        // The two settings writers delete their old files first: that shows them.
        files.names = {"skip", "volume.dat", "displayscale"};
        files.deleted.clear();
        sound->calls.clear();
        StubTrace().clear();
        gSyncCallers.clear();

        RunScript(scripts::MainMenuConfirm, menu, menu);

        const bool leaving = c.expect == Leave || c.expect == LeaveAndReset || c.expect == LeaveAndDelete;
        EXPECT_EQ(world.ShowVariable("menu", 67), leaving ? "int 1" : "int 0") << which;
        EXPECT_EQ(world.ShowGlobal(648), c.expect == LeaveAndReset ? "int 1" : "int 0") << which;
        std::vector<std::string> deleted;
        if (c.expect == LeaveAndDelete) deleted = {"skip"};
        if (c.expect == SavedVolume) deleted = {"volume.dat"};
        if (c.expect == SavedScale) deleted = {"displayscale"};
        // Comparing the whole list also catches a deletion too many: all three files exist in
        // every case, and at most one may go.
        EXPECT_EQ(files.deleted, deleted) << which;
        // The sync has to start exactly once, with the menu as the caller, and in no other case.
        EXPECT_EQ(gSyncCallers, c.expect == Sync ? std::vector<Self>{menu} : std::vector<Self>{}) << which;
        EXPECT_EQ(ConfirmSounds(), c.sounds) << which;
        // The page stays as it was unless the action opens another one or saves a setting.
        std::string page = std::to_string(c.page);
        if (c.expect == Options || c.expect == SavedVolume || c.expect == SavedScale) page = "1";
        if (c.expect == ScalePage) page = "3";
        if (c.expect == VolumePage) page = "2";  // the volume page opened
        EXPECT_EQ(world.ShowVariable("menu", 94), "int " + page) << which;
    }
}

TEST_F(TitleActions, ConfirmDoesNothingWhileTheSyncRunsEvenWhenLeaving) {
    RunScript(scripts::BuildMainMenuStartPage, menu, menu);
    // With variable 424 at 1 the confirm is refused before it acts: no page change and no sound.
    ASSERT_TRUE(world.SetVariable("menu", 424, "1"));
    ASSERT_TRUE(world.SetVariable("menu", 62, "2"));
    sound->calls.clear();
    RunScript(scripts::MainMenuConfirm, menu, menu);
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 0");
    EXPECT_EQ(ConfirmSounds(), 0);
    // The leave flag is not tested: a second confirm while leaving still acts.
    ASSERT_TRUE(world.SetVariable("menu", 424, "0"));
    ASSERT_TRUE(world.SetVariable("menu", 67, "1"));
    // Same cursor and page as the refused call, and now page 1 opens, which shows that variable
    // 424 alone had held it back.
    RunScript(scripts::MainMenuConfirm, menu, menu);
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 1");
    EXPECT_EQ(ConfirmSounds(), 1);
}

}  // namespace
