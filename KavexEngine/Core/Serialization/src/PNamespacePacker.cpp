// Namespace packing.
#include "Kavex/Serialization/PNamespacePacker.h"

#include "Kavex/Serialization/PClusterFormat.h"

#include "Kavex/Serialization/PDynamicClassDescriptorMap.h"

#include <algorithm>
#include <new>

#include "Kavex/Serialization/PSerializationLog.h"

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {
std::vector<PClassDataMember*> ownMembers(const PClassDescriptor* c) {
    std::vector<PClassDataMember*> out;
    c->foreachDataMember([&](PClassDataMember* m) { out.push_back(m); });
    return out;
}
}  // namespace

bool PNamespacePacker::pack(PTypeSet& workingSet, std::vector<uint8_t>& output,
                            PNamespaceMappingToOtherPlatform* platform, bool storeAllDefaults,
                            PDynamicClassDescriptorMap* dynamicClasses, PInstanceListConvert* substitution) try {
    auto parentOf = [&](PClassDescriptor* c) -> PClassDescriptor* {
        PClassDescriptor* p = c->getParent();
        return p && substitution ? substitution->mapClass(p) : p;
    };
    // 1. Collect ids.
    while (!workingSet.empty()) {
        PType* t = *workingSet.begin();
        workingSet.erase(workingSet.begin());
        PClassDescriptor* c = t->asClassDescriptor();
        if (!c) {
            if (!m_typeIds.count(t)) m_typeIds.emplace(t, uint32_t(m_typeIds.size()));
            continue;
        }
        if (!c->isBound()) return false;
        if (!m_classIds.count(c)) m_classIds.emplace(c, uint32_t(m_classIds.size()) + 1);
        if (PClassDescriptor* p = parentOf(c); p && !m_classIds.count(p)) workingSet.insert(p);
        if (substitution) {
            PType* as = substitution->mapClassToType(c);
            if (as && as != c && !m_classIds.count(as) && !m_typeIds.count(as)) workingSet.insert(as);
        }
        for (PClassDataMember* m : ownMembers(c)) {
            PType* mt = m->m_type;
            if (!mt) continue;
            if (PClassDescriptor* mc = mt->asClassDescriptor()) {
                if (!m_classIds.count(mc)) workingSet.insert(mc);
            } else if (!m_typeIds.count(mt)) {
                m_typeIds.emplace(mt, uint32_t(m_typeIds.size()));
            }
        }
    }
    // Ids in order.
    std::vector<PType*> types(m_typeIds.size());
    for (auto& [t, id] : m_typeIds) types[id] = t;
    std::vector<PClassDescriptor*> classes(m_classIds.size());
    for (auto& [c, id] : m_classIds) classes[id - 1] = c->asClassDescriptor();
    const uint32_t typeCount = uint32_t(types.size()), classCount = uint32_t(classes.size());

    // Layout source of each class: the platform's record when it maps it.
    auto recordOf = [&](PClassDescriptor* c) -> PNamespaceMapping::PClassDescriptorMapping* {
        PNamespaceMapping::PClassDescriptorMapping* r = platform ? platform->find(c) : nullptr;
        if (!r && dynamicClasses && c->isDynamic()) r = dynamicClasses->findClassMapping(c);
        return r;
    };

    // 2-4. Names: types, then classes, each in name order; member names once.
    std::string names;
    std::vector<uint32_t> typeNameOffset(typeCount), classNameOffset(classCount);
    for (auto& [t, id] : m_typeIds) {
        typeNameOffset[id] = uint32_t(names.size());
        names += t->getNameOrUnnamed();
        names += '\0';
    }
    for (auto& [t, id] : m_classIds) {
        classNameOffset[id - 1] = uint32_t(names.size());
        names += t->getNameOrUnnamed();
        names += '\0';
    }
    std::map<std::string, uint32_t> memberNames;
    std::string memberNameBlock;
    uint32_t memberCount = 0;
    uint32_t defaultBytes = 0, defaultCount = 0;
    auto carriesDefault = [&](PClassDescriptor* c) {
        return (c->isDynamic() || storeAllDefaults) && c->getDefaultBuffer() != nullptr;
    };
    // A dynamic class with a mapped record has its default object converted
    // into that layout (and takes its size); any other copies its own bytes.
    auto convertsDefault = [&](PClassDescriptor* c) { return c->isDynamic() && recordOf(c) != nullptr; };
    auto defaultSize = [&](PClassDescriptor* c) { return convertsDefault(c) ? recordOf(c)->fileSize() : c->getSize(); };
    for (PClassDescriptor* c : classes) {
        for (PClassDataMember* m : ownMembers(c)) {
            std::string n = m->getName() ? m->getName() : "";
            if (!memberNames.count(n)) {
                memberNames.emplace(n, uint32_t(memberNameBlock.size()));
                memberNameBlock += n;
                memberNameBlock += '\0';
            }
            ++memberCount;
        }
        if (carriesDefault(c)) {
            defaultBytes += defaultSize(c);
            ++defaultCount;
        }
    }
    const uint32_t memberNameStart = uint32_t(names.size());
    names += memberNameBlock;
    const uint32_t total =
        PackedNamespace::GetTotalSize(typeCount, classCount, memberCount, uint32_t(names.size()), defaultBytes);

    std::vector<uint8_t> out;
    out.reserve(total);
    for (uint32_t w : {kPackedNamespaceMarker, total, typeCount, classCount, memberCount, uint32_t(names.size()),
                       defaultCount, defaultBytes})
        appendU32(out, w);
    for (uint32_t off : typeNameOffset) appendU32(out, off);

    // 5-7. Records and default objects (the block starts filled with 0xB6).
    std::vector<uint8_t> defaults(defaultBytes, 0xB6);
    std::vector<uint8_t> memberRecords;
    uint32_t defaultAt = 0, memberIndex = 0;
    m_memberIds.clear();
    for (uint32_t ci = 0; ci < classCount; ++ci) {
        PClassDescriptor* c = classes[ci];
        auto* rec = recordOf(c);
        PClassDescriptor* parent = parentOf(c);
        uint32_t super = parent && m_classIds.count(parent) ? m_classIds.at(parent) : 0;
        std::vector<PClassDataMember*> members = ownMembers(c);
        uint32_t w1 = rec ? rec->word(1) : (c->getSize() | (log2Floor(std::max(c->getAlignment(), 1u)) << 28));
        uint32_t w4 = rec ? rec->word(4) : uint32_t(c->m_offsetFromParent);
        uint32_t w5 = rec ? rec->word(5) : uint32_t(c->m_offsetToBase);
        uint32_t w6 = rec ? rec->word(6) : uint32_t(c->m_offsetToBaseInAllocatedBlock);
        uint32_t w7 = rec ? rec->word(7) : (c->getFlags() & 0x07FFFFFFu);
        uint32_t w8 = 0;
        if (carriesDefault(c)) {
            w8 = defaultAt + 1;
            uint32_t size = defaultSize(c);
            uint8_t* dst = defaults.data() + defaultAt;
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
        for (uint32_t w : {super, w1, classNameOffset[ci], uint32_t(members.size()), w4, w5, w6, w7, w8})
            appendU32(out, w);
        for (PClassDataMember* m : members) {
            PType* mt = m->m_type;
            uint32_t id = 0xFFFFFFFFu;
            if (mt && mt->asClassDescriptor() && m_classIds.count(mt))
                id = typeCount + m_classIds.at(mt);
            else if (mt && m_typeIds.count(mt))
                id = m_typeIds.at(mt);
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
            for (uint32_t w : {memberNameStart + memberNames.at(m->getName() ? m->getName() : ""), id, offset, size,
                               flags, fixed})
                appendU32(memberRecords, w);
            m_memberIds[m] = memberIndex++;
        }
    }
    out.insert(out.end(), memberRecords.begin(), memberRecords.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), defaults.begin(), defaults.end());
    output.swap(out);
    return true;
} catch (const std::bad_alloc&) {
    return false;  // the tables or the output cannot be had (the ids given so far stay)
}

bool PNamespacePacker::getTypeOrClassByID(uint32_t id, PType** type, PClassDescriptor** cls) const {
    const uint32_t types = uint32_t(m_typeIds.size());
    if (id < types) {
        for (auto& [t, tid] : m_typeIds)
            if (tid == id) *type = t;
    } else {
        for (auto& [c, cid] : m_classIds)
            if (cid == id - types) *cls = c->asClassDescriptor();
    }
    return (type && *type) || (cls && *cls);
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
