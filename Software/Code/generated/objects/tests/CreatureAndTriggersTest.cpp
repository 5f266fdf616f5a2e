// The encounter's creature (748) and its thrown body (752); the dialogue
// triggers 746, 758 and 759 and the departure 747.
#include "ObjectsZeroWorld.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame::handlers {
// Calls the step handlers of the creature, its thrown body, the dialogue triggers and the
// departing car directly, one call per step, and checks the instances, numbered variables and
// sounds they leave. The fixtures build instances in a known state, and the tests overwrite
// countdowns and frames to jump to the moment of interest. A handler's effects are read straight
// after the call. The world runs a frame only to clear up between cases or to finish a destroy
// before instances are counted again.
void Object746_Step(Self self, Self other);
void Object747_Step(Self self, Self other);
void Object748_Step(Self self, Self other);
void Object752_Step(Self self, Self other);
void Object758_Step(Self self, Self other);
void Object759_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Creature : public ObjectsZeroWorld {
protected:
    // The sprites must exist before an instance uses them. A failed assertion here ends the setup
    // and keeps the test body from running.
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(1232, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1243, 16, 16, 20));
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 40));
        // With 0 the creature's scene creates object 750; the test that sets 1 expects object 814
        // instead.
        SetInt(Global(636), 0);
    }
    // The creature as its create event leaves it, with a 16 x 16 box at (x, y).
    Self Beast(const std::string& name, double x, double y) {
        Self c = Make(name, 748, x, y, 1232);
        SetInt(Var(c, vrt::kVarDirection), 90);
        // Variable 177 drops by 0.01 a step in the fade tests, so starting at 1 makes one step
        // read 0.99.
        SetInt(Var(c, 177), 1);
        // 0 leaves the scene trigger disarmed. Tests that want the scene write 1, and the step
        // sets it back to 0 when the scene starts.
        SetInt(Var(c, 85), 0);
        return c;
    }
    // The facing is in degrees and decides where the strike lands: from x 288 facing 0, the point
    // 12 ahead is x 300.
    Self Striker(const std::string& name, double x, double y, double facing) {
        Self s = Make(name, 589, x, y, 375);
        SetReal(Var(s, 43), facing);
        return s;
    }
    Self New656(double x, double y) { return world.Create("pc" + std::to_string(++made), 656, x, y); }
    Self New(const std::string& name, int object) { return world.Create(name, object, 0, 0); }
    int made = 0;
    // The list leaves out the triggers, the car and object 0, so a test that loops over those must
    // destroy them itself.
    void Clear() {
        for (int object : {589, 656, 748, 750, 752, 769, 814, 591, 15, 13, 32, 68})
            for (Self s : Of(object)) Destroy(s);
        // Runs only after all the destroys, so that nothing from one loop case is still present in
        // the next.
        world.Frames(1);
    }
};

// With no object 589 the trigger measures to (0, 0), and the step ends there.
TEST_F(Creature, WithoutThePlayerTheArmedTriggerMeasuresFromTheOrigin) {
    // (30, 30) is about 42.4 from the origin, close enough for the armed trigger to fire with no
    // player in the world.
    Self c = Beast("c", 30, 30);
    SetInt(Var(c, 85), 1);
    Object748_Step(c, c);
    EXPECT_EQ(Count(Object<750>()), 1);
    EXPECT_EQ(Show(c, 85), "int 0");
    // Beast writes an int, but the built-in direction reads back as a real, hence the different
    // type in the text.
    EXPECT_EQ(Show(c, vrt::kVarDirection), "real 90") << "no turn";
    EXPECT_NEAR(Var(c, 177).ToReal(), 0.99, 1e-12);
}

