// The hand-over scripts: the talks to figures 233 and 715, taking objects
// 581 and 94 (a press latch), stepping into object 360 and entering object 11
// in room 119; the item each drop flings and the player's new look.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

// Each test sets up a scene of instances, presses or releases the button, runs one script through
// Run, and then reads back instance counts, variables and globals. Most of the scripts run on the
// object being used. The one for object 11 runs on the player instead.
class HandOvers : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        ASSERT_TRUE(world.SetGlobal(606, "1"));  // the bound button: button 1, mask 1
        // These three start at 0 because the tests read them as outcomes or gates: a talk raises
        // 69, the swap at object 360 raises 72, and that swap is refused while 609 is set.
        for (int slot : {69, 72, 609}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
    }
    // Variable 49 gets 7 so that a drop can be traced: Item must then report "int 7", the count
    // taken over from the player.
    Self Player(int object, double x, double y, int sprite) {
        Self p = Make("player" + std::to_string(++made), object, x, y, sprite);
        SetInt(Var(p, 43), 0);
        SetInt(Var(p, 49), 7);
        return p;
    }
    // Pad takes the same button number that SetUp binds in global 606; the two have to change
    // together.
    void Button(bool down) { world.Pad(1, down); }
    // The script gets the same instance as self and other, with every random draw at 0.5. The
    // count at the end is thrown away: it is called for its flush, so that the checks see what the
    // script made and destroyed.
    void Run(void (*script)(Self, Self, const Args&), Self self) {
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        script(self, self, Args());
        world.CountInstances(0);
    }
    // Gives the frame and ammunition only when exactly one object 29 exists, otherwise just the
    // number of them. Comparing with a "frame ..." text therefore also checks that there was one
    // drop and not two. The cast cuts off a fraction of the frame.
    std::string Item() {
        std::vector<Self> items = Of(29);
        if (items.size() != 1) return "items " + std::to_string(items.size());
        return "frame " + std::to_string(static_cast<int>(Var(items[0], vrt::kVarImageIndex).ToReal())) + " ammunition " +
               Show(items[0], 49);
    }
    // Every instance the cases made, destroyed and flushed.
    void Clear() {
        // A case that makes, or whose script makes, another kind of object needs it added here, or
        // the leftovers stay in the world for the next case.
        for (int o : {0, 22, 29, 43, 67, 68, 174, 233, 303, 323, 324, 360, 581, 715, 94, 11})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
    // Clear does not reset this, so numbered names stay unique through a whole test.
    int made = 0;
};

TEST_F(HandOvers, TalksDropTheItemOnceAndChangeTheLook) {
    // The first row meets every condition. Each later row changes one input from it, so a wrong
    // result points at that condition.
    struct Case { const char* what; int sprite; bool figure67, ready, done, held; const char* item; bool talks; };
    const Case cases[] = {
        {"a talk", 114, true, true, false, true, "frame 1 ammunition int 7", true},
        {"empty-handed: no drop, the look still", 145, true, true, false, true, "items 0", true},
        {"no figure 67", 114, false, true, false, true, "items 0", false},
        {"not ready", 114, true, false, false, true, "items 0", false},
        {"done already", 114, true, true, true, true, "items 0", false},
        {"button up", 114, true, true, false, false, "items 0", false},
    };
    // The last two fields are variable slots and not values: figure 233 keeps its done flag in 340
    // and its ready flag in 325, figure 715 in 107 and 79.
    struct Figure { int object; void (*script)(Self, Self, const Args&); int done, ready; };
    for (const Figure& fig : {Figure{233, scripts::DropItemAndTalkA, 340, 325}, Figure{715, scripts::DropItemAndTalkB, 107, 79}})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(fig.object) + ": " + c.what);
            // The player faces east (43 = 0): the figure 12 px west of its place meets him.
            Self p = Player(0, 200, 200, c.sprite);
            if (c.figure67) Make("other", 67, 900, 600);
            Self f = Make("figure", fig.object, 212, 200);
            SetInt(Var(f, fig.ready), c.ready ? 1 : 0);
            SetInt(Var(f, fig.done), c.done ? 1 : 0);
            Button(c.held);
            Run(fig.script, f);
            EXPECT_EQ(Item(), c.item);
            EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), c.talks ? "sprite 439" : "sprite " + std::to_string(c.sprite));
            // The flag ends at 1 in two ways: the talk set it, or the case began with it set.
            EXPECT_EQ(Show(f, fig.done), c.talks || c.done ? "int 1" : "int 0");
            EXPECT_EQ(world.ShowGlobal(69), c.talks ? "int 1" : "int 0");
            if (c.talks) {
                EXPECT_EQ(Var(f, vrt::kVarImageIndex).ToReal(), 1);
                EXPECT_GE(Played(30), 1);
            }
            // A talk leaves 69 at 1, and the refused cases that follow expect 0.
            ASSERT_TRUE(world.SetGlobal(69, "0"));
            Button(false);
            Clear();
        }
}

