// String and number built-in loops in ZDR (through the interpreter and the
// built-ins) against the same loops in Lua 5.2.
#include "ZdrLuaLoop.h"
#include "functions/FunctionMath.h"

namespace {

using namespace tarvo;

// Builds pairs of loop texts from macros at compile time and times both through the shared
// runners. The texts of a pair wrap their bodies in the same 100,000 steps over the same sentence,
// and PAIR turns them into two registered benchmarks. A new case needs one Loop constant and one
// PAIR line.
#define TEXT "'the quick brown fox jumps over the lazy dog'"
// Adjacent string literals are joined here, so body must itself be a literal.
#define ZDR_LOOP(body) \
    "var s, i, r; s = " TEXT "; for (i = 0; i < 100000; i += 1) " body "; return r"
#define LUA_LOOP(body) "local s = " TEXT " local r for i = 0, 99999 do " body " end return r"

struct Loop {
    const char* zdr;
    const char* lua;
};
// The loop alone, for reading the others: what remains is the call.
const Loop kBaseline{ZDR_LOOP("r = i"), LUA_LOOP("r = i")};
// The end given to string.sub is inclusive: at i = 5 it reads positions 5 to 14, ten characters,
// hence the + 9.
const Loop kCopy{ZDR_LOOP("r = string_copy(s, i mod 30, 10)"), LUA_LOOP("r = string.sub(s, i % 30, i % 30 + 9)")};
// The final true makes string.find search for plain text, not a pattern.
const Loop kPos{ZDR_LOOP("r = string_pos('lazy', s)"), LUA_LOOP("r = string.find(s, 'lazy', 1, true)")};
const Loop kReplaceAll{ZDR_LOOP("r = string_replace_all(s, 'o', '0')"), LUA_LOOP("r = string.gsub(s, 'o', '0')")};
const Loop kUpper{ZDR_LOOP("r = string_upper(s)"), LUA_LOOP("r = string.upper(s)")};
const Loop kRandom{ZDR_LOOP("r = random(100)"), LUA_LOOP("r = math.random() * 100")};
const Loop kFloor{ZDR_LOOP("r = floor(i / 7)"), LUA_LOOP("r = math.floor(i / 7)")};

void runZdr(benchmark::State& state, const Loop& loop) { benchloop::RunZdr(state, loop.zdr, INITMATHFUNCTIONS); }
void runLua(benchmark::State& state, const Loop& loop) { benchloop::RunLua(state, loop.lua); }

#define PAIR(Name, loop)                                                 \
    void BM_Zdr##Name(benchmark::State& s) { runZdr(s, loop); }         \
    void BM_Lua##Name(benchmark::State& s) { runLua(s, loop); }         \
    BENCHMARK(BM_Zdr##Name)->Unit(benchmark::kMillisecond);              \
    BENCHMARK(BM_Lua##Name)->Unit(benchmark::kMillisecond);

PAIR(Baseline, kBaseline)
PAIR(StringCopy, kCopy)
PAIR(StringPos, kPos)
PAIR(StringReplaceAll, kReplaceAll)
PAIR(StringUpper, kUpper)
PAIR(Random, kRandom)
PAIR(Floor, kFloor)

}  // namespace
