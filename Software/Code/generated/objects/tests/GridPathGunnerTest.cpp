// The grid-path gunner's step (649).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object649_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object649_Step;

class Gunner : public ObjectsZeroWorld {
protected:
    void SetUp() override {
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
    for (const Case& c : std::vector<Case>{{44.9, 40}, {45, 50}, {0, 0}}) {
        SCOPED_TRACE(c.direction);
        SetReal(Var(gunner, vrt::kVarDirection), c.direction);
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
    Self wall = Make("wall", 9, 320, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    SetInt(Var(gunner, vrt::kVarHSpeed), 3);
    SetInt(Var(gunner, vrt::kVarVSpeed), -3);
    SetInt(Var(gunner, 51), 2);
    Self actor = Make("actor", 6, 500, 500);
    Object649_Step(gunner, gunner);
    EXPECT_EQ(Var(gunner, vrt::kVarHSpeed).ToReal(), 0);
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
    const std::vector<Self> made = All(Object<826>());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Var(made[0], vrt::kVarImageAngle).ToReal(), 135);
    const std::vector<Self> items = All(Object<29>());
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
    Self player = Make("player", 0, 310, 300, 1);
    SetInt(Var(player, 43), 180);
    Object649_Step(gunner, gunner);
    EXPECT_EQ(world.CountInstances(649), 1) << "no strike sprite";
    world.SetVariable("player", 7, "sprite 133");
    Object649_Step(gunner, gunner);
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
