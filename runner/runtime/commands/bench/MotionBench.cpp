// A 200 x 200 motion-grid search and COMMAND_ISFREE for each of 2,000
// instances of one room (a step's worth of place tests). The target for
// each is a third of a frame at room speed 30 (11.1 ms).
//
// --show prints the two 3 x 3 grid examples: the wave values as the search
// left them (-1 forbidden, 0 not reached) and the path found.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "commands/Commands.h"
#include "instances/Instance.h"
#include "objects/Object.h"
#include "world/MotionGrid.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace {

using namespace tarvo;

// A 200 x 200 grid of 8-pixel cells with walls across, each with one gap,
// alternately at either end, so the wave has to wind through the whole grid.
void BM_GridSearch200(benchmark::State& state) {
    MOTION_GRID_RESET();
    const bool diagonal = state.range(0) != 0;
    const int32_t id = MOTION_GRID_CREATE(0, 0, 200, 200, 8, 8);
    for (int32_t row = 10; row < 200; row += 20) {
        const bool gapLeft = (row / 20) % 2 == 1;
        for (int32_t col = 0; col < 200; ++col)
            if (gapLeft ? col > 3 : col < 196) MOTION_GRID_ADDCELL(id, col, row);
    }
    CPATH path;
    for (auto _ : state) {
        const bool found = MOTION_GRID_PATH(id, &path, 4, 4, 1595, 1595, diagonal);
        benchmark::DoNotOptimize(found);
        if (!found) state.SkipWithError("no path");
    }
    state.counters["points"] = static_cast<double>(path.points.size());
    MOTION_GRID_RESET();
}
BENCHMARK(BM_GridSearch200)->Arg(0)->Arg(1)->ArgNames({"diagonal"})->Unit(benchmark::kMillisecond);

// 2,000 instances of 16 x 16 boxes over a 1280 x 960 room, half of them
// solid; each asks whether the place one step ahead is free.
void BM_IsFreeForEachOf2000(benchmark::State& state) {
    SPRITE_INIT();
    OBJECT_INIT();
    const int32_t s = SPRITE_ADDEMPTY();
    CSPRITE* sp = SPRITE_DATA(s);
    sp->width = sp->height = 16;
    sp->bbox = TRECT {0, 0, 15, 15};
    sp->frame_count = 1;
    sp->precise = false;
    const int32_t loose = OBJECT_ADD(), solid = OBJECT_ADD();
    OBJECT_DATA(loose)->sprite = s;
    OBJECT_DATA(solid)->sprite = s;
    OBJECT_DATA(solid)->solid = true;
    CROOM room;
    room.width = 1280;
    room.height = 960;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> x(0, 1280), y(0, 960), v(-4, 4);
    for (int32_t i = 0; i < 2000; ++i) {
        CINSTANCE* inst = room.ADDINSTANCE(x(gen), y(gen), i % 2 ? solid : loose);
        inst->SET_HSPEED(v(gen));
        inst->SET_VSPEED(v(gen));
    }
    RUN_ROOM = &room;
    int64_t freeCount = 0;
    for (auto _ : state) {
        freeCount = 0;
        for (CINSTANCE* i : room.INSTANCES().ITEMS())
            freeCount += COMMAND_ISFREE(i, i->x + i->hspeed, i->y + i->vspeed) ? 1 : 0;
        benchmark::DoNotOptimize(freeCount);
    }
    state.counters["free"] = static_cast<double>(freeCount);
    RUN_ROOM = nullptr;
    room.CLEAR();
    OBJECT_INIT();
    SPRITE_INIT();
}
BENCHMARK(BM_IsFreeForEachOf2000)->Unit(benchmark::kMillisecond);

void ShowExample(const char* title, const std::vector<std::pair<int32_t, int32_t>>& forbidden, int32_t xs, int32_t ys,
                 int32_t xg, int32_t yg, bool diagonal) {
    MOTION_GRID_RESET();
    const int32_t id = MOTION_GRID_CREATE(0, 0, 3, 3, 32, 32);
    for (auto [c, r] : forbidden) MOTION_GRID_ADDCELL(id, c, r);
    CGRID& grid = *MOTION_GRID_DATA(id);
    std::vector<int32_t> wave;
    grid.wave_capture = &wave;
    CPATH path;
    const bool found = MOTION_GRID_PATH(id, &path, xs, ys, xg, yg, diagonal);
    std::printf("%s\n", title);
    std::printf("  3 x 3 cells of 32 pixels at (0, 0); from (%d, %d) to (%d, %d), diagonal moves %s\n", xs, ys, xg, yg,
                diagonal ? "allowed" : "not allowed");
    std::printf("  wave values (row by row; -1 forbidden, 0 not reached):\n");
    for (int32_t r = 0; r < grid.rows; ++r) {
        std::printf("   ");
        for (int32_t c = 0; c < grid.columns; ++c) std::printf(" %3d", wave[static_cast<size_t>(c * grid.rows + r)]);
        std::printf("\n");
    }
    std::printf("  path %s:", found ? "found" : "not found");
    for (const RWAYPOINT& p : path.points) std::printf(" (%g, %g)", p.x, p.y);
    std::printf("\n  cells after the search:");
    for (int32_t v : grid.cells) std::printf(" %d", v);
    std::printf("\n\n");
    MOTION_GRID_RESET();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool show = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show") == 0)
            show = true;
        else
            args.push_back(argv[i]);
    }
    if (show) {
        ShowExample("Middle cell (1, 1) forbidden", {{1, 1}}, 16, 16, 80, 80, false);
        ShowExample("Cell (1, 0) forbidden: (1, 1) is reached by way of (0, 1)", {{1, 0}}, 16, 16, 48, 48, true);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
