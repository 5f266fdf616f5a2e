// Gathering of instance lists for output and the conversion records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Kavex/Core/PArray.h"
#include "Kavex/Serialization/PGathering.h"
#include "Kavex/Serialization/PSerializationLog.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Gathers the objects reachable from root lists and checks which output lists come out, in what
// order and from which source. Small classes declared here supply the ways one object can lead to
// another: single pointers, pointer arrays, fixed arrays, arrays of objects, and children reported
// by a visitor. The fixture binds their descriptors, then the tests create instances in clusters,
// add a root list, run the gathering and read the output lists and log. Further tests cover the
// address map, class mappings and conversion records, and assets of other clusters, whose registry
// entries have to be removed again at the end of a test.
struct GLeaf : PBase {
    PUInt32 m_value = 0;
    // The descriptor is a function-local static, built on the first call and shared afterwards, so
    // comparing descriptor pointers compares classes. The parent's descriptor is fetched while
    // this one is constructed and therefore exists first.
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<GLeaf> d("GLeaf", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        // Being static, the member is constructed once however often binding runs, and it stays
        // alive as long as the descriptor that refers to it may be used.
        static PClassDataMember v(d, PTypeDefault<PUInt32>::GetType(), "m_value", KX_OFFSETOF(GLeaf, m_value), 0);
        d->setBound();
    }
};

// Offers two ways to reach leaves, plain pointers and an array of pointers. The members are
// declared in the order in which the backtrace test expects them to be followed.
struct GRoot : PBase {
    GLeaf* m_first = nullptr;
    GLeaf* m_second = nullptr;
    PArray<GLeaf*> m_more;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<GRoot> d("GRoot", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        // The type given is the class pointed to, and the flag says that the field holds an
        // address and not an embedded leaf.
        static PClassDataMember a(d, GLeaf::GetClassDescriptor(), "m_first", KX_OFFSETOF(GRoot, m_first),
                                  PClassMember::FlagPointer);
        static PClassDataMember b(d, GLeaf::GetClassDescriptor(), "m_second", KX_OFFSETOF(GRoot, m_second),
                                  PClassMember::FlagPointer);
        static PClassDataMemberKavexArray<GLeaf*> more(d, "m_more", KX_OFFSETOF(GRoot, m_more), 0, "PArray<GLeaf*>");
        d->setBound();
    }
};

// A fixed array of three pointers: every element leads to an object.
struct GTrio : PBase {
    // The elements start as null, so a test has to set only those it wants followed.
    GLeaf* m_leaves[3] = {};
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<GTrio> d("GTrio", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        // The count of 3 repeats the length of m_leaves and must change with it, or elements would
        // be missed or read beyond the array.
        static PClassDataMember leaves(d, GLeaf::GetClassDescriptor(), "m_leaves", KX_OFFSETOF(GTrio, m_leaves),
                                       PClassMember::FlagPointer, PArrayKindFixed, 3);
        d->setBound();
    }
};

// Holds its leaves by value in one block, so the array is referenced as a single run of objects
// and not pointer by pointer.
struct GBag : PBase {
    PArray<GLeaf> m_items;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<GBag> d("GBag", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMemberKavexArray<GLeaf> items(d, "m_items", KX_OFFSETOF(GBag, m_items), 0, "PArray<GLeaf>");
        d->setBound();
    }
};

// A header class: its one child, a leaf stored behind it, is visited
// through the gathering's child visitor, which records the word it carries.
struct GHeader : PBase {
    GLeaf m_child;
    // VisitChildren is static and the instances are made by the cluster, so the word is handed to
    // the tests through a static that they reset themselves.
    static uint32_t s_seenWord;
    static void VisitChildren(GHeader* h, PIChildClassVisitor& visitor) {
        // The cast fails for any other kind of visitor. The recorded word then stays as it was,
        // but the child is still reported.
        if (auto* gather = dynamic_cast<PGatherHeaderClassObjectsVisitor*>(&visitor))
            s_seenWord = gather->getVisitorWord();
        visitor.visitChildArray(&h->m_child, 1, GLeaf::GetClassDescriptor(), 0);
    }
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorHeader<GHeader> d("GHeader", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        // No data members are registered here, so the child is made known through VisitChildren
        // alone.
        PType::registerType(GetClassDescriptor());
        GetClassDescriptor()->setBound();
    }
};
uint32_t GHeader::s_seenWord = 0;

