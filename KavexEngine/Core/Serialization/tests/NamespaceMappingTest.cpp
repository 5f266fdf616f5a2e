// Namespace mapping, member converters and object conversion, with file
// layouts made by the cluster writer and run-time classes built here.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PNamespaceMapping.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using namespace Kavex::PSerialization::PBinary::PInternal;
using Mapping = PNamespaceMapping;

namespace {

using LogCapture = PLogCapture;

// The packed namespace of a cluster written from a description.
PNamespaceBuffer packedFrom(const std::string& text) {
    kxcw::ClusterDesc desc;
    std::string error;
    EXPECT_TRUE(kxcw::ParseDescription(text + "option no-header-classes\nclass PClusterHeader size=16\n"
                                              "  member m_kavexMarker PUInt32 offset=0\n"
                                              "  member m_size PUInt32 offset=4\n"
                                              "  member m_packedNamespaceSize PUInt32 offset=8\n"
                                              "  member m_platformID PUInt32 offset=12\nend\n",
                                       desc, error))
        << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
    PClusterHeader h;
    PNamespaceBuffer ns;
    std::vector<uint8_t> lh;
    bool swapped;
    uint32_t hs;
    EXPECT_EQ(readClusterHeader(s, h, ns, lh, &swapped, &hs, true), 0);
    EXPECT_EQ(ns.view().validate(), 0);
    return ns;
}

// Run-time classes of one test, in their own namespace.
struct Runtime {
    PNamespace ns;
    std::vector<std::unique_ptr<PClassDescriptor>> classes;
    std::vector<std::unique_ptr<PClassDataMember>> members;

    Runtime() { PType::RegisterBasicTypes(); }
    ~Runtime() {
        members.clear();
        for (auto& c : classes) c->unbind();
        classes.clear();
    }
    PClassDescriptor* cls(const char* name, uint32_t size, PClassDescriptor* parent = nullptr, int32_t fromParent = 0) {
        classes.push_back(std::make_unique<PClassDescriptor>(&ns, name, size, 4, parent, fromParent));
        PClassDescriptor* c = classes.back().get();
        c->calculateLayoutOffsets();
        c->setBound();
        return c;
    }
    template <class T>
    void member(PClassDescriptor* c, const char* name, uint32_t offset, uint32_t flags = 0) {
        members.push_back(std::make_unique<PClassDataMember>(c, PTypeDefault<T>::GetType(), name, offset, flags));
    }
    void member(PClassDescriptor* c, PType* type, const char* name, uint32_t offset, uint32_t flags = 0) {
        members.push_back(std::make_unique<PClassDataMember>(c, type, name, offset, flags));
    }
    template <class T>
    void fixed(PClassDescriptor* c, const char* name, uint32_t offset, uint32_t count) {
        members.push_back(
            std::make_unique<PClassDataMemberArrayFixedSize>(c, PTypeDefault<T>::GetType(), name, offset, 0, count));
    }
};

template <class T>
T at(const std::vector<uint8_t>& b, size_t off) {
    T v;
    std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}
template <class T>
void put(std::vector<uint8_t>& b, size_t off, T v) {
    std::memcpy(b.data() + off, &v, sizeof v);
}

}  // namespace

TEST(NamespaceMapping, IdenticalLayoutNeedsNothing) {
    LogCapture log;
    Runtime rt;
    PClassDescriptor* a = rt.cls("MapSame", 8);
    rt.member<PInt32>(a, "m_a", 0);
    rt.member<float>(a, "m_b", 4);
    auto ns = packedFrom("class MapSame size=8\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n");
    Mapping m(ns.view(), rt.ns, true, true);
    m.computeConversionNeeds();
    EXPECT_EQ(m.changeFlags(), 0u);
    auto* cm = m.findClassMappingFor(a);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->needsConversion(), 0);
    EXPECT_EQ(cm->members[0].converter, nullptr);
    EXPECT_EQ(log.text.find("Class 'MapSame'"), std::string::npos) << log.text;
}

