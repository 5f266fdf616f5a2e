// The cluster reader on writer-made clusters: both reading modes, both byte
// orders, old layouts, dynamic classes, the GL hooks and every refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Run-time classes of these tests.
struct RPlain : PBase {
    // The defaults are not zero, so a constructed value can be told from a zero read from the
    // file: OldLayoutsConvertMemberByMember expects 0.0f, not 2.0f, for an m_b its description
    // leaves out.
    PInt32 m_a = 1;
    float m_b = 2.0f;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<RPlain> d("RPlain", PBase::GetClassDescriptor());
        return &d;
    }
    // The member descriptors are function statics: they are built once however often this runs,
    // and they last as long as the class descriptor they belong to.
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember a(d, PTypeDefault<PInt32>::GetType(), "m_a", KX_OFFSETOF(RPlain, m_a), 0);
        static PClassDataMember b(d, PTypeDefault<float>::GetType(), "m_b", KX_OFFSETOF(RPlain, m_b), 0);
        d->setBound();
    }
};

// A compiled class that a file marks dynamic (only the merge test uses it:
// the load changes its default object).
struct RMarked : PBase {
    // Both defaults differ from what the file brings (42 and 1.5f), so
    // FileDefaultsGoIntoEveryClassMarkedDynamic can see that the default object was overwritten.
    PUInt32 m_x = 7;
    float m_y = 0.5f;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<RMarked> d("RMarked", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember x(d, PTypeDefault<PUInt32>::GetType(), "m_x", KX_OFFSETOF(RMarked, m_x), 0);
        static PClassDataMember y(d, PTypeDefault<float>::GetType(), "m_y", KX_OFFSETOF(RMarked, m_y), 0);
        d->setBound();
    }
};

// Has one member for each kind of reference the loader restores: a pointer to its own class, one
// to another class, an array of values, an array of pointers, a type found by name and an asset
// import. Its pointers make the run-time size depend on the platform, while the files describe 40
// bytes.
struct RNode : PBase {
    PInt32 m_id = -1;
    RNode* m_next = nullptr;
    RPlain* m_plain = nullptr;
    PArray<float> m_weights;
    // Node 1 holds 0 in the file, so a 7 after a load would mean that the constructor's value had
    // survived.
    PUInt16 m_count = 7;
    PArray<RPlain*> m_refs;
    PType* m_type = nullptr;
    PAssetReferenceImport* m_import = nullptr;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<RNode> d("RNode", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember id(d, PTypeDefault<PInt32>::GetType(), "m_id", KX_OFFSETOF(RNode, m_id), 0);
        static PClassDataMember next(d, GetClassDescriptor(), "m_next", KX_OFFSETOF(RNode, m_next),
                                     PClassMember::FlagPointer);
        static PClassDataMember plain(d, RPlain::GetClassDescriptor(), "m_plain", KX_OFFSETOF(RNode, m_plain),
                                      PClassMember::FlagPointer);
        // The last argument names the array type, and kNodeClasses describes a class of exactly
        // this name for the file's side.
        static PClassDataMemberKavexArray<float> weights(d, "m_weights", KX_OFFSETOF(RNode, m_weights), 0,
                                                         "PArray<float>");
        static PClassDataMember count(d, PTypeDefault<PUInt16>::GetType(), "m_count", KX_OFFSETOF(RNode, m_count), 0);
        static PClassDataMemberKavexArray<RPlain*> refs(d, "m_refs", KX_OFFSETOF(RNode, m_refs), 0, "PArray<RPlain*>");
        static PClassDataMember type(d, PType::GetTypeOfTypes(), "m_type", KX_OFFSETOF(RNode, m_type),
                                     PClassMember::FlagPointer);
        static PClassDataMember import(d, PAssetReferenceImport::GetClassDescriptor(), "m_import",
                                       KX_OFFSETOF(RNode, m_import), PClassMember::FlagPointer);
        d->setBound();
    }
};

// A header class: one object followed by m_childCount RPlain children.
struct RHeader : PBase {
    PUInt32 m_kind = 0;
    PUInt32 m_childCount = 0;
    // Children start directly behind the object, so its storage must reach m_childCount RPlains
    // past sizeof(RHeader). An RHeader made without that room must keep the count at 0.
    RPlain* children() { return reinterpret_cast<RPlain*>(this + 1); }
    // The stored count is the only bound of this walk, so m_childCount has to be right before
    // anything visits the children.
    static void VisitChildren(RHeader* h, PIChildClassVisitor& visitor) {
        visitor.visitChildArray(h->children(), h->m_childCount, RPlain::GetClassDescriptor(), 0);
    }
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorHeader<RHeader> d("RHeader", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember kind(d, PTypeDefault<PUInt32>::GetType(), "m_kind", KX_OFFSETOF(RHeader, m_kind), 0);
        static PClassDataMember count(d, PTypeDefault<PUInt32>::GetType(), "m_childCount",
                                      KX_OFFSETOF(RHeader, m_childCount), 0);
        d->setBound();
    }
};

// A named-semantic type: values found by name.
struct RBlend {
    const char* m_name;
    RBlend* m_next;
    // Cluster descriptions use this name, RBlendMode, for the type, not the name of the struct.
    static constexpr const char* kTypeName = "RBlendMode";
    static RBlend* GetFirstRegistered();
};
// The chain starts at g_additive, which GetFirstRegistered returns, and ends here. Finding
// "Opaque" therefore takes one step along m_next, while "Additive" is found at once.
RBlend g_opaque{"Opaque", nullptr};
RBlend g_additive{"Additive", &g_opaque};
RBlend* RBlend::GetFirstRegistered() { return &g_additive; }

// Pairs two pointers that are restored in different ways: m_blend goes to a registered value
// outside the cluster, m_label to characters in the list's own array data.
struct RUses : PBase {
    RBlend* m_blend = nullptr;
    PChar* m_label = nullptr;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<RUses> d("RUses", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember blend(d, PNamedSemanticDescriptorForType<RBlend>::GetDescriptor(), "m_blend",
                                      KX_OFFSETOF(RUses, m_blend), PClassMember::FlagPointer);
        static PClassDataMember label(d, PTypeDefault<PChar>::GetType(), "m_label", KX_OFFSETOF(RUses, m_label),
                                      PClassMember::FlagPointer);
        d->setBound();
    }
};

using LogCapture = PLogCapture;

class ClusterReader : public ::testing::Test {
protected:
    // The type registry, the module and the GL hooks are shared by the whole process, so each test
    // sets them up again. Some tests terminate the module or install hooks, and the next one must
    // not notice.
    void SetUp() override {
        PType::RegisterBasicTypes();
        PUtilitySerialization::GetModule().initialize();
        RPlain::GetClassDescriptor()->bind();
        PAssetReferenceImport::GetClassDescriptor()->bind();
        RNode::GetClassDescriptor()->bind();
        RHeader::GetClassDescriptor()->bind();
        PType::registerType(PNamedSemanticDescriptorForType<RBlend>::GetDescriptor());
        RUses::GetClassDescriptor()->bind();
        SetClusterGLHooks(PClusterGLHooks{});
    }
    // Hooks are removed even after a failed assertion, since they reach data of the test through
    // globals and must not run once that test is over.
    void TearDown() override { SetClusterGLHooks(PClusterGLHooks{}); }

    // Turns a text description into cluster bytes. It uses EXPECT because ASSERT needs a function
    // returning void, so after a bad description the test goes on with whatever bytes there are.
    static std::vector<uint8_t> build(const std::string& text) {
        kxcw::ClusterDesc desc;
        std::string error;
        EXPECT_TRUE(kxcw::ParseDescription(text, desc, error)) << error;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
        return bytes;
    }
    // The stream lives only for this call and reads straight from bytes. Tests compare the
    // returned PResult as a plain number, 0 being success.
    static PResult load(const std::vector<uint8_t>& bytes, PCluster& cluster) {
        PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
        return loadClusterFromStream(s, cluster);
    }
    // Collects the lists in the cluster's own order, so tests can index them. A list the loader
    // skipped takes no index here.
    static std::vector<PInstanceList*> lists(PCluster& cluster) {
        std::vector<PInstanceList*> out;
        for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) out.push_back(l);
        return out;
    }
};

