/*
 * Turns key script text into a list of checked actions, each key and button given both as an SDL 2
 * code and as the game's own. ParseKeyScript splits the text into lines and words and hands the
 * key word to KeyOfSymbol, which tries characters, names, function keys and last numeric codes.
 * Both read their numerals through Number. No state outlives a call: a script's lines reach the
 * caller together, after the last one has passed.
 */
#include "vgame/KeyScript.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace vgame {

namespace {

struct Key {
    const char* name;
    int32_t sdlKey, gameKey;
};

constexpr int32_t kScancodeBit = 1 << 30;  // SDL 2 key codes of keys without a character

// The left and right control keys share game key 17 and the shift keys 16, so a game key does not
// lead back to one SDL key.
const Key kNamedKeys[] = {
    {"return", 13, 13},   {"escape", 27, 27},   {"space", 32, 32},   {"tab", 9, 9},
    {"backspace", 8, 8},  {"right", kScancodeBit | 79, 39},          {"left", kScancodeBit | 80, 37},
    {"down", kScancodeBit | 81, 40},            {"up", kScancodeBit | 82, 38},
    {"lctrl", kScancodeBit | 224, 17},          {"lshift", kScancodeBit | 225, 16},
    {"rctrl", kScancodeBit | 228, 17},          {"rshift", kScancodeBit | 229, 16},
};

// Takes at most 12 characters, sign included, so strtoll cannot overflow. Empty text is refused
// first because the end test below would let it pass as 0.
bool Number(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

}  // namespace

bool KeyOfSymbol(const std::string& symbol, int32_t& sdlKey, int32_t& gameKey) {
    if (symbol.size() == 1 && symbol[0] >= 'a' && symbol[0] <= 'z') {
        sdlKey = symbol[0];
        gameKey = symbol[0] - 'a' + 'A';
        return true;
    }
    // Comes before the numeric codes, so "9" is the digit key with code 57 and not tab, whose SDL
    // code is 9.
    if (symbol.size() == 1 && symbol[0] >= '0' && symbol[0] <= '9') {
        sdlKey = gameKey = symbol[0];
        return true;
    }
    for (const Key& k : kNamedKeys)
        if (symbol == k.name) {
            sdlKey = k.sdlKey;
            gameKey = k.gameKey;
            return true;
        }
    if (symbol.size() >= 2 && symbol.size() <= 3 && symbol[0] == 'f') {
        int64_t n = 0;
        if (Number(symbol.substr(1), n) && n >= 1 && n <= 12) {
            sdlKey = kScancodeBit | static_cast<int32_t>(57 + n);  // F1 is scancode 58
            gameKey = static_cast<int32_t>(111 + n);               // F1 is 112
            return true;
        }
        return false;
    }
    // An SDL 2 key code of one of the keys above.
    int64_t code = 0;
    if (!Number(symbol, code)) return false;
    // A code is turned back into its symbol and resolved again, one level deep: 100 becomes "d"
    // and gives 100 and 68. Codes 65 to 90, the capitals, are matched by no branch.
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
        return KeyOfSymbol(std::string(1, static_cast<char>(code)), sdlKey, gameKey);
    for (const Key& k : kNamedKeys)
        if (code == k.sdlKey) return KeyOfSymbol(k.name, sdlKey, gameKey);
    for (int n = 1; n <= 12; ++n)
        if (code == (kScancodeBit | (57 + n))) return KeyOfSymbol("f" + std::to_string(n), sdlKey, gameKey);
    return false;
}

bool ParseKeyScript(const std::string& text, std::vector<KeyScriptLine>& lines, std::string& error) {
    std::vector<KeyScriptLine> out;
    std::istringstream in(text);
    std::string line;
    int64_t lastStep = 0;
    // n advances on skipped lines too, so an error names the line as a text editor counts it.
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(n) + ": " + reason;
            return false;
        };
        KeyScriptLine l;
        if (!Number(w[0], l.step) || l.step < 1) return fail("the step is a whole number from 1 on");
        // Equal steps pass, so several actions can share a frame.
        if (l.step < lastStep) return fail("steps never go down");
        if (w.size() < 2) return fail("a step without an action");
        const std::string& action = w[1];
        if (action == "keydown" || action == "keyup") {
            l.kind = action == "keydown" ? KeyScriptLine::Kind::KeyDown : KeyScriptLine::Kind::KeyUp;
            if (w.size() != 3) return fail(action + " takes one key");
            if (!KeyOfSymbol(w[2], l.sdlKey, l.gameKey)) return fail("unknown key \"" + w[2] + "\"");
        } else if (action == "mousedown" || action == "mouseup") {
            l.kind = action == "mousedown" ? KeyScriptLine::Kind::MouseDown : KeyScriptLine::Kind::MouseUp;
            int64_t button = 0, x = 0, y = 0;
            if (w.size() != 5 || !Number(w[2], button) || !Number(w[3], x) || !Number(w[4], y))
                return fail(action + " takes BUTTON X Y");
            if (button < 1 || button > 3) return fail("buttons are 1 (left), 2 (middle) and 3 (right)");
            // These bounds also let the casts to int32_t below keep the value.
            if (x < -100000 || x > 100000 || y < -100000 || y > 100000) return fail("the position is out of range");
            l.sdlButton = static_cast<int32_t>(button);
            // SDL's 1, 2, 3 become 0, 2, 1: middle and right change places.
            l.gameButton = button == 1 ? 0 : button == 2 ? 2 : 1;
            l.x = static_cast<int32_t>(x);
            l.y = static_cast<int32_t>(y);
        } else if (action == "shot") {
            l.kind = KeyScriptLine::Kind::Shot;
            if (w.size() != 3) return fail("shot takes one name");
            for (char c : w[2])
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                    return fail("a shot name is letters, digits, '-' and '_'");
            l.name = w[2];
        } else if (action == "quit") {
            // kind is left alone here, since a new KeyScriptLine already holds Quit.
            if (w.size() != 2) return fail("quit takes nothing");
        } else {
            return fail("unknown action \"" + action + "\"");
        }
        lastStep = l.step;
        out.push_back(l);
    }
    // Every failure returns before this, so lines is then as the caller passed it.
    lines = std::move(out);
    return true;
}

}  // namespace vgame
