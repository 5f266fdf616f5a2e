// The family's distance decision with a chosen line test, for members that
// look with another test than the common one.
#pragma once

#include "vgame/Support.h"

namespace vgame::family {

// A line test from self to (x, y) in steps of `step`: 0 clear, 1 blocked,
// 2 through see-through instances only.
using LineTest = void (*)(ValueHandle& result, Self self, Self other, ValueHandle* x, ValueHandle* y,
                          ValueHandle* step);

// The distance decision (countdown, sight range, range test, result tests,
// countdown 30) with `line` as its sight test.
void DecideChaseByDistanceWith(Self self, Self other, const Args& args, LineTest line);

// The sight reaction of the search (countdown, line test, clear, blocked,
// path end, see-through, countdown 20); `wallFollower` snaps the heading at
// the path's end and keeps the sprite.
void ReactToSightWith(Self self, Self other, const Args& args, bool wallFollower);

}  // namespace vgame::family
