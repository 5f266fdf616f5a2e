// The key names of the game program's test scripts, apart from the switches
// so that gamesim reads its scripts with them without the program's main
// loop.
#include <SDL.h>

#include <climits>
#include <map>
#include <string>

#include "velmora/GameTestSwitches.h"

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
const kxtest::KeySpace& GameTestKeySpace() {
    static const std::map<std::string, int32_t> names = [] {
        std::map<std::string, int32_t> m = {
            {"backspace", SDLK_BACKSPACE}, {"tab", SDLK_TAB},       {"return", SDLK_RETURN},
            {"enter", SDLK_RETURN},        {"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE},
            {"delete", SDLK_DELETE},       {"up", SDLK_UP},         {"down", SDLK_DOWN},
            {"left", SDLK_LEFT},           {"right", SDLK_RIGHT},   {"insert", SDLK_INSERT},
            {"home", SDLK_HOME},           {"end", SDLK_END},       {"pageup", SDLK_PAGEUP},
            {"pagedown", SDLK_PAGEDOWN},   {"rshift", SDLK_RSHIFT}, {"lshift", SDLK_LSHIFT},
            {"rctrl", SDLK_RCTRL},         {"lctrl", SDLK_LCTRL},   {"ralt", SDLK_RALT},
            {"lalt", SDLK_LALT},           {"rmeta", SDLK_RGUI},    {"lmeta", SDLK_LGUI},
        };
        for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = c;
        for (int f = 1; f <= 12; ++f) m["f" + std::to_string(f)] = SDLK_F1 + f - 1;
        for (int f = 13; f <= 15; ++f) m["f" + std::to_string(f)] = SDLK_F13 + f - 13;
        return m;
    }();
    static const kxtest::KeySpace space{&names, INT32_MAX};
    return space;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
