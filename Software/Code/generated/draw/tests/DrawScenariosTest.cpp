// The screens of objects 635-874 over frames, through gamesim on the kit's
// rooms: each scenario's trace compared with the one kept beside it.
#include "../../objects/tests/ScenarioTraces.h"

namespace {

TEST(Draw635Scenarios, TracesOnTheKitsRooms) {
    for (const char* scenario : {"interlude", "store-choice"})
        vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
