// LuaJIT with its compiler off (the plain interpreter, as `luajit -joff`) as
// zdr-lua-bench's third yardstick (see LuaPeer.h). Only the library is
// installed, not its headers: the few functions of its C interface used here
// are declared below, each taken from the library opened at run time.
#include <dlfcn.h>

#include <chrono>
#include <cstddef>

#include "LuaPeer.h"

namespace zdrbench {
namespace luajit {
namespace {

struct State;
using CFunction = int (*)(State*);

// The library's own constants: its globals' pseudo-index, whose upvalues
// lie below it, and the mode word that turns the compiler off.
constexpr int kGlobalsIndex = -10002;
constexpr int kEngineOff = 0;  // engine mode, "off"

struct Api {
    State* (*newstate)() = nullptr;
    void (*openlibs)(State*) = nullptr;
    int (*setmode)(State*, int, int) = nullptr;
    int (*loadbuffer)(State*, const char*, size_t, const char*) = nullptr;
    const char* (*checklstring)(State*, int, size_t*) = nullptr;
    void (*pushlightuserdata)(State*, void*) = nullptr;
    void (*pushcclosure)(State*, CFunction, int) = nullptr;
    void (*setfield)(State*, int, const char*) = nullptr;
    void* (*touserdata)(State*, int) = nullptr;
    int (*pcall)(State*, int, int, int) = nullptr;
    const char* (*tolstring)(State*, int, size_t*) = nullptr;
    void (*close)(State*) = nullptr;
};

Api g_api;
constexpr const char* kLibrary = "libluajit-5.1.so.2";

template <typename F>
bool resolve(void* library, const char* symbol, F& f, std::string& why) {
    f = reinterpret_cast<F>(dlsym(library, symbol));
    if (f == nullptr) why = std::string(kLibrary) + " has no " + symbol;
    return f != nullptr;
}

bool open(std::string& why) {
    if (g_api.close != nullptr) return true;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        why = dlerror();
        return false;
    }
    Api api;
    const bool ok = resolve(library, "luaL_newstate", api.newstate, why) &&
                    resolve(library, "luaL_openlibs", api.openlibs, why) &&
                    resolve(library, "luaJIT_setmode", api.setmode, why) &&
                    resolve(library, "luaL_loadbuffer", api.loadbuffer, why) &&
                    resolve(library, "luaL_checklstring", api.checklstring, why) &&
                    resolve(library, "lua_pushlightuserdata", api.pushlightuserdata, why) &&
                    resolve(library, "lua_pushcclosure", api.pushcclosure, why) &&
                    resolve(library, "lua_setfield", api.setfield, why) &&
                    resolve(library, "lua_touserdata", api.touserdata, why) &&
                    resolve(library, "lua_pcall", api.pcall, why) &&
                    resolve(library, "lua_tolstring", api.tolstring, why) && resolve(library, "lua_close", api.close, why);
    if (ok) g_api = api;
    return ok;
}

// The twins print their value; keep it instead.
int capturePrint(State* L) {
    std::string* out = static_cast<std::string*>(g_api.touserdata(L, kGlobalsIndex - 1));
    *out = g_api.checklstring(L, 1, nullptr);
    return 0;
}

std::string run(const std::string& text, double& seconds) {
    using Clock = std::chrono::steady_clock;
    std::string printed;
    State* L = g_api.newstate();
    g_api.openlibs(L);  // opening the jit library turns the compiler on
    g_api.setmode(L, 0, kEngineOff);
    g_api.pushlightuserdata(L, &printed);
    g_api.pushcclosure(L, capturePrint, 1);
    g_api.setfield(L, kGlobalsIndex, "print");
    const auto start = Clock::now();
    const bool ok = g_api.loadbuffer(L, text.data(), text.size(), "twin") == 0 && g_api.pcall(L, 0, 0, 0) == 0;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) printed = g_api.tolstring(L, -1, nullptr);
    g_api.close(L);
    return printed;
}

}  // namespace
}  // namespace luajit

const LuaPeer kLuaJitOff = {"LuaJIT -joff", luajit::open, luajit::run};

}  // namespace zdrbench
