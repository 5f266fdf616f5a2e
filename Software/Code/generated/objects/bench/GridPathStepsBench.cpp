// One step of 100 grid-path members (objects 240 and 346-350, twenty of each
// kind less the ones the grid leaves out) among 200 blockers (objects 38, 39,
// 55-58) on the content pack's recording back ends: the handlers alone, each
// switching the blockers solid and back around its place tests, the player
// far off so the chase, sight and strike paths are taken as in a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vgame/TestWorld.h"

namespace vgame::handlers {
void Object240_Step(Self self, Self other);
void Object346_Step(Self self, Self other);
void Object347_Step(Self self, Self other);
void Object348_Step(Self self, Self other);
void Object349_Step(Self self, Self other);
void Object350_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;
using Handler = void (*)(Self, Self);

void GridPathMembersStep(benchmark::State& state) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    if (world == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->EnterRoom(131);
    const int blockers[] = {38, 39, 55, 56, 57, 58};
    for (int i = 0; i < 200; ++i)
        world->Create(NumberedName("b", i), blockers[i % 6], 40 + (i % 25) * 48, 40 + (i / 25) * 80);
    const std::pair<int, Handler> members[] = {{240, handlers::Object240_Step}, {346, handlers::Object346_Step},
                                               {347, handlers::Object347_Step}, {348, handlers::Object348_Step},
                                               {349, handlers::Object349_Step}, {350, handlers::Object350_Step}};
    std::vector<std::pair<Self, Handler>> actors;
    for (int i = 0; i < 100; ++i) {
        const auto& [object, step] = members[i % 6];
        Self a = world->Create(NumberedName("m", i), object, 64 + (i % 20) * 56, 60 + (i / 20) * 120);
        if (a == nullptr) continue;
        SetInt(Var(a, 51), i % 2);
        SetInt(Var(a, 97), 1000);  // no sight check to dominate the step
        actors.emplace_back(a, step);
    }
    world->Create("player", 0, 1200, 700);
    for (auto _ : state) {
        for (const auto& [a, step] : actors) step(a, a);
        world->ClearTrace();
    }
    state.counters["members"] = static_cast<double>(actors.size());
}
BENCHMARK(GridPathMembersStep)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