TEST_F(Creature, TheSceneStartsOnceWithTheVariantsTalkObject) {
    SetInt(Global(636), 1);
    Self c = Beast("c", 300, 200);
    SetInt(Var(c, 85), 1);
    Self p = New656(324, 228);
    SetInt(Var(p, 85), 1);
    // The player is 50 below the creature, inside the trigger's range.
    Striker("player", 300, 250, 90);
    Object748_Step(c, c);
    EXPECT_EQ(Count(Object<814>()), 1);
    EXPECT_EQ(Count(Object<750>()), 0);
    EXPECT_EQ(Show(p, 85), "int 0");
    EXPECT_EQ(Show(p, 99), "int 0");
    // From (324, 228) to (324, 128) is straight up. Since y grows downwards, that direction is 90.
    EXPECT_NEAR(Var(p, 43).ToReal(), 90, 1e-9) << "turned to (324, 128)";
    // The first step disarmed the trigger, so the second finds variable 85 at 0 and creates
    // nothing.
    Object748_Step(c, c);
    EXPECT_EQ(Count(Object<814>()), 1) << "never again";
}

TEST_F(Creature, TheMusicFadesOnlyDownToAThirdAndABit) {
    for (double start : {0.36, 0.35}) {
        SCOPED_TRACE(start);
        Self c = Beast("c", 600, 600);
        SetInt(Var(c, 85), 1);
        SetReal(Var(c, 177), start);
        Object748_Step(c, c);
        // The limit is strict: 0.36 falls to 0.35, while 0.35 itself is no longer above the limit
        // and stays. The tolerance absorbs binary rounding of the subtraction.
        EXPECT_NEAR(Var(c, 177).ToReal(), start > 0.35 ? start - 0.01 : start, 1e-12);
        Clear();
    }
}

TEST_F(Creature, ItTurnsSixDegreesAStepTowardsAPlayerWithin120) {
    for (double gap : {100.0, 130.0}) {
        SCOPED_TRACE(gap);
        Self c = Beast("c", 300, 300);
        Make("p", 589, 300 + gap, 300, 1);
        Object748_Step(c, c);
        // The player is due right, at direction 0, so one step turns 90 to 84. At 130 the distance
        // is over the limit and the direction stays.
        EXPECT_NEAR(Var(c, vrt::kVarDirection).ToReal(), gap < 120 ? 84 : 90, 1e-9);
        Clear();
    }
}

// A strike 12 pixels ahead kills: spray, body thrown away from the striker,
// the loose part, the sounds; the second form follows in the same step.
TEST_F(Creature, AStrikeKillsItOnceAndItsBodyIsThrown) {
    Self c = Beast("c", 300, 300);
    // Both strikes land on the creature's centre: 288 + 12 and 312 - 12 are both 300. Two valid
    // hits in one step show that the death is handled once.
    Striker("a", 288, 300, 0);
    Striker("b", 312, 300, 180);
    Object748_Step(c, c);
    EXPECT_EQ(Count(Object<752>()), 1) << "two strikes, one death";
    Self body = All(Object<752>())[0];
    EXPECT_EQ(Var(body, vrt::kVarSpeed).ToReal(), 2);
    EXPECT_EQ(Var(body, vrt::kVarImageAngle).ToReal(), Var(body, vrt::kVarDirection).ToReal());
    // The number of spray instances varies between runs, so only its range is checked.
    EXPECT_GE(Count(Object<15>()), 10);
    EXPECT_LE(Count(Object<15>()), 13);
    EXPECT_EQ(Count(Object<13>()), 4);
    // Variable 212 still leads to the loose part here, because no frame has yet removed the
    // creature that holds it.
    Self part = InstanceOf(Var(c, 212));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Show(part, vrt::kVarSpriteIndex), "sprite 1242");
    EXPECT_EQ(Played(12), 1);
    EXPECT_EQ(Played(6), 1);
    // One of the two sounds is played; the sum accepts either but not both.
    EXPECT_EQ(Played(7) + Played(8), 1);
    EXPECT_EQ(Show(c, vrt::kVarSpriteIndex), "sprite 1243") << "step 3.5 after the destroy";
    EXPECT_NEAR(Var(c, vrt::kVarImageIndex).ToReal(), 0.1, 1e-12);
    // The destroyed creature is counted until a frame has run.
    world.Frames(1);
    EXPECT_EQ(world.CountInstances(748), 0);
}