// The file layout of a 32-bit writer: pointers and array storage take 4 bytes.
const char* kNodeClasses = R"(
class RPlain size=8
  member m_a PInt32 offset=0
  member m_b float offset=4
end
class PArray<float> size=8
  member m_count PUInt32 offset=0
  member m_els float offset=4 dynamic
end
class PArray<RPlain*> size=8
  member m_count PUInt32 offset=0
  member m_els RPlain offset=4 pointer dynamic
end
class RNode size=40
  member m_id PInt32 offset=0
  member m_next RNode offset=4 pointer
  member m_plain RPlain offset=8 pointer
  member m_weights PArray<float> offset=12
  member m_count PUInt16 offset=20
  member m_refs PArray<RPlain*> offset=24
  member m_type PType offset=32 pointer
  member m_import PAssetReferenceImport offset=36 pointer
end
class PAssetReferenceImport size=4
  member m_targetAssetType PClassDescriptor offset=0 pointer
end
)";

// Targets are written list:object, so 1:2 is the third RNode. "@16" is the storage pointer inside
// m_weights (12 + 4) and "@28" the one inside m_refs (24 + 4). Node 2's single weight is the third
// float, at byte offset 8. The two slots announced by pointers-in-arrays are those of node 1's
// m_refs, and user=0 to user=2 count the user lines from the top.
const char* kNodeLists = R"(
list RPlain count=2
  object 0 m_a=5 m_b=0.5
  object 1 m_a=6 m_b=1.5
end
list RNode count=3 pointers-in-arrays=2
  object 0 m_id=10 m_count=2 m_weights.m_count=2
  object 1 m_id=11
  object 2 m_id=12 m_count=1 m_weights.m_count=1
  arrays-of float 1.5 2.5 3.5
end
pointer 1 0 m_next target=1:1
pointer 1 1 m_next target=1:2
pointer 1 0 m_plain target=0:1
pointer 1 2 m_plain target=0:0
array 1 0 @16 count=2 offset=0
array 1 2 @16 count=1 offset=8
pointer-array 1 1 @28 count=2
pointer 1 1 @28 target=0:1 index=0
pointer 1 1 @28 target=0:0 index=1
list PAssetReferenceImport count=1
end
user PType text=RPlain
user PType text=NoSuchType
user PAssetReferenceImport u16=0
pointer 1 0 m_type user=0
pointer 1 1 m_type user=1
pointer 1 0 m_import user=2
pointer 1 1 m_import user=2
pointer 1 2 m_import user=2
)";

}  // namespace

// The file describes RPlain just as the run time lays it out, so the objects can be used where
// they were read, without a converted copy.
TEST_F(ClusterReader, DirectModeKeepsTheFileBlock) {
    // The option is added at the end of the description, so both passes share the same classes and
    // objects and differ only in byte order.
    for (const char* order : {"", "option big-endian\n"}) {
        // RGone has no run-time class and its list comes first. Its 12 bytes must be stepped over
        // exactly, or the RPlain values behind it would be read from the wrong place.
        auto bytes = build(std::string("class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n"
                                       "class RGone size=12\n member m_x PUInt32 offset=0\nend\n"
                                       "list RGone count=1\n object 0 m_x=99\nend\n"
                                       "list RPlain count=3\n object 0 m_a=-4 m_b=0.25\n object 2 m_a=8\nend\n") +
                           order);
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << order << log.text;
        auto ls = lists(cluster);
        // The assertion comes before ls[0] is used; a plain EXPECT would let an empty vector be
        // indexed.
        ASSERT_EQ(ls.size(), 1u);  // the unknown class was skipped
        PInstanceList* l = ls[0];
        EXPECT_EQ(l->getClass(), RPlain::GetClassDescriptor());
        // Storage inside the reserved block is what shows that no copy was made.
        EXPECT_TRUE(cluster.isInReservedBlock(l->getStorage()));
        // This is a flag and not a count: the list holds three objects and the value is still 1.
        EXPECT_EQ(l->m_objectsConstructed, 1);
        EXPECT_EQ(cluster.m_flags & 3u, 0u);
        auto* objects = reinterpret_cast<RPlain*>(l->getStorage());
        EXPECT_EQ(objects[0].m_a, -4);
        EXPECT_EQ(objects[0].m_b, 0.25f);
        EXPECT_EQ(objects[2].m_a, 8);
        EXPECT_NE(log.text.find("File refers to compiled class 'RGone'"), std::string::npos);
    }
}

// The file lays RNode out with 4-byte pointers, so its objects are converted into new storage and
// each pointer and array is restored from its fixup. Every check runs in both byte orders.
TEST_F(ClusterReader, ConvertingModeRestoresPointersAndArrays) {
    std::vector<std::vector<float>> weights;
    for (const char* order : {"", "option big-endian\n"}) {
        auto bytes = build(std::string(kNodeClasses) + kNodeLists + order);
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << order << log.text;
        auto ls = lists(cluster);
        ASSERT_GE(ls.size(), 2u);
        auto* plain = reinterpret_cast<RPlain*>(ls[0]->getStorage());
        auto* nodes = reinterpret_cast<RNode*>(ls[1]->getStorage());
        EXPECT_EQ(plain[1].m_a, 6);
        EXPECT_EQ(plain[1].m_b, 1.5f);
        EXPECT_EQ(nodes[0].m_id, 10);
        EXPECT_EQ(nodes[1].m_id, 11);
        EXPECT_EQ(nodes[0].m_count, 2);
        EXPECT_EQ(nodes[1].m_count, 0);  // written as 0 in the file
        EXPECT_EQ(nodes[0].m_next, &nodes[1]);
        EXPECT_EQ(nodes[1].m_next, &nodes[2]);
        EXPECT_EQ(nodes[2].m_next, nullptr);
        EXPECT_EQ(nodes[0].m_plain, &plain[1]);
        EXPECT_EQ(nodes[2].m_plain, &plain[0]);
        ASSERT_EQ(nodes[0].m_weights.getCount(), 2u);
        // The array only refers to its elements, which lie in the list's storage; it must not free
        // them.
        EXPECT_FALSE(nodes[0].m_weights.isOwned());
        EXPECT_EQ(nodes[0].m_weights.m_els[0], 1.5f);
        EXPECT_EQ(nodes[0].m_weights.m_els[1], 2.5f);
        ASSERT_EQ(nodes[2].m_weights.getCount(), 1u);
        EXPECT_EQ(nodes[2].m_weights.m_els[0], 3.5f);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(nodes[0].m_weights.m_els) % 16, 0u);  // moved to a 16-byte boundary
        EXPECT_EQ(nodes[1].m_weights.getCount(), 0u);
        // Converted objects live outside the block that was read, the opposite of
        // DirectModeKeepsTheFileBlock.
        EXPECT_FALSE(cluster.isInReservedBlock(ls[1]->getStorage()));
        // A pointer array whose slots the loader provides.
        ASSERT_EQ(nodes[1].m_refs.getCount(), 2u);
        EXPECT_EQ(nodes[1].m_refs.m_els[0], &plain[1]);
        EXPECT_EQ(nodes[1].m_refs.m_els[1], &plain[0]);
        EXPECT_EQ(nodes[0].m_refs.getCount(), 0u);
        // Type pointers by name; an unknown name is logged and stays null.
        EXPECT_EQ(nodes[0].m_type, RPlain::GetClassDescriptor());
        EXPECT_EQ(nodes[1].m_type, nullptr);
        EXPECT_NE(log.text.find("Resolving fixup for 'PType' returned NULL pointer"), std::string::npos);
        EXPECT_NE(log.text.find("4e 6f 53 75"), std::string::npos);  // the data dump
        // Three slots chained to one import, the last one at the head.
        ASSERT_EQ(ls.size(), 3u);
        auto* import = static_cast<PAssetReferenceImport*>(ls[2]->getObject(0));
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->m_chain, reinterpret_cast<void**>(&nodes[2].m_import));
        // While chained, a slot holds the address of the slot chained before it and not an import,
        // which is why the values are compared as void*. The chain runs from node 2 over node 1 to
        // node 0, whose null ends it.
        EXPECT_EQ(reinterpret_cast<void*>(nodes[2].m_import), reinterpret_cast<void*>(&nodes[1].m_import));
        EXPECT_EQ(reinterpret_cast<void*>(nodes[1].m_import), reinterpret_cast<void*>(&nodes[0].m_import));
        EXPECT_EQ(nodes[0].m_import, nullptr);
    }
}

