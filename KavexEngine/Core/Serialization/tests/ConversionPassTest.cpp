// The conversion pass that rebuilds lists of dynamic classes (and, when the
// program has them, triggers and quarry components) for output, run on
// clusters made by the cluster writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PGathering.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

struct CPlain : PBase {
    PInt32 m_a = 1;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<CPlain> d("CPlain", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember a(d, PTypeDefault<PInt32>::GetType(), "m_a", KX_OFFSETOF(CPlain, m_a), 0);
        d->setBound();
    }
};

// Classes named as the engine's trigger and quarry component: a pointer to
// the world matrix, and directly behind it the previous world matrix of
// twelve 32-bit words.
template <const char* Name>
struct CMovingThing : PBase {
    PInt32 m_id = 0;
    PUInt32* m_localToWorldMatrix = nullptr;
    PUInt32 m_previousLocalToWorldMatrix[12] = {};
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<CMovingThing> d(Name, PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember id(d, PTypeDefault<PInt32>::GetType(), "m_id", KX_OFFSETOF(CMovingThing, m_id), 0);
        static PClassDataMember world(d, PTypeDefault<PUInt32>::GetType(), "m_localToWorldMatrix",
                                      KX_OFFSETOF(CMovingThing, m_localToWorldMatrix), PClassMember::FlagPointer);
        static PClassDataMember previous(d, PTypeDefault<PUInt32>::GetType(), "m_previousLocalToWorldMatrix",
                                         KX_OFFSETOF(CMovingThing, m_previousLocalToWorldMatrix), 0, PArrayKindFixed,
                                         12);
        d->setBound();
    }
};
constexpr char kTriggerName[] = "PTrigger";
constexpr char kQuarryName[] = "PQuarryComponent";
using CTrigger = CMovingThing<kTriggerName>;
using CQuarry = CMovingThing<kQuarryName>;

using LogCapture = PLogCapture;

// A cluster that stores a dynamic class as objects: one class object
// ("CStored", parent CPlain) and its two member objects, in a 32-bit layout.
const char* kStoredClass = R"(
class PString size=4
  member m_buffer PChar offset=0 dynamic
end
class PClassDescriptorDynamic size=32
  member m_size PUInt32 offset=0
  member m_parent PClassDescriptor offset=4 pointer
  member m_offsetFromParent PInt32 offset=8
  member m_offsetToBase PInt32 offset=12
  member m_offsetToBaseInAllocatedBlock PInt32 offset=16
  member m_currentMemberCount PUInt16 offset=20
  member m_actualSize PUInt32 offset=24
  member m_nameAsString PString offset=28
end
class PClassMember size=8
  member m_classDescriptor PClassDescriptor offset=0 pointer
  member m_flags PUInt32 offset=4
end
class PClassDataMemberDynamic size=20 super=PClassMember
  member m_type PType offset=8 pointer
  member m_offset PUInt32 offset=12
  member m_nameAsString PString offset=16
end
list PClassDescriptorDynamic count=1
  object 0 m_size=16 m_currentMemberCount=2 m_actualSize=16
  arrays 43 53 74 6f 72 65 64 00
end
list PClassDataMemberDynamic count=2
  object 0 m_offset=0
  object 1 m_offset=4
  arrays 6d 5f 63 6f 75 6e 74 00 6d 5f 73 63 61 6c 65 00
end
user PClassDescriptor text=CPlain
user PType text=PUInt32
user PType text=float
pointer 0 0 m_parent user=0
array 0 0 @28 count=8 offset=0
pointer 1 0 m_classDescriptor target=0:0
pointer 1 1 m_classDescriptor target=0:0
pointer 1 0 m_type user=1
pointer 1 1 m_type user=2
array 1 0 @16 count=8 offset=0
array 1 1 @16 count=8 offset=8
)";

