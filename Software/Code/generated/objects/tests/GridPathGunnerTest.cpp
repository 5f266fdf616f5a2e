// The grid-path gunner's step (649).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
// Exercises the step functions of objects 649, 650 and 652 by building a small world, setting
// numbered variables, calling a step directly and reading back variables, instance counts and
// played sounds. The functions are declared by hand rather than through a header, so a changed
// signature must be repeated here or the link fails. Global 69 ties the objects together: a
// gunner's normal step and the entrance's kick both leave it at 1, and object 652 brings in its
// gunners when it finds that value. Expected values often carry a type prefix such as "int 1", so
// a change of stored type fails a test even when the number is right.
void Object649_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object649_Step;

// Puts one gunner at 300,300; the tests place walls and actors relative to that point, so moving
// it changes what the gunner touches.
class Gunner : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        // The base set-up has to run first, because Make needs the world to exist.
        ObjectsZeroWorld::SetUp();
        gunner = Make("gunner", 649, 300, 300);
        SetInt(Var(gunner, 51), 0);
        SetInt(Var(gunner, 49), 0);  // no ammunition: the behaviour script fires nothing
    }
    Self gunner = nullptr;
};

TEST_F(Gunner, WithoutObject44TheDirectionSnapsToTens) {
    struct Case {
        double direction, snapped;
    };
    // 44.9 goes down to 40 while the exact half, 45, goes up to 50. Rounding halves to even would
    // turn 4.5 tens into 4 and fail the second case.
    for (const Case& c : std::vector<Case>{{44.9, 40}, {45, 50}, {0, 0}}) {
        SCOPED_TRACE(c.direction);
        SetReal(Var(gunner, vrt::kVarDirection), c.direction);
        // Starting from 2 makes the later check for 0 meaningful, since the fixture has already
        // set this variable to 0.
        SetInt(Var(gunner, 51), 2);
        SetInt(Var(gunner, vrt::kVarSpeed), 0);
        Object649_Step(gunner, gunner);
        EXPECT_EQ(Var(gunner, vrt::kVarDirection).ToReal(), c.snapped);
        EXPECT_EQ(Show(gunner, 51), "int 0");
        EXPECT_EQ(world.ShowGlobal(69), "int 1");
    }
}

// Staggered: only the wall tests, each on its own axis.
TEST_F(Gunner, TheStaggeredModeOnlyTestsTheWalls) {
    Set(Var(gunner, vrt::kVarSpriteIndex), Sprite<1115>());
    // The wall stands 20 to the right on the gunner's own row, so it blocks the rightward 3 but
    // not the upward -3. One combined collision test would stop both.
    Self wall = Make("wall", 9, 320, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    SetInt(Var(gunner, vrt::kVarHSpeed), 3);
    SetInt(Var(gunner, vrt::kVarVSpeed), -3);
    SetInt(Var(gunner, 51), 2);
    Self actor = Make("actor", 6, 500, 500);
    Object649_Step(gunner, gunner);
    EXPECT_EQ(Var(gunner, vrt::kVarHSpeed).ToReal(), 0);
    // Compared with a tolerance, so a small rounding error in the speed is accepted.
    EXPECT_NEAR(Var(gunner, vrt::kVarVSpeed).ToReal(), -3, 0.01);
    EXPECT_EQ(Count(Object<6>()), 1) << "no replacement loop";
    EXPECT_EQ(Show(gunner, 51), "int 2") << "the normal mode's end not run";
    (void)actor;
}

// Every family member off the keep list becomes object 826 facing its
// variable 30; sprites 34 and 1408 leave no item; kept ones are marked.
TEST_F(Gunner, TheReplacementLoop) {
    Self armed = Make("armed", 6, 500, 500, 114);
    SetInt(Var(armed, 30), 135);
    SetInt(Var(armed, 49), 6);
    Self unarmed = Make("unarmed", 6, 600, 500, 34);
    Self dog = Make("dog", 41, 700, 500);
    Object649_Step(gunner, gunner);
    // The two come from the armed and unarmed actors; the dog stays as object 41.
    const std::vector<Self> made = All(Object<826>());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Var(made[0], vrt::kVarImageAngle).ToReal(), 135);
    const std::vector<Self> items = All(Object<29>());
    // One item for two replaced actors: the armed one drops it and its 6 rounds go along in
    // variable 49, while the unarmed one carries sprite 34 and drops nothing.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Show(items[0], 49), "int 6");
    EXPECT_EQ(Show(unarmed, 87), "int 1");
    EXPECT_EQ(Show(dog, 87), "int 1");
    EXPECT_EQ(Count(Object<41>()), 1);
    // A second step keeps the replacements (object 826 is on the keep list).
    Object649_Step(gunner, gunner);
    EXPECT_EQ(All(Object<826>()).size(), 2u);
}