// A pointer-array fixup of a member the run time no longer has is skipped
// without taking slots: the next array's storage starts at the list's first
// slot (right after its array data).
TEST_F(ClusterReader, SkippedPointerArrayFixupTakesNoSlots) {
    std::string classes = kNodeClasses;
    const std::string node = "class RNode size=40\n";
    // The extra member sits at offset 40, behind all the others, and its 8 bytes raise the size to
    // 48. The offsets the fixups use, such as @28, stay valid.
    classes.replace(classes.find(node), node.size(), "class RNode size=48\n  member m_oldRefs PArray<RPlain*> offset=40\n");
    std::string fixups = kNodeLists;
    const std::string counted = "list RNode count=3 pointers-in-arrays=2";
    // The list must announce three pointer slots now: two for m_refs and one for the member that
    // only the file has.
    fixups.replace(fixups.find(counted), counted.size(), "list RNode count=3 pointers-in-arrays=3");
    fixups += "pointer-array 1 1 m_oldRefs count=1\n";
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(load(build(classes + fixups), cluster), 0) << log.text;
    EXPECT_NE(log.text.find("Pointer array fixup refers to array 'RNode::m_oldRefs' not in current runtime"),
              std::string::npos)
        << log.text;
    auto ls = lists(cluster);
    ASSERT_GE(ls.size(), 2u);
    auto* plain = reinterpret_cast<RPlain*>(ls[0]->getStorage());
    auto* nodes = reinterpret_cast<RNode*>(ls[1]->getStorage());
    // The list's array data holds three floats; its slots follow them.
    const auto data = reinterpret_cast<uintptr_t>(nodes[0].m_weights.m_els);
    // Three floats take 12 bytes, and the address behind them is rounded up to the size of a
    // pointer. With 8-byte pointers and data at 0x1000 that is 0x100c, rounded up to 0x1010.
    const uintptr_t firstSlot = (data + 3 * sizeof(float) + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
    ASSERT_EQ(nodes[1].m_refs.getCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(nodes[1].m_refs.m_els), firstSlot);
    EXPECT_EQ(nodes[1].m_refs.m_els[0], &plain[1]);
    EXPECT_EQ(nodes[1].m_refs.m_els[1], &plain[0]);
}

// Conversion goes by member name and type, not by position: m_a moves from offset 4 and widens
// from 16 to 32 bits, and m_b moves from offset 0.
TEST_F(ClusterReader, OldLayoutsConvertMemberByMember) {
    // RPlain as an older writer laid it out: m_b first, m_a a PInt16, a
    // member since removed; both orders give the same objects.
    for (const char* order : {"", "option big-endian\n"}) {
        auto bytes = build(std::string("class RPlain size=12\n member m_b float offset=0\n member m_a PInt16 offset=4\n"
                                       " member m_removed PUInt32 offset=8\nend\n"
                                       "list RPlain count=2\n object 0 m_a=-300 m_b=4.5 m_removed=1\n"
                                       " object 1 m_a=7\nend\n") +
                           order);
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << log.text;
        auto* objects = reinterpret_cast<RPlain*>(lists(cluster)[0]->getStorage());
        // The negative value checks sign extension; taken as unsigned, the same 16 bits would give
        // 65236.
        EXPECT_EQ(objects[0].m_a, -300) << order;
        EXPECT_EQ(objects[0].m_b, 4.5f) << order;
        EXPECT_EQ(objects[1].m_a, 7) << order;
        // The description does not mention this m_b, so the file holds zero, and that zero
        // replaces the constructor's 2.0f.
        EXPECT_EQ(objects[1].m_b, 0.0f) << order;
        EXPECT_NE(log.text.find("Data member RPlain::m_removed exists in file but does not exist in runtime"),
                  std::string::npos);
    }
}

// A class the run time learns of, changes and forgets between loads.
struct RLate : PBase {
    PInt32 m_a = 0;
    PInt32 m_b = 0;
    // There is no BindClassDescriptor here. The test makes the members itself, so that it can
    // destroy one and make it again while the class stays in use.
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<RLate> d("RLate", PBase::GetClassDescriptor());
        return &d;
    }
};

TEST_F(ClusterReader, ClassesAndMembersAreMatchedAgainAfterTheRegistryChanges) {
    // Every stage loads the same file twice: the second load starts from what
    // the first one matched and compared, and must see the same run time.
    if (!PBase::GetClassDescriptor()->isBound()) PBase::BindClassDescriptor();  // as the engine's start does
    // Neither object leaves a member at zero, and the same bytes serve every stage, so any change
    // in the outcome comes from the registry alone.
    const auto bytes = build("class RLate size=8 super=PBase\n member m_a PInt32 offset=0\n member m_b PInt32 offset=4\nend\n"
                             "list RLate count=2\n object 0 m_a=3 m_b=4\n object 1 m_a=5 m_b=6\nend\n");
    PClassDescriptor* d = RLate::GetClassDescriptor();
    std::unique_ptr<PClassDataMember> a, b;
    // Attached to m_b, this gives the member a dynamic type although its type stays PInt32. The
    // load reports that as changed flags and still succeeds.
    struct AnyInt : PIClassDataMemberDynamicType {
        using PIClassDataMemberDynamicType::PIClassDataMemberDynamicType;
        PType* getDynamicType(const PBase*) override { return PTypeDefault<PInt32>::GetType(); }
    };
    // Declared after b, so that an early return destroys it before the member it was built on.
    std::unique_ptr<AnyInt> dynamicType;
    // Used by two stages, once to register m_b and once to bring it back after its removal.
    auto makeB = [&] {
        b = std::make_unique<PClassDataMember>(d, PTypeDefault<PInt32>::GetType(), "m_b", KX_OFFSETOF(RLate, m_b), 0);
    };
    // The stages build on each other and must stay in this order: each change starts from the
    // registry the one before it left.
    const struct {
        const char* stage;
        std::function<void()> change;
        bool found;
        const char* reported;  // a message of every load, or none
    } stages[] = {
        {"not registered", [] {}, false, "File refers to compiled class 'RLate' which does not exist"},
        {"registered with both members",
         [&] {
             // Both members exist before the class is registered and marked bound, so no load sees
             // a bound class that is only half described.
             a = std::make_unique<PClassDataMember>(d, PTypeDefault<PInt32>::GetType(), "m_a", KX_OFFSETOF(RLate, m_a), 0);
             makeB();
             PType::registerType(d);
             d->setBound();
         },
         true, nullptr},
        {"a member removed", [&] { b.reset(); }, true,
         "Data member RLate::m_b exists in file but does not exist in runtime"},
        {"the member back", makeB, true, nullptr},
        {"the member given a dynamic type", [&] { dynamicType = std::make_unique<AnyInt>(b.get()); }, true,
         "Data member 'RLate::m_b' has changed flags"},
        {"unregistered",
         [&] {
             // Unregistering leaves a and b alive. They still belong to the descriptor and are
             // destroyed only after the last load.
             d->unbind();
             PType::unregisterType(d);
         },
         false, "File refers to compiled class 'RLate' which does not exist"},
    };
    for (const auto& s : stages) {
        s.change();
        for (int pass = 0; pass < 2; ++pass) {
            PCluster cluster;
            LogCapture log;
            ASSERT_EQ(load(bytes, cluster), 0) << s.stage << log.text;
            auto ls = lists(cluster);
            ASSERT_EQ(ls.size(), s.found ? 1u : 0u) << s.stage << " pass " << pass;
            // A stage without a message demands an empty log, so a needless warning fails the test
            // as well.
            if (s.reported)
                EXPECT_NE(log.text.find(s.reported), std::string::npos) << s.stage << " pass " << pass << log.text;
            else
                EXPECT_EQ(log.text, "") << s.stage << " pass " << pass;
            // In these stages the list was skipped, so there is no ls[0] to look at.
            if (!s.found) continue;
            EXPECT_EQ(ls[0]->getClass(), d);
            // m_a is present in every stage that finds the class, so its value can be checked
            // whatever happened to m_b.
            EXPECT_EQ(reinterpret_cast<RLate*>(ls[0]->getStorage())[1].m_a, 5) << s.stage;
        }
    }
    dynamicType.reset();
    a.reset();
    b.reset();
}

