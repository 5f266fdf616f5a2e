// The talkers 632 and 654, the removable things 676 and 770-772, the caller
// 715 and its floor item 581, the timed dialogues 728 and 732, the take-in
// spot 749 and the checkpoints 580 and 655, on the collision world of the
// objects tests (16 x 16 boxes from each instance's position).
#include "Objects361aWorld.h"

#include "vgame/Checkpoint.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsRooms.h"

namespace vgame::handlers {
// The handlers are declared here so the tests can call them directly instead of waiting for an
// alarm, a room change or an animation to fire them. Every direct call below passes the same
// instance as self and other.
void Object580_Alarm1(Self self, Self other);
void Object580_RoomEnd(Self self, Self other);
void Object655_AnimationEnd(Self self, Self other);
void Object715_Alarm0(Self self, Self other);
void Object715_Alarm1(Self self, Self other);
void Object728_Alarm0(Self self, Self other);
void Object728_RoomStart(Self self, Self other);
void Object749_Alarm0(Self self, Self other);
void Object749_Mouse50(Self self, Self other);
void Object749_RoomStart(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Talkers : public Objects361aWorld {
protected:
    // The base set-up has to run before any global is written. The globals then start at 0, so an
    // expected "int 0" or "int 1" does not depend on which test ran before.
    void SetUp() override {
        Objects361aWorld::SetUp();
        for (int slot : {107, 69, 588, 19, 632, 636}) Fresh(slot, 0);
    }
    void Sprite(Self s, int sprite) { world.SetVariable(NameOf(s), vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)); }
    // The lookup goes by id and s is only compared with null, so this can be asked after the
    // instance may be gone. The id has to be read while the instance still exists.
    bool Alive(Self s, int32_t id) { return s != nullptr && vrt::Host().FindInstanceTable(id) != nullptr; }
    // A press of the global right (54) or left (53) button on an instance.
    void Click(Self s, int button) { ASSERT_TRUE(world.FireEvent(NameOf(s), 6, button)); }
    // The text box a dialogue opened from `s` (its variable 42), or null.
    Self BoxOf(Self s) { return CountOf(68) > 0 ? InstanceOf(Var(s, 42)) : nullptr; }
};

// ------------------------------------------------------------- talkers

TEST_F(Talkers, Object632TalksOnceWithThePlayerOnTheSpotAbove) {
    Self player = Make(Name(), 44, 300, 268);  // 32 px above the talker
    SetInt(Var(player, 85), 1);
    SetInt(Var(player, vrt::kVarImageIndex), 3);
    // The draw must be scripted before the talker is made, because the create uses it: 0.5 gives
    // 180 in variable 43, which is 0.5 x 360.
    ScriptedRandom draws({0.5});
    Self talker = Make(Name(), 632, 300, 300);
    EXPECT_EQ(Show(talker, 43), "real 180");
    EXPECT_DOUBLE_EQ(Var(talker, vrt::kVarImageSpeed).ToReal(), 0.15);
    SetInt(Global(107), 1);
    world.Create(Name(), 632, 900, 600);  // a second talker's create clears the flag
    EXPECT_EQ(G(107), "int 0");

    // Without an object-656 instance the press does nothing.
    Click(talker, 54);
    EXPECT_EQ(CountOf(68), 0);
    Make(Name(), 656, 1000, 100);
    struct Case {
        const char* what;
        int flag107;
        double playerY;
    };
    // Each case breaks one condition and keeps the other: first the player is on the spot (300 -
    // 32 = 268) but global 107 is set, then the flag is clear but the player stands at the
    // talker's own height. Both buttons are tried, and variable 85 must keep its 1.
    for (const Case& c : {Case{"flag set", 1, 268}, Case{"touching, not on the spot", 0, 300}}) {
        SCOPED_TRACE(c.what);
        Fresh(107, c.flag107);
        SetReal(Var(player, vrt::kVarY), c.playerY);
        for (int button : {53, 54}) Click(talker, button);
        EXPECT_EQ(CountOf(68), 0);
        EXPECT_EQ(Show(player, 85), "int 1");
    }
    Fresh(107, 0);
    SetReal(Var(player, vrt::kVarY), 268);
    // Played is a running count, so the sound check compares the counts from before and after the
    // one press.
    const long before = Played(30);
    Click(talker, 53);  // the left press performs the right press
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Number(Show(player, vrt::kVarImageIndex)), "0");
    EXPECT_EQ(Show(player, 85), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1320");
    EXPECT_EQ(Show(talker, vrt::kVarSpriteIndex), "sprite 1080");
    for (int g : {107, 69, 588}) EXPECT_EQ(G(g), "int 1") << g;
    EXPECT_EQ(Played(30) - before, 1);
    Click(talker, 54);  // global 107 is 1 now
    EXPECT_EQ(CountOf(68), 1);
}

TEST_F(Talkers, Object654KeepsItsOwnFlagAndLeavesTheSpriteAndSound) {
    Self player = Make(Name(), 44, 300, 332);  // 32 px below
    // A known sprite is set so that the later check can show the talk left it alone; object 632
    // would have turned the player to sprite 1320.
    Sprite(player, 50);
    SetInt(Var(player, 85), 1);
    Self talker = Make(Name(), 654, 300, 300);
    // The flag has the same number as global 107 but belongs to the instance. The two must not be
    // mixed up: further down the global is 1 and the talk still opens.
    EXPECT_EQ(Show(talker, 107), "int 0");
    Click(talker, 54);  // no object 67 yet
    EXPECT_EQ(CountOf(68), 0);
    Make(Name(), 67, 1000, 100);
    SetReal(Var(player, vrt::kVarY), 268);  // above: the wrong spot
    Click(talker, 54);
    EXPECT_EQ(CountOf(68), 0);
    SetReal(Var(player, vrt::kVarY), 332);
    Fresh(107, 1);  // global 107 does not stop object 654
    const long before = Played(30);
    Click(talker, 53);
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Number(Show(talker, vrt::kVarImageIndex)), "1");
    EXPECT_EQ(Show(talker, 107), "int 1");
    EXPECT_EQ(G(107), "int 1");
    EXPECT_EQ(Show(player, 85), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 50");
    EXPECT_EQ(Played(30) - before, 0);
    EXPECT_EQ(G(69), "int 0");
    EXPECT_EQ(G(588), "int 0");
    // Removing the box and lowering global 107 rules both out as reasons for the count staying 0
    // after the next press.
    Clear({68});
    Fresh(107, 0);
    Click(talker, 54);  // its own talk is done
    EXPECT_EQ(CountOf(68), 0);
}

// ---------------------------------------------------- removable things

TEST_F(Talkers, Object676RemovedWhenFacedMakesEverySwingNonSolid) {
    Self player = Make(Name(), 44, 280, 300);  // 20 px to the left
    // Two different objects are used, both well away from the thing and one of them at the far
    // side of the room, so the loss of the solid flag is shown to depend neither on nearness nor
    // on a single object number.
    Self near = Make(Name(), 21, 100, 100);
    Self far = Make(Name(), 31, 1200, 700);
    for (Self s : {near, far}) SetInt(Var(s, vrt::kVarSolid), 1);
    Self thing = Make(Name(), 676, 300, 300);
    const int32_t id = thing->GetId();
    // Directions run 0 right, 90 up, 180 left and 270 down. The player at x 280 has the thing at x
    // 300 on its right, so 180 looks away from it and 0 looks at it. The refused press must leave
    // the solid flags alone as well.
    SetInt(Var(player, 43), 180);  // facing away
    Click(thing, 53);
    EXPECT_TRUE(Alive(thing, id));
    EXPECT_EQ(Show(far, vrt::kVarSolid), "int 1");
    SetInt(Var(player, 43), 0);  // facing it
    const long before = Played(9);
    Click(thing, 53);
    EXPECT_FALSE(Alive(thing, id));
    for (Self s : {near, far}) EXPECT_EQ(Show(s, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Played(9) - before, 1);
}

TEST_F(Talkers, TheRemovableThingsSetUpAndWaitForTheirReadyFlag) {
    // The order of the draws is part of what is checked. The angle takes the first one, 0.25 x 360
    // = 90; if the create asked for its numbers in another order, the angle and variable 267 would
    // get the wrong draws.
    ScriptedRandom draws({0.25, 0.5, 0.75});
    Self drifting = Make(Name(), 770, 300, 300);
    EXPECT_EQ(Number(Show(drifting, vrt::kVarImageAngle)), "90");
    EXPECT_EQ(Show(drifting, 267), "int 1");  // the third draw (the frame took the second)
    EXPECT_EQ(Show(drifting, 43), "int 45");
    EXPECT_EQ(Show(drifting, 79), "int 0");
    EXPECT_EQ(Number(Show(drifting, vrt::kVarVSpeed)), "1.5");
    EXPECT_DOUBLE_EQ(Var(drifting, vrt::kVarFriction).ToReal(), 0.1);
    Clear({770});
    struct Case {
        int object;
        const char* ready;
        bool removed;
    };
    // Variable 79 does not have to be exactly 1: 770 goes with -1 and 772 with 2, so a handler
    // that compared it with 1 would fail here. Object 715 below is stricter and refuses 2.
    for (const Case& c : {Case{770, "0", false}, Case{770, "-1", true}, Case{771, "0", false}, Case{771, "1", true},
                          Case{772, "0", false}, Case{772, "2", true}}) {
        SCOPED_TRACE(std::to_string(c.object) + " ready " + c.ready);
        Clear({44, 770, 771, 772});
        Self thing = Make(Name(), c.object, 300, 300);
        const int32_t id = thing->GetId();
        world.SetVariable(NameOf(thing), 79, c.ready);
        // In the rounds with the ready flag set, this press shows that a missing player is enough
        // to keep the thing. The Clear at the top of the round took away the player of the round
        // before.
        Click(thing, 54);  // no player yet
        EXPECT_TRUE(Alive(thing, id));
        Self player = Make(Name(), 44, 300, 320);  // below, facing up (270 is down)
        SetInt(Var(player, 43), 90);
        const long before = Played(9);
        Click(thing, 53);
        EXPECT_EQ(Alive(thing, id), !c.removed);
        EXPECT_EQ(Played(9) - before, c.removed ? 1 : 0);
        if (c.object != 770) {
            EXPECT_NE(Number(Show(thing, vrt::kVarVSpeed)), "1.5");
        }
    }
}

// -------------------------------------------------- the caller and item

TEST_F(Talkers, Object715CallsEvery200StepsUntilTheTalk) {
    Self caller = Make(Name(), 715, 300, 300);
    for (int v : {79, 107, 325}) EXPECT_EQ(Show(caller, v), "int 0") << v;
    EXPECT_EQ(Show(caller, 61), "int 180");
    EXPECT_EQ(Alarm0(caller), "none");
    const long before = Played(38);
    // Calling the handler by hand stands for the alarm running out. It plays sound 38 and arms
    // itself again with 200, which is what makes the call repeat.
    Object715_Alarm0(caller, caller);
    EXPECT_EQ(Played(38) - before, 1);
    EXPECT_EQ(Alarm0(caller), "int 200");
    EXPECT_EQ(Show(caller, 325), "int 1");
    // The 200 left by the first call is replaced by -1 by hand. After the second call -1 then
    // means that the handler, seeing variable 107 at 1, did not arm the alarm again.
    Tmp counter = Element(Var(caller, vrt::kVarAlarm), 0u);
    SetInt(counter, -1);
    SetInt(Var(caller, 107), 1);
    Object715_Alarm0(caller, caller);
    EXPECT_EQ(Played(38) - before, 1);
    EXPECT_EQ(Alarm0(caller), "int -1");

    // One instance of each player object, 44 and 67, is made 600 px apart, because alarm 1 has to
    // set variable 85 on both kinds wherever they stand.
    Self a = Make(Name(), 44, 0, 0);
    Self b = Make(Name(), 67, 600, 0);
    Object715_Alarm1(caller, caller);
    for (Self p : {a, b}) EXPECT_EQ(Show(p, 85), "int 1");
}

TEST_F(Talkers, Object715TalksWhenActiveAndFacedAndTheHeldItemsDrop) {
    Self player = Make(Name(), 67, 280, 300, 50);  // holds an item (sprite 50)
    SetInt(Var(player, 43), 0);
    // The 7 is a marker: the dropped item must show it in its own variable 49, which proves that
    // the value is handed over from the player.
    SetInt(Var(player, 49), 7);
    SetInt(Var(player, 85), 1);
    Self empty = Make(Name(), 44, 900, 600, 133);  // a second player without an item
    SetInt(Var(empty, 85), 1);
    Self caller = Make(Name(), 715, 300, 300);
    struct Case {
        const char* what;
        const char* active;
        int talked;
    };
    // The player faces the caller in all three rounds, so the refusals come from the caller's
    // variables. Variable 79 must be exactly 1, as the round with 2 shows, and variable 107 must
    // still be 0.
    for (const Case& c : {Case{"inactive", "0", 0}, Case{"active 2", "2", 0}, Case{"talked", "1", 1}}) {
        SCOPED_TRACE(c.what);
        world.SetVariable(NameOf(caller), 79, c.active);
        SetInt(Var(caller, 107), c.talked);
        Click(caller, 53);
        EXPECT_EQ(CountOf(29), 0);
        EXPECT_EQ(CountOf(68), 0);
    }
    SetInt(Var(caller, 79), 1);
    SetInt(Var(caller, 107), 0);
    SetInt(Var(player, 43), 180);  // facing away
    Click(caller, 54);
    EXPECT_EQ(CountOf(68), 0);
    SetInt(Var(player, 43), 0);
    Click(caller, 54);
    // Exactly one item may drop although there are two players, since the second carries none. The
    // check is fatal because the next line reads element 0.
    ASSERT_EQ(Of(29).size(), 1u);
    Self item = Of(29)[0];
    EXPECT_EQ(X(item), 280);
    EXPECT_EQ(Y(item), 300);
    // No draws are scripted in this test, so direction and speed are random and only their ranges
    // can be checked: 0 up to but not including 360, and 2 up to but not including 3.
    const double direction = Var(item, vrt::kVarDirection).ToReal();
    const double speed = Var(item, vrt::kVarSpeed).ToReal();
    EXPECT_TRUE(direction >= 0 && direction < 360) << direction;
    EXPECT_TRUE(speed >= 2 && speed < 3) << speed;
    // The item's frame is the code of the player's sprite; the kit's objects
    // have no sprite, so a frame written reads 0 here and is not checked.
    EXPECT_EQ(Show(item, 49), "int 7");
    // These pairs tell the two players apart. The one at the caller gives up its item, turns to
    // sprite 439 and has variable 85 lowered; the one at (900, 600) keeps sprite 133 and its 1.
    EXPECT_EQ(Show(player, 96), "int 0");
    EXPECT_EQ(Show(empty, 96), "int 1");
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 439");
    EXPECT_EQ(Show(empty, vrt::kVarSpriteIndex), "sprite 133");
    EXPECT_EQ(Show(player, 85), "int 0");
    EXPECT_EQ(Show(empty, 85), "int 1");
    EXPECT_EQ(Number(Show(caller, vrt::kVarImageIndex)), "1");
    EXPECT_EQ(Show(caller, 107), "int 1");
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Played(30), 1);
    // Sound 38 is the one alarm 0 plays while calling, so the talk has to silence it, and exactly
    // once.
    EXPECT_TRUE(std::count(world.SoundCalls().begin(), world.SoundCalls().end(), "stop 38") == 1);
}

TEST_F(Talkers, Object715IgnoresClicksWithoutAnObject67) {
    // Place, direction, sprite and the caller's variable 79 are the same as in the talk that
    // succeeds above. Here the player is an object 44 and no object 67 exists, so nothing may drop
    // and the talk must stay open.
    Self player = Make(Name(), 44, 280, 300, 50);
    SetInt(Var(player, 43), 0);
    Self caller = Make(Name(), 715, 300, 300);
    SetInt(Var(caller, 79), 1);
    Click(caller, 54);
    EXPECT_EQ(CountOf(29), 0);
    EXPECT_EQ(Show(caller, 107), "int 0");
}

TEST_F(Talkers, Object581IsPickedUpAfterTheTalkOutsideRoom128) {
    Self caller = Make(Name(), 715, 900, 600);
    Self player = Make(Name(), 44, 300, 300, 1);  // carries nothing
    // Global 69 starts at 1 so that its clearing by the pick-up can be seen, and so that the
    // refused presses can be shown to leave it alone.
    Fresh(69, 1);
    Self item = Make(Name(), 581, 305, 305);
    const int32_t id = item->GetId();
    Click(item, 54);  // before the talk
    EXPECT_TRUE(Alive(item, id));
    SetInt(Var(caller, 107), 1);
    world.FireEvent(NameOf(item), 6, 53);  // no left-press handler
    EXPECT_TRUE(Alive(item, id));
    EXPECT_EQ(G(69), "int 1");
    // With 16 px boxes the player now covers 340 to 356 and the item 305 to 321, so they are
    // apart. Back at x 300 the player covers 300 to 316 and they overlap again.
    SetReal(Var(player, vrt::kVarX), 340);  // not touching
    Click(item, 54);
    EXPECT_TRUE(Alive(item, id));
    SetReal(Var(player, vrt::kVarX), 300);
    Click(item, 54);
    EXPECT_FALSE(Alive(item, id));
    // The player carried nothing, so picking up the item must not drop one in exchange.
    EXPECT_EQ(CountOf(29), 0);
    EXPECT_EQ(Show(player, 96), "int 1");
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 984");
    EXPECT_EQ(G(69), "int 0");
    EXPECT_EQ(Played(9), 1);
}

TEST_F(Talkers, Object581StaysInRoom128EvenAfterTheTalk) {
    // The room is entered before anything is made, so both the creates and the press happen in
    // room 128. The talk is done and the player touches the item, which leaves the room as the
    // reason it stays.
    ASSERT_TRUE(world.EnterRoom(128));
    Self caller = Make(Name(), 715, 900, 600);
    SetInt(Var(caller, 107), 1);
    Make(Name(), 44, 300, 300, 50);
    Self item = Make(Name(), 581, 300, 300);
    const int32_t id = item->GetId();
    Click(item, 54);
    EXPECT_TRUE(Alive(item, id));
    EXPECT_EQ(CountOf(29), 0);
}

// ---------------------------------------------------- timed dialogues

TEST_F(Talkers, TheTimedDialoguesOpenAfterTheirAlarm) {
    Self a = Make(Name(), 728, 640, 360);
    Self b = Make(Name(), 732, 100, 100);
    for (Self s : {a, b}) {
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0.2);
        EXPECT_EQ(Alarm0(s), "int 60");
        EXPECT_EQ(Show(s, 63), "int 0");
        EXPECT_EQ(Show(s, 397), "int 0");
    }
    EXPECT_EQ(Show(b, 61), "int 30");
    Object728_Alarm0(a, a);
    EXPECT_EQ(CountOf(68), 1);
    // The alarm was set to 60 at creation, so 61 steps are enough for it to run out without a
    // direct call.
    world.Frames(61);  // 732's alarm opens its own
    EXPECT_GE(CountOf(68), 2);
}

