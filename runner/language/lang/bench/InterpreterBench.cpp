// Compile and run time of loop-heavy ZDR programs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "lang/VariableAccess.h"

namespace {

using namespace tarvo;

// Measures the interpreter on short fixed programs and the compiler on one long generated text.
// Each run benchmark passes its program to runProgram, which sets up a Runner, compiles once
// outside the timed loop and then executes the same code object in every iteration. The compile
// benchmark builds its text first and times only the making and compiling of a new code object,
// never running it.
const char* kCounting = "var i, s; s = 0; i = 0; while i < 100000 { s += i; i += 1 } return s";
const char* kNestedArrays =
    "var i, j; for (i = 0; i < 100; i += 1) for (j = 0; j < 100; j += 1) grid[i, j] = i * j;"
    "t = 0; for (i = 0; i < 100; i += 1) for (j = 0; j < 100; j += 1) t += grid[i, j]; return t";
// Each remainder comes up 5000 times, so r ends at 5000 - 5000 + 2 * 10000 = 20000.
const char* kSwitchLoop =
    "var k, r; r = 0; k = 0; repeat 20000 { k += 1; switch k mod 4 { case 0: r += 1 break case 1: r -= 1 break "
    "default: r += 2 } } return r";
const char* kStrings = "var s; s = ''; repeat 5000 s += 'ab'; return s";
// The instances outlive an iteration, so hits is zeroed first; 200 passes over 100 instances make
// 20000 increments, and self returns 200.
const char* kWithAll = "all.hits = 0; repeat 200 with all { hits += 1 } return hits";

struct Runner {
    Runner() {
        // A Runner is built per benchmark call, but the constant table is filled once per process.
        static bool prepared = false;
        if (!prepared) {
            prepared = true;
            CODE_CONSTANT_INIT();
        }
        VARIABLE_GLOBAL_INIT();
        for (int i = 0; i < 100; ++i) {
            instances.push_back(std::make_unique<CINSTANCE>(0.0, 0.0, 100001 + i, 0));
            // The list gets plain pointers; `instances` keeps ownership.
            room.ADD(instances.back().get());
        }
        SET_CURRENT_INSTANCES(&room);
    }
    // Runs before the members are destroyed, so the current list never points at a dead room.
    ~Runner() { SET_CURRENT_INSTANCES(nullptr); }
    std::vector<std::unique_ptr<CINSTANCE>> instances;
    CINSTANCELIST room;
};

void runProgram(benchmark::State& state, const char* text) {
    Runner runner;
    CCODE code(text, false);
    if (!code.COMPILE()) {
        state.SkipWithError(CODE_ERROR_STRING.c_str());
        return;
    }
    for (auto _ : state) {
        // Fresh each time, because the interpreter never resets the result itself.
        RVALUE result;
        if (!EXECUTEIT(runner.instances[0].get(), runner.instances[0].get(), &code, result)) {
            state.SkipWithError(CODE_ERROR_STRING.c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
}

void BM_RunCounting(benchmark::State& s) { runProgram(s, kCounting); }
void BM_RunNestedArrays(benchmark::State& s) { runProgram(s, kNestedArrays); }
void BM_RunSwitchLoop(benchmark::State& s) { runProgram(s, kSwitchLoop); }
void BM_RunStringBuilding(benchmark::State& s) { runProgram(s, kStrings); }
void BM_RunWithAll(benchmark::State& s) { runProgram(s, kWithAll); }

// Compiling a long program made of many loop bodies.
void BM_CompileLargeProgram(benchmark::State& state) {
    Runner runner;
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        // i % 50 limits the numbered arrays to a0 through a49, however many copies are made.
        text += "for (i = 0; i < 10; i += 1) { a" + std::to_string(i % 50) + "[i] = i * 2 + $ff; if a[i] > 0.5 "
                "{ s += 'x' } else { switch i { case 1: b = 2 break default: c = 3 } } }\n";
    }
    for (auto _ : state) {
        CCODE code(text, false);
        bool ok = code.COMPILE();
        benchmark::DoNotOptimize(ok);
    }
    // Reported as bytes per second, so the 100 and 1000 copy runs can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_RunCounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunNestedArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSwitchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunStringBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWithAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLargeProgram)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
