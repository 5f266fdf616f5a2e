// The level's head-up display drawn once per view on the kit world's
// recording back end: a player holding a weapon (full weapon line), the hint
// line of room 15 shown and the displayed score still counting. One
// iteration is one call of DrawLevelHud; the trace is dropped unread.
#include <benchmark/benchmark.h>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

void LevelHud(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(15);
    Self control = world.Create("control", 1, 0, 0);
    Self player = world.Create("player", 44, 100, 100);
    world.Create("actor", 6, 300, 300);
    Set(Var(player, vrt::kVarSpriteIndex), Sprite<177>());
    SetInt(Var(player, 49), 17);
    SetInt(Var(control, 142), 20);
    SetInt(Global(105), 250000);
    int frame = 0;
    for (auto _ : state) {
        SetInt(Global(591), 0);
        RunScript(scripts::DrawLevelHud, control, control);
        if (++frame % 256 == 0) world.ClearTrace();
    }
    world.ClearTrace();
}
BENCHMARK(LevelHud);

}  // namespace

BENCHMARK_MAIN();
