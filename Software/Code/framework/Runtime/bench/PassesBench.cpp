// The step and draw passes over 2,048 instances (the most the pools hold)
// with trivial handlers: each instance runs its step handler, the built-in
// motion and animation, and is drawn the default way into the recording
// sprite batch of the test kit.
#include <benchmark/benchmark.h>

#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"

using namespace vrt;

namespace {

struct World {
    vrtkit::FakeGame game{vrtkit::FakeGame::Managers::Real};
    long steps = 0;

    World() {
        for (int o = 1; o <= 8; ++o) game.DefineObject(o, -1, 3);
        game.sprites.DefineSprite(3, 16, 16, 4);
        game.sprites.traceDraws = false;
        game.tables.DefineRoom(0, 4096, 4096);
        InitSimulation();
        vrtkit::RunFrame();
        // The handlers capture this, so the World must stay at one address for as long as they can
        // run.
        for (int o = 1; o <= 8; ++o) game.compiled.SetStep(o, [this](InstanceVariableTable*, InstanceVariableTable*) { ++steps; });
        for (int i = 0; i < kMaxInstances; ++i) {
            ValueHandle made{};
            // Spreads the instances without random numbers, so the layout is the same every time:
            // i = 9 gives (333, 819) and object 2. With 2,048 instances, each of the eight objects
            // gets 256.
            CreateInstanceAt(made, (i * 37) % 4000, (i * 91) % 4000, game.GetObjectVariableTable(1 + i % 8));
            InstanceVariableTable* t = made.value->ToInstance();
            ScriptValue speed(0.5);
            t->SetBuiltin(kVarSpeed, speed);
            ScriptValue depth(i % 50);
            t->SetBuiltin(kVarDepth, depth);
            ScriptValue imageSpeed(0.25);
            GetInstanceVariable(t, kVarImageSpeed)->value->Assign(imageSpeed);
            ReleaseHandle(made);
        }
    }
    // The body runs before the members are destroyed, so the simulation shuts down while game
    // still exists.
    ~World() { ShutdownSimulation(); }
};

// Built on first use, outside the timed loops, and kept until the process ends. The three
// benchmarks share it, so each starts from the positions the one before left behind.
World& TheWorld() {
    static World* world = new World();
    return *world;
}

void StepAndDraw2048(benchmark::State& state) {
    World& w = TheWorld();
    ObjectManager& objects = *w.game.ObjectManager();
    for (auto _ : state) {
        objects.StepAll();
        FlushPendingDestroys();
        objects.DrawAll(0);
        FlushPendingDestroys();
        benchmark::DoNotOptimize(w.game.sprites.Drawn().size());
        // Without this the recorded draws would pile up from one iteration to the next. The
        // clearing is part of the measured time, here and in DrawOnly2048.
        w.game.sprites.Drawn().clear();
    }
    state.counters["instances"] = objects.GetInstanceCount();
}
BENCHMARK(StepAndDraw2048)->Unit(benchmark::kMillisecond);

void StepOnly2048(benchmark::State& state) {
    ObjectManager& objects = *TheWorld().game.ObjectManager();
    for (auto _ : state) objects.StepAll();
}
BENCHMARK(StepOnly2048)->Unit(benchmark::kMillisecond);

void DrawOnly2048(benchmark::State& state) {
    World& w = TheWorld();
    ObjectManager& objects = *w.game.ObjectManager();
    for (auto _ : state) {
        objects.DrawAll(0);
        w.game.sprites.Drawn().clear();
    }
}
BENCHMARK(DrawOnly2048)->Unit(benchmark::kMillisecond);

}  // namespace
