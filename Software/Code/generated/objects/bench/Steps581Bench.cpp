// Object 589's step with 200 opponents none in contact, then object 590's
// repaint of the light surface with 20 lamps, on the content pack's room 131
// and the recording back ends.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"

namespace vgame::handlers {
void Object589_Step(Self self, Self other);
void Object590_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;

void PlayerStepAndLightRepaint(benchmark::State& state) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    if (world == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->EnterRoom(131);
    Self player = world->Create("player", 589, 40, 40);
    Self overlay = world->Create("overlay", 590, 0, 0);
    if (player == nullptr || overlay == nullptr) {
        state.SkipWithError("no player or overlay");
        return;
    }
    world->SetGlobal(19, "0");
    world->SetVariable("player", 7, "sprite 375");  // the strike probe walks every opponent
    for (int i = 0; i < 200; ++i) world->Create(NumberedName("a", i), 6, 200 + (i % 20) * 52, 200 + (i / 20) * 56);
    for (int i = 0; i < 20; ++i) {
        Self lamp = world->Create(NumberedName("l", i), 153, 100 + i * 40, 120);
        if (lamp == nullptr) continue;
        SetInt(Var(lamp, 314), 1);
        SetInt(Var(lamp, 252), 48);
        Var(lamp, 102).AssignColor(*vrt::Builtins().c_white.value->GetColor());
    }
    for (auto _ : state) {
        SetInt(Var(player, vrt::kVarX), 40);
        SetInt(Var(player, vrt::kVarY), 40);
        handlers::Object589_Step(player, player);
        handlers::Object590_Step(overlay, overlay);
        world->ClearTrace();
    }
    state.counters["instances"] = world->InstanceCount();
}
BENCHMARK(PlayerStepAndLightRepaint)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
