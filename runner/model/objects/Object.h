#pragma once
// Objects: the type of instances (sprite, mask, depth, flags, parent) with
// an action list per event type and number; the list unit OBJECT_MAIN.
#include "objects/Event.h"
#include "core/ResourceList.h"

#include <array>

namespace tarvo {

inline constexpr int32_t OBJECT_LIST_VERSION = 400;

class COBJECT {
public:
    void CLEAR();
    void ASSIGN(const COBJECT& source);
    // The event (type, number), made when missing (the array grows to
    // number + 1); none for a type outside 0..10 or a negative number.
    CEVENT* CREATEEVENT(int32_t type, int32_t number);
    // The package record (version 400 or 430). False for another version
    // (logged), a last event type above 10 (a negative one reads no events), more event slots than the
    // section's size allows, or a bad event.
    bool LOADFROMSTREAM(CSTREAM& stream);
    CEVENT* GETEVENTDIRECT(int32_t type, int32_t number) const;
    bool HASEVENTDIRECT(int32_t type) const;
    CEVENT* GETEVENTRECURSIVE(int32_t type, int32_t number) const;
    bool HASEVENTRECURSIVE(int32_t type) const;
    // True when `object` is an ancestor (never the object itself).
    bool ISDECENDENTOF(int32_t object) const;

    int32_t sprite = -1;
    bool solid = false;
    bool visible = true;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Per event type, indexed by event number. A slot may hold none, which
    // counts as an empty event (CREATEEVENT makes only the event asked for,
    // so a high event number costs one pointer per lower slot).
    std::array<std::vector<std::unique_ptr<CEVENT>>, EVENT_TYPE_COUNT> events;
    // Index of this object in the list (set by the list readers); -1 alone.
    int32_t index = -1;
};

extern TResourceList<COBJECT> OBJECT_LIST;

void OBJECT_INIT();
bool OBJECT_LOAD(CSTREAM& stream);
bool OBJECT_EXISTS(int32_t index);
std::string OBJECT_NAME(int32_t index);
int32_t OBJECT_FIND(const std::string& name);
COBJECT* OBJECT_DATA(int32_t index);
int32_t OBJECT_ADD();
// Empties the slot. Instances of the object see it as absent from then on
// (CINSTANCE::object_ref reads none); a running event of the object finishes
// on memory kept until the walk ends.
bool OBJECT_DELETE(int32_t index);
int32_t OBJECT_NUMBER();

// The event of `object` (own, or inherited through the parent chain; for
// collisions also for the ancestors of the other object); `found` is the
// object where it was found. A parent chain that loops ends the search.
CEVENT* FIND_EVENT(int32_t object, int32_t type, int32_t number, int32_t& found);

}  // namespace tarvo
