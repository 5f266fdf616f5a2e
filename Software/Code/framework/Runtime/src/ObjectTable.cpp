/*
 * Creates, lists and frees the instances of one object. A live instance is listed with its object,
 * with that object's ancestors and in one process-wide list, so a walk over a parent also meets
 * its children's instances. Creation asks the host for a record first and lists the table only on
 * success. The pooled kind keeps destroyed tables for reuse instead of tearing them down.
 */
#include "vrt/ObjectTable.h"

#include <new>

#include "vrt/Host.h"
#include "vrt/VariableRefs.h"

namespace vrt {

InstanceList& AllInstancesList() {
    static InstanceList* list = new InstanceList();  // lives for the process
    return *list;
}

ObjectVariableTable* NewObjectVariableTable(int32_t objectIndex) {
    const ObjectRecord* record = Host().GetObjectRecord(objectIndex);
    if (record != nullptr && record->pooled != 0) return new PooledObjectVariableTable(objectIndex);
    return new ObjectVariableTable(objectIndex);
}

ObjectVariableTable::ObjectVariableTable(int32_t objectIndex) : objectIndex_(objectIndex) {
    for (int32_t n = 0; n < kInstanceVariableCount; ++n)
        variables_[n] = AdoptValueObject(new (TakeValueBlock()) ObjectVariableRef(this, n));
    const ObjectRecord* record = Host().GetObjectRecord(objectIndex);
    // An object named as its own parent gets none, so the constructor does not ask the host for
    // the table it is still building.
    if (record != nullptr && record->parentIndex >= 0 && record->parentIndex < kObjectCount &&
        record->parentIndex != objectIndex)
        parent_ = Host().GetObjectVariableTable(record->parentIndex);
}

ObjectVariableTable::~ObjectVariableTable() {
    for (int32_t n = kInstanceVariableCount - 1; n >= 0; --n) ReleaseHandle(variables_[n]);
    instances_.Clear();
}

void ObjectVariableTable::TeardownAndFree(InstanceVariableTable* table) {
    table->Teardown();
    InstanceVariableTable::GiveBackToPool(table);
}

InstanceVariableTable* ObjectVariableTable::CreateInstance(int32_t id) {
    InstanceVariableTable* table = InstanceVariableTable::TakeFromPool();
    if (table == nullptr) return nullptr;
    table->Init(this, id);
    if (Host().CreateInstanceRecord(table, -1) == nullptr) {
        RuntimeLog(kLogWarning, "ObjectVariableTable::CreateInstance - no instance record for object %d\n",
                   objectIndex_);
        TeardownAndFree(table);
        return nullptr;
    }
    AddToLists(table);
    return table;
}

void ObjectVariableTable::DestroyInstance(InstanceVariableTable* table) {
    if (table == nullptr) return;
    RemoveFromLists(table);
    TeardownAndFree(table);
}

// Takes nothing out of the lists, unlike DestroyInstance, so the table must already have left
// them.
void ObjectVariableTable::ReleaseInstance(InstanceVariableTable* table) {
    if (table != nullptr) TeardownAndFree(table);
}

// Object lists grow at the end, the process-wide list at the front: after A and then B they read
// A, B and B, A. For object 5 with parent 2, which has no parent, the table enters three lists.
void ObjectVariableTable::AddToLists(InstanceVariableTable* table) {
    ObjectVariableTable* object = this;
    // A parent chain is at most as long as there are objects; a looped chain in
    // damaged data tables ends there too.
    for (int guard = 0; object != nullptr && guard < kObjectCount; ++guard) {
        object->instances_.PushBack(table);
        if (object->parent_ == nullptr) break;
        object = object->parent_;
    }
    AllInstancesList().PushFront(table);
}

void ObjectVariableTable::RemoveFromLists(InstanceVariableTable* table) {
    ObjectVariableTable* object = this;
    for (int guard = 0; object != nullptr && guard < kObjectCount; ++guard) {
        object->instances_.Remove(table);
        object = object->parent_;
    }
    AllInstancesList().Remove(table);
}

ValueHandle* ObjectVariableTable::OwnHandle(int32_t variable) {
    if (variable < 0 || variable >= kInstanceVariableCount) return GetInstanceVariable(nullptr, variable);
    return &variables_[variable];
}

// The first listed instance answers for the object, and it may belong to a descendant. With no
// instance, the object's own reference value is given.
const ValueHandle* ObjectVariableTable::VariableHandle(int32_t variable) {
    if (!instances_.Empty()) return &InstanceVariableHolder(instances_.First(), variable);
    return OwnHandle(variable);
}

// ------------------------------------------------------------------- pooled

PooledObjectVariableTable::~PooledObjectVariableTable() { ClearPool(); }

// A reused table skips Init and only gets the new id. If no record can be had, it returns to the
// front of the pool, where the next call finds it first.
InstanceVariableTable* PooledObjectVariableTable::CreateInstance(int32_t id) {
    InstanceVariableTable* table = pool_.First();
    if (table == nullptr) return ObjectVariableTable::CreateInstance(id);
    pool_.Remove(table);
    table->SetInstanceId(id);
    if (Host().CreateInstanceRecord(table, -1) == nullptr) {
        pool_.PushFront(table);
        return nullptr;
    }
    AddToLists(table);
    return table;
}

void PooledObjectVariableTable::DestroyInstance(InstanceVariableTable* table) {
    if (table == nullptr) return;
    RemoveFromLists(table);
    pool_.PushBack(table);
}

void PooledObjectVariableTable::ReleaseInstance(InstanceVariableTable* table) {
    if (table != nullptr) pool_.PushBack(table);
}

void PooledObjectVariableTable::ClearPool() {
    // Only the tables are freed in the loop; the nodes stay until Clear, so the next link can
    // still be read.
    for (InstanceList::Node* n = pool_.Begin(); n != pool_.End(); n = n->next) TeardownAndFree(n->table);
    pool_.Clear();
}

}  // namespace vrt
