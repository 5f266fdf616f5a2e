#pragma once
// Events: an action list, held by an object for one event type and number
// or by a time line for one moment. Performing them (the walk over blocks,
// conditions, repeat and exit) is the run loop's: run/EventWalk.h.
#include "objects/Action.h"
#include "objects/EventKinds.h"

namespace tarvo {

class CINSTANCE;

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
    int32_t Count() const { return static_cast<int32_t>(actions.size()); }

    std::vector<std::unique_ptr<CACTION>> actions;
};

// Keeps `item` alive while an event walk runs: an event's code may delete
// its own object or clear its own event, which the walk still reads. Freed
// at once when no walk runs, else when the outermost walk ends (also when
// it ends by unwinding).
void EVENT_KEEP_WHILE_WALKING(std::shared_ptr<void> item);

// Marks an event walk as running while it lives (walks nest); when the
// outermost one ends, what EVENT_KEEP_WHILE_WALKING kept is freed.
class EventWalkScope {
public:
    EventWalkScope();
    ~EventWalkScope();
    EventWalkScope(const EventWalkScope&) = delete;
    EventWalkScope& operator=(const EventWalkScope&) = delete;
};

}  // namespace tarvo
