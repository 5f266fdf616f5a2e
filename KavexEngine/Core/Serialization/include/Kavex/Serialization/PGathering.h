// Preparing cluster contents for output: instance-list conversion records
// and class mappings, and the gathering of everything a set of instance
// lists reaches (referenced objects, header-class children, assets of other
// clusters that become imports).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterFormat.h"

namespace Kavex::PSerialization {

struct PInstanceListConversion {
    enum Kind : uint32_t { PRESERVE = 0, REPLACE = 1, DELETE = 2, NEW = 3 };
    uint32_t kind = PRESERVE;
    PInstanceList* source = nullptr;
    PInstanceList* converted = nullptr;
    static const char* KindName(uint32_t kind);
    // Destroys the converted list (unless it is the source), and the source
    // too for a DELETE record; the converted pointer is cleared in any case.
    void destroyNewInstanceList();
};
// Conversion records in order of creation, with the layout interface the
// conversion pass lays rebuilt dynamic classes out with (null: native).
struct PInstanceListConversionList : std::vector<PInstanceListConversion> {
    using std::vector<PInstanceListConversion>::vector;
    const PClassLayoutInterface* m_layoutInterface = nullptr;
    void setLayoutInterface(const PClassLayoutInterface* layout) { m_layoutInterface = layout; }
    const PClassLayoutInterface* getLayoutInterface() const { return m_layoutInterface; }
};

namespace PBinary {
struct POutputInstanceList;
}

struct PClassMappingEntry {
    PClassDescriptor* source;
    PClassDescriptor* target;  // null: the source class is dropped
    PType* replacement;
};

class PInstanceListConvert {
public:
    PInstanceListConvert() = default;
    virtual PResult convertLists(PInstanceListConversionList& list, void* argument);
    virtual ~PInstanceListConvert() = default;
    virtual uint32_t extensionHook1() { return 0; }
    // The table ends with an entry whose source and target are both null.
    virtual const PClassMappingEntry* getClassMappings();
    // Clears the header's m_physicsEngineID unless the keep flag is set.
    virtual void adjustHeader(void* header);
    virtual uint32_t extensionHook2() { return 0; }

    const PClassMappingEntry* findMappingBySource(const PClassDescriptor* cls);
    const PClassMappingEntry* findMappingByTarget(const PClassDescriptor* cls);
    PClassDescriptor* mapClass(PClassDescriptor* cls);
    PClassDescriptor* unmapClass(PClassDescriptor* cls);
    PType* mapClassToType(PClassDescriptor* cls);

    // The conversion pass: the hook, then dynamic classes (and their
    // members), triggers and quarry components rebuilt. 0 or the hook's result.
    PResult convertInstanceLists(PInstanceListConversionList& list, void* argument);
    // One PRESERVE record per gathered output list, in order.
    static void addPreserveConversions(const std::vector<PBinary::POutputInstanceList>& gathered,
                                       PInstanceListConversionList& list);
    static uint32_t countSourceObjects(const PInstanceListConversionList& list, const PClassDescriptor* cls);
    static void deleteConversionsOfClass(PInstanceListConversionList& list, const PClassDescriptor* cls);
    static bool checkConvertible(const PInstanceListConversionList& list, uint32_t index, const PClassDescriptor* from,
                                 const PClassDescriptor* to);
    // Logs gathered lists whose classes the mappings would drop or translate.
    void checkOutputClasses(const PInstanceListConversionList& list, uint32_t initialCount);

    bool m_keepHeaderWord = false;
    uint32_t m_word = 0;

