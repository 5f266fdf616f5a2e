#pragma once
// A loop written in ZDR (run through the interpreter and the built-ins) and
// the same loop in Lua 5.2, timed the same way: the code is compiled once
// and each iteration runs it whole.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "lang/VariableAccess.h"

namespace benchloop {

// `registerFunctions` registers the built-ins the loop calls (once per
// process).
inline void RunZdr(benchmark::State& state, const char* text, void (*registerFunctions)()) {
    using namespace tarvo;
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        CODE_CONSTANT_INIT();
        registerFunctions();
    }
    VARIABLE_GLOBAL_INIT();
    CINSTANCE self(0.0, 0.0, 100001, 0);
    CINSTANCELIST room;
    room.ADD(&self);
    SET_CURRENT_INSTANCES(&room);
    CCODE code(text, false);
    if (!code.COMPILE()) {
        state.SkipWithError(CODE_ERROR_STRING.c_str());
        SET_CURRENT_INSTANCES(nullptr);
        return;
    }
    for (auto _ : state) {
        RVALUE result;
        if (!EXECUTEIT(&self, &self, &code, result)) state.SkipWithError(CODE_ERROR_STRING.c_str());
        benchmark::DoNotOptimize(result);
    }
    SET_CURRENT_INSTANCES(nullptr);
}

inline void RunLua(benchmark::State& state, const char* text) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, text) != 0) {
        state.SkipWithError("Lua text does not compile");
        lua_close(L);
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 1, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
        benchmark::DoNotOptimize(lua_type(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

}  // namespace benchloop
