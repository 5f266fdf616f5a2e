// Event kinds, the event lookup over the compiled game's tables and the calls
// that run a handler for an instance. No event is queued: a call runs the
// handler at once, inside the caller's loop.
#pragma once

#include <cstdint>

#include "vrt/Neighbours.h"
#include "vrt/Value.h"

namespace vrt {

enum EventKind : int32_t {
    ev_create = 0,
    ev_destroy = 1,
    ev_alarm = 2,
    ev_step = 3,
    ev_collision = 4,
    ev_keyboard = 5,
    ev_mouse = 6,
    ev_other = 7,
    ev_draw = 8,
    ev_keypress = 9,
    ev_keyrelease = 10,
};

enum EventNumber : int32_t {
    ev_step_normal = 0,
    ev_step_begin = 1,
    ev_step_end = 2,
    ev_outside = 0,
    ev_game_start = 2,
    ev_game_end = 3,
    ev_room_start = 4,
    ev_room_end = 5,
    ev_animation_end = 7,
    ev_global_left_button = 50,
    ev_global_right_button = 51,
    ev_global_middle_button = 52,
    ev_global_left_press = 53,
    ev_global_right_press = 54,
    ev_global_middle_press = 55,
    ev_global_left_release = 56,
    ev_global_right_release = 57,
    ev_global_middle_release = 58,
    vk_anykey = 1,
};

// The handler of (object, kind, number), or none. Objects outside 0..875 and
// kinds outside 0..10 have none.
EventHandler FindEventHandler(int32_t objectIndex, int32_t kind, int32_t number);

// Sends (kind, number) to every live instance of the object manager, as a
// walk over its positions performing the event on each does: the count read
// once (instances the handlers create are not reached), an instance destroyed
// before its turn skipped; with `anyKey` an instance's handler of (kind,
// vk_anykey) runs after its own. Each object's handlers are looked up once a
// send, not once an instance.
void SendEventToAll(int32_t kind, int32_t number, bool anyKey);

// Runs the parent object's handler of the pair for self; the parent is taken
// from self's own object.
void Builtin_event_inherited(InstanceVariableTable* self, InstanceVariableTable* other, int32_t kind,
                             int32_t number);
// Runs the handler of the pair of the instance self designates, with the
// instances both values designate; nothing when self designates none.
void Builtin_PerformEventOf(const ValueHandle& self, const ValueHandle& other, int32_t kind, int32_t number);

}  // namespace vrt
