// One move of object 326 along its track, shared by its keyboard rules and
// its controller script: on the lower track (sprite 577) between 368 and 528
// with the frame running backwards and the figure mirrored while it climbs,
// on the upper track (sprite 803) between 192 and 464, where a move down at
// 464 or more starts the closing animation (sprite 801, frame 0).
#pragma once

#include "vgame/Support.h"

namespace vgame::track {

// False, moving nothing, while the movement is disabled (variable 85 is 0) or
// the closing animation plays; else the track's move up or down, and true.
bool Climb(Self self, bool up);

}  // namespace vgame::track
