#pragma once
// The running room: the live state of the current room, and the live states
// of the rooms visited and kept (persistent rooms), one entry per room
// index. The run loop owns them; built-ins, commands and drawing read the
// current room through RUN_ROOM (null while no room runs).
#include <memory>
#include <vector>

namespace tarvo {

class CROOM;

extern CROOM* RUN_ROOM;
extern std::vector<std::unique_ptr<CROOM>> RUN_ROOM_LIST;

// Frees every room state; RUN_ROOM becomes null and the current instance
// list none.
void RUN_ROOM_RESET();

}  // namespace tarvo
