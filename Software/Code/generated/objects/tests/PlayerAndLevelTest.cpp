// The player figure 310 (create, checkpoint, room start, animation end, the
// switch and the letters of its mouse action), the level object 311 (create,
// room start, the pause) and object 312's layer surface.
#include "Objects182World.h"

#include "vgame/Checkpoint.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
// Declared by hand so a test can call one handler directly, with no simulation step around it.
// Each name and parameter list must match its definition, because a mismatch only shows up when
// the program is linked.
void Object310_Alarm1(Self self, Self other);
void Object310_Mouse53(Self self, Self other);
void Object310_RoomStart(Self self, Self other);
void Object310_AnimationEnd(Self self, Self other);
void Object311_RoomStart(Self self, Self other);
void Object311_KeyPress27(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Adds nothing to the fixture but a suite name of its own. GoogleTest builds a new fixture for
// each test, but the rounds of a loop inside one test share a world, so the loops below clear what
// an earlier round left.
class PlayerAndLevel : public Objects182World {};

TEST_F(PlayerAndLevel, TheFigureIsMadeWithTheViewOnIt) {
    for (bool stationary : {false, true}) {
        SCOPED_TRACE(stationary ? "global 175 = 1" : "global 175 = 0");
        // Without this the second round would also count the figure left by the first.
        Clear({43, 310});
        ASSERT_TRUE(world.SetGlobal(175, stationary ? "1" : "0"));
        const std::string name = Next("player");
        Self p = world.Create(name, 310, 700, 500);
        ASSERT_NE(p, nullptr);
        // The rest of the create runs even when the figure hands over to 43.
        EXPECT_EQ(View(B().view_xview), 700 - View(B().view_wview) / 2);
        EXPECT_EQ(View(B().view_yview), 500 - View(B().view_hview) / 2);
        // Variables 205 and 206 keep a copy of the view's corner. The room start of a persistent
        // figure puts the view back from them.
        EXPECT_EQ(Var(p, 205).ToReal(), View(B().view_xview));
        EXPECT_EQ(Var(p, 206).ToReal(), View(B().view_yview));
        EXPECT_EQ(AlarmAt(p, 1), 2);
        EXPECT_EQ(Show(p, 226), "sprite 561");
        EXPECT_EQ(Show(p, 88), "int 1");
        EXPECT_EQ(Show(p, 85), "int 1");
        EXPECT_EQ(world.CountInstances(43), stationary ? 1 : 0);
        EXPECT_EQ(world.CountInstances(310), stationary ? 0 : 1);
    }
}

// Each object-1 instance gets its own variable 64 back; the saved state
// holds 0 for each and global 584 = 1.
TEST_F(PlayerAndLevel, TheCheckpointKeepsEachLevelObjectsValue) {
    Self a = world.Create("levelA", 1, 0, 0);
    Self b = world.Create("levelB", 1, 0, 0);
    // Two different values, so giving both instances the same one back would fail the test.
    SetInt(Var(a, 64), 120);
    SetInt(Var(b, 64), 180);
    Self p = world.Create("player", 310, 100, 100);
    // Starting from 0 matters: the handler has to raise global 584 to 1 for the save and put it
    // back, so the running game ends at 0 while the file holds 1.
    Fresh(584, 0);
    Object310_Alarm1(p, nullptr);
    EXPECT_EQ(Show(a, 64), "int 120");
    EXPECT_EQ(Show(b, 64), "int 180");
    EXPECT_EQ(G(584), "int 0");
    ASSERT_NE(world.ShowFile("tempsave.sav"), "none");
    // Loading takes two calls: this one names the file, and the next carries the load out and
    // reports whether it worked.
    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(Global(584).ToReal(), 1);
    // The count guards against a loop that visits nothing and so checks nothing. Looking the
    // instances up by object also avoids relying on a and b after the load.
    int levels = 0;
    WithObject(Object<1>(), nullptr, [&](Self level, Self) {
        ++levels;
        EXPECT_EQ(Var(level, 64).ToReal(), 0);
    });
    EXPECT_EQ(levels, 2);
}

TEST_F(PlayerAndLevel, RoomStartAndAnimationEnd) {
    Self p = world.Create("player", 310, 900, 600);
    SetInt(Var(p, 205), 11);
    SetInt(Var(p, 206), 22);
    // The view is moved away first, so the 11 expected below can only come from variable 205.
    SetView(B().view_xview, 0);
    SetInt(Var(p, vrt::kVarPersistent), 1);
    Object310_RoomStart(p, nullptr);
    EXPECT_EQ(View(B().view_xview), 11);
    EXPECT_EQ(View(B().view_yview), 22);
    EXPECT_EQ(AlarmAt(p, 0), 36);
    // A figure that is not persistent ignores the saved 11 and 22: the view is centred on its own
    // place, (900, 600), instead.
    SetInt(Var(p, vrt::kVarPersistent), 0);
    Object310_RoomStart(p, nullptr);
    EXPECT_EQ(View(B().view_angle), 1);
    EXPECT_EQ(View(B().view_xview), 900 - View(B().view_wview) / 2);
    EXPECT_EQ(View(B().view_yview), 600 - View(B().view_hview) / 2);
    // Sprite 570 settles on 561; any other sprite stays.
    for (int sprite : {570, 561, 34}) {
        SCOPED_TRACE(sprite);
        ASSERT_TRUE(world.SetVariable("player", 7, "sprite " + std::to_string(sprite)));
        // Set again in each round, because the round with sprite 570 leaves the speed at 0.
        SetReal(Var(p, vrt::kVarImageSpeed), 0.5);
        Object310_AnimationEnd(p, nullptr);
        EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), sprite == 570 ? "sprite 561" : "sprite " + std::to_string(sprite));
        EXPECT_EQ(Var(p, vrt::kVarImageSpeed).ToReal(), sprite == 570 ? 0 : 0.5);
    }
}

