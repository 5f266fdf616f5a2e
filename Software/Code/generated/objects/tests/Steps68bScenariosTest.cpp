// The swing and the finisher over frames on the content pack, run through
// gamesim against the traces kept beside the scenarios.
#include "ScenarioTraces.h"

namespace {

TEST(FinisherAndSwingScenarios, OnThePack) {
    for (const char* scenario : {"swing-173", "finisher-112"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

}  // namespace
