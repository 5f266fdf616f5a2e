// The scenarios of objects 658-772 run through gamesim on the kit's rooms,
// their traces compared with the ones kept beside them: the scripted
// encounter through its six states to the takeover's award and the returned
// player; the date card from its start to its end.
#include "ScenarioTraces.h"

namespace vgame_test {
namespace {

TEST(Steps658Scenarios, TracesAsKept) {
    for (const char* scenario : {"encounter-677", "date-card-716"})
        ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
}  // namespace vgame_test
