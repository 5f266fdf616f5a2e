// The title object's keys, alarm, game start and room start, each fired
// through the runtime's event lookup as the game fires it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Handles.h"
#include "vrt/Services.h"
#include "vrt/StandIns.h"

namespace {

using namespace vgame;

// Each test fires single events at one "menu" instance of object 20 in room 12 and compares the
// variables, globals, instances or file names left behind. The fixture swaps an in-memory file
// store in before the room is entered and puts the previous service back at the end. Values are
// set just before an event is fired, so what is read afterwards comes from that one handler and
// not from the room's frames. The constants are the event kinds, passed to FireEvent together with
// a number such as a key code.
constexpr int kAlarm = 2, kKeyboard = 5, kMouse = 6, kOther = 7, kKeyPress = 9;

class NameStore : public vrt::StandInTextFiles {
public:
    std::set<std::string> names;
    std::vector<std::string> deleted;
    bool Exists(const std::string& name) override { return names.count(name) != 0; }
    // The name is recorded even when the set does not hold it, so a delete made without asking
    // Exists first would still show in `deleted`.
    void Delete(const std::string& name) override {
        names.erase(name);
        deleted.push_back(name);
    }
};

class TitleObject : public ::testing::Test {
protected:
    void SetUp() override {
        previousFiles = vrt::SetTextFileService(&files);
        ASSERT_TRUE(world.EnterRoom(12));
        menu = world.Create("menu", 20, 320, 100);
        ASSERT_NE(menu, nullptr);
        // Both globals are set before the page script runs, so the entries are built under these
        // values. The trace is cleared last to drop what the setup itself logged.
        ASSERT_TRUE(world.SetGlobal(627, "1"));
        ASSERT_TRUE(world.SetGlobal(777, "0"));
        RunScript(scripts::BuildMainMenuStartPage, menu, menu);
        StubTrace().clear();
    }
    void TearDown() override { vrt::SetTextFileService(previousFiles); }
    bool StubCalled(const std::string& name) {
        for (const std::string& line : StubTrace())
            if (line.rfind(name + " ", 0) == 0) return true;
        for (const std::string& line : world.Trace())
            if (line.rfind("script " + name + " ", 0) == 0) return true;
        return false;
    }
    // Counts the instances of object 61 whose variables 36 and 37 equal the menu's exactly; a
    // streak standing anywhere else is left out.
    int Streaks() {
        int n = 0;
        WithObject(Object<61>(), menu, [&](Self s, Self) {
            // At the menu's own place (its create handler moves it).
            if (Var(s, 36).ToReal() == Var(menu, 36).ToReal() && Var(s, 37).ToReal() == Var(menu, 37).ToReal()) ++n;
        });
        return n;
    }

