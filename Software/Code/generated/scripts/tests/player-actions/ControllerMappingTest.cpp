// The controller's mapping onto the player's actions, on the kit's joypad:
// each latched press over press, hold and release steps, the interact button
// at its start number, the two trigger layouts, the fire trigger in every
// step, the left trigger's release, the right stick's target switch, and
// object 0's step as the mapping's caller. Actions still recording stubs
// are seen by their records; the left-button action by its strike (empty
// handed: sprite 133) and the lock-on by global 20.
#include "../../../objects/tests/ObjectsZeroWorld.h"
#include "../../../objects/tests/ScenarioTraces.h"

#include <string>
#include <vector>

#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"

namespace player_actions {
namespace {

using namespace vgame;
using vgame_test::Of;

// Pad masks of the buttons: button n is 2^(n - 1) up to 10, then 4096 up.
constexpr int kButton3 = 4;
constexpr int kButton8 = 128;
constexpr int kButton9 = 256;   // the left shoulder: the left trigger of the button layout
constexpr int kButton10 = 512;  // the right shoulder: the fire trigger of the button layout
constexpr int kButton11 = 4096;
constexpr int kButton12 = 8192;
constexpr int kButton13 = 16384;
constexpr int kStep = 3;

class ControllerMapping : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        ASSERT_TRUE(world.SetGlobal(player_global::kLockOnTarget, "-1234"));
        // The aim point the lock-on searches from.
        ASSERT_TRUE(world.SetGlobal(118, "400"));
        ASSERT_TRUE(world.SetGlobal(113, "300"));
        player = Make("player", 0, 300, 300, 1);
        Ready();
        StubTrace().clear();
    }
    // Empty-handed and ready to act.
    void Ready() {
        ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 1"));
        SetInt(Var(player, player_var::kActionCooldown), 0);
    }
    // Sets every listed button of pad 0 down or up.
    void Buttons(std::initializer_list<int> masks, bool down) {
        for (int mask : masks) world.Pad(mask, down);
    }
    // One run of the mapping and what it started, in order: "fire" for the
    // left-button action's strike, the names of the stubbed actions it
    // called, and "lock" when the lock-on target changed. The player is
    // made ready again afterwards unless `keepCooldown`.
    std::vector<std::string> Step(bool keepCooldown = false) {
        StubTrace().clear();
        const std::string lock = world.ShowGlobal(player_global::kLockOnTarget);
        RunScript(scripts::MapControllerToPlayerActions, player, player);
        return Started(lock, keepCooldown);
    }
    std::vector<std::string> Started(const std::string& lockBefore, bool keepCooldown) {
        std::vector<std::string> started;
        if (Show(player, vrt::kVarSpriteIndex) == "sprite 133") started.push_back("fire");
        for (const std::string& line : StubTrace()) started.push_back(line.substr(0, line.find(' ')));
        if (world.ShowGlobal(player_global::kLockOnTarget) != lockBefore) started.push_back("lock");
        EXPECT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 1"));
        if (!keepCooldown) SetInt(Var(player, player_var::kActionCooldown), 0);
        return started;
    }
    using Actions = std::vector<std::string>;

    Self player = nullptr;
};

