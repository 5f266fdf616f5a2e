#pragma once
// The test trace of a run: one line per frame in which the room, the score
// globals (105, 130, 48, 76), the player (x, y, sprite, variables 43 and 13)
// or the counts of actors (object 6), bodies (object 12) and popups (object
// 24) changed:
//   frame 40 room 131 g105 0 g130 0 g48 1 g76 0 player(320 240 5 0 0) actors 1 bodies 0 popups 0
// The game program (KXGAME_TEST_TRACE) and gamesim (--keys FILE --trace)
// write the same lines.
#include <string>

namespace vgame {

class FrameTracer {
public:
    // The state after frame `frame`; true with the line in `out` when it
    // differs from the state last traced (the first call always traces).
    bool Trace(int frame, std::string& out);

private:
    std::string last_;
    bool traced_ = false;
};

}  // namespace vgame
