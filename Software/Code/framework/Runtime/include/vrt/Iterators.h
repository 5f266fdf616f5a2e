// Iterators of with-loops over an arbitrary value.
#pragma once

#include "vrt/ValueList.h"

namespace vrt {

class InstanceIterator {
public:
    virtual ~InstanceIterator() = default;
    virtual void Advance() = 0;
    virtual bool HasCurrent() = 0;
    // A new handle (the caller releases it).
    virtual ValueHandle Current() = 0;
    void Delete() { delete this; }
};

// Walks an object's live instance list in place. Instances appended during the
// loop are visited; when the instance it stands on leaves the list, it moves to
// the one that followed.
class ObjectInstanceIterator final : public InstanceIterator, private InstanceIteratorBase {
public:
    explicit ObjectInstanceIterator(InstanceList& list);
    ~ObjectInstanceIterator() override;
    void Advance() override;
    bool HasCurrent() override;
    ValueHandle Current() override;

private:
    void NodeRemoved(InstanceList::Node* node) override;
    InstanceList& list_;
    InstanceList::Node* current_;
    bool advanced_ = false;
};

// Hands out one value once, when it designates an instance.
class SingleValueIterator final : public InstanceIterator {
public:
    SingleValueIterator(const ValueHandle& value, bool pending);
    ~SingleValueIterator() override;
    void Advance() override {}
    bool HasCurrent() override;
    ValueHandle Current() override;

private:
    ValueHandle value_;
    bool pending_;
};

InstanceIterator* CreateInstanceIterator(const ValueHandle& value);
InstanceIterator* CreateInstanceIteratorEntry(const ValueHandle& value);

}  // namespace vrt