// A header class with many embedded children, each a header class of its
// own whose children are visited in turn (counted).
struct GSub : PBase {
    PUInt32 m_value = 0;
    static int s_visits;
    // Both arguments are ignored: the number of calls is what the test reads.
    static void VisitChildren(GSub*, PIChildClassVisitor&) { ++s_visits; }
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorHeader<GSub> d("GSub", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PType::registerType(GetClassDescriptor());
        GetClassDescriptor()->setBound();
    }
};
int GSub::s_visits = 0;

struct GMany : PBase {
    static constexpr uint32_t kChildren = 70;
    GSub m_subs[kChildren];
    static void VisitChildren(GMany* h, PIChildClassVisitor& visitor) {
        // Each child is handed over as an array of one, giving 70 separate visits from a single
        // parent; one array of 70 would not test their number.
        for (GSub& sub : h->m_subs) visitor.visitChildArray(&sub, 1, GSub::GetClassDescriptor(), 0);
    }
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorHeader<GMany> d("GMany", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PType::registerType(GetClassDescriptor());
        GetClassDescriptor()->setBound();
    }
};

using LogCapture = PLogCapture;

class Gathering : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so bind is called again on classes that an earlier
    // test in the same process has bound. The basic types are registered before the classes whose
    // members use them.
    void SetUp() override {
        PType::RegisterBasicTypes();
        GLeaf::GetClassDescriptor()->bind();
        GRoot::GetClassDescriptor()->bind();
        GBag::GetClassDescriptor()->bind();
        GTrio::GetClassDescriptor()->bind();
        GHeader::GetClassDescriptor()->bind();
        GSub::GetClassDescriptor()->bind();
        GMany::GetClassDescriptor()->bind();
    }
};

}  // namespace

