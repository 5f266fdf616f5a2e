// Namespace packing: the packed namespace a cluster file carries, written
// from run-time types and classes (optionally in another platform's layout).
// Every table and the output come from the engine allocator; a packing that
// cannot have one gives null.
#pragma once

#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PMap.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Serialization/PGathering.h"

namespace Kavex::PSerialization::PBinary::PInternal {

using Kavex::PSerialization::PInstanceListConvert;

// The types a packing is asked to write, in name order.
using PTypeSet = PSetDynamic<PType*, PSortPointersByName>;

// Ids given to types or classes, in name order, with the bytes their names
// take in the name block (each name + 1) and the next id to give.
template <class T>
struct PPackedIDMap {
    explicit PPackedIDMap(bool startAtOne = false) : m_nextId(startAtOne ? 1 : 0) {}
    PMap<T*, uint32_t, PSortPointersByName> m_ids;
    uint32_t m_nameBytes = 0;
    uint32_t m_nextId;

    const uint32_t* find(T* t) const { return m_ids.find(t); }
    bool contains(T* t) const { return m_ids.contains(t); }
    // Gives `t` the next id unless it has one; 0, or 14 when no node can be had.
    PResult add(T* t);
};

// Member names of one packing: each text once, at its offset in the
// member-name part of the name block.
struct PSharedStringCache {
    PMap<const char*, uint32_t, PStringCompare> m_offsets;
    uint32_t m_size = 0;
    // 0 (the name is there), or 14 when no node can be had.
    PResult add(const char* name);
};

class PNamespacePacker {
public:
    PNamespacePacker() : m_classIds(true) {}

    // Packs every type of `workingSet` (emptied) and everything it needs.
    // The packed namespace: the storage of `output` (resized to it) when one
    // is given, else a new engine block of 4-byte alignment the caller frees
    // with PMemory::Free. Null when a class of the set is not bound or a table
    // or the output cannot be had; `output` is then as it was, and the ids
    // given so far stay (ids are stable across packings with one packer).
    // `substitution` (optional) writes a class's parent and the class itself
    // as the class mappings of an instance-list conversion say; `platform`
    // (optional) writes that platform's layout, `dynamicClasses` (optional)
    // the copies of dynamic classes laid out for it. Only dynamic classes
    // carry their default object unless `storeAllDefaults`.
    uint8_t* pack(PInstanceListConvert* substitution, PTypeSet& workingSet, PArray<uint8_t>* output,
                  PNamespaceMappingToOtherPlatform* platform, class PDynamicClassDescriptorMap* dynamicClasses,
                  bool storeAllDefaults);
    bool getTypeOrClassByID(uint32_t id, PType** type, PClassDescriptor** cls) const;
    uint32_t typeCount() const { return m_typeIds.m_nextId; }
    uint32_t classId(PClassDescriptor* c) const {
        const uint32_t* id = m_classIds.find(c);
        return id ? *id : 0;
    }
    // The index of a member's record in the last packing (-1 when none).
    int64_t memberId(const PClassDataMember* m) const {
        const uint32_t* id = m_memberIds.find(m);
        return id ? int64_t(*id) : -1;
    }

private:
    PPackedIDMap<PType> m_typeIds;
    PPackedIDMap<PClassDescriptor> m_classIds;  // ids from 1
    PMap<const PClassDataMember*, uint32_t> m_memberIds;
    bool m_collectAgain = false;  // the last packing stopped part-way
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
