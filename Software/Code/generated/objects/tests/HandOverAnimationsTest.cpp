// The hand-over animations on instances showing a sprite of enough frames:
// the hand-over in the step after the last addition below the end value (96
// of 0.2 for 324, 80 of 0.15 for 325, 250 of 0.2 for 341, 327 of 0.15 for
// 365), 324's track by its sprite, 325 keeping the first view, 341's sound
// and its clearing of global 72, and what 365 passes on.
#include <algorithm>

#include "Objects182World.h"

namespace vgame::handlers {
// Declared by hand so the tests can call each step directly with chosen instances. The signatures
// must match the handlers' definitions, or the program will not link.
void Object324_Step(Self self, Self other);
void Object325_Step(Self self, Self other);
void Object341_Step(Self self, Self other);
void Object365_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class HandOvers : public Objects182World {
protected:
    // The view starts at (100, 50) rather than at the origin, so a test can tell a kept or
    // passed-on view from one that was never set.
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(5, 16, 16, 100));
        ASSERT_TRUE(world.DefineSprite(802, 16, 16, 100));
        ASSERT_TRUE(world.DefineSprite(666, 16, 16, 10));
        SetView(B().view_xview, 100);
        SetView(B().view_yview, 50);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
    }
    // The angle of 90 is a marker: later checks look for it on the successors or in global 43. The
    // frame is written as a real and can put the animation right at a threshold without stepping
    // up to it.
    Self Animation(int object, double frame, int sprite = 5) {
        Self s = Make(Next("anim"), object, 300, 200, sprite);
        SetReal(Var(s, vrt::kVarImageIndex), frame);
        SetInt(Var(s, vrt::kVarImageAngle), 90);
        return s;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Counts over the whole recorded list, including calls from earlier steps and cases, so tests
    // compare the difference around the steps they run.
    long Heard(const std::string& call) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
};