TEST_F(Talkers, Object728PlacesViewZeroAFifthOfTheWayToTheRoomCentre) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    // An instance of object 1 has to exist, because the room start also writes the view position
    // into its variables 286 and 287.
    Self control = Make(Name(), 1, 0, 0);
    struct Case {
        double x, y, xview, yview;
    };
    // Room 1280 x 720, view 1280 x 720: centre (640, 360).
    for (const Case& c : {Case{640, 360, 0, 0}, Case{740, 360, 80, 0}}) {
        SCOPED_TRACE(c.x);
        Self s = Make(Name(), 728, c.x, c.y);
        Object728_RoomStart(s, s);
        Tmp vx = View0(g.view_xview);
        Tmp vy = View0(g.view_yview);
        Tmp angle = View0(g.view_angle);
        // For x 740 the view's centre moves a fifth of the 100 px towards the room's centre, to
        // 720. Less half the view's width that is 720 - 640 = 80. An instance at the centre gives
        // 0.
        EXPECT_NEAR(vx->ToReal(), c.xview, 1e-9);
        EXPECT_NEAR(vy->ToReal(), c.yview, 1e-9);
        EXPECT_NEAR(angle->ToReal(), 0, 1e-9);
        EXPECT_NEAR(Var(control, 286).ToReal(), c.xview, 1e-9);
        EXPECT_NEAR(Var(control, 287).ToReal(), c.yview, 1e-9);
        // Variable 59 keeps the full signed distance from the room's centre, 100 for x 740, and
        // not the shortened one used for the view.
        EXPECT_NEAR(Var(s, 59).ToReal(), c.x - 640, 1e-9);
    }
}

