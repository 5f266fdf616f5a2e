// Cost of script runs: restoring an execution image, and one scheduler
// update running periodic entries (each in a freshly restored image).
#include <benchmark/benchmark.h>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PUtilityScripting.h"

using namespace PScripting;

namespace {

struct Counter : PBase {
  PUInt32 n = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Counter> d("BenchCounter", PBase::GetClassDescriptor());
    return &d;
  }
};

// The static initialiser runs the set-up once per process, so every benchmark can call this first.
// GetModule comes before PEngine::Initialize because the scripting module has to be in the module
// list when the engine starts its modules.
void Start() {
  static bool started = [] {
    PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    PEngine::Initialize();
    PClassDescriptor* d = Counter::GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember n(d, PTypeDefault<PUInt32>::GetType(), "n", KX_OFFSETOF(Counter, n), 0);
    d->setBound();
    d->getDefaultBuffer();
    return true;
  }();
  (void)started;
}

void BM_ImageRestore(benchmark::State& state) {
  Start();
  PExecutionImage image;
  image.initialize(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(image.restore());
  state.counters["snapshot_bytes"] = image.getSnapshotSize();
}
BENCHMARK(BM_ImageRestore);

void BM_SchedulerUpdate(benchmark::State& state) {
  Start();
  PScheduler scheduler;
  scheduler.initialize(64 * 1024, 2, 4096);
  PScript script;
  CompileScriptText("function tick(o) o.n = o.n + 1 end", "bench.lua", script);
  // One counter per entry: 64 matches the largest Arg below, and a larger Arg would index past the
  // array.
  static Counter counters[64];
  const int entries = static_cast<int>(state.range(0));
  // Period 1 makes each entry due at every update, so one timed update stands for `entries` script
  // runs.
  for (int i = 0; i < entries; ++i)
    scheduler.addPeriodicScript(&script, &counters[i], Counter::GetClassDescriptor(), "tick", 1, nullptr);
  for (auto _ : state) scheduler.update();
  // Counts script runs, not updates: 1000 iterations with 16 entries report 16000 items.
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_SchedulerUpdate)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
