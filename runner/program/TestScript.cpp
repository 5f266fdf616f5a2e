/*
 * Turns test scripts into SDL input. The shared kxtest parser reads the script text with SDL 1.2's
 * key names and key range supplied from here, and a parsed line then becomes one SDL event on the
 * queue. Screenshot lines are parsed like the rest but never become events; the step observer in
 * TestSwitches.cpp carries them out.
 */
#include "program/TestSwitches.h"

#include <SDL.h>

#include <map>
#include <string>

namespace tarvo {

bool PARSE_TEST_NUMBER(const std::string& text, int64_t& out) { return kxtest::ParseNumber(text, out); }

namespace {

// Built on the first call and not changed afterwards, so the parser can be handed its address
// instead of a copy.
const std::map<std::string, int32_t>& keyNames() {
    static const std::map<std::string, int32_t> names = [] {
        std::map<std::string, int32_t> m = {
            {"backspace", SDLK_BACKSPACE}, {"tab", SDLK_TAB},       {"return", SDLK_RETURN},
            {"enter", SDLK_RETURN},        {"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE},
            {"delete", SDLK_DELETE},       {"up", SDLK_UP},         {"down", SDLK_DOWN},
            {"left", SDLK_LEFT},           {"right", SDLK_RIGHT},   {"insert", SDLK_INSERT},
            {"home", SDLK_HOME},           {"end", SDLK_END},       {"pageup", SDLK_PAGEUP},
            {"pagedown", SDLK_PAGEDOWN},   {"rshift", SDLK_RSHIFT}, {"lshift", SDLK_LSHIFT},
            {"rctrl", SDLK_RCTRL},         {"lctrl", SDLK_LCTRL},   {"ralt", SDLK_RALT},
            {"lalt", SDLK_LALT},           {"rmeta", SDLK_RMETA},   {"lmeta", SDLK_LMETA},
        };
        // SDL 1.2 numbers the letter keys by their lower-case ASCII codes, so "a" maps to 97.
        for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = c;
        for (int f = 1; f <= 15; ++f) {
            std::string name = "f";  // appended: "f" + a temporary draws a false -Wrestrict at -O3
            name += std::to_string(f);
            // SDL 1.2's function keys are consecutive: "f5" gives SDLK_F1 + 5 - 1, which is
            // SDLK_F5.
            m[name] = SDLK_F1 + f - 1;
        }
        return m;
    }();
    return names;
}

}  // namespace

bool PARSE_TEST_SCRIPT(const std::string& text, std::vector<TestScriptLine>& lines, std::string& error) {
    kxtest::KeySpace keys;
    keys.names = &keyNames();
    keys.lastNumber = SDLK_LAST;
    return kxtest::ParseTestScript(text, keys, lines, error);
}

bool TEST_SCRIPT_PUSH(const TestScriptLine& line) {
    // Zeroed, so fields that a case leaves alone, such as the scancode, are queued as 0.
    SDL_Event e {};
    switch (line.kind) {
        case TestScriptLine::Kind::KeyDown:
        case TestScriptLine::Kind::KeyUp:
            e.type = line.kind == TestScriptLine::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = line.kind == TestScriptLine::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = static_cast<SDLKey>(line.sym);
            e.key.keysym.mod = static_cast<SDLMod>(line.mod);
            e.key.keysym.unicode = static_cast<Uint16>(line.character);
            break;
        case TestScriptLine::Kind::MouseDown:
        case TestScriptLine::Kind::MouseUp:
            e.type = line.kind == TestScriptLine::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = line.kind == TestScriptLine::Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = static_cast<Uint8>(line.button);
            e.button.x = static_cast<Uint16>(line.x);
            e.button.y = static_cast<Uint16>(line.y);
            break;
        case TestScriptLine::Kind::Quit:
            e.type = SDL_QUIT;
            break;
        case TestScriptLine::Kind::Shot:
            // Nothing is queued for a screenshot, so the answer is the same as for a failed push.
            return false;
    }
    // SDL copies the event into its queue, so the local may go out of scope; a full queue gives
    // false.
    return SDL_PushEvent(&e) == 0;
}

}  // namespace tarvo