    static const PClassMappingEntry nullMappings[1];
};

namespace PBinary {

class PGatherState;

// A non-owning view of a list to be written, and how it was reached.
struct POutputInstanceList {
    std::unique_ptr<PInstanceList> view;
    PClassDataMember* member = nullptr;
    int32_t sourceIndex = -1;
    const char* gatherName = nullptr;
    uint32_t byteSize() const;
};

// Ordered, non-overlapping address ranges -> output list index.
class POutputMap {
public:
    struct PRecord {
        uint32_t value;
        uint32_t size;
    };
    PRecord* getRecordForAddress(uintptr_t address, uint32_t* offset = nullptr);
    bool findRecordForAddress(uintptr_t address, uint32_t length, uintptr_t* entry);
    // Null when stored; the existing record when an existing range holds the
    // address and the new one does not contain it entirely.
    PRecord* add(uintptr_t address, PRecord record);
    size_t size() const { return m_map.size(); }

private:
    std::map<uintptr_t, PRecord> m_map;
};

struct PReferencedAsset {
    PAssetReference* reference = nullptr;
    // Ordered by class name; the import is null until imports are built.
    std::map<PClassDescriptor*, PAssetReferenceImport*, bool (*)(PClassDescriptor*, PClassDescriptor*)> classes{
        [](PClassDescriptor* a, PClassDescriptor* b) {
            int c = std::strcmp(a->getNameOrUnnamed(), b->getNameOrUnnamed());
            return c != 0 ? c < 0 : a < b;
        }};
};
using PReferencedAssetMap = std::map<PBase*, PReferencedAsset>;

class PGatherState {
public:
    PGatherState(PCluster* cluster, uint32_t visitorWord);
    void setGatherName(const char* name) { m_gatherName = name; }
    const char* getGatherName() const { return m_gatherName; }
    PCluster* getCluster() const { return m_cluster; }
    uint32_t getVisitorWord() const { return m_visitorWord; }
    std::vector<POutputInstanceList>& outputLists() { return m_lists; }
    POutputMap& addressMap() { return m_map; }

    POutputInstanceList* findOutputList(const void* address);
    void addRootList(PInstanceList* list) { addInstanceList(list, -1, nullptr); }
    void addRootObjects(PBase* objects, uint32_t count, PClassDescriptor* cls) {
        gatherObjects(objects, count, cls, -1, nullptr);
    }
    void gatherAll(PGatherState* exclusion, PReferencedAssetMap* assets);
    void gatherFromLists(PGatherState* exclusion, PInstanceListConvert* converter);
    static PResult buildAssetImports(PReferencedAssetMap& assets, PInstanceList& imports);
    static uint32_t CountAssetClassPairs(const PReferencedAssetMap& assets);
    // Every entry whose reference now names another object than its key is
    // entered under that object as well (an existing entry there stays);
    // answers how many were added.
    static uint32_t RekeyReferencedAssets(PReferencedAssetMap& assets);

    void addInstanceList(PInstanceList* list, int32_t source, PClassDataMember* member);
    uint32_t gatherObjects(PBase* objects, uint32_t count, PClassDescriptor* cls, int32_t source,
                           PClassDataMember* member);
    void gatherReferencedObjects(PBase* address, uint32_t count, PClassDescriptor* cls, int32_t source,
                                 PClassDataMember* member);
    void printBacktrace(int32_t index);
    PResult recordReferencedAsset(PBase* object, PAssetReference* entry, PClassDescriptor* cls);
    void gatherConversionResults(const PInstanceListConversionList& list, PGatherState& dropped);

    // The walk of one object's members (and embedded objects).
    void walkObject(PBase* object, PClassDescriptor* cls, PGatherState* exclusion, int32_t source, int depth = 0);
    void visitChildrenOf(PBase* object, PClassDescriptor* cls, PGatherState* exclusion, int32_t source);

private:
    std::vector<POutputInstanceList> m_lists;
    POutputMap m_map;
    PCluster* m_cluster;
    PReferencedAssetMap* m_assets = nullptr;
    PInstanceListConvert* m_converter = nullptr;
    uint32_t m_visitorWord;
    const char* m_gatherName = "Initialization";
};

// The child visitor of header classes during a gathering: embedded children
// are walked (and their own children visited), pointer children gathered.
// Carries the gathering's visitor word to every header class it visits.
class PGatherHeaderClassObjectsVisitor : public PIChildClassVisitor {
public:
    PGatherHeaderClassObjectsVisitor(uint32_t visitorWord, PGatherState& state, PGatherState* exclusion,
                                     int32_t source)
        : m_visitorWord(visitorWord), m_state(state), m_exclusion(exclusion), m_source(source) {}
    void visitChildArray(void* objects, uint32_t count, PClassDescriptor* cls, uint32_t flags) override;
    uint32_t getVisitorWord() const { return m_visitorWord; }
    int32_t getSourceIndex() const { return m_source; }

private:
    uint32_t m_visitorWord;
    PGatherState& m_state;
    PGatherState* m_exclusion;
    int32_t m_source;
    int m_depth = 0;
};

}  // namespace PBinary
}  // namespace Kavex::PSerialization