// -------------------------------------------------------- take-in spot

TEST_F(Talkers, Object749TakesThePlayerInOnlyStrictlyWithinTwelvePixels) {
    struct Case {
        double x, y;
        bool taken;
    };
    // The spot at (400, 400); the player's box must touch the spot moved 8 up.
    for (const Case& c : {Case{388, 384, false}, Case{412, 384, false}, Case{389, 384, true}, Case{411, 384, true},
                          Case{400, 360, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Clear({44, 698, 749});
        Self spot = Make(Name(), 749, 400, 400);
        // At x 388 and 412 the distance is exactly 12 and the player is refused; at 389 and 411 it
        // is 11 and the player is taken. The moved spot covers y 392 to 408, so a player at 384
        // (to 400) touches it while one at 360 (to 376) does not, even with no distance sideways.
        Self player = Make(Name(), 44, c.x, c.y);
        const int32_t id = player->GetId();
        Object749_Mouse50(spot, spot);
        world.CountInstances(0);
        EXPECT_EQ(Alive(player, id), !c.taken);
        EXPECT_EQ(CountOf(698), c.taken ? 1 : 0);
        // A refused press must change nothing: variable 85 stays 1 and no alarm starts, so the
        // spot can be tried again. A successful one lowers 85 and arms alarm 0, whose handler
        // opens the dialogue.
        EXPECT_EQ(Show(spot, 85), c.taken ? "int 0" : "int 1");
        EXPECT_EQ(Alarm0(spot), c.taken ? "int 120" : "none");
    }
}

TEST_F(Talkers, Object749DestroysEveryPlayerAndIsUsedOnce) {
    Self spot = Make(Name(), 749, 400, 400);
    EXPECT_DOUBLE_EQ(Var(spot, vrt::kVarImageSpeed).ToReal(), 0.5);
    for (int v : {43, 108}) EXPECT_EQ(Show(spot, v), "int 0");
    Self near = Make(Name(), 44, 400, 384);
    Self far = Make(Name(), 67, 1000, 100);  // far away, destroyed too
    const int32_t nearId = near->GetId(), farId = far->GetId();
    Object749_Mouse50(spot, spot);
    world.CountInstances(0);
    EXPECT_FALSE(Alive(near, nearId));
    EXPECT_FALSE(Alive(far, farId));
    EXPECT_EQ(CountOf(44), CountOf(698));  // the figure is a player object itself
    ASSERT_EQ(Of(698).size(), 1u);
    EXPECT_EQ(X(Of(698)[0]), 400);
    // The figure appears 21 px above the spot (400 - 379), not at the height of 384 where the
    // player stood.
    EXPECT_EQ(Y(Of(698)[0]), 379);
    // The new player stands where the first one was taken from, so its place cannot be the reason
    // for the refusal. What is left is the spot's own state after its first use.
    Self again = Make(Name(), 44, 400, 384);
    const int32_t againId = again->GetId();
    Object749_Mouse50(spot, spot);
    world.CountInstances(0);
    EXPECT_TRUE(Alive(again, againId));
    EXPECT_EQ(CountOf(698), 1);

    // A room start with global 69 set makes a fresh spot not ready.
    Self other = Make(Name(), 749, 800, 400);
    Object749_RoomStart(other, other);
    EXPECT_EQ(Show(other, 85), "int 1");
    Fresh(69, 1);
    Object749_RoomStart(other, other);
    EXPECT_EQ(Show(other, 85), "int 0");
}

TEST_F(Talkers, Object749sDialogueSpeakerFollowsGlobal632) {
    // Room 65 has a dialogue for speaker 1 (first text 107) and one for 2 (111).
    ASSERT_TRUE(world.EnterRoom(65));
    struct Case {
        const char* g632;
        const char* g636;
        const char* firstLine;
    };
    // Only the value 1 chooses the second speaker, whose first text is 111, and sets global 636.
    // The round with 2 guards against treating any nonzero value as a yes: it gives text 107 just
    // as 0 does.
    for (const Case& c : {Case{"1", "int 1", "string \"T111\""}, Case{"0", "int 0", "string \"T107\""},
                          Case{"2", "int 0", "string \"T107\""}}) {
        SCOPED_TRACE(c.g632);
        // Old boxes must go before each round, since BoxOf asks whether any box exists and the
        // check is about the one opened in this round.
        Clear({68, 749});
        ASSERT_TRUE(world.SetGlobal(632, c.g632));
        Self spot = Make(Name(), 749, 400, 400);
        Object749_Alarm0(spot, spot);
        EXPECT_EQ(G(636), c.g636);
        EXPECT_EQ(Show(spot, 108), "int 1");
        Self box = BoxOf(spot);
        ASSERT_NE(box, nullptr);
        Tmp line = Element(Var(box, 44), 0u);
        EXPECT_EQ(TestWorld::Show(line), c.firstLine);
    }
}

// --------------------------------------------------------- checkpoints

class Checkpoints : public Talkers {
protected:
    void SetUp() override {
        Talkers::SetUp();
        // Global 584 is 1 only in the stored state and 0 in play. Starting from 0 lets a test see
        // both: "int 0" after the save and 1 after loading.
        Fresh(584, 0);
    }
    // The stored checkpoint loaded back into the world.
    void LoadCheckpoint() {
        // Without a stored file there is nothing to load, so this stops the helper early. A load
        // takes two calls, game_load with the checkpoint's name and then LoadGameState, whose
        // result must be true.
        ASSERT_NE(world.ShowFile("tempsave.sav"), "none");
        vrt::Builtin_game_load(CheckpointFileName());
        ASSERT_TRUE(vrt::LoadGameState());
    }
};

TEST_F(Checkpoints, Object580SavesOnceOnTheStepAfterItsCreation) {
    Self player = Make(Name(), 44, 100, 100);
    SetInt(Var(player, 85), 1);
    Self cp = world.Create(Name(), 580, 300, 300);
    EXPECT_EQ(Number(Show(cp, vrt::kVarImageAngle)), "270");
    EXPECT_EQ(Number(Show(cp, vrt::kVarImageSpeed)), "0");
    EXPECT_EQ(Show(cp, 63), "int 0");
    EXPECT_EQ(Show(cp, 61), "int 30");
    EXPECT_EQ(Show(player, 85), "int 0");
    // A count of 1 on alarm 1 puts the save off to the next step, so the state is stored after the
    // create has finished.
    EXPECT_EQ(world.ShowElement(NameOf(cp), vrt::kVarAlarm, 1), "int 1");
    EXPECT_EQ(world.ShowFile("tempsave.sav"), "none");  // not inside the create
    world.Frames(1);
    EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
    EXPECT_EQ(G(584), "int 0");
    vrt::Builtin_file_delete(U"tempsave.sav");  // no second save in later steps
    world.Frames(5);
    EXPECT_EQ(world.ShowFile("tempsave.sav"), "none");
    // The file was deleted above, so the alarm's handler is called by hand to write another one
    // for the load.
    Object580_Alarm1(cp, cp);
    LoadCheckpoint();
    EXPECT_EQ(Global(584).ToReal(), 1);
}

TEST_F(Checkpoints, TheRestartKeysAskObject1UnderTheirOwnCondition) {
    Self control = Make(Name(), 1, 0, 0);
    Self a = world.Create(Name(), 580, 300, 300);
    Self b = world.Create(Name(), 655, 500, 300);
    struct Case {
        Self cp;
        int withObject;
        // True means the key works only while the object named above exists, false that it works
        // only while that object is absent. So 580 asks when there is no object 44, and 655 asks
        // when there is an object 26.
        bool asksWith;
    };
    for (const Case& c : {Case{a, 44, false}, Case{b, 26, true}}) {
        SCOPED_TRACE(c.withObject);
        Clear({26, 44});
        // The request is lowered before both presses, so a 1 afterwards comes from that press and
        // not from an earlier one.
        SetInt(Var(control, 67), 0);
        world.FireEvent(NameOf(c.cp), 9, 82);
        EXPECT_EQ(Show(control, 67), c.asksWith ? "int 0" : "int 1");
        SetInt(Var(control, 67), 0);
        Make(Name(), c.withObject, 900, 600);
        world.FireEvent(NameOf(c.cp), 9, 82);
        EXPECT_EQ(Show(control, 67), c.asksWith ? "int 1" : "int 0");
    }
}

TEST_F(Checkpoints, Object580sRoomEndResetsTheLevelGlobals) {
    const std::vector<int> zeros = {58, 591, 105, 576, 643, 582, 578, 669, 653, 654, 659, 624, 130, 76, 608, 304};
    const std::vector<int> ones = {660, 670, 671, 672, 673, 616};
    // The start value 5 is neither 0 nor 1, so a global that the room end forgot would show up in
    // either list.
    for (int g : zeros) Fresh(g, 5);
    for (int g : ones) Fresh(g, 5);
    Self cp = world.Create(Name(), 580, 300, 300);
    Object580_RoomEnd(cp, cp);
    for (int g : zeros) EXPECT_EQ(G(g), "int 0") << g;
    for (int g : ones) EXPECT_EQ(G(g), "int 1") << g;
}

TEST_F(Checkpoints, Object655StoresItsSceneWithThePlayersFlagCleared) {
    Self player = Make(Name(), 44, 100, 100);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    // Both surfaces must exist before the checkpoint is created, because the create itself stamps
    // the instances of object 16. The next test takes one surface away at a time.
    Global(111).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Global(128).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Make(Name(), 16, 10, 10);
    Make(Name(), 16, 30, 30);
    // Globals 58 and 72 start at values other than the expected 0 and 1, so the create must really
    // write them. It also leaves the same values in its own variables 58 and 72.
    Fresh(58, 4);
    Fresh(72, 0);
    Self cp = world.Create(Name(), 655, 300, 300);
    world.CountInstances(0);
    EXPECT_EQ(CountOf(16), 0);  // stamped into the layer and removed
    EXPECT_NE(Show(cp, 474), "undefined");
    EXPECT_EQ(G(58), "int 0");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(Show(cp, 58), "int 0");
    EXPECT_EQ(Show(cp, 72), "int 1");
    // Three values differ between play and file: variable 433 and global 584 are 0 here but 1 when
    // loaded, and the player's persistent flag is 1 here but 0 when loaded. The checks on the
    // running world have to come before the load, which replaces it.
    EXPECT_EQ(Show(cp, 433), "int 0");
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
    LoadCheckpoint();
    EXPECT_EQ(Global(584).ToReal(), 1);
    // After the load the instances are looked up by object again, not read through cp and player,
    // which were taken before the world was replaced.
    EXPECT_EQ(Field(Object<655>(), 433)->ToReal(), 1);
    EXPECT_EQ(Field(Object<44>(), vrt::kVarPersistent)->ToReal(), 0);
}

TEST_F(Checkpoints, Object655WithoutALayerSurfaceStampsNothingAndStillSaves) {
    for (int missing : {111, 128}) {
        SCOPED_TRACE(missing);
        Clear({16, 655});
        // The file of the round before is removed, so finding one at the end proves that this
        // round saved.
        vrt::Builtin_file_delete(U"tempsave.sav");
        Global(111).AssignSurface(vrt::Builtin_surface_create(64, 64));
        Global(128).AssignSurface(vrt::Builtin_surface_create(64, 64));
        // Only the surface is freed; the global is not assigned again. The create therefore has to
        // ask whether the surface still exists and cannot go by the global having been set. Both
        // are made anew each round because the last round freed one.
        vrt::Builtin_surface_free(slice::SurfaceOf(Global(missing)));
        Make(Name(), 16, 10, 10);
        Self cp = world.Create(Name(), 655, 300, 300);
        world.CountInstances(0);
        EXPECT_EQ(CountOf(16), 1);
        EXPECT_EQ(Show(cp, 474), "undefined");
        EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
    }
}

TEST_F(Checkpoints, Object655sAnimationEndTurnsSprite18Over) {
    Self cp = world.Create(Name(), 655, 300, 300);
    struct Case {
        int sprite;
        const char* scale;
        int expectSprite;
        const char* expectScale;
    };
    // Sprite 18 becomes 22 with its vertical scale negated, from 1 to -1 and from -1 to 1. Another
    // sprite, here 40, keeps both.
    for (const Case& c : {Case{18, "1", 22, "-1"}, Case{18, "-1", 22, "1"}, Case{40, "1", 40, "1"}}) {
        SCOPED_TRACE(c.sprite);
        Sprite(cp, c.sprite);
        ASSERT_TRUE(world.SetVariable(NameOf(cp), vrt::kVarImageYScale, c.scale));
        // The speed is set again in each round because the handler leaves it at 0; otherwise the
        // later rounds could not show that the animation stops, which it must do for sprite 40
        // too.
        SetReal(Var(cp, vrt::kVarImageSpeed), 0.5);
        Object655_AnimationEnd(cp, cp);
        EXPECT_EQ(Show(cp, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.expectSprite));
        EXPECT_EQ(Number(Show(cp, vrt::kVarImageYScale)), c.expectScale);
        EXPECT_EQ(Number(Show(cp, vrt::kVarImageSpeed)), "0");
    }
}

}  // namespace
}  // namespace vgame_test
