#pragma once
// The preparation of a loaded package, one routine for the runner and the
// headless tools (zdr-run), so that both start a game alike: included files,
// extension packages, constants, scripts, time lines, objects, sounds, then
// graphics and input. The first step that fails logs its error (from
// "PrepareGame") and ends the preparation.
#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

// What differs between the runner and a headless tool. A step left empty
// succeeds without doing anything.
struct GamePrepareSteps {
    // The loading screen's percentage and text before each step.
    std::function<void(int32_t percent, const std::string& text)> progress;
    // Before the sounds are prepared (the runner starts its sound library).
    std::function<void()> soundStart;
    std::function<bool()> graphics;
    std::function<void()> input;
};

bool GAME_PREPARE(const GamePrepareSteps& steps);

}  // namespace tarvo
