#pragma once
// Test-only switches of the game program, read from the environment when it
// starts (docs/game-test-switches.md; never meant for players):
//   KXGAME_TEST_SCRIPT=file  input pushed into SDL 2's queue before the turn
//                            of its step, and screenshots (the runner's line
//                            format, one parser: kxtest/TestScript.h)
//   KXGAME_TEST_FRAMES=N     the run ends after turn N
//   KXGAME_TEST_SHOTS=folder where "shot NAME" writes NAME.bmp
//   KXGAME_TEST_SEED=n       the game's random source is seeded with n
//   KXGAME_TEST_CLOCK=fake   the frame clock advances only by what is slept
//   KXGAME_HEADLESS=1        no window on a display: SDL's off-screen driver
//   KXGAME_TEST_TRACE=file   the test trace of the game, one line per frame
//                            in which it changed (from the trace source)
//   KXGAME_TEST_WALK=1       the test walk plays the levels (the walker the
//                            game installs), a left click when it asks
//   KXGAME_TEST_SCHEME=controller
//                            the controller scheme held, as a connected
//                            controller holds it: keys and clicks do not
//                            switch back to the keyboard and mouse
// None is read unless set and not empty; relative names are taken from the
// folder the program started in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kxtest/TestScript.h"

// SDL 2 key names of the script lines ("a".."z", "return", "left", "f5" ...).
const kxtest::KeySpace& GameTestKeySpace();

// The switches of one run, read from an environment lookup.
struct GameTestSwitches {
    std::vector<kxtest::ScriptLine> script;
    int64_t frames = -1;  // -1: no limit
    std::string shots, trace;
    bool headless = false, fakeClock = false, seeded = false, controllerScheme = false, walk = false;
    unsigned seed = 0;
};
// False with "VARIABLE: reason" (a script's "FILE: line N: reason") in
// `error` when a switch is bad; `folder` is the start folder for relative
// names.
bool ReadGameTestSwitches(const std::function<const char*(const char*)>& lookup, const std::string& folder,
                          GameTestSwitches& out, std::string& error);

// The source of the trace lines: given the frame, true with a line when the
// game's traced state changed. Installed by whoever runs the compiled game.
using GameTestTraceSource = std::function<bool(int64_t frame, std::string& line)>;
void SetGameTestTraceSource(GameTestTraceSource source);

// The test walk of KXGAME_TEST_WALK, given each frame after it ran: true
// when it asks for a left click (pressed and released before the next
// frames). Installed by whoever runs the compiled game.
using GameTestWalker = std::function<bool(int64_t frame)>;
void SetGameTestWalker(GameTestWalker walker);

// Whether the game runs (asked after each turn). Installed, it makes the
// switches count the game's frames instead of the main loop's turns, so a
// run does not depend on how many turns the loading takes: frame 1 is the
// first turn after which the gate holds; the lines of step N act before
// frame N (those of step 1 before frame 2: the first frame is known only once
// it has run), and shots, the trace and KXGAME_TEST_FRAMES follow the frames.
using GameTestFrameGate = std::function<bool()>;
void SetGameTestFrameGate(GameTestFrameGate gate);

// Reads the switches from the environment and installs them on the main
// loop. False when a switch is bad: the reason went to standard error and
// the log, and the game must not run.
bool InstallGameTestSwitches();
void RemoveGameTestSwitches();

// Pushes the events of one script line into SDL 2's queue (a mouse line
// moves the pointer there first); false for a shot or when SDL refuses.
bool PushGameTestLine(const kxtest::ScriptLine& line);