// RDynamicThing exists only in the file. The load makes a descriptor for it in the cluster's
// namespace, with the compiled RPlain as its parent, and its objects are then reached through that
// descriptor.
TEST_F(ClusterReader, DynamicClassesAreBuiltFromTheFile) {
    // Raw bytes are placed from the start of the list: 28 is object 1 (16 bytes in) plus 12, which
    // is its m_scale, set to 1.5f. In the default line the third word is m_extra, 7.
    auto bytes = build(
        "class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n"
        "class RDynamicThing size=16 super=RPlain flags=1\n member m_extra PUInt32 offset=8\n"
        " member m_scale float offset=12\n default 0000000000000000 07000000 0000803f\nend\n"
        "list RDynamicThing count=2\n object 0 m_a=3 m_extra=40\n bytes 28 0000c03f\nend\n");
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(load(bytes, cluster), 0) << log.text;
    PClassDescriptor* made = cluster.getNamespace().getClassDescriptor("RDynamicThing");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isDynamic());
    EXPECT_EQ(made->getParent(), RPlain::GetClassDescriptor());
    PClassDataMember* extra = made->findDataMember("m_extra");
    PClassDataMember* scale = made->findDataMember("m_scale");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(scale, nullptr);
    auto ls = lists(cluster);
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0]->getClass(), made);
    PBase* o0 = ls[0]->getObject(0);
    PBase* o1 = ls[0]->getObject(1);
    uint32_t v;
    // No C++ type has this member, so its value is copied out from the address that the descriptor
    // gives.
    std::memcpy(&v, extra->getAddress(o0), 4);
    EXPECT_EQ(v, 40u);
    float f;
    std::memcpy(&f, scale->getAddress(o1), 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(static_cast<RPlain*>(o0)->m_a, 3);
    // The class's default object took the file's values.
    const uint8_t* def = made->getDefaultBuffer();
    // m_offsetToBaseInAllocatedBlock leads from the start of the buffer to the PBase, and m_offset
    // less m_offsetToBase from there to the member. Leaving out either correction would read other
    // bytes of the default object.
    std::memcpy(&v, def + made->m_offsetToBaseInAllocatedBlock + extra->m_offset - made->m_offsetToBase, 4);
    EXPECT_EQ(v, 7u);
}

// The file's default object goes into every class the file marks dynamic
// that has a run-time class, not only into the classes made by this load.
TEST_F(ClusterReader, FileDefaultsGoIntoEveryClassMarkedDynamic) {
    // SetUp does not bind this class, so the test binds it and works out its layout before the
    // load needs its default object.
    RMarked::GetClassDescriptor()->bind();
    RMarked::GetClassDescriptor()->calculateLayoutOffsets();
    // RMarked is compiled but marked with flags=1, and its default line holds 42 and 1.5f.
    // RDynamicOther is there so that this load also makes a class of its own and both kinds are
    // handled together.
    auto bytes = build(
        "class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n"
        "class RMarked size=8 flags=1\n member m_x PUInt32 offset=0\n member m_y float offset=4\n"
        " default 2a000000 0000c03f\nend\n"
        "class RDynamicOther size=12 super=RPlain flags=1\n member m_extra PUInt32 offset=8\n"
        " default 0000000000000000 05000000\nend\n"
        "list RDynamicOther count=1\n object 0 m_extra=9\nend\n");
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(load(bytes, cluster), 0) << log.text;
    ASSERT_NE(cluster.getNamespace().getClassDescriptor("RDynamicOther"), nullptr) << "a class was made by this load";
    // RMarked is a compiled class, so its default buffer can be read as the struct itself, with no
    // member descriptors in between.
    const auto* def = reinterpret_cast<const RMarked*>(RMarked::GetClassDescriptor()->getDefaultBuffer());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_x, 42u);
    EXPECT_EQ(def->m_y, 1.5f);
}

// A list of a known class that holds no objects is read as no list at all:
// the load goes on, and the lists behind it keep their places and values.
TEST_F(ClusterReader, AnEmptyListOfAKnownClassIsSkipped) {
    // The first layout matches the run time and the second swaps the members, so the empty list is
    // met both when objects stay in place and when they are converted.
    const char* layouts[] = {"class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n",
                             "class RPlain size=8\n member m_b float offset=0\n member m_a PInt32 offset=4\nend\n"};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        // The empty list comes first. If it took up a place or any bytes, the list behind it would
        // show wrong values.
        auto bytes = build(std::string(layout) + "list RPlain count=0\nend\n" +
                           "list RPlain count=2\n object 0 m_a=4 m_b=0.5\n object 1 m_a=5\nend\n");
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << log.text;
        auto ls = lists(cluster);
        // Two lists are in the file and one is expected: the empty one leaves no instance list
        // behind.
        ASSERT_EQ(ls.size(), 1u);
        ASSERT_EQ(ls[0]->getObjectCount(), 2u);
        auto* objects = reinterpret_cast<RPlain*>(ls[0]->getStorage());
        EXPECT_EQ(objects[0].m_a, 4);
        EXPECT_EQ(objects[0].m_b, 0.5f);
        EXPECT_EQ(objects[1].m_a, 5);
    }
}

TEST_F(ClusterReader, HeaderClassChildrenInBothOrdersAndLayouts) {
    // Children as the run time lays them out, and children in an older
    // RPlain layout that must be converted in place.
    const std::string same = "class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n";
    // The members change places but the size stays 8, so the children can be converted without
    // moving what lies behind them.
    const std::string old = "class RPlain size=8\n member m_b float offset=0\n member m_a PInt32 offset=4\nend\n";
    for (const std::string& plain : {same, old}) {
        const bool swappedLayout = plain == old;
        for (const char* order : {"", "option big-endian\n"}) {
            // Each object here is 24 bytes long: 8 for the header and 8 for each of two children,
            // which is why the child bytes start at 8.
            std::string text = plain +
                               "class RHeader size=8 flags=4\n member m_kind PUInt32 offset=0\n"
                               " member m_childCount PUInt32 offset=4\nend\n"
                               "list RHeader count=1\n object 0 m_kind=3 m_childCount=2\n";
            // Child bytes: (m_a, m_b) pairs in the file's layout.
            text += swappedLayout ? " bytes 8 0000c03f 05000000 00002040 06000000\n"
                                  : " bytes 8 05000000 0000c03f 06000000 00002040\n";
            text += " child RPlain offset=8 count=2\nend\n";
            text += order;
            kxcw::ClusterDesc desc;
            std::string error;
            ASSERT_TRUE(kxcw::ParseDescription(text, desc, error)) << error;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
            PCluster cluster;
            LogCapture log;
            ASSERT_EQ(load(bytes, cluster), 0) << log.text;
            auto ls = lists(cluster);
            ASSERT_EQ(ls.size(), 1u);
            auto* h = static_cast<RHeader*>(ls[0]->getObject(0));
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->m_kind, 3u);
            // This must hold before children() is indexed, as the count is all that says how far
            // the storage reaches.
            ASSERT_EQ(h->m_childCount, 2u);
            EXPECT_EQ(h->children()[0].m_a, 5) << plain << order;
            EXPECT_EQ(h->children()[0].m_b, 1.5f) << plain << order;
            EXPECT_EQ(h->children()[1].m_a, 6) << plain << order;
            EXPECT_EQ(h->children()[1].m_b, 2.5f) << plain << order;
        }
    }
}

