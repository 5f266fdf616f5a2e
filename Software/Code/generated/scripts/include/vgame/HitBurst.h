// The hit burst: the spray of effect pieces thrown out of a struck figure
// along a hit direction held in one of its variables. Each piece is made at a
// scattered point (its y drawn before its x) some pixels ahead, held in the
// figure's variable 42 and set up through it. Group 1 (object 15, sprite 90)
// and group 2 (object 15, slower) aim away from the point 8 ahead; group 3
// (object 13) turns within 20 degrees of the hit and slows with friction.
#pragma once

#include <cstdint>

#include "vgame/PlayerHelpers.h"

namespace vgame {
namespace burst {

struct Shape {
    const ConstantRef* object;
    double reach;       // pixels ahead along the hit
    double scale;       // less up to 0.2
    double speedBase;
    double speedRange;
    int number;         // 1, 2 or 3: the group's set-up
};

// One piece of `shape` thrown out of `centre` along its variable `direction`.
void Throw(Self centre, int32_t direction, const Shape& shape);
// One piece of group 1, 2 or 3 with the burst's own numbers.
void Pass(Self centre, int32_t direction, int group);
// `first`, `second` and `third` pieces of groups 1, 2 and 3.
void Fixed(Self centre, int32_t direction, int first, int second, int third);
// 8 pieces of group 1; group 2 once, then again after its k-th pass while a
// fresh 2 + random(3) is above k (3 to 5 passes but for a draw of exactly 0);
// 4 pieces of group 3.
void Drawn(Self centre, int32_t direction);

}  // namespace burst
}  // namespace vgame
