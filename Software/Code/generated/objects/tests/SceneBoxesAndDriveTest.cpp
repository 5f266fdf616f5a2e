// The question box (750), the entrance that turns the player back (749) and
// the closing drive (755).
#include "ObjectsZeroWorld.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
// These handlers are declared by hand so the tests can call one step directly, without running a
// frame. The parameter types must match the definitions, or the program does not link.
void Object749_Step(Self self, Self other);
void Object750_Step(Self self, Self other);
void Object755_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Pad buttons by number: button n is mask 2^(n - 1) (5 confirms and skips).
constexpr int kButton1 = 1, kButton2 = 2, kButton5 = 16;

// Drives the box one handler call at a time. Nothing advances between calls except what the step
// does, so a button set with Pad stays held until a test releases it.
class SceneBoxes : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // With global 19 at 1 the box reads the pad. Tests that want the input out of the way set
        // it back to 0.
        ASSERT_TRUE(world.SetGlobal(19, "1"));
        ASSERT_TRUE(world.SetGlobal(600, "7"));
        ASSERT_TRUE(world.SetGlobal(621, "8"));
        ASSERT_TRUE(world.SetGlobal(605, "8000"));
    }
    // A box on its first of five pages, answer column 0, no page delay.
    Self Box() {
        Self b = world.Create("box", 750, 300, 200);
        // These slots are written over whatever the create event left. As the tests use them, 98
        // is the page, 62 the answer, 153, 231 and 232 the flags of presses already seen, and 271
        // marks the box as finished.
        for (int slot : {153, 231, 232, 271, 98, 13, 319, 62}) SetInt(Var(b, slot), 0);
        SetInt(Var(b, 73), 5);
        SetInt(Var(b, 104), 15);
        return b;
    }
    void Step(Self b) {
        SetInt(Var(b, 13), 0);  // the page delay of the advance, out
        Object750_Step(b, b);
    }
};

// Slot 153 is the latch: the press that turns the page sets it, it blocks further turns while the
// button is down, and a step with the button up clears it. Two presses over four steps therefore
// give page 2, not 3.
TEST_F(SceneBoxes, AHeldConfirmAdvancesOncePerPress) {
    Self b = Box();
    world.Pad(kButton5, true);
    Step(b);
    EXPECT_EQ(Show(b, 98), "int 1");
    EXPECT_EQ(Show(b, 153), "int 1");
    Step(b);
    EXPECT_EQ(Show(b, 98), "int 1") << "held: no second advance";
    world.Pad(kButton5, false);
    Step(b);
    EXPECT_EQ(Show(b, 153), "int 0");
    world.Pad(kButton5, true);
    Step(b);
    EXPECT_EQ(Show(b, 98), "int 2");
    world.Pad(kButton5, false);
}

// Slot 153 must stay 0 as well as the page: the held button is not even noted as seen.
TEST_F(SceneBoxes, WithoutTheControllerTheBoxReadsNoInput) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self b = Box();
    world.Pad(kButton5, true);
    Step(b);
    EXPECT_EQ(Show(b, 98), "int 0");
    EXPECT_EQ(Show(b, 153), "int 0");
    world.Pad(kButton5, false);
}

// Up and down each flip the answer column once per press, by the stick past
// the dead zone or by buttons 1 and 2.
TEST_F(SceneBoxes, TheDirectionsFlipTheAnswerOncePerPress) {
    struct Case {
        const char* name;
        int button;
        double stick;
        int seen;  // the seen-flag that fires
    };
    for (const Case& c : std::vector<Case>{{"button 1", kButton1, 0, 231},
                                           {"button 2", kButton2, 0, 232},
                                           {"stick up", 0, 1.0, 231},
                                           {"stick down", 0, -1.0, 232}}) {
        SCOPED_TRACE(c.name);
        Self b = Box();
        if (c.button != 0) world.Pad(c.button, true);
        world.Axis("ly", c.stick);
        Step(b);
        EXPECT_EQ(Show(b, 62), "int 1");
        EXPECT_EQ(Show(b, c.seen), "int 1");
        // The opposite flag must stay 0, which shows that each direction has its own latch.
        EXPECT_EQ(Show(b, c.seen == 231 ? 232 : 231), "int 0");
        Step(b);
        EXPECT_EQ(Show(b, 62), "int 1") << "held: once";
        if (c.button != 0) world.Pad(c.button, false);
        world.Axis("ly", 0);
        Step(b);
        EXPECT_EQ(Show(b, c.seen), "int 0");
        // The box is destroyed and a frame run so that the next case starts without it.
        Destroy(b);
        world.Frames(1);
    }
}

