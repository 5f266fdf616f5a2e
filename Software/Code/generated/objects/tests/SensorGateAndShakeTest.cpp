// The steps of the sensor 257, the spawning gate 304, its blocker 302 and the
// timed shake 303 on the collision world (16 x 16 boxes): the sensor's 180
// steps after the last counted contact, the exempt looks, the shared alarm
// sound and the wander targets on the turn to active; the gate's one release
// and its frames; the blocker's solidity and its one object 174; the shake's
// strength by the milliseconds in current_time.
#include "Objects182World.h"

#include "vrt/MotionGrid.h"

namespace vgame::handlers {
// Calls the step handlers of four objects by hand, so that a test decides how many steps pass and
// in which order the instances take them. The instances affect one another through globals: 647
// tells a sensor that the alarm is already on, 69 keeps a second blocker from making another
// object 174, 70 carries the shake's strength and 585 holds the grid the gate rebuilds. SetUp puts
// these into a known state before each test. Countdowns are often shortened by writing variable
// 61, and the shake's clock moves only when a test sets it.
void Object257_Step(Self self, Self other);
void Object302_Step(Self self, Self other);
void Object303_Step(Self self, Self other);
void Object304_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class SensorGateAndShake : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(647, 0);
        Fresh(69, 0);
        Fresh(70, 0);
        // With no grid here at the start, a grid found later must have been built by the gate's
        // release.
        Unset(585);
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    long Stopped(int sound) {
        // The whole entry is compared, so a stop of sound 51 is not mixed up with one of sound 5
        // or 510.
        const std::string call = "stop " + std::to_string(sound);
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    // Whether the wander targets were assigned since the last look: the
    // script gives global 611 a new list each time it runs.
    bool Wandered() {
        // A look uses up the list it finds. A second look gives false unless the script has run in
        // between.
        vrt::ValueList* list = Global(611).GetList();
        if (list == nullptr) return false;
        // The global has to let go of the list before it is deleted, or it would be left pointing
        // at freed memory.
        vrt::MakeEmptyValue(GlobalHandle(611), vrt::kUndefined);  // leaves the list to its owner
        delete list;
        return true;
    }
    // A player showing `sprite` (sprite 1, the kit's default, is exempt).
    Self Player(double x, double y, const char* sprite = "sprite 15") {
        const std::string name = Next("player");
        Self p = Make(name, 0, x, y);
        world.SetVariable(name, 7, sprite);
        return p;
    }
    // Sets the clock in milliseconds. Calls of a step handler do not advance it, so time and
    // number of steps can be varied apart from each other.
    void Now(double ms) { SetReal(*vrt::Builtins().current_time.value, ms); }
};

TEST_F(SensorGateAndShake, SensorStaysActiveWhileTouchedAndTurnsQuiet180StepsAfter) {
    Self sensor = Make(Next("sensor"), 257, 300, 300);
    Self player = Player(300, 300);
    // The result is dropped on purpose: this only removes a list that may be there already, so
    // that the next look speaks for the step alone.
    Wandered();
    Object257_Step(sensor, sensor);
    EXPECT_EQ(N(sensor, 79), 1);
    EXPECT_EQ(N(sensor, 61), 180);
    EXPECT_EQ(G(647), "int 1");
    EXPECT_EQ(Played(51), 1);
    EXPECT_TRUE(Wandered());
    for (int i = 0; i < 5; ++i) Object257_Step(sensor, sensor);
    EXPECT_EQ(N(sensor, 61), 180) << "lowered to 179 and put back each step";
    EXPECT_FALSE(Wandered()) << "only on the turn to active";
    EXPECT_EQ(Played(51), 1);
    // Takes the player out of the sensor's 16 wide box. From here on the countdown is no longer
    // put back.
    SetReal(Var(player, vrt::kVarX), 800);
    // 179 steps take the countdown from 180 to 1 with the sensor still active. The one after them
    // reaches 0, turns it quiet and stops the sound.
    for (int i = 0; i < 179; ++i) Object257_Step(sensor, sensor);
    EXPECT_EQ(N(sensor, 79), 1);
    EXPECT_EQ(N(sensor, 61), 1);
    Object257_Step(sensor, sensor);
    EXPECT_EQ(N(sensor, 79), 0);
    EXPECT_EQ(Stopped(51), 1);
    EXPECT_EQ(G(647), "int 0");
}

TEST_F(SensorGateAndShake, TheAlarmStartsOnceAndStopsOnlyWhenTheLastActiveSensorTurnsQuiet) {
    Self first = Make(Next("sensor"), 257, 300, 300);
    Self second = Make(Next("sensor"), 257, 308, 300);
    // At 304 the player's box overlaps both sensors, the one at 300 and the one at 308.
    Self player = Player(304, 300);
    Object257_Step(first, first);
    Object257_Step(second, second);
    EXPECT_EQ(N(second, 79), 1);
    EXPECT_EQ(Played(51), 1) << "the second sensor finds the alarm on";
    SetReal(Var(player, vrt::kVarX), 800);
    // The countdowns are one step apart, so that the first sensor turns quiet while the second is
    // still active. That one must keep the sound and global 647 up.
    SetInt(Var(first, 61), 1);
    SetInt(Var(second, 61), 2);
    Object257_Step(first, first);
    Object257_Step(second, second);
    EXPECT_EQ(N(first, 79), 0);
    EXPECT_EQ(Stopped(51), 0);
    EXPECT_EQ(G(647), "int 1");
    // The first sensor is already quiet here, and its further step must not add a stop: the count
    // below is exactly 1.
    Object257_Step(first, first);
    Object257_Step(second, second);
    EXPECT_EQ(N(second, 79), 0);
    EXPECT_EQ(Stopped(51), 1);
    EXPECT_EQ(G(647), "int 0");
}

TEST_F(SensorGateAndShake, ExemptLooksNeitherStartNorProlongTheSensor) {
    struct Case {
        const char* sprite;
        const char* stage;  // variable 178 of the player
        bool counts;
    };
    // For sprite 162 the stage decides: 1 to 3 are exempt, 0 and 4 count. Sprite 15 counts even at
    // stage 2, so the stage alone exempts nobody.
    const Case cases[] = {{"sprite 162", "2", false}, {"sprite 162", "1", false}, {"sprite 162", "3", false},
                          {"sprite 162", "0", true},  {"sprite 162", "4", true},  {"sprite 19", "0", false},
                          {"sprite 641", "0", false}, {"sprite 15", "2", true}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.sprite) + " stage " + c.stage;
        Self player = Player(300, 300, c.sprite);
        SetInt(Var(player, 178), std::stoi(c.stage));
        Self quiet = Make(Next("sensor"), 257, 300, 300);
        Object257_Step(quiet, quiet);
        EXPECT_EQ(N(quiet, 79), c.counts ? 1 : 0) << what;
        EXPECT_EQ(N(quiet, 87), c.counts ? 0 : 1) << what;
        // An active sensor with 50 steps left: an exempt contact does not
        // put its countdown back.
        Self active = Make(Next("sensor"), 257, 300, 300);
        SetInt(Var(active, 79), 1);
        SetInt(Var(active, 61), 50);
        Object257_Step(active, active);
        // One step from 50 leaves 49 if the contact is exempt, and a counted contact puts the full
        // 180 back.
        EXPECT_EQ(N(active, 61), c.counts ? 180 : 49) << what;
        EXPECT_EQ(N(active, 79), 1) << what;
        // The next case uses the same spot, so a player or sensor left over would touch the new
        // ones and spoil the result.
        Clear({0, 257});
    }
}

