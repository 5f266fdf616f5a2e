// The family scripts over gamesim scenarios on the kit's rooms (and one on
// the content pack), each trace compared with the one kept beside it
// (tests/game-families/).
#include "../../../objects/tests/ScenarioTraces.h"

namespace {

TEST(FamilyScenarios, Traces) {
    for (const char* scenario : {"kill", "watcher", "lone-figure"})
        vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

// On the content pack's bodies: a window between the watcher and the player.
TEST(FamilyScenarios, TheWatcherSeesThroughAWindowOnThePack) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {"--pack", VGAME_CONTENT_WAD, "--kit-texts"}, VGAME_SCENARIOS,
                                   "watcher-window");
}

}  // namespace
