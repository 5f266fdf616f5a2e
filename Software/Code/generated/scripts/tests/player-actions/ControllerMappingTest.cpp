// The controller's mapping onto the player's actions, on the kit's joypad:
// each latched press over press, hold and release steps, the interact button
// at its start number, the two trigger layouts, the fire trigger in every
// step, the left trigger's release, the right stick's target switch, and
// object 0's step as the mapping's caller. Each action is seen by what only
// it does: the left-button action by its empty-handed strike (sprite 133);
// the released action by a letter under the player that it collects, or by
// its item part's note of whether the hand is empty (variable 96); the held
// action by the held item it drops 8 pixels to the player's side; the
// space-key action by its note of the player's place (globals 612 and 613);
// the lock-on by global 20.
#include "../../../objects/tests/ObjectsZeroWorld.h"
#include "../../../objects/tests/ScenarioTraces.h"

#include <cmath>
#include <string>
#include <vector>

#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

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
// Where the space-key action notes the place of a press it goes on with.
constexpr int kPressX = 612;
constexpr int kPressY = 613;
constexpr int kWeapon = 22;  // a held weapon's sprite
// What variable 96 holds until the released action's item part writes it.
constexpr const char* kUnwritten = "int 7";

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
    // Facing right, ready to act, with `sprite` in hand (sprite 1: empty
    // handed), which every step starts with.
    void Ready(int sprite = 1) {
        held = sprite;
        ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)));
        SetInt(Var(player, player_var::kFacingAngle), 0);
        SetInt(Var(player, player_var::kActionCooldown), 0);
    }
    // Sets every listed button of pad 0 down or up.
    void Buttons(std::initializer_list<int> masks, bool down) {
        for (int mask : masks) world.Pad(mask, down);
    }
    // A hidden-message letter under the player.
    void LetterUnderPlayer() {
        Self letter = Make("letter" + std::to_string(letters++), 638, X(player), Y(player));
        SetInt(Var(letter, 123), 3);
    }
    // One run of the mapping, with `other` as its other (the player when
    // null), and the actions it started, named by their markers in the
    // mapping's order: "fire", "released", "held", "space", "lock". The step
    // starts with the held sprite and the markers unset and no dropped item
    // about; afterwards the player is made ready again unless `keepCooldown`.
    std::vector<std::string> Step(bool keepCooldown = false, Self other = nullptr) {
        Arm();
        const std::string lock = world.ShowGlobal(player_global::kLockOnTarget);
        RunScript(scripts::MapControllerToPlayerActions, player, other != nullptr ? other : player);
        return Started(lock, keepCooldown);
    }
    void Arm() {
        for (Self s : Of(29)) Destroy(s);
        world.CountInstances(29);
        EXPECT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite " + std::to_string(held)));
        EXPECT_TRUE(world.SetGlobal(player_global::kLetterCollected, "0"));
        EXPECT_TRUE(world.SetVariable("player", player_var::kDropsNoWeapon, "7"));
        EXPECT_TRUE(world.SetGlobal(kPressX, "-1"));
        EXPECT_TRUE(world.SetGlobal(kPressY, "-1"));
    }
    std::vector<std::string> Started(const std::string& lockBefore, bool keepCooldown) {
        std::vector<std::string> started;
        if (held == 1 && Show(player, vrt::kVarSpriteIndex) == "sprite 133") started.push_back("fire");
        if (world.ShowGlobal(player_global::kLetterCollected) == "int 1" ||
            Show(player, player_var::kDropsNoWeapon) != kUnwritten)
            started.push_back("released");
        if (DroppedBeside()) started.push_back("held");
        if (world.ShowGlobal(kPressX) == Show(player, vrt::kVarX) && world.ShowGlobal(kPressY) == Show(player, vrt::kVarY))
            started.push_back("space");
        if (world.ShowGlobal(player_global::kLockOnTarget) != lockBefore) started.push_back("lock");
        if (!keepCooldown) SetInt(Var(player, player_var::kActionCooldown), 0);
        return started;
    }
    // An item (object 29) lies 8 pixels to the player's left side (its
    // facing + 90 degrees).
    bool DroppedBeside() {
        const double side = Var(player, player_var::kFacingAngle).ToReal() + 90;
        for (Self item : Of(29))
            if (std::abs(X(item) - X(player) - vrt::Builtin_lengthdir_x(8, side)) < 1e-9 &&
                std::abs(Y(item) - Y(player) - vrt::Builtin_lengthdir_y(8, side)) < 1e-9)
                return true;
        return false;
    }
    using Actions = std::vector<std::string>;

    Self player = nullptr;
    int held = 1;
    int letters = 0;
};

