// The finishers' animation, kill booking and player put back, the exit car's
// draw-in, statistic and room request, and the room-exit zones' shut and open
// states, on the collision world of the objects tests (16 x 16 boxes).
#include <cmath>

#include "Objects361aWorld.h"
#include "vgame/SliceDrawing.h"

namespace vgame::handlers {
// Objects 112 and 169 are the finishers, 95 is the exit car, 81 and 170 are the zones. The tests
// pass the same instance as self and other.
void Object81_Step(Self self, Self other);
void Object95_Step(Self self, Self other);
void Object112_Step(Self self, Self other);
void Object169_Step(Self self, Self other);
void Object170_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class FinisherAndExitSteps : public Objects361aWorld {
protected:
    void SetUp() override {
        // The base runs first, so nothing it does can overwrite the two zeros set after it. Global
        // 175 at 0 makes a finisher give back object 0; tests that want object 43 set it to 1.
        Objects361aWorld::SetUp();
        Fresh(175, 0);
        Fresh(19, 0);
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // The element comes back as text with its type word, as in "real 300", so a check fixes the
    // type as well as the value.
    std::string KillAt(int array, uint32_t i) { return world.ShowGlobalElement(array, i); }
    // Runs a finisher's step until it destroyed itself (at most `limit` steps);
    // the number of steps taken.
    int RunToEnd(void (*step)(Self, Self), Self f, int limit) {
        for (int n = 1; n <= limit; ++n) {
            step(f, f);
            // The end is recognised by a player of object 0 or 43 appearing, not by the finisher's
            // own count. Neither may exist beforehand, or the very first step would already return
            // 1.
            if (world.CountInstances(0) + world.CountInstances(43) > 0) return n;
        }
        // No expected number of steps is -1, so a run that does not end in time fails in the
        // caller's check.
        return -1;
    }
};

// ------------------------------------------------------------ finishers

TEST_F(FinisherAndExitSteps, Finisher112ScoresTheKillAndGivesThePlayerBack) {
    struct Case {
        int mask;
        int stationary;  // global 175
        // The totals fit 200 plus 400 times the multiplier: 0 gives 200, and mask 4, under which
        // global 48 goes from 0 to 4, gives 1800.
        const char* points;
        const char* multiplier;  // global 48 afterwards
        // Global 175 chooses which player object comes back: 0 gives object 0, 1 gives object 43.
        int player;
    };
    const Case cases[] = {{0, 0, "200", "0", 0}, {4, 0, "1800", "4", 0}, {0, 1, "200", "0", 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        Clear({112, 0, 43, 24, 16, 12, 13});
        // These counters are zeroed for each case because the checks below expect totals, not
        // differences.
        for (int slot : {105, 582, 578, 130, 76}) Fresh(slot, 0);
        Fresh(48, 0);
        Fresh(58, c.mask);
        Fresh(175, c.stationary);
        FreshMessages();
        Self f = Make(Name(), 112, 300, 200);
        SetInt(Var(f, vrt::kVarImageIndex), 1);
        // The step advances the frame itself by 0.2, so the instance's own animation speed is set
        // to 0.
        SetInt(Var(f, vrt::kVarImageSpeed), 0);
        SetInt(Var(f, 112), 0);
        SetInt(Var(f, vrt::kVarImageAngle), 0);
        SetInt(Var(f, 337), 1);
        // The sound counts run on from one case to the next, hence the differences below.
        const long six = Played(6), seventeen = Played(17);
        // Frame 1 + 0.2 a step: the burst in the 20th step, the end in the 41st.
        for (int n = 1; n <= 19; ++n) Object112_Step(f, f);
        // 19 steps bring the frame to about 4.8, just short of 5; the twentieth reaches it and
        // bursts.
        EXPECT_EQ(CountOf(13), 0);
        Object112_Step(f, f);
        EXPECT_EQ(CountOf(13), 8);
        EXPECT_EQ(Played(6) - six, 1);
        EXPECT_EQ(Played(17) - seventeen, 1);
        EXPECT_EQ(G(70), "int 4");
        // 20 + 21 steps make 41: after 40 the frame is at about 9, and one more takes it past. The
        // limit of 30 leaves room for a late end to show as a wrong number.
        EXPECT_EQ(RunToEnd(Object112_Step, f, 30), 21);
        EXPECT_EQ(Number(G(48)), c.multiplier);
        EXPECT_EQ(Number(G(105)), c.points);
        EXPECT_EQ(G(582), "int 200");
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(G(76), "int 1");
        // Global 76 is the index for the next kill. It was 0, so the position 300, 200 goes into
        // element 0 of arrays 579 and 580, and the index is 1 afterwards.
        EXPECT_EQ(KillAt(579, 0), "real 300");
        EXPECT_EQ(KillAt(580, 0), "real 200");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        ASSERT_EQ(CountOf(24), 1);
        EXPECT_EQ(Show(All(Object<24>())[0], 83), std::string("string \"+") + c.points + "T1474\"");
        // The text starts 12 px above the finisher, which stands at y 200.
        EXPECT_EQ(N(All(Object<24>())[0], vrt::kVarY), 188);
        // The splat 5 ahead, the body with sprite 236, the player with sprite 364.
        ASSERT_EQ(CountOf(16), 1);
        EXPECT_DOUBLE_EQ(N(All(Object<16>())[0], vrt::kVarX), 305);
        ASSERT_EQ(CountOf(12), 1);
        EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), "sprite 236");
        ASSERT_EQ(CountOf(c.player), 1);
        Self player = All(c.player == 0 ? Object<0>() : Object<43>())[0];
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 364");
        EXPECT_EQ(Show(player, 13), "int 30");
        // The value in global 30 is the finisher's angle less 180: 0 gives -180 here, and 90 gives
        // -90 for finisher 169.
        EXPECT_EQ(Number(G(30)), "-180");
        EXPECT_EQ(CountOf(112), 0);
    }
}

TEST_F(FinisherAndExitSteps, Finisher169BooksItsOwnPointsAndLeavesTheRemains) {
    struct Case {
        double multiplier;
        const char *points, *base, *bonus;
    };
    const Case cases[] = {{1, "600", "200", "400"}, {0.5, "400", "200", "200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Clear({169, 0, 43, 24, 16, 12, 13, 32});
        for (int slot : {105, 582, 578, 130}) Fresh(slot, 0);
        // Two kills count as booked already, so the new one must land in element 2 and leave the
        // index at 3.
        Fresh(76, 2);
        // The global is emptied and then written as a real, since the second row needs a half,
        // which an int cannot hold.
        vrt::MakeEmptyValue(GlobalHandle(48), vrt::kUndefined);
        SetReal(Global(48), c.multiplier);
        FreshMessages();
        Self f = Make(Name(), 169, 400, 300);
        SetInt(Var(f, vrt::kVarImageIndex), 0);
        SetInt(Var(f, 112), 0);
        // Slots 259 and 344 hold this finisher's own base and bonus. The multiplier applies to the
        // bonus alone: 200 + 0.5 x 400 = 400.
        SetInt(Var(f, 259), 200);
        SetInt(Var(f, 344), 400);
        SetInt(Var(f, vrt::kVarImageAngle), 90);
        const long six = Played(6);
        // 0.25 a step: the burst at frame 4 (the 16th step), the end in the 42nd.
        for (int n = 1; n <= 15; ++n) Object169_Step(f, f);
        EXPECT_EQ(CountOf(13), 0);
        Object169_Step(f, f);
        EXPECT_EQ(CountOf(13), 8);
        EXPECT_EQ(Played(6) - six, 1);
        // 16 + 26 steps make 42 and a frame of 10.5; after 41, at 10.25, the finisher has not
        // ended yet. Quarters are exact in binary, so rounding cannot shift the step.
        EXPECT_EQ(RunToEnd(Object169_Step, f, 40), 26);
        EXPECT_EQ(Number(G(105)), c.points);
        // Base and bonus are also booked apart, in globals 582 and 578, the bonus with the
        // multiplier already applied.
        EXPECT_EQ(Number(G(582)), c.base);
        EXPECT_EQ(Number(G(578)), c.bonus);
        EXPECT_EQ(G(76), "int 3");
        EXPECT_EQ(KillAt(579, 2), "real 400");
        EXPECT_EQ(KillAt(580, 2), "real 300");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        EXPECT_EQ(Show(All(Object<24>())[0], 83), std::string("string \"+") + c.points + "T1474\"");
        // The splat 7 ahead along 90 (up), the remains with sprite 347 at
        // 0.15 and their mark 19 pixels along angle + 12 x yscale.
        EXPECT_NEAR(N(All(Object<16>())[0], vrt::kVarY), 293, 1e-9);
        Self body = All(Object<12>())[0];
        EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 347");
        EXPECT_DOUBLE_EQ(N(body, vrt::kVarImageSpeed), 0.15);
        // The expected direction uses the yscale that the body really got, so the check holds
        // whichever sign that has.
        EXPECT_DOUBLE_EQ(N(body, 43), 90 + 12 * N(body, vrt::kVarImageYScale));
        ASSERT_EQ(CountOf(32), 1);
        Self player = All(Object<0>())[0];
        EXPECT_EQ(Show(player, 13), "int 10");
        EXPECT_EQ(Number(G(30)), "-90");
    }
}

TEST_F(FinisherAndExitSteps, Finisher169UnderMask11GivesThePlayerTheMasksSprite) {
    Fresh(58, 11);
    Fresh(175, 1);
    // Under mask 11 the player's sprite is expected to come from global 194, which therefore has
    // to be filled before the step.
    Set(Global(194), Sprite<364>());
    Self f = Make(Name(), 169, 400, 300);
    // 10.25 is one step before the end: a single 0.25 leads to 10.5, so the 41 steps before it
    // need not be played.
    SetReal(Var(f, vrt::kVarImageIndex), 10.25);
    SetInt(Var(f, 112), 1);
    Object169_Step(f, f);
    ASSERT_EQ(CountOf(43), 1);
    Self player = All(Object<43>())[0];
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 364");
    EXPECT_EQ(Show(player, 13), "int 10");
    EXPECT_EQ(CountOf(169), 0);
}

TEST_F(FinisherAndExitSteps, FinisherCameraClosesATenthAndTiltsByTheDistance) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = slice::RoomWidth() / 2, cy = slice::RoomHeight() / 2;
    // These handles stay bound to view 0: they are read again after the step and must then show
    // the moved view.
    Tmp vx = View0(g.view_xview), vy = View0(g.view_yview), vw = View0(g.view_wview), vh = View0(g.view_hview);
    // With the view at 0, 0 the first move is simply a tenth of the target position.
    SetInt(vx, 0);
    SetInt(vy, 0);
    // At the room's centre: no tilt; the view closes a tenth towards the centre.
    Self f = Make(Name(), 169, cx, cy);
    SetInt(Var(f, 112), 1);
    Object169_Step(f, f);
    Tmp angle = View0(g.view_angle);
    EXPECT_NEAR(angle->ToReal(), 0, 1e-9);
    // The target is the corner at which the view is centred on the room, the centre less half the
    // view's size.
    EXPECT_NEAR(vx->ToReal(), (cx - vw->ToReal() / 2) * 0.1, 1e-9);
    EXPECT_NEAR(vy->ToReal(), (cy - vh->ToReal() / 2) * 0.1, 1e-9);
    // 160 pixels from the centre at 45 degrees: the tilt is -1 degree.
    Self g2 = Make(Name(), 112, cx + 160 / std::sqrt(2.0), cy - 160 / std::sqrt(2.0));
    SetInt(Var(g2, vrt::kVarImageIndex), 1);
    SetInt(Var(g2, 112), 1);
    Object112_Step(g2, g2);
    EXPECT_NEAR(angle->ToReal(), -1, 1e-9);
    // Slot 59 keeps the distance behind the tilt. It is measured from the room's centre: two sides
    // of 160 / sqrt(2) give 160.
    EXPECT_NEAR(N(g2, 59), 160, 1e-9);
}

// ------------------------------------------------------------ exit car

class ExitCar : public FinisherAndExitSteps {
protected:
    void SetUp() override {
        FinisherAndExitSteps::SetUp();
        // Slot 67 of this object is 0 until a car asks for the next room and 1 afterwards; a car
        // that finds 1 there changes nothing.
        level = Make("lc", 1, 1000, 600);
        SetInt(Var(level, 67), 0);
        Fresh(69, 0);
        Fresh(58, 0);
    }
    Self Car(double x, double y, int angle) {
        // Sprite 5 is what mask_index shows as long as the step has not switched it to sprite 217,
        // so the mask tells whether the car became active.
        Self car = Make(Name(), 95, x, y, 5);
        SetInt(Var(car, vrt::kVarImageAngle), angle);
        SetInt(Var(car, vrt::kVarImageIndex), 0);
        // Slot 329 is the car's own mark that it has been counted; 0 lets the count happen, 1
        // prevents a second one.
        SetInt(Var(car, 329), 0);
        return car;
    }
    // It must point at object 1 of the current room, so the tests that enter another room make a
    // new one and assign it here.
    Self level = nullptr;
};

TEST_F(ExitCar, ADistanceOfEightyClosesAndTheListedRoomsOpenAnyway) {
    struct Case {
        int room;
        int clear;         // global 69
        double playerX;    // the car at 300
        double frameBefore, frameAfter;
        const char* mask;  // mask_index afterwards
    };
    // Player and car share y 100, so the distance is the difference in x: 79.9 opens by 0.2 and 80
    // closes by 0.2. Closing stops at 0, so 0.1 does not become -0.1. With global 69 at 0 even the
    // mask stays untouched, except in a listed room such as 81.
    const Case cases[] = {
        {12, 1, 379.9, 0, 0.2, "sprite 217"},   // near: opens
        {12, 1, 380, 1, 0.8, "sprite 217"},     // exactly 80: closes
        {12, 1, 380, 0.1, 0, "sprite 217"},     // 0.1 becomes 0
        {12, 0, 350, 0, 0, "sprite 5"},         // not cleared: nothing
        {81, 0, 350, 0, 0.2, "sprite 217"},     // a listed room opens regardless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + " at " + std::to_string(c.playerX));
        Clear({95, 44});
        ASSERT_TRUE(world.EnterRoom(c.room));
        level = Make("lc" + Name(), 1, 1000, 600);
        Fresh(69, c.clear);
        Make(Name(), 0, c.playerX, 100);
        Self car = Car(300, 100, 0);
        SetReal(Var(car, vrt::kVarImageIndex), c.frameBefore);
        Object95_Step(car, car);
        EXPECT_NEAR(N(car, vrt::kVarImageIndex), c.frameAfter, 1e-9);
        EXPECT_EQ(Show(car, vrt::kVarMaskIndex), c.mask);
    }
}

TEST_F(ExitCar, DrawsThePlayerInCountsTheCarOnceAndAsksForTheNextRoom) {
    ASSERT_TRUE(world.EnterRoom(132));
    level = Make("lc2", 1, 1000, 600);
    SetInt(Var(level, 67), 0);
    // The player starts 10 px above the car at the same x, so one pull of 3 shows as 93 without
    // reaching the car's y.
    Self player = Make(Name(), 0, 300, 90);
    Self car = Car(300, 100, 0);
    // Angle 0: the player is pulled down along y by 3 while above the car.
    Object95_Step(car, car);
    EXPECT_DOUBLE_EQ(Y(player), 93);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_NEAR(N(car, vrt::kVarImageIndex), 0.4, 1e-9);  // arrived: 0.2 twice
    // The trace also holds what was logged earlier, so the count below begins behind the entries
    // of the first step.
    const size_t before = world.Trace().size();
    int steps = 1;
    // The bound of 200 stops the loop if the request never comes; it also ends if the player
    // disappears.
    while (world.CountInstances(0) > 0 && !EqInt(Var(level, 67), 1) && steps < 200) {
        Object95_Step(car, car);
        ++steps;
    }
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 151), "int 1");
    EXPECT_EQ(Show(level, 168), "int 1");
    // Room 132 has a target of its own, room 134. The car's slot 78, which decides in an ordinary
    // room, was not set here.
    EXPECT_EQ(Show(level, 78), "room 134");
    EXPECT_EQ(Show(level, 114), "string \"\\Track14.mp3\"");
    EXPECT_EQ(Show(car, 329), "int 1");
    int counted = 0;
    // The comparison with npos adds 1 for a matching line and 0 for another. The car is stepped
    // repeatedly, so a sum of 1 shows that the mark in slot 329 holds.
    for (size_t i = before; i < world.Trace().size(); ++i)
        counted += world.Trace()[i].find("achievement progress Car 1") != std::string::npos;
    EXPECT_EQ(counted, 1);
    // Once object 1 is leaving, a touching car changes nothing.
    const double frame = N(car, vrt::kVarImageIndex), y = Y(player);
    Object95_Step(car, car);
    EXPECT_EQ(N(car, vrt::kVarImageIndex), frame);
    EXPECT_EQ(Y(player), y);
}

