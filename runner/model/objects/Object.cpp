/*
 * Keeps the list of objects, reads them from the package and finds the event that an object runs
 * for a type and number. OBJECT_LOAD sets a slot budget and each object's index, then
 * COBJECT::LOADFROMSTREAM fills the events through CREATEEVENT. Lookups go through FIND_EVENT,
 * which climbs the parent chain and, for collisions, the other object's chain too. Parents are
 * plain indices into OBJECT_LIST, so each step up checks that the slot exists, and the climbs are
 * limited by the object count because a chain may loop.
 */
#include "objects/Object.h"

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"


namespace tarvo {

TResourceList<COBJECT> OBJECT_LIST(OBJECT_LIST_VERSION, "__newobject");

namespace {
// Event slots the object readers may still make (set per objects section).
int64_t g_eventSlotBudget = int64_t(1) << 22;
}  // namespace

// Leaves `index` alone: OBJECT_LOAD sets it just before LOADFROMSTREAM, which begins with this
// call.
void COBJECT::CLEAR() {
    sprite = -1;
    solid = false;
    visible = true;
    depth = 0;
    persistent = false;
    parent = -1;
    mask = -1;
    for (auto& list : events) list.clear();
}

// Copies the events deeply, and an empty slot as an empty slot, since the position in the list is
// the event number. `index` is not copied, because it tells where this object sits, not what it
// is.
void COBJECT::ASSIGN(const COBJECT& s) {
    if (&s == this) return;
    CLEAR();
    sprite = s.sprite;
    solid = s.solid;
    visible = s.visible;
    depth = s.depth;
    persistent = s.persistent;
    parent = s.parent;
    mask = s.mask;
    for (size_t t = 0; t < events.size(); ++t)
        for (const auto& e : s.events[t]) {
            std::unique_ptr<CEVENT> copy;
            if (e) {
                copy = std::make_unique<CEVENT>();
                copy->ASSIGN(*e);
            }
            events[t].push_back(std::move(copy));
        }
}

CEVENT* COBJECT::CREATEEVENT(int32_t type, int32_t number) {
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return nullptr;
    auto& list = events[static_cast<size_t>(type)];
    // Number 5 on an empty list makes six slots, of which the first five stay null. Growing moves
    // the pointers and not the events, so a CEVENT* handed out earlier remains valid.
    if (static_cast<int32_t>(list.size()) <= number) list.resize(static_cast<size_t>(number) + 1);
    auto& slot = list[static_cast<size_t>(number)];
    if (!slot) slot = std::make_unique<CEVENT>();
    return slot.get();
}

bool COBJECT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    const int32_t version = stream.READINTEGER();
    if (version != 400 && version != 430) {
        LOG_ERROR("INVALID Version No. : " + std::to_string(version), "CObject.LoadFromStream");
        return false;
    }
    sprite = stream.READINTEGER();
    solid = stream.READBOOLEAN();
    visible = stream.READBOOLEAN();
    depth = stream.READINTEGER();
    persistent = stream.READBOOLEAN();
    parent = stream.READINTEGER();
    mask = stream.READINTEGER();
    // Version 400 stores no last type, so its records hold types 0 to 8; the key press and key
    // release lists come only with 430.
    const int32_t last = version == 430 ? stream.READINTEGER() : 8;
    // Types 0 to `last`: none for a negative one; above 10 is no type.
    if (last >= EVENT_TYPE_COUNT) return false;
    for (int32_t t = 0; t <= last; ++t) {
        for (;;) {
            const int32_t n = stream.READINTEGER();
            // A negative number closes the list of this type.
            if (n < 0) break;
            // Any number is an event of its own (one no pass lists is never
            // run); the event slots a package makes stay in proportion to its
            // size.
            const int64_t growth = int64_t(n) + 1 - static_cast<int64_t>(events[static_cast<size_t>(t)].size());
            if (growth > 0) {
                // Only slots beyond the present size are charged: with 3 slots, number 10 costs 8,
                // while number 1 costs nothing. The sum is done in 64 bits because n + 1 would
                // overflow for the largest int32_t.
                if (growth > g_eventSlotBudget) return false;
                g_eventSlotBudget -= growth;
            }
            // A number that appears twice reuses its event, and the later record replaces the
            // earlier one. The pointer is never null here, as `t` and `n` are already in range.
            if (!CREATEEVENT(t, n)->LOADFROMSTREAM(stream)) return false;
        }
    }
    return true;
}

CEVENT* COBJECT::GETEVENTDIRECT(int32_t type, int32_t number) const {
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return nullptr;
    const auto& list = events[static_cast<size_t>(type)];
    if (number >= static_cast<int32_t>(list.size())) return nullptr;
    CEVENT* e = list[static_cast<size_t>(number)].get();
    // An event without actions counts as missing, so an empty event in a child does not hide the
    // one its parent has.
    return e != nullptr && e->Count() > 0 ? e : nullptr;
}

bool COBJECT::HASEVENTDIRECT(int32_t type) const {
    if (type < 0 || type >= EVENT_TYPE_COUNT) return false;
    for (const auto& e : events[static_cast<size_t>(type)])
        if (e && e->Count() > 0) return true;
    return false;
}

