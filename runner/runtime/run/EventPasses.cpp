/*
 * Runs the events of a game step in passes that choose the instances and hand them to
 * PERFORM_EVENT or PERFORM_EVENT_OBJECT. Passes tied to one event number go through
 * forEachWithEvent, which starts from the per-event object lists; time lines and collisions walk
 * the room with loops of their own. The mouse globals are shared state: HANDLEMOUSE moves them on
 * first, then HANDLEBUTTON and HANDLEENTER test instances against them. While a room change is
 * pending the event calls return at once, so the loops here do not test for it.
 */
#include "run/EventPasses.h"

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "objects/Event.h"
#include "objects/EventKinds.h"
#include "objects/ObjectLists.h"
#include "objects/TimeLine.h"
#include "run/EventWalk.h"
#include "run/RunLoopInternal.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

#include <exception>
#include <string>

namespace tarvo {

int32_t MOUSEX = 0, MOUSEY = 0, MOUSEXPREVIOUS = 0, MOUSEYPREVIOUS = 0;

namespace {

using event_kind::kAlarm;
using event_kind::kCollision;
using event_kind::kKeyboard;
using event_kind::kKeyPress;
using event_kind::kKeyRelease;
using event_kind::kMouse;
using event_kind::kOther;
using event_kind::kStep;

// The common scheme: for each object that has event (type, number), in list
// order, each unmarked instance of exactly that object in the running room,
// in list order. Both counts are taken when their loop starts, so instances
// made by an event are not visited in the same pass.
template <typename Visit>
void forEachWithEvent(int32_t type, int32_t number, Visit visit) {
    CROOM* room = RUN_ROOM;
    // Callers pass computed numbers straight through, such as a key code, so the range is tested
    // here; a number off the table, or no running room, visits nothing.
    if (room == nullptr || type < 0 || type >= EVENT_TYPE_COUNT || number < 0 || number >= OBJ_EVENT_NUMBERS) return;
    // A reference, so a rebuild during an event shows through it at once while count keeps its old
    // value; the size test in the loop bridges the two.
    const auto& objects = OBJ_HAS_EVENT[static_cast<size_t>(type)][static_cast<size_t>(number)];
    const int32_t count = OBJ_NUMB_EVENT[static_cast<size_t>(type)][static_cast<size_t>(number)];
    for (int32_t j = 0; j < count; ++j) {
        // An event may rebuild the lists (a built-in changing a parent).
        if (static_cast<size_t>(j) >= objects.size()) break;
        const int32_t object = objects[static_cast<size_t>(j)];
        const int32_t n = room->OBJ_NUMBER(object);
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* i = room->OBJ_INSTANCE(object, k);
            // The mark is read just before the visit, so an instance marked by an earlier event of
            // this pass is passed over.
            if (i != nullptr && !i->marked) visit(i);
        }
    }
}

void performEach(int32_t type, int32_t number) {
    forEachWithEvent(type, number, [&](CINSTANCE* i) { PERFORM_EVENT(i, i, type, number); });
}

// Either one is enough for the bounding box to be used; the bare x and y decide only when both are
// absent.
bool hasShape(const CINSTANCE& i) { return SPRITE_EXISTS(i.sprite_index) || SPRITE_EXISTS(i.mask_index); }

struct Edges {
    double left, top, right, bottom;
};

// Entirely outside the edges.
bool outside(const CINSTANCE& i, const Edges& e) {
    // The comparisons are strict, so touching an edge is not yet outside: with a right edge of
    // 640, a bbox_left of 640 fails the test and 641 passes.
    if (hasShape(i))
        return i.bbox_right < e.left || i.bbox_left > e.right || i.bbox_bottom < e.top || i.bbox_top > e.bottom;
    return i.x < e.left || i.x > e.right || i.y < e.top || i.y > e.bottom;
}

// Crossing the edges (for an instance without a shape: outside them).
bool crossing(const CINSTANCE& i, const Edges& e) {
    // One side past an edge is enough, so an instance wholly outside passes too: a box from -50 to
    // -10 has bbox_left below a left edge of 0.
    if (hasShape(i))
        return i.bbox_left < e.left || i.bbox_right > e.right || i.bbox_top < e.top || i.bbox_bottom > e.bottom;
    return outside(i, e);
}

// The test runs right before each instance's event, so it sees moves made by events earlier in the
// pass.
template <typename Test>
void otherEvent(int32_t number, Test test) {
    forEachWithEvent(kOther, number, [&](CINSTANCE* i) {
        if (test(*i)) PERFORM_EVENT(i, i, kOther, number);
    });
}

// The path position goes back together with x and y; without it the instance would stand at its
// old place with its path already further on.
void returnToPrevious(CINSTANCE& i) {
    i.SETPOSITION(i.xprevious, i.yprevious);
    i.SET_PATHPOSITION(i.path_positionprevious);
}

void advance(CINSTANCE& i) {
    // Comes first, so that hspeed and vspeed are read as ADAPT_PATH leaves them.
    i.ADAPT_PATH();
    i.SETPOSITION(i.x + i.hspeed, i.y + i.vspeed);
}

}  // namespace