TEST_F(Creature, OnceABodyLiesNoStrikeCountsButThePlayerIsCaught) {
    Self c = Beast("c", 300, 300);
    Self other = Beast("d", 700, 300);
    // The body lies far from both creatures, so its mere existence is what stops the strike from
    // counting.
    Make("body", 752, 900, 600, 1);
    Striker("a", 288, 300, 0);
    // The distant creature steps first, because the near one's step removes the player.
    Object748_Step(other, other);
    EXPECT_EQ(world.CountInstances(748), 2);
    EXPECT_EQ(Show(other, vrt::kVarSpriteIndex), "sprite 1243");
    Object748_Step(c, c);
    ASSERT_EQ(Count(Object<769>()), 1) << "within 22: caught";
    Self burst = All(Object<769>())[0];
    // Halfway between the player at 288 and the creature at 300.
    EXPECT_NEAR(X(burst), 294, 1e-9);
    world.Frames(1);
    EXPECT_EQ(Count(Object<589>()), 0);
    EXPECT_EQ(world.CountInstances(748), 1);
    EXPECT_EQ(Count(Object<752>()), 1);
}

TEST_F(Creature, TheThrownBodyBleedsOnceAfterFrameNineteen) {
    Self b = Make("b", 752, 300, 300, 1);
    SetInt(Var(b, 112), 0);
    SetInt(Var(b, vrt::kVarSpeed), 1);
    SetReal(Var(b, vrt::kVarImageIndex), 19);
    // While the speed is above 0 the frame is held at 19, so the bleeding cannot start.
    Object752_Step(b, b);
    EXPECT_EQ(Var(b, vrt::kVarImageIndex).ToReal(), 19) << "still sliding";
    EXPECT_EQ(Count(Object<32>()), 0);
    SetInt(Var(b, vrt::kVarSpeed), 0);
    Object752_Step(b, b);
    EXPECT_NEAR(Var(b, vrt::kVarImageIndex).ToReal(), 19.2, 1e-12);
    EXPECT_EQ(Count(Object<32>()), 5);
    Object752_Step(b, b);
    EXPECT_EQ(Count(Object<32>()), 5) << "once";
    // At 28 the animation has ended: another step no longer adds 0.2.
    SetInt(Var(b, vrt::kVarImageIndex), 28);
    Object752_Step(b, b);
    EXPECT_EQ(Var(b, vrt::kVarImageIndex).ToReal(), 28);
}

// ------------------------------------------------------------ triggers

class Triggers : public Creature {
protected:
    Self Waiting(int object, double x, double y) {
        Self t = world.Create("t" + std::to_string(object), object, x, y);
        // Variable 192 is the trigger's stage: 0 waits for the player, 1 has opened the dialogue,
        // 2 is past it.
        SetInt(Var(t, 192), 0);
        SetInt(Var(t, 177), 1);
        Set(Var(t, vrt::kVarSpriteIndex), Sprite<740>());
        return t;
    }
};

TEST_F(Triggers, EachTriggerOpensItsDialogueInsideItsRadius) {
    struct Case {
        int object;
        double radius;
    };
    for (const Case& c : std::vector<Case>{{746, 220}, {758, 40}, {759, 80}}) {
        // The radius itself is outside: for 746 a gap of 219 opens the dialogue and 220 does not.
        for (double gap : {c.radius - 1, c.radius}) {
            SCOPED_TRACE(std::to_string(c.object) + " at " + std::to_string(gap));
            Self t = Waiting(c.object, 300, 300);
            SetInt(Var(t, 61), 20);
            world.Create("p", 0, 300 + gap, 300);
            if (c.object == 746) Object746_Step(t, t);
            if (c.object == 758) Object758_Step(t, t);
            if (c.object == 759) Object759_Step(t, t);
            EXPECT_EQ(Show(t, 192), gap < c.radius ? "int 1" : "int 0");
            EXPECT_EQ(Count(Object<68>()), gap < c.radius ? 1 : 0);
            for (Self s : Of(0)) Destroy(s);
            // The trigger must go before Clear, whose frame would otherwise run its step again.
            for (Self s : Of(c.object)) Destroy(s);
            Clear();
        }
    }
}