TEST(NamespaceMapping, ChangesAreFlaggedAndReportedAlike) {
    // File: m_a PInt16 at 0, m_gone at 4, m_c at 8 (12 bytes). Run time:
    // m_c at 0, m_a PInt32 at 4, m_new at 8 (16 bytes).
    const std::string file =
        "class MapChanged size=12\n member m_a PInt16 offset=0\n member m_gone PUInt32 offset=4\n"
        " member m_c float offset=8\nend\n";
    std::string withReport, withoutReport;
    uint32_t flags[2] = {};
    for (int report = 1; report >= 0; --report) {
        LogCapture log;
        Runtime rt;
        PClassDescriptor* c = rt.cls("MapChanged", 16);
        rt.member<float>(c, "m_c", 0);
        rt.member<PInt32>(c, "m_a", 4);
        rt.member<PUInt32>(c, "m_new", 8);
        auto ns = packedFrom(file);
        Mapping m(ns.view(), rt.ns, true, report != 0);
        auto* cm = m.findClassMappingFor(c);
        ASSERT_NE(cm, nullptr);
        flags[report] = cm->changeFlags;
        EXPECT_EQ(cm->changeFlags, kChangeMember | kChangeRuntimeMember | kChangeSize);
        EXPECT_EQ(cm->members[0].changed, 1u);  // moved and retyped
        EXPECT_EQ(cm->members[1].runtime, nullptr);
        EXPECT_NE(cm->members[0].converter, nullptr);
        EXPECT_EQ(cm->members[1].converter, &Mapping::skipMember);
        (report ? withReport : withoutReport) = log.text;
    }
    EXPECT_EQ(flags[0], flags[1]);
    EXPECT_TRUE(withoutReport.empty()) << withoutReport;
    for (const char* line : {"Class 'MapChanged' has resized from 12 bytes (in file) to 16 bytes (in runtime)",
                             "Data member 'MapChanged::m_a' has moved from 0 bytes",
                             "Data member 'MapChanged::m_a' has changed type from 'PInt16' (in file) to 'PInt32'",
                             "Data member MapChanged::m_gone exists in file but does not exist in runtime",
                             "Data member MapChanged::m_new exists in runtime but does not exist in file"})
        EXPECT_NE(withReport.find(line), std::string::npos) << line << "\n" << withReport;
}