int32_t TRANSLATEKEY(int32_t key) {
    switch (key) {
        case 160:
        case 161: return 16;
        case 162:
        case 163: return 17;
        case 164:
        case 165: return 18;
        default: return key;
    }
}

void HANDLEKEY(int32_t key) { performEach(kKeyboard, key); }
void HANDLEKEYPRESS(int32_t key) { performEach(kKeyPress, key); }
void HANDLEKEYRELEASE(int32_t key) { performEach(kKeyRelease, key); }
void HANDLEMOUSEGLOBAL(int32_t number) { performEach(kMouse, number); }

// Only instances under the current mouse position get the event, whereas HANDLEMOUSEGLOBAL asks
// for no position.
void HANDLEBUTTON(int32_t number) {
    forEachWithEvent(kMouse, number, [&](CINSTANCE* i) {
        if (i->COLLISION_POINT(MOUSEX, MOUSEY, true)) PERFORM_EVENT(i, i, kMouse, number);
    });
}

void HANDLEKEYBOARD() {
    // Made before the try so that the handler can go back to the state from before the first key
    // event. An exception drops the rest of this step's keyboard events but does not leave the
    // function.
    const RunUnwindMark mark;
    try {
        // With only 65 and 161 set, handle gets 65, 16 and then 1; with nothing set it gets just
        // 0. The scan starts at 8, so 0 and 1 reach handle only as this closing call.
        const auto pass = [](const TIOKEYS& a, const TIOKEYS* b, void (*handle)(int32_t)) {
            bool any = false;
            for (int32_t code = 8; code <= 255; ++code) {
                const auto k = static_cast<size_t>(code);
                if (a[k] || (b != nullptr && (*b)[k])) {
                    any = true;
                    handle(TRANSLATEKEY(code));
                }
            }
            handle(any ? 1 : 0);
        };
        // Pressed keys count as held too, so a key that went down and up within one step still
        // gets its keyboard event.
        pass(_IO_KEYDOWN, &_IO_KEYPRESSED, HANDLEKEY);
        pass(_IO_KEYPRESSED, nullptr, HANDLEKEYPRESS);
        pass(_IO_KEYRELEASED, nullptr, HANDLEKEYRELEASE);
    } catch (...) {
        mark.Restore();
        LOG_WARNING("Error", "HandleKeyboard");
    }
}

void HANDLEENTER() {
    // Both tests use the instance as it stands now, so only mouse movement counts: when the two
    // mouse positions are equal, neither enter nor leave can occur.
    forEachWithEvent(kMouse, mouse_event::kEnter, [](CINSTANCE* i) {
        if (i->COLLISION_POINT(MOUSEX, MOUSEY, true) && !i->COLLISION_POINT(MOUSEXPREVIOUS, MOUSEYPREVIOUS, true))
            PERFORM_EVENT(i, i, kMouse, mouse_event::kEnter);
    });
    forEachWithEvent(kMouse, mouse_event::kLeave, [](CINSTANCE* i) {
        if (i->COLLISION_POINT(MOUSEXPREVIOUS, MOUSEYPREVIOUS, true) && !i->COLLISION_POINT(MOUSEX, MOUSEY, true))
            PERFORM_EVENT(i, i, kMouse, mouse_event::kLeave);
    });
}

