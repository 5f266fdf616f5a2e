// The text box's controller step (page turns, the long hold, the clock) and
// the second level controller's step (bound buttons, restore after a load,
// the checkpoint save, a refused save).
#include "Objects361aWorld.h"

#include "vgame/Checkpoint.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
void Object68_Step(Self self, Self other);
void Object69_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Button n has the mask 1 << (n - 1): 5 gives 16, and button 9 in the controller tests gives 256.
constexpr int kAdvanceMask = 16;  // button 5 of pad 0

class TextBoxStep : public Objects361aWorld {
protected:
    // A box of `pages` pages made in controller mode (latch set) or not.
    Self Box(int pages, bool pad) {
        // Global 19 must be set before the box is made, because the create reads it to decide
        // whether the button counts as already held.
        Fresh(19, pad ? 1 : 0);
        Self box = Make(Name(), 68, 300, 300);
        // Variable 73 holds the index of the last page, counted from 0, so a box of 3 pages gets
        // 2.
        SetInt(Var(box, 73), pages - 1);
        return box;
    }
    bool Alive(Self s) { return CountOf(68) > 0 && All(Object<68>()).front() == s; }
    // This runs the box's handler alone, not a whole frame, so the number of calls is exactly the
    // number of steps the box has counted.
    void Step(Self box) { Object68_Step(box, box); }
};

TEST_F(TextBoxStep, EachPressTurnsOnePageAndTheLastCloses) {
    Self box = Box(3, true);
    world.Pad(kAdvanceMask, false);
    Step(box);  // the latch set at creation is released
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        world.Pad(kAdvanceMask, true);
        Step(box);
        EXPECT_EQ(Show(box, 13), "int 9");  // 10 from the turn, lowered in the same step
        world.Pad(kAdvanceMask, false);
        // The turn leaves the count at 9, and nine more steps bring it to 0 before the next press.
        // The page number is read only then, and not after the third press, which closes the box.
        for (int k = 0; k < 9; ++k) Step(box);
        EXPECT_EQ(Show(box, 13), "int 0");
        if (page < 3) {
            EXPECT_EQ(Show(box, 98), "int " + std::to_string(page));
        }
    }
    world.CountInstances(68);
    EXPECT_EQ(CountOf(68), 0);
}

TEST_F(TextBoxStep, AHoldClosesInThe32ndStepOrThe31stWhenHeldAtCreation) {
    struct Case {
        const char* what;
        bool releasedFirst;
        int closingStep;
        const char* page;
    };
    // A fresh press spends its first step on turning to page 1, and 31 steps of holding follow: 1
    // + 31 = 32. A button held since creation turns no page, so its first step already counts and
    // the box closes in step 31, still on page 0.
    for (const Case& c : {Case{"pressed on page 0", true, 32, "int 1"}, Case{"held at creation", false, 31, "int 0"}}) {
        SCOPED_TRACE(c.what);
        Clear({68});
        Self box = Box(3, true);
        if (c.releasedFirst) {
            world.Pad(kAdvanceMask, false);
            Step(box);
        }
        world.Pad(kAdvanceMask, true);
        // This runs one step fewer than needed, 31 or 30, and the box must still be there. The
        // single step after it must close it, which pins the limit from both sides.
        for (int k = 1; k < c.closingStep; ++k) Step(box);
        world.CountInstances(68);
        ASSERT_EQ(CountOf(68), 1);
        EXPECT_EQ(Show(box, 98), c.page);
        Step(box);
        world.CountInstances(68);
        EXPECT_EQ(CountOf(68), 0);
    }
    world.Pad(kAdvanceMask, false);
}

TEST_F(TextBoxStep, HoldClosingWithPortrait172SilencesEverySpeaker) {
    Self a = Make(Name(), 66, 100, 100);
    Self b = Make(Name(), 66, 200, 100);
    Self box = Box(2, true);
    for (Self s : {a, b}) SetInt(Var(s, 85), 1);
    Set(Var(box, 50), Sprite<172>());
    world.Pad(kAdvanceMask, true);
    // The button was never released after the creation, so 31 steps are just enough to close the
    // box.
    for (int k = 0; k < 31; ++k) Step(box);
    world.Pad(kAdvanceMask, false);
    EXPECT_EQ(Show(a, 85), "int 0");
    EXPECT_EQ(Show(b, 85), "int 0");
}

TEST_F(TextBoxStep, MouseModeOnlyCountsDownAndRunsTheClock) {
    Self box = Box(2, false);
    world.Pad(kAdvanceMask, true);
    // Forty held steps are more than the 32 that close a box in controller mode, so both a page
    // turn and a closing would show if the pad were heeded.
    for (int k = 0; k < 40; ++k) Step(box);
    world.Pad(kAdvanceMask, false);
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Show(box, 98), "int 0");
    EXPECT_EQ(Show(box, 13), "int 0");
    // The clock gains 0.15 in each step, 6 after forty. The tolerance absorbs the rounding of
    // repeated additions, and the next check wants a real although the sum is a whole number.
    EXPECT_NEAR(Var(box, 65).ToReal(), 0.15 * 40, 1e-9);
    EXPECT_EQ(Show(box, 65).substr(0, 4), "real");
}

// --------------------------------------------------------- level controller