TEST_F(Gunner, Object44StrikesOnlyWithAStrikeSprite) {
    // Ten to the right of the gunner, which makes 180, straight left, the direction away from it.
    Self player = Make("player", 0, 310, 300, 1);
    SetInt(Var(player, 43), 180);
    Object649_Step(gunner, gunner);
    EXPECT_EQ(world.CountInstances(649), 1) << "no strike sprite";
    world.SetVariable("player", 7, "sprite 133");
    Object649_Step(gunner, gunner);
    // The gunner instance is gone from here on, so the remaining checks read the body in its
    // place.
    EXPECT_EQ(world.CountInstances(649), 0);
    const std::vector<Self> bodies = All(Object<827>());
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Var(bodies[0], vrt::kVarDirection).ToReal(), 180) << "away from object 44";
    EXPECT_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 1.5);
    EXPECT_EQ(Played(12), 1);
    EXPECT_EQ(Played(17), 1);
}

}  // namespace
}  // namespace vgame_test

namespace vgame::handlers {
void Object650_Step(Self self, Self other);
void Object652_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object650_Step;
using vgame::handlers::Object652_Step;

class Entrance : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // A failed ASSERT here makes the test framework skip the test body, so no test runs with e
        // still null.
        ASSERT_TRUE(world.DefineSprite(1118, 16, 16, 12));
        ASSERT_TRUE(world.DefineSprite(1119, 16, 16, 24));
        ASSERT_TRUE(world.DefineSprite(45, 16, 16, 12));
        ASSERT_TRUE(world.SetObjectSprite(650, 45));
        e = world.Create("e", 650, 320, 40);
        SetInt(Var(e, 63), 0);
        SetInt(Var(e, 496), 0);
        SetInt(Var(e, vrt::kVarVisible), 0);
        ASSERT_TRUE(world.SetGlobal(69, "0"));
    }
    // The names restart at 0 on each call, so a second call in one test would repeat them.
    void Opponents(int sixes, int twentyTwos) {
        for (int k = 0; k < sixes; ++k) world.Create("six" + std::to_string(k), 6, 900 + 20 * k, 600);
        for (int k = 0; k < twentyTwos; ++k) world.Create("down" + std::to_string(k), 22, 900 + 20 * k, 650);
    }
    Self e = nullptr;
};

TEST(EntranceCounts, TheEntranceStartsAtThreeAndTheCueNeedsTen) {
    struct Case {
        int sixes, downed;
        bool starts, cue;
    };
    // Both kinds count towards one total: 2 + 1 starts the entrance just as 3 + 0 does. The totals
    // are not lower limits, as 10 gives the cue without a start and 11 gives neither.
    const std::vector<Case> cases = {{2, 1, true, false}, {3, 0, true, false}, {2, 0, false, false},
                                     {9, 1, false, true},  {11, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sixes) + " + " + std::to_string(c.downed));
        // A fresh world for each case keeps the instances of one case out of the next one's count.
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(12));
        Self e = w.Create("e", 650, 320, 40);
        SetInt(Var(e, 63), 0);
        SetInt(Var(e, 496), 0);
        Self beam = w.Create("beam", 647, 0, 0);
        SetInt(Var(beam, 79), 0);
        for (int k = 0; k < c.sixes; ++k) w.Create("six" + std::to_string(k), 6, 900, 600);
        for (int k = 0; k < c.downed; ++k) w.Create("down" + std::to_string(k), 22, 900, 650);
        Object650_Step(e, e);
        EXPECT_EQ(w.ShowVariable("e", 63), c.starts ? "int 1" : "int 0");
        EXPECT_EQ(w.ShowVariable("beam", 79), c.starts ? "int 1" : "int 0");
        EXPECT_EQ(w.ShowVariable("e", 496), c.cue ? "int 1" : "int 0");
    }
}