TEST_F(SensorGateAndShake, GateOpensReleasesOneFigureHoldsAndClosesOnce) {
    Self gate = Make(Next("gate"), 304, 300, 300);
    Self b1 = Make(Next("blocker"), 302, 100, 100);
    Self b2 = Make(Next("blocker"), 302, 140, 100);
    SetInt(Var(gate, vrt::kVarVisible), 1);
    SetInt(Var(gate, 61), 0);
    SetInt(Var(gate, 79), 1);
    // The number of steps the gate stays open after its frame reaches 12. It goes from 2 to 1 in
    // the releasing step and to 0 in the next.
    SetInt(Var(gate, 328), 2);
    for (Self b : {b1, b2}) SetInt(Var(b, vrt::kVarSolid), 1);
    // Opening adds 0.5 a step, so 24 steps lead from frame 0 to 12.
    for (int i = 0; i < 24; ++i) Object304_Step(gate, gate);
    EXPECT_EQ(N(gate, vrt::kVarImageIndex), 12);
    EXPECT_EQ(world.CountInstances(37), 0) << "released in the first step that begins at 12";
    Object304_Step(gate, gate);
    ASSERT_EQ(Of(37).size(), 1u);
    // The figure appears 20 to the left of the gate, at the same height.
    EXPECT_EQ(X(Of(37)[0]), 280);
    EXPECT_EQ(Y(Of(37)[0]), 300);
    EXPECT_EQ(Var(gate, 42).ToInstance(), Of(37)[0]);
    // Both blockers stand far from the gate at 300, 300, and both lose their solidity: the release
    // does not go by distance.
    EXPECT_EQ(N(b1, vrt::kVarSolid), 0);
    EXPECT_EQ(N(b2, vrt::kVarSolid), 0);
    EXPECT_NE(Global(585).GetMotionGrid(), nullptr) << "the room's grid rebuilt";
    EXPECT_EQ(N(gate, 328), 1);
    Object304_Step(gate, gate);
    EXPECT_EQ(N(gate, 328), 0);
    EXPECT_EQ(N(gate, vrt::kVarImageIndex), 12);
    Object304_Step(gate, gate);  // the count has run out: closing at once
    EXPECT_EQ(N(gate, 79), 2);
    EXPECT_EQ(N(gate, vrt::kVarImageIndex), 11.5);
    // Closing from 11.5 takes 23 steps of 0.5. The extra ones show that the frame stops at 0 and
    // that no second figure is released.
    for (int i = 0; i < 30; ++i) Object304_Step(gate, gate);
    EXPECT_EQ(N(gate, vrt::kVarImageIndex), 0);
    EXPECT_EQ(N(gate, 79), 2);
    EXPECT_EQ(world.CountInstances(37), 1);
}