// The bars close by 2.5 a step: 45 becomes 42.5, and eleven more steps reach 15. The replacement
// comes one step later, on the thirteenth call, so arriving at 15 and acting on it are separate
// steps.
TEST_F(SceneBoxes, AFinishedBoxClosesItsBarsThenReplacesThePlayers) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self b = Box();
    SetInt(Var(b, 271), 1);
    SetInt(Var(b, 104), 45);
    Self control = world.Create("control", 1, 0, 0);
    Self first = world.Create("p1", 589, 100, 120);
    Self second = world.Create("p2", 656, 500, 520);
    SetInt(Global(69), 0);
    Object750_Step(b, b);
    EXPECT_EQ(Var(b, 104).ToReal(), 42.5);
    // One 589 and one 656 were made, yet the count is 2, because a 656 is also counted as a 589.
    EXPECT_EQ(world.CountInstances(589), 2);
    for (int k = 0; k < 11; ++k) Object750_Step(b, b);
    EXPECT_EQ(Var(b, 104).ToReal(), 15);
    const std::string before = Show(control, 104);
    EXPECT_NE(before, "real 15") << "not yet";
    Object750_Step(b, b);
    EXPECT_EQ(Show(control, 104), "real 15");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(Count(Object<182>()), 1);
    world.Frames(1);
    EXPECT_EQ(world.CountInstances(750), 0);
    const std::vector<Self> fresh = Of(589);
    ASSERT_EQ(fresh.size(), 2u);
    for (Self p : fresh) {
        EXPECT_NE(p, first);
        EXPECT_NE(p, second);
        // Since a 656 counts as a 589 too, the object index itself is checked to show what the new
        // players are.
        EXPECT_EQ(Show(p, vrt::kVarObjectIndex), "object 589");
    }
    EXPECT_EQ(world.CountInstances(656), 0);
}

// Two conditions gate the change: slot 108 of the entrance must be set and no text box may be
// live. Each is tested alone before both hold.
TEST_F(SceneBoxes, TheEntranceTurnsTheTakenInPlayerBackAfterTheDialogue) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self e = world.Create("e", 749, 300, 300);
    SetInt(Var(e, 108), 0);
    world.Create("a", 698, 100, 100);
    world.Create("b", 698, 200, 150);
    Object749_Step(e, e);
    EXPECT_EQ(world.CountInstances(656), 0) << "no dialogue yet";
    SetInt(Var(e, 108), 1);
    Self box = world.Create("talk", 68, 0, 0);
    Object749_Step(e, e);
    EXPECT_EQ(world.CountInstances(656), 0) << "any text box holds it";
    // No frame runs between this and the next step, so a destroyed box stops counting at once.
    Destroy(box);
    Object749_Step(e, e);
    world.Frames(0);
    const std::vector<Self> back = Of(656);
    ASSERT_EQ(back.size(), 2u);
    // Each 698 gives a 656 at its own place; the second one made stood at 200, 150.
    EXPECT_EQ(X(back[1]), 200);
    EXPECT_EQ(Y(back[1]), 150);
    EXPECT_EQ(world.CountInstances(698), 0);
}

// ------------------------------------------------------------ the drive

