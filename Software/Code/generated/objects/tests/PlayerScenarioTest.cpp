// The player in room 131 of the content pack, frame by frame: holding the
// left button starts the strike once the cooldown has run down in the draw
// pass, the strike kills the actor ahead, and the kill leaves one popup and
// one body and scores base x (1 + multiplier). Leaving the room gives every
// value of the visit back to the pools.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"
#include "vrt/Neighbours.h"
#include "vrtkit/FakeGame.h"
#include "vrt/Runtime.h"

namespace {

using namespace vgame;

int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

class PlayerOnThePack : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_NE(vrt::ActiveCollisionManager(), nullptr);
    }
    void EnterRoom131() {
        ASSERT_TRUE(world->EnterRoom(131));
        // The pack's collision flags give the road's instances their bodies.
        for (const ConstantRef& object : {Object<0>(), Object<6>(), Object<9>()})
            WithObject(object, nullptr, [&](Self s, Self) { ASSERT_NE(s->GetRecord()->collisionBody, nullptr); });
        // The pack hides the actor behind a column, out of reach; these cases
        // are about one strike, so it stands 40 px ahead of the player (at
        // 400, 400), within the strike's reach.
        WithObject(Object<6>(), nullptr, [&](Self s, Self) { SetReal(Var(s, vrt::kVarX), 440); });
        // The pointer right of the window's centre at its height: the level
        // control object's draw turns it into the aim point (globals 118 and
        // 113) straight right of the player, where the actor stands.
        world->Mouse(900, 360);
    }
    // Holds the left button until the actor is gone; the frame of the kill,
    // or -1. The counts are those right after the kill frame.
    int StrikeUntilKill(double& multiplier, int& popups, int& bodies) {
        world->Button(0, true);
        int killFrame = -1;
        for (int frame = 1; frame <= 60 && killFrame < 0; ++frame) {
            multiplier = Global(48).ToReal();  // as this frame's strike reads it
            world->Frames(1);
            if (Count(Object<6>()) == 0) {
                killFrame = frame;
                popups = Count(Object<24>());
                bodies = Count(Object<12>()) + Count(Object<201>());
            }
        }
        world->Button(0, false);
        return killFrame;
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(PlayerOnThePack, OneStrikeOneKillOnePopupOneBody) {
    EnterRoom131();
    ASSERT_EQ(Count(Object<0>()), 1);
    ASSERT_EQ(Count(Object<6>()), 1);
    Tmp held = Field(Object<0>(), vrt::kVarSpriteIndex);
    ASSERT_EQ(TestWorld::Show(held), "sprite 15");
    const double before = Global(105).ToReal();
    double multiplier = 0;
    int popups = 0, bodies = 0;
    const int killFrame = StrikeUntilKill(multiplier, popups, bodies);
    RecordProperty("kill_frame", killFrame);
    ASSERT_GT(killFrame, 0) << "the actor was never killed";
    // Created at 20, the cooldown runs down once per drawn frame before the
    // held button's event can start the strike; the next step kills.
    EXPECT_EQ(killFrame, 21);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(bodies, 1);
    // The actor shows sprite 43 (armed): a full kill.
    EXPECT_DOUBLE_EQ(Global(105).ToReal() - before, 200 * (1 + multiplier));
    EXPECT_EQ(world->ShowGlobal(130), "int 1");
    Tmp text = Field(Object<24>(), 83);
    EXPECT_EQ(TestWorld::Show(text).rfind("string \"+", 0), 0u);
    // The player stands where it stood (every probe moved it back).
    Tmp x = Field(Object<0>(), vrt::kVarX);
    EXPECT_EQ(x->ToReal(), 400);
}

TEST_F(PlayerOnThePack, LeavingRoom131GivesTheVisitsValuesBack) {
    double multiplier = 0;
    int popups = 0, bodies = 0;
    // A first visit makes what lives on (object tables, cached handles).
    EnterRoom131();
    ASSERT_GT(StrikeUntilKill(multiplier, popups, bodies), 0);
    ASSERT_TRUE(world->EnterRoom(174));
    world->Frames(1);
    vrt::ResetGlobalVariableTable(vrt::Globals());
    const vrtkit::PoolLevels baseline = vrtkit::PoolLevels::Now();
    EnterRoom131();
    ASSERT_GT(StrikeUntilKill(multiplier, popups, bodies), 0);
    world->Frames(30);  // the kill products live a while
    ASSERT_TRUE(world->EnterRoom(174));
    world->Frames(1);
    EXPECT_EQ(world->InstanceCount(), 0);
    vrt::ResetGlobalVariableTable(vrt::Globals());
    EXPECT_EQ(vrtkit::PoolLevels::Now(), baseline);
}

}  // namespace
