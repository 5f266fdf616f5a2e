#pragma once
// Performing events: the walk over an event's action list (blocks,
// conditions with else, repeat, exit) for a self and an other, for the
// events of objects and the moments of time lines.
#include <cstdint>

#include "objects/Event.h"

namespace tarvo {

class CINSTANCE;

// Returned by the walk routines when the event ends (exit, the end of the
// list, a pending room change).
inline constexpr int32_t EVENT_WALK_END = 10000000;

// Performing: nothing while a room change is pending (NEW_ROOM != -1). The
// current-event state is set around the walk and restored after it
// (CURRENT_ACTION_INDEX is not restored). Events performed inside events
// count toward the interpreter's nesting limit.
void PERFORM_EVENT_OBJECT(CINSTANCE* self, CINSTANCE* other, int32_t object, int32_t type, int32_t number);
void PERFORM_EVENT(CINSTANCE* self, CINSTANCE* other, int32_t type, int32_t number);
// For every unmarked instance of the current list at the start (instances
// added during the walk are not visited).
void PERFORM_EVENT_ALL(int32_t type, int32_t number);
void PERFORM_EVENT_TIMELINE(CINSTANCE* self, CINSTANCE* other, int32_t timeline, int32_t moment);

// One step of the instance's time line: the moments whose steps lie in
// [old position, new position) run in order, the instance as self and other.
void TIMELINE_ADVANCE(CINSTANCE* instance);

// The walk: each returns the index of the next statement or EVENT_WALK_END.
int32_t HANDLEACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLEBLOCK(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLENORMALACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLECONDITION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLEREPEAT(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t SKIPACTION(const CEVENT& event, int32_t i);
int32_t SKIPBLOCK(const CEVENT& event, int32_t i);

}  // namespace tarvo
