// gamesim's key scripts: the program's test-script lines (kxtest/TestScript.h
// with the program's SDL 2 key names, velmora/GameTestSwitches.h), read by
// the same parser, then narrowed to what gamesim plays
// (docs/game-test-switches.md):
//
//   STEP keydown SYM
//   STEP keyup SYM
//   STEP mousedown BUTTON X Y
//   STEP mouseup BUTTON X Y
//   STEP shot NAME
//   STEP quit
//
// STEP is the 1-based frame before whose input the line acts; steps never go
// down. SYM is a key name of the program's or an SDL 2 key code, of a key
// the game knows: letters, digits (by code, 48-57), return, escape, space,
// tab, backspace, the arrows, the shift and control keys, F1-F12; no MOD or
// CHAR. BUTTON is an SDL button number (1 left, 2 middle, 3 right); X and Y
// are window pixels. A shot name is letters, digits, '-' and '_'.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vgame {

class TestWorld;

struct KeyScriptLine {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, Shot, Quit };
    int64_t step = 0;
    Kind kind = Kind::Quit;
    int32_t sdlKey = 0;      // key lines: the SDL 2 key code
    int32_t gameKey = 0;     // ... and the game's key code ('A' 65, return 13)
    int32_t sdlButton = 0;   // mouse lines: 1 left, 2 middle, 3 right
    int32_t gameButton = 0;  // ... and the game's button (0 left, 1 right, 2 middle)
    int32_t x = 0, y = 0;
    std::string name;  // shot lines
};

// Parses a whole script; false with "line N: reason" in `error` at the first
// bad line (nothing is kept then). Lines come back in file order; their
// steps never go down.
bool ParseKeyScript(const std::string& text, std::vector<KeyScriptLine>& lines, std::string& error);

class TestWorld;

// Plays the lines of one step on the world's input (keys, the pointer and
// its buttons; a shot takes no pixels here): those from `next` on whose step
// is `step`, `next` left at the first line of a later step. False when a
// quit line came: the step's frame is not to run.
bool PlayKeyScriptStep(TestWorld& world, const std::vector<KeyScriptLine>& lines, size_t& next, int64_t step);

// Plays lines on a world: the lines of a step act through its input, then
// the frame runs and `afterFrame(step)` is called; the run ends after the
// last line's frame, or before the frame of a quit. Shots take no pixels.
void PlayKeyScript(TestWorld& world, const std::vector<KeyScriptLine>& lines,
                   const std::function<void(int64_t step)>& afterFrame);

}  // namespace vgame
