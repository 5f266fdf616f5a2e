#pragma once
// The current room's list of active instances, as variable access and
// with-statements walk it: all instances in list order, and the instances of
// one object together with those of its descendants. The room keeps the list
// up to date and owns the instances; the list does not. A room gives its
// list the family lists it keeps, and the family queries then read those
// instead of walking the list.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

class CINSTANCE;

class CINSTANCELIST {
public:
    int32_t COUNT() const { return static_cast<int32_t>(items_.size()); }
    CINSTANCE* GET(int32_t i) const {
        return i >= 0 && i < COUNT() ? items_[static_cast<size_t>(i)] : nullptr;
    }
    void ADD(CINSTANCE* instance) { items_.push_back(instance); }
    void REMOVE(CINSTANCE* instance);
    void CLEAR() { items_.clear(); }
    std::vector<CINSTANCE*>& ITEMS() { return items_; }
    const std::vector<CINSTANCE*>& ITEMS() const { return items_; }
    // Per object index, the instances of that object and its descendants;
    // nullptr: walk the list.
    void SETFAMILIES(const std::vector<std::vector<CINSTANCE*>>* families) { families_ = families; }

    // Instances of object `object` and of the objects descending from it, in
    // list order.
    int32_t OBJ_NUMBER_RECURSIVE(int32_t object) const;
    CINSTANCE* OBJ_INSTANCE_RECURSIVE(int32_t object, int32_t i) const;
    // All of them at once (one walk of the list).
    std::vector<CINSTANCE*> OBJ_INSTANCES_RECURSIVE(int32_t object) const;

private:
    const std::vector<CINSTANCE*>* family(int32_t object) const;

    std::vector<CINSTANCE*> items_;
    const std::vector<std::vector<CINSTANCE*>>* families_ = nullptr;
};

// The list of the running room; an empty list when no room runs.
CINSTANCELIST& CURRENT_INSTANCES();
// Makes `list` the running room's list (nullptr: back to the empty list).
void SET_CURRENT_INSTANCES(CINSTANCELIST* list);

// True when object `object` is `ancestor` or descends from it (through the
// host, ZDR_HOST().objectIsDescendant; without it only the object itself).
bool OBJECT_IS_DESCENDANT(int32_t object, int32_t ancestor);

}  // namespace tarvo
