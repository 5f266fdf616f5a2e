// Namespace packing from run-time classes, read back by the mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PMemoryTesting.h"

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
// Packs a working set of `types` into `out`; the packing's answer.
uint8_t* packSet(PNamespacePacker& packer, std::initializer_list<PType*> types, PArray<uint8_t>* out,
                 bool storeAllDefaults = false, PInstanceListConvert* substitution = nullptr) {
    PTypeSet set;
    for (PType* t : types) EXPECT_EQ(set.insert(t), 0);
    uint8_t* packed = packer.pack(substitution, set, out, nullptr, nullptr, storeAllDefaults);
    if (packed) {
        EXPECT_EQ(set.getCount(), 0u);
    }
    return packed;
}
bool sameBytes(const PArray<uint8_t>& a, const PArray<uint8_t>& b) {
    return a.getCount() == b.getCount() && std::memcmp(a.begin(), b.begin(), a.getCount()) == 0;
}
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
    PArray<uint8_t> bytes;
    uint8_t* packed = packSet(packer, {derived}, &bytes);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed, bytes.begin());  // the output array's storage
    PackedNamespace ns(bytes.begin(), bytes.getCount());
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
    PArray<uint8_t> second;
    ASSERT_NE(packSet(packer, {derived}, &second), nullptr);
    EXPECT_TRUE(sameBytes(second, bytes));
    PType* t = nullptr;
    PClassDescriptor* c = nullptr;
    EXPECT_TRUE(packer.getTypeOrClassByID(packer.typeCount() + 1, &t, &c));
    EXPECT_EQ(c, derived);
}

TEST(NamespacePacker, BasicTypesDefaultsAndUnboundClasses) {
    Runtime rt;
    PNamespacePacker packer;
    // Without an output array: a block of its own, 4-byte aligned.
    uint8_t* block = packSet(packer, {PTypeDefault<double>::GetType(), PTypeDefault<PChar>::GetType()}, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4, 0u);
    PackedNamespace ns(block, 32 + 4 * 2 + uint32_t(std::strlen("double") + std::strlen("PChar") + 2));
    ASSERT_TRUE(ns.isValid());
    EXPECT_EQ(ns.typeCount(), 2u);
    EXPECT_EQ(ns.classCount(), 0u);
    EXPECT_EQ(ns.defaultObjectCount(), 0u);
    EXPECT_EQ(ns.defaultBytes(), 0u);
    PMemory::Free(block);

    PClassDescriptor* loose = rt.cls("PackUnbound", 4, nullptr, false);
    PArray<uint8_t> untouched;
    ASSERT_EQ(untouched.resize(3), 0);
    EXPECT_EQ(packSet(packer, {loose}, &untouched), nullptr);
    EXPECT_EQ(untouched.getCount(), 3u);

    // Every default object on request: written through the write mask.
    PClassDescriptor* withDefault = rt.cls("PackDefaults", 8);
    rt.member(withDefault, PTypeDefault<PUInt32>::GetType(), "m_a", 0);
    alignas(16) static unsigned char def[8], valid[8], mask[8];
    withDefault->setDefaultBuffer(def);
    withDefault->setValidationBuffer(valid);
    withDefault->setWriteMaskBuffer(mask);
    PArray<uint8_t> bytes;
    ASSERT_NE(packSet(packer, {withDefault}, &bytes, true), nullptr);
    PackedNamespace withDefaults(bytes.begin(), bytes.getCount());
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
    PArray<uint8_t> bytes;
    ASSERT_NE(packSet(packer, {child}, &bytes, false, &table), nullptr);
    PackedNamespace ns(bytes.begin(), bytes.getCount());
    ASSERT_EQ(ns.validate(), 0);
    EXPECT_EQ(ns.findClass("SubOldParent"), -1);  // never pulled in
    const int32_t c = ns.findClass("SubChild");
    ASSERT_GE(c, 0);
    EXPECT_STREQ(ns.className(ns.classWord(uint32_t(c), 0) - 1), "SubNewParent");
}

// Each allocation a packing makes (the two id maps, the classes in id order,
// the name cache, the member ids, the output) failing in turn gives null and
// leaves the output array as it was; the same packer then packs the set whole.
TEST(NamespacePacker, AFailedAllocationGivesNullAndTheNextPackingIsWhole) {
    Runtime rt;
    // The first basic type is met in a class pulled in by a member: a packing
    // that fails there has given that class its id already.
    PClassDescriptor* base = rt.cls("FailBase", 4);
    PClassDescriptor* part = rt.cls("FailPart", 8);
    rt.member(part, PTypeDefault<float>::GetType(), "m_f", 0);
    rt.member(part, PTypeDefault<PInt16>::GetType(), "m_s", 4);
    PClassDescriptor* derived = rt.cls("FailDerived", 16, base);
    rt.member(derived, part, "m_part", 4);

    PArray<uint8_t> reference;
    {
        PNamespacePacker packer;
        ASSERT_NE(packSet(packer, {derived}, &reference), nullptr);
    }
    int64_t failedPackings = 0;
    for (int64_t k = 0; k < 500; ++k) {
        SCOPED_TRACE(k);
        PNamespacePacker packer;
        PTypeSet set;
        ASSERT_EQ(set.insert(derived), 0);
        PArray<uint8_t> output;
        ASSERT_EQ(output.resize(3), 0);
        output[0] = 7;
        uint8_t* const before = output.begin();
        uint8_t* result = nullptr;
        int64_t injected = 0;
        {
            PFailingAllocations failing(k, 1);
            result = packer.pack(nullptr, set, &output, nullptr, nullptr, false);
            injected = failing.injected();
        }
        if (injected == 0) {
            ASSERT_EQ(result, output.begin());
            EXPECT_TRUE(sameBytes(output, reference));
            break;
        }
        ++failedPackings;
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(output.getCount(), 3u);
        EXPECT_EQ(output.begin(), before);
        EXPECT_EQ(output[0], 7);

        PArray<uint8_t> bytes;
        ASSERT_NE(packSet(packer, {derived}, &bytes), nullptr);
        PackedNamespace ns(bytes.begin(), bytes.getCount());
        ASSERT_EQ(ns.validate(), 0);
        EXPECT_EQ(ns.classCount(), 3u);
        EXPECT_EQ(ns.typeCount(), 2u);
        EXPECT_EQ(ns.memberCount(), 3u);
        for (uint32_t m = 0; m < ns.memberCount(); ++m)
            EXPECT_NE(ns.memberWord(m, 1), 0xFFFFFFFFu) << ns.memberName(m);
    }
    EXPECT_GE(failedPackings, 5);  // the type, class and member id maps, the name cache, the output
}