TEST_F(SensorGateAndShake, GateWaitsWhileInvisibleOrCountingDown) {
    struct Case {
        int visible, delay;
        double delayAfter;
    };
    // At frame 12 and state 1 a gate would release at once, so only visibility or the delay holds
    // it back. An invisible gate does not even count down: 5 stays 5, while a visible one goes to
    // 4.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 5, 5}, Case{1, 5, 4}}) {
        Self gate = Make(Next("gate"), 304, 300, 300);
        SetInt(Var(gate, vrt::kVarVisible), c.visible);
        SetInt(Var(gate, 61), c.delay);
        SetInt(Var(gate, 79), 1);
        SetReal(Var(gate, vrt::kVarImageIndex), 12);
        Object304_Step(gate, gate);
        EXPECT_EQ(N(gate, 61), c.delayAfter) << c.visible << " " << c.delay;
        EXPECT_EQ(N(gate, 364), 0) << c.visible << " " << c.delay;
        EXPECT_EQ(world.CountInstances(37), 0);
        Clear({304});
    }
}

TEST_F(SensorGateAndShake, BlockerIsSolidAgainOnceNoActorOverlapsIt) {
    Self blocker = Make(Next("blocker"), 302, 300, 300);
    SetInt(Var(blocker, vrt::kVarVisible), 0);
    SetInt(Var(blocker, vrt::kVarSolid), 0);
    // At 308 the actor's box still overlaps the blocker at 300, and at 500 it no longer does.
    Self actor = Make(Next("actor"), 6, 308, 300);
    Object302_Step(blocker, blocker);
    EXPECT_EQ(N(blocker, vrt::kVarSolid), 0);
    SetReal(Var(actor, vrt::kVarX), 500);
    Object302_Step(blocker, blocker);
    EXPECT_EQ(N(blocker, vrt::kVarSolid), 1);
}

