// One frame of the simulation as the game's per-frame function runs it, on
// the installed neighbours: sprite frame start, the room switch, for each
// enabled view of the current room its set-up, backgrounds and draw pass,
// the background scroll, the step pass, a requested game-state load, the
// collision pass, the input events, with destroyed instances flushed after
// each pass. Restart and quit requests are served as the game does.
#pragma once

namespace vrtkit {

struct FrameResult {
    bool roomSwitched = false;
    bool quitRequested = false;
    bool stateLoaded = false;
};

FrameResult RunFrame();

}  // namespace vrtkit
