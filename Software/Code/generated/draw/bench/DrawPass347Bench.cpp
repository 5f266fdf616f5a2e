// One draw pass of 300 instances of objects 347-634 on the kit's world and
// the recording back ends: the shadowed sprite rows, the legged walkers, the
// proximity highlights, the hue-cycling sprites, the glowing armed actors and
// the steered legged character.
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

void DrawPass347(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    const int objects[] = {390, 404, 494, 354, 592, 593, 595, 535, 536, 537, 588, 603, 347, 348, 349, 350};
    for (int i = 0; i < 300; ++i) {
        const std::string name = NumberedName("i", i);
        const int object = i < 20 ? 589 : objects[i % 16];
        world.Create(name, object, 40 + (i % 25) * 48, 40 + (i / 25) * 52);
        world.SetVariable(name, 7, "sprite 22");
        world.SetVariable(name, 35, "0");
        world.SetVariable(name, 84, "1");
    }
    world.SetGlobal(19, "0");
    world.Create("player", 44, 640, 360);
    world.DrawPass();
    world.ClearTrace();
    for (auto _ : state) {
        world.DrawPass();
        world.ClearTrace();  // nobody reads it: no formatting
    }
    state.counters["instances"] = world.InstanceCount();
}
BENCHMARK(DrawPass347)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