TEST(ObjectConversion, TableOfLayoutChanges) {
    Runtime rt;
    // Run-time layouts.
    PClassDescriptor* inner = rt.cls("ConvInner", 12);
    rt.member<PInt32>(inner, "m_x", 0);
    rt.member<PInt32>(inner, "m_y", 4);
    rt.member<PInt32>(inner, "m_z", 8);  // new at run time
    PClassDescriptor* base = rt.cls("ConvBase", 4);
    rt.member<PUInt32>(base, "m_moved", 0);  // moved here from the derived class
    PClassDescriptor* obj = rt.cls("ConvObject", 64, base, 0);
    rt.member<PInt32>(obj, "m_small", 4);           // PInt16 in the file
    rt.member<float>(obj, "m_keep", 8);             // same type, other offset
    rt.member<PUInt32>(obj, "m_newField", 12);      // absent in the file
    rt.fixed<PUInt16>(obj, "m_sameOffset", 16, 3);  // 2 elements in the file, same offset
    rt.fixed<PUInt8>(obj, "m_otherOffset", 22, 2);  // 4 elements in the file, elsewhere
    rt.member(obj, inner, "m_inner", 24);           // embedded class that grew
    rt.member<PUInt16>(obj, "m_wider", 36);         // PUInt32 in the file
    rt.member<PUInt32>(obj, "m_renamedNew", 40);
    auto ns = packedFrom(
        "class ConvInner size=8\n member m_x PInt32 offset=0\n member m_y PInt32 offset=4\nend\n"
        "class ConvBase size=4\nend\n"
        "class ConvObject size=48 super=ConvBase\n"
        " member m_small PInt16 offset=4\n member m_keep float offset=20\n member m_moved PUInt32 offset=8\n"
        " member m_sameOffset PUInt16 offset=16 fixed=2\n member m_otherOffset PUInt8 offset=28 fixed=4\n"
        " member m_inner ConvInner offset=32 fixed=2\n member m_wider PUInt32 offset=12\n"
        " member m_renamedOld PUInt32 offset=24\nend\n");
    LogCapture log;
    Mapping m(ns.view(), rt.ns, true, true);
    m.computeConversionNeeds();
    auto* cm = m.findClassMappingFor(obj);
    ASSERT_NE(cm, nullptr);
    EXPECT_NE(cm->needsConversion(), 0);

    // Two file objects (48 bytes each) into two run-time objects (64 bytes).
    std::vector<uint8_t> src(96, 0), dst(128, 0xEE);
    for (int i = 0; i < 2; ++i) {
        size_t o = 48 * size_t(i);
        put<int16_t>(src, o + 4, int16_t(-5 - i));
        put<float>(src, o + 20, 2.5f + float(i));
        put<uint32_t>(src, o + 8, 0xA0 + i);
        put<uint16_t>(src, o + 16, 0x1111);
        put<uint16_t>(src, o + 18, 0x2222);
        for (int k = 0; k < 4; ++k) src[o + 28 + k] = uint8_t(0x30 + k);
        put<int32_t>(src, o + 32, 7);
        put<int32_t>(src, o + 36, 8);
        put<int32_t>(src, o + 40, 9);
        put<int32_t>(src, o + 44, 10);
        put<uint32_t>(src, o + 12, 0x12345678);
        put<uint32_t>(src, o + 24, 77);
    }
    m.convertObjects(*cm, PMemberFixup{2, 48, 64, 1}, src.data(), dst.data());
    struct Row {
        const char* what;
        size_t offset;
        size_t size;
        uint64_t expect0;
    } rows[] = {
        {"PInt16 became PInt32 at another offset", 4, 4, uint32_t(-5)},
        {"same type at another offset", 8, 4, 0x40200000},  // 2.5f
        {"moved to the ancestor", 0, 4, 0xA0},
        {"absent in the file keeps the destination", 12, 4, 0xEEEEEEEE},
        {"fixed array resized at the same offset keeps its default", 16, 2, 0xEEEE},
        {"fixed array elsewhere copies what both hold", 22, 2, 0x3130},
        {"embedded element 0", 24, 4, 7},
        {"embedded element 0 second member", 28, 4, 8},
        {"embedded element 0 new member keeps default", 32, 4, 0xEEEEEEEE},
        {"PUInt32 narrowed to PUInt16 by the table", 36, 2, 0x5678},
        {"renamed member keeps its default", 40, 4, 0xEEEEEEEE},
    };
    for (const Row& r : rows) {
        uint64_t v = 0;
        std::memcpy(&v, dst.data() + r.offset, r.size);
        EXPECT_EQ(v, r.expect0) << r.what;
    }
    // The second object went through with the strides.
    EXPECT_EQ(at<int32_t>(dst, 64 + 4), -6);
    EXPECT_EQ(at<float>(dst, 64 + 8), 3.5f);
}

