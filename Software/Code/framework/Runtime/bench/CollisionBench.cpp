// collision-bench: the cost of one whole frame (step passes, collision pass,
// draw pass recorded on the fakes) in a room of 2,048 instances, 1,024 of
// them with bodies whose objects have collision events with each other.
// --show prints a small scene's collision events frame by frame and the
// motion-grid examples as text grids with their paths.
#include <benchmark/benchmark.h>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../tests/CollisionWorld.h"
#include "collisiondata/CollisionDataWriter.h"
#include "vrt/MotionGrid.h"
#include "vrt/Paths.h"
#include "vrt/Runtime.h"
#include "vrtkit/RunFrame.h"

using namespace vrt;
using vrtkit::CollisionWorld;

namespace {

// A world with its simulation started; the world goes before the pools.
class Scene {
public:
    // The world is built in the initializer list, so its tables and managers exist before
    // InitSimulation runs in the body.
    Scene() : world_(new CollisionWorld()) { InitSimulation(); }
    ~Scene() {
        // The reset is explicit because members are destroyed only after the destructor body;
        // without it the world would outlive ShutdownSimulation.
        world_.reset();
        ShutdownSimulation();
    }
    CollisionWorld& w() { return *world_; }

    // Room 1 of width x height, objects 1 and 2 with mutual collision
    // events (sprite 0, 16 x 16), object 3 without a sprite.
    void Prepare(int width, int height) {
        CollisionWorld& world = w();
        world.sprites.traceDraws = false;
        world.countMarks = false;
        world.Sprite(0, 0, 0, 15, 15);
        // Each entry pairs an object with the objects it has events with, and both directions are
        // listed. The file must be set before LoadCollisionEvents asks for it by the same name.
        world.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents({{1, {2}}, {2, {1}}}));
        world.manager.LoadCollisionEvents(kCollisionEventsFile);
        world.DefineCollidingObject(1, 0);
        world.DefineCollidingObject(2, 0);
        world.DefineObject(3);
        RoomRecord& room = world.tables.DefineRoom(1, width, height);
        room.header.views[0] = RoomView{1, 0, 0, width, height, 0, 0, width, height, {}};
        // One flush per frame, as the handlers' placement queries give it.
        world.compiled.SetStep(3, [this](InstanceVariableTable*, InstanceVariableTable*) {
            // The handler runs for each instance of object 3, 1,024 times a frame in FullFrame.
            // The first call flushes and sets the flag; the rest find it set until Frame clears
            // it.
            if (!flushed_) w().manager.FlushMovedBodies();
            flushed_ = true;
        });
        Builtins().room.value->AssignRoom(world.GetRoomIndexValue(1));
        // Callers make their instances after this frame, so the room assignment has been through a
        // whole frame before anything is placed.
        vrtkit::RunFrame();
    }
    // Creates the instance through a temporary handle, which is released on both outcomes. The
    // returned record belongs to the simulation, so callers do not free it; null means the result
    // held no instance.
    InstanceRecord* Make(int object, double x, double y, double speed, double direction) {
        ValueHandle result{};
        CreateInstanceAt(result, x, y, w().GetObjectVariableTable(object));
        InstanceVariableTable* t = result.value != nullptr ? result.value->ToInstance() : nullptr;
        ReleaseHandle(result);
        if (t == nullptr) return nullptr;
        CollisionWorld::SetReal(t->GetRecord(), kVarDirection, direction);
        CollisionWorld::SetReal(t->GetRecord(), kVarSpeed, speed);
        return t->GetRecord();
    }
    // Frames of a prepared scene go through here: calling RunFrame directly would leave flushed_
    // set from the frame before, and the moved bodies would not be flushed by object 3.
    void Frame() {
        flushed_ = false;
        vrtkit::RunFrame();
    }

private:
    std::unique_ptr<CollisionWorld> world_;
    bool flushed_ = false;
};

