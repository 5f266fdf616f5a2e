// The scenarios of objects 581-656 run by gamesim on the content pack (whose
// collision manager gives their objects boxes), their traces compared with
// the ones kept beside them: object 589's strike probe through a pane and
// three opponents, the second behind a wall; the level exit's take-in, its
// animation to frame 15 and the level end through object 1; object 589 as
// the pusher of a swinging leaf that strikes an actor.
#include "ScenarioTraces.h"

namespace {

TEST(Steps581Scenarios, TracesOnThePack) {
    for (const char* scenario : {"strike-589", "exit-633", "leaf-push-589"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

}  // namespace
