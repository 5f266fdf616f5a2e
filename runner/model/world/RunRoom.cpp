/*
 * Drops the current instance list and RUN_ROOM before freeing the rooms, since both can point into
 * one.
 */
#include "world/RunRoom.h"

#include "instances/InstanceList.h"
#include "world/Room.h"

namespace tarvo {

CROOM* RUN_ROOM = nullptr;
std::vector<std::unique_ptr<CROOM>> RUN_ROOM_LIST;

void RUN_ROOM_RESET() {
    SET_CURRENT_INSTANCES(nullptr);
    RUN_ROOM = nullptr;
    RUN_ROOM_LIST.clear();
}

}  // namespace tarvo