TEST_F(SensorGateAndShake, BlockersSeeingAClosingGateWithNoFigureLeftMakeOneObject174) {
    struct Case {
        const char* what;
        int figure;  // an object whose instance is left, or 0
        int gateState, visible, flag69;
        bool made;
    };
    // Each later row differs from the first in one field, so each shows one condition that alone
    // prevents object 174.
    const Case cases[] = {{"no figure left", 0, 2, 1, 0, true},   {"object 22 left", 22, 2, 1, 0, false},
                          {"object 217 left", 217, 2, 1, 0, false}, {"object 92 left", 92, 2, 1, 0, false},
                          {"gate open", 0, 1, 1, 0, false},         {"blocker invisible", 0, 2, 0, 0, false},
                          {"global 69 up", 0, 2, 1, 1, false}};
    for (const Case& c : cases) {
        // Written anew for each case, because a case that makes object 174 leaves the global at 1.
        SetInt(Global(69), c.flag69);
        Self gate = Make(Next("gate"), 304, 600, 600);
        SetInt(Var(gate, 79), c.gateState);
        // The figure stands far from the gate and the blockers: that it exists is enough, no
        // contact is needed.
        if (c.figure != 0) Make(Next("figure"), c.figure, 900, 100);
        Self first = Make(Next("blocker"), 302, 300, 300);
        Self second = Make(Next("blocker"), 302, 340, 300);
        for (Self b : {first, second}) SetInt(Var(b, vrt::kVarVisible), c.visible);
        Object302_Step(first, first);
        // Where the first blocker has made object 174 it has also raised global 69, and the second
        // one must then make none.
        Object302_Step(second, second);
        EXPECT_EQ(world.CountInstances(174), c.made ? 1 : 0) << c.what;
        EXPECT_EQ(G(69), c.made || c.flag69 == 1 ? "int 1" : "int 0") << c.what;
        EXPECT_EQ(N(first, 87), c.figure != 0 ? 1 : 0) << c.what;
        Clear({304, 302, 174, 22, 217, 92});
    }
}

TEST_F(SensorGateAndShake, ShakeWaitsItsDelayThenFollowsTheClockForFiveSeconds) {
    Self shake = Make(Next("shake"), 303, 300, 300);
    EXPECT_EQ(N(shake, 61), 40);
    SetInt(Var(shake, 61), 2);
    // A marker value: as long as 0.25 is read back, no step has written a strength.
    SetReal(Global(70), 0.25);
    Now(1000);
    Object303_Step(shake, shake);
    Object303_Step(shake, shake);
    EXPECT_EQ(N(shake, 61), 0);
    EXPECT_EQ(Played(40), 0);
    // The clock moves on after the delay has run out, which shows that variable 349 takes the time
    // of the starting step, 2000, and not that of the waiting steps.
    Now(2000);
    Object303_Step(shake, shake);  // starts: the strength is not written yet
    EXPECT_EQ(N(shake, 79), 1);
    EXPECT_EQ(N(shake, 349), 2000);
    EXPECT_EQ(Played(40), 1);
    EXPECT_EQ(G(70), "real 0.25");
    struct Case {
        double t, strength;
    };
    // Times count from the start. The strength is t / 300 up to 1500, where it is 5, and stays
    // there until 3500. After that it is (5500 - t) / 300, so 4999 gives 501 / 300, about 1.67.
    const Case cases[] = {{0, 0},          {300, 1},     {1499, 1499 / 300.0}, {1500, 5},
                          {3500, 5},       {3501, 1999 / 300.0}, {4999, 501 / 300.0}};
    for (const Case& c : cases) {
        Now(2000 + c.t);
        Object303_Step(shake, shake);
        EXPECT_NEAR(Global(70).ToReal(), c.strength, 1e-12) << c.t;
    }
    EXPECT_EQ(world.CountInstances(303), 1);
    // A pause counts: the clock, not the steps, ends the run.
    Now(2000 + 5000);
    Object303_Step(shake, shake);
    EXPECT_EQ(world.CountInstances(303), 0);
    EXPECT_NEAR(Global(70).ToReal(), 501 / 300.0, 1e-12) << "left as the last step set it";
}

}  // namespace
}  // namespace vgame_test
