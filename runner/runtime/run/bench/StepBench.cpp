// One game step of a room with 1,000 instances that all have a step event,
// and one collision pair. Two shapes of the pair: 999 instances of A and one
// of B (999 tests a step), and 500 of each (250,000 tests a step). The
// instances stand on a grid of 20-pixel cells with 16 x 16 boxes, so some
// pairs touch; the collision event and the step event run a line of code.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "input/Input.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/Zdr.h"
#include "objects/Event.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "run/RunLoop.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace {

using namespace tarvo;

void Code(int32_t object, int32_t type, int32_t number, const char* code) {
    CEVENT* e = OBJECT_DATA(object)->CREATEEVENT(type, number);
    e->ADDCODEACTION(code);
    if (!EVENT_COMPILE(*e)) std::abort();
}

void SetUpGame(int32_t countB) {
    static const bool once = [] {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        LANG_UNIT_START();
        GAME_MODEL_UNIT_START();
        IO_UNIT_START();
        IO_INIT();
        return true;
    }();
    (void)once;
    RUN_RESET();
    ROOM_INIT();
    OBJECT_INIT();
    SPRITE_INIT();
    ResetRunGlobals();
    const int32_t sprite = SPRITE_ADDEMPTY();
    CSPRITE* s = SPRITE_DATA(sprite);
    s->bbox = TRECT {0, 0, 15, 15};
    s->width = s->height = 16;
    s->frame_count = 1;
    s->precise = false;
    const int32_t a = OBJECT_ADD(), b = OBJECT_ADD();
    for (int32_t o : {a, b}) {
        OBJECT_DATA(o)->sprite = sprite;
        Code(o, 3, 0, "n = 1");
    }
    Code(a, 4, b, "hits = 1");
    const int32_t r = ROOM_ADD();
    CROOM* room = ROOM_DATA(r);
    room->width = 2000;
    room->height = 2000;
    ROOM_MAXID = 100000;
    for (int32_t k = 0; k < 1000; ++k) {
        // B interleaved with A on the grid, so both kinds have neighbours.
        const bool isB = countB > 0 && k % (1000 / countB) == 0;
        room->ADDINSTANCE(18.0 * (k % 40), 18.0 * (k / 40), isB ? b : a);
    }
    ROOMLIST = {r};
    ROOMNUMB = 1;
    RUN_RUNNING = true;
    STARTGAME();
}

void BM_Step(benchmark::State& state) {
    SetUpGame(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) DOASTEP();
    state.counters["instances"] = RUN_ROOM->INSTANCECOUNT();
    RUN_RESET();
}
BENCHMARK(BM_Step)->Arg(1)->Arg(500)->ArgNames({"B"})->Unit(benchmark::kMillisecond);

}  // namespace