class Drive : public SceneBoxes {
protected:
    // A car that has neither arrived nor ended, with its road height and the height it steers to
    // both at y, so that nothing moves vertically until a test changes one of them.
    Self Car(double x, double y) {
        Self c = world.Create("car", 755, x, y);
        SetReal(Var(c, vrt::kVarX), x);  // its create puts it at the left edge
        Set(Var(c, vrt::kVarSpriteIndex), Sprite<1244>());
        SetInt(Var(c, 63), 0);
        SetInt(Var(c, 67), 0);
        SetInt(Var(c, 153), 0);
        SetReal(Var(c, 450), y);
        SetReal(Var(c, 263), y);
        SetInt(Var(c, 302), 720);
        SetText(Var(c, 451), U"the end");
        // The qualification is needed: the fixture's own Box() hides the namespace function of
        // that name.
        Tmp now = vgame::Box(*vrt::Builtins().current_time.value);
        // Slot 349 holds the creation time from which the time-out counts, so a test that sets the
        // clock must call Now before Car.
        Set(Var(c, 349), now);
        return c;
    }
    void Now(double ms) { SetReal(*vrt::Builtins().current_time.value, ms); }
};

TEST_F(Drive, TheApproachIsATenthOfTheWayBetweenHalfAPixelAndEight) {
    struct Case {
        double x, hspeed;
        int arrived;
    };
    for (const Case& c : std::vector<Case>{{-96, 8, 0}, {160, 7.2, 0}, {228, 0.5, 0}, {232, 0.4, 1}}) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Self car = Car(c.x, 50);
        SetInt(Var(car, vrt::kVarHSpeed), 0);
        if (c.x == 232) SetReal(Var(car, vrt::kVarHSpeed), 0.5);
        Object755_Step(car, car);
        EXPECT_NEAR(Var(car, vrt::kVarHSpeed).ToReal(), c.hspeed, 1e-9);
        EXPECT_EQ(Show(car, 63), "int " + std::to_string(c.arrived));
        for (int object : {755, 756})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

TEST_F(Drive, ArrivedItRollsBackAtMostAPixelThenBrakes) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self car = Car(240, 50);
    SetInt(Var(car, 63), 1);
    SetReal(Var(car, vrt::kVarHSpeed), -0.95);
    Object755_Step(car, car);
    EXPECT_EQ(Var(car, vrt::kVarHSpeed).ToReal(), -1);
    // Moved to the left of the stop, the car brakes instead of rolling back, so -0.5 eases towards
    // zero.
    SetInt(Var(car, vrt::kVarX), 190);
    SetReal(Var(car, vrt::kVarHSpeed), -0.5);
    Object755_Step(car, car);
    EXPECT_NEAR(Var(car, vrt::kVarHSpeed).ToReal(), -0.45, 1e-12);
    // A remainder this small must end at exactly 0, or the car would keep creeping.
    SetReal(Var(car, vrt::kVarHSpeed), 0.02);
    Object755_Step(car, car);
    EXPECT_EQ(Show(car, vrt::kVarHSpeed), "real 0");
}

