#pragma once
// Shared between the run loop and the room commands.
namespace tarvo {

// Moves every room state of RUN_ROOM_LIST aside (the list is left empty);
// they stay allocated until RUN_FREE_RETIRED_ROOMS, so that a saved game
// loaded from inside a step or an event never frees the room that step is
// walking.
void RUN_RETIRE_ROOMS();
void RUN_FREE_RETIRED_ROOMS();

}  // namespace tarvo

#include <cstdint>

namespace tarvo {

// What an exception thrown out of an event leaves behind: the performing
// and executing routines raise the nesting count and set the current-event
// state on their way in and undo both on their way out, which a throw skips.
// Whoever catches such an exception restores the mark taken before.
struct RunUnwindMark {
    RunUnwindMark();
    void Restore() const;

    int32_t nesting;
    int32_t object, type, number;
};

}  // namespace tarvo