TEST_F(HandOvers, TakingObject581WantsAFreshPressAfterTheSecondTalk) {
    // Variable 107 of object 715 is the done flag of its talk, so the scene starts with that talk
    // over. The player stands right on object 581.
    auto scene = [&] {
        Self caller = Make("caller" + std::to_string(++made), 715, 900, 600);
        SetInt(Var(caller, 107), 1);
        Player(0, 200, 200, 114);
        return Make("taken" + std::to_string(++made), 581, 200, 200);
    };
    // In room 128 a press is refused, and the latch is set all the same.
    ASSERT_TRUE(world.EnterRoom(128));
    Self taken = scene();
    Button(true);
    Run(scripts::DropItemAndTakeObject581, taken);
    EXPECT_EQ(Show(taken, 171), "int 1");
    EXPECT_EQ(world.CountInstances(581), 1);
    EXPECT_EQ(world.CountInstances(29), 0);
    // Elsewhere, while the button stays down since a refused press: nothing.
    ASSERT_TRUE(world.EnterRoom(12));
    Clear();
    taken = scene();
    // This is a new instance, since Clear destroyed the one that was refused, so the latch is put
    // back by hand. The button is still down from the first press.
    SetInt(Var(taken, 171), 1);
    Run(scripts::DropItemAndTakeObject581, taken);
    EXPECT_EQ(world.CountInstances(581), 1);
    // Released and pressed again: taken.
    Button(false);
    // This run lets the script see the button up. With the latch at 1 and the button down, the run
    // before it did nothing.
    Run(scripts::DropItemAndTakeObject581, taken);
    Button(true);
    Run(scripts::DropItemAndTakeObject581, taken);
    EXPECT_EQ(world.CountInstances(581), 0);
    EXPECT_EQ(Item(), "frame 1 ammunition int 7");
    EXPECT_EQ(Show(Of(0)[0], vrt::kVarSpriteIndex), "sprite 984");
    EXPECT_EQ(Played(9), 1);
    // Before the second talk nothing is taken.
    Clear();
    taken = scene();
    // The release and press below match the ones that took the object above; only this variable
    // differs.
    SetInt(Var(Of(715)[0], 107), 0);
    Button(false);
    Run(scripts::DropItemAndTakeObject581, taken);
    Button(true);
    Run(scripts::DropItemAndTakeObject581, taken);
    EXPECT_EQ(world.CountInstances(581), 1);
}

TEST_F(HandOvers, Object94TakesOnlyFromASetBSprite) {
    Self p = Player(0, 200, 200, 40);  // sprite 40: not in set B
    Self note = Make("note94", 94, 200, 200);
    Button(true);
    Run(scripts::DropItemAndTakeObject94, note);
    EXPECT_EQ(world.CountInstances(94), 1);
    EXPECT_EQ(Show(note, 171), "int 1");
    EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 40");
    Set(Var(p, vrt::kVarSpriteIndex), Sprite<162>());  // in set B
    // The item code of sprite 162 is 27 plus variable 178, so 0 here gives the frame 27 expected
    // below; 2 would give 29.
    SetInt(Var(p, 178), 0);
    Button(false);
    Run(scripts::DropItemAndTakeObject94, note);
    Button(true);
    Run(scripts::DropItemAndTakeObject94, note);
    EXPECT_EQ(world.CountInstances(94), 0);
    EXPECT_EQ(Item(), "frame 27 ammunition int 7");
    EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 364");
    ASSERT_EQ(Of(174).size(), 1u);
    EXPECT_EQ(Show(Of(174)[0], 83), "string \"T1513\"");
    EXPECT_EQ(world.CountInstances(303), 1);
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
}