    NameStore files;
    vrt::TextFileService* previousFiles = nullptr;
    TestWorld world;
    Self menu = nullptr;
};

TEST_F(TitleObject, KeysRunTheirMenuScriptsAndArrowsActAsTheLetters) {
    struct Case {
        int kind, number;
        std::string page, cursor;  // before
        std::string pageAfter, cursorAfter, volumeAfter;
    };
    const std::vector<Case> cases = {
        {kKeyPress, 83, "0", "0", "int 0", "int 1", "real 0.5"},  // S: next
        {kKeyPress, 40, "0", "0", "int 0", "int 1", "real 0.5"},  // down performs S
        {kKeyPress, 87, "0", "0", "int 0", "int 3", "real 0.5"},  // W: previous (wraps)
        {kKeyPress, 38, "0", "0", "int 0", "int 3", "real 0.5"},  // up performs W
        {kKeyPress, 13, "0", "2", "int 1", "int 0", "real 0.5"},  // return confirms: page 0 row 2 opens page 1
        {kMouse, 53, "0", "2", "int 1", "int 0", "real 0.5"},     // a left click confirms like return
        {kKeyboard, 65, "2", "0", "int 2", "int 0", "real 0.49"}, // A: volume down
        {kKeyboard, 37, "2", "0", "int 2", "int 0", "real 0.49"}, // left performs A
        {kKeyboard, 68, "2", "0", "int 2", "int 0", "real 0.51"}, // D: volume up
        {kKeyboard, 39, "2", "0", "int 2", "int 0", "real 0.51"}, // right performs D
    };
    for (const Case& c : cases) {
        const std::string which = std::to_string(c.kind) + "/" + std::to_string(c.number);
        // An earlier case may have opened another page, so page 0 is rebuilt before the case's own
        // page and cursor are written over it.
        RunScript(scripts::BuildMainMenuStartPage, menu, menu);
        ASSERT_TRUE(world.SetVariable("menu", 94, c.page));
        ASSERT_TRUE(world.SetVariable("menu", 62, c.cursor));
        ASSERT_TRUE(world.SetVariable("menu", 61, "0"));
        ASSERT_TRUE(world.SetVariable("menu", 67, "0"));
        // Starting at 0.5 leaves room on both sides: one key event gives 0.49 or 0.51, and the
        // other keys must leave 0.5 untouched.
        ASSERT_TRUE(world.SetGlobal(615, "0.5"));
        ASSERT_TRUE(world.FireEvent("menu", c.kind, c.number)) << which;
        EXPECT_EQ(world.ShowVariable("menu", 94), c.pageAfter) << which;
        EXPECT_EQ(world.ShowVariable("menu", 62), c.cursorAfter) << which;
        // substr(5) cuts off "real ", so "real 0.49" is parsed as 0.49. The tolerance is for
        // decimal steps that have no exact binary form.
        EXPECT_NEAR(Global(615).ToReal(), std::stod(c.volumeAfter.substr(5)), 1e-12) << which;
    }
    // Escape leaves the options page for the main page.
    ASSERT_TRUE(world.SetVariable("menu", 94, "1"));
    ASSERT_TRUE(world.SetVariable("menu", 424, "0"));
    ASSERT_TRUE(world.SetVariable("menu", 67, "0"));
    ASSERT_TRUE(world.FireEvent("menu", kKeyPress, 27));
    EXPECT_EQ(world.ShowVariable("menu", 94), "int 0");
}

TEST_F(TitleObject, AlarmSpawnsOneStreakAtTheMenuAndRearms) {
    const int before = Streaks();
    ASSERT_TRUE(world.FireEvent("menu", kAlarm, 0));
    EXPECT_EQ(Streaks(), before + 1);
    // No frame runs between the event and this read, so alarm 0 still holds the full 45 it was set
    // to.
    const vrt::AlarmCounter* counter = Var(menu, 6).GetAlarmArray()->Find(0);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Get(), 45);
}

TEST_F(TitleObject, GameStartMarksTheSlotAndBindsTheStore) {
    // 37 and 5 differ from the results expected below, so a handler that left these globals alone
    // would fail the test.
    ASSERT_TRUE(world.SetGlobal(664, "37"));
    ASSERT_TRUE(world.SetGlobal(504, "5"));
    ASSERT_TRUE(world.FireEvent("menu", kOther, 2));
    EXPECT_EQ(world.ShowGlobal(594), "int 1");
    // The store's binding: its receiving globals undefined, the pump due at once.
    EXPECT_EQ(world.ShowGlobal(504), "undefined");
    EXPECT_EQ(world.ShowGlobal(664), "int 0");
}

TEST_F(TitleObject, RoomStartDeletesTheMaskMarkerOnlyWhenPresent) {
    ASSERT_TRUE(world.FireEvent("menu", kOther, 4));
    EXPECT_TRUE(files.deleted.empty());
    // "skip" is a bystander that must survive. The first firing, with an empty store, shows that
    // nothing is deleted unless the marker exists.
    files.names = {"mask.tmp", "skip"};
    ASSERT_TRUE(world.FireEvent("menu", kOther, 4));
    EXPECT_EQ(files.deleted, std::vector<std::string>{"mask.tmp"});
    EXPECT_EQ(files.names, std::set<std::string>{"skip"});
}

}  // namespace
