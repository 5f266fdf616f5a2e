// The steps over frames, run through gamesim on the kit's rooms: object 240
// alone snapping its direction. The trace compared with the one kept beside
// the scenario.
#include "ScenarioTraces.h"

namespace {

TEST(Steps240aScenarios, Traces) { vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, "", VGAME_SCENARIOS, "lone-chaser"); }

}  // namespace
