// The draw pass of a level room with the overlay control object (a text box
// open: bars, panel, portrait and lines) and 200 actors of objects 28, 30,
// 37 and 40, on the content pack and the recording back ends.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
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
void DrawPass(benchmark::State& state) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    if (world == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->EnterRoom(131);
    world->Create("overlay", 69, 0, 0);
    for (const auto& [slot, value] : {std::pair<int, const char*>{104, "45.0"}, {110, "180"}, {64, "180"},
                                      {67, "0"}, {174, "\"\""}, {210, "0"}, {238, "2"}, {7, "sprite 1"}})
        world->SetVariable("overlay", slot, value);
    world->Create("box", 68, 0, 0);
    world->SetVariable("box", 98, "0");
    const int objects[] = {28, 30, 37, 40};
    for (int i = 0; i < 200; ++i) {
        const std::string name = "a" + std::to_string(i);
        world->Create(name, objects[i % 4], 120 + (i % 20) * 52, 80 + (i / 20) * 56);
        world->SetVariable(name, 7, "sprite 22");
    }
    world->Frames(1);
    world->ClearTrace();
    for (auto _ : state) {
        world->DrawPass();
        world->ClearTrace();  // nobody reads it: no formatting
    }
    state.counters["instances"] = world->InstanceCount();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
BENCHMARK(DrawPass)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
