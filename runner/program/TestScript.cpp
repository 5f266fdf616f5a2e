#include "program/TestSwitches.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tarvo {

bool PARSE_TEST_NUMBER(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    if (text.size() > 12) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

namespace {

bool parseInt(const std::string& text, int32_t& out) {
    int64_t v = 0;
    if (!PARSE_TEST_NUMBER(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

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
        for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = c;
        for (int f = 1; f <= 15; ++f) m["f" + std::to_string(f)] = SDLK_F1 + f - 1;
        return m;
    }();
    return names;
}

bool parseKey(const std::string& text, int32_t& sym) {
    if (parseInt(text, sym)) return sym > 0 && sym < SDLK_LAST;
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = keyNames().find(lower);
    if (it == keyNames().end()) return false;
    sym = it->second;
    return true;
}

bool parseMod(const std::string& text, int32_t& mod) {
    if (parseInt(text, mod)) return mod >= 0 && mod <= 0xFFFF;
    static const std::map<std::string, int32_t> names = {
        {"lshift", KMOD_LSHIFT}, {"rshift", KMOD_RSHIFT}, {"shift", KMOD_LSHIFT}, {"lctrl", KMOD_LCTRL},
        {"rctrl", KMOD_RCTRL},   {"ctrl", KMOD_LCTRL},    {"lalt", KMOD_LALT},    {"ralt", KMOD_RALT},
        {"alt", KMOD_LALT},      {"lmeta", KMOD_LMETA},   {"rmeta", KMOD_RMETA},  {"meta", KMOD_LMETA},
        {"num", KMOD_NUM},       {"caps", KMOD_CAPS},     {"none", KMOD_NONE},
    };
    mod = 0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        const auto it = names.find(part);
        if (it == names.end()) return false;
        mod |= it->second;
    }
    return true;
}

bool parseChar(const std::string& text, int32_t& character) {
    if (text.size() == 1) {
        character = static_cast<unsigned char>(text[0]);
        return true;
    }
    return parseInt(text, character) && character >= 0 && character <= 0xFFFF;
}

bool parseLine(const std::vector<std::string>& w, TestScriptLine& line, std::string& reason) {
    if (!PARSE_TEST_NUMBER(w[0], line.step) || line.step < 1) {
        reason = "the step must be a whole number of 1 or more";
        return false;
    }
    if (w.size() < 2) {
        reason = "a command must follow the step";
        return false;
    }
    const std::string& command = w[1];
    const size_t n = w.size() - 2;
    if (command == "keydown" || command == "keyup") {
        line.kind = command == "keydown" ? TestScriptLine::Kind::KeyDown : TestScriptLine::Kind::KeyUp;
        const size_t most = command == "keydown" ? 3 : 2;
        if (n < 1 || n > most) {
            reason = command + " takes " + (most == 3 ? "SYM [MOD [CHAR]]" : "SYM [MOD]");
            return false;
        }
        if (!parseKey(w[2], line.sym)) {
            reason = "unknown key \"" + w[2] + "\"";
            return false;
        }
        if (n >= 2 && !parseMod(w[3], line.mod)) {
            reason = "unknown modifier \"" + w[3] + "\"";
            return false;
        }
        if (n >= 3 && !parseChar(w[4], line.character)) {
            reason = "bad character \"" + w[4] + "\"";
            return false;
        }
        return true;
    }
    if (command == "mousedown" || command == "mouseup") {
        line.kind = command == "mousedown" ? TestScriptLine::Kind::MouseDown : TestScriptLine::Kind::MouseUp;
        if (n != 3 || !parseInt(w[2], line.button) || !parseInt(w[3], line.x) || !parseInt(w[4], line.y) ||
            line.button < 1 || line.button > 255 || line.x < 0 || line.x > 0xFFFF || line.y < 0 || line.y > 0xFFFF) {
            reason = command + " takes BUTTON (1 to 255) X Y (0 to 65535)";
            return false;
        }
        return true;
    }
    if (command == "shot") {
        line.kind = TestScriptLine::Kind::Shot;
        if (n != 1 || w[2].find('/') != std::string::npos || w[2] == "." || w[2] == "..") {
            reason = "shot takes one NAME without a slash";
            return false;
        }
        line.name = w[2];
        return true;
    }
    if (command == "quit") {
        line.kind = TestScriptLine::Kind::Quit;
        if (n != 0) {
            reason = "quit takes nothing";
            return false;
        }
        return true;
    }
    reason = "unknown command \"" + command + "\"";
    return false;
}

}  // namespace

bool PARSE_TEST_SCRIPT(const std::string& text, std::vector<TestScriptLine>& lines, std::string& error) {
    lines.clear();
    std::stringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::stringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        TestScriptLine line;
        std::string reason;
        if (!parseLine(w, line, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            lines.clear();
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

bool TEST_SCRIPT_PUSH(const TestScriptLine& line) {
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
            return false;
    }
    return SDL_PushEvent(&e) == 0;
}

}  // namespace tarvo
