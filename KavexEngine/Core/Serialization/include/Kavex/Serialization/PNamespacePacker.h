// Namespace packing: the packed namespace a cluster file carries, written
// from run-time types and classes (optionally in another platform's layout).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Serialization/PGathering.h"

namespace Kavex::PSerialization::PBinary::PInternal {

using Kavex::PSerialization::PInstanceListConvert;

struct PSortPointersByName {
    bool operator()(const PType* a, const PType* b) const {
        int c = std::strcmp(a->getNameOrUnnamed(), b->getNameOrUnnamed());
        return c != 0 ? c < 0 : a < b;
    }
};

using PTypeSet = std::set<PType*, PSortPointersByName>;

class PNamespacePacker {
public:
    PNamespacePacker() = default;

    // Packs every type of `workingSet` (emptied) and everything it needs.
    // False (output untouched) when a class of the set is not bound. Ids stay
    // stable across packings with one packer.
    // `substitution` (optional) writes a class's parent and the class itself
    // as the class mappings of an instance-list conversion say.
    bool pack(PTypeSet& workingSet, std::vector<uint8_t>& output, PNamespaceMappingToOtherPlatform* platform,
              bool storeAllDefaults, class PDynamicClassDescriptorMap* dynamicClasses = nullptr,
              PInstanceListConvert* substitution = nullptr);
    bool getTypeOrClassByID(uint32_t id, PType** type, PClassDescriptor** cls) const;
    uint32_t typeCount() const { return uint32_t(m_typeIds.size()); }
    uint32_t classId(PClassDescriptor* c) const {
        auto it = m_classIds.find(c);
        return it == m_classIds.end() ? 0 : it->second;
    }

private:
    std::map<PType*, uint32_t, PSortPointersByName> m_typeIds;
    std::map<PType*, uint32_t, PSortPointersByName> m_classIds;  // classes, ids from 1
    std::map<const PClassDataMember*, uint32_t> m_memberIds;
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
