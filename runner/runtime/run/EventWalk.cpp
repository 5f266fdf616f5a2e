/*
 * Finds the event for an instance and walks its action list, each handler taking an action's index
 * and returning the index to go on from. HANDLEACTION picks the handler by kind, and blocks,
 * repeats and conditions call it again for the actions they hold; SKIPACTION and SKIPBLOCK follow
 * the same structure without running anything. EVENT_WALK_END passes up through all these levels
 * to stop the event, on an exit action or as soon as a room change is pending. TIMELINE_ADVANCE
 * feeds the moments of a time line into the same walk.
 */
#include "run/EventWalk.h"

#include <cmath>

#include "core/RunGlobals.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "run/ActionPerform.h"

namespace tarvo {

namespace {

bool roomChangePending() { return NEW_ROOM != NEW_ROOM_NONE; }

// Walks `event` with the current-event state set to (object, type, number)
// and restored afterwards.
void walk(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t object, int32_t type, int32_t number) {
    // A refused entry returns without EXECUTE_NESTING_LEAVE; past this point the leave at the end
    // must be reached to keep the count even.
    if (!EXECUTE_NESTING_ENTER()) {
        ERROR_SHOW_ACTION("Script recursion too deep.", false);
        return;
    }
    const EventWalkScope walking;
    // Events nest, since an action's code may perform another event; the outer walk needs its own
    // values back for its remaining actions.
    const int32_t savedObject = CURRENT_OBJECT, savedType = CURRENT_EVENT_TYPE, savedNumber = CURRENT_EVENT_NUMBER;
    CURRENT_OBJECT = object;
    CURRENT_EVENT_TYPE = type;
    CURRENT_EVENT_NUMBER = number;
    // There is no separate test for EVENT_WALK_END, so the loop relies on that value not being
    // below the action count.
    for (int32_t i = 0; i < event.Count();) i = HANDLEACTION(self, other, event, i);
    CURRENT_OBJECT = savedObject;
    CURRENT_EVENT_TYPE = savedType;
    CURRENT_EVENT_NUMBER = savedNumber;
    EXECUTE_NESTING_LEAVE();
}

bool appliesToObject(const CACTION& a) {
    return a.applies_something && a.applies_to >= 0 && a.applies_to <= OBJECT_NUMBER();
}

bool appliesToSelf(const CACTION& a) { return !a.applies_something || a.applies_to == -1; }

}  // namespace

void PERFORM_EVENT_OBJECT(CINSTANCE* self, CINSTANCE* other, int32_t object, int32_t type, int32_t number) {
    if (roomChangePending()) return;
    // FIND_EVENT can replace this with another object than the one asked for, and that object
    // becomes CURRENT_OBJECT during the walk.
    int32_t found = object;
    CEVENT* event = FIND_EVENT(object, type, number, found);
    if (event == nullptr) return;
    walk(self, other, *event, found, type, number);
}

void PERFORM_EVENT(CINSTANCE* self, CINSTANCE* other, int32_t type, int32_t number) {
    if (roomChangePending() || self == nullptr) return;
    PERFORM_EVENT_OBJECT(self, other, self->object_index, type, number);
}

// Goes over the instances themselves and not the event's object lists; the count is fixed at the
// start, so the loop does not grow with instances made by the events.
void PERFORM_EVENT_ALL(int32_t type, int32_t number) {
    if (roomChangePending()) return;
    const int32_t n = CURRENT_INSTANCES().COUNT();
    for (int32_t k = 0; k < n; ++k) {
        CINSTANCE* i = CURRENT_INSTANCES().GET(k);
        if (i != nullptr && !i->marked) PERFORM_EVENT_OBJECT(i, i, i->object_index, type, number);
    }
}

void PERFORM_EVENT_TIMELINE(CINSTANCE* self, CINSTANCE* other, int32_t timeline, int32_t moment) {
    if (roomChangePending() || !TIMELINE_EXISTS(timeline)) return;
    CTIMELINE* t = TIMELINE_DATA(timeline);
    CEVENT* event = t->GETEVENT(moment);
    if (event == nullptr) return;
    // For a time line the current-event state holds the time line's index as the object and the
    // moment's step, not its index, as the number.
    walk(self, other, *event, timeline, EVENT_TIMELINE, t->GETSTEP(moment));
}

int32_t HANDLEACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i) {
    if (i >= event.Count() || roomChangePending()) return EVENT_WALK_END;
    const CACTION& a = *event.GETACTION(i);
    int32_t next;
    if (a.kind == ACTION_BEGIN_BLOCK)
        next = HANDLEBLOCK(self, other, event, i);
    else if (a.kind == ACTION_REPEAT)
        next = HANDLEREPEAT(self, other, event, i);
    else if (a.question)
        next = HANDLECONDITION(self, other, event, i);
    else
        next = HANDLENORMALACTION(self, other, event, i);
    // Tested again after the handler, because the action itself may have asked for the room
    // change.
    return roomChangePending() ? EVENT_WALK_END : next;
}

