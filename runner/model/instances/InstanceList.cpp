/*
 * Finds instances in a list of pointers in two ways: by id through a hash index, and by object
 * through ready family lists or, without them, a walk that tests each instance's object for
 * descent. The index is built on demand: an append may extend it, a removal drops it, and the next
 * look-up by id builds it again. Look-ups are const yet may write the mutable index, so they count
 * as writes when threads share a list.
 */
#include "instances/InstanceList.h"

#include <algorithm>

#include "core/ZdrHost.h"
#include "instances/Instance.h"

namespace tarvo {

namespace {
CINSTANCELIST g_empty;
CINSTANCELIST* g_current = nullptr;
}  // namespace

void CINSTANCELIST::ADD(CINSTANCE* instance) {
    // The push comes first, so the new position is size - 1. With 16 slots the eighth id still
    // fits (2 * 8 <= 16); a ninth drops the index, and the next look-up builds 32 slots.
    items_.push_back(instance);
    // A new instance at the end goes into the index as it is, while that
    // stays at most half full.
    if (!index_.empty() && 2 * (indexed_ + 1) <= index_.size())
        indexOne(instance->id, static_cast<int32_t>(items_.size() - 1));
    else
        index_.clear();
}

void CINSTANCELIST::REMOVE(CINSTANCE* instance) {
    items_.erase(std::remove(items_.begin(), items_.end(), instance), items_.end());
    index_.clear();
}

void CINSTANCELIST::indexOne(int32_t id, int32_t position) const {
    const size_t mask = index_.size() - 1;
    // The probe ends because the table is at most half full, so a free slot turns up.
    for (size_t k = idHash(id, mask);; k = (k + 1) & mask) {
        IdSlot& slot = index_[k];
        if (slot.position == NO_ID) {
            slot = {id, position};
            ++indexed_;
            return;
        }
        // A repeated id takes no new slot and leaves indexed_ alone; a third holder finds
        // SHARED_ID and keeps it.
        if (slot.id == id) {
            slot.position = SHARED_ID;
            return;
        }
    }
}

void CINSTANCELIST::indexAll() const {
    size_t size = 16;
    while (size < 2 * items_.size()) size *= 2;
    index_.assign(size, IdSlot{0, NO_ID});
    indexed_ = 0;
    indexedWrites_ = CINSTANCE::IDS_WRITTEN;
    for (size_t i = 0; i < items_.size(); ++i) indexOne(items_[i]->id, static_cast<int32_t>(i));
}

int32_t CINSTANCELIST::POSITION_OF_ID(int32_t id) const {
    if (items_.empty()) return NO_ID;
    if (index_.empty() || indexedWrites_ != CINSTANCE::IDS_WRITTEN) indexAll();
    const size_t mask = index_.size() - 1;
    for (size_t k = idHash(id, mask);; k = (k + 1) & mask) {
        const IdSlot& slot = index_[k];
        if (slot.position == NO_ID) return NO_ID;
        if (slot.id != id) continue;
        if (slot.position == SHARED_ID || items_[static_cast<size_t>(slot.position)]->id == id) return slot.position;
        // An id written into an instance of the list uncounted: the index anew.
        indexAll();
        // Recurses once at most: after the rebuild each stored position matches its instance's id.
        return POSITION_OF_ID(id);
    }
}

const std::vector<CINSTANCE*>* CINSTANCELIST::family(int32_t object) const {
    static const std::vector<CINSTANCE*> none;
    if (families_ == nullptr) return nullptr;
    // An unknown object gets an empty list, not nullptr, which would send the caller walking the
    // list.
    if (object < 0 || static_cast<size_t>(object) >= families_->size()) return &none;
    return &(*families_)[static_cast<size_t>(object)];
}

int32_t CINSTANCELIST::OBJ_NUMBER_RECURSIVE(int32_t object) const {
    if (const auto* f = family(object)) return static_cast<int32_t>(f->size());
    int32_t n = 0;
    for (CINSTANCE* i : items_)
        if (OBJECT_IS_DESCENDANT(i->object_index, object)) ++n;
    return n;
}

CINSTANCE* CINSTANCELIST::OBJ_INSTANCE_RECURSIVE(int32_t object, int32_t k) const {
    if (k < 0) return nullptr;
    if (const auto* f = family(object)) return static_cast<size_t>(k) < f->size() ? (*f)[static_cast<size_t>(k)] : nullptr;
    for (CINSTANCE* i : items_) {
        if (OBJECT_IS_DESCENDANT(i->object_index, object)) {
            if (k == 0) return i;
            --k;
        }
    }
    return nullptr;
}

std::vector<CINSTANCE*> CINSTANCELIST::OBJ_INSTANCES_RECURSIVE(int32_t object) const {
    if (const auto* f = family(object)) return *f;
    std::vector<CINSTANCE*> out;
    for (CINSTANCE* i : items_)
        if (OBJECT_IS_DESCENDANT(i->object_index, object)) out.push_back(i);
    return out;
}

CINSTANCELIST& CURRENT_INSTANCES() {
    if (g_current) return *g_current;
    // Cleared on each call, so instances a caller added to it earlier do not show up here.
    g_empty.CLEAR();
    return g_empty;
}

void SET_CURRENT_INSTANCES(CINSTANCELIST* list) { g_current = list; }

bool OBJECT_IS_DESCENDANT(int32_t object, int32_t ancestor) {
    auto& hook = ZDR_HOST().objectIsDescendant;
    if (hook) return hook(object, ancestor);
    return object == ancestor;
}

}  // namespace tarvo
