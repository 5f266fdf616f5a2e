// The one-line summary of a frame of the first road, written by the
// program's test switches and by gamesim so the two runs can be compared:
//
//   FRAME room N g105 V g130 V g48 V g76 V player X Y SPRITE V43 V13 actors N bodies N popups N results N
//
// N is the current room (the room value); g105, g130, g48 and g76 the values of
// those globals (score, combo count, multiplier, recorded kills); the player
// is the first instance of object 0 ("player none" without one), with its
// sprite index and variables 43 (facing) and 13 (action cooldown); actors
// counts the instances of object 6 and its descendants, bodies those of
// objects 12 and 201 (the body a kill leaves, and the one it may be exchanged
// for), popups those of object 24, results those of object 545 (the results
// screen a finished level shows). Numbers are written with up to 10
// significant digits, an undefined value as "undefined".
#pragma once

#include <string>

namespace vgame {

class FrameTrace {
public:
    // The frame's line when anything but the frame number differs from the
    // last line given (the first call always gives one), else empty.
    std::string Next(int frame);

private:
    std::string last_;
};

}  // namespace vgame
