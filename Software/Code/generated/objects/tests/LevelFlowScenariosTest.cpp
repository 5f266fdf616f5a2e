// The level flow over frames, run through gamesim on the kit's rooms: the
// level select from its create to the start of an entry, and a level's end
// (the tally, the mask reveal, the next title card); their traces compared
// with the ones kept beside the scenarios.
#include "ScenarioTraces.h"

namespace {

TEST(LevelFlowScenarios, Traces) {
    for (const char* scenario : {"level-select", "level-end"})
        vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
