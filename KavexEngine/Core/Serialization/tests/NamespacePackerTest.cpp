// Namespace packing from run-time classes, read back by the mapping.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kavex/Serialization/PNamespaceMapping.h"
#include "Kavex/Serialization/PNamespacePacker.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using namespace Kavex::PSerialization::PBinary::PInternal;

namespace {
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
    PClassDescriptor* cls(const char* name, uint32_t size, PClassDescriptor* parent = nullptr, bool bind = true) {
        classes.push_back(std::make_unique<PClassDescriptor>(&ns, name, size, 4, parent, 0));
        PClassDescriptor* c = classes.back().get();
        c->calculateLayoutOffsets();
        if (bind) c->setBound();
        return c;
    }
    void member(PClassDescriptor* c, PType* t, const char* name, uint32_t offset, uint32_t flags = 0) {
        members.push_back(std::make_unique<PClassDataMember>(c, t, name, offset, flags));
    }
};
}  // namespace

TEST(NamespacePacker, PacksWhatTheMappingReadsBackUnchanged) {
    Runtime rt;
    PClassDescriptor* base = rt.cls("PackBase", 8);
    rt.member(base, PTypeDefault<PUInt32>::GetType(), "m_shared", 0);
    PClassDescriptor* part = rt.cls("PackPart", 4);
    rt.member(part, PTypeDefault<float>::GetType(), "m_value", 0);
    PClassDescriptor* derived = rt.cls("PackDerived", 32, base);
    rt.member(derived, PTypeDefault<PInt16>::GetType(), "m_small", 8);
    rt.member(derived, part, "m_part", 12);
    rt.member(derived, derived, "m_self", 16, PClassMember::FlagPointer);
    rt.member(part, PTypeDefault<PUInt8>::GetType(), "m_shared", 1);  // same name as PackBase's

    PNamespacePacker packer;
    PTypeSet set{derived};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(packer.pack(set, bytes, nullptr, false));
    EXPECT_TRUE(set.empty());
    PackedNamespace ns(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(ns.isValid());
    ASSERT_EQ(ns.validate(), 0);
    EXPECT_EQ(ns.classCount(), 3u);  // the parent and the member class were pulled in
    EXPECT_EQ(ns.typeCount(), 4u);  // PInt16, PUInt32, float, PUInt8
    EXPECT_EQ(ns.memberCount(), 6u);
    EXPECT_EQ(ns.defaultObjectCount(), 0u);
    EXPECT_EQ(ns.defaultBytes(), 0u);
    // "m_shared" is stored once.
    std::string block(reinterpret_cast<const char*>(ns.nameBlock()), ns.nameBytes());
    EXPECT_EQ(block.find("m_shared"), block.rfind("m_shared"));
    // The derived class (id 1) names its parent's record.
    EXPECT_EQ(packer.classId(derived), 1u);
    EXPECT_EQ(ns.classWord(0, 0), packer.classId(base));

    PNamespaceMapping mapping(ns, rt.ns, true, false);
    mapping.computeConversionNeeds();
    EXPECT_EQ(mapping.changeFlags(), 0u);
    for (auto& cm : mapping.classes()) EXPECT_NE(cm.runtime, nullptr) << cm.name;

    // The same set again: same ids, same bytes.
    PTypeSet again{derived};
    std::vector<uint8_t> second;
    ASSERT_TRUE(packer.pack(again, second, nullptr, false));
    EXPECT_EQ(second, bytes);
    PType* t = nullptr;
    PClassDescriptor* c = nullptr;
    EXPECT_TRUE(packer.getTypeOrClassByID(packer.typeCount() + 1, &t, &c));
    EXPECT_EQ(c, derived);
}

TEST(NamespacePacker, BasicTypesDefaultsAndUnboundClasses) {
    Runtime rt;
    PNamespacePacker packer;
    PTypeSet basics{PTypeDefault<double>::GetType(), PTypeDefault<PChar>::GetType()};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(packer.pack(basics, bytes, nullptr, false));
    PackedNamespace ns(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(ns.isValid());
    EXPECT_EQ(ns.typeCount(), 2u);
    EXPECT_EQ(ns.classCount(), 0u);
    EXPECT_EQ(ns.defaultObjectCount(), 0u);
    EXPECT_EQ(ns.defaultBytes(), 0u);

    PClassDescriptor* loose = rt.cls("PackUnbound", 4, nullptr, false);
    PTypeSet bad{loose};
    std::vector<uint8_t> untouched = {1, 2, 3};
    EXPECT_FALSE(packer.pack(bad, untouched, nullptr, false));
    EXPECT_EQ(untouched.size(), 3u);

    // Every default object on request: written through the write mask.
    PClassDescriptor* withDefault = rt.cls("PackDefaults", 8);
    rt.member(withDefault, PTypeDefault<PUInt32>::GetType(), "m_a", 0);
    alignas(16) static unsigned char def[8], valid[8], mask[8];
    withDefault->setDefaultBuffer(def);
    withDefault->setValidationBuffer(valid);
    withDefault->setWriteMaskBuffer(mask);
    PTypeSet one{withDefault};
    ASSERT_TRUE(packer.pack(one, bytes, nullptr, true));
    PackedNamespace withDefaults(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(withDefaults.validate(), 0);
    EXPECT_EQ(withDefaults.defaultObjectCount(), 1u);
    EXPECT_EQ(withDefaults.defaultBytes(), 8u);
}

TEST(NamespacePacker, SubstitutedParents) {
    Runtime rt;
    PClassDescriptor* oldParent = rt.cls("SubOldParent", 4);
    PClassDescriptor* newParent = rt.cls("SubNewParent", 4);
    PClassDescriptor* child = rt.cls("SubChild", 8, oldParent);
    struct Table : PInstanceListConvert {
        PClassMappingEntry entries[2];
        const PClassMappingEntry* getClassMappings() override { return entries; }
    } table;
    table.entries[0] = {oldParent, newParent, nullptr};
    table.entries[1] = {nullptr, nullptr, nullptr};
    PNamespacePacker packer;
    PTypeSet set{child};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(packer.pack(set, bytes, nullptr, false, nullptr, &table));
    PackedNamespace ns(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(ns.validate(), 0);
    EXPECT_EQ(ns.findClass("SubOldParent"), -1);  // never pulled in
    const int32_t c = ns.findClass("SubChild");
    ASSERT_GE(c, 0);
    EXPECT_STREQ(ns.className(ns.classWord(uint32_t(c), 0) - 1), "SubNewParent");
}