int32_t HANDLEBLOCK(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i) {
    int32_t j = i + 1;
    while (j < event.Count() && event.GETACTION(j)->kind != ACTION_END_BLOCK) {
        // A nested block is consumed whole by this call, so the first end seen by the loop is this
        // block's own. With the begin at 3 and its end at 6 the result is 7; a block that is never
        // closed runs to the end of the list.
        j = HANDLEACTION(self, other, event, j);
        if (j == EVENT_WALK_END || roomChangePending()) return EVENT_WALK_END;
    }
    return j + 1;
}

int32_t HANDLENORMALACTION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i) {
    if (i >= event.Count() || roomChangePending()) return EVENT_WALK_END;
    CURRENT_ACTION_INDEX = i;
    CACTION& a = *event.GETACTION(i);
    // Ends the whole event and not just the enclosing block, since the callers pass this value on.
    if (a.kind == ACTION_EXIT) return EVENT_WALK_END;
    if (appliesToSelf(a)) {
        PERFORM_ACTION_NORMAL(self, other, a);
    } else if (a.applies_to == -2) {
        // For -2 the roles swap: the action runs for other, and sees self as its other.
        PERFORM_ACTION_NORMAL(other, self, a);
    } else if (appliesToObject(a)) {
        const int32_t n = CURRENT_INSTANCES().OBJ_NUMBER_RECURSIVE(a.applies_to);
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* inst = CURRENT_INSTANCES().OBJ_INSTANCE_RECURSIVE(a.applies_to, k);
            // Each instance of the object becomes self in turn, while other stays the one the
            // event was called with.
            if (inst != nullptr && !inst->marked) PERFORM_ACTION_NORMAL(inst, other, a);
            if (roomChangePending()) return EVENT_WALK_END;
        }
    }
    return roomChangePending() ? EVENT_WALK_END : i + 1;
}

int32_t HANDLECONDITION(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i) {
    if (i >= event.Count() || roomChangePending()) return EVENT_WALK_END;
    CURRENT_ACTION_INDEX = i;
    CACTION& a = *event.GETACTION(i);
    bool c = true;
    if (appliesToSelf(a)) {
        c = PERFORM_ACTION_QUESTION(self, other, a);
    } else if (a.applies_to == -2) {
        c = PERFORM_ACTION_QUESTION(other, self, a);
    } else if (appliesToObject(a)) {
        const int32_t n = CURRENT_INSTANCES().OBJ_NUMBER_RECURSIVE(a.applies_to);
        // All instances must agree: the first false answer ends the loop, and with no instances c
        // stays true.
        for (int32_t k = 0; k < n && c; ++k) {
            CINSTANCE* inst = CURRENT_INSTANCES().OBJ_INSTANCE_RECURSIVE(a.applies_to, k);
            if (inst != nullptr && !inst->marked) c = PERFORM_ACTION_QUESTION(inst, other, a);
            if (roomChangePending()) return EVENT_WALK_END;
        }
    }
    // With the question at 2, actions at 3 and 5 and an else at 4, true runs 3 and skips 5, false
    // skips 3 and runs 5, and both go on at 6. Without an else the walk goes on right after the
    // first action.
    int32_t j = c ? HANDLEACTION(self, other, event, i + 1) : SKIPACTION(event, i + 1);
    if (j < event.Count() && event.GETACTION(j)->kind == ACTION_ELSE)
        j = c ? SKIPACTION(event, j + 1) : HANDLEACTION(self, other, event, j + 1);
    return roomChangePending() ? EVENT_WALK_END : j;
}

