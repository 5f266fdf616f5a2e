// The steps over frames, run through gamesim on the kit's rooms: object 240
// alone snapping its direction; on the content pack: the encounter with
// object 298 from the fade-in to the strike that kills it. The trace compared with the one kept beside
// the scenario.
#include "ScenarioTraces.h"

namespace {

TEST(Steps240aScenarios, Traces) { vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "lone-chaser"); }

TEST(Steps240aScenarios, OpponentEncounterOnThePack) {
    vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "opponent-encounter");
}

}  // namespace
