// The runtime's event lookup over the generated tables: a mix of direct
// pairs (create, step, draw) and dispatched ones (alarms, collisions, keys,
// inherited entries, misses).
#include <benchmark/benchmark.h>

#include <array>

#include "vgame/EventTables.h"
#include "vgame/Install.h"
#include "vrt/Events.h"

namespace {

struct Pair {
    int object, kind, number;
};

const std::array<Pair, 16> kMix = {{
    {0, 0, 0},   {43, 3, 0},  {10, 8, 0},   {20, 9, 13}, {31, 4, 747}, {41, 7, 7},  {69, 2, 2},  {0, 2, 0},
    {8, 4, 420}, {38, 3, 2},  {1, 9, 69},   {2, 7, 4},   {20, 5, 68},  {0, 9, 1},   {53, 6, 53}, {300, 3, 1},
}};

void FindEventHandlerMix(benchmark::State& state) {
    vrt::CompiledGameService* previous = vgame::Install();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = kMix[i++ & 15];
        benchmark::DoNotOptimize(vrt::FindEventHandler(p.object, p.kind, p.number));
    }
    vrt::Install(previous);
}
BENCHMARK(FindEventHandlerMix);

// The same mix answered by the per-object switch functions the flat table
// was made from, for comparison under the same machine load.
void SwitchDispatchMix(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = kMix[i++ & 15];
        const vgame::Dispatcher d = vgame::kDispatcherTable[p.object];
        benchmark::DoNotOptimize(d != nullptr ? d(p.kind, p.number) : vrt::EventHandler());
    }
}
BENCHMARK(SwitchDispatchMix);

void FlatDispatchMix(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = kMix[i++ & 15];
        benchmark::DoNotOptimize(vgame::DispatchOf(p.object, p.kind, p.number));
    }
}
BENCHMARK(FlatDispatchMix);

}  // namespace
