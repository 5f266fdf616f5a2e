// The player character 160's step (window probe, animation sound, look and
// view, the walk into the next room) and the room-exit door's step (delay,
// opening, mask, the pull of the player, the exit request), on the collision
// world of the objects tests (16 x 16 boxes from each instance's position).
#include "Objects361aWorld.h"

#include "vrt/BuiltinsViews.h"

namespace vgame::handlers {
void Object160_Step(Self self, Self other);
void Object164_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Reads element 0, the one view these tests set and check.
double View0Of(ValueHandle& array) {
    Tmp v = Element(*array.value, 0u);
    return v->ToReal();
}
void SetView0(ValueHandle& array, double value) {
    Tmp v = Element(*array.value, 0u);
    SetReal(v, value);
}

class PlayerStep160 : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        for (int slot : {19, 581, 58, 70}) Fresh(slot, 0);
        // "~" is the neutral binding: the rebinding test below shows that with it in slot 14 a
        // held "I" moves nothing.
        for (int slot : {14, 15, 16, 17}) ASSERT_TRUE(world.SetGlobal(slot, "\"~\""));
        vrt::BuiltinGlobals& b = vrt::Builtins();
        // The view is 640 x 360 with its corner at the origin, so its centre is the corner plus
        // (320, 180). The easing test relies on those halves.
        SetView0(b.view_xview, 0);
        SetView0(b.view_yview, 0);
        SetView0(b.view_wview, 640);
        SetView0(b.view_hview, 360);
    }
    // Runs one step event directly, with no frame loop around it. The key binding test runs whole
    // frames instead, because it depends on held keys being processed.
    void Step(Self s) { Object160_Step(s, s); }
};

TEST_F(PlayerStep160, TheWindowProbeBreaksAWindowAheadAndPutsTheCharacterBack) {
    Self c = Make(Name(), 160, 100, 100, 332);
    SetInt(Var(c, 43), 0);
    // The character's box covers x 100 to 116 and the window starts at 126, so the two don't
    // touch. Only a probe that moves the character ahead can find the window, which is why its
    // position is checked again after the step.
    Self window = Make(Name(), 57, 126, 100);
    // 7 is a marker: the step has to replace it with the character's id, and the next test expects
    // it to survive.
    Fresh(42, 7);
    ScriptedRandom zeros({});
    Step(c);
    EXPECT_EQ(Number(G(42)), Number(Show(c, vrt::kVarId)));
    EXPECT_EQ(G(70), "int 4");
    EXPECT_DOUBLE_EQ(X(c), 100);
    EXPECT_DOUBLE_EQ(Y(c), 100);
    world.CountInstances(0);
    EXPECT_EQ(CountOf(57), 0);
    ASSERT_EQ(CountOf(58), 1);
    const std::vector<Self> shards = All(Object<54>());
    ASSERT_EQ(shards.size(), 24u);
    // Shards are matched by index, so this relies on All returning them in creation order: shard 0
    // at y 100, shard 23 at 134.5.
    for (size_t k = 0; k < shards.size(); ++k) {
        EXPECT_DOUBLE_EQ(X(shards[k]), 126);
        EXPECT_DOUBLE_EQ(Y(shards[k]), 100 + 1.5 * k);
        EXPECT_DOUBLE_EQ(Var(shards[k], vrt::kVarDirection).ToReal(), 360 - 8);  // 90 + -1 x 90 - 8, wrapped
    }
    (void)window;
}

TEST_F(PlayerStep160, OtherSpritesProbeNothing) {
    Self c = Make(Name(), 160, 100, 100, 331);
    // This window overlaps the character (110 lies within 100 to 116), so distance can't be the
    // reason it survives. Only sprite 331 instead of 332 keeps the probe from running.
    Make(Name(), 57, 110, 100);
    Fresh(42, 7);
    Step(c);
    EXPECT_EQ(G(42), "int 7");
    world.CountInstances(0);
    EXPECT_EQ(CountOf(57), 1);
}

TEST_F(PlayerStep160, TheAnimationSoundPlaysOnceFromFrameThree) {
    Self c = Make(Name(), 160, 100, 100, 1377);
    // Variable 467 is the latch. The step at frame 2.9 leaves the sound alone, the first at 3
    // plays it and sets the latch, and the second at 3 finds it set.
    SetInt(Var(c, 467), 0);
    const long before = Played(35);
    SetReal(Var(c, vrt::kVarImageIndex), 2.9);
    Step(c);
    EXPECT_EQ(Played(35), before);
    SetReal(Var(c, vrt::kVarImageIndex), 3);
    Step(c);
    Step(c);
    EXPECT_EQ(Played(35), before + 1);
    EXPECT_EQ(Show(c, 467), "int 1");
}

