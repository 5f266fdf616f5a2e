// The family's pickup over frames on the content pack (the pack's records
// give the member and the item their bodies): the gamesim scenario beside
// the block's other scenarios, its trace compared with the one kept there.
#include "../../../objects/tests/ScenarioTraces.h"

namespace {

TEST(Block4Scenarios, FamilyPickupOnThePack) { vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "family-pickup"); }

}  // namespace
