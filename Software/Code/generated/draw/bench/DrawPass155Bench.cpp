// One draw pass of 300 instances of objects 155-346 on the kit's world and
// its recording back ends: 100 shadowed template members, 100 glow sprites
// and 100 queued markers (with their underlays), the queue drawn in the pass
// (one instance lies above the queue's depth).
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void DrawPass155(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    for (int sprite : {22, 184, 277, 1477, 1479, 1482, 1492}) world.DefineSprite(sprite, 16, 16, 8);
    world.SetGlobal(19, "1");  // controller play: every marker gets its underlay
    const int objects[] = {173, 194, 213, 165, 234, 237, 215, 299, 328};
    for (int i = 0; i < 300; ++i) {
        const std::string name = "i" + std::to_string(i);
        world.Create(name, objects[(i / 34) % 9], 40 + (i % 25) * 50, 40 + (i / 25) * 55);
        world.SetVariable(name, 7, "sprite 22");
        world.SetVariable(name, 63, "2");
    }
    // One instance drawn above depth -100, so the pass draws the queue when it reaches it.
    world.SetVariable("i0", 24, "-200");
    world.Frames(1);
    world.ClearTrace();
    for (auto _ : state) {
        world.DrawPass();
        world.ClearTrace();  // nobody reads it: no formatting
    }
    state.counters["instances"] = world.InstanceCount();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
BENCHMARK(DrawPass155)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
