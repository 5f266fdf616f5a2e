// The gamesim scenarios of the steps of objects 457-580 (tests/game-steps-457/),
// each run on the kit's world, its trace compared with the one kept beside it.
#include "ScenarioTraces.h"

namespace {

TEST(Steps457Scenarios, TracesAsKept) {
    for (const char* scenario : {"strike-results", "encounter-boss"})
        vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
