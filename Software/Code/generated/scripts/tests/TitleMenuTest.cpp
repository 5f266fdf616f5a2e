// The title menu's pages and cursor: rows and texts of each page under the
// flags that reshape them, the cursor's wrap, delay and refusals, the
// view-scale page and the new-game reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Services.h"
#include "vrtkit/FakeServices.h"

namespace {

using namespace vgame;

// gtest builds a new fixture for each test, so the world and the menu instance start afresh every
// time. The scripts run with menu as both self and other, and most checks read the instance's
// variables back by number under the name "menu".
class TitleMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with menu
        // still null.
        ASSERT_TRUE(world.EnterRoom(12));
        menu = world.Create("menu", 20, 0, 0);
        ASSERT_NE(menu, nullptr);
        // The pointer form of dynamic_cast gives null instead of throwing when another kind of
        // sound service is installed, and the ASSERT below then ends the set-up. The two ids are
        // the cursor's sounds: 75 for a move to the next row, 74 for a move to the previous one.
        auto* sound = dynamic_cast<vrtkit::RecordingSound*>(&vrt::Sound());
        ASSERT_NE(sound, nullptr);
        sound->loaded.insert({74, 75});
    }
    // The text carries the type as well as the value, so "int 0" and "real 0" differ and an
    // element never written reads "undefined".
    std::string Show(ScriptValueInterface& array, uint32_t i) {
        Tmp element = Element(array, i);
        return TestWorld::Show(element);
    }
    // Variable 140 is indexed by entry and holds the row each entry sits on, with -1 for an entry
    // that is not shown. {0, 1, -1, 2, 3} means entry 2 is hidden and entries 3 and 4 have moved
    // up to rows 2 and 3.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (uint32_t e = 0; e < 5; ++e) rows.push_back(Show(Var(menu, 140), e));
        return rows;
    }
    // Variable 249 is indexed by row, not by entry, so a hidden entry leaves no gap in it. The
    // caller passes the number of rows it expects.
    std::vector<std::string> Texts(uint32_t count) {
        std::vector<std::string> texts;
        for (uint32_t r = 0; r < count; ++r) texts.push_back(Show(Var(menu, 249), r));
        return texts;
    }
    // Cursor positions after `moves` moves, the delay cleared before each.
    std::vector<std::string> Walk(StatementScript move, int moves) {
        std::vector<std::string> seen;
        for (int i = 0; i < moves; ++i) {
            // A move that goes through leaves 3 in variable 61, and any move made while that is
            // nonzero is refused. Without this line a walk would stop after its first step.
            SetInt(Var(menu, 61), 0);
            RunScript(move, menu, menu);
            seen.push_back(world.ShowVariable("menu", 62));
        }
        return seen;
    }
    // The sounds the scripts made so far. The menu's room start (it only
    // looks for a marker file) hands the records over without a frame, whose
    // step and draw would act on the menu themselves.
    std::vector<std::string> Sounds() {
        world.FireEvent("menu", 7, 4);
        std::vector<std::string> sounds;
        for (const std::string& line : world.Trace())
            if (line.rfind("sound ", 0) == 0) sounds.push_back(line);
        // Clearing the trace makes each call report only what happened since the one before. Tests
        // therefore also call Sounds() and drop the result, to get rid of sounds made while they
        // were setting up.
        world.Trace().clear();
        return sounds;
    }
    int Scalers() {
        int n = 0;
        // The callback runs once per instance of object 873, so the count stays 0 when there is
        // none.
        WithObject(Object<873>(), menu, [&](Self, Self) { ++n; });
        return n;
    }

    TestWorld world;
    Self menu = nullptr;
};

std::string T(int id) { return "string \"T" + std::to_string(id) + "\""; }

