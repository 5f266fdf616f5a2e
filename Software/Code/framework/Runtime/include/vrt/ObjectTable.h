// Object variable tables: one per object type; factory of the object's
// instances, list of the instances of the object and its descendants, and the
// object's own variable scope.
#pragma once

#include <cstdint>

#include "vrt/InstanceTable.h"
#include "vrt/ValueList.h"

namespace vrt {

class ObjectVariableTable {
public:
    explicit ObjectVariableTable(int32_t objectIndex);
    virtual ~ObjectVariableTable();
    ObjectVariableTable(const ObjectVariableTable&) = delete;
    ObjectVariableTable& operator=(const ObjectVariableTable&) = delete;

    // A new live instance (id -1: the next free id), or null when no table or
    // record can be had.
    virtual InstanceVariableTable* CreateInstance(int32_t id);
    virtual void DestroyInstance(InstanceVariableTable* table);
    virtual void ReleaseInstance(InstanceVariableTable* table);

    void AddToLists(InstanceVariableTable* table);
    void RemoveFromLists(InstanceVariableTable* table);
    bool HasInstance(const InstanceVariableTable* table) const { return instances_.Contains(table); }
    const ValueHandle* VariableHandle(int32_t variable);
    ValueHandle* OwnHandle(int32_t variable);

    InstanceList& Instances() { return instances_; }
    ObjectVariableTable* Parent() const { return parent_; }
    int32_t ObjectIndex() const { return objectIndex_; }

protected:
    // Plain release: teardown and back to the pool of tables.
    static void TeardownAndFree(InstanceVariableTable* table);

private:
    InstanceList instances_;
    ValueHandle variables_[kInstanceVariableCount];
    ObjectVariableTable* parent_ = nullptr;
    int32_t objectIndex_;
};

class PooledObjectVariableTable : public ObjectVariableTable {
public:
    explicit PooledObjectVariableTable(int32_t objectIndex) : ObjectVariableTable(objectIndex) {}
    ~PooledObjectVariableTable() override;

    InstanceVariableTable* CreateInstance(int32_t id) override;
    void DestroyInstance(InstanceVariableTable* table) override;
    void ReleaseInstance(InstanceVariableTable* table) override;
    void ClearPool();
    InstanceList& Pool() { return pool_; }

private:
    InstanceList pool_;
};

// Every live instance of every object, newest first.
InstanceList& AllInstancesList();

// Builds the table an ObjectTable entry holds: pooled or plain by the object
// record's flag (the compiled game's GetObjectVariableTable uses it).
ObjectVariableTable* NewObjectVariableTable(int32_t objectIndex);

}  // namespace vrt