TEST(OutputMap, RangesReplaceOrStay) {
    POutputMap map;
    EXPECT_EQ(map.add(0x1000, {0, 64}), nullptr);
    // The record is a value and a size in bytes. A larger range at the same start replaces the old
    // one, which returns null just like a fresh entry, and the size stays 1.
    EXPECT_EQ(map.add(0x1000, {1, 128}), nullptr);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.getRecordForAddress(0x1000)->size, 128u);
    // The range 0x1010 to 0x101F lies inside 0x1000 to 0x107F, so nothing is stored and the
    // covering record is returned.
    POutputMap::PRecord* existing = map.add(0x1010, {2, 16});
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->value, 1u);
    EXPECT_EQ(map.size(), 1u);
    uint32_t offset = 0;
    // 0x107F is the last of the 128 bytes, at offset 0x7F, and 0x1080 is the first address
    // outside.
    EXPECT_NE(map.getRecordForAddress(0x107F, &offset), nullptr);
    EXPECT_EQ(offset, 0x7Fu);
    EXPECT_EQ(map.getRecordForAddress(0x1080), nullptr);
    uintptr_t entry = 0;
    // The range 0x0F00 to 0x10FF reaches over the entry's start. With a length of 0x100 it ends at
    // 0x0FFF, directly before the entry, and touching does not count.
    EXPECT_TRUE(map.findRecordForAddress(0x0F00, 0x200, &entry));
    EXPECT_EQ(entry, 0x1000u);
    EXPECT_FALSE(map.findRecordForAddress(0x0F00, 0x100, &entry));
    // A null address is not stored, yet the call returns null as a successful add does, so only
    // the unchanged size tells the two apart.
    EXPECT_EQ(map.add(0, {3, 4}), nullptr);
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(Gathering, FollowsPointersAndArraysAndPrintsBacktraces) {
    PCluster cluster;
    auto* roots = static_cast<GRoot*>(cluster.create(1, GRoot::GetClassDescriptor()));
    auto* leaves = static_cast<GLeaf*>(cluster.create(4, GLeaf::GetClassDescriptor()));
    ASSERT_NE(roots, nullptr);
    ASSERT_NE(leaves, nullptr);
    roots->m_first = &leaves[1];   // the middle of the leaves
    roots->m_second = &leaves[1];  // the same again: nothing new
    // Leaves 2 and 3 are neighbours in memory, but each is reached by its own pointer and so gets
    // a list of one object.
    GLeaf* extra[2] = {&leaves[2], &leaves[3]};
    roots->m_more.setToExternalArrayWrapper(extra, 2);

    PGatherState state(&cluster, 0);
    PInstanceList* rootList = cluster.findListContaining(roots);
    ASSERT_NE(rootList, nullptr);
    // The root becomes output list 0, which the source indices further down refer to. It has to be
    // added before gatherFromLists, which works outward from the lists present.
    state.addRootList(rootList);
    state.gatherFromLists(nullptr, nullptr);
    // A reference, not a copy: the lists added by the later calls become visible through it.
    auto& out = state.outputLists();
    // Root list, then leaf 1, then leaves 2 and 3 (each pointer of the array).
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].view->getFirstObject(), static_cast<PBase*>(&leaves[1]));
    EXPECT_EQ(out[1].sourceIndex, 0);
    // The member recorded is the one that first led to the leaf. m_second found it gathered
    // already and left no trace.
    EXPECT_STREQ(out[1].member->getName(), "m_first");
    EXPECT_EQ(out[2].view->getObjectCount(), 1u);

    // A range that reaches past a gathered list empties it and adds the
    // larger one.
    state.gatherReferencedObjects(&leaves[1], 3, GLeaf::GetClassDescriptor(), 1, nullptr);
    ASSERT_EQ(out.size(), 5u);
    // Covered lists are emptied but not removed, so the positions that other lists record as their
    // source remain valid.
    EXPECT_EQ(out[1].view->getObjectCount(), 0u);
    EXPECT_EQ(out[3].view->getObjectCount(), 0u);
    EXPECT_EQ(out[4].view->getObjectCount(), 3u);
    // A pointer into the middle of it adds nothing.
    state.gatherReferencedObjects(&leaves[2], 1, GLeaf::GetClassDescriptor(), 1, nullptr);
    EXPECT_EQ(out.size(), 5u);

    LogCapture log;
    // List 1 has been emptied by now, but its source and member are kept, so its origin can still
    // be printed.
    state.printBacktrace(1);
    // Header, the list itself, its source (list 0, added directly).
    EXPECT_NE(log.text.find("Backtrace for source list 1\n"), std::string::npos);
    EXPECT_NE(log.text.find("gathered on 'Initialization' gather added with GRoot::m_first from:"), std::string::npos)
        << log.text;
    EXPECT_NE(log.text.find("\tList    0: 1 GRoot instances"), std::string::npos);

    // A chain of sources that loops (a list given itself as its source) ends
    // after one line per list.
    PGatherState looped(&cluster, 0);
    // The list's source index is its own position 0. Following sources until none is left would
    // never end here.
    looped.addInstanceList(rootList, 0, nullptr);
    log.text.clear();
    looped.printBacktrace(0);
    size_t lines = 0;
    // The search resumes one character after each hit, so each list line is counted once.
    for (size_t at = log.text.find("\tList "); at != std::string::npos; at = log.text.find("\tList ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u);
}

// Each element of a fixed array of pointers is followed, the null one
// passed over: the objects behind the second and third elements are
// gathered as well as the first one's.
TEST_F(Gathering, FollowsEveryPointerOfAFixedArray) {
    PCluster cluster;
    auto* trio = static_cast<GTrio*>(cluster.create(1, GTrio::GetClassDescriptor()));
    auto* leaves = static_cast<GLeaf*>(cluster.create(4, GLeaf::GetClassDescriptor()));
    ASSERT_NE(trio, nullptr);
    ASSERT_NE(leaves, nullptr);
    trio->m_leaves[0] = &leaves[0];
    // The null sits between two set pointers, which shows that it is skipped and does not end the
    // walk.
    trio->m_leaves[1] = nullptr;
    trio->m_leaves[2] = &leaves[3];

    PGatherState state(&cluster, 0);
    PInstanceList* trioList = cluster.findListContaining(trio);
    ASSERT_NE(trioList, nullptr);
    state.addRootList(trioList);
    state.gatherFromLists(nullptr, nullptr);
    auto& out = state.outputLists();
    // The root and two leaves make three lists. Leaves 1 and 2 exist in the cluster but nothing
    // points to them, so they are not gathered.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].view->getFirstObject(), static_cast<PBase*>(&leaves[0]));
    EXPECT_EQ(out[2].view->getFirstObject(), static_cast<PBase*>(&leaves[3]));
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(out[i].view->getObjectCount(), 1u) << i;
        EXPECT_STREQ(out[i].member->getName(), "m_leaves") << i;
        EXPECT_EQ(out[i].sourceIndex, 0) << i;
    }
}

