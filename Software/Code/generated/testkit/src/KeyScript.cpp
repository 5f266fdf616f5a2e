#include "vgame/KeyScript.h"

#include <cctype>

#include "kxtest/TestScript.h"
#include "velmora/GameTestSwitches.h"
#include "vgame/TestWorld.h"

namespace vgame {

namespace {

struct Key {
    int32_t sdlKey, gameKey;
};

constexpr int32_t kScancodeBit = 1 << 30;  // SDL 2 key codes of keys without a character

// The SDL 2 codes of the named keys and the game's codes.
const Key kNamedKeys[] = {
    {13, 13},                 // return
    {27, 27},                 // escape
    {32, 32},                 // space
    {9, 9},                   // tab
    {8, 8},                   // backspace
    {kScancodeBit | 79, 39},  // right
    {kScancodeBit | 80, 37},  // left
    {kScancodeBit | 81, 40},  // down
    {kScancodeBit | 82, 38},  // up
    {kScancodeBit | 224, 17}, // lctrl
    {kScancodeBit | 225, 16}, // lshift
    {kScancodeBit | 228, 17}, // rctrl
    {kScancodeBit | 229, 16}, // rshift
};

// The game's key of an SDL 2 key code among the keys gamesim plays.
bool GameKeyOfCode(int64_t code, int32_t& gameKey) {
    if (code >= 'a' && code <= 'z') {
        gameKey = static_cast<int32_t>(code - 'a' + 'A');
        return true;
    }
    if (code >= '0' && code <= '9') {
        gameKey = static_cast<int32_t>(code);
        return true;
    }
    for (const Key& k : kNamedKeys)
        if (code == k.sdlKey) {
            gameKey = k.gameKey;
            return true;
        }
    for (int n = 1; n <= 12; ++n)
        if (code == (kScancodeBit | (57 + n))) {  // F1 is scancode 58
            gameKey = 111 + n;                    // and the game's 112
            return true;
        }
    return false;
}

// A key code as the script may name it: its name in the program's key
// names, else its number.
std::string KeyText(int32_t code) {
    for (const auto& [name, sym] : *GameTestKeySpace().names)
        if (sym == code) return name;
    return std::to_string(code);
}

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<KeyScriptLine>& lines, std::string& error) {
    // The grammar and the key names are the program's (its test switches);
    // what gamesim cannot play is refused after, by line.
    std::vector<kxtest::ScriptLine> parsed;
    if (!kxtest::ParseTestScript(text, GameTestKeySpace(), parsed, error)) return false;
    std::vector<KeyScriptLine> out;
    int64_t lastStep = 0;
    for (const kxtest::ScriptLine& p : parsed) {
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(p.line) + ": " + reason;
            return false;
        };
        using Kind = kxtest::ScriptLine::Kind;
        if (p.step < lastStep) return fail("steps never go down");
        KeyScriptLine l;
        l.step = p.step;
        switch (p.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                l.kind = p.kind == Kind::KeyDown ? KeyScriptLine::Kind::KeyDown : KeyScriptLine::Kind::KeyUp;
                if (p.mod != 0 || p.character != 0) return fail("gamesim plays keys without MOD or CHAR");
                l.sdlKey = p.sym;
                if (!GameKeyOfCode(p.sym, l.gameKey)) return fail("unknown key \"" + KeyText(p.sym) + "\"");
                break;
            case Kind::MouseDown:
            case Kind::MouseUp:
                l.kind = p.kind == Kind::MouseDown ? KeyScriptLine::Kind::MouseDown : KeyScriptLine::Kind::MouseUp;
                if (p.button > 3) return fail("buttons are 1 (left), 2 (middle) and 3 (right)");
                l.sdlButton = p.button;
                l.gameButton = p.button == 1 ? 0 : p.button == 2 ? 2 : 1;
                l.x = p.x;
                l.y = p.y;
                break;
            case Kind::Shot:
                l.kind = KeyScriptLine::Kind::Shot;
                for (char c : p.name)
                    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                        return fail("a shot name is letters, digits, '-' and '_'");
                l.name = p.name;
                break;
            case Kind::Quit: l.kind = KeyScriptLine::Kind::Quit; break;
        }
        lastStep = l.step;
        out.push_back(l);
    }
    lines = std::move(out);
    return true;
}

void PlayKeyScript(TestWorld& world, const std::vector<KeyScriptLine>& lines,
                   const std::function<void(int64_t step)>& afterFrame) {
    const int64_t last = lines.empty() ? 0 : lines.back().step;
    size_t next = 0;
    for (int64_t step = 1; step <= last; ++step) {
        bool quit = false;
        for (; next < lines.size() && lines[next].step == step; ++next) {
            const KeyScriptLine& l = lines[next];
            switch (l.kind) {
                case KeyScriptLine::Kind::KeyDown: world.KeyDown(l.gameKey); break;
                case KeyScriptLine::Kind::KeyUp: world.KeyUp(l.gameKey); break;
                case KeyScriptLine::Kind::MouseDown:
                case KeyScriptLine::Kind::MouseUp:
                    world.Mouse(l.x, l.y);
                    world.Button(l.gameButton, l.kind == KeyScriptLine::Kind::MouseDown);
                    break;
                case KeyScriptLine::Kind::Shot: break;  // no pixels here
                case KeyScriptLine::Kind::Quit: quit = true; break;
            }
        }
        if (quit) break;
        world.Frames(1);
        if (afterFrame) afterFrame(step);
    }
}

}  // namespace vgame
