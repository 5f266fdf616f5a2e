// The label's scenarios on the content pack (a finishing move of object 205
// from creation to the new player; the brawler boss from the fade-in through
// the opening to a strike), their traces compared with the ones kept beside
// them; the checkpoint the boss's opening writes, restored: it holds global
// 584 = 1; and a finishing move's push-back on the pack's bodies.
#include "ScenarioTraces.h"
#include "PackPlayer.h"

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/EventTables.h"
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
    ASSERT_TRUE(world->EnterRoom(12, false));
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

// On the pack the new player character has a body: the finishing move's
// push-back moves it the full 16 pixels against the facing when nothing is
// in the way (the kit's worlds give it no body to move).
TEST(Steps184Scenarios, TheNewPlayerIsPushedBack16AgainstTheFacing) {
    struct Case {
        double angle, x, y;
    };
    for (const Case& c : {Case{0, 384, 300}, Case{90, 400, 316}}) {
        SCOPED_TRACE(c.angle);
        std::string error;
        std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(12, false));
        ASSERT_TRUE(world->DefineSprite(1400, 32, 32, 40));
        Self m = world->Create("m", 209, 400, 300);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(world->SetVariable("m", 7, "sprite 1400"));
        ASSERT_TRUE(world->SetVariable("m", 28, "8.0"));
        SetReal(Var(m, vrt::kVarImageAngle), c.angle);
        StepHandlerOf(209)(m, m);
        vgame_test::ExpectPackPlayerAt(c.x, c.y);
    }
}

}  // namespace