TEST_F(Gathering, SuspectAddressesAndClassMappings) {
    LogCapture log;
    PGatherState state(nullptr, 0);
    PInstanceList fake(GLeaf::GetClassDescriptor());
    // The shift puts 0xA5A5A5 into the top three bytes of a pointer of either width; with 64 bits
    // the address is 0xA5A5A50000000042.
    const uintptr_t suspect = uintptr_t(0xA5A5A5) << (8 * sizeof(void*) - 24) | 0x42;
    fake.allocate(1, GLeaf::GetClassDescriptor()->getSize(), reinterpret_cast<void*>(suspect));
    // No object exists at the made-up address, so the list must not count any as constructed.
    fake.m_objectsConstructed = 0;
    state.addRootList(&fake);
    EXPECT_NE(log.text.find("Suspect gathered object pointer"), std::string::npos);
    // Without this the message of the first list would still be found by the search for the
    // second.
    log.text.clear();
    PInstanceList fine(GLeaf::GetClassDescriptor());
    // The third byte differs from the pattern by a single bit, so a check of the top two bytes
    // alone would wrongly report this address.
    const uintptr_t other = uintptr_t(0xA5A5A4) << (8 * sizeof(void*) - 24);
    fine.allocate(1, GLeaf::GetClassDescriptor()->getSize(), reinterpret_cast<void*>(other));
    fine.m_objectsConstructed = 0;
    state.addRootList(&fine);
    EXPECT_EQ(log.text.find("Suspect"), std::string::npos);

    // The base converter maps nothing; a table maps and drops.
    PInstanceListConvert base;
    EXPECT_EQ(base.mapClass(GLeaf::GetClassDescriptor()), GLeaf::GetClassDescriptor());
    EXPECT_EQ(base.unmapClass(GLeaf::GetClassDescriptor()), GLeaf::GetClassDescriptor());
    EXPECT_EQ(base.mapClassToType(GLeaf::GetClassDescriptor()), GLeaf::GetClassDescriptor());
    // Word 17 is cleared by adjustHeader unless the converter is told to keep it. It is set again
    // before the second call, since the first has zeroed it.
    uint32_t header[21] = {};
    header[17] = 99;
    base.adjustHeader(header);
    EXPECT_EQ(header[17], 0u);
    header[17] = 99;
    base.m_keepHeaderWord = true;
    base.adjustHeader(header);
    EXPECT_EQ(header[17], 99u);

    struct Table : PInstanceListConvert {
        // A row gives a source class and its target, a null target means the class is dropped, and
        // a row with a null source ends the table.
        PClassMappingEntry entries[3] = {{GLeaf::GetClassDescriptor(), GRoot::GetClassDescriptor(), nullptr},
                                         {GRoot::GetClassDescriptor(), nullptr, nullptr},
                                         {nullptr, nullptr, nullptr}};
        const PClassMappingEntry* getClassMappings() override { return entries; }
    } table;
    EXPECT_EQ(table.mapClass(GLeaf::GetClassDescriptor()), GRoot::GetClassDescriptor());
    // mapClass gives back the class itself for a dropped one. That it is dropped can be seen only
    // from the mapping row, which is why the row is fetched below.
    EXPECT_EQ(table.mapClass(GRoot::GetClassDescriptor()), GRoot::GetClassDescriptor());
    EXPECT_EQ(table.unmapClass(GRoot::GetClassDescriptor()), GLeaf::GetClassDescriptor());
    ASSERT_NE(table.findMappingBySource(GRoot::GetClassDescriptor()), nullptr);
    EXPECT_EQ(table.findMappingBySource(GRoot::GetClassDescriptor())->target, nullptr);

    // Conversion records.
    PInstanceListConversionList records(2);
    records[1].kind = PInstanceListConversion::DELETE;
    EXPECT_TRUE(PInstanceListConvert::checkConvertible(records, 0, nullptr, nullptr));
    log.text.clear();
    // Converting a list already marked for deletion is refused, and the warning names both
    // classes, so they must be passed in for this case.
    EXPECT_FALSE(PInstanceListConvert::checkConvertible(records, 1, GLeaf::GetClassDescriptor(),
                                                        GRoot::GetClassDescriptor()));
    EXPECT_NE(log.text.find("Warning : converting instance list of GLeaf->GRoot after deletion"), std::string::npos);
    auto* source = new PInstanceList(GLeaf::GetClassDescriptor());
    auto* converted = new PInstanceList(GLeaf::GetClassDescriptor());
    // The record now owns two distinct heap lists. The test must not delete them itself after
    // destroyNewInstanceList.
    records[1] = {PInstanceListConversion::DELETE, source, converted};
    records[1].destroyNewInstanceList();  // frees both
    EXPECT_EQ(records[1].converted, nullptr);
    PInstanceList kept(GLeaf::GetClassDescriptor());
    records[0] = {PInstanceListConversion::PRESERVE, &kept, &kept};
    // Source and converted are the same list, which here lives on the stack, so freeing it would
    // be an error.
    records[0].destroyNewInstanceList();  // its own source: nothing freed
    EXPECT_EQ(records[0].source, &kept);
}