// Every header-class list owns the next count of the file's table, also a
// list without objects: the header object after it takes its own children.
TEST_F(ClusterReader, EmptyHeaderClassListKeepsItsChildCount) {
    // The swapped RPlain layout makes a wrong count visible. If the second list took the empty
    // list's count, its children would stay unconverted and m_a would hold the bits of the float
    // 1.5.
    const std::string text =
        "class RPlain size=8\n member m_b float offset=0\n member m_a PInt32 offset=4\nend\n"
        "class RHeader size=8 flags=4\n member m_kind PUInt32 offset=0\n"
        " member m_childCount PUInt32 offset=4\nend\n"
        "list RHeader count=0\nend\n"
        "list RHeader count=1\n object 0 m_kind=3 m_childCount=2\n"
        " bytes 8 0000c03f 05000000 00002040 06000000\n"
        " child RPlain offset=8 count=2\nend\n";
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(load(build(text), cluster), 0) << log.text;
    auto ls = lists(cluster);
    ASSERT_EQ(ls.size(), 1u);
    auto* h = static_cast<RHeader*>(ls[0]->getObject(0));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->m_childCount, 2u);
    // The children were converted from the file's older layout.
    EXPECT_EQ(h->children()[0].m_a, 5);
    EXPECT_EQ(h->children()[0].m_b, 1.5f);
    EXPECT_EQ(h->children()[1].m_a, 6);
    EXPECT_EQ(h->children()[1].m_b, 2.5f);
}

// A pointer fixup into a header object's bytes past its members writes the
// word of its array index from the named offset; a word past the object's
// bytes refuses the file.
TEST_F(ClusterReader, PointerFixupIntoHeaderBytesTakesItsIndex) {
    // Two hex digits make a byte, so this leaves room for three zeroed pointers behind the
    // members: 48 digits, or 24 bytes, where a pointer has 8.
    const std::string head =
        "class RHeader size=8 flags=4\n member m_kind PUInt32 offset=0\n"
        " member m_childCount PUInt32 offset=4\nend\n"
        "list RHeader count=1\n object 0 m_kind=3\n bytes 8 " +
        std::string(2 * 3 * sizeof(void*), '0') + "\nend\n";
    // Takes the first and the last of the three words; the loop below also checks that the other
    // words stay null.
    for (uint32_t index : {0u, 2u}) {
        PCluster cluster;
        LogCapture log;
        // The target 0:0 is the header object itself, so the word that was written must equal h.
        ASSERT_EQ(load(build(head + "pointer 0 0 @8 target=0:0 index=" + std::to_string(index) + "\n"), cluster), 0)
            << log.text;
        auto ls = lists(cluster);
        ASSERT_EQ(ls.size(), 1u);
        auto* h = static_cast<RHeader*>(ls[0]->getObject(0));
        ASSERT_NE(h, nullptr);
        void* words[3];
        std::memcpy(words, reinterpret_cast<uint8_t*>(h) + 8, sizeof words);
        for (uint32_t w = 0; w < 3; ++w)
            EXPECT_EQ(words[w], w == index ? static_cast<void*>(h) : nullptr) << "index " << index << " word " << w;
    }
    PCluster cluster;
    LogCapture log;
    // Index 3 is the first one past the three words, and it fails the load instead of writing
    // behind the object.
    EXPECT_EQ(load(build(head + "pointer 0 0 @8 target=0:0 index=3\n"), cluster), 6);
}

// The default object of a header class is a constructed one: no children
// to walk when it is destroyed, nor when a list object is made from it.
TEST_F(ClusterReader, HeaderClassDefaultObjectHasNoChildren) {
    struct CountingVisitor : PIChildClassVisitor {
        uint64_t visited = 0;
        void visitChildArray(void*, uint32_t count, PClassDescriptor*, uint32_t) override { visited += count; }
    };
    PClassDescriptor* d = RHeader::GetClassDescriptor();
    // The buffer may start before the object, so the offset is added before the bytes are read as
    // an RHeader.
    auto* def = reinterpret_cast<RHeader*>(d->getDefaultBuffer() + d->m_offsetToBaseInAllocatedBlock);
    EXPECT_EQ(def->m_kind, 0u);
    EXPECT_EQ(def->m_childCount, 0u);
    CountingVisitor visitor;
    // The default object has no room for children. Any count but zero would make this walk, or the
    // object's destruction, run into foreign memory.
    d->visitChildren(def, visitor);
    EXPECT_EQ(visitor.visited, 0u);

    PCluster cluster;
    // An object made by the cluster starts with the default count of 0 too, although no file was
    // involved.
    auto* made = static_cast<RHeader*>(cluster.create(1, d, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_childCount, 0u);
}

TEST_F(ClusterReader, NamedSemanticsAndStringData) {
    for (const char* order : {"", "option big-endian\n"}) {
        // The two strings lie one behind the other in the list's array data. The first takes six
        // bytes with its terminator, so the second label points at offset 6.
        auto bytes = build(std::string("class RUses size=8\n member m_blend RBlendMode offset=0 pointer\n"
                                       " member m_label PChar offset=4 pointer\nend\n"
                                       "list RUses count=2\n arrays 68656c6c6f00 776f726c6400\nend\n"
                                       "user RBlendMode text=Additive\nuser RBlendMode text=Opaque\n"
                                       "pointer 0 0 m_blend user=0\npointer 0 1 m_blend user=1\n"
                                       "pointer 0 0 m_label target=0:0 offset=0\n"
                                       "pointer 0 1 m_label target=0:0 offset=6\n") +
                           order);
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << log.text;
        auto* uses = reinterpret_cast<RUses*>(lists(cluster)[0]->getStorage());
        // Compares addresses, not names: the pointer must lead to the one registered value, not to
        // a copy of it.
        EXPECT_EQ(uses[0].m_blend, &g_additive);
        EXPECT_EQ(uses[1].m_blend, &g_opaque);
        ASSERT_NE(uses[0].m_label, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(uses[0].m_label), "hello");
        EXPECT_STREQ(reinterpret_cast<const char*>(uses[1].m_label), "world");
    }
    // A named value found by its name is never an address inside the
    // cluster: a fixup pointing it at array data is refused (a damaged
    // texture's format once pointed past the end of a list).
    auto damaged = build("class RUses size=8\n member m_blend RBlendMode offset=0 pointer\n"
                         " member m_label PChar offset=4 pointer\nend\n"
                         "list RUses count=1\n arrays 68656c6c6f00\nend\n"
                         "pointer 0 0 m_blend target=0:0 offset=2\n");
    PCluster cluster;
    LogCapture log;
    EXPECT_EQ(load(damaged, cluster), 6);
    EXPECT_NE(log.text.find("not a 'RBlendMode'"), std::string::npos) << log.text;
    // The cluster keeps the list it was given, its objects not constructed.
    ASSERT_EQ(lists(cluster).size(), 1u);
    // The refusal comes while fixups are applied, when the list already exists, so the flag must
    // still say that no constructor ran.
    EXPECT_EQ(lists(cluster)[0]->m_objectsConstructed, 0);
}

namespace {
struct HookLog {
    std::vector<std::string> calls;
    PResult createResult = 0;
};
// The hook lambdas capture nothing and reach the test's log through this pointer, which is valid
// only while that test runs.
HookLog* g_hookLog = nullptr;
}  // namespace

// A load calls create, then load, then unmap. When create fails, load is left out but unmap still
// runs, so buffers mapped before the failure do not stay mapped.
TEST_F(ClusterReader, GLHooksRunInOrderAndUnmapAlways) {
    HookLog hookLog;
    g_hookLog = &hookLog;
    PClusterGLHooks hooks;
    // Records whether the cluster has lists yet. The expected "lists=0" shows that the buffers are
    // made before any instance list.
    hooks.createClusterGLBuffers = [](PClusterLoadStateGL&, PCluster& c, const PClusterHeader& h) {
        g_hookLog->calls.push_back("create lists=" + std::to_string(c.getInstanceLists().isEmpty() ? 0 : 1) +
                                   " vertex=" + std::to_string(h.m_vertexBufferSize));
        return g_hookLog->createResult;
    };
    hooks.loadClusterGLData = [](PClusterLoadStateGL&, PStreamReader& s, PCluster&) {
        uint8_t data[8] = {};
        // Asks for eight bytes, so "load bytes=8" shows that the stream still has data to give
        // when this hook is called.
        uint32_t n = s.read(data, sizeof data);
        g_hookLog->calls.push_back("load bytes=" + std::to_string(n));
        return PResult(0);
    };
    hooks.unmapClusterGLBuffers = [](PClusterLoadStateGL&) { g_hookLog->calls.push_back("unmap"); };
    SetClusterGLHooks(hooks);
    auto bytes = build(std::string(kNodeClasses) + kNodeLists + "gl index=0100 vertex=0000803f00000040\n");
    {
        PCluster cluster;
        ASSERT_EQ(load(bytes, cluster), 0);
        EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"create lists=0 vertex=8", "load bytes=8", "unmap"}));
    }
    hookLog.calls.clear();
    // The hook's own result must come back from the load unchanged, not replaced by a code of the
    // reader.
    hookLog.createResult = 14;
    {
        PCluster cluster;
        EXPECT_EQ(load(bytes, cluster), 14);
        EXPECT_TRUE(lists(cluster).empty());
        EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"create lists=0 vertex=8", "unmap"}));
    }
    // Buffer sizes in the header (index at 72, vertex at 76, largest texture
    // level at 80) that the bytes behind it cannot fill are refused before any
    // buffer is made: one damaged byte once cost gigabytes of GL buffers.
    hookLog.createResult = 0;
    // The cases run from huge sizes down to a vertex size of 9, a single byte more than the eight
    // the file holds, so the limit itself is tested.
    const std::pair<size_t, uint32_t> damages[] = {
        {76, 0xF0000000u}, {72, 0x7FFFFFFFu}, {76, 9u}, {80, 0x40000000u}, {80, 4096u}};
    for (const auto& [offset, value] : damages) {
        auto damaged = bytes;
        StoreU32(damaged.data() + offset, value);
        hookLog.calls.clear();
        PCluster cluster;
        LogCapture log;
        EXPECT_EQ(load(damaged, cluster), 6) << offset << " " << value;
        // Not even unmap may be called, since the refusal comes before the first hook.
        EXPECT_TRUE(hookLog.calls.empty()) << offset << " " << value;
        EXPECT_TRUE(lists(cluster).empty());
    }
    g_hookLog = nullptr;
}