// The switch at (32, 352): an object-44 instance 16 pixels to its right
// removes every object-44 instance; once it shows sprite 575 a press only
// marks it.
TEST_F(PlayerAndLevel, TheSwitch) {
    Self sw = Make("switch", 11, 32, 352, 1);
    // Also of object 11, but with no object-44 instance next to it, so it must keep sprite 1.
    Self aside = Make("aside", 11, 300, 352, 1);
    Make("beside", 44, 48, 352);
    // Far from the switch, to show that the removal is not limited to what stands beside it.
    Make("far", 44, 900, 100);
    Self p = Make("player", 310, 600, 600);
    Object310_Mouse53(p, nullptr);
    EXPECT_EQ(Show(sw, vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(Var(sw, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(Show(aside, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(Count(Object<324>()), 1);
    EXPECT_EQ(Count(Object<323>()), 1);
    // Every object-44 instance goes (the pressing figure, one of them, too);
    // the new object 324 is one of 44's descendants.
    EXPECT_EQ(world.CountInstances(44), 1);
    Make("again", 44, 48, 352);
    Self q = Make("player2", 310, 600, 600);
    Object310_Mouse53(q, nullptr);
    EXPECT_EQ(Show(sw, 87), "int 1");
    EXPECT_EQ(Count(Object<324>()), 1);
    // Nothing was removed this time: the three are the object 324 from the first press, "again"
    // and the second figure.
    EXPECT_EQ(world.CountInstances(44), 3);
    // Without an object-44 instance beside it nothing changes.
    Self lone = Make("lone", 11, 32, 352, 2);
    Clear({44});
    // This figure counts as an object-44 instance too, but at (600, 600) it is not beside the
    // switch at (32, 352).
    Self r = Make("player3", 310, 600, 600);
    Object310_Mouse53(r, nullptr);
    EXPECT_EQ(Show(lone, vrt::kVarSpriteIndex), "sprite 2");
    EXPECT_EQ(Count(Object<323>()), 1);
}

// Touching one letter collects them all, through either button.
TEST_F(PlayerAndLevel, TheLetters) {
    for (int button : {53, 54}) {
        SCOPED_TRACE(button);
        Clear({638, 802, 310});
        // Elements 2 and 5 set in the round for button 53 would otherwise let the round for 54
        // pass without collecting anything.
        Unset(123);
        Fresh(642, 0);
        Self near = Make(Next("letter"), 638, 100, 100);
        SetInt(Var(near, 123), 2);
        // The figure at (104, 100) is 4 pixels from the first letter and nowhere near this one,
        // which must still be collected.
        Self far = Make(Next("letter"), 638, 900, 600);
        SetInt(Var(far, 123), 5);
        // The play count runs on across rounds, so only the difference is compared: two letters,
        // two plays.
        const long before = Played(58);
        const std::string name = Next("player");
        Make(name, 310, 104, 100);
        ASSERT_TRUE(world.FireEvent(name, 6, button));
        EXPECT_EQ(world.CountInstances(638), 0);
        EXPECT_EQ(Played(58) - before, 2);
        EXPECT_EQ(G(642), "int 1");
        // Each letter's own variable 123 picks the element of global 123 it sets, here 2 and 5.
        // Element 3 stays undefined because no letter carried it.
        EXPECT_EQ(world.ShowGlobalElement(123, 2), "int 1");
        EXPECT_EQ(world.ShowGlobalElement(123, 5), "int 1");
        EXPECT_EQ(world.ShowGlobalElement(123, 3), "undefined");
        ASSERT_EQ(Count(Object<802>()), 2);
        for (Self shown : All(Object<802>())) {
            // A quote, the letter, a quote (shown inside the string's own quotes).
            const std::string text = Show(shown, 83);
            // Seven characters for the word and its space, two quotes, the letter at index 9 and
            // two more quotes make 12. Which letter it is goes unchecked.
            ASSERT_EQ(text.size(), 12u) << text;
            EXPECT_EQ(text.substr(0, 9), "string \"\"");
            EXPECT_EQ(text.substr(10), "\"\"");
        }
    }
    // Touching none collects nothing.
    Self alone = Make("alone", 638, 900, 600);
    Make("player9", 310, 100, 100);
    ASSERT_TRUE(world.FireEvent("player9", 6, 53));
    EXPECT_EQ(world.CountInstances(638), 1);
    (void)alone;
}

TEST_F(PlayerAndLevel, TheLevelObjectsCreate) {
    for (int room : {90, 12}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(world.EnterRoom(room));
        StubTrace().clear();
        world.ClearTrace();
        // Starts at 1, so the 0 expected below must have been written by the create.
        Fresh(584, 1);
        Self l = world.Create(Next("level"), 311, 0, 0);
        ASSERT_NE(l, nullptr);
        // The level results ran in room 90 only: their done flag and room 90's card.
        EXPECT_EQ(Show(l, 322) == "int 1", room == 90);
        if (room == 90) {
            EXPECT_EQ(Show(l, 83), "string \"T1406\"");
        }
        EXPECT_EQ(G(584), "int 0");
        EXPECT_EQ(Show(l, 142), "int -32");
        EXPECT_EQ(Show(l, 104), "int 15");
        EXPECT_EQ(Show(l, 114), "int -1");
        EXPECT_EQ(Show(l, 161), "int 1");
        EXPECT_EQ(Show(l, 229), "int 1");
        EXPECT_EQ(Show(l, 50), "sprite 172");
        // Variable 78 holds the room after the current one: room 13 when created in room 12.
        EXPECT_EQ(Show(l, 78), "room " + std::to_string(room + 1));
        EXPECT_EQ(Var(l, vrt::kVarImageSpeed).ToReal(), 0.4);
    }
}

TEST_F(PlayerAndLevel, TheLevelObjectsRoomStart) {
    struct Case {
        int room;
        bool player;
        int figures;
    };
    // Rooms 12 and 71 get a figure when no player is there. Room 13 has no player either and gets
    // none, so a missing player is not enough by itself.
    for (const Case& c : std::vector<Case>{{12, false, 1}, {71, false, 1}, {24, true, 0}, {13, false, 0}}) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(world.EnterRoom(c.room));
        Clear({44, 311});
        if (c.player) world.Create("there", 44, 10, 10);
        Self l = world.Create(Next("level"), 311, 0, 0);
        // This and the next line set the opposite of what is expected, so both values must come
        // from the handler.
        SetInt(Var(l, 46), 5);
        SetInt(*vrt::Builtins().room_persistent.value, 0);
        Object311_RoomStart(l, nullptr);
        EXPECT_EQ(Show(l, 46), "int 0");
        EXPECT_EQ(vrt::Builtins().room_persistent.value->ToReal(), 1);
        // Has to be an ASSERT: with no figure made, the lookup below would index an empty list.
        ASSERT_EQ(world.CountInstances(67), c.figures);
        if (c.figures == 1) {
            Self made = All(Object<67>())[0];
            EXPECT_EQ(Var(made, vrt::kVarX).ToReal(), 336);
            EXPECT_EQ(Var(made, vrt::kVarY).ToReal(), 268);
        }
        Clear({67});
    }
}

TEST_F(PlayerAndLevel, ThePause) {
    struct Case {
        int pauseLock, counter;
        bool pauses;
    };
    // A pause needs variable 67 at 0 and variable 64 at 180 or more, as far as these cases reach:
    // 179 fails without the lock, and 180 fails with it.
    for (const Case& c : std::vector<Case>{{0, 179, false}, {1, 180, false}, {0, 180, true}}) {
        SCOPED_TRACE(c.counter);
        ASSERT_TRUE(world.EnterRoom(12));
        Clear({44, 311});
        Self player = world.Create("player", 44, 10, 10);
        // A persistent instance would travel along into room 68. The pause clears the flag so that
        // the player stays behind in the room being left.
        SetInt(Var(player, vrt::kVarPersistent), 1);
        Self l = world.Create("level", 311, 0, 0);
        SetInt(Var(l, 67), c.pauseLock);
        SetInt(Var(l, 64), c.counter);
        Unset(634);
        Object311_KeyPress27(l, nullptr);
        // Here -1 means that no room change is waiting.
        EXPECT_EQ(world.PendingRoom(), c.pauses ? 68 : -1);
        // Global 634 records the room that was paused, and stays unset when the key is refused.
        EXPECT_EQ(G(634), c.pauses ? "room 12" : "undefined");
        EXPECT_EQ(Var(player, vrt::kVarPersistent).ToReal(), c.pauses ? 0 : 1);
    }
}

TEST_F(PlayerAndLevel, TheLayerSurface) {
    Unset(128);
    Fresh(784, 0);
    // Must be in place before the create, which then draws 0.5 instead of a random number.
    ScriptedRandom draws({0.5});
    Self s = world.Create("layer", 312, 0, 0);
    EXPECT_EQ(Global(128).GetType(), vrt::kSurface);
    EXPECT_EQ(G(784), "int 1");
    EXPECT_EQ(Show(s, 388), "int 155");
    EXPECT_EQ(Var(s, 164).ToReal(), 0.1);
    EXPECT_EQ(Show(s, 43), "real 5000");
    EXPECT_EQ(Show(s, 320), "int 0");
}

}  // namespace
}  // namespace vgame_test
