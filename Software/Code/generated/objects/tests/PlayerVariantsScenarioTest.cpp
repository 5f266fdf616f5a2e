// The carrying player over frames, run through gamesim on the kit's rooms:
// ten hits bring its counter to 0, and alarm 1 turns it back into object 0;
// the trace compared with the one kept beside the scenario.
#include "ScenarioTraces.h"

namespace {

TEST(PlayerVariantsScenarios, Traces) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, "", VGAME_SCENARIOS, "carrier-hits");
}

}  // namespace
