// The light masks redrawn in the step, on the recording back end: object
// 496 with its 30 motes and 20 lights (instances of object 153), then object
// 499 with 20 beams (five lamps of object 500 with four beams each) and no
// beam ends. One iteration is one step of both.
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/SliceDrawing.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object496_Step(Self self, Self other);
void Object499_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;

void LightMaskSteps(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    Global(75).AssignSurface(vrt::Builtin_surface_create(672, 392));
    Self motes = world.Create("motes", 496, 0, 0);
    Self beams = world.Create("beams", 499, 0, 0);
    Var(beams, 237).AssignSurface(vrt::Builtin_surface_create(640, 360));
    SetInt(Var(beams, 413), 0);
    for (int i = 0; i < 20; ++i) {
        Self light = world.Create(NumberedName("l", i), 153, 40 + i * 30, 200);
        SetReal(Var(light, 314), 0.8);
        SetInt(Var(light, 252), 40);
    }
    for (int i = 0; i < 5; ++i) world.Create(NumberedName("b", i), 500, 100 + i * 100, 100);
    for (auto _ : state) {
        handlers::Object496_Step(motes, motes);
        handlers::Object499_Step(beams, beams);
        world.ClearTrace();  // nobody reads it: no formatting
    }
}
BENCHMARK(LightMaskSteps)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