TEST_F(ExitCar, AnOddAngleDoesNothingAndWithoutPlayerZeroTheCarsOwnRoom) {
    Self player = Make(Name(), 43, 300, 100);
    // 45 degrees starts neither the pull nor the opening: the player stands right on the car, yet
    // frame and mask stay as they were.
    Self car = Car(300, 100, 45);
    Object95_Step(car, car);
    EXPECT_EQ(N(car, vrt::kVarImageIndex), 0);
    EXPECT_EQ(Show(car, vrt::kVarMaskIndex), "sprite 5");
    // Without object 0 in an ordinary room the car's own variable 78 is taken.
    SetInt(Var(car, vrt::kVarImageAngle), 90);
    // Starting at frame 12 lets a single step lead to the room request, without the long loop of
    // the test above.
    SetInt(Var(car, vrt::kVarImageIndex), 12);
    Set(Var(car, 78), Room<30>());
    SetInt(Var(player, vrt::kVarX), 295);
    Object95_Step(car, car);
    EXPECT_EQ(Show(level, 78), "room 30");
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 168), "int 1");
}

// ------------------------------------------------------ room-exit zones

TEST_F(FinisherAndExitSteps, ExitZonesShutOpenAndNeverCloseOnThePlayer) {
    struct Case {
        int zone;
        int enemy;        // an instance of this object remains (-1: none)
        bool standsIn;    // the player touches the zone
        int persistent;   // the player's
        // Where the step has to change the zone, this is the opposite of the expected value. The
        // two rows with 0 before and after check that an enemy does not shut the zone on a player
        // standing in it.
        int solidBefore;
        int solid, visible;
    };
    // Object 92 shuts zone 81 but not zone 170. A persistent player outside zone 170 finds it
    // solid yet visible even without enemies, while one standing inside gets it neither solid nor
    // visible.
    const Case cases[] = {
        {170, 22, true, 0, 0, 0, 0},   {170, 22, false, 0, 0, 1, 0},  {170, -1, false, 0, 1, 0, 1},
        {170, -1, false, 1, 0, 1, 1},  {170, -1, true, 1, 1, 0, 0},   {170, 92, false, 0, 1, 0, 1},
        {81, 92, false, 0, 0, 1, 0},   {81, 658, true, 0, 0, 0, 0},   {81, -1, false, 0, 1, 0, 1},
        {81, -1, true, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.zone) + " enemy " + std::to_string(c.enemy));
        Clear({81, 170, 44, 22, 92, 658});
        Self zone = Make(Name(), c.zone, 300, 300);
        SetInt(Var(zone, vrt::kVarSolid), c.solidBefore);
        SetInt(Var(zone, vrt::kVarVisible), 0);
        // With boxes of 16 x 16 a distance of 5 px overlaps the zone and one of 200 px does not.
        Self player = Make(Name(), 0, c.standsIn ? 305 : 500, 300);
        SetInt(Var(player, vrt::kVarPersistent), c.persistent);
        // The enemy is placed far from zone and player, because its existence shuts the zone, not
        // its position.
        if (c.enemy >= 0) Make(Name(), c.enemy, 800, 600);
        (c.zone == 81 ? Object81_Step : Object170_Step)(zone, zone);
        EXPECT_EQ(Show(zone, vrt::kVarSolid), "int " + std::to_string(c.solid));
        EXPECT_EQ(Show(zone, vrt::kVarVisible), "int " + std::to_string(c.visible));
    }
}