// Object 156 under object 7, as the content pack's records give it.
class ControllerStep : public Objects361aWorld {
protected:
    ControllerStep() : Objects361aWorld(std::vector<std::pair<int, int>>{{156, 7}}) {}
    void SetUp() override {
        Objects361aWorld::SetUp();
        // A step that finds global 584 at 1 rebuilds the level as after a load, so it has to start
        // at 0.
        Fresh(584, 0);
        control = Make(Name(), 69, 0, 0);
    }
    void Step() { Object69_Step(control, control); }
    Self control = nullptr;
};

TEST_F(ControllerStep, APausePressBeforeTheFadeInSetsTheLatchOnly) {
    Fresh(19, 1);
    Fresh(657, 9);  // mask 256
    SetInt(Var(control, 64), 120);
    SetInt(Var(control, 67), 0);
    world.Pad(256, true);
    Step();
    EXPECT_EQ(Show(control, 186), "int 1");
    EXPECT_EQ(world.PendingRoom(), -1);
    // Variable 64 is now far enough, but the button is still down and latch 186 is set. A press
    // made too early must not take effect later; it needs a release, which clears the latch, and a
    // new press.
    SetInt(Var(control, 64), 180);
    Step();  // still held: no second capture
    EXPECT_EQ(world.PendingRoom(), -1);
    world.Pad(256, false);
    Step();
    EXPECT_EQ(Show(control, 186), "int 0");
    world.Pad(256, true);
    Step();
    world.Pad(256, false);
    EXPECT_EQ(world.PendingRoom(), 68);
    EXPECT_EQ(G(634), "room 12");
}

TEST_F(ControllerStep, KeyboardPlayRunsNoButtonDuty) {
    Fresh(19, 0);
    Fresh(657, 9);
    SetInt(Var(control, 64), 180);
    SetInt(Var(control, 67), 0);
    SetInt(Var(control, 186), 1);
    world.Pad(256, true);
    Step();
    world.Pad(256, false);
    EXPECT_EQ(world.PendingRoom(), -1);
    EXPECT_EQ(Show(control, 186), "int 1");
}

TEST_F(ControllerStep, TheCheckpointHolds584InTheFileAndTheRestoreRebuilds) {
    Self player = Make(Name(), 0, 300, 300);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    Self lamp = Make(Name(), 156, 40, 50);
    Self item = Make(Name(), 7, 60, 70);
    // The id is noted before the save, so the rebuilt item can be told from the stored one: it
    // must have the same place but another id.
    const int32_t itemId = Var(item, vrt::kVarId).ToInt();
    // Variable 320 at 1 asks the step for a checkpoint. The step lowers it again, so one request
    // gives one save.
    SetInt(Var(control, 320), 1);
    Step();
    EXPECT_EQ(Show(control, 320), "int 0");
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
    ASSERT_NE(world.ShowFile("tempsave.sav"), "none");

    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(G(584), "int 1");
    std::vector<Self> players = Of(44);
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(Var(players.front(), vrt::kVarPersistent).ToInt(), 0);

    std::vector<Self> controls = Of(69);
    ASSERT_EQ(controls.size(), 1u);
    // The load replaced the instances, so the member is pointed at the loaded controller before
    // its step runs.
    control = controls.front();
    Object69_Step(control, control);
    world.CountInstances(7);
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(control, 87), "int 1");
    int lamps = 0, items = 0;
    for (Self s : Of(7)) {
        // Object 156 has 7 as its parent, so Of(7) returns both kinds and the object index has to
        // separate them. The lamp gets variable 87 set, while the plain item is made anew.
        if (Show(s, vrt::kVarObjectIndex) == "object 156") {
            ++lamps;
            EXPECT_EQ(Show(s, 87), "int 1");
        } else {
            ++items;
            EXPECT_NE(Var(s, vrt::kVarId).ToInt(), itemId);  // made anew
            EXPECT_EQ(X(s), 60);
            EXPECT_EQ(Y(s), 70);
        }
    }
    EXPECT_EQ(lamps, 1);
    EXPECT_EQ(items, 1);
    (void)lamp;
}

TEST_F(ControllerStep, ARefusedSaveStillClears584AndGivesThePlayerItsFlag) {
    Self player = Make(Name(), 0, 300, 300);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    SetInt(Var(control, 320), 1);
    Step();
    std::string before;
    ASSERT_TRUE(world.ReadFile("tempsave.sav", before));
    // A text too large for the state store makes the next save refused.
    std::u32string big(vrt::kGameStateCapacity, U'x');
    // The text alone has as many characters as the store's capacity, and as a variable of the
    // controller it belongs to the state being saved.
    SetString(Var(control, 500), big);
    SetInt(Var(control, 320), 1);
    Step();
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
    std::string after;
    ASSERT_TRUE(world.ReadFile("tempsave.sav", after));
    // A refused save must neither empty nor partly overwrite the file, so the contents are
    // compared and not just its presence.
    EXPECT_EQ(after, before);  // the older file stays
    SetInt(Var(control, 500), 0);
}

TEST_F(ControllerStep, WithoutAPlayerTheCheckpointIsStillSaved) {
    // With no player there is no persistent flag to lower and give back; the save and the reset of
    // global 584 must not depend on one.
    SetInt(Var(control, 320), 1);
    Step();
    EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(control, 56), "undefined");
}

}  // namespace
}  // namespace vgame_test