int32_t HANDLEREPEAT(CINSTANCE* self, CINSTANCE* other, CEVENT& event, int32_t i) {
    if (i >= event.Count() || roomChangePending()) return EVENT_WALK_END;
    CURRENT_ACTION_INDEX = i;
    const CACTION& a = *event.GETACTION(i);
    RVALUE count;
    if (a.argument_kinds[0] == -1)
        count = a.argument_values[0];
    else if (a.argument_codes[0])
        CODE_EXECUTE(self, other, a.argument_codes[0].get(), count);
    if (roomChangePending()) return EVENT_WALK_END;
    // The count is worked out once, before the first round. In the default rounding mode halves go
    // to the even number, so 2.5 gives 2 rounds and 3.5 gives 4; zero or a negative count gives
    // none.
    const double n = std::nearbyint(count.real);
    for (double k = 0; k < n; ++k) {
        const int32_t j = HANDLEACTION(self, other, event, i + 1);
        if (j == EVENT_WALK_END || roomChangePending()) return EVENT_WALK_END;
    }
    // The end of the body is found by skipping it and not from the last j, because with no rounds
    // there is no j.
    return SKIPACTION(event, i + 1);
}

int32_t SKIPACTION(const CEVENT& event, int32_t i) {
    for (;;) {
        if (i >= event.Count()) return EVENT_WALK_END;
        const CACTION& a = *event.GETACTION(i);
        if (a.kind == ACTION_BEGIN_BLOCK) return SKIPBLOCK(event, i);
        // A question or repeat owns the action after it, so the skip goes on until that one is
        // passed too: a question at 4, a repeat at 5 and a plain action at 6 give 7.
        if (a.question || a.kind == ACTION_REPEAT) {
            ++i;
            continue;
        }
        return i + 1;
    }
}

int32_t SKIPBLOCK(const CEVENT& event, int32_t i) {
    // Steps by SKIPACTION so that the end of an inner block is not taken for the end of this one.
    int32_t j = i + 1;
    while (j < event.Count() && event.GETACTION(j)->kind != ACTION_END_BLOCK) j = SKIPACTION(event, j);
    return j + 1;
}

void TIMELINE_ADVANCE(CINSTANCE* instance) {
    const int32_t index = instance->timeline_index;
    if (!TIMELINE_EXISTS(index)) return;
    // A moment runs when its step lies in [old position, new position). The
    // walk goes by steps, not by the indices the range had before it began:
    // a moment's code that adds or deletes moments of its own time line
    // neither runs a moment twice nor passes one over, and once the code has
    // given the instance another time line (or deleted this one) the rest of
    // this one's moments do not run.
    const double from = instance->timeline_position;
    // Moved on before any moment runs, so a position set by a moment's code is kept; the range
    // uses the copies in from and to. Position 4 with speed 2 runs steps 4 and 5, and the next
    // call starts at 6.
    instance->timeline_position += instance->timeline_speed;
    const double to = instance->timeline_position;
    for (int32_t m = TIMELINE_DATA(index)->FINDLARGER(from);;) {
        if (instance->timeline_index != index || !TIMELINE_EXISTS(index)) return;
        // Fetched again on each round, as the moment's code may have deleted the time line or
        // changed its moments.
        const CTIMELINE* line = TIMELINE_DATA(index);
        if (m >= line->Count()) return;
        const int32_t step = line->GETSTEP(m);
        // With zero or negative speed the range is empty, so this returns before any moment has
        // run.
        if (step >= to) return;
        PERFORM_EVENT_TIMELINE(instance, instance, index, m);
        if (instance->timeline_index != index || !TIMELINE_EXISTS(index)) return;
        // Steps are whole numbers, so searching from step + 1 finds the next later moment wherever
        // its index now is.
        m = TIMELINE_DATA(index)->FINDLARGER(static_cast<double>(step) + 1.0);
    }
}

}  // namespace tarvo
