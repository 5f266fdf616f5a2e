// One frame of the simulation as the game's per-frame function runs it, on
// the installed neighbours: sprite frame start, the room switch, for each
// enabled view of the current room its set-up, backgrounds and draw pass,
// the background scroll, the step pass, a requested game-state load, the
// collision pass, the input events, with destroyed instances flushed after
// each pass. Restart and quit requests are served as the game does, unless
// they are held.
#pragma once

namespace vrtkit {

struct FrameResult {
    bool roomSwitched = false;
    bool quitRequested = false;
    bool stateLoaded = false;
    // Restart and quit requests forgotten in this frame (HoldRestartAndQuit).
    int requestsHeld = 0;
};

// While on, a restart or quit asked for is forgotten instead of served (a
// bench holding the game in one room: a served restart releases every
// instance of the room at once and resets the globals). Off by default.
void HoldRestartAndQuit(bool on);

// `elapsedFrames` frames have run before this one: `current_time` is that
// many 60ths of a second. A world that keeps its own count (the compiled
// game's TestWorld) starts at 0 whatever ran before it in the process.
FrameResult RunFrame(int elapsedFrames);
// The same on one count for the whole process.
FrameResult RunFrame();

}  // namespace vrtkit
