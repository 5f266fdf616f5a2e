// The scenarios of the throwing player and the scoring enemy, run by gamesim
// on the content pack (whose collision manager gives their objects boxes)
// and compared with the traces kept beside them.
#include "ScenarioTraces.h"

namespace {

TEST(ObjectScenarios572, TracesOnThePack) {
    for (const char* scenario : {"throw-and-pick-up", "volley"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

}  // namespace