CEVENT* COBJECT::GETEVENTRECURSIVE(int32_t type, int32_t number) const {
    int32_t found = -1;
    // The index alone is not enough, since the slot may hold another object; the pointer must
    // match too.
    if (index >= 0 && OBJECT_DATA(index) == this) return FIND_EVENT(index, type, number, found);
    // An object outside the list: its own events, then its parents'.
    if (CEVENT* e = GETEVENTDIRECT(type, number)) return e;
    return parent >= 0 && OBJECT_EXISTS(parent) ? FIND_EVENT(parent, type, number, found) : nullptr;
}

bool COBJECT::HASEVENTRECURSIVE(int32_t type) const {
    if (HASEVENTDIRECT(type)) return true;
    int32_t p = parent;
    // The step limit ends a looping chain. If two objects are each other's parent, the body runs
    // at most three times, which is enough to visit both.
    for (int32_t steps = 0; p >= 0 && OBJECT_EXISTS(p) && steps <= OBJECT_NUMBER(); ++steps) {
        const COBJECT* o = OBJECT_DATA(p);
        if (o->HASEVENTDIRECT(type)) return true;
        p = o->parent;
    }
    return false;
}

bool COBJECT::ISDECENDENTOF(int32_t object) const {
    int32_t p = parent;
    for (int32_t steps = 0; p >= 0 && OBJECT_EXISTS(p) && steps <= OBJECT_NUMBER(); ++steps) {
        if (p == object) return true;
        p = OBJECT_DATA(p)->parent;
    }
    return false;
}

namespace {
// Walks the chain from `object` for its own event (type, number).
CEVENT* findInChain(int32_t object, int32_t type, int32_t number, int32_t& found) {
    // `found` follows the climb even when nothing turns up, so it has meaning only when an event
    // is returned.
    found = object;
    const COBJECT* o = OBJECT_EXISTS(object) ? OBJECT_DATA(object) : nullptr;
    for (int32_t steps = 0; o != nullptr && steps <= OBJECT_NUMBER(); ++steps) {
        if (CEVENT* e = o->GETEVENTDIRECT(type, number)) return e;
        if (o->parent >= 0 && OBJECT_EXISTS(o->parent)) {
            found = o->parent;
            o = OBJECT_DATA(o->parent);
        } else {
            break;
        }
    }
    return nullptr;
}
}  // namespace

// The exact number is tried along the whole chain of `object` before any ancestor of the other
// object. If 5 has parent 2 and 9 has parent 7, a collision of 5 with 9 tries (5,9), (2,9), (5,7),
// (2,7): an inherited event for 9 wins over the object's own event for 7.
CEVENT* FIND_EVENT(int32_t object, int32_t type, int32_t number, int32_t& found) {
    if (CEVENT* e = findInChain(object, type, number, found)) return e;
    if (type == 4 && OBJECT_EXISTS(number)) {
        int32_t p = OBJECT_DATA(number)->parent;
        for (int32_t steps = 0; p >= 0 && OBJECT_EXISTS(p) && steps <= OBJECT_NUMBER(); ++steps) {
            if (CEVENT* e = findInChain(object, 4, p, found)) return e;
            p = OBJECT_DATA(p)->parent;
        }
    }
    return nullptr;
}

void OBJECT_INIT() { OBJECT_LIST.Init(); }

bool OBJECT_LOAD(CSTREAM& stream) {
    // Sixteen slots per byte left plus 65,536: a section with 1,000 bytes left may make 81,536
    // slots, shared by all its objects. It must be set before Load starts reading.
    g_eventSlotBudget = 16 * static_cast<int64_t>(stream.Remaining()) + (int64_t(1) << 16);
    int32_t next = 0;
    return OBJECT_LIST.Load(
        stream,
        [&next](COBJECT& o, CSTREAM& st) {
            // The slot being read is the first one still without an index.
            while (next < OBJECT_LIST.NUMBER && OBJECT_LIST.Data(next) != &o) ++next;
            // `next` carries on from the previous object and never goes back, which relies on Load
            // filling the slots in increasing order.
            o.index = next;
            return o.LOADFROMSTREAM(st);
        },
        [](const std::string& name) { LOG_ERROR("UNABLE to Load : " + name, "Object_Load"); });
}

bool OBJECT_EXISTS(int32_t index) { return OBJECT_LIST.Exists(index); }
std::string OBJECT_NAME(int32_t index) { return OBJECT_LIST.Name(index); }
int32_t OBJECT_FIND(const std::string& name) { return OBJECT_LIST.Find(name); }
COBJECT* OBJECT_DATA(int32_t index) { return OBJECT_LIST.Data(index); }
int32_t OBJECT_ADD() {
    const int32_t i = OBJECT_LIST.AddEmpty();
    // Without its index the new object would be treated by GETEVENTRECURSIVE as one outside the
    // list.
    if (i >= 0) OBJECT_LIST.Data(i)->index = i;
    return i;
}
// Children keep the deleted index as their parent; their climbs stop there because OBJECT_EXISTS
// fails for the empty slot.
bool OBJECT_DELETE(int32_t index) {
    // An event of the object may be running the code that deletes it.
    std::shared_ptr<void> gone = OBJECT_LIST.Detach(index);
    if (gone == nullptr) return false;
    EVENT_KEEP_WHILE_WALKING(std::move(gone));
    return true;
}
int32_t OBJECT_NUMBER() { return OBJECT_LIST.NUMBER; }

}  // namespace tarvo
