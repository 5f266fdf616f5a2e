#include "instances/InstanceList.h"

#include <algorithm>

#include "core/ZdrHost.h"
#include "instances/Instance.h"

namespace tarvo {

namespace {
CINSTANCELIST g_empty;
CINSTANCELIST* g_current = nullptr;
}  // namespace

void CINSTANCELIST::REMOVE(CINSTANCE* instance) {
    items_.erase(std::remove(items_.begin(), items_.end(), instance), items_.end());
}

const std::vector<CINSTANCE*>* CINSTANCELIST::family(int32_t object) const {
    static const std::vector<CINSTANCE*> none;
    if (families_ == nullptr) return nullptr;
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
