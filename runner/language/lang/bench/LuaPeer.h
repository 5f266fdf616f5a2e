#pragma once
// One Lua version as zdr-lua-bench's yardstick: its library opened at run
// time (each version's symbols carry their own version tag, so two can sit in
// one process), a program loaded and run in a fresh state.
#include <string>

namespace zdrbench {

struct LuaPeer {
    const char* name;  // "Lua 5.2"
    // False, with the reason in `why`, when the library cannot be opened.
    bool (*open)(std::string& why);
    // Loads and runs one program in a fresh state (load included in
    // `seconds`): what it printed last, or the error text.
    std::string (*run)(const std::string& text, double& seconds);
};

extern const LuaPeer kLua52;
extern const LuaPeer kLua54;
extern const LuaPeer kLuaJitOff;  // LuaJIT with its compiler off

}  // namespace zdrbench