TEST_F(TitleMenu, StartPageRowsAndTextsFollowTheFlags) {
    struct Case {
        std::string g627, g777;
        std::vector<std::string> rows, texts;
        std::vector<std::string> next, previous;  // four moves from row 0
    };
    // The cursor wraps at the largest row in use. In the first case that is 3, so the fourth move
    // on returns to 0; with both flags 1 it is 4, so four moves on end at 4 and the first move
    // back from 0 lands there.
    const std::vector<Case> cases = {
        {"1", "0", {"int 0", "int 1", "int -1", "int 2", "int 3"}, {T(1497), T(1498), T(1500), T(1869)},
         {"int 1", "int 2", "int 3", "int 0"}, {"int 3", "int 2", "int 1", "int 0"}},
        {"0", "0", {"int 0", "int 1", "int 2", "int 3", "int -1"}, {T(1497), T(1498), T(1815), T(1500)},
         {"int 1", "int 2", "int 3", "int 0"}, {"int 3", "int 2", "int 1", "int 0"}},
        {"1", "1", {"int 0", "int 1", "int 2", "int 3", "int 4"}, {T(1497), T(1498), T(1815), T(1500), T(1869)},
         {"int 1", "int 2", "int 3", "int 4"}, {"int 4", "int 3", "int 2", "int 1"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(627, c.g627));
        ASSERT_TRUE(world.SetGlobal(777, c.g777));
        // Page and cursor get values the start page must overwrite, so the zeros expected below
        // can only come from the script.
        ASSERT_TRUE(world.SetVariable("menu", 94, "2"));
        ASSERT_TRUE(world.SetVariable("menu", 62, "3"));
        RunScript(scripts::BuildMainMenuStartPage, menu, menu);
        const std::string which = c.g627 + "/" + c.g777;
        EXPECT_EQ(Rows(), c.rows) << which;
        EXPECT_EQ(Texts(static_cast<uint32_t>(c.texts.size())), c.texts) << which;
        EXPECT_EQ(world.ShowVariable("menu", 94), "int 0") << which;
        EXPECT_EQ(world.ShowVariable("menu", 62), "int 0") << which;
        // This stays 5 even in the cases with four rows: it counts the entries, hidden ones
        // included.
        EXPECT_EQ(world.ShowVariable("menu", 356), "int 5") << which;
        EXPECT_EQ(Walk(scripts::MainMenuSelectNext, 4), c.next) << which;
        // The walk forward ends on row 4 in the last case, while the expected backward walk starts
        // from row 0.
        SetInt(Var(menu, 62), 0);
        EXPECT_EQ(Walk(scripts::MainMenuSelectPrevious, 4), c.previous) << which;
    }
}

TEST_F(TitleMenu, SecondEntryReadsTheAllLevelsTextOnlyWhenTwentyFlagsAreSet) {
    struct Case {
        int cleared;  // the element of slot 197 set to 0; 20 keeps 0-19 all 1
        std::string text;
    };
    // The scan stops at the first flag that is not 1. With element 19 cleared it has passed only
    // 19 flags and the text stays T1498; with element 20 cleared it has passed 0 to 19, which is
    // just enough for T1499.
    for (const Case& c : std::vector<Case>{{20, T(1499)}, {7, T(1498)}, {0, T(1498)}, {19, T(1498)}}) {
        Tmp none = Undefined();
        // Overwriting the slot with undefined drops the array of the previous case, so no old flag
        // survives into this one.
        Set(Global(197), none);
        for (uint32_t i = 0; i <= 20; ++i) {
            Tmp flag = Element(Global(197), i);
            SetInt(flag, static_cast<int>(i) == c.cleared ? 0 : 1);
        }
        ASSERT_TRUE(world.SetVariable("menu", 46, "9"));
        RunScript(scripts::BuildMainMenuStartPage, menu, menu);
        EXPECT_EQ(Show(Var(menu, 249), 1), c.text) << c.cleared;
        EXPECT_EQ(world.ShowVariable("menu", 46), "int 0") << c.cleared;
    }
}

// The scan runs to the first flag that is not 1 however long the array is:
// no bound of its own stops it, and it says nothing.
TEST_F(TitleMenu, TheFlagScanReadsALongArrayToItsEnd) {
    Tmp none = Undefined();
    Set(Global(197), none);
    for (uint32_t i = 0; i < 100002; ++i) {
        Tmp flag = Element(Global(197), i);
        SetInt(flag, 1);
    }
    // Only log lines written by the script call below should be searched.
    world.ClearLog();
    RunScript(scripts::BuildMainMenuStartPage, menu, menu);
    EXPECT_EQ(Show(Var(menu, 249), 1), T(1499));
    for (const std::string& l : world.LogLines()) EXPECT_EQ(l.find("flag scan"), std::string::npos) << l;
}

TEST_F(TitleMenu, SecondPageRowsAndTextsFollowTheFlags) {
    struct Case {
        std::string g627, g617;
        std::vector<std::string> rows, texts;
        int lastRow;
    };
    // Row order need not follow entry order: in the second case entry 4 sits on row 2, so its text
    // T1871 comes third. lastRow is the largest row, which is where a move back from row 0 must
    // land.
    const std::vector<Case> cases = {
        {"1", "0", {"int 0", "int 1", "int -1", "int -1", "int -1"}, {T(1505), T(1506)}, 1},
        {"1", "1", {"int 0", "int 1", "int 3", "int 4", "int 2"}, {T(1505), T(1506), T(1871), T(1753), T(1664)}, 4},
        {"0", "0", {"int 0", "int 1", "int 2", "int 3", "int -1"}, {T(1505), T(1506), T(1753), T(1664)}, 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(627, c.g627));
        ASSERT_TRUE(world.SetGlobal(617, c.g617));
        RunScript(scripts::BuildMainMenuEntries, menu, menu);
        const std::string which = c.g627 + "/" + c.g617;
        EXPECT_EQ(Rows(), c.rows) << which;
        EXPECT_EQ(Texts(static_cast<uint32_t>(c.texts.size())), c.texts) << which;
        EXPECT_EQ(world.ShowVariable("menu", 94), "int 1") << which;
        SetInt(Var(menu, 62), 0);
        EXPECT_EQ(Walk(scripts::MainMenuSelectPrevious, 1), std::vector<std::string>{"int " + std::to_string(c.lastRow)})
            << which;
        // This walk starts where the one above ended, on the last row, and so checks the wrap
        // forwards.
        EXPECT_EQ(Walk(scripts::MainMenuSelectNext, 1), std::vector<std::string>{"int 0"}) << which;
    }
}

TEST_F(TitleMenu, CursorRefusesWhileDelayedLeavingOrSyncingAndMovesWithASound) {
    RunScript(scripts::BuildMainMenuStartPage, menu, menu);
    Sounds();
    struct Case {
        int variable;
        std::string value;
    };
    for (const Case& c : std::vector<Case>{{61, "1"}, {61, "3"}, {67, "1"}, {424, "1"}}) {
        // All three blocking variables are cleared first, so that the one set from the case is the
        // only reason for a refusal. Variable 204 gets 5 because a move that went through would
        // reset it to 0.
        ASSERT_TRUE(world.SetVariable("menu", 61, "0"));
        ASSERT_TRUE(world.SetVariable("menu", 67, "0"));
        ASSERT_TRUE(world.SetVariable("menu", 424, "0"));
        ASSERT_TRUE(world.SetVariable("menu", 204, "5"));
        ASSERT_TRUE(world.SetVariable("menu", c.variable, c.value));
        RunScript(scripts::MainMenuSelectNext, menu, menu);
        RunScript(scripts::MainMenuSelectPrevious, menu, menu);
        EXPECT_EQ(world.ShowVariable("menu", 62), "int 0") << c.variable;
        EXPECT_EQ(world.ShowVariable("menu", 204), "int 5") << c.variable;
        EXPECT_TRUE(Sounds().empty()) << c.variable;
    }
    // A move sets the delay to 3 and restarts the highlight; a second move
    // in the same step does nothing.
    ASSERT_TRUE(world.SetVariable("menu", 67, "0"));
    // The last case of the loop left this variable at 1, which would still block the moves below.
    ASSERT_TRUE(world.SetVariable("menu", 424, "0"));
    ASSERT_TRUE(world.SetVariable("menu", 61, "0"));
    RunScript(scripts::MainMenuSelectNext, menu, menu);
    RunScript(scripts::MainMenuSelectNext, menu, menu);
    EXPECT_EQ(world.ShowVariable("menu", 62), "int 1");
    EXPECT_EQ(world.ShowVariable("menu", 61), "int 3");
    EXPECT_EQ(world.ShowVariable("menu", 204), "int 0");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound play 75"});
}

TEST_F(TitleMenu, ViewScalePageHasNoRowsAndIsClosedByTheSecondPage) {
    RunScript(scripts::OpenViewScalePage, menu, menu);
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 3");
    EXPECT_EQ(world.ShowVariable("menu", 356), "int 0");
    EXPECT_EQ(Scalers(), 1);
    Sounds();
    // No entries: the largest row stays -1.
    EXPECT_EQ(Walk(scripts::MainMenuSelectNext, 1), std::vector<std::string>{"int 0"});
    // With no rows, a move on from 0 is already past the largest row and goes to 0, while a move
    // back from 0 goes to the largest row, here -1. Both still play their sound.
    EXPECT_EQ(Walk(scripts::MainMenuSelectPrevious, 1), std::vector<std::string>{"int -1"});
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound play 75", "sound play 74"}));

    // The last scaler's saved scale wins; with none the scale stays.
    RunScript(scripts::OpenViewScalePage, menu, menu);
    // Opening the page again adds a second scaler and keeps the first.
    ASSERT_EQ(Scalers(), 2);
    ASSERT_TRUE(world.SetGlobal(631, "0.5"));
    // The first scaler visited gets 0.25 and the next 0.75, so the result tells which one the
    // script took. Global 631 starts at 0.5, which differs from both.
    double saved = 0.25;
    WithObject(Object<873>(), menu, [&](Self scaler, Self) {
        SetReal(Var(scaler, 522), saved);
        saved = 0.75;
    });
    RunScript(scripts::RestoreViewScaleFromPage, menu, menu);
    EXPECT_EQ(world.ShowGlobal(631), "real 0.75");
    RunScript(scripts::BuildMainMenuEntries, menu, menu);
    EXPECT_EQ(Scalers(), 0);
    ASSERT_TRUE(world.SetGlobal(631, "0.5"));
    RunScript(scripts::RestoreViewScaleFromPage, menu, menu);
    EXPECT_EQ(world.ShowGlobal(631), "real 0.5");
}

TEST_F(TitleMenu, NewGameResetClearsProgressAndMarksTheTakenItem) {
    // The 7 is neither of the values the reset writes, so each slot shows whether it was set to 0,
    // set to 1 or, like 642 and 587, left alone.
    for (int slot : {620, 591, 105, 576, 643, 582, 578, 669, 653, 654, 659, 660, 648, 670, 671, 672, 673, 616, 130,
                     76, 608, 304, 642, 587})
        ASSERT_TRUE(world.SetGlobal(slot, "7"));
    for (int slot : {690, 667}) {
        // The arrays are filled beyond the range the reset covers, elements 0 to 15 of slot 690
        // and 0 to 38 of slot 667, so the first element after each range can be seen to keep its
        // 7.
        for (uint32_t i = 0; i < 41; ++i) {
            Tmp element = Element(Global(slot), i);
            SetInt(element, 7);
        }
    }
    RunScript(scripts::ResetProgressForNewGame, menu, menu);
    for (int slot : {620, 591, 105, 576, 643, 582, 578, 669, 653, 654, 659, 130, 76, 608, 304})
        EXPECT_EQ(world.ShowGlobal(slot), "int 0") << slot;
    for (int slot : {660, 648, 670, 671, 672, 673, 616}) EXPECT_EQ(world.ShowGlobal(slot), "int 1") << slot;
    for (int slot : {642, 587}) EXPECT_EQ(world.ShowGlobal(slot), "int 7") << slot;
    EXPECT_EQ(Show(Global(690), 15), "int 0");
    EXPECT_EQ(Show(Global(690), 16), "int 7");
    EXPECT_EQ(Show(Global(667), 0), "int 0");
    EXPECT_EQ(Show(Global(667), 38), "int 0");
    EXPECT_EQ(Show(Global(667), 39), "int 7");
    // The variable ends one past the last element cleared in slot 667.
    EXPECT_EQ(world.ShowVariable("menu", 46), "int 39");
}

}  // namespace