TEST_F(ControllerMapping, EachLatchedInputActsOnTheFirstStepOfAPressOnly) {
    ASSERT_TRUE(world.SetGlobal(606, "3"));  // interact apart from button 11
    Make("a", 6, 400, 300);                  // a target at the aim point for the lock-on
    struct Case {
        const char* input;
        int mask, latch;
        const char* action;
    };
    const Case cases[] = {
        {"interact button", kButton3, player_var::kInteractButtonLatch, "HandleRightReleasedAction"},
        {"left trigger", kButton9, player_var::kLeftTriggerLatch, "HandleRightReleasedAction"},
        {"button 12", kButton12, player_var::kHeldActionButtonLatch, "HandleRightButtonHeldAction"},
        {"button 11", kButton11, player_var::kSpaceActionButtonLatch, "HandleSpaceKeyActionMain"},
        {"lock-on button 8", kButton8, player_var::kLockOnButtonLatch, "lock"},
        {"lock-on button 13", kButton13, player_var::kLockOnButtonLatch, "lock"},
    };
    // Down, held, up, down again, up.
    const bool downs[] = {true, true, false, true, false};
    const bool acts[] = {true, false, false, true, false};
    const char* latches[] = {"int 1", "int 1", "int 0", "int 1", "int 0"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        for (int i = 0; i < 5; ++i) {
            world.Pad(c.mask, downs[i]);
            EXPECT_EQ(Step(), acts[i] ? Actions{c.action} : Actions{}) << "step " << i;
            EXPECT_EQ(Show(player, c.latch), latches[i]) << "step " << i;
        }
    }
    // The second lock-on press of each button released the lock again.
    EXPECT_EQ(world.ShowGlobal(player_global::kLockOnTarget), "int -1234");
}

