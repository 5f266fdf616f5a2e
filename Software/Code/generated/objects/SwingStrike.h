// The strike of a fast swing on a walking actor, shared by the swinging
// leaves (objects 21 and 31, through SwingStrikeActorHandler), the door leaf
// (SwingingDoorStrikeHandler) and object 360.
#pragma once

#include <cstdint>

#include "vgame/Support.h"

namespace vgame {

struct SwingStrikeRules {
    int32_t axis;  // 36 (x), 37 (y) or 38 (the quarter-turned leaf): the push and throw rules of that axis
    int32_t push;  // the swing speed a push sets (8; the door -8)
    bool door;     // the door leaf: two sprites to arm with
    // The leaves: object 392 pushes too, text 1543, a body of object 12
    // under mask 4, sprite 112 in rooms 14, 33 and 61. Object 360: none of
    // these, and sprite 60 in rooms 14 and 33.
    bool leaf;
};

// Objects 41 and 162 (and 392 for the leaves) push the swing; a slow swing
// is pushed aside; a fast one last pushed by a player strikes the actor.
void SwingStrike(Self self, Self other, const SwingStrikeRules& rules);

}  // namespace vgame