class ConversionPass : public ::testing::Test {
protected:
    void SetUp() override {
        PType::RegisterBasicTypes();
        PUtilitySerialization::GetModule().initialize();
        CPlain::GetClassDescriptor()->bind();
        PString::GetClassDescriptor()->bind();
        PClassMember::GetClassDescriptor()->bind();
        PClassDataMemberDynamic::GetClassDescriptor()->bind();
        PClassDescriptorDynamic::GetClassDescriptor()->bind();
        // As the start-up's namespace initialisation does: the member class's
        // PBase part does not lie at its start.
        PClassDataMemberDynamic::GetClassDescriptor()->calculateLayoutOffsets();
        PClassDescriptorDynamic::GetClassDescriptor()->calculateLayoutOffsets();
    }
    static PResult loadDescription(const std::string& text, PCluster& cluster) {
        kxcw::ClusterDesc desc;
        std::string error;
        EXPECT_TRUE(kxcw::ParseDescription(text, desc, error)) << error;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
        PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
        return loadClusterFromStream(s, cluster);
    }
    static PInstanceListConversionList preserveAll(PCluster& cluster) {
        PInstanceListConversionList list;
        for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
            list.push_back({PInstanceListConversion::PRESERVE, l, nullptr});
        return list;
    }
};

}  // namespace

TEST_F(ConversionPass, StoredDynamicClassIsLoaded) {
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(loadDescription(kStoredClass, cluster), 0) << log.text;
    PClassDescriptor* stored = cluster.getNamespace().getClassDescriptor("CStored");
    ASSERT_NE(stored, nullptr) << log.text;
    EXPECT_TRUE(stored->isDynamic());
    EXPECT_EQ(stored->getParent(), CPlain::GetClassDescriptor());
    PClassDataMember* count = stored->findOwnDataMember("m_count");
    PClassDataMember* scale = stored->findOwnDataMember("m_scale");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(count->m_offset, 0u);
    EXPECT_EQ(scale->m_offset, 4u);
    EXPECT_EQ(stored->getSize(), sizeof(CPlain) + 8);
}

// A list of the stored class's name: after the load it takes the class the
// file's class objects made, and the file's default object goes into that
// class only when their sizes agree (12 bytes: CPlain's 4 and two members).
// Of another size it is not merged at all (the class keeps its zeros): a
// smaller one is not read past its end, a larger one of another layout puts
// none of its bytes at the class's offsets.
TEST_F(ConversionPass, FileDefaultsJoinAStoredClassOfTheirSize) {
    const char* const plain = "class CPlain size=4\n  member m_a PInt32 offset=0\nend\n";
    const struct {
        const char* record;
        PUInt32 count;
        float scale;
    } cases[] = {
        {"class CStored size=12 super=CPlain flags=1\n  member m_count PUInt32 offset=4\n"
         "  member m_scale float offset=8\n  default 00000000 07000000 0000c03f\nend\n",
         7, 1.5f},
        {"class CStored size=8 super=CPlain flags=1\n  member m_count PUInt32 offset=4\n"
         "  default 00000000 07000000\nend\n",
         0, 0.0f},
        {"class CStored size=16 super=CPlain flags=1\n  member m_scale float offset=8\n"
         "  member m_count PUInt32 offset=12\n  default 00000000 00000000 0000c03f 07000000\nend\n",
         0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string text = std::string(kStoredClass) + plain + c.record + "list CStored count=1\nend\n";
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(loadDescription(text, cluster), 0) << log.text;
        PClassDescriptor* stored = cluster.getNamespace().getClassDescriptor("CStored");
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->getSize(), 12u);
        PInstanceList* objects = nullptr;
        for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
            if (std::string(l->getClass()->getNameOrUnnamed()) == "CStored") objects = l;
        ASSERT_NE(objects, nullptr);
        EXPECT_EQ(objects->getClass(), stored);
        auto* def = reinterpret_cast<PBase*>(stored->getDefaultBuffer() + stored->m_offsetToBaseInAllocatedBlock);
        PUInt32 count = 0;
        float scale = 0;
        std::memcpy(&count, stored->findDataMember("m_count")->getAddress(def), 4);
        std::memcpy(&scale, stored->findDataMember("m_scale")->getAddress(def), 4);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(scale, c.scale);
    }
}