TEST_F(ControllerMapping, TheStartInteractButtonRunsStationUseReleasedAndSpaceActionsInOrder) {
    // Room 119's free station at (480, 256) with the player touching it from
    // 16 pixels to its left: the station use enters it (its sprite, the seat
    // it makes), and the released and the space-key actions run after it.
    EXPECT_EQ(world.ShowGlobal(606), "int 11");  // the interact button as the game starts
    ASSERT_TRUE(world.EnterRoom(119));
    Self station = Make("station", 11, 480, 256);
    player = Make("player", 0, 464, 256, 1);
    world.Pad(kButton11, true);
    EXPECT_EQ(Step(), (Actions{"HandleRightReleasedAction", "HandleSpaceKeyActionMain"}));
    EXPECT_EQ(Show(station, vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(Of(324).size(), 1u);
    // The released action ran with the interact latch already set: it stops
    // after the pick-ups.
    EXPECT_EQ(Show(player, player_var::kInteractButtonLatch), "int 1");
    EXPECT_EQ(Show(player, player_var::kSpaceActionButtonLatch), "int 1");
}

TEST_F(ControllerMapping, HeldInteractButtonUsesTheStationEveryStepAndTheActionsOnce) {
    // An occupied station (sprite 575) is only marked (variable 87) by each use.
    ASSERT_TRUE(world.EnterRoom(119));
    Self station = Make("station", 11, 480, 256, 575);
    player = Make("player", 0, 464, 256, 1);
    Ready();
    world.Pad(kButton11, true);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        SetInt(Var(station, 87), 0);
        EXPECT_EQ(Step(), step == 0 ? (Actions{"HandleRightReleasedAction", "HandleSpaceKeyActionMain"}) : Actions{});
        EXPECT_EQ(Show(station, 87), "int 1");
    }
    world.Pad(kButton11, false);
    SetInt(Var(station, 87), 0);
    EXPECT_EQ(Step(), Actions{});
    EXPECT_EQ(Show(station, 87), "int 0");
    EXPECT_EQ(Show(player, player_var::kInteractButtonLatch), "int 0");
    EXPECT_EQ(Show(player, player_var::kSpaceActionButtonLatch), "int 0");
}

TEST_F(ControllerMapping, TheLeftTriggerWhileInteractIsHeldStartsTheReleasedActionWithTheInteractLatchSet) {
    ASSERT_TRUE(world.SetGlobal(606, "3"));
    world.Pad(kButton3, true);
    EXPECT_EQ(Step(), Actions{"HandleRightReleasedAction"});
    world.Pad(kButton9, true);
    EXPECT_EQ(Step(), Actions{"HandleRightReleasedAction"});  // the left trigger's; interact stays latched
    EXPECT_EQ(Show(player, player_var::kInteractButtonLatch), "int 1");
    EXPECT_EQ(Show(player, player_var::kLeftTriggerLatch), "int 1");
}

TEST_F(ControllerMapping, EveryActionGetsTheMappingsSelfAndOther) {
    Self caller = Make("caller", 1, 0, 0);
    for (int mask : {kButton9, kButton11, kButton12}) world.Pad(mask, true);
    RunScript(scripts::MapControllerToPlayerActions, player, caller);
    const std::string ids =
        " self=" + std::to_string(player->GetId()) + " other=" + std::to_string(caller->GetId()) + " ()";
    EXPECT_EQ(StubTrace(), (std::vector<std::string>{"HandleRightReleasedAction" + ids, "HandleRightReleasedAction" + ids,
                                                     "HandleRightButtonHeldAction" + ids,
                                                     "HandleSpaceKeyActionMain" + ids}));
}

TEST_F(ControllerMapping, ReleasingTheLeftTriggerClearsTheRightHoldCounter) {
    // Held: the counter is left alone; up: cleared though no action ran.
    SetInt(Var(player, player_var::kLeftTriggerLatch), 1);
    SetInt(Var(player, player_var::kRightHoldCounter), 15);
    world.Pad(kButton9, true);
    EXPECT_EQ(Step(), Actions{});
    EXPECT_EQ(Show(player, player_var::kRightHoldCounter), "int 15");
    world.Pad(kButton9, false);
    EXPECT_EQ(Step(), Actions{});
    EXPECT_EQ(Show(player, player_var::kRightHoldCounter), "int 0");
    EXPECT_EQ(Show(player, player_var::kLeftTriggerLatch), "int 0");
}

TEST_F(ControllerMapping, TheTriggerLayoutDecidesWhatFiresLocksAndThrows) {
    Make("a", 6, 400, 300);
    struct Case {
        const char* layout;
        const char* input;  // "rt", "lt" (the analog triggers) or a button
        int mask;
        Actions started;
    };
    const std::vector<Case> cases = {
        // Button layout: the right shoulder fires, the analog right trigger locks on.
        {"0", "button 10", kButton10, {"fire"}},
        {"0", "rt", 0, {"lock"}},
        {"0", "button 9", kButton9, {"HandleRightReleasedAction"}},
        {"0", "lt", 0, {}},
        {"0", "button 8", kButton8, {"lock"}},
        // Trigger layout: the analog triggers fire and throw; only buttons 8
        // and 13 lock on.
        {"1", "rt", 0, {"fire"}},
        {"1", "button 10", kButton10, {}},
        {"1", "lt", 0, {"HandleRightReleasedAction"}},
        {"1", "button 9", kButton9, {}},
        {"1", "button 8", kButton8, {"lock"}},
        {"1", "button 13", kButton13, {"lock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.input);
        ASSERT_TRUE(world.SetGlobal(581, c.layout));
        ASSERT_TRUE(world.SetGlobal(player_global::kLockOnTarget, "-1234"));
        auto press = [&](bool down) {
            if (c.mask != 0) world.Pad(c.mask, down);
            else ASSERT_TRUE(world.Axis(c.input, down ? 1.0 : 0.0));
        };
        press(true);
        EXPECT_EQ(Step(), c.started);
        press(false);
        EXPECT_EQ(Step(), Actions{});  // up again: every latch cleared
    }
}

TEST_F(ControllerMapping, TheFireTriggerActsInEveryStepItsCooldownAllows) {
    world.Pad(kButton10, true);
    for (int step = 0; step < 3; ++step) EXPECT_EQ(Step(), Actions{"fire"}) << step;
    // The cooldown the strike sets spaces the strikes, not the mapping.
    EXPECT_EQ(Step(true), Actions{"fire"});
    EXPECT_EQ(Show(player, player_var::kActionCooldown), "int 20");
    EXPECT_EQ(Step(true), Actions{});
    SetInt(Var(player, player_var::kActionCooldown), 0);
    EXPECT_EQ(Step(true), Actions{"fire"});
}

TEST_F(ControllerMapping, TheRightStickSwitchesALiveLockOncePerPush) {
    Make("a", 6, 400, 300);
    Make("b", 6, 600, 300);  // right of a
    Make("c", 6, 400, 100);  // above a
    const int a = world.Named("a")->GetId();
    auto lockOn = [&](const char* name) { ASSERT_TRUE(world.SetGlobal(player_global::kLockOnTarget, name)); };
    auto locked = [&]() { return world.ShowGlobal(player_global::kLockOnTarget); };
    auto id = [&](const char* name) { return "int " + std::to_string(world.Named(name)->GetId()); };
    auto stick = [&](double x, double y) {
        ASSERT_TRUE(world.Axis("rx", x));
        ASSERT_TRUE(world.Axis("ry", y));
    };
    // Pushed right, then up (the stick's y grows upwards): from a to b, and
    // from a to c.
    struct Case {
        double x, y;
        const char* to;
    };
    for (const Case& c : {Case{1, 0, "b"}, Case{0, 1, "c"}}) {
        SCOPED_TRACE(c.to);
        lockOn("a");
        stick(c.x, c.y);
        Step();
        EXPECT_EQ(locked(), id(c.to));
        EXPECT_EQ(Show(player, player_var::kStickFlickLatch), "int 1");
        lockOn("a");
        Step();  // still pushed: no second switch
        EXPECT_EQ(locked(), id("a"));
        stick(0, 0);
        Step();
        EXPECT_EQ(Show(player, player_var::kStickFlickLatch), "int 0");
    }
    // A push without a lock sets the latch all the same: a lock made while
    // the stick stays out is not switched until the stick came back.
    lockOn("-1234");
    stick(1, 0);
    Step();
    EXPECT_EQ(locked(), "int -1234");
    EXPECT_EQ(Show(player, player_var::kStickFlickLatch), "int 1");
    lockOn("a");
    Step();
    EXPECT_EQ(locked(), "int " + std::to_string(a));
    stick(0, 0);
    Step();
    stick(1, 0);
    Step();
    EXPECT_EQ(locked(), id("b"));
}

TEST_F(ControllerMapping, ObjectZerosStepRunsTheMappingOnlyInControllerMode) {
    // The latches are written only by the mapping: they keep their values
    // through steps in keyboard mode.
    // The held action's records, directly called or moved into the trace.
    auto step = [&]() {
        StubTrace().clear();
        world.ClearTrace();
        EXPECT_TRUE(world.FireEvent("player", kStep, 0));
        int held = 0;
        for (const std::string& line : StubTrace()) held += line.rfind("HandleRightButtonHeldAction ", 0) == 0;
        for (const std::string& line : world.Trace())
            held += line.rfind("script HandleRightButtonHeldAction ", 0) == 0;
        return held;
    };
    struct Row {
        const char* mode;
        bool down;
        int actions;
        const char* latch;
    };
    const Row rows[] = {
        {"1", true, 1, "int 1"},   // pressed: the held action
        {"0", false, 0, "int 1"},  // released in keyboard mode: the latch stays
        {"0", true, 0, "int 1"},
        {"1", true, 0, "int 1"},   // still held in controller mode: no second action
        {"1", false, 0, "int 0"},
        {"1", true, 1, "int 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("mode ") + r.mode + (r.down ? " down" : " up"));
        ASSERT_TRUE(world.SetGlobal(player_global::kControllerMode, r.mode));
        world.Pad(kButton12, r.down);
        EXPECT_EQ(step(), r.actions);
        EXPECT_EQ(Show(player, player_var::kHeldActionButtonLatch), r.latch);
    }
}

// The presses frame by frame through the whole frame loop (gamesim).
TEST(ControllerMappingScenario, Traces) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, "", VGAME_SCENARIOS, "controller-presses");
}

}  // namespace
}  // namespace player_actions
