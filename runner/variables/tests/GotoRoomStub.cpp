// Until the run loop's room commands are in this branch: the room change
// request as the run loop makes it. Weak, so the run loop's own definition
// wins wherever it is linked.
#include <string>

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "run/RoomCommands.h"
#include "world/Room.h"

namespace tarvo {

__attribute__((weak)) void COMMAND_GOTOROOM(int32_t room, int32_t transition) {
    NEW_ROOM = room;
    TRANSITION_KIND = transition;
    if (!ROOM_EXISTS(room)) {
        ERROR_SHOW_ACTION("Unexisting room number: " + std::to_string(room), true);
        NEW_ROOM = NEW_ROOM_FATAL;
    }
}

}  // namespace tarvo
