/*
 * Script-callable room, window and display functions, plus the requests to restart, quit or load a
 * game. Room changes are passed to the manager from Rooms() and do nothing while there is none,
 * whereas the neighbour look-ups only read the room order in Tables() and hand back a room handle
 * or null. Restart, quit and load do no work here: they leave a value in a request handle of
 * Builtins(), which is made on the first request and overwritten by later ones.
 */
#include "vrt/BuiltinsRooms.h"

#include <algorithm>

#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"

namespace vrt {

namespace {
// A negative index becomes null here, so it never reaches the look-up in Game().
RoomHandle* RoomValue(int32_t index) { return index >= 0 ? Game().GetRoomIndexValue(index) : nullptr; }

// The empty test has to come first, because the other branch dereferences request.value. A
// repeated request changes the existing value object instead of making another.
void AssignRequestInt(ValueHandle& request, int32_t value) {
    if (request.IsEmpty()) {
        MakeIntValue(request, value);
    } else {
        request.value->AssignInt(value);
    }
}
}  // namespace

void Builtin_room_goto(RoomHandle* room) {
    if (room == nullptr) return;
    if (RoomManager* rooms = Rooms()) rooms->RequestRoomChange(room->Get());
}

void Builtin_room_goto_next() {
    if (RoomManager* rooms = Rooms()) rooms->GotoNextRoom();
}

void Builtin_room_goto_previous() {
    if (RoomManager* rooms = Rooms()) rooms->GotoPreviousRoom();
}

void Builtin_room_restart() {
    if (RoomManager* rooms = Rooms()) rooms->RestartRoom();
}

RoomHandle* Builtin_room_next(RoomHandle* room) {
    if (room == nullptr) return nullptr;
    DataTablesService& t = Tables();
    const int count = t.GetRoomOrderCount();
    // The loop walks positions in the room order, not room indices. With the order 4, 7, 2, room 2
    // is found at position 2, and (2 + 1) % 3 = 0 gives room 4, so the last room wraps to the
    // first. A room that is not in the order, or an empty order, gives null.
    for (int p = 0; p < count; ++p)
        if (t.GetRoomAtOrderPosition(p) == room->Get()) return RoomValue(t.GetRoomAtOrderPosition((p + 1) % count));
    return nullptr;
}

RoomHandle* Builtin_room_previous(RoomHandle* room) {
    if (room == nullptr) return nullptr;
    DataTablesService& t = Tables();
    const int count = t.GetRoomOrderCount();
    for (int p = 0; p < count; ++p)
        if (t.GetRoomAtOrderPosition(p) == room->Get()) return RoomValue(p == 0 ? 0 : t.GetRoomAtOrderPosition(p - 1));
    return nullptr;
}

bool Builtin_room_exists(int32_t roomIndex) {
    // The range is tested before the table is asked, and an index in range may still have no
    // record.
    return roomIndex >= 0 && roomIndex < kRoomCount && Tables().GetRoomRecord(roomIndex) != nullptr;
}

// The room argument is not read: the flag goes to the current room, if there is one.
void Builtin_SetRoomPersistent(RoomHandle*, bool persistent) {
    RoomManager* rooms = Rooms();
    if (rooms != nullptr && rooms->Current() != nullptr) rooms->Current()->persistent = persistent;
}

void Builtin_room_set_view(int32_t roomIndex, int32_t view, double visible, double viewX, double viewY,
                           double viewWidth, double viewHeight, double portX, double portY, double portWidth,
                           double portHeight, double hborder, double vborder, double hspeed, double vspeed,
                           ValueHandle* object) {
    // The entry is written only inside a room that exists, for views 0..7.
    if (roomIndex == 0 || !Builtin_room_exists(roomIndex) || view < 0 || view >= kViewCount) return;
    // Value-initialised, so whatever is not assigned below is stored as zero.
    RoomView entry{};
    entry.visible = RealToInt32(visible);
    entry.viewX = RealToInt32(viewX);
    entry.viewY = RealToInt32(viewY);
    entry.viewWidth = RealToInt32(viewWidth);
    entry.viewHeight = RealToInt32(viewHeight);
    entry.portX = RealToInt32(portX);
    entry.portY = RealToInt32(portY);
    entry.portWidth = RealToInt32(portWidth);
    entry.portHeight = RealToInt32(portHeight);
    entry.extra[0] = RealToInt32(hborder);
    entry.extra[1] = RealToInt32(vborder);
    entry.extra[2] = RealToInt32(hspeed);
    entry.extra[3] = RealToInt32(vspeed);
    // A missing object, or a handle without a value, is stored as 0.
    entry.extra[4] = object != nullptr && object->value != nullptr ? object->value->ToInt() : 0;
    Tables().SetRoomView(roomIndex, view, entry);
}

double Builtin_window_get_width() { return App().GetWindowWidth(); }
double Builtin_window_get_height() { return App().GetWindowHeight(); }
// The smaller size wins: a configured width of 1920 on a 1280 wide display gives 1280.
double Builtin_display_get_width() { return std::min(App().GetConfiguredWidth(), App().GetDisplayWidth()); }
double Builtin_display_get_height() { return std::min(App().GetConfiguredHeight(), App().GetDisplayHeight()); }

void Builtin_game_restart() { AssignRequestInt(Builtins().restart_request, 1); }
void Builtin_game_end() { AssignRequestInt(Builtins().quit_request, 1); }

void Builtin_game_load(const ScriptString& name) {
    // Only one leading backslash is dropped, so \save1 is requested as save1.
    const ScriptString file = !name.empty() && name[0] == U'\\' ? name.substr(1) : name;
    ValueHandle& request = Builtins().load_request;
    if (request.IsEmpty()) {
        MakeStringValue(request, file);
    } else {
        request.value->AssignString(file);
    }
}

void Builtin_SerializeSaveData() { FileStore().SerializeSaveImage(); }

}  // namespace vrt
