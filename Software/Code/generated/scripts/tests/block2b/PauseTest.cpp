// The pause road: the capture once the level is fully faded in (the level
// room kept and remembered, the picture in global 50, room 68 asked for at
// once), the focus loss with no self, many captures in a row, the pause
// menu's confirm by row; and the level target scores by name.
#include "../block1/ScriptBlock.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/Neighbours.h"
#include "vrt/Simulation.h"

namespace block2b {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// One level controller stands ready before each test, an object 1 instance with variable 67 at 0
// and 64 at 180, the pair with which a capture goes through. Tests that expect a refusal change
// that pair or destroy the controller.
class Pause : public ScriptBlock {
protected:
    // The base set-up runs first because world is used right after it. A null controller is a
    // fatal failure, and GoogleTest then skips the test body. Emptying the log last means that a
    // test reading LogLines sees only its own lines.
    void SetUp() override {
        ScriptBlock::SetUp();
        control = world.Create("control", 1, 0, 0);
        ASSERT_NE(control, nullptr);
        Ready(control);
        world.ClearLog();
    }
    static void Ready(Self level) {
        SetInt(Var(level, 67), 0);
        SetInt(Var(level, 64), 180);
    }
    static std::string Room() { return TestWorld::Show(*vrt::Builtins().room.value); }
    // The type is tested first, so ToSpriteHandle is reached only for a sprite value. The second
    // test is needed because a handle left in the global does not prove that its sprite still
    // exists.
    static bool PictureLive() {
        return Global(50).GetType() == vrt::kSprite && vrt::Builtin_sprite_exists(Global(50).ToSpriteHandle());
    }
    Self control = nullptr;
};

TEST_F(Pause, ACaptureKeepsTheLevelRoomAndAsksForThePauseRoomAtOnce) {
    Self figure = world.Create("figure", 44, 0, 0);
    SetInt(Var(figure, vrt::kVarPersistent), 1);
    RunScript(scripts::CapturePauseScreenshot, control, control);
    EXPECT_EQ(ShowGlobal(634), "room 12");
    EXPECT_TRUE(Truth(*vrt::Builtins().room_persistent.value));
    EXPECT_TRUE(PictureLive());
    EXPECT_EQ(Var(figure, vrt::kVarPersistent).ToInt(), 0);
    // A script reading the room in the same step already sees room 68.
    EXPECT_EQ(Room(), "room 68");
    EXPECT_EQ(world.PendingRoom(), 68);
}

TEST_F(Pause, NoCaptureDuringAFadeAndAPersistentOtherThanOneIsKept) {
    struct Case {
        const char* what;
        int leaving, fade;
    };
    // The first case differs from the ready pair by the fade alone (175 for 180), the second by
    // variable 67 alone, the third by both, so each condition is seen to refuse by itself.
    const std::vector<Case> cases = {{"fading in", 0, 175}, {"fading out", 1, 180}, {"both", 1, 100}};
    Self figure = world.Create("figure", 44, 0, 0);
    SetInt(Var(figure, vrt::kVarPersistent), 1);
    for (const Case& c : cases) {
        SetInt(Var(control, 67), c.leaving);
        SetInt(Var(control, 64), c.fade);
        for (StatementScript copy : {scripts::CapturePauseScreenshot, scripts::CapturePauseScreenshotB,
                                     scripts::CapturePauseScreenshotC}) {
            RunScript(copy, control, control);
            EXPECT_EQ(ShowGlobal(634), "undefined") << c.what;
            EXPECT_EQ(world.PendingRoom(), -1) << c.what;
            EXPECT_FALSE(PictureLive()) << c.what;
            EXPECT_EQ(Var(figure, vrt::kVarPersistent).ToInt(), 1);
        }
    }
    // The capture now goes through, as the request for room 68 shows, yet 2 stays 2. The first
    // test sees a 1 turn to 0, so the script has to compare with 1 and not just test for true.
    SetInt(Var(figure, vrt::kVarPersistent), 2);
    Ready(control);
    RunScript(scripts::CapturePauseScreenshotB, control, control);
    EXPECT_EQ(Var(figure, vrt::kVarPersistent).ToInt(), 2);
    EXPECT_EQ(world.PendingRoom(), 68);
}

TEST_F(Pause, FortyCapturesInARowEachLeaveALivePicture) {
    for (int i = 0; i < 40; ++i) {
        Ready(control);
        RunScript(scripts::CapturePauseScreenshot, control, control);
        ASSERT_TRUE(PictureLive()) << i;
    }
    EXPECT_TRUE(world.LogLines().empty());
}

TEST_F(Pause, FocusLossCapturesForEveryLevelControllerWithNoSelf) {
    // No level controller: nothing.
    Destroy(control);
    world.CountInstances(1);
    // Both instances are null, so the script has to find the level controllers by itself.
    RunScript(scripts::PauseGameOnFocusLost, nullptr, nullptr);
    EXPECT_EQ(world.PendingRoom(), -1);
    EXPECT_FALSE(PictureLive());
    // One still fading in does not pause; one fully faded in does.
    Self fading = world.Create("fading", 1, 0, 0);
    Ready(fading);
    // Variable 67 stays at 0, so the refusal is due to the fade alone, 90 being short of 180.
    SetInt(Var(fading, 64), 90);
    RunScript(scripts::PauseGameOnFocusLost, nullptr, nullptr);
    EXPECT_EQ(world.PendingRoom(), -1);
    // The instance at 90 is still there, so the capture below also shows that one unready
    // controller does not hold back a ready one.
    Self level = world.Create("level", 1, 0, 0);
    Ready(level);
    // As the application's focus-lost hook runs it: the game's service.
    vrt::Game().PauseGameOnFocusLost();
    EXPECT_EQ(world.PendingRoom(), 68);
    EXPECT_EQ(ShowGlobal(634), "room 12");
    EXPECT_TRUE(PictureLive());
}

TEST_F(Pause, TheMenuConfirmRecordsTheRowAndAlwaysSounds) {
    struct Case {
        const char* what;
        int row, lock, leaving, state, count;
        const char* global622;
        int lockAfter, leavingAfter, stateAfter;
        bool sound;
    };
    // Row 0 sets global 622 to 1 unless the menu is leaving; with the count at 1 variable 79 goes
    // from 1 to 0, with the count at 0 it stays 1. Row 1 sets the lock (63) and puts 79 at 2. Row
    // 3 sets 67 with 79 at 1, not with 79 at 0. The locked case is the one without a sound.
    const std::vector<Case> cases = {
        {"row 0", 0, 0, 0, 1, 1, "int 1", 0, 0, 0, true},
        {"row 0 with the count below 1", 0, 0, 0, 1, 0, "int 1", 0, 0, 1, true},
        {"row 0 while leaving", 0, 0, 1, 1, 1, "undefined", 0, 1, 1, true},
        {"row 1", 1, 0, 0, 1, 1, "undefined", 1, 0, 2, true},
        {"row 3 ready", 3, 0, 0, 1, 1, "undefined", 0, 1, 1, true},
        {"row 3 not ready", 3, 0, 0, 0, 1, "undefined", 0, 0, 0, true},
        {"locked", 0, 1, 0, 1, 1, "undefined", 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self menu = world.Create("menu", 171, 0, 0);
        // A row 0 case leaves 1 in this global, which would spoil the "undefined" that later cases
        // expect.
        Clear(Global(622));
        SetInt(Var(menu, 62), c.row);
        SetInt(Var(menu, 63), c.lock);
        SetInt(Var(menu, 67), c.leaving);
        SetInt(Var(menu, 79), c.state);
        SetInt(Var(menu, 257), c.count);
        Sounds();
        RunScript(scripts::ListMenuConfirm, menu, menu);
        EXPECT_EQ(ShowGlobal(622), c.global622);
        EXPECT_EQ(Var(menu, 63).ToInt(), c.lockAfter);
        EXPECT_EQ(Var(menu, 67).ToInt(), c.leavingAfter);
        EXPECT_EQ(Var(menu, 79).ToInt(), c.stateAfter);
        EXPECT_EQ(Sounds(), c.sound ? std::vector<std::string>{"play 76"} : std::vector<std::string>{});
        Destroy(menu);
    }
}

TEST_F(Pause, AfterRowOneNoConfirmActsOrSounds) {
    Self menu = world.Create("menu", 171, 0, 0);
    SetInt(Var(menu, 62), 1);
    // Row 1 sets variable 63 to 1 and the loop does not clear it; that lock is what the later
    // confirms run into.
    RunScript(scripts::ListMenuConfirm, menu, menu);
    Sounds();
    for (int row : {0, 1, 3}) {
        SetInt(Var(menu, 62), row);
        // Row 1 left 2 here. Back at 1, row 3 would set variable 67 if the lock were off, so the 0
        // expected below is a real check.
        SetInt(Var(menu, 79), 1);
        RunScript(scripts::ListMenuConfirm, menu, menu);
        EXPECT_TRUE(Sounds().empty()) << row;
        EXPECT_EQ(Var(menu, 79).ToInt(), 1);
        EXPECT_EQ(Var(menu, 67).ToInt(), 0);
    }
    EXPECT_EQ(ShowGlobal(622), "undefined");
}

// ------------------------------------------------------- target scores

TEST_F(Pause, TargetScoresByTheUpperCasedLevelName) {
    // The quotes inside each name make the global a string. T1270 and t1270 both give 28000, which
    // shows the case folding, and the empty name gets 40000, as the undefined one does at the end.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"\"T1270\"", "int 28000"},  {"\"t1270\"", "int 28000"},  {"\"T1271\"", "int 18000"},
        {"\"T1272\"", "int 38000"},  {"\"T1273\"", "int 47000"},  {"\"T1274\"", "int 50000"},
        {"\"T1275\"", "int 60000"},  {"\"T1276\"", "int 34000"},  {"\"T1277\"", "int 58000"},
        {"\"T1278\"", "int 70000"},  {"\"T1279\"", "int 68000"},  {"\"t1280\"", "int 138000"},
        {"\"T1281\"", "int 74000"},  {"\"T1282\"", "int 40000"},  {"\"T1283\"", "int 100000"},
        {"\"T1284\"", "int 74000"},  {"\"T1285\"", "int 40000"},  {"\"T1286\"", "int 18000"},
        {"\"T1287\"", "int 50000"},  {"\"T1288\"", "int 40000"},  {"\"\"", "int 40000"},
    };
    for (const auto& [name, score] : cases) {
        ASSERT_TRUE(world.SetGlobal(100, name));
        EXPECT_EQ(Result(scripts::GetLevelTargetScore, nullptr), score) << name;
    }
    Clear(Global(100));
    EXPECT_EQ(Result(scripts::GetLevelTargetScore, nullptr), "int 40000");
}

}  // namespace
}  // namespace block2b
