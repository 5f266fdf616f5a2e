// The second half's steps over frames, run through gamesim on the kit's
// rooms: object 323's delayed frames. The trace compared with the one kept
// beside the scenario.
#include "ScenarioTraces.h"

namespace {

TEST(Steps240bScenarios, DelayedFrames) {
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "delayed-frames");
}

}  // namespace
