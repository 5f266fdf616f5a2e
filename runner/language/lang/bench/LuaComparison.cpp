// zdr-lua-bench [PROGRAMS_FOLDER [PACKAGE]]
// Runs each pair of programs in the folder (name.zdr and its twin name.lua)
// through the ZDR interpreter and through Lua 5.2, checks that both give the
// same value, and prints the median time of five runs of each (another
// count with ZDR_LUA_BENCH_RUNS), their ratio, and the median of the ratios of
// the runs taken in turn. The ZDR side runs in zdr-run's headless runner (compile included);
// the pairs that call scripts or walk instances run after the bench game
// package (bench/game, built next to this program) is loaded. The Lua side
// exists only here, as the yardstick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>
#include <lua5.2/lualib.h>

#include "ZdrRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pair {
    const char* name;
    bool package;  // needs the bench game's scripts or instances
};

// The first four keep their variables in the instance (Lua: globals); the
// "local-" ones use `var` locals (Lua: locals), as do the last three.
constexpr Pair kPairs[] = {
    {"loop", false},         {"while", false},        {"array", false},
    {"concat", false},       {"local-loop", false},   {"local-while", false},
    {"local-array", false},  {"local-concat", false}, {"local-assign", false},
    {"call", true},          {"fib", true},           {"with", true},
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

// The twins print their value; keep it instead.
int capturePrint(lua_State* L) {
    std::string* out = static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
    *out = luaL_checkstring(L, 1);
    return 0;
}

// One run of a Lua program in a fresh state, load included.
std::string runLua(const std::string& text, double& seconds) {
    std::string printed;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, &printed);
    lua_pushcclosure(L, capturePrint, 1);
    lua_setglobal(L, "print");
    const auto start = Clock::now();
    const bool ok = luaL_loadbuffer(L, text.data(), text.size(), "twin") == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) printed = lua_tostring(L, -1);
    lua_close(L);
    return printed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ZDR_BENCH_PROGRAMS;
    const std::string package = argc > 2 ? argv[2] : ZDR_BENCH_PACKAGE;
    // ZDR_LUA_BENCH_RUNS=N: runs of each side (default 5, at most 100).
    int runs = kRuns;
    if (const char* text = std::getenv("ZDR_LUA_BENCH_RUNS")) runs = std::clamp(std::atoi(text), 1, 100);
    zdrrun::PrepareHeadlessRunner();
    // "ratio" compares the medians; "paired" is the median of the ratios of
    // the runs taken in turn, which drifts less on a loaded machine.
    std::printf("%-13s %12s %12s %8s %8s\n", "program", "ZDR (s)", "Lua 5.2 (s)", "ratio", "paired");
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
        std::vector<double> zdrTimes, luaTimes, ratios;
        std::string zdrValue, luaValue;
        for (int k = 0; k < runs; ++k) {
            double t = 0;
            zdrValue = runZdr(zdr, t);
            zdrTimes.push_back(t);
            luaValue = runLua(lua, t);
            luaTimes.push_back(t);
            ratios.push_back(zdrTimes.back() / t);
        }
        const double z = median(zdrTimes), l = median(luaTimes);
        std::printf("%-13s %12.3f %12.3f %8.2f %8.2f\n", name, z, l, z / l, median(ratios));
        if (zdrValue != luaValue) {
            std::fprintf(stderr, "zdr-lua-bench: %s gives different values:\n  ZDR: %.80s\n  Lua: %.80s\n", name,
                         zdrValue.c_str(), luaValue.c_str());
            status = 1;
        }
    }
    zdrrun::FinishHeadlessRunner();
    return status;
}
