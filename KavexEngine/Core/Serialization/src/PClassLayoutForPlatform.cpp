// Registry of other platforms' class layouts.
#include "Kavex/Serialization/PClassLayoutForPlatform.h"

#include "Kavex/Serialization/PGathering.h"

#include <cstring>
#include <new>

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {
// Keeps a linked registry of other platforms' class layouts, one per platform id, and answers size
// and alignment questions from it. Register copies a packed namespace, maps it onto the global
// namespace and links the layout once both have worked. The registry owns its entries, so
// unregistering deletes them. The layout interface at the end asks the platform's mapping first
// and falls back to the run-time type.
PClassLayoutForPlatform*& registryHead() {
    static PClassLayoutForPlatform* head = nullptr;
    return head;
}
}  // namespace

PTemporaryNamespacePacked::PTemporaryNamespacePacked(const void* bytes, uint32_t length) {
    if (!bytes || length == 0) return;
    // The size is rounded up to whole words, so 10 bytes take 3 words and the last two bytes stay
    // zero. Null or empty input leaves the copy empty, which hasValidNamespace reports as invalid.
    m_words.assign((size_t(length) + 3) / 4, 0);
    std::memcpy(m_words.data(), bytes, length);
    m_size = length;
    // Swapping works on the copy, so the caller's bytes keep their order.
    if (m_words[0] == kPackedNamespaceMarkerSwapped) PackedNamespace::swapToNative(m_words.data(), m_size);
}

PNamespaceMappingToOtherPlatform::PNamespaceMappingToOtherPlatform(const PackedNamespace& packed, PNamespace& ns)
    : PNamespaceMapping(packed, ns, false, false) {
    // A failed index does not fail the mapping: find then searches through findClassMappingFor
    // instead.
    m_indexResult = buildClassIndex();
}

