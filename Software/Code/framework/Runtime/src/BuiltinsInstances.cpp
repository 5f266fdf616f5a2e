/*
 * Answers script questions about instances, objects and variables, and adds motion to an instance.
 * Searches by object walk that object's linked instance list in list order. Those that return an
 * instance write a reference into result, or the integer 0 when there is none. Missing arguments
 * are treated as nothing found.
 */
#include "vrt/BuiltinsInstances.h"

#include <limits>

#include "vrt/Globals.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectTable.h"

namespace vrt {

namespace {
// A live instance: one with its record whose destroy has not run. A table
// without a record (the detached copy a stream reader made for a value) is
// no instance of the game.
bool IsLive(InstanceVariableTable* table) {
    if (table == nullptr) return false;
    const InstanceRecord* record = table->GetRecord();
    return record != nullptr && record->destroyed == 0;
}

double RealVariable(InstanceVariableTable* table, int32_t variable) {
    // A variable without a value reads as 0.0, so an instance whose position was never set is
    // measured from the origin.
    const ValueHandle& h = InstanceVariableHolder(table, variable);
    return h.value != nullptr ? h.value->ToReal() : 0.0;
}
}  // namespace

bool Builtin_instance_exists(ValueHandle* value) {
    if (value == nullptr || value->value == nullptr) return false;
    switch (value->value->GetType()) {
        // An integer is taken as an instance number and shares the path of a real instance value,
        // so both are subject to the IsLive test.
        case kInteger:
        case kInstance: return IsLive(value->value->ToInstance());
        case kObject: {
            // For an object the question is whether its list holds an instance at all. The records
            // of those instances are not looked at.
            ObjectVariableTable* object = value->value->ToObjectTable();
            return object != nullptr && !object->Instances().Empty();
        }
        default: return false;
    }
}

int32_t Builtin_instance_number(ObjectVariableTable* object) {
    return object != nullptr ? object->Instances().Size() : 0;
}

void Builtin_instance_find(ValueHandle& result, ObjectVariableTable* object, int32_t n) {
    if (object != nullptr) {
        int32_t k = 0;
        // A negative index asks for the first instance. One past the end finds nothing and falls
        // through to the 0 below.
        const int32_t wanted = n < 0 ? 0 : n;
        for (InstanceList::Node* node = object->Instances().Begin(); node != object->Instances().End();
             node = node->next, ++k) {
            if (k == wanted) {
                MakeInstanceRefValue(result, node->table);
                return;
            }
        }
    }
    MakeIntValue(result, 0);
}

void Builtin_instance_nearest(ValueHandle& result, double x, double y, ObjectVariableTable* object) {
    InstanceVariableTable* best = nullptr;
    // Starting from the largest double lets the first ordinary distance win. A NaN distance never
    // compares as smaller, so such an instance is passed over.
    double bestDistance = std::numeric_limits<double>::max();
    if (object != nullptr) {
        for (InstanceList::Node* node = object->Instances().Begin(); node != object->Instances().End();
             node = node->next) {
            const double d =
                Builtin_point_distance(x, y, RealVariable(node->table, kVarX), RealVariable(node->table, kVarY));
            if (d < bestDistance) {  // only a nearer one replaces: the first of equals stays
                bestDistance = d;
                best = node->table;
            }
        }
    }
    if (best != nullptr) {
        MakeInstanceRefValue(result, best);
    } else {
        MakeIntValue(result, 0);
    }
}

void Builtin_motion_add(ValueHandle* self, ValueHandle*, double direction, double speed) {
    if (self == nullptr || self->value == nullptr) return;
    // The push is split into a horizontal and a vertical part, each added to the speed already
    // there, so repeated calls accumulate. A field without a value is skipped and the other is
    // still changed.
    ScopedHandle h(self->value->Field(kVarHSpeed));
    if (h.get().value != nullptr) h->AddAssignReal(Builtin_lengthdir_x(speed, direction));
    ScopedHandle v(self->value->Field(kVarVSpeed));
    if (v.get().value != nullptr) v->AddAssignReal(Builtin_lengthdir_y(speed, direction));
}

void Builtin_object_get_parent(ValueHandle& result, ValueHandle* value) {
    ObjectVariableTable* object = value != nullptr && value->value != nullptr ? value->value->ToObjectTable() : nullptr;
    // A value that gives no object table yields undefined, which keeps it apart from an object
    // whose parent is looked up below.
    if (object == nullptr) {
        MakeEmptyValue(result, kUndefined);
        return;
    }
    MakeObjectValue(result, object->Parent());
}

bool Builtin_variable_global_exists(int32_t slot) {
    // The range test must come before Slot is called with a number that the script supplied.
    if (slot < 0 || slot >= kValueTableSize) return false;
    const ValueHandle& h = Globals().Slot(slot);
    // A slot that holds an undefined value counts as not existing, just like an empty one.
    return h.value != nullptr && h.value->GetType() != kUndefined;
}

bool Builtin_variable_local_exists(InstanceVariableTable* self, InstanceVariableTable*, int32_t variable) {
    if (self == nullptr) return false;
    // Looks the variable up through the instance's own script value, then applies the same test
    // for undefined as the global version.
    ScopedHandle h(self->GetSelfValue()->Field(variable));
    return h.get().value != nullptr && h->GetType() != kUndefined;
}

}  // namespace vrt
