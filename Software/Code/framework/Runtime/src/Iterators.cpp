/*
 * Walks the instances a script value designates: an object value gives a live walk over that
 * object's instance list, other values at most one pass over the value itself.
 * CreateInstanceIterator picks the kind and returns a new iterator for the caller to delete.
 */
#include "vrt/Iterators.h"

#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"

namespace vrt {

ObjectInstanceIterator::ObjectInstanceIterator(InstanceList& list) : list_(list), current_(list.Begin()) {
    list_.AddWalker(this);
}

ObjectInstanceIterator::~ObjectInstanceIterator() { list_.RemoveWalker(this); }

// The list reports a removal to its walkers while the node's next link can still be read. With A,
// B, C and the walk on A, removing A moves it to B and sets advanced_; the next Advance only
// clears the flag, so B is not skipped.
void ObjectInstanceIterator::NodeRemoved(InstanceList::Node* node) {
    if (node != current_) return;
    // Stand on the successor now; the next Advance stays there.
    current_ = node->next;
    advanced_ = true;
}

void ObjectInstanceIterator::Advance() {
    if (advanced_) {
        advanced_ = false;
        return;
    }
    if (current_ != list_.End()) current_ = current_->next;
}

bool ObjectInstanceIterator::HasCurrent() { return current_ != list_.End(); }

ValueHandle ObjectInstanceIterator::Current() {
    ValueHandle h;
    MakeInstanceRefValue(h, current_ != list_.End() ? current_->table : nullptr);
    return h;
}

SingleValueIterator::SingleValueIterator(const ValueHandle& value, bool pending)
    : value_(CopyHandle(value)), pending_(pending) {}

SingleValueIterator::~SingleValueIterator() { ReleaseHandle(value_); }

// Asking uses up the single pass: the first call may return true, later ones return false.
bool SingleValueIterator::HasCurrent() {
    const bool was = pending_;
    pending_ = false;
    return was;
}

ValueHandle SingleValueIterator::Current() { return CopyHandle(value_); }

InstanceIterator* CreateInstanceIterator(const ValueHandle& value) {
    if (value.value != nullptr && value.value->GetType() == kObject) {
        ObjectVariableTable* object = value.value->ToObjectTable();
        if (object != nullptr) return new ObjectInstanceIterator(object->Instances());
        return new SingleValueIterator(value, false);
    }
    // Only a value that designates an instance runs the body: an integer
    // that is a live instance id, or an instance value.
    const bool pending = value.value != nullptr && value.value->ToInstance() != nullptr;
    return new SingleValueIterator(value, pending);
}

InstanceIterator* CreateInstanceIteratorEntry(const ValueHandle& value) { return CreateInstanceIterator(value); }

}  // namespace vrt
