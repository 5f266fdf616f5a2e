// One step of the grid-path family's item search: 50 members, each due to
// search (countdown 0), over 30 items, on the runtime's collision manager
// with 16 x 16 boxes. Side by side: every item passes the tests (each
// member takes the nearest at once), and no item passes (a wall of object 9
// between the members and the items: every member ranks and traces all 30).
// One iteration is the 50 calls of UpdateFamilyBehaviour of one step: every
// member due at once (the countdown reset to 0 before each call), or the
// countdowns left to run as the game runs them, spread over eleven steps (a
// member searches one call in eleven; about five members a step).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestCollisions.h"
#include "vgame/TestWorld.h"
#include "vrt/InstanceTable.h"

namespace {

using namespace vgame;

void Search(benchmark::State& state, bool walled, bool spread) {
    TestWorld world;
    if (!world.EnterRoom(12)) {
        state.SkipWithError("no room 12");
        return;
    }
    std::vector<Self> members;
    {
        TestCollisions collisions(world);
        for (int i = 0; i < 50; ++i)
            members.push_back(collisions.Solid(NumberedName("m", i), 3, 40 + 20 * (i % 10), 40 + 40 * (i / 10)));
        for (int i = 0; i < 30; ++i) {
            Self item = collisions.Solid(NumberedName("i", i), 7, 700 + 30 * (i % 6), 40 + 40 * (i / 6));
            SetInt(Var(item, vrt::kVarImageIndex), 2);
        }
        if (walled) {
            for (int row = 0; row < 20; ++row) collisions.Solid(NumberedName("w", row), 9, 500, 16 * row);
        }
        for (size_t i = 0; i < members.size(); ++i) SetInt(Var(members[i], 97), static_cast<int32_t>(i % 11));
        int64_t found = 0;
        for (auto _ : state) {
            for (Self m : members) {
                SetInt(Var(m, 170), 0);
                if (!spread) SetInt(Var(m, 97), 0);
                RunScript(scripts::UpdateFamilyBehaviour, m, m);
                found += EqInt(Var(m, 170), 1) ? 1 : 0;
            }
        }
        state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    }
}

void FamilySearchAllPass(benchmark::State& state) { Search(state, false, false); }
void FamilySearchNonePasses(benchmark::State& state) { Search(state, true, false); }
void FamilySearchAllPassSpread(benchmark::State& state) { Search(state, false, true); }
void FamilySearchNonePassesSpread(benchmark::State& state) { Search(state, true, true); }
BENCHMARK(FamilySearchAllPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(FamilySearchNonePasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(FamilySearchAllPassSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(FamilySearchNonePassesSpread)->Unit(benchmark::kMicrosecond);

}  // namespace
