// The full-screen light layers painted every step, on the kit's recording
// back ends: the darkness overlay (152) and the lighting layer (177), each
// with 20 lights and a player character.
#include <benchmark/benchmark.h>

#include <string>

#include "vgame/Constants.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object152_Step(Self self, Self other);
void Object177_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;

// A layer object of `layer` with 20 lights of `light` (radius or size 20,
// full intensity) and one player character, then its step run each pass.
void LightLayer(benchmark::State& state, int layer, int light, void (*step)(Self, Self)) {
    TestWorld world;
    if (!world.EnterRoom(12)) {
        state.SkipWithError("no room 12");
        return;
    }
    Global(75).AssignSurface(vrt::Builtin_surface_create(1280, 720));
    for (int i = 0; i < 20; ++i) {
        const std::string name = NumberedName("l", i);
        world.Create(name, light, 40 + i * 60, 200 + (i % 4) * 100);
        world.SetVariable(name, 314, "1");
        world.SetVariable(name, 252, "20");
    }
    world.Create("p", 0, 640, 360);
    Self self = world.Create("layer", layer, 0, 0);
    for (auto _ : state) {
        step(self, self);
        world.ClearTrace();  // nobody reads it: no formatting
    }
}

void DarknessOverlay20(benchmark::State& state) { LightLayer(state, 152, 153, handlers::Object152_Step); }
void LightingLayer20(benchmark::State& state) { LightLayer(state, 177, 178, handlers::Object177_Step); }
BENCHMARK(DarknessOverlay20)->Unit(benchmark::kMicrosecond);
BENCHMARK(LightingLayer20)->Unit(benchmark::kMicrosecond);

}  // namespace
