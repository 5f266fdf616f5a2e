// The complete listing written into one text box (1,228 rows): the refill
// object 580 makes of every open box in one step when the scheme changes.
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

void ListingFill(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(131);
    Self box = world.Create("box", 68, 0, 0);
    world.Create("portrait", 1, 0, 0);
    world.SetGlobal(778, "1");
    Tmp number = Int(0);
    Tmp target = InstanceRef(box);
    for (auto _ : state) {
        RunScript(scripts::FillTextBoxLines, box, box, number, target);
        world.ClearTrace();
    }
}
BENCHMARK(ListingFill)->Unit(benchmark::kMillisecond);

}  // namespace