void HANDLEMOUSE() {
    // The old position must be saved before the new one is read, or HANDLEENTER would compare a
    // position with itself.
    MOUSEXPREVIOUS = MOUSEX;
    MOUSEYPREVIOUS = MOUSEY;
    MOUSEX = GRAPHICS().WindowViewsMouseGetX();
    MOUSEY = GRAPHICS().WindowViewsMouseGetY();
    bool any = false;
    for (int32_t b = 1; b <= 3; ++b) {
        if (IO_BUTTON_DOWN(b) || IO_BUTTON_PRESSED(b)) {
            any = true;
            // Buttons count from 1 and event numbers from the first of their group, so button 2
            // gives kButtonFirst + 1.
            HANDLEBUTTON(mouse_event::kButtonFirst + b - 1);
            HANDLEMOUSEGLOBAL(mouse_event::kGlobalButtonFirst + b - 1);
        }
    }
    // Goes through HANDLEBUTTON, so the no-button event also needs the mouse to be on the
    // instance.
    if (!any) HANDLEBUTTON(mouse_event::kNoButton);
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_BUTTON_PRESSED(b)) continue;
        HANDLEBUTTON(mouse_event::kPressedFirst + b - 1);
        // Sent once per pressed button, so two buttons pressed in the same step run this event
        // twice.
        HANDLEMOUSEGLOBAL(mouse_event::kAnyPressed);
        HANDLEMOUSEGLOBAL(mouse_event::kGlobalPressedFirst + b - 1);
    }
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_BUTTON_RELEASED(b)) continue;
        HANDLEBUTTON(mouse_event::kReleasedFirst + b - 1);
        HANDLEMOUSEGLOBAL(mouse_event::kAnyReleased);
        HANDLEMOUSEGLOBAL(mouse_event::kGlobalReleasedFirst + b - 1);
    }
    HANDLEENTER();
    if (IO_WHEEL_UP()) HANDLEMOUSEGLOBAL(mouse_event::kWheelUp);
    if (IO_WHEEL_DOWN()) HANDLEMOUSEGLOBAL(mouse_event::kWheelDown);
}

void HANDLEJOYSTICK() {}

void HANDLEALARM() {
    for (int32_t a = 0; a < EVENT_ALARM_COUNT; ++a) {
        forEachWithEvent(kAlarm, a, [a](CINSTANCE* i) {
            const auto k = static_cast<size_t>(a);
            // A negative alarm is off and stays as it is. An alarm of 1 drops to 0 and fires; one
            // already at 0 drops to -1 without firing. The count is lowered before the event, so a
            // new value set by the event's code stays.
            if (i->alarm[k] < 0) return;
            --i->alarm[k];
            if (i->alarm[k] == 0) PERFORM_EVENT(i, i, kAlarm, a);
        });
    }
}

void HANDLESTEP(int32_t number) {
    forEachWithEvent(kStep, number, [number](CINSTANCE* i) {
        // The mark and the try are inside the visit, so an exception costs one instance its event
        // and the pass goes on with the next.
        const RunUnwindMark mark;
        try {
            PERFORM_EVENT(i, i, kStep, number);
        } catch (const std::exception& e) {
            mark.Restore();
            LOG_ERROR(std::string(e.what()) + ", Event Kind : " + std::to_string(number), "HandleStep");
        }
    });
}

