// The variables an instance's table writes into a stream, one walk for the
// table's writer (InstanceTable.cpp) and for the save's count of the current
// room's instances (GameState.cpp), so that the two visit the same variables
// in the same order. Included by those two files only.
#pragma once

#include <bit>
#include <typeinfo>

#include "vrt/InstanceTable.h"
#include "vrt/VariableRefs.h"

namespace vrt {

// Whether `v` is this table's own reference to its mirrored variable N (what
// BindObject puts in the holder), so that writing N may skip the reference.
// The type is told by its type record's address (one in the program; were
// there two, the test would only answer no and the reference write).
inline bool InstanceVariableTable::IsOwnReference(ScriptValueInterface& v, int32_t n) const {
    if (&typeid(v) != &typeid(BuiltinVariableRef)) return false;
    const auto& ref = static_cast<const BuiltinVariableRef&>(v);
    return ref.Table() == this && ref.Variable() == n;
}

// Held variables, lowest first. A variable held by the table's own reference
// to its mirrored value goes as that value's raw form (visit.Mirrored(n,
// slot, value)): nothing while the value is missing or undefined. Any other
// holder's value goes as a record of its own (visit.Value(n, value)):
// nothing while it is undefined. An instance value that names the table's
// own id goes as nothing either way. A visit that answers false ends the walk
// (false). A visitor that has Held(handle) is shown every held variable's
// holder first, and the mirrored value's handle of each held by the table's
// own reference, written or not.
template <class Visitor>
bool InstanceVariableTable::VisitWritten(Visitor& visit) {
    for (int w = 0; w < kHeldWords; ++w) {
        for (uint64_t bits = held_[w]; bits != 0; bits &= bits - 1) {
            const int32_t n = w * 64 + std::countr_zero(bits);
            ValueHandle* holder = holders_[n];
            if constexpr (requires { visit.Held(*holder); })
                if (holder != nullptr) visit.Held(*holder);
            if (holder == nullptr || holder->value == nullptr) continue;
            ScriptValueInterface& v = *holder->value;
            const int slot = MirroredSlot(n);
            if (slot >= 0 && IsOwnReference(v, n)) {
                if constexpr (requires { visit.Held(mirrored_[slot]); }) visit.Held(mirrored_[slot]);
                // A mirrored value is a ScriptValue (MirrorValue).
                ScriptValue* m = static_cast<ScriptValue*>(mirrored_[slot].value);
                if (m == nullptr) continue;
                const int32_t type = m->GetType();
                if (type == kUndefined) continue;
                if (type == kInstance) {
                    InstanceVariableTable* other = m->ToInstance();
                    if (other != nullptr && other->GetId() == id_) continue;
                }
                if (!visit.Mirrored(n, slot, *m)) return false;
                continue;
            }
            const int32_t type = v.GetType();
            if (type == kUndefined) continue;
            if (type == kInstance) {
                InstanceVariableTable* other = v.ToInstance();
                if (other != nullptr && other->GetId() == id_) continue;
            }
            if (!visit.Value(n, v)) return false;
        }
    }
    return true;
}

}  // namespace vrt