TEST(ObjectConversion, EmbeddedArrayElementsFollowTheirStrides) {
    Runtime rt;
    PClassDescriptor* inner = rt.cls("GrowInner", 12);
    rt.member<PInt32>(inner, "m_a", 0);
    rt.member<PInt32>(inner, "m_b", 8);
    PClassDescriptor* outer = rt.cls("GrowOuter", 28);
    rt.member<PUInt32>(outer, "m_head", 0);
    rt.members.push_back(std::make_unique<PClassDataMemberArrayFixedSize>(outer, inner, "m_items", 4, 0, 2));
    auto ns = packedFrom(
        "class GrowInner size=8\n member m_a PInt32 offset=0\n member m_b PInt32 offset=4\nend\n"
        "class GrowOuter size=20\n member m_head PUInt32 offset=0\n member m_items GrowInner offset=4 fixed=2\nend\n");
    Mapping m(ns.view(), rt.ns, true, false);
    auto* cm = m.findClassMappingFor(outer);
    ASSERT_NE(cm, nullptr);
    std::vector<uint8_t> src(20, 0), dst(28, 0);
    put<uint32_t>(src, 0, 1);
    put<int32_t>(src, 4, 11);
    put<int32_t>(src, 8, 12);
    put<int32_t>(src, 12, 21);  // element 1 at file offset member + 8
    put<int32_t>(src, 16, 22);
    m.convertObjects(*cm, PMemberFixup{1, 20, 28, 1}, src.data(), dst.data());
    EXPECT_EQ(at<uint32_t>(dst, 0), 1u);
    EXPECT_EQ(at<int32_t>(dst, 4), 11);
    EXPECT_EQ(at<int32_t>(dst, 12), 12);
    EXPECT_EQ(at<int32_t>(dst, 16), 21);  // element 1 at run-time offset member + 12
    EXPECT_EQ(at<int32_t>(dst, 24), 22);
}

TEST(ObjectConversion, MemberSearchByFileOffset) {
    Runtime rt;
    PClassDescriptor* c = rt.cls("SearchClass", 48);  // 8-byte pointers at run time
    rt.member<PUInt32>(c, "m_head", 0);
    rt.members.push_back(std::make_unique<PClassDataMemberArrayFixedSize>(c, PType::GetTypeOfTypes(), "m_ptrs", 8,
                                                                          PClassMember::FlagPointer, 4));
    auto ns = packedFrom(
        "class SearchClass size=24\n member m_head PUInt32 offset=0\n member m_ptrs PType offset=8 fixed=4 pointer\n"
        " member m_vals PUInt16 offset=4 fixed=2\nend\n");
    Mapping m(ns.view(), rt.ns, true, false);
    auto* cm = m.findClassMappingFor(c);
    ASSERT_NE(cm, nullptr);
    // Inside element 2 of a 4-element array; padding holds nothing.
    EXPECT_STREQ(cm->findMemberAtOffset(16 + 1)->name, "m_ptrs");
    EXPECT_STREQ(cm->findMemberAtOffset(6)->name, "m_vals");
    EXPECT_EQ(cm->findMemberAtOffset(24), nullptr);
    std::vector<uint8_t> object(48, 0);
    PBase* o = reinterpret_cast<PBase*>(object.data());
    uint32_t index = 99;
    auto* found = m.findNestedPointerMapping(*cm, &o, 16, &index);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "m_ptrs");
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(o), object.data());
    // A place beyond a non-header class's fixed part finds nothing.
    EXPECT_EQ(m.findNestedPointerMapping(*cm, &o, 40, &index), nullptr);
}

TEST(NamespaceMapping, SuperClassChangeLogsWithoutFlags) {
    LogCapture log;
    Runtime rt;
    PClassDescriptor* other = rt.cls("SupOther", 4);
    PClassDescriptor* child = rt.cls("SupChild", 8, other, 0);
    rt.member<PUInt32>(child, "m_v", 4);
    rt.cls("SupOld", 4);
    auto ns = packedFrom("class SupOld size=4\nend\nclass SupChild size=8 super=SupOld\n member m_v PUInt32 offset=4\nend\n");
    Mapping m(ns.view(), rt.ns, true, true);
    auto* cm = m.findClassMappingFor(child);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->changeFlags, 0u);
    EXPECT_NE(log.text.find("Class 'SupChild' has changed super class from 'SupOld' (in file) to 'SupOther' (in runtime)"),
              std::string::npos)
        << log.text;
}