// The pass rebuilds the stored class as a copy with members of its own, one
// NEW record per member; the member lists are dropped. With no trigger or
// quarry component class in the program those steps do nothing.
TEST_F(ConversionPass, DynamicClassListsAreRebuilt) {
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(loadDescription(kStoredClass, cluster), 0) << log.text;
    PClassDescriptor* stored = cluster.getNamespace().getClassDescriptor("CStored");
    ASSERT_NE(stored, nullptr);
    const bool movingClassesAbsent = !PType::FindType("PTrigger") && !PType::FindType("PQuarryComponent");

    PInstanceListConversionList list = preserveAll(cluster);
    ASSERT_EQ(list.size(), 2u);
    PInstanceList* classes = list[0].source;
    PInstanceList* members = list[1].source;
    ASSERT_EQ(classes->getClass(), PClassDescriptorDynamic::GetClassDescriptor());
    ASSERT_EQ(members->getClass(), PClassDataMemberDynamic::GetClassDescriptor());

    PInstanceListConvert convert;
    log.text.clear();
    ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0);
    EXPECT_EQ(log.text.find("Warning"), std::string::npos) << log.text;

    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, PInstanceListConversion::REPLACE);
    EXPECT_EQ(list[0].source, classes);
    ASSERT_NE(list[0].converted, nullptr);
    EXPECT_EQ(list[1].kind, PInstanceListConversion::DELETE);
    EXPECT_EQ(list[1].source, members);
    EXPECT_EQ(list[1].converted, nullptr);

    PInstanceList* rebuilt = list[0].converted;
    ASSERT_EQ(rebuilt->getClass(), PClassDescriptorDynamic::GetClassDescriptor());
    ASSERT_EQ(rebuilt->getObjectCount(), 1u);
    auto* copy = PFromBase<PClassDescriptorDynamic>(rebuilt->getObject(0));
    ASSERT_NE(copy, static_cast<PClassDescriptor*>(stored));
    EXPECT_STREQ(copy->getNameOrUnnamed(), "CStored");
    EXPECT_EQ(copy->getParent(), CPlain::GetClassDescriptor());
    EXPECT_EQ(copy->getSize(), stored->getSize());

    // One NEW record per member of the copy, over the copy's own member.
    const char* names[] = {"m_count", "m_scale"};
    for (uint32_t k = 0; k < 2; ++k) {
        const PInstanceListConversion& r = list[2 + k];
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(r.kind, PInstanceListConversion::NEW);
        EXPECT_EQ(r.source, nullptr);
        ASSERT_NE(r.converted, nullptr);
        ASSERT_EQ(r.converted->getClass(), PClassDataMemberDynamic::GetClassDescriptor());
        ASSERT_EQ(r.converted->getObjectCount(), 1u);
        auto* m = PFromBase<PClassDataMemberDynamic>(r.converted->getObject(0));
        EXPECT_EQ(m, copy->findOwnDataMember(names[k]));
        EXPECT_EQ(m->m_classDescriptor, static_cast<PClassDescriptor*>(copy));
        EXPECT_EQ(m->m_offset, stored->findOwnDataMember(names[k])->m_offset);
    }
    // The loaded class keeps its members.
    EXPECT_NE(stored->findOwnDataMember("m_count"), nullptr);
    if (movingClassesAbsent) {
        for (const auto& r : list) EXPECT_TRUE(r.source == classes || r.source == members || !r.source);
    }

    // A second pass over the same records: the replaced list is warned
    // about and kept; nothing is rebuilt twice.
    log.text.clear();
    ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0);
    EXPECT_NE(log.text.find("after previous conversion"), std::string::npos) << log.text;
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].converted, rebuilt);

    // Give back what the pass made: member lists first, then the copies.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].kind != PInstanceListConversion::DELETE) list[i].destroyNewInstanceList();
}

// The new list and then its storage come from the engine heap: when either
// cannot be allocated the record is left as it was.
TEST_F(ConversionPass, ARebuiltListThatCannotBeAllocatedLeavesItsRecord) {
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(loadDescription(kStoredClass, cluster), 0) << log.text;
    const char* rows[] = {"the list", "its storage"};
    for (int64_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(rows[k]);
        PInstanceListConversionList list = preserveAll(cluster);
        ASSERT_EQ(list[0].source->getClass(), PClassDescriptorDynamic::GetClassDescriptor());
        PInstanceListConvert convert;
        {
            PFailingAllocations failing(k, 1);
            ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0);
            EXPECT_EQ(failing.injected(), 1);
        }
        EXPECT_EQ(list[0].kind, PInstanceListConversion::PRESERVE);
        EXPECT_EQ(list[0].converted, nullptr);
        EXPECT_EQ(list.size(), 2u);  // no member records either
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].kind != PInstanceListConversion::DELETE) list[i].destroyNewInstanceList();
    }
}

