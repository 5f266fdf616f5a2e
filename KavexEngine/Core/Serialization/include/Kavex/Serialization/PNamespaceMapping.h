// The match of a cluster file's packed namespace onto the run-time
// reflection, and the member-by-member conversion of objects between the
// file's layout and the run-time layout.
#pragma once

#include <cstdint>
#include <vector>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PElementConverter.h"

namespace Kavex::PSerialization::PBinary::PInternal {

// Change flags of a class mapping.
constexpr uint32_t kChangeMember = 1;        // a member differs or is absent at run time
constexpr uint32_t kChangeRuntimeMember = 2;  // the run time has a member the file lacks
constexpr uint32_t kChangeSize = 4;           // the class size differs
// File slots of pointers and out-of-line arrays are 4 bytes whatever the
// run-time pointer size.
constexpr uint32_t kFilePointerSize = 4;

class PNamespaceMapping {
public:
    struct PClassDescriptorMapping;
    struct PClassDataMemberMapping;
    using PMemberConverter = void (*)(const uint8_t* source, uint8_t* destination, const PMemberFixup& fixup,
                                      const PClassDataMemberMapping& member);

    struct PTypeMapping {
        const uint8_t* word = nullptr;
        PType* runtime = nullptr;
        const char* name = nullptr;
    };

    struct PClassDescriptorMapping {
        PClassDescriptorMapping* superMapping = nullptr;
        const uint8_t* record = nullptr;
        PClassDescriptor* runtime = nullptr;
        const char* name = nullptr;
        PClassDataMemberMapping* members = nullptr;
        uint32_t changeFlags = 0;
        const uint8_t* defaultObject = nullptr;
        int32_t needsConversionCache = -1;
        uint32_t index = 0;  // of its class record
        // compareClassLayout found the run-time class as the file has it
        // (nothing to convert, nothing to report); known from the
        // namespace's memo, the comparison is not made again.
        bool layoutMatches = false;
        bool layoutKnownToMatch = false;

        uint32_t word(uint32_t i) const { return LoadU32(record + 4 * i); }
        uint32_t fileSize() const { return word(1) & 0x0FFFFFFFu; }
        uint32_t memberCount() const { return record ? word(3) : 0; }
        int32_t needsConversion(int depth = 0);
        PClassDataMemberMapping* findMemberByName(const char* name) const;
        PClassDataMemberMapping* findMemberForDataMember(const PClassDataMember* member) const;
        PClassDataMemberMapping* findMemberAtOffset(int32_t offset) const;
    };

    struct PClassDataMemberMapping {
        PClassDescriptorMapping* owner = nullptr;
        const uint8_t* record = nullptr;
        PClassDataMember* runtime = nullptr;
        const char* name = nullptr;
        PType* fileType = nullptr;
        PClassDescriptorMapping* fileClass = nullptr;
        uint32_t changed = 0;
        PMemberConverter converter = nullptr;

        uint32_t word(uint32_t i) const { return LoadU32(record + 4 * i); }
        // The embedded object the member holds (offset rebased onto it).
        PBase* getNestedObject(PBase* object, int32_t* offset) const;
    };

    // Builds the mapping of `packed` (validated, native order) onto the type
    // table and `ns`. `status()` is 13 when an array could not be had.
    // With a dynamic class map, dynamic classes missing from `ns` are looked
    // up in it by name. With a memo of the namespace (and no map), the names
    // are matched from it while the registry stands, and the matches made
    // otherwise are kept in it.
    //
    // With `storage`, the mapping's records are built in its vectors (their
    // contents dropped, their capacity used); `releaseStorage` hands them
    // back for the next mapping.
    struct PStorage {
        std::vector<PTypeMapping> types;
        std::vector<PClassDescriptorMapping> classes;
        std::vector<PClassDataMemberMapping> members;
    };
    PNamespaceMapping(const PackedNamespace& packed, PNamespace& ns, bool loading, bool report,
                      class PDynamicClassDescriptorMap* dynamicClasses = nullptr,
                      class PNamespaceMemo* memo = nullptr, PStorage* storage = nullptr);
    // Moves the (emptied) vectors into `storage`; the mapping is empty after.
    void releaseStorage(PStorage& storage);
    PNamespaceMapping(const PNamespaceMapping&) = delete;
    PNamespaceMapping& operator=(const PNamespaceMapping&) = delete;

    PResult status() const { return m_status; }
    const PackedNamespace& packed() const { return m_packed; }
    uint32_t changeFlags() const { return m_changeFlags; }
    void addChangeFlags(uint32_t f) { m_changeFlags |= f; }
    std::vector<PTypeMapping>& types() { return m_types; }
    std::vector<PClassDescriptorMapping>& classes() { return m_classes; }
    std::vector<PClassDataMemberMapping>& members() { return m_members; }

    // Builds the dynamic classes of the file that the run time lacks, in `ns`
    // (only those get the file's members). 0, 13, or 19 when one cannot be made.
    PResult createDynamicClasses(PNamespace& ns, bool loading, bool report);

    uint32_t compareClassLayout(PClassDescriptorMapping& cls, bool report);
    void prepareConversion(PClassDescriptorMapping& cls, bool loading, int depth = 0);
    void computeConversionNeeds();
    bool getTypeOrClassByID(uint32_t id, PTypeMapping** type, PClassDescriptorMapping** cls);
    PClassDescriptorMapping* findClassMappingFor(const PClassDescriptor* runtime);

    // Converts fixup.count objects from the source layout to the destination
    // layout (class bases given); the destination already holds whole objects.
    // It needs nothing of the mapping but the class and member mappings given.
    static void convertObjects(PClassDescriptorMapping& cls, const PMemberFixup& fixup, const uint8_t* source,
                        uint8_t* destination, int depth = 0);
    // `foundOffset` (optional) receives the place's offset from the base of
    // the object the member was found in (file layout).
    PClassDataMemberMapping* findNestedMemberMapping(PClassDescriptorMapping& cls, PBase** object, int32_t offset,
                                                     PClassDescriptor* wanted, int depth = 0,
                                                     int32_t* foundOffset = nullptr);
    PClassDataMemberMapping* findNestedPointerMapping(PClassDescriptorMapping& cls, PBase** object, int32_t offset,
                                                      uint32_t* index);

    // The converter of a pair of basic types; null for any other pair.
    static PMemberConverter FindElementConverter(const PType* source, const PType* target);
    static void ClearElementConverters();
    static void skipMember(const uint8_t*, uint8_t*, const PMemberFixup&, const PClassDataMemberMapping&);
    static void copyMemberByte(const uint8_t* s, uint8_t* d, const PMemberFixup& f, const PClassDataMemberMapping& m);
    static void copyMemberBytes(const uint8_t* s, uint8_t* d, const PMemberFixup& f, const PClassDataMemberMapping& m);

    // Pointer or out-of-line array slot.
    static bool IsPointerLike(const PClassDataMember* m);
    // Storage size of a member in file terms (pointer slots count 4).
    static uint32_t FileStorageSize(const PClassDataMember* m);

private:
    void matchToRuntime(PNamespace& ns, bool loading, bool report, PDynamicClassDescriptorMap* dynamicClasses,
                        PNamespaceMemo* memo);
    void keepMatches(PNamespace& ns, PNamespaceMemo& memo, uint64_t generation);

    PackedNamespace m_packed;
    std::vector<PTypeMapping> m_types;
    std::vector<PClassDescriptorMapping> m_classes;
    std::vector<PClassDataMemberMapping> m_members;
    uint32_t m_changeFlags = 0;
    PResult m_status = 0;
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
