// Platform copies of dynamic classes.
#include "Kavex/Serialization/PDynamicClassDescriptorMap.h"

#include "Kavex/Serialization/PClusterFormat.h"

#include <cstring>
#include <new>

namespace Kavex::PSerialization::PBinary::PInternal {

// Holds, for each dynamic class registered by pointer, a copy laid out for another platform and,
// later, a mapping between the two. add or insert fills the entries first; buildMapping then turns
// the copies into class and member records, compares them with the key classes and links each
// entry to its mapping. The map owns the copies and deletes them here, while the keys are left
// alone. The mappings live in member vectors, so pointers to them last only until the next
// buildMapping or the end of the map.
PDynamicClassDescriptorMap::~PDynamicClassDescriptorMap() {
    for (auto& [key, entry] : m_entries) delete entry.copy;
    m_entries.clear();
}

PResult PDynamicClassDescriptorMap::add(PClassDescriptorDynamic* key, const PClassLayoutInterface* layout) {
    if (!key) return kResultNullPointer;
    PClassDescriptorDynamic* copy = nullptr;
    try {
        copy = new PClassDescriptorDynamic(nullptr, key->getName(), key->getParent());
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    // Any non-zero result is a failure. The copy is not in the map yet at this point, so nothing
    // else would delete it.
    if (PResult r = copy->initializeFromDescriptor(key, layout)) {
        delete copy;
        return r;
    }
    insert(key, copy);
    return kResultOk;
}

void PDynamicClassDescriptorMap::insert(PClassDescriptorDynamic* key, PClassDescriptorDynamic* copy) {
    auto it = m_entries.find(key);
    // Registering a key again replaces its copy and frees the old one. The pointer comparison
    // keeps a repeated insert of the same copy from deleting the object that is about to be
    // stored.
    if (it != m_entries.end() && it->second.copy != copy) delete it->second.copy;
    // The mapping starts out null, so findClassMapping finds nothing for this key until
    // buildMapping runs again.
    m_entries[key] = Entry{copy, nullptr};
}

PClassDescriptorDynamic* PDynamicClassDescriptorMap::findByName(const char* name) const {
    if (!name) return nullptr;
    for (const auto& [key, entry] : m_entries)
        if (key->getName() && std::strcmp(key->getName(), name) == 0) return key;
    return nullptr;
}

PClassDescriptorDynamic* PDynamicClassDescriptorMap::findCopy(PClassDescriptorDynamic* key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.copy;
}

PDynamicClassDescriptorMap::ClassMapping* PDynamicClassDescriptorMap::findClassMapping(const PClassDescriptor* cls) const {
    if (!cls || !cls->isDynamic()) return nullptr;
    for (const auto& [key, entry] : m_entries)
        if (key == cls) return entry.mapping;
    return nullptr;
}

PResult PDynamicClassDescriptorMap::buildMapping(PClassLayoutForPlatform& platform) {
    PNamespaceMappingToOtherPlatform* pm = platform.mapping();
    if (!pm) return kResultInsufficientInformation;
    size_t members = 0;
    // Members are counted up front so that the four vectors get their final size once. The loop
    // below stores raw pointers into them (record, members, owner, mapping), and any later growth
    // would leave those dangling.
    for (const auto& [key, entry] : m_entries) entry.copy->foreachDataMember([&](PClassDataMember*) { ++members; });
    try {
        m_classMappings.assign(m_entries.size(), ClassMapping{});
        m_memberMappings.assign(members, MemberMapping{});
        m_classRecords.assign(9 * m_entries.size(), 0);
        m_memberRecords.assign(6 * members, 0);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    size_t ci = 0, mi = 0;
    for (auto& slot : m_entries) {
        // Named, not bound: a lambda below captures the key.
        const auto key = slot.first;
        PClassDescriptorDynamic* copy = slot.second.copy;
        ClassMapping& cm = m_classMappings[ci];
        uint32_t* record = &m_classRecords[9 * ci];
        cm.index = uint32_t(ci);
        cm.record = reinterpret_cast<const uint8_t*>(record);
        cm.superMapping = key->getParent() ? pm->find(key->getParent()) : nullptr;
        cm.name = key->getName();
        cm.runtime = key;
        cm.members = m_memberMappings.data() + mi;
        uint32_t count = 0;
        copy->foreachDataMember([&](PClassDataMember* m) {
            MemberMapping& mm = m_memberMappings[mi];
            uint32_t* mr = &m_memberRecords[6 * mi];
            mm.owner = &cm;
            mm.record = reinterpret_cast<const uint8_t*>(mr);
            // The run-time side is the key class itself: its member of that
            // name, at the key's offset. The copy's offset is the record's
            // (the other layout), see docs/serialization-loading.md.
            mm.runtime = m->getName() ? key->findOwnDataMember(m->getName()) : nullptr;
            mm.name = m->getName();
            mm.fileType = m->m_type;
            mm.fileClass = m->m_type && m->m_type->asClassDescriptor() ? pm->find(m->m_type->asClassDescriptor()) : nullptr;
            // The pointer test comes first, so a pointer-like member takes the platform's pointer
            // size even if its type also has a class mapping.
            uint32_t size = PNamespaceMapping::IsPointerLike(m) ? platform.pointerSize()
                            : mm.fileClass                       ? mm.fileClass->fileSize()
                                                                 : (m->m_type ? m->m_type->getSize() : 0);
            mr[0] = 0;
            mr[1] = 0;
            mr[2] = m->m_offset;
            mr[3] = size;
            mr[4] = m->m_flags & ~1u;
            mr[5] = 0;
            ++mi;
            ++count;
        });
        // Size and alignment share the second word, with the alignment's log2 in the top four
        // bits: size 24 with alignment 8 gives 24 | 3 << 28 = 0x30000018. The max with 1 keeps a
        // zero alignment away from log2Floor.
        const uint32_t words[9] = {0,
                                   copy->getSize() | (log2Floor(std::max(copy->getAlignment(), 1u)) << 28),
                                   0,
                                   count,
                                   uint32_t(copy->m_offsetFromParent),
                                   uint32_t(copy->m_offsetToBase),
                                   uint32_t(copy->m_offsetToBaseInAllocatedBlock),
                                   copy->getFlags() & 0x07FFFFFFu,
                                   0};
        std::memcpy(record, words, sizeof words);
        const uint32_t v = pm->compareClassLayout(cm, false);
        // The parent's differences are merged into the flags, but prepareConversion runs only when
        // this class's own layout differs. The record has to be filled before the comparison,
        // which reaches it through cm.
        cm.changeFlags = v | (cm.superMapping ? cm.superMapping->changeFlags : 0);
        if (v) pm->prepareConversion(cm, true);
        cm.needsConversionCache = -1;
        cm.needsConversion();
        slot.second.mapping = &cm;
        ++ci;
    }
    return kResultOk;
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
