// Costs of the hottest value operations: making and releasing numbers,
// arithmetic through the operators, and variable access.
#include <benchmark/benchmark.h>

#include "vrtkit/FakeGame.h"

using namespace vrt;

static void MakeAndReleaseInteger(benchmark::State& state) {
    for (auto _ : state) {
        ValueHandle h;
        MakeIntValue(h, 7);
        benchmark::DoNotOptimize(h.value);
        // Released inside the loop, so each iteration gives back what it took.
        ReleaseHandle(h);
    }
}
BENCHMARK(MakeAndReleaseInteger);

static void AddTwoValuesAndBox(benchmark::State& state) {
    ScopedHandle a(NewIntValue(3));
    ScopedHandle b(NewRealValue(0.5));
    for (auto _ : state) {
        ValueHandle boxed;
        // An integer plus a real, 3 + 0.5, so the mixed-type addition is measured. The operands
        // are made once outside the loop; only the sum is boxed and released each time.
        MakeValueCopy(boxed, AddValues(*a, *b));
        benchmark::DoNotOptimize(boxed.value);
        ReleaseHandle(boxed);
    }
}
BENCHMARK(AddTwoValuesAndBox);

static void InstanceVariableIncrement(benchmark::State& state) {
    vrtkit::FakeGame game;
    game.DefineObject(1);
    InstanceVariableTable* t = game.Create(1);
    for (auto _ : state) {
        // The lookup is repeated on each pass, so its cost is measured with the increment.
        GetInstanceVariable(t, 100)->value->AddAssignInt(1);
        GetInstanceVariable(t, kVarX)->value->AddAssignInt(1);
    }
}
BENCHMARK(InstanceVariableIncrement);
