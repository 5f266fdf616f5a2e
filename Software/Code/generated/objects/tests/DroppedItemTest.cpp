// Object 299's step on the collision world: pushed out of a wall against its
// slide (the slide stopped), the wait counted only at rest, and the pick-up
// while the space key is held (the keyboard the scheme) by the first
// player's look: object 300, 301 or none, every object-0 player and the item
// gone, the held item at the item's angle.
#include "Objects182World.h"

namespace vgame::handlers {
void Object299_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class DroppedItem : public Objects182World {
protected:
    Self Item(double x, double y, double speed) {
        Self item = Make(Next("item"), 299, x, y);
        SetReal(Var(item, vrt::kVarSpeed), speed);
        SetInt(Var(item, vrt::kVarDirection), 0);
        SetInt(Var(item, vrt::kVarFriction), 0);
        SetInt(Var(item, 13), 2);
        SetInt(Var(item, vrt::kVarImageSpeed), 0);
        SetInt(Var(item, vrt::kVarImageAngle), 30);
        return item;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(DroppedItem, SlidIntoAWallItIsPushedBackAndStops) {
    Self item = Item(300, 300, 2);
    Self wall = Make(Next("wall"), 9, 312, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Object299_Step(item, item);
    EXPECT_EQ(N(item, vrt::kVarSpeed), 0);
    EXPECT_LT(N(item, vrt::kVarX), 300);
    EXPECT_GE(N(item, vrt::kVarX), 292);  // at most 8 pixels
    EXPECT_EQ(N(item, vrt::kVarY), 300);
}

TEST_F(DroppedItem, TheWaitCountsOnlyAtRest) {
    Self sliding = Item(300, 300, 1);
    for (int i = 0; i < 5; ++i) Object299_Step(sliding, sliding);
    EXPECT_EQ(N(sliding, 13), 2);
    EXPECT_EQ(N(sliding, vrt::kVarImageSpeed), 0);
    Self resting = Item(600, 300, 0);
    Object299_Step(resting, resting);
    Object299_Step(resting, resting);
    EXPECT_EQ(N(resting, 13), 0);
    EXPECT_EQ(N(resting, vrt::kVarImageSpeed), 0);
    Object299_Step(resting, resting);
    EXPECT_DOUBLE_EQ(N(resting, vrt::kVarImageSpeed), 0.35);
}

TEST_F(DroppedItem, HeldSpaceTurnsItIntoTheHeldItemOfThePlayersLook) {
    struct Case {
        int look;
        int scheme;    // global 19
        int held;      // 300, 301 or 0 for none
        bool pickedUp;
    };
    const Case cases[] = {{1, 0, 300, true},  {133, 0, 300, true}, {19, 0, 301, true},
                          {87, 0, 301, true}, {561, 0, 0, true},   {1, 1, 0, false}};
    world.KeyDown(32);
    world.Frames(1);  // the input manager takes the key in
    for (const Case& c : cases) {
        Fresh(19, c.scheme);
        Make(Next("player"), 0, 310, 300, c.look);  // within twice the item's size
        Self item = Item(300, 300, 0);
        Object299_Step(item, item);
        const std::string what = "look " + std::to_string(c.look) + ", scheme " + std::to_string(c.scheme);
        EXPECT_EQ(N(item, vrt::kVarImageXScale), 1) << what;  // read before the flush
        EXPECT_EQ(world.CountInstances(299), c.pickedUp ? 0 : 1) << what;
        EXPECT_EQ(world.CountInstances(0), c.pickedUp ? 0 : 1) << what;
        EXPECT_EQ(world.CountInstances(300), c.held == 300 ? 1 : 0) << what;
        EXPECT_EQ(world.CountInstances(301), c.held == 301 ? 1 : 0) << what;
        if (c.held != 0) {
            EXPECT_EQ(N(Of(c.held)[0], vrt::kVarImageAngle), 30) << what;
        }
        Clear({0, 44, 299, 300, 301});
    }
    world.KeyUp(32);
}

}  // namespace
}  // namespace vgame_test