void HANDLEOTHER() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    const Edges roomEdges {0, 0, static_cast<double>(room->width), static_cast<double>(room->height)};
    otherEvent(other_event::kOutsideRoom, [&](const CINSTANCE& i) { return outside(i, roomEdges); });
    otherEvent(other_event::kIntersectBoundary, [&](const CINSTANCE& i) { return crossing(i, roomEdges); });
    if (!room->views_enabled) return;
    const auto viewEdges = [room](int32_t v) {
        const CVIEW& view = room->views[static_cast<size_t>(v)];
        return Edges {static_cast<double>(view.xview), static_cast<double>(view.yview),
                      static_cast<double>(view.xview) + view.wview, static_cast<double>(view.yview) + view.hview};
    };
    // All outside events, over the visible views, come before the first boundary event. Edges are
    // worked out anew for each view, so a view moved by an earlier pass is tested where it is now:
    // xview 100 with wview 320 spans 100 to 420.
    for (int32_t v = 0; v < 8; ++v) {
        if (!room->views[static_cast<size_t>(v)].visible) continue;
        const Edges e = viewEdges(v);
        otherEvent(other_event::kOutsideViewFirst + v, [&](const CINSTANCE& i) { return outside(i, e); });
    }
    for (int32_t v = 0; v < 8; ++v) {
        if (!room->views[static_cast<size_t>(v)].visible) continue;
        const Edges e = viewEdges(v);
        otherEvent(other_event::kBoundaryViewFirst + v, [&](const CINSTANCE& i) { return crossing(i, e); });
    }
}

// Time lines belong to instances and not to object events, so the whole room is walked instead of
// an event's object list.
void HANDLETIMELINE() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    const int32_t n = room->INSTANCECOUNT();
    for (int32_t k = 0; k < n; ++k) {
        CINSTANCE* i = room->GETINSTANCE(k);
        if (i == nullptr || i->marked || i->timeline_index < 0 || TIMELINE_DATA(i->timeline_index) == nullptr)
            continue;
        TIMELINE_ADVANCE(i);
    }
}

void HANDLECOLLISION() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    for (int32_t p = 0; p < OBJ_COL_NUMB && static_cast<size_t>(p) < OBJ_COL_PAIRS.size(); ++p) {
        // The pair is copied, so events that rebuild the list do not change the two objects in
        // hand; the loop condition rereads both the count and the size for the next pair.
        const auto [objectA, objectB] = OBJ_COL_PAIRS[static_cast<size_t>(p)];
        const int32_t na = room->OBJ_NUMBER(objectA);
        for (int32_t ka = 0; ka < na; ++ka) {
            CINSTANCE* a = room->OBJ_INSTANCE(objectA, ka);
            if (a == nullptr || a->marked) continue;
            const int32_t nb = room->OBJ_NUMBER(objectB);
            for (int32_t kb = 0; kb < nb; ++kb) {
                CINSTANCE* b = room->OBJ_INSTANCE(objectB, kb);
                if (b == nullptr || !a->COLLISION_INSTANCE(*b, true)) continue;
                // One solid partner is enough to put both back where they were before the overlap,
                // so the collision events see them there.
                if (a->solid || b->solid) {
                    returnToPrevious(*a);
                    returnToPrevious(*b);
                }
                PERFORM_EVENT_OBJECT(a, b, a->object_index, kCollision, b->object_index);
                PERFORM_EVENT_OBJECT(b, a, b->object_index, kCollision, a->object_index);
                // Solidity is read again because the events may have changed it. Say an instance
                // without a path came from x 96 to 100 with hspeed 4 and was put back to 96. If
                // its event sets hspeed to -4 it moves on to 92; if the speed is kept it reaches
                // 100 again, and if that still overlaps it returns to 96.
                if (a->solid || b->solid) {
                    advance(*a);
                    advance(*b);
                    if (a->COLLISION_INSTANCE(*b, true)) {
                        returnToPrevious(*a);
                        returnToPrevious(*b);
                    }
                }
            }
        }
    }
}

void EVENT_PASSES_RESET() { MOUSEX = MOUSEY = MOUSEXPREVIOUS = MOUSEYPREVIOUS = 0; }

}  // namespace tarvo
