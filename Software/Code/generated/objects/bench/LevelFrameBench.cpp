// One frame of the level room (131) with 200 grid-path actors and the
// player: the step and draw passes of the world on the recording back end.
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/TestWorld.h"

namespace {

void LevelFrameWith200Actors(benchmark::State& state) {
    vgame::TestWorld world;
    if (!world.EnterRoom(131)) {
        state.SkipWithError("no room 131");
        return;
    }
    world.Create("player", 44, 640, 360);
    for (int i = 0; i < 200; ++i)
        world.Create("actor" + std::to_string(i), 6, 40 + (i % 20) * 60, 40 + (i / 20) * 64);
    world.Frames(1);
    for (auto _ : state) {
        world.Frames(1);
        world.Trace().clear();
    }
    state.counters["instances"] = world.InstanceCount();
}
BENCHMARK(LevelFrameWith200Actors)->Unit(benchmark::kMillisecond);

}  // namespace
