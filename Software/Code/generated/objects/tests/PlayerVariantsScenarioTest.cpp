// The carrying player over frames, run through gamesim on the kit's rooms:
// ten hits bring its counter to 0, and alarm 1 turns it back into object 0;
// and a thrown body on the content pack rebounding from a wall block and
// bursting on a leaf. Each trace compared with the one kept beside it.
#include "ScenarioTraces.h"

namespace {

TEST(PlayerVariantsScenarios, Traces) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "carrier-hits");
    vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "thrown-body");
}

}  // namespace
