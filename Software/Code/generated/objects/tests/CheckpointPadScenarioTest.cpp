// The checkpoint pad of room 91 over frames on the content pack: the trace
// of its save after its first 80 steps, compared with the one kept beside the
// scenario; and the state it stored, restored: it holds the marker 584 = 1,
// the player's `persistent` 0 and the pad's record of its save.
#include "ObjectsZeroWorld.h"
#include "ScenarioTraces.h"

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/TestWorld.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

TEST(CheckpointPadScenario, SavesOnceAfter80Steps) {
    vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "checkpoint-pad");
}

TEST(CheckpointPadScenario, TheStoredStateHoldsTheMarkerAndThePlayersFlagAt0) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(91));
    ASSERT_NE(world->Create("player", 0, 300, 300), nullptr);
    ASSERT_NE(world->Create("pad", 321, 300, 300), nullptr);
    ASSERT_TRUE(world->SetVariable("player", 35, "1"));
    world->Frames(80);
    ASSERT_EQ(world->ShowFile("tempsave.sav"), "none");
    world->Frames(1);
    ASSERT_NE(world->ShowFile("tempsave.sav"), "none");
    EXPECT_EQ(world->ShowGlobal(584), "int 0");
    EXPECT_EQ(world->ShowVariable("player", 35), "int 0");
    // The running game changed after the save: the restore brings back the stored values.
    ASSERT_TRUE(world->SetVariable("player", 35, "1"));
    ASSERT_TRUE(world->SetVariable("pad", 469, "0"));
    ASSERT_TRUE(world->SetGlobal(584, "0"));
    SetText(*vrt::Builtins().load_request.value, U"tempsave.sav");
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(world->ShowGlobal(584), "int 1");
    const std::vector<Self> players = vgame_test::Of(0), pads = vgame_test::Of(321);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(TestWorld::Show(Var(players[0], vrt::kVarPersistent)), "int 0");
    EXPECT_EQ(TestWorld::Show(Var(pads[0], 469)), "int 1");
}

}  // namespace
