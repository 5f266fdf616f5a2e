// One level frame (draw and step passes, input events, collisions) of room
// 131 on the content pack with 200 grid-path actors, on the recording back
// ends: the player holds the left button and walks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

void LevelFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    if (world == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The world on the pack runs on the program's collision manager; the
    // pack's collision flags give the instances their bodies.
    world->EnterRoom(131);
    // 199 more actors on a grid away from the player (one stands 40 px ahead).
    for (int i = 0; i < 199; ++i) world->Create(NumberedName("a", i), 6, 120 + (i % 20) * 52, 80 + (i / 20) * 56);
    world->SetGlobal(118, "900");
    world->SetGlobal(113, "416");
    world->Mouse(900, 400);
    world->Button(0, true);
    world->KeyDown('D');
    for (auto _ : state) {
        world->Frames(1);
        world->ClearTrace();  // nobody reads it: no formatting
    }
    state.counters["instances"] = world->InstanceCount();
}
BENCHMARK(LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
