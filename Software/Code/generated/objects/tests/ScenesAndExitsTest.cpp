// The finisher (739), the companion and the embrace (731, 732), the wake-up
// scene (728, 729), the boarding point (741), the room exits (751, 754) and
// the small animations (753, 757, 761, 763).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
// Declared by hand so the tests can call one handler once, without running a frame. The handler
// then acts alone, and the values checked afterwards come from that single call. The signatures
// must match the definitions, or the test program doesn't link.
void Object728_Step(Self self, Self other);
void Object729_Step(Self self, Self other);
void Object731_Step(Self self, Self other);
void Object732_Step(Self self, Self other);
void Object739_Step(Self self, Self other);
void Object741_Step(Self self, Self other);
void Object751_Step(Self self, Self other);
void Object753_Step(Self self, Self other);
void Object754_Step(Self self, Self other);
void Object757_Step(Self self, Self other);
void Object761_Step(Self self, Self other);
void Object763_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Fixture for the scene objects. Tests put an instance into a chosen stage by writing its
// variables, call its step handler directly and read the variables back. Companion derives from it
// to reuse the sprites and helpers.
class Scenes : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // The last argument is the number of frames. Twenty leaves room for the largest index the
        // tests set, 9, and for the steps they add to it.
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1221, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1207, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1212, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1238, 16, 16, 20));
        // Starts at int 0 so that a later "int 1" can only come from a handler under test. The
        // slider test also relies on this 0 while its slider is still moving.
        SetInt(Global(69), 0);
    }
    // An instance showing sprite 1 (20 frames), so that its frame keeps.
    Self New(const std::string& name, int object, double x, double y) {
        Self s = world.Create(name, object, x, y);
        if (s != nullptr) Set(Var(s, vrt::kVarSpriteIndex), Sprite<1>());
        return s;
    }
    // Loops over several cases share one world, so whatever a case creates has to be named here,
    // including objects its handler made. Otherwise the next case would count them too.
    void Clear(std::initializer_list<int> objects) {
        for (int object : objects)
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
};

// ------------------------------------------------------------- finisher

TEST_F(Scenes, TheOpeningThrowsOnlyTheCharactersWaitingInStageFive) {
    // Both characters are the same object and differ only in variable 63, so that variable alone
    // decides who is thrown: 5 becomes 6, while 4 stays 4.
    Self f = New("f", 739, 300, 300);
    SetInt(Var(f, 63), 0);
    SetReal(Var(f, vrt::kVarImageIndex), 4.8);
    Self waiting = New("a", 655, 400, 300);
    SetInt(Var(waiting, 63), 5);
    Self busy = New("b", 655, 500, 300);
    SetInt(Var(busy, 63), 4);
    Object739_Step(f, f);
    EXPECT_EQ(Show(waiting, 63), "int 6");
    EXPECT_EQ(Show(waiting, vrt::kVarSpriteIndex), "sprite 1223");
    EXPECT_EQ(Var(waiting, vrt::kVarSpeed).ToReal(), 3);
    // The character stands at x 400 and the finisher at x 300 on the same y, so the direction away
    // from the finisher is 0 degrees.
    EXPECT_EQ(Var(waiting, vrt::kVarImageAngle).ToReal(), 0) << "away from the finisher";
    EXPECT_EQ(Show(busy, 63), "int 4");
    // The finisher is still in its opening, so a character that reaches stage 5 later is caught by
    // a later step. The two steps throw one character each, which makes two plays of 12.
    SetInt(Var(busy, 63), 5);
    Object739_Step(f, f);
    EXPECT_EQ(Show(busy, 63), "int 6") << "thrown once it waits";
    EXPECT_EQ(Played(12), 2);
}

