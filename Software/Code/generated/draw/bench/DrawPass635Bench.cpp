// One draw pass of 300 instances of objects 635-874 on the kit's world and
// its recording back ends: shadowed sprite rows, masked and layered figures,
// the player character 694 and the glow figures 679 and 834, mixed.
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
void DrawPass635(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    for (int sprite : {22, 237, 342, 813, 1234, 1116}) world.DefineSprite(sprite, 16, 16, 8);
    world.SetGlobal(72, "1");  // the mask overlay on
    const int objects[] = {635, 745, 827, 639, 776, 671, 747, 694, 679, 834};
    for (int i = 0; i < 300; ++i) {
        const std::string name = "i" + std::to_string(i);
        world.Create(name, objects[(i / 30) % 10], 40 + (i % 25) * 50, 40 + (i / 25) * 55);
        world.SetVariable(name, 7, "sprite 22");
        world.SetVariable(name, 72, "1");
    }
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
BENCHMARK(DrawPass635)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