TEST(NamespaceMapping, TypeAndClassIds) {
    Runtime rt;
    auto ns = packedFrom("class IdA size=4\n member m PUInt32 offset=0\nend\nclass IdB size=4\nend\n");
    Mapping m(ns.view(), rt.ns, true, false);
    const uint32_t types = ns.view().typeCount();
    Mapping::PTypeMapping* t = nullptr;
    Mapping::PClassDescriptorMapping* c = nullptr;
    EXPECT_TRUE(m.getTypeOrClassByID(0, &t, &c));
    EXPECT_NE(t, nullptr);
    t = nullptr;
    EXPECT_FALSE(m.getTypeOrClassByID(types, &t, &c));  // class ids start at type count + 1
    EXPECT_TRUE(m.getTypeOrClassByID(types + 2, &t, &c));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "IdB");
    c = nullptr;
    EXPECT_FALSE(m.getTypeOrClassByID(types + 3 + 4, &t, &c));
    EXPECT_EQ(Mapping::FindElementConverter(PTypeDefault<PInt16>::GetType(), PTypeDefault<PInt32>::GetType()),
              Mapping::FindElementConverter(PTypeDefault<PInt16>::GetType(), PTypeDefault<PInt32>::GetType()));
    Mapping::ClearElementConverters();
    EXPECT_NE(Mapping::FindElementConverter(PTypeDefault<PInt16>::GetType(), PTypeDefault<PInt32>::GetType()), nullptr);
    EXPECT_EQ(Mapping::FindElementConverter(PTypeDefault<PInt16>::GetType(), PType::GetTypeOfTypes()), nullptr);
}

TEST(DynamicClasses, BuiltInPassesWithMembersAndDefaults) {
    Runtime rt;
    PClassDescriptor* base = rt.cls("DynBase", 8);
    rt.member<PUInt32>(base, "m_a", 0);
    base->setDefaultBuffer(nullptr);
    // The child is listed before its dynamic parent: two passes.
    const std::string file =
        "class DynBase size=8\n member m_a PUInt32 offset=0\nend\n"
        "class DynChild size=12 super=DynMid flags=1\nend\n"
        "class DynMid size=12 super=DynBase flags=1\n member m_b float offset=8\n"
        " default 0000000000000000 0000803f\nend\n";
    {
        LogCapture log;
        auto ns = packedFrom(file);
        Mapping m(ns.view(), rt.ns, true, true);
        PNamespace target;
        ASSERT_EQ(m.createDynamicClasses(target, true, true), 0) << log.text;
        PClassDescriptor* mid = target.getClassDescriptor("DynMid");
        PClassDescriptor* child = target.getClassDescriptor("DynChild");
        ASSERT_NE(mid, nullptr);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(mid->getParent(), base);
        EXPECT_EQ(child->getParent(), mid);
        PClassDataMember* b = mid->findOwnDataMember("m_b");
        ASSERT_NE(b, nullptr);
        // The file's default value of m_b reached the class's default object.
        float f = 0;
        const uint8_t* def = mid->getDefaultBuffer();
        ASSERT_NE(def, nullptr);
        std::memcpy(&f, b->getAddress(reinterpret_cast<const PBase*>(def + mid->m_offsetToBaseInAllocatedBlock)), 4);
        EXPECT_EQ(f, 1.0f);
    }
    {
        // No super class (word 0 = 0) while another class is made: 19.
        LogCapture log;
        auto ns = packedFrom(file + "class DynOrphan size=4 flags=1\nend\n");
        Mapping m(ns.view(), rt.ns, true, true);
        PNamespace target;
        EXPECT_EQ(m.createDynamicClasses(target, true, true), 19);
        EXPECT_NE(log.text.find("Unable to find super class -1 (of "), std::string::npos) << log.text;
    }
    {
        // A name the namespace already has is reported in every pass; alone
        // it creates nothing and gives 0.
        LogCapture log;
        auto ns = packedFrom("class DynBase size=8\n member m_a PUInt32 offset=0\nend\n"
                             "class DynTaken size=8 super=DynBase flags=1\nend\n");
        Mapping m(ns.view(), rt.ns, true, true);
        PNamespace target;
        auto* taken = new PClassDescriptorDynamic(&target, "DynTaken", base);
        taken->setBound();
        EXPECT_EQ(m.createDynamicClasses(target, true, true), 0);
        EXPECT_NE(log.text.find("Namespace already includes the specified class: 'DynTaken'"), std::string::npos);
    }
}
