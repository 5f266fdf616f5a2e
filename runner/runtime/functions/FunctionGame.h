#pragma once
// The game unit's built-ins: placement tests, moves of the calling instance,
// distances, paths, motion planning and collision queries; then finding,
// counting, creating, changing and (de)activating instances, room changes,
// game control, transitions and the sleep.
#include <cstdint>

namespace tarvo {

class CINSTANCE;

// Registers the unit's built-ins in their fixed order: 52 motion and
// collision built-ins, then 29 instance, room and game-control built-ins.
void INITGAMEFUNCTIONS();

// Moves self to the first of up to 100 random free places in the running
// room (shared by "move_random" and "action_move_random").
void MOVE_RANDOM_FREE(CINSTANCE* self, int32_t hsnap, int32_t vsnap);

}  // namespace tarvo