TEST_F(PlayerStep160, TheRightStickLooksTwiceAsFarUnderMask7) {
    Self base = Make(Name(), 0, 300, 200);
    Self c = Make(Name(), 160, 300, 200);
    Fresh(19, 1);
    Fresh(58, 7);
    world.Axis("lt", 1.0);  // the look button
    world.Axis("rx", 1.0);
    // With no vertical deflection the look point moves along x only, so its y stays at the
    // character's 200.
    world.Axis("ry", 0.0);
    Step(c);
    world.Axis("lt", 0.0);
    world.Axis("rx", 0.0);
    EXPECT_EQ(Show(c, 48), "int 2");
    EXPECT_NEAR(Var(c, 115).ToReal(), 300 + 393.216, 1e-9);
    EXPECT_NEAR(Var(c, 116).ToReal(), 200, 1e-9);
    (void)base;
}

TEST_F(PlayerStep160, NotLookingTheViewEasesToAFifthOfTheWayToTheRoomCentre) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    // The goal is a fifth of the 100 to the centre, 540 + 20 = 560. The y is already on the centre
    // line, so only x is exercised.
    Self c = Make(Name(), 160, 540, 360);  // 100 left of the centre (640, 360)
    SetInt(Var(c, 233), 0);
    // The view's centre on the goal (560, 360): no move, and the tilt of a
    // character on the horizontal through the centre is 0.
    SetView0(b.view_xview, 560 - 320);
    SetView0(b.view_yview, 360 - 180);
    Step(c);
    EXPECT_NEAR(Var(c, 80).ToReal(), 0, 1e-9);
    EXPECT_NEAR(View0Of(b.view_xview), 240, 1e-9);
    EXPECT_NEAR(Var(c, 205).ToReal(), 240, 1e-9);
    EXPECT_NEAR(View0Of(b.view_angle), 0, 1e-9);
    // From the room's origin the view moves a tenth of the way.
    SetView0(b.view_xview, 560 - 320 - 100);
    Step(c);
    EXPECT_NEAR(View0Of(b.view_xview), 140 + 10, 1e-9);
}

TEST_F(PlayerStep160, ARebindingToIMakesTheHeldIWalkUp) {
    // The step forwards a held bound key as the character's own keyboard
    // event for its letter: "I" bound to up runs the "W" event (87).
    struct Case {
        const char* binding;
        bool walks;
    };
    for (const Case& c : {Case{"\"~\"", false}, Case{"\"I\"", true}}) {
        SCOPED_TRACE(c.binding);
        Clear({160});
        Self ch = world.Create(Name(), 160, 300, 300);
        ASSERT_TRUE(world.SetGlobal(14, c.binding));
        world.KeyDown('I');
        // The first frame with the key held comes before y is sampled, so only movement in the
        // later frames counts.
        world.Frames(1);
        const double y = Y(ch);
        world.Frames(1);
        // The release and one more frame keep the held key from carrying over into the next case.
        // Up means a smaller y, hence the strict less-than below.
        world.KeyUp('I');
        world.Frames(1);
        if (c.walks) {
            EXPECT_LT(Y(ch), y);
        } else {
            EXPECT_DOUBLE_EQ(Y(ch), y);
        }
    }
}

TEST_F(PlayerStep160, CarriedIntoTheNextRoomItWalksWhereFree) {
    Self control = CountOf(1) > 0 ? All(Object<1>()).front() : Make(Name(), 1, 0, 0);
    Self c = Make(Name(), 160, 100, 100);
    // A move of 4 in x would put the box at 104 to 120, into the wall at 118, while at x 100 it
    // ends at 116 and is clear. The axes are tried separately: x stays at 100 and y still gains
    // its 3.
    Make(Name(), 9, 118, 100);  // a wall on the x side
    // A persistent character and 67 set on the control object are the state that the door's step
    // leaves behind when it asks for a room, as the door tests show.
    SetInt(Var(c, vrt::kVarPersistent), 1);
    SetInt(Var(control, 67), 1);
    SetInt(Var(c, 74), 4);
    SetInt(Var(c, 91), 3);
    SetInt(Var(c, vrt::kVarImageSpeed), 0);
    SetInt(Var(c, 99), 0);
    WithObject(Object<9>(), nullptr, [](Self w, Self) { SetInt(Var(w, vrt::kVarSolid), 1); });
    Step(c);
    EXPECT_DOUBLE_EQ(X(c), 100);
    EXPECT_DOUBLE_EQ(Y(c), 103);
    EXPECT_DOUBLE_EQ(Var(c, 99).ToReal(), 0.4);
    EXPECT_DOUBLE_EQ(Var(c, vrt::kVarImageIndex).ToReal(), 0.15);
    // With 67 cleared the carried walk ends, so y stays at 103 instead of gaining another 3.
    SetInt(Var(control, 67), 0);
    Step(c);
    EXPECT_DOUBLE_EQ(Y(c), 103);
}

