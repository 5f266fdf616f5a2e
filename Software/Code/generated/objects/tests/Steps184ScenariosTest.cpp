// The label's scenarios on the content pack (a finishing move of object 205
// from creation to the new player; the brawler boss from the fade-in through
// the opening to a strike), their traces compared with the ones kept beside
// them; and the checkpoint the boss's opening writes, restored: it holds
// global 584 = 1.
#include "ScenarioTraces.h"

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/TestWorld.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

TEST(Steps184Scenarios, TracesOnThePack) {
    for (const char* scenario : {"finishing-move-205", "brawler-boss"})
        vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

TEST(Steps184Scenarios, TheBossCheckpointHoldsTheMarker) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(12));
    ASSERT_TRUE(world->SetGlobal(584, "0"));
    ASSERT_NE(world->Create("level", 1, 0, 0), nullptr);
    ASSERT_NE(world->Create("player", 0, 300, 300), nullptr);
    ASSERT_NE(world->Create("boss", 193, 600, 300), nullptr);
    ASSERT_TRUE(world->SetVariable("boss", 63, "0"));
    ASSERT_TRUE(world->SetVariable("level", 64, "180"));
    world->Frames(1);
    EXPECT_EQ(world->ShowVariable("boss", 63), "int 1");
    EXPECT_EQ(world->ShowGlobal(584), "int 0");
    ASSERT_NE(world->ShowFile("tempsave.sav"), "none");
    SetText(*vrt::Builtins().load_request.value, U"tempsave.sav");
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(world->ShowGlobal(584), "int 1");
}

}  // namespace
