#pragma once
// Events: an action list, held by an object for one event type and number
// or by a time line for one moment; performing events walks the list
// (blocks, conditions with else, repeat, exit) for a self and an other.
#include "objects/Action.h"
#include "objects/EventKinds.h"

namespace tarvo {

class CINSTANCE;

// Returned by the walk routines when the event ends (exit, the end of the
// list, a pending room change).
inline constexpr int32_t EVENT_WALK_END = 10000000;

inline constexpr int32_t EVENT_VERSION = 400;
inline constexpr int32_t EVENT_TYPE_COUNT = event_kind::kCount;
inline constexpr int32_t EVENT_TIMELINE = 100000;

class CEVENT {
public:
    CACTION* GETACTION(int32_t i) const;
    void ADDCODEACTION(const std::string& text);
    // Empties the list; the actions stay alive until no event walk runs (an
    // action's own code may clear the event it belongs to).
    void CLEAR();
    // The package record (version 400, count, the actions). False for a
    // wrong version, a count the bytes left cannot hold, or a bad action.
    bool LOADFROMSTREAM(CSTREAM& stream);
    void ASSIGN(const CEVENT& source);
    // Compiles every action (CURRENT_ACTION_INDEX set for each); false at
    // the first failure, which was reported.
    bool COMPILE();
    int32_t Count() const { return static_cast<int32_t>(actions.size()); }

    std::vector<std::unique_ptr<CACTION>> actions;
};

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

// Keeps `item` alive while an event walk runs: an event's code may delete
// its own object or clear its own event, which the walk still reads. Freed
// at once when no walk runs, else when the outermost walk ends (also when
// it ends by unwinding).
void EVENT_KEEP_WHILE_WALKING(std::shared_ptr<void> item);

// The walk: each returns the index of the next statement or EVENT_WALK_END.
int32_t HANDLEACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLEBLOCK(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLENORMALACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLECONDITION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t HANDLEREPEAT(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i);
int32_t SKIPACTION(const CEVENT& event, int32_t i);
int32_t SKIPBLOCK(const CEVENT& event, int32_t i);

}  // namespace tarvo
