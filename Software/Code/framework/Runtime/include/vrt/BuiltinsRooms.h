// Room, window and game built-ins. None acts at once: room changes set the
// room manager's pending room, and restart, quit and load set the request
// values the frame loop reads.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

struct RoomHandle;

void Builtin_room_goto(RoomHandle* room);
void Builtin_room_goto_next();
void Builtin_room_goto_previous();
void Builtin_room_restart();
// The room value after / before the room in the room order (wrapping to the
// first; before the first stands room index 0); null for a null room or one
// not in the order.
RoomHandle* Builtin_room_next(RoomHandle* room);
RoomHandle* Builtin_room_previous(RoomHandle* room);
bool Builtin_room_exists(int32_t roomIndex);
void Builtin_SetRoomPersistent(RoomHandle* room, bool persistent);
// Writes view `view` of a room's record, the reals truncated; only views
// 0..7 of a room that exists, never room 0.
void Builtin_room_set_view(int32_t roomIndex, int32_t view, double visible, double viewX, double viewY,
                           double viewWidth, double viewHeight, double portX, double portY, double portWidth,
                           double portHeight, double hborder, double vborder, double hspeed, double vspeed,
                           ValueHandle* object);

// The application window in pixels.
double Builtin_window_get_width();
double Builtin_window_get_height();
// The smaller of the configured size and the engine display's size.
double Builtin_display_get_width();
double Builtin_display_get_height();
void Builtin_game_restart();
void Builtin_game_end();
// The load request becomes the name without one leading backslash.
void Builtin_game_load(const ScriptString& name);
void Builtin_SerializeSaveData();

}  // namespace vrt
