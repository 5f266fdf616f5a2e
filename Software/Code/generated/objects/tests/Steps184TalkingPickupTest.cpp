// Object 215, the talking pick-up: its gate and delay, the player frozen into
// the dialogue when near, the talking while the box is open, and the hand-over
// to a player facing it with the action input.
#include "Objects182World.h"

namespace vgame::handlers {
void Object215_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object215_Step;

class TalkingPickup : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(19, 0);
        Fresh(72, 0);
        Fresh(58, 2);
    }
};

TEST_F(TalkingPickup, TheGateAndTheDelay) {
    Make("player", 0, 310, 300, 100);
    Self pickup = Make("pickup", 215, 300, 300, 1);
    SetInt(Var(pickup, 85), 0);
    Object215_Step(pickup, pickup);
    EXPECT_EQ(Show(pickup, 63), "int 0");
    SetInt(Var(pickup, 85), 1);
    SetInt(Var(pickup, 61), 2);
    Object215_Step(pickup, pickup);
    EXPECT_EQ(Show(pickup, 61), "int 1");
    EXPECT_EQ(Show(pickup, 63), "int 0");
    world.Create("finish", 195, 0, 0);
    SetInt(Var(pickup, 61), 0);
    Object215_Step(pickup, pickup);
    EXPECT_EQ(Show(pickup, 63), "int 0") << "a finishing move is playing";
}

TEST_F(TalkingPickup, NearItFreezesThePlayerTalksAndThenHandsItselfOver) {
    Self player = Make("player", 0, 340, 300, 100);
    SetInt(Var(player, 49), 6);
    Self pickup = Make("pickup", 215, 300, 300, 1);
    SetInt(Var(pickup, 85), 1);
    SetInt(Var(pickup, 61), 0);
    Object215_Step(pickup, pickup);  // 40 away: phase 0 to 1 in one step, the box open
    EXPECT_EQ(Show(pickup, 63), "int 1");
    EXPECT_EQ(world.CountInstances(68), 1);
    EXPECT_EQ(Show(pickup, vrt::kVarSpriteIndex), "sprite 447");
    EXPECT_EQ(Var(pickup, vrt::kVarImageSpeed).ToReal(), 0.1);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(Count(Object<67>()), 1);
    Self frozen = All(Object<67>())[0];
    EXPECT_EQ(Show(frozen, 85) + " " + Show(frozen, 49) + " " + Show(frozen, 58), "int 0 int 6 int 2");
    EXPECT_EQ(G(72), "int 1");
    // The box closed: phase 2, every player active again; no input yet.
    Clear({68});
    Object215_Step(pickup, pickup);
    EXPECT_EQ(Show(pickup, 63), "int 2");
    EXPECT_EQ(Show(frozen, 85), "int 1");
    EXPECT_EQ(world.CountInstances(215), 1);
    // The frozen player faces it from 10 pixels holding the bound button (11,
    // mask 4096) in controller play.
    SetReal(Var(frozen, vrt::kVarX), 290.0);
    SetInt(Var(frozen, 43), 0);
    collisions->RegisterBody(frozen->GetRecord());
    bodies.push_back(frozen->GetId());
    Self swing = world.Create("swing", 21, 0, 0);
    SetInt(Var(swing, vrt::kVarSolid), 1);
    Fresh(19, 1);
    Fresh(606, 11);
    world.Pad(4096, true);
    ScriptedRandom draws(std::vector<double>(5000, 0.5));  // the item's own create draws many
    Object215_Step(pickup, pickup);
    world.Pad(4096, false);
    EXPECT_EQ(Show(frozen, 96), "int 0");
    EXPECT_EQ(Show(frozen, vrt::kVarSpriteIndex), "sprite 446");
    ASSERT_EQ(Count(Object<7>()), 1);
    EXPECT_EQ(Var(All(Object<7>())[0], vrt::kVarSpeed).ToReal(), 1.5);
    EXPECT_EQ(world.CountInstances(542), 1);
    EXPECT_EQ(Show(swing, vrt::kVarSolid), "int 0");
    EXPECT_EQ(G(56), "int 1");
    EXPECT_EQ(world.CountInstances(215), 0);
}

// With the instance pool full: the freeze makes no stand-in, yet marks
// global 72; the hand-over makes no item, yet draws its speed (the one draw)
// and the player still takes sprite 446.
TEST_F(TalkingPickup, AtTheInstanceLimitTheFreezeMarksTheSwapAndTheDropStillDraws) {
    Make("player", 0, 340, 300, 100);
    Self pickup = Make("pickup", 215, 300, 300, 1);
    SetInt(Var(pickup, 85), 1);
    SetInt(Var(pickup, 61), 0);
    ASSERT_GT(world.FillInstancePool(), 0);
    Object215_Step(pickup, pickup);
    EXPECT_EQ(Show(pickup, 63), "int 2");  // no text box could be made: the talk ends at once
    EXPECT_EQ(G(72), "int 1");
    Clear({2});
    EXPECT_EQ(world.CountInstances(0) + world.CountInstances(67), 0);
    Self holder = Make("holder", 67, 290, 300, 100);
    SetInt(Var(holder, 43), 0);
    collisions->RegisterBody(holder->GetRecord());
    bodies.push_back(holder->GetId());
    Fresh(19, 1);
    Fresh(606, 11);
    ASSERT_GT(world.FillInstancePool(), 0);
    world.Pad(4096, true);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Object215_Step(pickup, pickup);
    world.Pad(4096, false);
    EXPECT_EQ(draws.Taken(), 1);
    EXPECT_EQ(Show(holder, vrt::kVarSpriteIndex), "sprite 446");
    Clear({2});
    EXPECT_EQ(Count(Object<7>()), 0);
}

}  // namespace
}  // namespace vgame_test