TEST_F(Gathering, BuildsImportsInIdOrder) {
    PCluster mine, other;
    auto* leaves = static_cast<GLeaf*>(other.create(3, GLeaf::GetClassDescriptor()));
    PAssetReference::GetClassDescriptor()->bind();
    PAssetReferenceImport::GetClassDescriptor()->bind();
    // The reference that sorts last is created first and on the lower address, so neither creation
    // order nor address order could pass for order by id.
    PAssetReference* b = PAssetReference::CreateInCluster("zeta/leaf", &leaves[0], GLeaf::GetClassDescriptor(), &other);
    PAssetReference* a = PAssetReference::CreateInCluster("alpha/leaf", &leaves[1], GLeaf::GetClassDescriptor(), &other);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both leaves are assets of another cluster: gathering them adds no list.
    PGatherState state(&mine, 0);
    PReferencedAssetMap assets;
    state.gatherAll(nullptr, &assets);
    // Both objects count as handled although no list was made, since the return value includes
    // those recognised as assets.
    EXPECT_EQ(state.gatherObjects(reinterpret_cast<PBase*>(leaves), 2, GLeaf::GetClassDescriptor(), -1, nullptr), 2u);
    EXPECT_TRUE(state.outputLists().empty());
    state.recordReferencedAsset(&leaves[0], b, GLeaf::GetClassDescriptor());
    state.recordReferencedAsset(&leaves[1], a, GLeaf::GetClassDescriptor());
    ASSERT_EQ(PGatherState::CountAssetClassPairs(assets), 0u);  // the map was not set when recording
    PReferencedAssetMap direct;
    // An entry is keyed by the object and holds its reference and a table from class to import.
    // The imports start as null and are filled in by the build.
    direct[&leaves[0]].reference = b;
    direct[&leaves[0]].classes.emplace(GLeaf::GetClassDescriptor(), nullptr);
    direct[&leaves[1]].reference = a;
    direct[&leaves[1]].classes.emplace(GLeaf::GetClassDescriptor(), nullptr);
    PInstanceList imports(PAssetReferenceImport::GetClassDescriptor());
    // The build makes one import for each pair of object and class, so two entries with one class
    // each give two.
    ASSERT_EQ(PGatherState::buildAssetImports(direct, imports), 0);
    ASSERT_EQ(imports.getObjectCount(), 2u);
    auto* first = static_cast<PAssetReferenceImport*>(imports.getObject(0));
    auto* second = static_cast<PAssetReferenceImport*>(imports.getObject(1));
    EXPECT_STREQ(first->m_id.c_str(), "alpha/leaf");
    EXPECT_STREQ(second->m_id.c_str(), "zeta/leaf");
    EXPECT_EQ(first->m_targetAssetType, GLeaf::GetClassDescriptor());
    // The entry of leaf 1 now points to the import made for it. This link is how an import is
    // found from the object.
    EXPECT_EQ(direct[&leaves[1]].classes.begin()->second, first);

    // An id that cannot be stored ends the build with its result, and every
    // import of the list is a whole object (the list destroys all of them).
    PAssetReference* m = PAssetReference::CreateInCluster("mid/leaf", &leaves[2], GLeaf::GetClassDescriptor(), &other);
    ASSERT_NE(m, nullptr);
    // "mid/leaf" sorts between the other two, so the build stores alpha, then mid, then zeta.
    // Failing at the second id leaves zeta's import unreached.
    direct[&leaves[2]].reference = m;
    direct[&leaves[2]].classes.emplace(GLeaf::GetClassDescriptor(), nullptr);
    PClassDescriptor* importClass = PAssetReferenceImport::GetClassDescriptor();
    {
        // Memory the list is likely to be given holds the fill byte first.
        const uint32_t bytes = 3 * importClass->getSize();
        // Same size and alignment as the storage for three imports, so the allocator may well hand
        // this block out again. An import that was never constructed would then show 0xA5 bytes in
        // its fields.
        void* used = PMemory::Allocate(bytes, importClass->getAlignment());
        ASSERT_NE(used, nullptr);
        std::memset(used, 0xA5, bytes);
        PMemory::Free(used);
        PInstanceList failing(importClass);
        PMemory::FailAllocationsAfter(2, 1);  // the list's storage and the first id; not the second id
        EXPECT_EQ(PGatherState::buildAssetImports(direct, failing), 13);
        // Allocation has to work again before the checks, which may allocate themselves.
        PMemory::StopFailingAllocations();
        ASSERT_EQ(failing.getObjectCount(), 3u);
        auto* last = static_cast<PAssetReferenceImport*>(failing.getObject(2));
        // The class default serves as the model for an import that was constructed but never
        // filled in.
        auto* model = static_cast<PAssetReferenceImport*>(importClass->getDefaultObject());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(last->m_targetAssetType, model->m_targetAssetType);  // as the class default has it
        EXPECT_EQ(last->m_chain, nullptr);
        EXPECT_EQ(last->m_id.c_str(), nullptr);
    }
    // The registry is shared by the whole process, so ids left in it would outlive the clusters
    // whose objects they name.
    m->removeFromRegistry();
    a->removeFromRegistry();
    b->removeFromRegistry();
}