// When the road height is clamped, slot 263 shifts by the same amount: 10 becomes 16, so 100
// becomes 106. The car then covers a twentieth of the gap to it, from 50 to 52.8.
TEST_F(Drive, TheRoadIsKeptBetween16And90AndTheWheelsTurn) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    struct Case {
        double road, moved;
    };
    for (const Case& c : std::vector<Case>{{10, 6}, {95, -5}, {50, 0}}) {
        SCOPED_TRACE(c.road);
        Self car = Car(0, 50);
        SetReal(Var(car, 450), c.road);
        SetInt(Var(car, 263), 100);
        // The wheels gain 0.4 a step: 3.4 gives 3.8, and the next step would give 4.2, which
        // restarts at 0 rather than carrying the 0.2 over.
        SetReal(Var(car, vrt::kVarImageIndex), 3.4);
        world.QueueRandom({0, 0.5});  // the trail's create, no jolt
        Object755_Step(car, car);
        EXPECT_EQ(Var(car, 450).ToReal(), std::min(90.0, std::max(16.0, c.road)));
        EXPECT_EQ(Var(car, 263).ToReal(), 100 + c.moved);
        EXPECT_NEAR(Var(car, vrt::kVarImageIndex).ToReal(), 3.8, 1e-12);
        EXPECT_NEAR(Y(car), 50 + (100 + c.moved - 50) * 0.05, 1e-12);
        Object755_Step(car, car);
        EXPECT_EQ(Var(car, vrt::kVarImageIndex).ToReal(), 0);
        for (int object : {755, 756})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// The jolt needs round(random(32)) = 2: draws from 1.5 up to 2.5.
TEST_F(Drive, TheJoltComesOnlyForARoundedTwo) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    struct Case {
        double draw;
        bool jolts;
    };
    // The ends fix the rounding as half up: 1.5 becomes 2 and jolts, while 2.5 becomes 3 and does
    // not. Rounding halves to even would make both 2.
    for (const Case& c : std::vector<Case>{{1.49, false}, {1.5, true}, {2.49, true}, {2.5, false}}) {
        SCOPED_TRACE(c.draw);
        Self car = Car(0, 50);
        // The queue is used in order: the trail's create, the jolt test, then the size of the
        // jolt. Dividing by 32 undoes the scaling of random(32) and is exact in binary, so the
        // edge values stay exact.
        world.QueueRandom({0, c.draw / 32, 0.25});
        Object755_Step(car, car);
        // The last draw of 0.25 adds 3 to a base of -6, so a jolt takes 50 to 47.
        EXPECT_EQ(Var(car, 263).ToReal(), c.jolts ? 50 - 6 + 3 : 50);
        const std::vector<Self> trail = Of(756);
        ASSERT_EQ(trail.size(), 1u);
        EXPECT_EQ(X(trail[0]), 16);
        EXPECT_EQ(Var(trail[0], vrt::kVarHSpeed).ToReal(), -8);
        // The step leaves a trail instance behind, so both objects are cleared; otherwise the next
        // case would find more than one trail.
        for (int object : {755, 756})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// Three minutes from creation, however the sequence ended; a skip ends it
// at once (before the arrival the text never scrolls).
TEST_F(Drive, TheTimeOutCountsFromCreationAndASkipEndsAtOnce) {
    Now(1000);
    Self car = Car(0, 50);
    world.Pad(kButton5, true);
    Object755_Step(car, car);
    world.Pad(kButton5, false);
    EXPECT_EQ(Show(car, vrt::kVarSpriteIndex), "sprite 1246");
    EXPECT_EQ(Show(car, 67), "int 1");
    EXPECT_EQ(Show(car, 63), "int 0");
    const double speed = Var(car, vrt::kVarHSpeed).ToReal();
    Object755_Step(car, car);
    EXPECT_EQ(Var(car, vrt::kVarHSpeed).ToReal(), speed + 0.5) << "driving off";
    EXPECT_EQ(Var(car, 302).ToReal(), 720);

    // The clock still reads 1000 here, so this second car's time-out counts from 1000.
    Self late = Car(0, 50);
    // Exactly 180000 ms is not yet over; the drive ends at 180001.
    Now(1000 + 180000);
    Object755_Step(late, late);
    EXPECT_EQ(Show(late, vrt::kVarSpriteIndex), "sprite 1244");
    Now(1000 + 180001);
    Object755_Step(late, late);
    EXPECT_EQ(Show(late, vrt::kVarSpriteIndex), "sprite 1246");
    EXPECT_EQ(Show(late, 67), "int 1");
}

// The step compares before it moves: 0.1 short of the stop the text still rises a full 0.2 and
// ends 0.1 past it, where the next step leaves it.
TEST_F(Drive, TheTextStopsEightyPixelsAboveTheBottom) {
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self car = Car(240, 50);
    SetInt(Var(car, 63), 1);
    // The height is measured with the drawing built-in, so the expected stop follows the text and
    // the font in use.
    const double stop = 720 - 80 - vrt::Builtin_string_height(vrt::StringOf(Var(car, 451)));
    SetReal(Var(car, 302), stop + 0.1);
    Object755_Step(car, car);
    EXPECT_NEAR(Var(car, 302).ToReal(), stop - 0.1, 1e-9);
    Object755_Step(car, car);
    EXPECT_NEAR(Var(car, 302).ToReal(), stop - 0.1, 1e-9) << "no longer above the stop";
}

}  // namespace
}  // namespace vgame_test
