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
