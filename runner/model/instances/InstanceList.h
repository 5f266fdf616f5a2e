#pragma once
// The current room's list of active instances, as variable access and
// with-statements walk it: all instances in list order, and the instances of
// one object together with those of its descendants. The room keeps the list
// up to date and owns the instances; the list does not. A room gives its
// list the family lists it keeps, and the family queries then read those
// instead of walking the list. Instances are found by id through an index
// the list keeps.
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
    void ADD(CINSTANCE* instance);
    void REMOVE(CINSTANCE* instance);
    void CLEAR() {
        items_.clear();
        index_.clear();
    }
    // The list itself, to change as the caller likes: the id index is made
    // again on the next look-up by id (take the list again after one).
    std::vector<CINSTANCE*>& ITEMS() {
        index_.clear();
        return items_;
    }
    const std::vector<CINSTANCE*>& ITEMS() const { return items_; }

    // The position of the instance with this id (marked ones too), when
    // exactly one instance of the list has it; NO_ID when none has it,
    // SHARED_ID when several have it (the callers then choose among them in
    // list order). The index is made again after any change of the list or
    // of an instance's id (CINSTANCE::IDS_WRITTEN).
    static constexpr int32_t NO_ID = -1;
    static constexpr int32_t SHARED_ID = -2;
    int32_t POSITION_OF_ID(int32_t id) const;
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

    // The id index: an open-addressed table (a power of two in size, at most
    // half full) of ids and their positions in the list, SHARED_ID for an id
    // several instances have; empty when it is to be made again.
    struct IdSlot {
        int32_t id;
        int32_t position;  // NO_ID: a free slot
    };
    static size_t idHash(int32_t id, size_t mask) {
        return static_cast<size_t>(static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    }
    void indexAll() const;
    void indexOne(int32_t id, int32_t position) const;

    std::vector<CINSTANCE*> items_;
    const std::vector<std::vector<CINSTANCE*>>* families_ = nullptr;
    mutable std::vector<IdSlot> index_;
    mutable size_t indexed_ = 0;         // the ids in the index
    mutable uint64_t indexedWrites_ = 0;  // CINSTANCE::IDS_WRITTEN when it was made
};

// The list of the running room; an empty list when no room runs.
CINSTANCELIST& CURRENT_INSTANCES();
// Makes `list` the running room's list (nullptr: back to the empty list).
void SET_CURRENT_INSTANCES(CINSTANCELIST* list);

// True when object `object` is `ancestor` or descends from it (through the
// host, ZDR_HOST().objectIsDescendant; without it only the object itself).
bool OBJECT_IS_DESCENDANT(int32_t object, int32_t ancestor);

}  // namespace tarvo