// A load keeps what it read for the thread's next load: a load made while
// another runs (here from its GL hook) reads into storage of its own, and
// neither a large cluster nor a failed load leaves anything to the next.
std::vector<uint8_t> g_innerBytes;
// The hook that loads inside a load captures nothing either, so its input, its cluster and its
// result pass through globals.
PCluster* g_innerCluster = nullptr;
PResult g_innerResult = -1;

TEST_F(ClusterReader, LoadsOneAfterAnotherAndOneInsideAnother) {
    if (!PBase::GetClassDescriptor()->isBound()) PBase::BindClassDescriptor();  // as the engine's start does
    // Sets only the first and the last object. These two show that the whole list arrived,
    // whatever its length.
    auto plain = [&](uint32_t count, int32_t first, int32_t last) {
        return build("class RPlain size=8 super=PBase\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n"
                     "list RPlain count=" + std::to_string(count) + "\n object 0 m_a=" + std::to_string(first) +
                     "\n object " + std::to_string(count - 1) + " m_a=" + std::to_string(last) + "\nend\n");
    };
    // An ASSERT in here ends only the lambda, and the test itself goes on; the text in what tells
    // which load was meant.
    auto check = [&](PCluster& cluster, uint32_t count, int32_t first, int32_t last, const char* what) {
        auto ls = lists(cluster);
        ASSERT_EQ(ls.size(), 1u) << what;
        ASSERT_EQ(ls[0]->getObjectCount(), count) << what;
        auto* objects = reinterpret_cast<RPlain*>(ls[0]->getStorage());
        EXPECT_EQ(objects[0].m_a, first) << what;
        EXPECT_EQ(objects[count - 1].m_a, last) << what;
    };
    const auto small = plain(3, 5, 7);
    // 200,000 objects of 8 bytes make 1.6 million bytes of object data.
    const auto large = plain(200000, -1, -2);  // more than the thread keeps
    struct Row {
        const char* what;
        const std::vector<uint8_t>* bytes;
        uint32_t count;
        int32_t first, last;
    };
    const std::vector<uint8_t> cut(small.begin(), small.end() - 3);
    // The order matters, because each row starts from what the one before left behind: a large
    // load after a small one, a failing load after the large one, and a small load after the
    // failure. A count of 0 marks the row that has to fail.
    for (const Row& r : std::vector<Row>{{"small", &small, 3, 5, 7},
                                        {"large", &large, 200000, -1, -2},
                                        {"cut short", &cut, 0, 0, 0},
                                        {"small again", &small, 3, 5, 7}}) {
        PCluster cluster;
        LogCapture log;
        if (!r.count) {
            EXPECT_EQ(load(*r.bytes, cluster), 9) << r.what;
            EXPECT_TRUE(lists(cluster).empty()) << r.what;
            continue;
        }
        ASSERT_EQ(load(*r.bytes, cluster), 0) << r.what << log.text;
        check(cluster, r.count, r.first, r.last, r.what);
        EXPECT_TRUE(cluster.isInReservedBlock(lists(cluster)[0]->getStorage())) << r.what;
    }

    // Once a load matched the classes, the next reads the object data into
    // the cluster's block before it reads the sections behind it: one that
    // fails there leaves the block with the cluster (as a load that failed
    // after reserving it does), one whose GL buffers cannot be made has
    // reserved nothing, and the next load is whole.
    // (A header-class count the lists do not have, found after the object
    // data.)
    auto badCounts = small;
    // The header now announces one header-class count, and four zero bytes at the end of the file
    // supply it. The reader gets that far and finds no list that the count belongs to.
    StoreU32(badCounts.data() + 60, 1);
    badCounts.insert(badCounts.end(), 4, 0);
    // The second round starts from what the first failure left and must fail in the same way.
    for (int round = 0; round < 2; ++round) {
        PCluster cluster;
        LogCapture log;
        EXPECT_EQ(load(badCounts, cluster), 6) << round;
        EXPECT_TRUE(lists(cluster).empty()) << round;
    }
    {
        PClusterGLHooks failing;
        failing.createClusterGLBuffers = [](PClusterLoadStateGL&, PCluster&, const PClusterHeader&) { return PResult(14); };
        SetClusterGLHooks(failing);
        PCluster cluster;
        LogCapture log;
        EXPECT_EQ(load(small, cluster), 14);
        EXPECT_TRUE(lists(cluster).empty());
        // Creating the buffers fails before the object data gets a block, so the cluster must own
        // none.
        EXPECT_EQ(cluster.getReservedBlocks(), nullptr);
        SetClusterGLHooks(PClusterGLHooks{});
    }
    {
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(small, cluster), 0) << log.text;
        check(cluster, 3, 5, 7, "small after the failures");
        EXPECT_TRUE(cluster.isInReservedBlock(lists(cluster)[0]->getStorage()));
    }

    PClusterGLHooks hooks;
    hooks.loadClusterGLData = [](PClusterLoadStateGL&, PStreamReader&, PCluster&) {
        PStreamReaderMemory stream(g_innerBytes.data(), uint32_t(g_innerBytes.size()));
        // Runs a complete load on the same thread while the outer one is still in progress. The
        // outer load must find its own data unchanged when this returns.
        g_innerResult = loadClusterFromStream(stream, *g_innerCluster);
        return PResult(0);
    };
    SetClusterGLHooks(hooks);
    // The large inner cluster needs far more storage than the outer one, and the small one just as
    // much, so a shared buffer would be either outgrown or overwritten.
    for (const auto* inner : {&large, &small}) {
        PCluster outer, nested;
        g_innerBytes = *inner;
        g_innerCluster = &nested;
        // -1 is no result a finished load is expected to give here, so a hook that never ran
        // cannot pass for a success.
        g_innerResult = -1;
        LogCapture log;
        ASSERT_EQ(load(small, outer), 0) << log.text;
        EXPECT_EQ(g_innerResult, 0) << log.text;
        check(outer, 3, 5, 7, "outer");
        if (inner == &large)
            check(nested, 200000, -1, -2, "nested large");
        else
            check(nested, 3, 5, 7, "nested small");
    }
    SetClusterGLHooks(PClusterGLHooks{});
    // The nested cluster was a local of the loop body and is gone by now, so the pointer is
    // cleared.
    g_innerCluster = nullptr;
    PCluster after;
    ASSERT_EQ(load(large, after), 0);
    check(after, 200000, -1, -2, "after the nested loads");
}