// A list that the converter's own hook already deleted is warned about and
// stays deleted: rebuilding it would put its class back into the output
// (REPLACE with a fresh list) and add NEW records for its members.
TEST_F(ConversionPass, AListDeletedByTheHookStaysDeleted) {
    struct DeletingConvert : PInstanceListConvert {
        PResult convertLists(PInstanceListConversionList& list, void*) override {
            for (auto& r : list)
                if (r.source && r.source->getClass() == PClassDescriptorDynamic::GetClassDescriptor())
                    r.kind = PInstanceListConversion::DELETE;
            return 0;
        }
    };
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(loadDescription(kStoredClass, cluster), 0) << log.text;
    PInstanceListConversionList list = preserveAll(cluster);
    ASSERT_EQ(list.size(), 2u);
    PInstanceList* classes = list[0].source;
    ASSERT_EQ(classes->getClass(), PClassDescriptorDynamic::GetClassDescriptor());

    DeletingConvert convert;
    log.text.clear();
    ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0);
    EXPECT_NE(log.text.find("Warning : converting instance list of PClassDescriptorDynamic->PClassDescriptorDynamic "
                            "after deletion\n"),
              std::string::npos)
        << log.text;
    EXPECT_EQ(list.size(), 2u) << "no member records for a deleted class";
    EXPECT_EQ(list[0].kind, PInstanceListConversion::DELETE);
    EXPECT_EQ(list[0].source, classes);
    EXPECT_EQ(list[0].converted, nullptr);
    EXPECT_EQ(list[1].kind, PInstanceListConversion::DELETE);  // the member lists, as always
}

// Triggers and quarry components are rebuilt with their previous world
// matrix taken from the matrix they point at.
TEST_F(ConversionPass, TriggersAndQuarryComponentsKeepTheirWorldMatrix) {
    CTrigger::GetClassDescriptor()->bind();
    CQuarry::GetClassDescriptor()->bind();
    const char* classes[] = {"PTrigger", "PQuarryComponent"};
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const std::string cls = name;
        std::string text = "class " + cls +
                           " size=56\n member m_id PInt32 offset=0\n member m_localToWorldMatrix PUInt32 offset=4 pointer\n"
                           " member m_previousLocalToWorldMatrix PUInt32 offset=8 fixed=12\nend\n"
                           "list " + cls + " count=2\n object 0 m_id=7\n object 1 m_id=8 m_previousLocalToWorldMatrix[3]=99\n"
                           " arrays-of PUInt32 1 2 3 4 5 6 7 8 9 10 11 12\nend\n"
                           "pointer 0 0 m_localToWorldMatrix target=0:0 offset=0\n";
        PCluster cluster;
        LogCapture log;
        ASSERT_EQ(loadDescription(text, cluster), 0) << log.text;
        PInstanceListConversionList list = preserveAll(cluster);
        ASSERT_EQ(list.size(), 1u);
        PInstanceList* source = list[0].source;
        ASSERT_EQ(source->getClass()->getNameOrUnnamed(), cls);

        PInstanceListConvert convert;
        ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].kind, PInstanceListConversion::REPLACE);
        ASSERT_NE(list[0].converted, nullptr);
        ASSERT_EQ(list[0].converted->getObjectCount(), 2u);
        auto* a = static_cast<CTrigger*>(list[0].converted->getObject(0));
        auto* b = static_cast<CTrigger*>(list[0].converted->getObject(1));
        auto* oldA = static_cast<CTrigger*>(source->getObject(0));
        EXPECT_EQ(a->m_id, 7);
        EXPECT_EQ(b->m_id, 8);
        ASSERT_NE(a->m_localToWorldMatrix, nullptr);
        EXPECT_EQ(a->m_localToWorldMatrix, oldA->m_localToWorldMatrix);  // copied by reference
        for (uint32_t w = 0; w < 12; ++w) EXPECT_EQ(a->m_previousLocalToWorldMatrix[w], w + 1) << w;
        // Without a world matrix the previous one is copied as it was.
        EXPECT_EQ(b->m_localToWorldMatrix, nullptr);
        EXPECT_EQ(b->m_previousLocalToWorldMatrix[3], 99u);
        EXPECT_EQ(oldA->m_previousLocalToWorldMatrix[0], 0u);  // the source list is untouched
        list[0].destroyNewInstanceList();
    }
}

