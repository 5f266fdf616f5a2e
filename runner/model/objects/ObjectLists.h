#pragma once
// The unit OBJECT_LISTS: which objects have (own or inherited) events of
// each type and number, for the event passes of the step, and which object
// pairs have collision events.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "objects/Event.h"

namespace tarvo {

inline constexpr int32_t OBJ_EVENT_NUMBERS = 256;

// Per (type, number): how many objects have the event, and their indices in
// increasing order (kept to the process's end, never destroyed).
extern std::array<std::array<int32_t, OBJ_EVENT_NUMBERS>, EVENT_TYPE_COUNT> OBJ_NUMB_EVENT;
using ObjectEventLists = std::array<std::array<std::vector<int32_t>, OBJ_EVENT_NUMBERS>, EVENT_TYPE_COUNT>;
extern ObjectEventLists& OBJ_HAS_EVENT;
// (object, other object) pairs with a collision event, own or inherited on
// either side.
extern std::vector<std::pair<int32_t, int32_t>> OBJ_COL_PAIRS;
extern int32_t OBJ_COL_NUMB;

// Rebuilds every list and the collision pairs (game start, and after the
// built-ins change a parent or an object's events).
void CREATE_OBJECT_LISTS();
void CREATELIST(int32_t type, int32_t lastNumber);
void CREATECOLPAIRS();

}  // namespace tarvo
