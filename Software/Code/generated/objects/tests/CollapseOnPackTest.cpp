// The collapse trigger over frames on the content pack, run through gamesim
// against the trace kept beside the scenario: the trigger's box (its object
// line) meets the player inside it.
#include "ScenarioTraces.h"

namespace {

TEST(CollapseOnPack, ThrowsOutOnlyThePlayerInsideTheTrigger) {
    vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "collapse-on-pack");
}

}  // namespace
