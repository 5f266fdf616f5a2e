#include <vector>

#include "vrt/Host.h"
#include "vrt/ObjectManager.h"
#include "vrt/ObjectTable.h"
#include "vrt/Neighbours.h"
#include "vrt/Operators.h"

namespace vrt {

namespace {
// Instances whose destroy event has run, in the order of the destroy calls.
struct PendingDestroy {
    ValueHandle value;
    InstanceVariableTable* table;
};
std::vector<PendingDestroy>& Pending() {
    static std::vector<PendingDestroy>* list = new std::vector<PendingDestroy>();  // lives for the process
    return *list;
}

bool IsPending(const InstanceVariableTable* table) {
    for (const PendingDestroy& p : Pending())
        if (p.table == table) return true;
    return false;
}
}  // namespace

size_t PendingDestroyCount() { return Pending().size(); }
bool IsPendingDestroy(const InstanceVariableTable* table) { return IsPending(table); }

void CreateInstanceAt(ValueHandle& result, double x, double y, ObjectVariableTable* object) {
    ReleaseHandle(result);
    InstanceVariableTable* table = object != nullptr ? object->CreateInstance(-1) : nullptr;
    if (table == nullptr) {
        // No record or table could be had (logged by the pools): no instance.
        result = NewEmptyValue(kUndefined);
        return;
    }
    MakeInstanceRefValue(result, table);
    ScriptValue vx(x);
    ScriptValue vy(y);
    table->SetBuiltin(kVarX, vx);
    table->SetBuiltin(kVarY, vy);
    if (table->GetRecord() != nullptr) Instance::PerformCreateEvent(table->GetRecord());
}

void DestroyInstancesOfValue(const ValueHandle& value) {
    InstanceVariableTable* table = value.value != nullptr ? value.value->ToInstance() : nullptr;
    if (table == nullptr) return;
    InstanceRecord* record = table->GetRecord();
    if (record != nullptr) {
        Instance::PerformDestroyEvent(record);
        Collision().UnregisterBody(record);
    }
    if (table->GetObjectTable() != nullptr) table->GetObjectTable()->RemoveFromLists(table);
}

void Builtin_instance_destroy(const ValueHandle& value) {
    if (value.value == nullptr) return;
    InstanceVariableTable* table = value.value->ToInstance();
    // A table without a record designates no instance: it is the detached
    // copy a stream reader made, which the value that holds it owns.
    if (table == nullptr || table->GetRecord() == nullptr) return;
    if (IsPending(table)) return;     // destroyed already, waiting for the flush
    ValueHandle v;
    MakeInstanceRefValue(v, table);
    DestroyInstancesOfValue(v);
    Pending().push_back({v, table});
}

void ForgetPendingDestroy(InstanceVariableTable* table) {
    std::vector<PendingDestroy>& pending = Pending();
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].table == table) {
            ReleaseHandle(pending[i].value);
            pending.erase(pending.begin() + static_cast<long>(i));
            return;
        }
    }
}

void FlushPendingDestroys() {
    std::vector<PendingDestroy> flushing;
    flushing.swap(Pending());
    ObjectManager* objects = Objects();
    for (PendingDestroy& p : flushing) {
        InstanceVariableTable* table = p.table;
        InstanceRecord* record = table->GetRecord();
        // The value goes first: it designates the table being released.
        ReleaseHandle(p.value);
        if (table->GetObjectTable() != nullptr) table->GetObjectTable()->ReleaseInstance(table);
        if (record != nullptr && objects != nullptr) objects->RemoveInstanceRecord(record);
    }
}

}  // namespace vrt