TEST_F(ControllerMapping, EachLatchedInputActsOnTheFirstStepOfAPressOnly) {
    ASSERT_TRUE(world.SetGlobal(606, "3"));  // interact apart from button 11
    Make("a", 6, 400, 300);                  // a target at the aim point for the lock-on
    Ready(kWeapon);                          // something to drop for the held action
    struct Case {
        const char* input;
        int mask, latch;
        const char* action;
    };
    const Case cases[] = {
        {"interact button", kButton3, player_var::kInteractButtonLatch, "released"},
        {"left trigger", kButton9, player_var::kLeftTriggerLatch, "released"},
        {"button 12", kButton12, player_var::kHeldActionButtonLatch, "held"},
        {"button 11", kButton11, player_var::kSpaceActionButtonLatch, "space"},
        {"lock-on button 8", kButton8, player_var::kLockOnButtonLatch, "lock"},
        {"lock-on button 13", kButton13, player_var::kLockOnButtonLatch, "lock"},
    };
    // Down, held, up, down again, up; a letter under the player in every step.
    const bool downs[] = {true, true, false, true, false};
    const bool acts[] = {true, false, false, true, false};
    const char* latches[] = {"int 1", "int 1", "int 0", "int 1", "int 0"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        for (int i = 0; i < 5; ++i) {
            if (world.CountInstances(638) == 0) LetterUnderPlayer();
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
    // 16 pixels to its left, a weapon in hand and a letter under it.
    EXPECT_EQ(world.ShowGlobal(606), "int 11");  // the interact button as the game starts
    ASSERT_TRUE(world.EnterRoom(119));
    Self station = Make("station", 11, 480, 256);
    player = Make("player", 0, 464, 256, kWeapon);
    Ready(kWeapon);
    LetterUnderPlayer();
    Tmp weaponCode = CallScript(scripts::GetHeldItemCode, player, player);
    ASSERT_NE(TestWorld::Show(weaponCode), "undefined");
    world.Pad(kButton11, true);
    EXPECT_EQ(Step(), Actions{"space"});
    // The station use came first: the station entered (its sprite, the seat
    // it makes), the weapon put down, and the player destroyed, which takes
    // it off the instance lists and away from every collision while its
    // variables stay readable.
    EXPECT_EQ(Show(station, vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(Of(324).size(), 1u);
    EXPECT_EQ(Of(29).size(), 1u);
    EXPECT_TRUE(Of(0).empty());
    // The released action came after it: the letter under the player, which
    // it would have collected before, stays.
    EXPECT_EQ(Of(638).size(), 1u);
    // The space-key action came after it too: it noted its self's place
    // (the "space" above), but the item in hand it reads through object 44
    // is no longer the weapon. Between these two no effect shows the order:
    // neither reads what the other writes.
    EXPECT_NE(Show(player, player_var::kHeldItemCode), TestWorld::Show(weaponCode));
    EXPECT_EQ(Show(player, player_var::kInteractButtonLatch), "int 1");
    EXPECT_EQ(Show(player, player_var::kSpaceActionButtonLatch), "int 1");
}

TEST_F(ControllerMapping, HeldInteractButtonUsesTheStationEveryStepAndTheActionsOnce) {
    // An occupied station (sprite 575) is only marked (variable 87) by each
    // use; the letter under the player is collected in the first step only.
    ASSERT_TRUE(world.EnterRoom(119));
    Self station = Make("station", 11, 480, 256, 575);
    player = Make("player", 0, 464, 256, 1);
    Ready();
    world.Pad(kButton11, true);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (world.CountInstances(638) == 0) LetterUnderPlayer();
        SetInt(Var(station, 87), 0);
        EXPECT_EQ(Step(), step == 0 ? (Actions{"released", "space"}) : Actions{});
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
    // A weapon in hand and an item within reach: the released action's item
    // part would pick the item up and throw the weapon, and mark global 619.
    ASSERT_TRUE(world.SetGlobal(606, "3"));
    ASSERT_TRUE(world.SetGlobal(player_global::kItemPartStarted, "7"));
    Ready(kWeapon);
    Self item = Make("item", 7, 310, 300);
    SetInt(Var(item, player_var::kAmmo), 0);
    auto itemPartSkipped = [&]() {
        EXPECT_EQ(world.CountInstances(7), 1);
        EXPECT_EQ(world.CountInstances(29), 0);
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite " + std::to_string(kWeapon));
        EXPECT_EQ(world.ShowGlobal(player_global::kItemPartStarted), "int 7");
    };
    // The interact press: its released action sees its latch at 1.
    world.Pad(kButton3, true);
    EXPECT_EQ(Step(), Actions{});
    itemPartSkipped();
    // The left trigger pulled while interact is held: its released action
    // collects a letter under the player, and without one it too stops
    // before the item part.
    LetterUnderPlayer();
    world.Pad(kButton9, true);
    EXPECT_EQ(Step(), Actions{"released"});
    EXPECT_EQ(Show(player, player_var::kInteractButtonLatch), "int 1");
    EXPECT_EQ(Show(player, player_var::kLeftTriggerLatch), "int 1");
    world.Pad(kButton9, false);
    EXPECT_EQ(Step(), Actions{});
    world.Pad(kButton9, true);
    EXPECT_EQ(Step(), Actions{});
    itemPartSkipped();
    // With interact up the same pull reaches the item part.
    Buttons({kButton3, kButton9}, false);
    EXPECT_EQ(Step(), Actions{});
    world.Pad(kButton9, true);
    EXPECT_EQ(Step(), Actions{"released"});
    EXPECT_EQ(world.CountInstances(7), 0);
    EXPECT_EQ(world.ShowGlobal(player_global::kItemPartStarted), "int 1");
}

TEST_F(ControllerMapping, EveryActionGetsTheMappingsSelfAndOther) {
    // No effect of these three actions shows their other: it reaches only
    // place tests and lookups that do not use it. What shows is that each
    // acts on the mapping's self (the player's variable 96, the drop beside
    // it, its place in globals 612 and 613) and leaves the caller, the
    // mapping's other, alone.
    ASSERT_TRUE(world.SetGlobal(606, "3"));  // button 11 for the space-key action alone
    Ready(kWeapon);
    Self caller = Make("caller", 1, 0, 0, kWeapon);
    struct Case {
        const char* input;
        int mask;
        const char* action;
    };
    const Case cases[] = {
        {"left trigger", kButton9, "released"},
        {"button 12", kButton12, "held"},
        {"button 11", kButton11, "space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        SetInt(Var(caller, player_var::kDropsNoWeapon), 7);
        SetInt(Var(caller, player_var::kCreatedInstance), -1);
        world.Pad(c.mask, true);
        EXPECT_EQ(Step(false, caller), Actions{c.action});
        world.Pad(c.mask, false);
        EXPECT_EQ(Step(false, caller), Actions{});
        EXPECT_EQ(Show(caller, vrt::kVarSpriteIndex), "sprite " + std::to_string(kWeapon));
        EXPECT_EQ(Show(caller, player_var::kDropsNoWeapon), kUnwritten);
        EXPECT_EQ(Show(caller, player_var::kCreatedInstance), "int -1");
    }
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
        {"0", "button 9", kButton9, {"released"}},
        {"0", "lt", 0, {}},
        {"0", "button 8", kButton8, {"lock"}},
        // Trigger layout: the analog triggers fire and throw; only buttons 8
        // and 13 lock on.
        {"1", "rt", 0, {"fire"}},
        {"1", "button 10", kButton10, {}},
        {"1", "lt", 0, {"released"}},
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
    // through steps in keyboard mode. The held action is seen by the weapon
    // it drops beside the player.
    Ready(kWeapon);
    auto step = [&]() {
        Arm();
        EXPECT_TRUE(world.FireEvent("player", kStep, 0));
        return DroppedBeside() ? 1 : 0;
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
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "controller-presses");
}

}  // namespace
}  // namespace player_actions
