#pragma once
// The line format of the programs' test scripts, shared by the runner and the
// game program (and gamesim's key scripts), free of any SDL version:
//   STEP keydown SYM [MOD [CHAR]]
//   STEP keyup SYM [MOD]
//   STEP mousedown|mouseup BUTTON X Y
//   STEP shot NAME
//   STEP quit
// SYM is a key number of the caller's key space or a key name that the
// caller's table gives ("a", "space", "left", "f5"); MOD a number or names
// joined by "+" ("ctrl", "shift", "alt", "meta", "lctrl", ..., "num",
// "caps", "none": the modifier bits SDL 1.2 and SDL 2 share); CHAR a number
// or one character (the typed character). Blank lines and lines beginning
// with "#" are skipped.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kxtest {

struct ScriptLine {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, Shot, Quit };
    int64_t step = 0;
    int32_t line = 0;  // the script's line it was read from (1-based)
    Kind kind = Kind::Quit;
    int32_t sym = 0, mod = 0, character = 0;
    int32_t button = 0, x = 0, y = 0;
    std::string name;
};

// The caller's keys: names (lower case) and the numbers it accepts, 1 to
// lastNumber - 1.
struct KeySpace {
    const std::map<std::string, int32_t>* names = nullptr;
    int32_t lastNumber = 0;
};

// A whole decimal number of at most 12 characters (an optional "-" first).
bool ParseNumber(const std::string& text, int64_t& out);

// Parses a whole script; false with "line N: reason" in `error` at the first
// bad line (and no lines).
bool ParseTestScript(const std::string& text, const KeySpace& keys, std::vector<ScriptLine>& lines,
                     std::string& error);

}  // namespace kxtest