TEST_F(Gathering, ArraysOfAssetsOfOtherClusters) {
    PCluster mine, other;
    PAssetReference::GetClassDescriptor()->bind();
    auto* bag = static_cast<GBag*>(mine.create(1, GBag::GetClassDescriptor()));
    auto* leaves = static_cast<GLeaf*>(other.create(4, GLeaf::GetClassDescriptor()));
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(leaves, nullptr);
    const char* ids[4] = {"mix/a", "mix/b", "mix/c", "mix/d"};
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(PAssetReference::CreateInCluster(ids[i], &leaves[i], GLeaf::GetClassDescriptor(), &other), nullptr);
    // The bag refers to leaves that live in the other cluster, without having created them.
    bag->m_items.setToExternalArrayWrapper(leaves, 4);
    {
        // All four are assets of another cluster: no list, four imports.
        PGatherState state(&mine, 0);
        state.addRootList(mine.findListContaining(bag));
        PReferencedAssetMap assets;
        state.gatherAll(nullptr, &assets);
        // Just the bag's own list is left, and the four leaves appear as one pair of asset and
        // class each.
        EXPECT_EQ(state.outputLists().size(), 1u);
        EXPECT_EQ(PGatherState::CountAssetClassPairs(assets), 4u);
    }
    // One of them belongs to the cluster being written: the whole array goes.
    PCluster& owner = mine;
    PAssetReference* d = PAssetRegistry::find("mix/d");
    ASSERT_NE(d, nullptr);
    // Changing the owner is enough to make leaf 3 count as local, although its memory still
    // belongs to the other cluster.
    d->m_owningCluster = &owner;
    LogCapture log;
    PGatherState state(&mine, 0);
    state.addRootList(mine.findListContaining(bag));
    PReferencedAssetMap assets;
    state.gatherAll(nullptr, &assets);
    ASSERT_EQ(state.outputLists().size(), 2u);
    // The array is one run of objects, so it is written whole: the three foreign leaves go along
    // with the local one.
    EXPECT_EQ(state.outputLists()[1].view->getObjectCount(), 4u);
    EXPECT_NE(log.text.find("Found mix of assets (count:3) and non assets (count:1) in object array of type GLeaf"),
              std::string::npos)
        << log.text;
    // Looking each id up again also covers the ones whose references were not kept, and an id that
    // is not found is passed over.
    for (const char* id : ids)
        if (PAssetReference* r = PAssetRegistry::find(id)) r->removeFromRegistry();
}