// ------------------------------------------------------------------ door

class DoorStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(69, 0);
        // Removes whatever would make the room count as uncleared, such as object 6, together with
        // players and any earlier control object, so each test adds exactly what it needs. This
        // must come before the control object is made, since 1 is in the list.
        Clear({6, 22, 217, 260, 470, 581, 44, 1});
        control = Make(Name(), 1, 0, 0);
        SetInt(Var(control, 67), 0);
        door = Make(Name(), 164, 300, 300);
        SetInt(Var(door, 65), 0);
        SetInt(Var(door, 82), 1);
    }
    void Step() { Object164_Step(door, door); }
    // Variable 65 is the door's own fractional frame, 0 when shut and 6 when fully open. The image
    // index follows it.
    double Frame() { return Var(door, 65).ToReal(); }
    Self control = nullptr;
    Self door = nullptr;
};

TEST_F(DoorStep, WithEnemiesAPushedDoorWaitsThenOpensInTwelveSteps) {
    // The enemy stands far from the door and matters only by existing: the door then opens only
    // while pushed, by 0.5 a step.
    Make(Name(), 6, 1000, 600);
    Self player = Make(Name(), 0, 305, 300);
    SetInt(Var(door, 61), 80);
    // Step 80 brings the delay to 0 but doesn't move the frame yet. Opening starts with step 81,
    // so six more steps give 3 and twelve give 6.
    for (int k = 0; k < 80; ++k) Step();
    EXPECT_EQ(Show(door, 61), "int 0");
    EXPECT_EQ(Frame(), 0);
    for (int k = 0; k < 6; ++k) Step();
    EXPECT_EQ(Frame(), 3);
    EXPECT_EQ(Show(door, vrt::kVarMaskIndex), "sprite 351");
    for (int k = 0; k < 6; ++k) Step();
    EXPECT_EQ(Frame(), 6);
    EXPECT_DOUBLE_EQ(Var(door, vrt::kVarImageIndex).ToReal(), 6);
    // Off the door the delay is raised to 30, and kept where it was above.
    SetReal(Var(player, vrt::kVarX), 600);
    Step();
    EXPECT_EQ(Show(door, 61), "int 30");
    SetInt(Var(door, 61), 50);
    Step();
    EXPECT_EQ(Show(door, 61), "int 50");
}

TEST_F(DoorStep, AClearedRoomsDoorPullsThePlayerInAndAsksForTheRoomOnce) {
    struct Case {
        double dx;      // the player's offset right of the door's x
        double movedX;  // its x after one step
        bool centred;
    };
    // The pull is 2 a step and applies only beyond 2; centred means strictly less than 2 away
    // afterwards. 2.5 is pulled to 0.5 and is centred, 1 stays put and is centred, and exactly 2
    // is neither pulled nor centred.
    for (const Case& c : {Case{2, 302, false}, Case{2.5, 300.5, true}, Case{1, 301, true}}) {
        SCOPED_TRACE(c.dx);
        Clear({44});
        Self player = Make(Name(), 0, 300 + c.dx, 300);
        SetInt(Var(door, 87), 0);
        SetInt(Var(door, 61), 5);
        SetInt(Var(player, 74), 3);
        Step();
        EXPECT_DOUBLE_EQ(X(player), c.movedX);
        EXPECT_EQ(Show(door, 87), c.centred ? "int 1" : "int 0");
        EXPECT_EQ(Show(door, 303), "int 1");
        EXPECT_EQ(Show(player, 74), "int 0");
        EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
        EXPECT_EQ(Show(door, 61), "int 4");
    }
    // Each case cleared the previous player, so the one left is from the last case, already
    // centred at 301. The exit request below builds on that state.
    Self player = All(Object<44>()).front();
    SetInt(Var(player, 143), 5);
    Set(Var(door, 78), Room<20>());
    SetInt(Var(door, 61), 0);
    SetInt(Var(door, 65), 6);
    Step();
    EXPECT_EQ(Frame(), 5.5);
    EXPECT_EQ(Show(control, 67), "int 1");
    EXPECT_EQ(Show(control, 151), "int 1");
    EXPECT_EQ(Show(control, 78), "room 20");
    EXPECT_EQ(Show(player, 143), "int 5");  // 137 and 138 both 0
    // The request is cleared by hand while 67 stays 1, so a second request would show up as a 1
    // here.
    SetInt(Var(control, 151), 0);
    Step();
    EXPECT_EQ(Show(control, 151), "int 0");  // asked once
}

