// The room-exit door and the dormant enemies over frames on the content
// pack, run through gamesim against the traces kept beside the scenarios.
#include "ScenarioTraces.h"

namespace {

TEST(DoorAndDormantScenarios, OnThePack) {
    for (const char* scenario : {"dormant-wakes", "door-exit"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

}  // namespace