TEST_F(Gathering, OutputCheckAndConversionResults) {
    PCluster cluster;
    cluster.create(2, GLeaf::GetClassDescriptor());
    PInstanceList* leaves = nullptr;
    // The cluster holds a single list at this point, so the last one seen is the list of leaves.
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) leaves = l;
    ASSERT_NE(leaves, nullptr);
    struct Drop : PInstanceListConvert {
        PClassMappingEntry entries[2] = {{GLeaf::GetClassDescriptor(), nullptr, nullptr}, {nullptr, nullptr, nullptr}};
        const PClassMappingEntry* getClassMappings() override { return entries; }
    } drop;
    PInstanceListConversionList records;
    // The record keeps a list whose class the table drops, and this contradiction is what the
    // output check reports.
    records.push_back({PInstanceListConversion::PRESERVE, leaves, nullptr});
    LogCapture log;
    drop.checkOutputClasses(records, 1);
    EXPECT_NE(log.text.find("Found class 'GLeaf' in output class list when it is supposed to be removed from the file "
                            "(in a PRESERVE list)"),
              std::string::npos)
        << log.text;
    EXPECT_EQ(PInstanceListConvert::countSourceObjects(records, GLeaf::GetClassDescriptor()), 2u);

    PGatherState kept(&cluster, 0), dropped(&cluster, 0);
    records.push_back({PInstanceListConversion::DELETE, leaves, nullptr});
    // Preserved lists go to the state the call is made on and deleted ones to the state passed in,
    // so each ends up with one.
    kept.gatherConversionResults(records, dropped);
    ASSERT_EQ(kept.outputLists().size(), 1u);
    EXPECT_STREQ(kept.outputLists()[0].gatherName, "Preserved By Conversion");
    EXPECT_EQ(dropped.outputLists().size(), 1u);
    // Records of the class are turned into deletions in place: the first was PRESERVE until now.
    PInstanceListConvert::deleteConversionsOfClass(records, GLeaf::GetClassDescriptor());
    EXPECT_EQ(records[0].kind, uint32_t(PInstanceListConversion::DELETE));
}

