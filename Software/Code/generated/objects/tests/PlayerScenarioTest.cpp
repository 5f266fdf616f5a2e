// The player in room 131 of the content pack, frame by frame: holding the
// left button starts the strike once the cooldown has run down in the draw
// pass, the strike kills the actor ahead, and the kill leaves one popup and
// one body and scores base x (1 + multiplier).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"
#include "vrt/Neighbours.h"

namespace {

using namespace vgame;

int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

TEST(PlayerOnThePack, OneStrikeOneKillOnePopupOneBody) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    // The test world has no collision manager of its own: the runtime's is
    // installed for this room, so the placed instances get their boxes.
    auto collisions = std::make_unique<vrt::CollisionManager>();
    vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(collisions.get()));
    vrt::CollisionManager* previousManager = vrt::SetCollisionManager(collisions.get());
    struct Restore {
        std::unique_ptr<TestWorld>& world;
        vrt::CollisionService* service;
        vrt::CollisionManager* manager;
        ~Restore() {
            world.reset();
            vrt::SetCollisionManager(manager);
            vrt::Install(service);
        }
    } restore{world, previousService, previousManager};
    ASSERT_TRUE(world->EnterRoom(131));
    ASSERT_EQ(Count(Object<0>()), 1);
    // The pack's object records carry no collision flag yet: the road's
    // instances get their boxes here.
    collisions->SetUpRoomGrid(1280, 720, 64, 64);
    for (const ConstantRef& object : {Object<0>(), Object<6>(), Object<9>()})
        WithObject(object, nullptr, [&](Self s, Self) { collisions->RegisterBody(s->GetRecord()); });
    ASSERT_EQ(Count(Object<6>()), 1);
    Tmp held = Field(Object<0>(), vrt::kVarSpriteIndex);
    ASSERT_EQ(TestWorld::Show(held), "sprite 15");
    const double before = Global(105).ToReal();

    world->Mouse(900, 400);
    // The aim point the level control object keeps (globals 118 and 113):
    // straight to the right of the player, where the actor stands.
    ASSERT_TRUE(world->SetGlobal(118, "900"));
    ASSERT_TRUE(world->SetGlobal(113, "416"));
    world->Button(0, true);
    int killFrame = -1, popups = 0, bodies = 0;
    double multiplier = 0;
    for (int frame = 1; frame <= 60 && killFrame < 0; ++frame) {
        multiplier = Global(48).ToReal();  // as the strike of this frame reads it (no level object resets it here)
        world->Frames(1);
        if (Count(Object<6>()) == 0) {
            killFrame = frame;
            popups = Count(Object<24>());
            bodies = Count(Object<12>()) + Count(Object<201>());
        }
    }
    world->Button(0, false);
    RecordProperty("kill_frame", killFrame);
    ASSERT_GT(killFrame, 0) << "the actor was never killed";
    // Created at 20, the cooldown runs down once per drawn frame before the
    // held button's event can start the strike.
    EXPECT_GE(killFrame, 20);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(bodies, 1);
    // The actor shows sprite 43 (armed): a full kill.
    EXPECT_DOUBLE_EQ(Global(105).ToReal() - before, 200 * (1 + multiplier));
    EXPECT_EQ(world->ShowGlobal(130), "int 1");
    Tmp text = Field(Object<24>(), 83);
    EXPECT_EQ(TestWorld::Show(text).rfind("string \"+", 0), 0u);
    // The player stands where it stood; it now shows its strike.
    Tmp x = Field(Object<0>(), vrt::kVarX);
    EXPECT_EQ(x->ToReal(), 400);
}

}  // namespace
