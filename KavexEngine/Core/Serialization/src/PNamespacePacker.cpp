// Namespace packing.
#include "Kavex/Serialization/PNamespacePacker.h"

#include <algorithm>
#include <cstring>

#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PDynamicClassDescriptorMap.h"
#include "Kavex/Serialization/PSerializationLog.h"

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {
const char* nameOf(const PType* t) { return t->getNameOrUnnamed(); }
const char* nameOf(const PClassDataMember* m) { return m->getName() ? m->getName() : ""; }
void putU32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
}  // namespace

template <class T>
PResult PPackedIDMap<T>::add(T* t) {
    if (m_ids.contains(t)) return PE_NOERROR;
    if (PResult r = m_ids.insert(t, m_nextId)) return r;
    ++m_nextId;
    m_nameBytes += uint32_t(std::strlen(nameOf(t))) + 1;
    return PE_NOERROR;
}
template struct PPackedIDMap<PType>;
template struct PPackedIDMap<PClassDescriptor>;

PResult PSharedStringCache::add(const char* name) {
    if (m_offsets.contains(name)) return PE_NOERROR;
    if (PResult r = m_offsets.insert(name, m_size)) return r;
    m_size += uint32_t(std::strlen(name)) + 1;
    return PE_NOERROR;
}

uint8_t* PNamespacePacker::pack(PInstanceListConvert* substitution, PTypeSet& workingSet, PArray<uint8_t>* output,
                                PNamespaceMappingToOtherPlatform* platform,
                                PDynamicClassDescriptorMap* dynamicClasses, bool storeAllDefaults) {
    auto parentOf = [&](PClassDescriptor* c) -> PClassDescriptor* {
        PClassDescriptor* p = c->getParent();
        return p && substitution ? substitution->mapClass(p) : p;
    };
    // A type already in the set is no failure; a node that cannot be had is.
    auto putInSet = [&](PType* t) {
        const PResult r = workingSet.insert(t);
        return r == PE_NOERROR || r == PE_NAME_EXISTS;
    };

    // After a packing that stopped part-way, classes with an id may have
    // parents or member types without one that would no longer be reached
    // (a class with an id is not put into the set again): every class with an
    // id is collected again.
    if (m_collectAgain)
        for (auto it = m_classIds.m_ids.begin(); it != m_classIds.m_ids.end(); ++it)
            if (!putInSet(it.key())) return nullptr;
    m_collectAgain = true;  // until this packing succeeds

    // 1. Collect ids.
    while (workingSet.getCount() != 0) {
        PType* t = workingSet.begin().key();
        workingSet.remove(t);
        PClassDescriptor* c = t->asClassDescriptor();
        if (!c) {
            if (m_typeIds.add(t) != PE_NOERROR) return nullptr;
            continue;
        }
        if (!c->isBound()) return nullptr;
        if (m_classIds.add(c) != PE_NOERROR) return nullptr;
        if (PClassDescriptor* p = parentOf(c); p && !m_classIds.contains(p) && !putInSet(p)) return nullptr;
        if (substitution) {
            PType* as = substitution->mapClassToType(c);
            PClassDescriptor* asClass = as ? as->asClassDescriptor() : nullptr;
            if (as && as != c && !(asClass && m_classIds.contains(asClass)) && !m_typeIds.contains(as) &&
                !putInSet(as))
                return nullptr;
        }
        bool ok = true;
        c->foreachDataMember([&](PClassDataMember* m) {
            PType* mt = m->m_type;
            if (!ok || !mt) return;
            if (PClassDescriptor* mc = mt->asClassDescriptor())
                ok = m_classIds.contains(mc) || putInSet(mc);
            else
                ok = m_typeIds.add(mt) == PE_NOERROR;
        });
        if (!ok) return nullptr;
    }

    // Classes in id order.
    const uint32_t typeCount = m_typeIds.m_nextId, classCount = m_classIds.m_nextId - 1;
    PArray<PClassDescriptor*> classes;
    if (classes.resize(classCount) != PE_NOERROR) return nullptr;
    for (auto it = m_classIds.m_ids.begin(); it != m_classIds.m_ids.end(); ++it) classes[it.value() - 1] = it.key();

    // Layout source of each class: the platform's record when it maps it.
    auto recordOf = [&](PClassDescriptor* c) -> PNamespaceMapping::PClassDescriptorMapping* {
        PNamespaceMapping::PClassDescriptorMapping* r = platform ? platform->find(c) : nullptr;
        if (!r && dynamicClasses && c->isDynamic()) r = dynamicClasses->findClassMapping(c);
        return r;
    };
    auto carriesDefault = [&](PClassDescriptor* c) {
        return (c->isDynamic() || storeAllDefaults) && c->getDefaultBuffer() != nullptr;
    };
    // A dynamic class with a mapped record has its default object converted
    // into that layout (and takes its size); any other copies its own bytes.
    auto convertsDefault = [&](PClassDescriptor* c) { return c->isDynamic() && recordOf(c) != nullptr; };
    auto defaultSize = [&](PClassDescriptor* c) { return convertsDefault(c) ? recordOf(c)->fileSize() : c->getSize(); };

    // Member names, member records and default objects of every class with an
    // id, in id order (as the records are written). The member ids are entered
    // here, so that the output is the last thing a packing takes.
    PSharedStringCache memberNames;
    uint32_t memberCount = 0, defaultCount = 0;
    uint64_t defaultBytes = 0;
    bool ok = true;
    for (PClassDescriptor* c : classes) {
        c->foreachDataMember([&](PClassDataMember* m) {
            if (!ok) return;
            ok = memberNames.add(nameOf(m)) == PE_NOERROR;
            if (uint32_t* id = m_memberIds.find(m))
                *id = memberCount;
            else
                ok = ok && m_memberIds.insert(m, memberCount) == PE_NOERROR;
            ++memberCount;
        });
        if (!ok) return nullptr;
        if (carriesDefault(c)) {
            defaultBytes += defaultSize(c);
            ++defaultCount;
        }
    }

    // 2. Sizes, and the output block.
    const uint64_t nameBytes = uint64_t(m_typeIds.m_nameBytes) + m_classIds.m_nameBytes + memberNames.m_size;
    const uint64_t total64 = 32 + 4 * uint64_t(typeCount) + 36 * uint64_t(classCount) + 24 * uint64_t(memberCount) +
                             nameBytes + defaultBytes;
    if (total64 > 0x7FFFFFFFu) return nullptr;  // no block of that size can be had
    const uint32_t total = uint32_t(total64);
    uint8_t* block = nullptr;
    if (output) {
        if (output->resize(total) != PE_NOERROR) return nullptr;
        block = output->begin();
    } else {
        block = static_cast<uint8_t*>(PMemory::Allocate(total, 4));
        if (!block) return nullptr;
    }
    uint8_t* typeTable = block + 32;
    uint8_t* classRecords = typeTable + 4 * typeCount;
    uint8_t* memberRecords = classRecords + 36 * classCount;
    uint8_t* names = memberRecords + 24 * memberCount;
    uint8_t* defaults = names + nameBytes;

    // 3. Header.
    const uint32_t header[8] = {kPackedNamespaceMarker, total,           typeCount,    classCount,
                                memberCount,            uint32_t(nameBytes), defaultCount, uint32_t(defaultBytes)};
    for (uint32_t i = 0; i < 8; ++i) putU32(block + 4 * i, header[i]);

    // 4. Names: types, then classes, each in name order; then the member names.
    uint32_t at = 0;
    for (auto it = m_typeIds.m_ids.begin(); it != m_typeIds.m_ids.end(); ++it) {
        const char* n = nameOf(it.key());
        const uint32_t length = uint32_t(std::strlen(n)) + 1;
        std::memcpy(names + at, n, length);
        putU32(typeTable + 4 * it.value(), at);
        at += length;
    }
    for (auto it = m_classIds.m_ids.begin(); it != m_classIds.m_ids.end(); ++it) {
        const char* n = nameOf(it.key());
        const uint32_t length = uint32_t(std::strlen(n)) + 1;
        std::memcpy(names + at, n, length);
        putU32(classRecords + 36 * (it.value() - 1) + 8, at);
        at += length;
    }
    const uint32_t memberNameStart = at;
    for (auto it = memberNames.m_offsets.begin(); it != memberNames.m_offsets.end(); ++it)
        std::memcpy(names + memberNameStart + it.value(), it.key(), std::strlen(it.key()) + 1);

    // 5. The default-object block starts filled with 0xB6.
    std::memset(defaults, 0xB6, size_t(defaultBytes));

    // 6-7. Class records, their members' records and default objects.
    uint32_t defaultAt = 0, memberIndex = 0;
    for (uint32_t ci = 0; ci < classCount; ++ci) {
        PClassDescriptor* c = classes[ci];
        auto* rec = recordOf(c);
        PClassDescriptor* parent = parentOf(c);
        const uint32_t* parentId = parent ? m_classIds.find(parent) : nullptr;
        uint32_t ownMembers = 0;
        c->foreachDataMember([&](PClassDataMember*) { ++ownMembers; });
        uint32_t w1 = rec ? rec->word(1) : (c->getSize() | (log2Floor(std::max(c->getAlignment(), 1u)) << 28));
        uint32_t w4 = rec ? rec->word(4) : uint32_t(c->m_offsetFromParent);
        uint32_t w5 = rec ? rec->word(5) : uint32_t(c->m_offsetToBase);
        uint32_t w6 = rec ? rec->word(6) : uint32_t(c->m_offsetToBaseInAllocatedBlock);
        uint32_t w7 = rec ? rec->word(7) : (c->getFlags() & 0x07FFFFFFu);
        uint32_t w8 = 0;
        if (carriesDefault(c)) {
            w8 = defaultAt + 1;
            const uint32_t size = defaultSize(c);
            uint8_t* dst = defaults + defaultAt;
            const uint8_t* src = c->getDefaultBuffer();
            if (convertsDefault(c)) {
                std::memset(dst, 0, size);
                PNamespaceMapping::convertObjects(*rec, PMemberFixup{1, c->getSize(), rec->fileSize(), 0},
                                                  src + c->m_offsetToBaseInAllocatedBlock - c->m_offsetToBase,
                                                  dst + int64_t(int32_t(rec->word(6))) - int32_t(rec->word(5)));
            } else {
                c->copyWithWriteMask(dst, src);
            }
            defaultAt += size;
        }
        uint8_t* record = classRecords + 36 * ci;
        const uint32_t words[9] = {parentId ? *parentId : 0u, w1, 0, ownMembers, w4, w5, w6, w7, w8};
        for (uint32_t i = 0; i < 9; ++i)
            if (i != 2) putU32(record + 4 * i, words[i]);  // word 2, the name, is in place
        c->foreachDataMember([&](PClassDataMember* m) {
            PType* mt = m->m_type;
            PClassDescriptor* mc = mt ? mt->asClassDescriptor() : nullptr;
            uint32_t id = 0xFFFFFFFFu;
            if (const uint32_t* cid = mc ? m_classIds.find(mc) : nullptr)
                id = typeCount + *cid;
            else if (const uint32_t* tid = mt && !mc ? m_typeIds.find(mt) : nullptr)
                id = *tid;
            else
                LogPrintf(1, "getIDForType() can't find ID for type %s\n", mt ? mt->getNameOrUnnamed() : "NULL");
            uint32_t offset = m->m_offset, size = PNamespaceMapping::FileStorageSize(m);
            uint32_t fixed = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 0;
            uint32_t flags = m->m_flags & ~1u;
            if (rec)
                if (auto* pm = rec->findMemberByName(m->getName())) {
                    offset = pm->word(2);
                    size = pm->word(3);
                    fixed = pm->word(5);
                    flags = pm->word(4) & ~1u;
                }
            const uint32_t memberWords[6] = {memberNameStart + *memberNames.m_offsets.find(nameOf(m)), id, offset,
                                             size, flags, fixed};
            for (uint32_t i = 0; i < 6; ++i) putU32(memberRecords + 24 * memberIndex + 4 * i, memberWords[i]);
            ++memberIndex;
        });
    }
    m_collectAgain = false;
    return block;
}

bool PNamespacePacker::getTypeOrClassByID(uint32_t id, PType** type, PClassDescriptor** cls) const {
    const uint32_t types = m_typeIds.m_nextId;
    if (id < types) {
        for (auto it = m_typeIds.m_ids.begin(); it != m_typeIds.m_ids.end(); ++it)
            if (it.value() == id && type) *type = it.key();
    } else {
        for (auto it = m_classIds.m_ids.begin(); it != m_classIds.m_ids.end(); ++it)
            if (it.value() == id - types && cls) *cls = it.key();
    }
    return (type && *type) || (cls && *cls);
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