TEST_F(HandOvers, Object360SwapsEveryObject0Once) {
    Self station = Make("station", 360, 200, 196);
    SetInt(Var(station, vrt::kVarSolid), 1);
    // With no object 0 in the scene, the station still accepts the press: it stops being solid and
    // the sound plays, but no object 67 appears.
    Player(43, 200, 200, 114);  // meets object 44's descendant, but is no object 0
    Button(true);
    ASSERT_TRUE(world.SetGlobal(609, "1"));
    Run(scripts::DropItemAndSwapPlayerAtObject360, station);
    EXPECT_EQ(Show(station, vrt::kVarSolid), "int 1");  // refused while 609 is set
    ASSERT_TRUE(world.SetGlobal(609, "0"));
    // The button has stayed down since the refused run and works without a release, unlike at
    // objects 581 and 94.
    Run(scripts::DropItemAndSwapPlayerAtObject360, station);
    EXPECT_EQ(Show(station, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Played(9), 1);
    EXPECT_EQ(world.CountInstances(67), 0);  // nobody swapped
    // A second station with an object 0 on sprite 145: 360 counts it as carrying.
    Self next = Make("next", 360, 400, 196);
    SetInt(Var(next, vrt::kVarSolid), 1);
    Self p = Player(0, 400, 200, 145);
    Run(scripts::DropItemAndSwapPlayerAtObject360, next);
    // -123 is the item code for carrying nothing. The talks drop no item for sprite 145, while
    // this script drops one with that code as its frame.
    EXPECT_EQ(Item(), "frame -123 ammunition int 7");
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(Of(67).size(), 1u);
    Self swapped = Of(67)[0];
    EXPECT_EQ(Show(swapped, vrt::kVarSpriteIndex), "sprite 667");
    EXPECT_DOUBLE_EQ(Var(swapped, vrt::kVarY).ToReal(), 205);
    EXPECT_DOUBLE_EQ(Var(swapped, vrt::kVarImageSpeed).ToReal(), 0.15);
    EXPECT_EQ(Show(swapped, 72), "int 1");
    EXPECT_EQ(world.ShowGlobal(72), "int 1");
    (void)p;
}

TEST_F(HandOvers, Object11IsEnteredOnceAtItsPlace) {
    ASSERT_TRUE(world.EnterRoom(119));
    // One pixel east of the place the script looks for, to show that the position is compared
    // exactly.
    Self away = Make("away", 11, 481, 256);
    Self seat = Make("seat", 11, 480, 256);
    Self p = Player(0, 464, 256, 114);
    // No button is pressed in this test; being called in room 119 is enough.
    Run(scripts::DropItemAndEnterObject11, p);
    EXPECT_EQ(Show(away, vrt::kVarSpriteIndex), "sprite 1");  // not exactly at (480, 256)
    EXPECT_EQ(Show(seat, vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(Var(seat, vrt::kVarImageIndex).ToReal(), 1);
    EXPECT_EQ(Show(seat, 13), "int 2");
    EXPECT_EQ(world.CountInstances(0), 0);
    EXPECT_EQ(Item(), "frame 1 ammunition int 7");
    ASSERT_EQ(Of(324).size(), 1u);
    EXPECT_EQ(Show(Of(324)[0], vrt::kVarSpriteIndex), "sprite 802");
    ASSERT_EQ(Of(323).size(), 1u);
    EXPECT_EQ(Var(Of(323)[0], vrt::kVarImageXScale).ToReal(), -1);
    // Occupied: a further call only marks it.
    Self again = Player(0, 464, 256, 114);
    Run(scripts::DropItemAndEnterObject11, again);
    EXPECT_EQ(Show(seat, 87), "int 1");
    // The second player is still there, whereas the first was removed on entering.
    EXPECT_EQ(world.CountInstances(0), 1);
}

}  // namespace
}  // namespace families
