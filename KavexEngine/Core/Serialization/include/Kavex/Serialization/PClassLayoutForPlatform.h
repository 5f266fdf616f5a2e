// Class layouts of other platforms: a registry keyed by platform id, each
// entry holding that platform's packed namespace and its mapping onto the
// run-time classes, and a class layout interface answering from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Serialization/PNamespaceMapping.h"

namespace Kavex::PSerialization {
struct PInstanceListConversionList;
}

namespace Kavex::PSerialization::PBinary::PInternal {

// An owned copy of packed-namespace bytes, in native order.
class PTemporaryNamespacePacked {
public:
    PTemporaryNamespacePacked(const void* bytes, uint32_t length);
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(m_words.data()); }
    uint32_t size() const { return m_size; }
    bool empty() const { return m_words.empty(); }

private:
    std::vector<uint32_t> m_words;
    uint32_t m_size = 0;
};

class PNamespaceMappingToOtherPlatform : public PNamespaceMapping {
public:
    PNamespaceMappingToOtherPlatform(const PackedNamespace& packed, PNamespace& ns);
    PResult buildClassIndex();
    PResult indexResult() const { return m_indexResult; }
    // The class mapping of a run-time class (index, else a linear search).
    PClassDescriptorMapping* find(const PClassDescriptor* cls);

private:
    PResult m_indexResult = 0;
    std::vector<PClassDescriptorMapping*> m_classIndex;
};

// Made on the engine heap (PMemory::AllocateDefaultAligned).
class PClassLayoutForPlatform : public PMemoryBase {
public:
    PClassLayoutForPlatform(const void* packed, uint32_t size, uint32_t platformId, uint32_t pointerSize);
    bool hasValidNamespace() const;
    uint32_t platformId() const { return m_platformId; }
    uint32_t pointerSize() const { return m_pointerSize; }
    PNamespaceMappingToOtherPlatform* mapping() { return m_mapping.get(); }

    // 18 already registered, 13 out of memory, 9 invalid namespace, else 0.
    static PResult Register(uint32_t platformId, uint32_t pointerSize, const void* packed, uint32_t size);
    static PResult Unregister(uint32_t platformId);
    static bool IsRegistered(uint32_t platformId);
    static PClassLayoutForPlatform* Find(uint32_t platformId);

    PClassLayoutForPlatform* m_next = nullptr;

private:
    PTemporaryNamespacePacked m_packed;
    std::unique_ptr<PNamespaceMappingToOtherPlatform> m_mapping;
    uint32_t m_platformId;
    uint32_t m_pointerSize;
};

// Destroys every registered layout (module shut-down).
void UnregisterAllPlatformLayouts();

// Layout answers from a platform's class records; without a platform, the
// native layout with 4-byte pointers.
class PSerializedClassLayoutInterface : public PClassLayoutInterface {
public:
    explicit PSerializedClassLayoutInterface(PClassLayoutForPlatform* platform) : m_platform(platform) {}
    uint32_t getPointerSize() const override;
    uint32_t getSizeOfType(const PType* type) const override;
    uint32_t getAlignmentOfType(const PType* type) const override;
    // Offsets inside an object stay as they are.
    uint32_t remapOffsetA(uint32_t offset, uint32_t* outOffset, PType** outType) const override;
    uint32_t remapOffsetB(uint32_t offset, uint32_t* outOffset, PType** outType) const override;

    // The conversion records whose converted lists stand for their source
    // lists (null: none; not owned).
    void setConversionList(const PInstanceListConversionList* list) { m_conversionList = list; }
    const PInstanceListConversionList* getConversionList() const { return m_conversionList; }
    // Where an object address lands after conversion: the same address and
    // no class, unless a record's source list holds it (first object to one
    // past the last, inclusive) and its converted list has objects; then the
    // converted list's object of the same index, and that list's class.
    void getAdjustmentA(const void* address, const void** outAddress, PClassDescriptor** outClass) const;
    void getAdjustmentB(const void* address, const void** outAddress, PClassDescriptor** outClass) const {
        getAdjustmentA(address, outAddress, outClass);
    }

private:
    PClassLayoutForPlatform* m_platform;
    const PInstanceListConversionList* m_conversionList = nullptr;
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
