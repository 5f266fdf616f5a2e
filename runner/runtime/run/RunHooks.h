#pragma once
// Services the run loop and the program's start-up call in units that plug
// in later (room drawing, particles, effects, sounds, extensions, the debug
// form, the game information window). Each unit installs its hooks from its
// own start-up routine (explicit calls, never static initialisation). An
// empty hook is a runner without that unit: the call does nothing and,
// where a result is asked, succeeds.
#include <cstdint>
#include <functional>

namespace tarvo {

struct RunHooks {
    // Room drawing: the room and its views (DRAW_ROOM), and the drawing
    // region and window size for the current room (DRAW_ROOM_SETSIZE).
    std::function<void()> drawRoom;
    std::function<void()> drawRoomSetSize;

    // Particles: advance every automatic system once per step; remove the
    // running effects at room start.
    std::function<void()> particlesUpdateAll;
    std::function<void()> effectClear;
    // The room drawing merges particle systems with tiles and instances by
    // depth: the largest depth of the systems drawn automatically, the
    // largest below a given one (both -1000000000 when there is none), and
    // drawing the systems at a depth. Empty: no particle systems.
    std::function<double()> particleLargestDepth;
    std::function<double(double below)> particleNextDepth;
    std::function<void(double depth)> particleDrawAtDepth;

    // Sounds: prepared once after loading (false fails the preparation);
    // updated once per step (fades).
    std::function<bool()> soundPrepare;
    std::function<void()> soundUpdate;

    // Extension packages: prepared after loading, initialised at game
    // start, finalised at game end (false: failure, as their Parts say).
    std::function<bool()> extensionPrepare;
    std::function<bool()> extensionInitialize;
    std::function<bool()> extensionFinalize;

    // The game information window (F1), and the debug form (shown when the
    // game runs in debug mode, else destroyed).
    std::function<void()> showGameInformation;
    std::function<void(bool show)> debugForm;
    // Once per main-loop turn, paused or not: the debug form takes its
    // pending window events (never waiting) and refreshes itself.
    std::function<void()> debugTick;
};

RunHooks& RUN_HOOKS();

// Clears every hook (tests use it between cases).
void RESET_RUN_HOOKS();

}  // namespace tarvo