// The character stands one pixel from the finisher, so the walk ends in this very step: speed goes
// to 0, stage 1 becomes 2 and one object 68 is opened.
TEST_F(Scenes, TheFinisherWalksUpAndOpensTheConversation) {
    Self f = New("f", 739, 300, 300);
    SetInt(Var(f, 63), 1);
    SetInt(Var(f, 99), 0);
    New("a", 655, 301, 300);
    Object739_Step(f, f);
    EXPECT_EQ(Show(f, 63), "int 2");
    EXPECT_EQ(Var(f, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Var(f, 99).ToReal(), 0);
    EXPECT_EQ(Count(Object<68>()), 1);
}

// The strike at frame 5 comes once: 3 to 6 drops and 4 sparks per character.
// Every draw gives the same fraction f (the drops' own creates draw too), so
// the bound 3 + 3f is the same at every test.
TEST_F(Scenes, TheStrikeComesOnceAndTheBloodBoundIsDrawnAtEveryTest) {
    struct Case {
        double bound;
        int drops;
    };
    // A count from 0 runs while it is below the bound. For f = 0.5 the bound is 4.5, so 0 to 4
    // pass and 5 drops appear; for 0.99 it is 5.97 and 0 to 5 pass, giving 6.
    for (const Case& c : std::vector<Case>{{0.0, 3}, {0.5, 5}, {0.99, 6}}) {
        SCOPED_TRACE(c.drops);
        Self f = New("f", 739, 300, 300);
        SetInt(Var(f, 63), 2);
        Set(Var(f, vrt::kVarSpriteIndex), Sprite<1221>());
        SetReal(Var(f, vrt::kVarImageIndex), 4.75);
        Self e = New("a", 655, 400, 300);
        SetInt(Var(e, vrt::kVarImageIndex), 0);
        // Holds many equal values because the bound is drawn again at every test and the created
        // drops draw as well. The script has to outlast all of these draws.
        ScriptedRandom random(std::vector<double>(400, c.bound));
        Object739_Step(f, f);
        EXPECT_EQ(static_cast<int>(Of(32).size()), c.drops);
        EXPECT_EQ(Of(13).size(), 4u);
        EXPECT_EQ(world.ShowGlobal(70), "int 8");
        // The strike step takes the character from 0 to 1.25, while the next step adds only 0.25
        // and gives 1.5. A second strike would show up here as well as in the drop count.
        EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 1.25);
        Object739_Step(f, f);
        EXPECT_EQ(static_cast<int>(Of(32).size()), c.drops) << "once";
        EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 1.5);
        // Drops and sparks are cleared along with the two actors, since the counts above are
        // totals over the world and not per finisher.
        Clear({739, 655, 32, 13});
    }
}

// One step at the last stage must release the scene and still finish its own work. The solid post,
// the lamp and the character are set up beforehand so that each effect has something to act on.
TEST_F(Scenes, TheFinishersEndHandsBackAndStillRunsTheStrikeTest) {
    Self f = New("f", 739, 300, 300);
    SetInt(Var(f, 63), 2);
    Set(Var(f, vrt::kVarSpriteIndex), Sprite<1221>());
    SetInt(Var(f, vrt::kVarImageIndex), 9);
    Self e = New("a", 655, 400, 300);
    SetInt(Var(e, vrt::kVarImageIndex), 2);
    Self post = New("post", 173, 0, 0);
    // Made solid first, so the int 0 expected below shows that the step itself cleared it.
    SetInt(Var(post, vrt::kVarSolid), 1);
    Self lamp = New("lamp", 164, 0, 0);
    Object739_Step(f, f);
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(Show(lamp, 82), "int 1");
    EXPECT_EQ(Show(post, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Count(Object<542>()), 1);
    // The finisher is destroyed within this step, yet the code after that still runs and moves the
    // character on by 0.25, from 2 to 2.25. An early return after the destroy would leave it at 2.
    EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 2.25) << "after the destroy";
    world.Frames(0);
    EXPECT_EQ(world.CountInstances(739), 0);
    EXPECT_GE(world.CountInstances(589), 1);
}

// ---------------------------------------------------------- companion

class Companion : public Scenes {
protected:
    // Puts a companion into the state in which it reacts: variable 79 is 1. The embrace later
    // makes a companion with 0 there, and that one stays inert.
    Self Active(double x, double y) {
        Self c = New("c", 731, x, y);
        Set(Var(c, vrt::kVarSpriteIndex), Sprite<1215>());
        SetInt(Var(c, 79), 1);
        SetInt(Var(c, vrt::kVarDirection), 0);
        return c;
    }
};