TEST_F(Gathering, HeaderChildrenSeeTheVisitorWord) {
    PCluster cluster;
    cluster.create(1, GHeader::GetClassDescriptor());
    PInstanceList* headers = nullptr;
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) headers = l;
    ASSERT_NE(headers, nullptr);
    for (uint32_t word : {0x5A17u, 7u}) {
        // The static is reset for each word, and neither word is 0, so a visit that did not take
        // place cannot pass for a correct one.
        GHeader::s_seenWord = 0;
        PGatherState state(&cluster, word);
        state.addRootList(headers);
        state.gatherFromLists(nullptr, nullptr);
        EXPECT_EQ(GHeader::s_seenWord, word);
    }
    // A header list emptied by a larger one still has its first object's
    // children visited.
    GHeader::s_seenWord = 0;
    PGatherState emptied(&cluster, 9u);
    emptied.addRootList(headers);
    // Sets by hand the state in which a covered list is left: still in the output, with a count of
    // zero.
    emptied.outputLists()[0].view->m_objectCount = 0;
    emptied.gatherFromLists(nullptr, nullptr);
    EXPECT_EQ(GHeader::s_seenWord, 9u);

    // Children of children are visited for every child array, however many
    // the header object has (the depth of the visits is what is bounded).
    PCluster many;
    ASSERT_NE(many.create(1, GMany::GetClassDescriptor()), nullptr);
    PInstanceList* manyList = nullptr;
    for (PInstanceList* l : PListRange<PInstanceList>(many.getInstanceLists())) manyList = l;
    ASSERT_NE(manyList, nullptr);
    // The counter is static and keeps what earlier visits added, so it must start from zero for
    // the exact count below.
    GSub::s_visits = 0;
    PGatherState state(&many, 0);
    state.addRootList(manyList);
    state.gatherFromLists(nullptr, nullptr);
    // One visit for each of the 70 embedded children: none is skipped and none is repeated.
    EXPECT_EQ(GSub::s_visits, int(GMany::kChildren));
}

// An asset whose reference was pointed at another object is found under
// both objects afterwards; entries already right are left alone.
TEST_F(Gathering, ReferencedAssetsAreRekeyedToTheirCurrentObject) {
    PCluster other;
    auto* leaves = static_cast<GLeaf*>(other.create(3, GLeaf::GetClassDescriptor()));
    PAssetReference::GetClassDescriptor()->bind();
    PAssetReference* moved = PAssetReference::CreateInCluster("rekey/moved", &leaves[0], GLeaf::GetClassDescriptor(), &other);
    PAssetReference* still = PAssetReference::CreateInCluster("rekey/still", &leaves[2], GLeaf::GetClassDescriptor(), &other);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(still, nullptr);
    PReferencedAssetMap assets;
    assets[&leaves[0]].reference = moved;
    assets[&leaves[0]].classes.emplace(GLeaf::GetClassDescriptor(), nullptr);
    // This entry has no classes and its reference still names leaf 2, so rekeying has nothing to
    // do for it.
    assets[&leaves[2]].reference = still;
    // The reference now names leaf 1, while the map still files it under leaf 0.
    moved->m_asset = &leaves[1];
    // The result is the number of entries added: the two there before and the new one make three.
    EXPECT_EQ(PGatherState::RekeyReferencedAssets(assets), 1u);
    ASSERT_EQ(assets.size(), 3u);
    ASSERT_EQ(assets.count(&leaves[1]), 1u);
    EXPECT_EQ(assets[&leaves[1]].reference, moved);
    // The classes recorded under the old key are carried over, or the object would lose its import
    // under the new one.
    EXPECT_EQ(assets[&leaves[1]].classes.size(), 1u);
    EXPECT_EQ(assets[&leaves[0]].reference, moved);  // the old key stays
    // A second run changes nothing. The entry under leaf 0 still names leaf 1, but leaf 1 is in
    // the map by now.
    EXPECT_EQ(PGatherState::RekeyReferencedAssets(assets), 0u);
    EXPECT_EQ(assets.size(), 3u);
    moved->removeFromRegistry();
    still->removeFromRegistry();
}