TEST_F(HandOvers, EachHandsOverInTheStepAfterItsLastAddition) {
    struct Case {
        int object;
        void (*step)(Self, Self);
        int additions;
        int successor;
    };
    // The counts come from repeated addition, not from dividing the end value. Object 324 set to
    // exactly 19 hands over at once, and 19 / 0.2 is 95, yet here 96 additions pass first. For
    // 365, 326 additions of 0.15 give about 48.9 and the 327th about 49.05, past its end at 49.
    const Case cases[] = {{324, Object324_Step, 96, 326},
                          {325, Object325_Step, 80, 310},
                          {341, Object341_Step, 250, 342},
                          {365, Object365_Step, 327, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Self s = Animation(c.object, 0);
        // Replaces the real 0 from the helper with an int 0, so the run starts on an integer and
        // goes on in fractions.
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        for (int i = 0; i < c.additions; ++i) c.step(s, s);
        EXPECT_EQ(world.CountInstances(c.object), 1);
        EXPECT_EQ(world.CountInstances(c.successor), 0);
        c.step(s, s);
        EXPECT_EQ(world.CountInstances(c.object), 0);
        EXPECT_EQ(world.CountInstances(c.successor), 1);
        // Object 0 is no case's successor here, but 341 and 365 make one beside theirs. Anything
        // left over would upset the counts of the next case.
        Clear({0, 12, 310, 326, 342});
    }
}

// Frame 19 is the end for 324, so one step hands over. Sprite 802 leads to track 803, and the
// ordinary sprite 5 to 577.
TEST_F(HandOvers, TheAnimationsSpriteChoosesTheTrack) {
    struct Case {
        int sprite;
        const char* track;
    };
    const Case cases[] = {{802, "sprite 803"}, {5, "sprite 577"}};
    for (const Case& c : cases) {
        Self s = Animation(324, 19, c.sprite);
        Object324_Step(s, s);
        Self held = Var(s, 42).ToInstance();  // read before the flush frees the animation
        ASSERT_EQ(world.CountInstances(326), 1) << c.sprite;
        Self figure = Of(326)[0];
        EXPECT_EQ(TestWorld::Show(Var(figure, vrt::kVarSpriteIndex)), c.track) << c.sprite;
        EXPECT_EQ(held, figure);
        // Its create event ran before the track was set.
        EXPECT_NE(TestWorld::Show(Var(figure, 226)), c.track) << c.sprite;
        Clear({326});
    }
}

// The player appears 3 to the right of the animation, 300 becoming 303, at the same height. Its
// variables 205 and 206 receive the view's origin while the view itself stays put.
TEST_F(HandOvers, TheClimbOutKeepsTheViewAndHandsItToThePlayer) {
    Self s = Animation(325, 12);
    Object325_Step(s, s);
    ASSERT_EQ(world.CountInstances(310), 1);
    Self player = Of(310)[0];
    EXPECT_EQ(X(player), 303);
    EXPECT_EQ(Y(player), 200);
    EXPECT_EQ(N(player, 205), 100);
    EXPECT_EQ(N(player, 206), 50);
    EXPECT_EQ(View(B().view_xview), 100);
    EXPECT_EQ(View(B().view_yview), 50);
    EXPECT_EQ(world.CountInstances(325), 0);
}

// 125 additions of 0.2 bring the frame to about 25, still silent; the next makes about 25.2 and
// plays the sound. The 20 further steps end near 29.2, well short of the hand-over at 50, so the
// silence is not due to the animation being gone.
TEST_F(HandOvers, TheSoundComesOnceWithTheAdditionPastFrame25) {
    Self s = Animation(341, 0);
    SetInt(Var(s, 488), 0);
    const long before = Heard("play 42");
    for (int i = 0; i < 125; ++i) Object341_Step(s, s);
    EXPECT_EQ(Heard("play 42") - before, 0);
    Object341_Step(s, s);  // the 126th addition
    EXPECT_EQ(Heard("play 42") - before, 1);
    for (int i = 0; i < 20; ++i) Object341_Step(s, s);
    EXPECT_EQ(Heard("play 42") - before, 1);
}

TEST_F(HandOvers, TheFallClearsTheModeFlagAndLeavesThePlayerAndThePiece) {
    struct Case {
        double frame;
        int flagAfter;   // global 72, 1 before
        long sounds;     // in this one step
        bool handedOver;
    };
    // The flag survives a step entered at frame 2 and is cleared in one entered at 2.2. Starting
    // at 30 still plays the sound, so it does not depend on stepping across 25. At 50 the
    // clearing, the sound and the hand-over all fall in one step.
    const Case cases[] = {{2, 1, 0, false}, {2.2, 0, 0, false}, {30, 0, 1, false}, {50, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Fresh(72, 1);
        Self s = Animation(341, c.frame);
        SetInt(Var(s, 488), 0);
        const long before = Heard("play 42");
        Object341_Step(s, s);
        EXPECT_EQ(G(72), "int " + std::to_string(c.flagAfter));
        EXPECT_EQ(Heard("play 42") - before, c.sounds);
        EXPECT_EQ(world.CountInstances(341), c.handedOver ? 0 : 1);
        EXPECT_EQ(world.CountInstances(0), c.handedOver ? 1 : 0);
        EXPECT_EQ(world.CountInstances(342), c.handedOver ? 1 : 0);
        if (c.handedOver) {
            // The new player holds the cleared value 0, not the 1 that global 72 had before the
            // step.
            EXPECT_EQ(N(Of(0)[0], 72), 0);
            EXPECT_EQ(N(Of(342)[0], vrt::kVarImageAngle), 90);
            EXPECT_EQ(X(Of(342)[0]), 300);
        }
        Clear({0, 341, 342});
    }
}

// The inputs 2, 3 and 4 differ so that a mix-up shows: globals 72 and 58 go to the player's
// variables of the same numbers, and the animation's variable 489 becomes the effect's frame.
TEST_F(HandOvers, TheLastAnimationPassesItsFrameFacingAndFlagsOn) {
    Fresh(72, 2);
    Fresh(58, 4);
    Fresh(43, 0);
    Self s = Animation(365, 49);
    SetInt(Var(s, 489), 3);
    Object365_Step(s, s);
    Self held = Var(s, 42).ToInstance();  // read before the flush frees the animation
    ASSERT_EQ(world.CountInstances(12), 1);
    Self effect = Of(12)[0];
    EXPECT_EQ(TestWorld::Show(Var(effect, vrt::kVarSpriteIndex)), "sprite 666");
    EXPECT_EQ(N(effect, vrt::kVarImageIndex), 3);
    EXPECT_EQ(N(effect, vrt::kVarImageAngle), 90);
    ASSERT_EQ(world.CountInstances(0), 1);
    Self player = Of(0)[0];
    EXPECT_EQ(N(player, 72), 2);
    EXPECT_EQ(N(player, 58), 4);
    EXPECT_EQ(held, player);
    // Global 43 started at 0 and now has the animation's angle. The text form also checks the
    // kind: a real, although the angle was set as an int.
    EXPECT_EQ(G(43), "real 90");
    EXPECT_EQ(world.CountInstances(365), 0);
}

}  // namespace
}  // namespace vgame_test