// Strict bounds: 456 < x < 544, 352 < y < 416.
TEST_F(Companion, ThePlayerIsSwitchedOnceInsideTheStrictRectangle) {
    struct Case {
        double x, y;
        bool inside;
    };
    // The second and third points lie exactly on the left edge, 456, and the lower edge, 416, and
    // must not count. The last is one pixel inside the right and upper edges: 543 < 544 and 353 >
    // 352.
    for (const Case& c : std::vector<Case>{{500, 400, true}, {456, 400, false}, {500, 416, false}, {543, 353, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Self companion = Active(200, 200);
        New("p", 589, c.x, c.y);
        New("control", 1, 0, 0);
        Object731_Step(companion, companion);
        EXPECT_EQ(Show(companion, vrt::kVarSpriteIndex), c.inside ? "sprite 1212" : "sprite 1215");
        EXPECT_EQ(world.CountInstances(656), c.inside ? 1 : 0);
        if (c.inside) {
            // The switch leaves one object 69 behind next to the scene player 656. The end of the
            // embrace goes the other way and replaces 69 by object 1.
            const std::vector<Self> control = Of(69);
            ASSERT_EQ(control.size(), 1u);
            EXPECT_EQ(Show(control[0], 174), "string \"\"");
            EXPECT_EQ(Show(control[0], 64), "int 180");
        }
        Clear({731, 589, 656, 1, 69});
    }
}

TEST_F(Companion, TouchedByTheScenePlayerItBecomesTheEmbrace) {
    Self companion = Make("c", 731, 200, 200);
    SetInt(Var(companion, 79), 1);
    Make("p", 656, 205, 200);
    Object731_Step(companion, companion);
    const std::vector<Self> embrace = Of(732);
    ASSERT_EQ(embrace.size(), 1u);
    // The embrace appears midway between the two: (200 + 205) / 2 = 202.5.
    EXPECT_NEAR(X(embrace[0]), 202.5, 1e-9);
    EXPECT_EQ(Var(embrace[0], vrt::kVarImageAngle).ToReal(), 180);
    // Both partners are counted only after this call, once the embrace has taken their place.
    world.Frames(0);
    EXPECT_EQ(world.CountInstances(589), 0) << "the scene player descends from 589";
    EXPECT_EQ(world.CountInstances(731), 0);
}

// Variable 63 moves from 0 to 3, and an open object 68 holds it back. The test therefore has to
// destroy each box before the next step, in this order, or the embrace would not get to its split.
TEST_F(Companion, TheEmbraceSplitsIntoAnInertCompanionAfterTwoConversations) {
    Self e = New("e", 732, 300, 300);
    SetInt(Var(e, 63), 0);
    SetInt(Var(e, 61), 1);
    SetInt(Var(e, vrt::kVarImageAngle), 0);
    Self box = New("box", 68, 0, 0);
    Object732_Step(e, e);
    EXPECT_EQ(Show(e, 63), "int 1");
    Destroy(box);
    // Closing the first box doesn't open the second at once: this step only turns variable 61 from
    // 1 to 0, and the step after it opens the box and moves to stage 2.
    Object732_Step(e, e);
    EXPECT_EQ(Show(e, 61), "int 0");
    Object732_Step(e, e);
    EXPECT_EQ(Show(e, 63), "int 2");
    EXPECT_EQ(Count(Object<68>()), 1);
    // This box was made by the embrace itself, so it is looked up by object number instead of
    // through a kept handle.
    for (Self s : Of(68)) Destroy(s);
    // A control of object 69 must be there before the split, so that the checks below can see it
    // go and one object 1 take its place.
    New("old", 69, 0, 0);
    Object732_Step(e, e);
    EXPECT_EQ(Show(e, 63), "int 3");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    const std::vector<Self> companion = Of(731);
    ASSERT_EQ(companion.size(), 1u);
    EXPECT_EQ(Show(companion[0], 79), "int 0");
    EXPECT_EQ(Var(companion[0], vrt::kVarImageIndex).ToReal(), 3);
    // The new companion stands 12 to the right of the embrace's 300 and faces back towards it,
    // direction 180.
    EXPECT_NEAR(X(companion[0]), 312, 1e-9);
    EXPECT_EQ(Var(companion[0], vrt::kVarDirection).ToReal(), 180);
    EXPECT_EQ(world.CountInstances(656), 1);
    EXPECT_EQ(world.CountInstances(69), 0);
    EXPECT_EQ(world.CountInstances(1), 1);
    // The inert companion never reacts again.
    New("p", 0, 500, 400);
    Object731_Step(companion[0], companion[0]);
    EXPECT_EQ(Var(companion[0], vrt::kVarImageIndex).ToReal(), 3);
}

// ------------------------------------------------------------ wake-up

TEST_F(Scenes, TheWakeUpSendsOneSliderFromFrameFive) {
    Self w = New("w", 728, 300, 300);
    Set(Var(w, vrt::kVarSpriteIndex), Sprite<1207>());
    SetInt(Var(w, 63), 2);
    SetReal(Var(w, vrt::kVarImageIndex), 4.8);
    Object728_Step(w, w);
    ASSERT_EQ(Of(729).size(), 1u);
    // The slider starts 16 to the right of the figure at 300 and moves right at 3 a step.
    EXPECT_EQ(X(Of(729)[0]), 316);
    EXPECT_EQ(Var(Of(729)[0], vrt::kVarHSpeed).ToReal(), 3);
    Self second = New("w2", 728, 600, 300);
    Set(Var(second, vrt::kVarSpriteIndex), Sprite<1207>());
    SetInt(Var(second, 63), 2);
    // Frame 6 is already past the sending point, so only the existing slider keeps this second
    // figure from sending another.
    SetInt(Var(second, vrt::kVarImageIndex), 6);
    Object728_Step(second, second);
    EXPECT_EQ(Of(729).size(), 1u) << "only while none exists";
}

TEST_F(Scenes, TheSliderDropsOnceRestsSpeaksAndTheFigureBecomesThePlayer) {
    Self w = New("w", 728, 100, 300);
    // Stage 3 is where the figure waits for the slider's conversation. It stays idle in this test
    // until the slider has spoken and the box is gone.
    SetInt(Var(w, 63), 3);
    Self s = New("s", 729, 300, 300);
    SetInt(Var(s, 63), 0);
    SetInt(Var(s, 107), 0);
    SetReal(Var(s, vrt::kVarSpeed), 1.9);
    SetInt(Var(s, vrt::kVarImageIndex), 0);
    Object729_Step(s, s);
    ASSERT_EQ(Of(211).size(), 1u);
    EXPECT_EQ(Show(Of(211)[0], vrt::kVarSpriteIndex), "sprite 440");
    EXPECT_EQ(Var(s, vrt::kVarImageIndex).ToReal(), 1);
    EXPECT_EQ(world.ShowGlobal(69), "int 0") << "still moving";
    // The slider doesn't rest while it moves, so its speed is set to 0 by hand in place of running
    // it to a stop.
    SetInt(Var(s, vrt::kVarSpeed), 0);
    // From frame 1 by 0.2: ten steps reach 3 (summed in reals, just above),
    // the eleventh speaks.
    int steps = 0;
    // The limit of 20 turns a slider that never speaks into a failed count instead of an endless
    // loop.
    while (EqInt(Var(s, 107), 0) && steps < 20) {
        Object729_Step(s, s);
        ++steps;
    }
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(Show(s, 107), "int 1");
    EXPECT_EQ(Of(211).size(), 1u) << "the drop once";
    Object728_Step(w, w);
    EXPECT_EQ(world.CountInstances(656), 0) << "its box is open";
    // The open box alone blocks the change into the player: the same call on the same figure
    // creates no 656 before this line and one after it.
    for (Self b : Of(68)) Destroy(b);
    Object728_Step(w, w);
    EXPECT_EQ(world.CountInstances(656), 1);
}

// ------------------------------------------------------------ boarding

TEST_F(Scenes, ThePlayerBoardsInsideTheStrictBand) {
    struct Case {
        double dy;
        bool boards;
    };
    for (const Case& c : std::vector<Case>{{74, false}, {78, true}, {82, false}}) {
        SCOPED_TRACE(c.dy);
        // The height lets the point touch the player at all three offsets, so the band decides the
        // result and not a lack of contact.
        ASSERT_TRUE(world.DefineSprite(1500, 16, 100, 1));  // a tall point
        Self b = Make("b", 741, 300, 300, 1500);
        SetInt(Var(b, 345), 0);
        Self p = Make("p", 656, 310, 300 + c.dy);
        // Variable 43 of the player is what the seat takes over as its image angle, hence the 33
        // expected below.
        SetInt(Var(p, 43), 33);
        Object741_Step(b, b);
        EXPECT_EQ(Show(b, 345), c.boards ? "int 1" : "int 0");
        const std::vector<Self> seat = Of(751);
        ASSERT_EQ(seat.size(), c.boards ? 1u : 0u);
        if (c.boards) {
            // The seat's x is measured from the boarding point, 300 + 95, and not from the player,
            // who stands at 310.
            EXPECT_EQ(X(seat[0]), 395);
            EXPECT_EQ(Y(seat[0]), 378);
            EXPECT_EQ(Var(seat[0], vrt::kVarImageAngle).ToReal(), 33);
        }
        Clear({741, 656, 751});
    }
}

// ---------------------------------------------------------- exits

TEST_F(Scenes, AnExitTurnsUprightWaitsThenTellsTheLevelControl) {
    // The first step only finishes the turn, since 5 is within 6 of upright, and clears variable
    // 61. The second step is the first that exits: it writes to the control and starts the
    // animation at 0.2.
    Self control = New("control", 1, 0, 0);
    SetInt(Var(control, 67), 0);
    Self exit = New("exit", 754, 300, 300);
    SetInt(Var(exit, vrt::kVarImageAngle), 5);
    SetInt(Var(exit, 61), 1);
    Object754_Step(exit, exit);
    EXPECT_EQ(Var(exit, vrt::kVarImageAngle).ToReal(), 0) << "within 6: exactly upright";
    EXPECT_EQ(Show(exit, 61), "int 0");
    Object754_Step(exit, exit);
    EXPECT_EQ(Show(control, 67), "int 1");
    EXPECT_EQ(Show(control, 151), "int 1");
    EXPECT_EQ(Show(control, 78), "room 11");
    EXPECT_NEAR(Var(exit, vrt::kVarImageIndex).ToReal(), 0.2, 1e-12);
    Object754_Step(exit, exit);
    // Two exiting steps have run by now, so one play shows that the sound belongs to the first of
    // them alone.
    EXPECT_EQ(Played(68), 1) << "only in the first exiting step";
}

TEST_F(Scenes, TheForwardExitSwitchesItsSpriteOnce) {
    Self control = New("control", 1, 0, 0);
    Self exit = New("exit", 751, 300, 300);
    Set(Var(exit, vrt::kVarSpriteIndex), Sprite<367>());
    // Already upright and with variable 61 at 0, this exit has no turn to make, so both steps
    // count as exiting steps.
    SetInt(Var(exit, vrt::kVarImageAngle), 0);
    SetInt(Var(exit, 61), 0);
    Object751_Step(exit, exit);
    Object751_Step(exit, exit);
    EXPECT_EQ(Show(exit, vrt::kVarSpriteIndex), "sprite 1238");
    EXPECT_EQ(Played(68), 1);
    EXPECT_EQ(Show(control, 78), "room 13");
    // Two steps of 0.2 add up to 0.4. A second sprite switch that reset the frame would break this
    // sum.
    EXPECT_NEAR(Var(exit, vrt::kVarImageIndex).ToReal(), 0.4, 1e-12);
}

// ------------------------------------------------------- animations

TEST_F(Scenes, TheSmallAnimations) {
    Self a = New("a", 753, 0, 0);
    SetReal(Var(a, vrt::kVarImageIndex), 4.9);
    Object753_Step(a, a);
    // Each step adds 0.1, so two steps take 4.9 to 5.1 without starting over at 5.
    Object753_Step(a, a);
    EXPECT_NEAR(Var(a, vrt::kVarImageIndex).ToReal(), 5.1, 1e-12);

    Self d = New("d", 757, -40, 10);
    // Queued before the step because the handler draws while it runs. The figure lies left of 0 at
    // x -40 and is put back at -57 + 100 + 496 = 539.
    world.QueueRandom({0.5, 0.25, 0.5});
    Object757_Step(d, d);
    EXPECT_EQ(X(d), -57 + 100 + 496);
    EXPECT_EQ(Var(d, vrt::kVarImageAngle).ToReal(), 90);
    EXPECT_EQ(Y(d), -16);

    // Settling: 0.05 above a target moves down and back up, and stays.
    Self e = New("e", 763, 0, 0);
    // Variable 452 holds the target the frame settles on. The comparison allows a tiny error,
    // because going down and up again in reals need not give exactly 1.05.
    SetReal(Var(e, 452), 1.0);
    SetReal(Var(e, vrt::kVarImageIndex), 1.05);
    Object763_Step(e, e);
    EXPECT_NEAR(Var(e, vrt::kVarImageIndex).ToReal(), 1.05, 1e-12);
}

TEST_F(Scenes, TheTrapFiresOnceOnATouchOfItsLeftSide) {
    Self t = Make("t", 761, 300, 300);
    SetInt(Var(t, vrt::kVarImageIndex), 0);
    // The player stands 15 to the left of the trap, so the touch comes from its left side. The
    // shot then appears 4 left of the trap, at 296.
    Make("p", 0, 285, 300);
    Object761_Step(t, t);
    EXPECT_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 1);
    ASSERT_EQ(Of(7).size(), 1u);
    EXPECT_EQ(X(Of(7)[0]), 296);
    EXPECT_EQ(Played(13), 1);
    // Firing moved the frame to 1. Setting it back to 0 by hand is what arms the trap again for
    // the second shot.
    SetInt(Var(t, vrt::kVarImageIndex), 0);
    Object761_Step(t, t);
    EXPECT_EQ(Of(7).size(), 2u) << "armed again only when its frame is 0";
}

}  // namespace
}  // namespace vgame_test
