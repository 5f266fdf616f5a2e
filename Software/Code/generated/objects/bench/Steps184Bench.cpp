// One step of 100 grid-path actors of objects 234-239 among 200 blocker
// instances on the kit's recording back ends: each actor's step handler
// switches the blockers solid and back (twice for the melee chaser's chase).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/EventTables.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

void ActorSteps(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    const int blockers[] = {38, 39, 55, 57};
    for (int i = 0; i < 200; ++i)
        world.Create(NumberedName("b", i), blockers[i % 4], 40 + (i % 25) * 48, 40 + (i / 25) * 80);
    world.Create("player", 0, 1200, 700);
    world.SetGlobal(48, "1");
    std::vector<std::pair<Self, vrt::EventHandler>> actors;
    for (int i = 0; i < 100; ++i) {
        const int object = 234 + i % 6;
        Self a = world.Create(NumberedName("a", i), object, 64 + (i % 20) * 56, 64 + (i / 20) * 120);
        actors.emplace_back(a, StepHandlerOf(object));
    }
    for (auto _ : state) {
        for (auto& [self, step] : actors) step(self, self);
        world.ClearTrace();
    }
    state.counters["actors"] = static_cast<double>(actors.size());
}
BENCHMARK(ActorSteps)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