TEST_F(DoorStep, AClearedRoomsDoorOpensByItselfAndNothingWithoutPlayers) {
    // The player is needed for the door to act at all, but at x 900 it isn't pushing.
    Make(Name(), 0, 900, 300);
    for (int k = 0; k < 15; ++k) Step();
    // Steps of 0.2 add up inexactly in binary, hence the tolerance; the 0.5 steps elsewhere are
    // exact and compared directly.
    EXPECT_NEAR(Frame(), 3, 1e-9);  // 0.2 a step: open in 30 steps
    for (int k = 0; k < 15; ++k) Step();
    EXPECT_NEAR(Frame(), 6, 1e-9);
    Clear({44});
    SetInt(Var(door, 65), 0);
    Step();
    EXPECT_EQ(Show(door, vrt::kVarMaskIndex), "sprite 351");
    EXPECT_EQ(Frame(), 0);
}

TEST_F(DoorStep, WithTheCarPresentTheFrameIsHeldDuringTheDelay) {
    Fresh(69, 1);
    Make(Name(), 95, 900, 600);
    Make(Name(), 0, 305, 300);
    // Starting at 4 shows that the delay forces the frame back to 0 rather than merely stopping
    // it. The delay of 2 runs out over two steps, and the third opens by 0.5.
    SetInt(Var(door, 65), 4);
    SetInt(Var(door, 61), 2);
    Step();
    EXPECT_EQ(Frame(), 0);
    Step();
    Step();
    EXPECT_EQ(Frame(), 0.5);
    EXPECT_EQ(Show(control, 67), "int 0");
}

TEST_F(DoorStep, InRooms118And119TheDoorWaitsWhileTheirFiguresShowTheirSprites) {
    struct Case {
        int room, object, sprite;
        bool waits;
    };
    // The rows with sprite 1 are the counterexamples: the same figure is present but the door
    // doesn't wait, so the sprite decides and not the object's presence.
    const Case cases[] = {{118, 457, 795, true}, {118, 457, 796, true}, {118, 458, 798, true}, {118, 458, 799, true},
                          {118, 457, 1, false},  {119, 469, 816, true}, {119, 469, 817, true}, {119, 469, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + ": " + std::to_string(c.object) + " on " + std::to_string(c.sprite));
        ASSERT_TRUE(world.EnterRoom(c.room));
        // Runs after entering the room so that instances the room brings along are removed too.
        // The list includes 164, so the door has to be made again and the fixture's pointer
        // replaced before stepping.
        Clear({6, 22, 217, 260, 470, 581, 44, 164, 457, 458, 469});
        Make(Name(), 0, 900, 300);
        Make(Name(), c.object, 600, 600, c.sprite);
        door = Make(Name(), 164, 300, 300);
        SetInt(Var(door, 65), 0);
        SetInt(Var(door, 82), 1);
        Step();
        EXPECT_EQ(Show(door, 56), c.waits ? "int 0" : "int 1");
        EXPECT_NEAR(Frame(), c.waits ? 0 : 0.2, 1e-9);  // a cleared room's door opens by itself unless it waits
        EXPECT_EQ(Show(door, vrt::kVarMaskIndex), c.waits ? "sprite 349" : "sprite 1");
    }
}

TEST_F(DoorStep, TheDisabledDoorKeepsTheTouchMaskAndLeaves) {
    Make(Name(), 0, 305, 300);
    SetInt(Var(door, 82), 0);
    // Frame 4 is past the point where the pushed door above already has mask 351, so 349 here
    // shows that the disabled door ignores its frame.
    SetInt(Var(door, 65), 4);
    Step();
    EXPECT_EQ(Show(door, vrt::kVarMaskIndex), "sprite 349");
    EXPECT_EQ(Show(door, 82), "int 0");
}

}  // namespace
}  // namespace vgame_test
