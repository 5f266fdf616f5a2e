// The clicks of the figures that are finished off by hand (object 53's
// finishing move and object 300): the press that uses a spare click, the
// final score, the floor mark and the player figure given back.
#pragma once

#include <cstdint>

#include "vgame/Support.h"

namespace vgame::finishing {

// Nothing while global 19 is 1 or off frame 3; else sound 11, global 70 :=
// 3, and a spare click (variable 88 above 0) is used up and restarts the
// animation. True when the press is the final one.
bool FinalPress(Self figure);
// Sounds 6 and 17, global 70 := 5; 200 + 400 x global 48 in a popup over the
// figure and the score (582 += 200, 578 the multiplied part), 576 := 240,
// the kill counted and its place recorded.
void FinalScore(Self figure);
// Globals 31, 32 := 20 across and 24 down along the figure's angle; object
// 16 made there.
void FloorMark(Self figure);
// Object 43 under global 175 = 1, else object 0, at the figure with
// variable 13 := 30 (and alarm 2 := `alarm2` unless it is -1), then global 43
// := the figure's angle - 180 and the player moved to contact that way.
void PlayerBack(Self figure, int32_t alarm2);

}  // namespace vgame::finishing