TEST_F(FinisherAndExitSteps, ExitZonesSpecialRooms) {
    // Object 81 in room 14 is shut while object 302 is shown; object 170 is
    // shut by object 233 while the level is not clear, and in room 142
    // opened by object 649 whatever the enemies.
    struct Case {
        // Here shown is the visible variable of the extra object, clear is global 69, and an enemy
        // of -1 again means none.
        int room, zone, extra, shown, clear, enemy;
        int solid, visible;
    };
    // The rows differ from a neighbour in one condition: the first three vary the visibility of
    // object 302 and then the room, the next two the clear flag with object 233, the last two the
    // room with object 649 and an enemy present.
    const Case cases[] = {
        {14, 81, 302, 1, 0, -1, 1, 0}, {14, 81, 302, 0, 0, -1, 0, 1}, {12, 81, 302, 1, 0, -1, 0, 1},
        {12, 170, 233, 1, 0, -1, 1, 0}, {12, 170, 233, 1, 1, -1, 0, 1}, {142, 170, 649, 1, 0, 6, 0, 1},
        {12, 170, 649, 1, 0, 6, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + " zone " + std::to_string(c.zone) + " with " +
                     std::to_string(c.extra));
        Clear({81, 170, 44, 6, 302, 233, 649});
        // The room is entered before zone, player and extra object are made, so that they are made
        // in the room the row is about.
        ASSERT_TRUE(world.EnterRoom(c.room));
        Fresh(69, c.clear);
        Self zone = Make(Name(), c.zone, 300, 300);
        SetInt(Var(zone, vrt::kVarSolid), 0);
        SetInt(Var(zone, vrt::kVarVisible), 0);
        Make(Name(), 0, 500, 300);
        Self extra = Make(Name(), c.extra, 900, 600);
        SetInt(Var(extra, vrt::kVarVisible), c.shown);
        // Object 6 is an enemy for zone 170: it keeps the zone shut in room 12, and in room 142
        // object 649 overrides it.
        if (c.enemy >= 0) Make(Name(), c.enemy, 800, 100);
        (c.zone == 81 ? Object81_Step : Object170_Step)(zone, zone);
        EXPECT_EQ(Show(zone, vrt::kVarSolid), "int " + std::to_string(c.solid));
        EXPECT_EQ(Show(zone, vrt::kVarVisible), "int " + std::to_string(c.visible));
    }
}

}  // namespace
}  // namespace vgame_test