PResult PNamespaceMappingToOtherPlatform::buildClassIndex() {
    try {
        m_classIndex.assign(PClassDescriptor::GetClassCount(), nullptr);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    // Classes the run time lacks have no id to file them under and are passed over. The stored
    // pointers go into the classes() vector, which must not grow or move afterwards.
    for (auto& cm : classes())
        if (cm.runtime && cm.runtime->getClassId() < m_classIndex.size()) m_classIndex[cm.runtime->getClassId()] = &cm;
    return kResultOk;
}

PNamespaceMapping::PClassDescriptorMapping* PNamespaceMappingToOtherPlatform::find(const PClassDescriptor* cls) {
    if (!cls) return nullptr;
    // Inside the table a null entry is the final answer: the platform has no such class. Ids past
    // its end take the slower search.
    if (m_indexResult == kResultOk && cls->getClassId() < m_classIndex.size()) return m_classIndex[cls->getClassId()];
    return findClassMappingFor(cls);
}

PClassLayoutForPlatform::PClassLayoutForPlatform(const void* packed, uint32_t size, uint32_t platformId,
                                                 uint32_t pointerSize)
    : m_packed(packed, size), m_platformId(platformId), m_pointerSize(pointerSize) {
    // An invalid namespace leaves m_mapping null, which Register tests before it links the layout.
    if (hasValidNamespace()) {
        m_mapping = std::make_unique<PNamespaceMappingToOtherPlatform>(PackedNamespace(m_packed.data(), m_packed.size()),
                                                                       PNamespace::GetGlobalNamespace());
        m_mapping->computeConversionNeeds();
    }
}

bool PClassLayoutForPlatform::hasValidNamespace() const {
    if (m_packed.empty()) return false;
    PackedNamespace ns(m_packed.data(), m_packed.size());
    return ns.isValid() && ns.validate() == kResultOk;
}

PResult PClassLayoutForPlatform::Register(uint32_t platformId, uint32_t pointerSize, const void* packed,
                                          uint32_t size) {
    if (IsRegistered(platformId)) return kResultNameExists;
    auto* layout = new (std::nothrow) PClassLayoutForPlatform(packed, size, platformId, pointerSize);
    if (!layout) return kResultOutOfMemory;
    if (!layout->hasValidNamespace() || !layout->m_mapping) {
        delete layout;
        return kResultUnspecified;
    }
    layout->m_next = registryHead();
    registryHead() = layout;
    return kResultOk;
}

PResult PClassLayoutForPlatform::Unregister(uint32_t platformId) {
    // Walks the links rather than the nodes, so the head needs no special case. In A, B, C,
    // removing B finds p at A's m_next, which then receives C.
    for (PClassLayoutForPlatform** p = &registryHead(); *p; p = &(*p)->m_next) {
        if ((*p)->m_platformId != platformId) continue;
        PClassLayoutForPlatform* dead = *p;
        *p = dead->m_next;
        delete dead;
        return kResultOk;
    }
    return kResultNotFound;
}

bool PClassLayoutForPlatform::IsRegistered(uint32_t platformId) { return Find(platformId) != nullptr; }

PClassLayoutForPlatform* PClassLayoutForPlatform::Find(uint32_t platformId) {
    for (PClassLayoutForPlatform* p = registryHead(); p; p = p->m_next)
        if (p->m_platformId == platformId) return p;
    return nullptr;
}

void UnregisterAllPlatformLayouts() {
    while (PClassLayoutForPlatform* p = registryHead()) {
        // The head moves on before the delete, because the next pointer lives in the entry being
        // freed.
        registryHead() = p->m_next;
        delete p;
    }
}

uint32_t PSerializedClassLayoutInterface::getPointerSize() const {
    return m_platform ? m_platform->pointerSize() : kFilePointerSize;
}

uint32_t PSerializedClassLayoutInterface::getSizeOfType(const PType* type) const {
    if (!type) return 0;
    const PClassDescriptor* cls = const_cast<PType*>(type)->asClassDescriptor();
    if (cls && m_platform && m_platform->mapping())
        if (auto* cm = m_platform->mapping()->find(cls)) return cm->fileSize();
    return type->getSize();
}

uint32_t PSerializedClassLayoutInterface::getAlignmentOfType(const PType* type) const {
    if (!type) return 0;
    const PClassDescriptor* cls = const_cast<PType*>(type)->asClassDescriptor();
    // The top four bits of word 1 hold the alignment as a power of two, the rest the size:
    // 0x30000018 means alignment 8 and size 24.
    if (cls && m_platform && m_platform->mapping())
        if (auto* cm = m_platform->mapping()->find(cls)) return 1u << (cm->word(1) >> 28);
    return type->getAlignment();
}

uint32_t PSerializedClassLayoutInterface::remapOffsetA(uint32_t offset, uint32_t* outOffset, PType** outType) const {
    if (outOffset) *outOffset = offset;
    if (outType) *outType = nullptr;
    return offset;
}

uint32_t PSerializedClassLayoutInterface::remapOffsetB(uint32_t offset, uint32_t* outOffset, PType** outType) const {
    return remapOffsetA(offset, outOffset, outType);
}

void PSerializedClassLayoutInterface::getAdjustmentA(const void* address, const void** outAddress,
                                                     PClassDescriptor** outClass) const {
    if (outAddress) *outAddress = address;
    if (outClass) *outClass = nullptr;
    if (!m_conversionList) return;
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const PInstanceListConversion& r : *m_conversionList) {
        if (!r.source || !r.converted || !r.converted->getFirstObject() || !r.source->getFirstObject()) continue;
        const uintptr_t first = reinterpret_cast<uintptr_t>(r.source->getFirstObject());
        const uint32_t size = r.source->getClass()->getSize();
        if (at < first || at > first + uint64_t(size) * r.source->getObjectCount()) continue;
        // The address maps to the start of its object's converted counterpart; the offset inside
        // the object is dropped. With 24-byte objects, first + 50 gives index 2. A zero class size
        // gives index 0 instead of a division by zero.
        const uint64_t index = size ? (at - first) / size : 0;
        if (outClass) *outClass = r.converted->getClass();
        if (outAddress)
            *outAddress = reinterpret_cast<const uint8_t*>(r.converted->getFirstObject()) +
                          index * r.converted->getClass()->getSize();
        return;
    }
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
