// The steps of objects 773-874 on the content pack: the gamesim scenarios of
// tests/game-steps-773 against their kept traces, and the finishing move's
// push-back, which needs the pack's bodies (the kit's new player has none).
#include "ScenarioTraces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

TEST(Steps773Scenarios, TracesOnThePack) {
    for (const char* scenario : {"finish-773", "puzzle-799", "paged-box-pad"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

// With nothing solid behind it the new player slides the full 16 pixels
// against the move's facing.
TEST(Steps773Scenarios, FinishPushesThePlayerBack16PixelsWithNothingBehind) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(174));
    ASSERT_TRUE(world->DefineSprite(1400, 32, 32, 40));
    ASSERT_NE(world->Create("move", 773, 300, 100), nullptr);
    ASSERT_TRUE(world->SetVariable("move", 7, "sprite 1400"));
    ASSERT_TRUE(world->SetVariable("move", 10, "0.0"));
    ASSERT_TRUE(world->SetVariable("move", 28, "8.0"));
    world->QueueRandom(std::vector<double>(20, 0.5));
    ASSERT_TRUE(world->FireEvent("move", 3, 0));
    std::vector<Self> players;
    WithObject(Object<0>(), nullptr, [&](Self s, Self) { players.push_back(s); });
    ASSERT_EQ(players.size(), 1u);
    ASSERT_NE(players[0]->GetRecord()->collisionBody, nullptr) << "the pack gives the player a body";
    EXPECT_EQ(X(players[0]), 284);
    EXPECT_EQ(Y(players[0]), 100);
}

}  // namespace
