// The label's gamesim scenarios on the kit's world, each trace compared with
// the one kept beside it: the controls screen's key capture over pages 0 and
// 16, and object 341's sprite by mask.
#include "ScenarioTraces.h"

namespace vgame_test {
namespace {

TEST(Objects182bScenarios, KeyCaptureOverTwoPages) {
    ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "key-capture");
}

TEST(Objects182bScenarios, SpriteByMask) { ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "mask-sprite-341"); }

}  // namespace
}  // namespace vgame_test