// A failed load gives its code and leaves the cluster what it built before
// the failure: nothing for a file refused before its lists are made; the
// lists allocated before a header class that the run time lacks, their
// objects not constructed.
TEST_F(ClusterReader, FailuresGiveTheirCodeAndKeepWhatWasBuilt) {
    const auto good = build(std::string(kNodeClasses) + kNodeLists);
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        PResult expected;
        size_t listsKept = 0;
    };
    // Each row damages one 32-bit word in a copy of its own, so the rows do not affect one
    // another.
    auto patched = [&](uint32_t at, uint32_t value) {
        auto b = good;
        StoreU32(b.data() + at, value);
        return b;
    };
    // The namespace starts at byte 84 and its size is stored at byte 8. The sum of the two is the
    // first word behind the namespace, the class ID of the first list. In the index row, list 1
    // has three objects, so 5 is past its end. The last row keeps the three lists that come before
    // the header class.
    std::vector<Row> rows = {
        {"bad magic", patched(0, 1), 6},
        {"namespace size 0", patched(8, 0), 6},
        {"class ID 0", patched(84 + LoadU32(good.data() + 8), 0), 6},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3), 9},
        {"object index past its list", build(std::string(kNodeClasses) + kNodeLists + "pointer 1 5 m_next target=1:0\n"),
         19},
        {"header class missing at run time",
         build(std::string(kNodeClasses) + kNodeLists + "class RHeaderGone size=8 flags=4\nend\n"
                                                         "list RHeaderGone count=1\nend\n"),
         6, 3},
    };
    for (const Row& r : rows) {
        PCluster cluster;
        LogCapture log;
        EXPECT_EQ(load(r.bytes, cluster), r.expected) << r.what;
        const auto kept = lists(cluster);
        EXPECT_EQ(kept.size(), r.listsKept) << r.what;
        for (PInstanceList* l : kept) EXPECT_EQ(l->m_objectsConstructed, 0) << r.what;
        EXPECT_EQ(cluster.getReservedBlocks(), nullptr) << r.what;
    }
    // Each engine allocation of a load failing in turn: 13, and no list is
    // left with constructed objects nor any reserved block; or an allocation
    // tried again later (a dynamic class's buffers grow with every member)
    // and a load whole as without the failure.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> loads = {
        {"resized class, fixups of every kind", good},
        {"an older layout converted",
         build("class RPlain size=12\n member m_b float offset=0\n member m_a PInt16 offset=4\n"
               " member m_removed PUInt32 offset=8\nend\nlist RPlain count=2\n object 0 m_a=-300\nend\n")},
        {"a dynamic class",
         build("class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n"
               "class RDynamicThing size=16 super=RPlain flags=1\n member m_extra PUInt32 offset=8\n"
               " member m_scale float offset=12\nend\nlist RDynamicThing count=1\n object 0 m_a=3\nend\n")},
    };
    for (const auto& [what, bytes] : loads) {
        PCluster reference;
        ASSERT_EQ(load(bytes, reference), 0);
        const auto whole = lists(reference);
        // k is the number of allocations that succeed before one fails. It rises until a load
        // finishes without reaching the failing one, so the loop needs no fixed count of
        // allocations.
        for (int64_t k = 0;; ++k) {
            SCOPED_TRACE(std::string(what) + ", allocation " + std::to_string(k));
            PCluster cluster;
            LogCapture log;
            PResult r;
            int64_t injected;
            {
                // The scope ends the injection before the checks run, so their own engine
                // allocations are not affected. The number of failures must be read while the
                // object still exists.
                PFailingAllocations failing(k, 1);
                r = load(bytes, cluster);
                injected = failing.injected();
            }
            if (injected == 0) {
                EXPECT_EQ(r, 0);
                break;
            }
            const auto kept = lists(cluster);
            // The load succeeded although an allocation failed, so the allocation was made good
            // later. The result is compared with the reference load to show that no member,
            // default object or list was lost.
            if (r == 0) {
                ASSERT_EQ(kept.size(), whole.size());
                for (size_t i = 0; i < kept.size(); ++i) {
                    PClassDescriptor* c = kept[i]->getClass();
                    EXPECT_STREQ(c->getName(), whole[i]->getClass()->getName());
                    EXPECT_EQ(c->m_dataMembers.count(), whole[i]->getClass()->m_dataMembers.count());
                    EXPECT_NE(c->getDefaultBuffer(), nullptr);
                    EXPECT_EQ(kept[i]->getObjectCount(), whole[i]->getObjectCount());
                }
                continue;
            }
            EXPECT_EQ(r, 13);
            for (PInstanceList* l : kept) EXPECT_EQ(l->m_objectsConstructed, 0);
            EXPECT_EQ(cluster.getReservedBlocks(), nullptr);
        }
    }
    // A closed stream, and a module that is not initialised.
    PCluster cluster;
    PStreamReaderMemory closed(good.data(), uint32_t(good.size()));
    // close() drops the data pointer, so this stream has nothing left to read from.
    closed.close();
    EXPECT_EQ(loadClusterFromStream(closed, cluster), 11);
    PUtilitySerialization::GetModule().terminate();
    EXPECT_EQ(load(good, cluster), 21);
    // The module serves the whole process, so it is started again at once. The load after it goes
    // into the same cluster that the refused loads were given.
    PUtilitySerialization::GetModule().initialize();
    EXPECT_EQ(load(good, cluster), 0);
}

TEST_F(ClusterReader, LoadFromFileThroughTheCluster) {
    auto bytes = build(std::string(kNodeClasses) + kNodeLists);
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/nodes.kavex";
    ASSERT_TRUE(kxcw::WriteFile(path, bytes));
    PCluster* cluster = nullptr;
    ASSERT_EQ(PCluster::Load(&cluster, path.c_str()), 0);
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(lists(*cluster).size(), 3u);
    // The object lies in memory from PMemory, so it is destroyed by hand and its block given back
    // there; delete would go to another allocator.
    cluster->~PCluster();
    PMemory::Free(cluster);
    EXPECT_EQ(PCluster::Load(&cluster, (path + ".missing").c_str()), 10);
    // The file is opened (its stream copies the path: one allocation) before
    // the cluster is allocated: with no memory at all a missing file is still
    // 10, and a cluster that cannot be had after the open is 13.
    PMemory::FailAllocationsAfter(0, -1);
    EXPECT_EQ(PCluster::Load(&cluster, (path + ".missing").c_str()), 10);
    PMemory::FailAllocationsAfter(1, 1);
    EXPECT_EQ(PCluster::Load(&cluster, path.c_str()), 13);
    PMemory::StopFailingAllocations();
    // The failed loads must have replaced the address freed above with null, so a caller cannot
    // use it by mistake.
    EXPECT_EQ(cluster, nullptr);
    std::remove(path.c_str());
}

