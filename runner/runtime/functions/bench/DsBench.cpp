// Data-structure loops in ZDR (through the interpreter and the built-ins)
// against the same loops on Lua 5.2 tables.
#include "ZdrLuaLoop.h"
#include "functions/FunctionDataStructures.h"

namespace {

using namespace tarvo;

// Times a list loop and a grid loop, each held as one ZDR text and one Lua text that do the same
// work. Two small wrappers hand a text to the shared runners, which run it whole in each
// iteration, so building the structure is timed along with reading it. Both texts of a pair return
// the same sum, 4,999,950,000 for the list, and must be changed together to stay comparable.
const char* kZdrList =
    "var l, i, s; l = ds_list_create(); for (i = 0; i < 100000; i += 1) ds_list_add(l, i); s = 0;"
    "for (i = 0; i < 100000; i += 1) s += ds_list_find_value(l, i); ds_list_destroy(l); return s";
// The first append goes to index 1, so value i is stored and read at i + 1.
const char* kLuaList =
    "local l = {} for i = 0, 99999 do l[#l + 1] = i end local s = 0 for i = 0, 99999 do s = s + l[i + 1] end "
    "return s";
const char* kZdrGrid =
    "var g, x, y, s; g = ds_grid_create(300, 300); for (x = 0; x < 300; x += 1) for (y = 0; y < 300; y += 1)"
    "ds_grid_set(g, x, y, x * y); s = 0; for (x = 0; x < 300; x += 1) for (y = 0; y < 300; y += 1)"
    "s += ds_grid_get(g, x, y); ds_grid_destroy(g); return s";
// Columns are filled with 0 first, so the timed writes go to keys that already exist.
const char* kLuaGrid =
    "local g = {} for x = 0, 299 do local c = {} g[x] = c for y = 0, 299 do c[y] = 0 end end "
    "for x = 0, 299 do local c = g[x] for y = 0, 299 do c[y] = x * y end end local s = 0 "
    "for x = 0, 299 do for y = 0, 299 do s = s + g[x][y] end end return s";

void runZdr(benchmark::State& state, const char* text) { benchloop::RunZdr(state, text, INITDSFUNCTIONS); }
void runLua(benchmark::State& state, const char* text) { benchloop::RunLua(state, text); }

void BM_ZdrListLoop(benchmark::State& s) { runZdr(s, kZdrList); }
void BM_LuaListLoop(benchmark::State& s) { runLua(s, kLuaList); }
void BM_ZdrGridLoop(benchmark::State& s) { runZdr(s, kZdrGrid); }
void BM_LuaGridLoop(benchmark::State& s) { runLua(s, kLuaGrid); }

BENCHMARK(BM_ZdrListLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaListLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZdrGridLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaGridLoop)->Unit(benchmark::kMillisecond);

}  // namespace