// Answers as a platform whose strings take 16 bytes at 16-byte alignment.
struct WideStrings : PClassLayoutInterface {
    uint32_t getSizeOfType(const PType* type) const override {
        return type == PString::GetClassDescriptor() ? 16 : PClassLayoutInterface::getSizeOfType(type);
    }
    uint32_t getAlignmentOfType(const PType* type) const override {
        return type == PString::GetClassDescriptor() ? 16 : PClassLayoutInterface::getAlignmentOfType(type);
    }
};

// A stored class whose second member is a string ("CLabel": m_count, then
// m_label, behind CPlain's four bytes). The conversion pass lays the copy
// out with the conversion list's layout interface: the string moves to the
// next 16-byte boundary of the object (offset 16, 12 behind the parent).
TEST_F(ConversionPass, RebuiltClassesUseTheListsLayoutInterface) {
    std::string text = kStoredClass;
    const auto swap = [&](const std::string& from, const std::string& to) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    };
    swap("43 53 74 6f 72 65 64 00", "43 4c 61 62 65 6c 00 00");  // "CLabel"
    swap("6d 5f 73 63 61 6c 65 00", "6d 5f 6c 61 62 65 6c 00");  // "m_label"
    swap("user PType text=float", "user PType text=PString");
    PCluster cluster;
    LogCapture log;
    ASSERT_EQ(loadDescription(text, cluster), 0) << log.text;
    PClassDescriptor* loaded = cluster.getNamespace().getClassDescriptor("CLabel");
    ASSERT_NE(loaded, nullptr) << log.text;
    ASSERT_NE(loaded->findOwnDataMember("m_label"), nullptr);
    EXPECT_EQ(loaded->findOwnDataMember("m_label")->m_offset, 4u);  // native: 8 bytes at 8

    // The gathered lists become PRESERVE records, in order.
    PGatherState gathered(&cluster, 0);
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) gathered.addRootList(l);
    PInstanceListConversionList list;
    PInstanceListConvert::addPreserveConversions(gathered.outputLists(), list);
    ASSERT_EQ(list.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].kind, PInstanceListConversion::PRESERVE);
        EXPECT_EQ(list[i].source, gathered.outputLists()[i].view.get());
        EXPECT_EQ(list[i].converted, nullptr);
    }

    WideStrings wide;
    list.setLayoutInterface(&wide);
    PInstanceListConvert convert;
    ASSERT_EQ(convert.convertInstanceLists(list, nullptr), 0) << log.text;
    ASSERT_EQ(list[0].kind, PInstanceListConversion::REPLACE);
    auto* copy = PFromBase<PClassDescriptorDynamic>(list[0].converted->getObject(0));
    ASSERT_NE(copy->findOwnDataMember("m_label"), nullptr);
    EXPECT_EQ(copy->findOwnDataMember("m_label")->m_offset, 12u);
    EXPECT_EQ(copy->findOwnDataMember("m_count")->m_offset, 0u);

    // The layout interface over these records moves an address inside the
    // source list to the converted list's object of the same index.
    PInternal::PSerializedClassLayoutInterface adjusted(nullptr);
    const void* out = nullptr;
    PClassDescriptor* outClass = loaded;
    adjusted.getAdjustmentA(list[0].source->getFirstObject(), &out, &outClass);
    EXPECT_EQ(out, list[0].source->getFirstObject());  // no list attached yet
    EXPECT_EQ(outClass, nullptr);
    adjusted.setConversionList(&list);
    adjusted.getAdjustmentB(list[0].source->getFirstObject(), &out, &outClass);
    EXPECT_EQ(out, list[0].converted->getFirstObject());
    EXPECT_EQ(outClass, PClassDescriptorDynamic::GetClassDescriptor());
    int elsewhere = 0;
    adjusted.getAdjustmentA(&elsewhere, &out, &outClass);
    EXPECT_EQ(out, &elsewhere);
    EXPECT_EQ(outClass, nullptr);

    for (size_t i = list.size(); i-- > 0;)
        if (list[i].kind != PInstanceListConversion::DELETE) list[i].destroyNewInstanceList();
}