void FullFrame(benchmark::State& state) {
    Scene scene;
    scene.Prepare(2048, 1536);
    // The fixed seed repeats the same layout from run to run of one build, so timings compare like
    // with like.
    std::srand(7);
    for (int i = 0; i < 1024; ++i) {
        // i & 1 alternates the objects: i = 0 makes object 1, i = 1 object 2, 512 of each. x lies
        // in 16..2015 and y in 16..1515, so a 16 x 16 sprite starts wholly inside the 2048 x 1536
        // room.
        scene.Make(1 + (i & 1), 16 + std::rand() % 2000, 16 + std::rand() % 1500, 1 + std::rand() % 3,
                   std::rand() % 360);
    }
    for (int i = 0; i < 1024; ++i) scene.Make(3, std::rand() % 2048, std::rand() % 1536, 1, std::rand() % 360);
    CollisionWorld& w = scene.w();
    int bodies = 0;
    // Counts the bodies that really exist, each comparison adding 0 or 1, so the counter shows it
    // if the scene was not set up as intended.
    for (InstanceRecord* r : Objects()->StepList()) bodies += r->collisionBody != nullptr;
    state.counters["instances"] = static_cast<double>(Objects()->GetInstanceCount());
    state.counters["bodies"] = bodies;
    int frame = 0;
    size_t events = 0;
    for (auto _ : state) {
        scene.Frame();
        // The bookkeeping stays out of the measured time. The events are added up before they are
        // cleared, and the recorded lists are emptied so they do not grow with the number of
        // iterations.
        state.PauseTiming();
        events += w.events.size();
        w.events.clear();
        w.sprites.Drawn().clear();
        w.trace.clear();
        // Turn everyone round now and then so the scene stays in the room.
        if (++frame % 120 == 0) {
            // A half turn every 120 frames: at the top speed of 3 an instance covers at most 360
            // pixels before it heads back.
            for (InstanceRecord* r : Objects()->StepList()) CollisionWorld::SetReal(r, kVarDirection, r->direction + 180);
        }
        state.ResumeTiming();
    }
    // Average over all frames run; the test avoids a division by zero when the loop ran none.
    state.counters["events/frame"] = frame > 0 ? static_cast<double>(events) / frame : 0.0;
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- --show

void ShowRoom(Scene& scene, int width, int height) {
    for (int y = 0; y < height; y += 8) {
        std::string line;
        for (int x = 0; x < width; x += 8) {
            char c = '.';
            for (InstanceRecord* r : Objects()->StepList()) {
                // Each character samples the top left point of its 8 x 8 square, so a body at (8,
                // 24) fills columns 1 and 2 of rows 3 and 4. Where bodies overlap, the later one
                // in the step list shows.
                if (r->collisionBody != nullptr && x >= r->x && x < r->x + 16 && y >= r->y && y < r->y + 16) c = static_cast<char>('0' + r->objectIndex);
            }
            line += c;
        }
        std::printf("  %s\n", line.c_str());
    }
    (void)scene;
}

void ShowEvents() {
    Scene scene;
    scene.Prepare(160, 64);
    CollisionWorld& w = scene.w();
    // The first two instances run head-on along y = 24. The gap between them is 96 pixels and
    // closes by 12 a frame, so it is used up after eight moves, within the 12 frames printed.
    InstanceRecord* a = scene.Make(1, 8, 24, 6, 0);
    InstanceRecord* b = scene.Make(2, 120, 24, 6, 180);
    CollisionWorld::SetReal(b, kVarSolid, 1);
    InstanceRecord* c = scene.Make(2, 64, 0, 0, 0);
    // This instance is needed for its step handler, which flushes the moved bodies once a frame.
    scene.Make(3, 0, 0, 0, 0);
    std::printf("collision events (objects 1 and 2 list each other; %d is solid; 8 pixels a character)\n",
                b->instanceId);
    for (int frame = 1; frame <= 12; ++frame) {
        w.events.clear();
        scene.Frame();
        std::printf("frame %d: %d at %g, %d at %g, %d at %g;", frame, a->instanceId, a->x, b->instanceId, b->x,
                    c->instanceId, c->x);
        if (w.events.empty()) std::printf(" no events");
        for (const auto& e : w.events) std::printf(" %d->%d", e.self, e.other);
        std::printf("\n");
        if (frame == 1 || !w.events.empty()) ShowRoom(scene, 160, 64);
    }
}

void ShowPath(const char* title, MotionGrid& grid, double xs, double ys, double xg, double yg) {
    PathValue path;
    const bool found = MotionGridFindPath(grid, path, xs, ys, xg, yg);
    std::printf("%s: (%g, %g) to (%g, %g): %s", title, xs, ys, xg, yg, found ? "path" : "no path");
    if (found) std::printf(", length %.1f", path.GetLength());
    std::printf("\n");
    for (int r = 0; r < grid.rows; ++r) {
        std::string line;
        for (int c = 0; c < grid.columns; ++c) {
            // Cells are stored row by row, so column c of row r is at c + r * columns.
            char ch = grid.cells[static_cast<size_t>(c + r * grid.columns)] ? '#' : '.';
            for (size_t i = 0; i < path.points.size(); ++i) {
                // Turns a path point back into its cell: with left 0 and 16-pixel cells, x = 56
                // gives column 3. When several points share a cell, the last one decides the
                // character.
                const int pc = static_cast<int>(std::floor((path.points[i].x - grid.left) / grid.cellWidth));
                const int pr = static_cast<int>(std::floor((path.points[i].y - grid.top) / grid.cellHeight));
                if (pc == c && pr == r) ch = i == 0 ? 'S' : (i + 1 == path.points.size() ? 'G' : '*');
            }
            line += ch;
        }
        std::printf("  %s\n", line.c_str());
    }
}

void ShowPaths() {
    std::unique_ptr<MotionGrid> g(CreateMotionGrid(0, 0, 12, 7, 16, 16));
    ShowPath("empty grid, cell (0, 0) to cell (3, 1)", *g, 8, 8, 56, 24);
    // The wall fills rows 0 to 5 of column 5, leaving row 6 as the only way past. Start and goal
    // are both in row 3, in columns 1 and 11.
    for (int r = 0; r < 6; ++r) MotionGridSetCell(*g, 5, r, 1);
    MotionGridSetCell(*g, 8, 3, 1);
    MotionGridSetCell(*g, 9, 2, 1);
    ShowPath("around a wall", *g, 24, 56, 184, 56);
    std::unique_ptr<MotionGrid> corner(CreateMotionGrid(0, 0, 4, 4, 16, 16));
    // These two cells are the side neighbours of start cell (0, 0), so the only step out of it is
    // the diagonal to (1, 1).
    MotionGridSetCell(*corner, 1, 0, 1);
    MotionGridSetCell(*corner, 0, 1, 1);
    ShowPath("corner cut between two blocked cells", *corner, 8, 8, 40, 40);
    MotionGridSetCell(*corner, 3, 3, 1);
    ShowPath("blocked goal", *corner, 8, 8, 56, 56);
    ShowPath("start less than half a cell from the edge", *corner, 7, 24, 40, 40);
}

}  // namespace

int main(int argc, char** argv) {
    // --show works only as the sole argument; any other command line goes to the benchmark
    // library.
    if (argc == 2 && std::strcmp(argv[1], "--show") == 0) {
        ShowEvents();
        std::printf("\n");
        ShowPaths();
        return 0;
    }
    // Initialize takes the flags it knows out of argv, so whatever is left is unrecognized and
    // ends the program with 2.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