TEST_F(Triggers, TheDepartureTriggerDimsWhileTheBoxIsUpThenSendsTheCarOnce) {
    Self t = Waiting(746, 300, 300);
    Self p = New656(320, 300);
    SetInt(Var(p, 85), 1);
    world.Create("p", 0, 330, 300);
    Object746_Step(t, t);
    EXPECT_EQ(Show(p, 85), "int 0");
    EXPECT_EQ(Show(t, 74), "int 80") << "the view led to 80 right of it";
    EXPECT_NEAR(Var(t, 177).ToReal(), 0.99, 1e-12);
    // A destroyed box leaves the list at once (no frame runs the trigger).
    for (Self s : Of(68)) Destroy(s);
    // Just below 1, so that one rise of 0.05 passes it: 0.97 becomes 1.02, with no cut back to 1.
    SetReal(Var(t, 177), 0.97);
    Object746_Step(t, t);
    EXPECT_NEAR(Var(t, 177).ToReal(), 1.02, 1e-12);
    EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 1233");
    ASSERT_EQ(Count(Object<747>()), 1);
    Self car = All(Object<747>())[0];
    EXPECT_EQ(X(car), 292);
    EXPECT_EQ(Var(car, vrt::kVarHSpeed).ToReal(), -0.5);
    Object746_Step(t, t);
    EXPECT_EQ(Count(Object<747>()), 1) << "sent once";
    EXPECT_NEAR(Var(t, 177).ToReal(), 1.02, 1e-12) << "raised only below 1";
    EXPECT_EQ(Show(t, 192), "int 1");
    // The stage stays at 1 as long as the car exists; only its removal lets the next step move on
    // to 2.
    Destroy(car);
    Object746_Step(t, t);
    EXPECT_EQ(Show(t, 192), "int 2");
}

// 60 steps following the car, 16 following the players, then the car goes
// and control comes back (the view following the players once more).
TEST_F(Triggers, TheCarLeadsTheViewThenHandsItBack) {
    Self car = world.Create("car", 747, 600, 300);
    SetInt(Var(car, 61), 60);
    // Just short of the limit of -3: one step subtracts 0.2 and gives -3.15, and the next leaves
    // it alone because -3 has been passed.
    SetReal(Var(car, vrt::kVarHSpeed), -2.95);
    Self p = New656(320, 300);
    SetInt(Var(p, 85), 0);
    // 7 is a marker, so a write of 0 by the car's step shows at once.
    SetInt(Var(p, 74), 7);
    Object747_Step(car, car);
    EXPECT_NEAR(Var(car, vrt::kVarHSpeed).ToReal(), -3.15, 1e-12);
    EXPECT_EQ(Show(car, 61), "int 59");
    EXPECT_EQ(Show(car, 74), "int 0");
    EXPECT_EQ(Show(p, 74), "int 7") << "the players wait";
    Object747_Step(car, car);
    EXPECT_NEAR(Var(car, vrt::kVarHSpeed).ToReal(), -3.15, 1e-12) << "no faster than -3";
    SetInt(Var(car, 61), 0);
    Object747_Step(car, car);
    EXPECT_EQ(Show(car, 61), "int -1");
    EXPECT_EQ(Show(p, 74), "int 0") << "the view follows the players";
    EXPECT_EQ(Show(p, 85), "int 0");
    // The count runs on below 0; jumping to -16 reaches the step that returns control and removes
    // the car.
    SetInt(Var(car, 61), -16);
    Object747_Step(car, car);
    EXPECT_EQ(Show(p, 85), "int 1");
    world.Frames(1);
    EXPECT_EQ(Count(Object<747>()), 0);
}

TEST_F(Triggers, TheSecondDialogueWaitsForTheBoxAndThePause) {
    Self t = Waiting(758, 300, 300);
    SetInt(Var(t, 61), 2);
    SetInt(Var(t, 192), 1);
    New("box", 68);
    // With the box present the pause does not count, so variable 61 keeps its 2.
    Object758_Step(t, t);
    EXPECT_EQ(Show(t, 61), "int 2");
    for (Self s : Of(68)) Destroy(s);
    Object758_Step(t, t);
    Object758_Step(t, t);
    EXPECT_EQ(Show(t, 61), "int 0");
    EXPECT_EQ(Show(t, 192), "int 1");
    // The pause reached 0 in the step before, yet the stage was still 1; it takes this further
    // step to open the second box.
    Object758_Step(t, t);
    EXPECT_EQ(Show(t, 192), "int 2");
    EXPECT_EQ(Count(Object<68>()), 1);
}

}  // namespace
}  // namespace vgame_test
