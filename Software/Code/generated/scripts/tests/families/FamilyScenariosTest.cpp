// The family scripts over gamesim scenarios on the kit's rooms, each trace
// compared with the one kept beside it (tests/game-families/).
#include "../../../objects/tests/ScenarioTraces.h"

namespace {

TEST(FamilyScenarios, Traces) {
    for (const char* scenario : {"kill"}) vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, "", VGAME_SCENARIOS, scenario);
}

}  // namespace