// Only solid doors at x = 288 are kicked; object 182 and the replacement only
// for the first, while global 69 is 0; the kick from frame 4 on.
TEST_F(Entrance, TheKick) {
    Opponents(3, 0);
    Self door = Make("door", 31, 288, 60);
    SetInt(Var(door, vrt::kVarSolid), 1);
    Self second = Make("second", 31, 288, 200);
    SetInt(Var(second, vrt::kVarSolid), 1);
    Self aside = Make("aside", 31, 289, 60);
    SetInt(Var(aside, vrt::kVarSolid), 1);
    SetInt(Var(e, 63), 3);
    world.SetVariable("e", 7, "sprite 1118");
    // Each step advances the frame by 0.25: the first reaches exactly 4 and does nothing, the
    // second reaches 4.25 and kicks.
    SetReal(Var(e, vrt::kVarImageIndex), 3.75);
    Object650_Step(e, e);
    EXPECT_EQ(Show(door, vrt::kVarSolid), "int 1") << "frame 4 is not above 4";
    Object650_Step(e, e);
    EXPECT_EQ(Show(door, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Show(door, 57), "int -12");
    EXPECT_EQ(Show(door, 141), "int 2");
    EXPECT_EQ(Show(second, vrt::kVarSolid), "int 0");
    // One unit off the column is enough to be left alone, so the match on x is exact.
    EXPECT_EQ(Show(aside, vrt::kVarSolid), "int 1");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(Count(Object<182>()), 1);
    EXPECT_EQ(Count(Object<6>()), 3) << "the three replaced by object 826, which is of the family";
    EXPECT_EQ(Count(Object<826>()), 3);
    // Both doors sound, although object 182 appears just once.
    EXPECT_EQ(Played(12), 2);
}

TEST_F(Entrance, TheLastStageBecomesAGunnerFacingDown) {
    SetInt(Var(e, 63), 4);
    // The first step moves 94 to 96 and keeps the entrance; the turn into a gunner comes a step
    // later.
    SetInt(Var(e, vrt::kVarY), 94);
    Object650_Step(e, e);
    EXPECT_EQ(Y(e), 96);
    EXPECT_EQ(world.CountInstances(649), 0);
    Object650_Step(e, e);
    const std::vector<Self> gunners = All(Object<649>());
    ASSERT_EQ(gunners.size(), 1u);
    EXPECT_EQ(Var(gunners[0], vrt::kVarDirection).ToReal(), 270);
    EXPECT_EQ(Show(gunners[0], 126), "int 1");
    EXPECT_EQ(world.CountInstances(650), 0);
}

TEST_F(Entrance, TheFourGunnersComeOnceWithTheEventFlag) {
    Self place = world.Create("place", 652, 0, 0);
    SetInt(Var(place, 498), 0);
    Self obstacle = world.Create("obstacle", 384, 0, 0);
    // Global 69 is still 0 from the fixture, so this step must create nothing.
    Object652_Step(place, place);
    EXPECT_EQ(Count(Object<649>()), 0);
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    Object652_Step(place, place);
    const std::vector<Self> gunners = All(Object<649>());
    ASSERT_EQ(gunners.size(), 4u);
    std::vector<std::string> seen;
    for (Self g : gunners)
        seen.push_back(Number(Show(g, 36)) + "," + Number(Show(g, 37)) + " " + Number(Show(g, 38)) + " " +
                       Number(Show(g, 126)));
    // Sorted as text so that the order of creation does not matter.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"248,120 180 1", "280,528 90 -1", "336,528 90 1", "352,120 0 -1"}));
    EXPECT_EQ(Show(obstacle, vrt::kVarSolid), "int 1");
    EXPECT_EQ(Show(place, vrt::kVarVisible), "int 1");
    Object652_Step(place, place);
    EXPECT_EQ(Count(Object<649>()), 4) << "once";
}

}  // namespace
}  // namespace vgame_test
