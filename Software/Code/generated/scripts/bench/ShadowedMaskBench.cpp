// The worn mask with its shadow drawn for 200 characters, once per view of
// the kit's room (one view), on the recording back ends: each character with
// its offsets filled for eight frames and an animation frame of its own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vgame/Scripts.h"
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
void DrawSpriteWithShadow200(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    world.DefineSprite(237, 16, 16, 27);
    world.DefineSprite(1, 16, 16, 8);
    world.SetGlobal(58, "7");
    std::vector<Self> figures;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "f" + std::to_string(i);
        Self f = world.Create(name, 12, 40 + (i % 20) * 60, 40 + (i / 20) * 60);
        world.SetVariable(name, 7, "sprite 1");
        world.SetVariable(name, 28, std::to_string(i % 8));
        world.SetVariable(name, 10, std::to_string(i % 360));
        for (uint32_t frame = 0; frame < 8; ++frame) {
            world.SetElement(name, 53, frame, std::to_string(frame + 2));
            world.SetElement(name, 52, frame, std::to_string(3 - static_cast<int>(frame)));
        }
        figures.push_back(f);
    }
    world.ClearTrace();
    Tmp reset = Int(1);
    std::string shown, error;
    for (auto _ : state) {
        for (Self f : figures) RunScript(scripts::DrawSpriteWithShadow, f, f, reset);
        // Untimed: a world call collects the recorded draws, which are then
        // dropped unread (no formatting).
        state.PauseTiming();
        world.CallScript("none", "GetLevelTargetScore", {}, shown, error);
        world.ClearTrace();
        state.ResumeTiming();
    }
    state.counters["instances"] = static_cast<double>(figures.size());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
BENCHMARK(DrawSpriteWithShadow200)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
