// zdr-lua-bench [PROGRAMS_FOLDER [PACKAGE]]
// Runs each pair of programs in the folder (name.zdr and its twin name.lua)
// through the ZDR interpreter and through Lua 5.2, Lua 5.4 and LuaJIT with its
// compiler off (the plain interpreter, as `luajit -joff`), checks that
// all give the same value, and prints the median time of five runs of each
// (another count with ZDR_LUA_BENCH_RUNS), the ratios of ZDR's median to
// each Lua's, and the medians of the ratios of the runs taken in turn. The
// ZDR side runs in zdr-run's headless runner (compile included); the pairs
// that call scripts or walk instances run after the bench game package
// (bench/game, built next to this program) is loaded. The Lua side exists
// only here, as the yardstick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LuaPeer.h"
#include "ZdrRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pair {
    const char* name;
    bool package;  // needs the bench game's scripts or instances
};

// The first four keep their variables in the instance (Lua: globals); the
// "local-" ones use `var` locals (Lua: locals), as do the others. `fields`
// makes instances that stay for the pairs after it: those that walk every
// instance of the room come before it.
constexpr Pair kPairs[] = {
    {"loop", false},          {"while", false},         {"array", false},
    {"concat", false},        {"local-loop", false},    {"local-while", false},
    {"local-array", false},   {"local-concat", false},  {"local-assign", false},
    {"call", true},           {"fib", true},            {"with", true},
    {"with-fields", true},    {"with-call", true},      {"fields", true},
    {"var-recursion", true},  {"var-call", true},       {"nested-index", false},
    {"number-string", false}, {"switch", false},
};
constexpr int kRuns = 5;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double median(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// One run of a ZDR program, compile included: the value, or the error text.
std::string runZdr(const std::string& text, double& seconds) {
    const auto start = Clock::now();
    zdrrun::RunOutcome outcome = zdrrun::RunZdr(text, false);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!outcome.output.empty() && outcome.output.back() == '\n') outcome.output.pop_back();
    return outcome.output;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ZDR_BENCH_PROGRAMS;
    const std::string package = argc > 2 ? argv[2] : ZDR_BENCH_PACKAGE;
    // ZDR_LUA_BENCH_RUNS=N: runs of each side (default 5, at most 100).
    int runs = kRuns;
    if (const char* text = std::getenv("ZDR_LUA_BENCH_RUNS")) runs = std::clamp(std::atoi(text), 1, 100);
    const zdrbench::LuaPeer* const peers[] = {&zdrbench::kLua52, &zdrbench::kLua54, &zdrbench::kLuaJitOff};
    constexpr size_t kPeers = std::size(peers);
    for (const zdrbench::LuaPeer* peer : peers) {
        std::string why;
        if (!peer->open(why)) {
            std::fprintf(stderr, "zdr-lua-bench: %s cannot be opened: %s\n", peer->name, why.c_str());
            return 2;
        }
    }
    zdrrun::PrepareHeadlessRunner();
    // "ratio" compares the medians; "paired" is the median of the ratios of
    // the runs taken in turn, which drifts less on a loaded machine.
    std::printf("%-13s %9s %9s %9s %9s %8s %8s %8s %8s %8s %8s\n", "program", "ZDR (s)", "5.2 (s)", "5.4 (s)",
                "JIT (s)", "/5.2", "paired", "/5.4", "paired", "/JIT", "paired");
    int status = 0;
    bool loaded = false;
    for (const Pair& pair : kPairs) {
        const char* name = pair.name;
        if (pair.package && !loaded) {
            if (!zdrrun::LoadPackage(package)) {
                std::fprintf(stderr, "zdr-lua-bench: the package %s could not be loaded\n", package.c_str());
                return 2;
            }
            loaded = true;
        }
        const std::string zdr = readFile(folder + "/" + name + ".zdr");
        const std::string lua = readFile(folder + "/" + name + ".lua");
        if (zdr.empty() || lua.empty()) {
            std::fprintf(stderr, "zdr-lua-bench: %s.zdr or %s.lua missing in %s\n", name, name, folder.c_str());
            return 2;
        }
        // Per side: the times of the runs; per Lua: the ratios of the runs.
        std::vector<double> zdrTimes, luaTimes[kPeers], ratios[kPeers];
        std::string zdrValue, luaValue[kPeers];
        for (int k = 0; k < runs; ++k) {
            double t = 0;
            zdrValue = runZdr(zdr, t);
            zdrTimes.push_back(t);
            for (size_t p = 0; p < kPeers; ++p) {
                luaValue[p] = peers[p]->run(lua, t);
                luaTimes[p].push_back(t);
                ratios[p].push_back(zdrTimes.back() / t);
            }
        }
        const double z = median(zdrTimes), l2 = median(luaTimes[0]), l4 = median(luaTimes[1]),
                     lj = median(luaTimes[2]);
        std::printf("%-13s %9.3f %9.3f %9.3f %9.3f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", name, z, l2, l4, lj, z / l2,
                    median(ratios[0]), z / l4, median(ratios[1]), z / lj, median(ratios[2]));
        for (size_t p = 0; p < kPeers; ++p) {
            if (zdrValue == luaValue[p]) continue;
            std::fprintf(stderr, "zdr-lua-bench: %s gives different values:\n  ZDR: %.80s\n  %s: %.80s\n", name,
                         zdrValue.c_str(), peers[p]->name, luaValue[p].c_str());
            status = 1;
        }
    }
    zdrrun::FinishHeadlessRunner();
    return status;
}
