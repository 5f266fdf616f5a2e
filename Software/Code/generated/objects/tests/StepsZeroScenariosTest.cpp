// The step handlers of objects 0-63 over frames on the content pack, whose
// records give the instances their collision bodies: each scenario's trace
// compared with the one kept beside it.
#include "ScenarioTraces.h"

#include <gtest/gtest.h>

namespace {

TEST(StepsZeroScenarios, TracesOnThePack) {
    for (const char* scenario : {"downed-kill", "thrown-weapon"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

}  // namespace