// The report goes to the log sink, so the capture has to exist before the analysis starts. Sizes
// in it come from the run-time classes and are set against those in the file.
TEST_F(ClusterReader, AnalysisReportUsesTheRunTime) {
    auto bytes = build(std::string(kNodeClasses) + kNodeLists);
    LogCapture log;
    PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(analyzeCluster(s), 0);
    EXPECT_NE(log.text.find("Analyzing cluster '(null)'\n"), std::string::npos) << log.text;  // a memory stream has no path
    // Uses sizeof, since the run-time size of RNode changes with the platform; the 40 bytes of the
    // file appear only in the message about resizing.
    const std::string line = "   1: 3 RNodes (" + std::to_string(sizeof(RNode)) + " bytes each)\n";
    EXPECT_NE(log.text.find(line), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("Class 'RNode' has resized from 40 bytes (in file)"), std::string::npos);
    EXPECT_NE(log.text.find("   2: 1 PAssetReferenceImport ("), std::string::npos);
    PUtilitySerialization::GetModule().terminate();
    // The first analysis has used up its stream, so the refused call gets a fresh one and cannot
    // fail for lack of data.
    PStreamReaderMemory again(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(analyzeCluster(again), 21);
    PUtilitySerialization::GetModule().initialize();
}

// The report ends where the file's bytes do: a file cut short in its object
// data has its sizes and lists reported before the short read (9); the
// platform data is only counted, so one shorter than its header declares
// still gives a whole report (0).
TEST_F(ClusterReader, AnalysisReportEndsWhereTheBytesDo) {
    const auto whole = build(std::string(kNodeClasses) + kNodeLists);
    {
        uint32_t nsSize = 0;
        std::memcpy(&nsSize, whole.data() + 8, 4);
        // 8 bytes into the object data, after the header, namespace and the
        // three list headers.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 84 + nsSize + 36 * 3 + 8);
        LogCapture log;
        PStreamReaderMemory s(cut.data(), uint32_t(cut.size()));
        EXPECT_EQ(analyzeCluster(s), 9);
        EXPECT_NE(log.text.find("Offline data:\n"), std::string::npos) << log.text;
        EXPECT_NE(log.text.find("   1: 3 RNodes ("), std::string::npos) << log.text;
        EXPECT_NE(log.text.find(" total runtime additional\n"), std::string::npos) << log.text;
        // The fixup section lies behind the object data, so its heading must be absent from a
        // report that stopped there.
        EXPECT_EQ(log.text.find("Pointer fixups by type:\n"), std::string::npos) << log.text;
    }
    {
        // The file brings four index bytes but also announces a texture level of 64 that has no
        // data. The four bytes present are what the report counts.
        auto gl = build(std::string(kNodeClasses) + kNodeLists + "gl index=00010002 max-texture=64\n");
        LogCapture log;
        PStreamReaderMemory s(gl.data(), uint32_t(gl.size()));
        EXPECT_EQ(analyzeCluster(s), 0);
        EXPECT_NE(log.text.find("      4 bytes of platform data\n"), std::string::npos) << log.text;
    }
}

// Class RDynTop (unknown here) derives from RDynMid (unknown too), which
// derives from the compiled RPlain. Whether the file counts member offsets
// from the object start or, as the engine does, from the end of the parent's
// data, both levels' members come back at their places.
TEST_F(ClusterReader, DynamicClassOnADynamicClass) {
    // RDynTop comes before its parent in both cases, so the parent has to be made first whatever
    // the order in the file. In the second case base=0xFFFFFFF0 is -16 in 32 bits: the member
    // offsets of RDynTop count from byte 16, so b_x at 0 lands at 16. RDynMid has -8, which puts
    // a_x at 8.
    const struct {
        const char* layout;
        const char* classes;
    } cases[] = {
        {"offsets from the object start",
         "class RDynTop size=24 super=RDynMid flags=1\n member b_x PUInt32 offset=16\n member b_y PUInt32 offset=20\n"
         " default 0000000000000000 11000000 00000040 21000000 22000000\nend\n"
         "class RDynMid size=16 super=RPlain flags=1\n member a_x PUInt32 offset=8\n member a_y float offset=12\n"
         " default 0000000000000000 11000000 00000040\nend\n"},
        {"offsets behind the parent's data",
         "class RDynTop size=24 super=RDynMid flags=1 parent-offset=0xFFFFFFF8 base=0xFFFFFFF0\n"
         " member b_x PUInt32 offset=0\n member b_y PUInt32 offset=4\n"
         " default 0000000000000000 11000000 00000040 21000000 22000000\nend\n"
         "class RDynMid size=16 super=RPlain flags=1 parent-offset=0xFFFFFFF8 base=0xFFFFFFF8\n"
         " member a_x PUInt32 offset=0\n member a_y float offset=4\n"
         " default 0000000000000000 11000000 00000040\nend\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.layout);
        auto bytes = build(std::string("class RPlain size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n") +
                           k.classes +
                           "list RDynTop count=2\n object 0 m_a=3 a_x=40 a_y=2.5 b_x=50 b_y=60\n"
                           " object 1 m_a=4 a_x=41 b_y=61\nend\n"
                           "list RDynMid count=1\n object 0 m_a=5 a_x=70 a_y=0.25\nend\n");
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(load(bytes, cluster), 0) << log.text;
        PClassDescriptor* top = cluster.getNamespace().getClassDescriptor("RDynTop");
        PClassDescriptor* mid = cluster.getNamespace().getClassDescriptor("RDynMid");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(top->getParent(), mid);
        EXPECT_EQ(mid->getParent(), RPlain::GetClassDescriptor());
        PClassDataMember* ax = top->findDataMember("a_x");
        PClassDataMember* ay = top->findDataMember("a_y");
        PClassDataMember* bx = top->findDataMember("b_x");
        PClassDataMember* by = top->findDataMember("b_y");
        // One check covers all four because each of them is dereferenced below.
        ASSERT_TRUE(ax && ay && bx && by) << log.text;
        // 8 bytes of RPlain and 8 for each of the two dynamic levels make 24.
        EXPECT_EQ(top->getSize(), 24u);

        auto ls = lists(cluster);
        ASSERT_EQ(ls.size(), 2u);
        ASSERT_EQ(ls[0]->getClass(), top);
        ASSERT_EQ(ls[1]->getClass(), mid);
        // The members have no C++ type to go through, so these helpers copy four bytes from the
        // address the descriptor gives for the object.
        auto u32 = [](PClassDataMember* m, PBase* o) {
            uint32_t v;
            std::memcpy(&v, m->getAddress(o), 4);
            return v;
        };
        auto f32 = [](PClassDataMember* m, PBase* o) {
            float v;
            std::memcpy(&v, m->getAddress(o), 4);
            return v;
        };
        PBase* t0 = ls[0]->getObject(0);
        PBase* t1 = ls[0]->getObject(1);
        PBase* m0 = ls[1]->getObject(0);
        // Each member has bytes of its own inside the object.
        const uint8_t* start = reinterpret_cast<uint8_t*>(t0) - top->m_offsetToBaseInAllocatedBlock;
        // The inherited members are looked up through top as well. If one level's offsets were
        // counted from the wrong point, two members would share bytes here.
        const std::pair<PClassDataMember*, ptrdiff_t> places[] = {{ax, 8}, {ay, 12}, {bx, 16}, {by, 20}};
        for (const auto& p : places) EXPECT_EQ(p.first->getAddress(t0) - start, p.second) << p.first->m_name;
        EXPECT_EQ(static_cast<RPlain*>(t0)->m_a, 3);
        EXPECT_EQ(u32(ax, t0), 40u);
        EXPECT_EQ(f32(ay, t0), 2.5f);
        EXPECT_EQ(u32(bx, t0), 50u);
        EXPECT_EQ(u32(by, t0), 60u);
        EXPECT_EQ(static_cast<RPlain*>(t1)->m_a, 4);
        EXPECT_EQ(u32(ax, t1), 41u);
        EXPECT_EQ(u32(by, t1), 61u);
        EXPECT_EQ(static_cast<RPlain*>(m0)->m_a, 5);
        // Looked up through mid this time: the parent class must work for objects of its own, not
        // only as a part of RDynTop.
        EXPECT_EQ(u32(mid->findDataMember("a_x"), m0), 70u);
        EXPECT_EQ(f32(mid->findDataMember("a_y"), m0), 0.25f);

        // The default objects took the file's values at every level.
        const uint8_t* def = top->getDefaultBuffer();
        ASSERT_NE(def, nullptr);
        // The offset leads from the start of the buffer to the PBase, the same kind of pointer
        // getObject gives, so the helpers work on the default object too.
        PBase* defaults = reinterpret_cast<PBase*>(const_cast<uint8_t*>(def) + top->m_offsetToBaseInAllocatedBlock);
        // The default line of RDynTop also carries the values for its parent's members: 0x11 and
        // 2.0f at bytes 8 and 12, then 0x21 and 0x22 for its own.
        EXPECT_EQ(u32(ax, defaults), 0x11u);
        EXPECT_EQ(f32(ay, defaults), 2.0f);
        EXPECT_EQ(u32(bx, defaults), 0x21u);
        EXPECT_EQ(u32(by, defaults), 0x22u);
    }
}
