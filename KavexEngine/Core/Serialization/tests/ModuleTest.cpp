// The serialization module: reflected header classes, the initialised flag
// and the registry of other platforms' layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PDynamicClassDescriptorMap.h"
#include "Kavex/Serialization/PNamespacePacker.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using namespace Kavex::PSerialization::PBinary::PInternal;

TEST(SerializationModule, HeaderClassesAndDefaults) {
    PType::RegisterBasicTypes();
    ASSERT_EQ(PUtilitySerialization::GetModule().initialize(), 0);
    EXPECT_TRUE(PUtilitySerialization::IsInitialized());

    PClassDescriptor* header = PClusterHeader::GetClassDescriptor();
    ASSERT_TRUE(header->isBound());
    EXPECT_EQ(header->getSize(), 84u);
    EXPECT_EQ(PClusterHeaderBase::GetClassDescriptor()->getSize(), 72u);
    EXPECT_EQ(PInstanceListHeader::GetClassDescriptor()->getSize(), 36u);
    EXPECT_EQ(PType::FindType("PClusterHeaderGL"), PClusterHeaderGL::GetClassDescriptor());

    // A default header: the magic, 84, then nineteen zero words.
    const uint8_t* def = header->getDefaultBuffer();
    ASSERT_NE(def, nullptr);
    uint32_t words[21];
    std::memcpy(words, def, sizeof words);
    EXPECT_EQ(words[0], kClusterMagic);
    EXPECT_EQ(words[1], 84u);
    for (int i = 2; i < 21; ++i) EXPECT_EQ(words[i], 0u) << i;

    // Members in declaration order.
    std::vector<std::string> names;
    PClusterHeaderBase::GetClassDescriptor()->foreachDataMember(
        [&](PClassDataMember* m) { names.push_back(m->getName()); });
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names[2], "m_instanceListCount");
    EXPECT_EQ(names[3], "m_packedNamespaceSize");
    EXPECT_EQ(names[16], "m_platformID");
    EXPECT_EQ(names[17], "m_physicsEngineID");
    EXPECT_EQ(header->findDataMember("m_maxTextureBufferSize")->m_offset, 80u);
    EXPECT_EQ(header->findDataMember("m_platformID")->m_offset, 12u);
    EXPECT_EQ(header->findDataMember("m_platformID")->getFlags(), 8u);

    // Byte swapping goes member by member through the descriptor.
    PClusterHeader h;
    h.m_totalDataSize = 0x11223344;
    header->swapEndianness(&h, true);
    EXPECT_EQ(h.m_totalDataSize, 0x44332211u);
    EXPECT_EQ(h.m_kavexMarker, SwapU32(kClusterMagic));

    ASSERT_EQ(PUtilitySerialization::GetModule().terminate(), 0);
    EXPECT_FALSE(PUtilitySerialization::IsInitialized());
}

TEST(SerializationModule, PlatformLayoutRegistry) {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    kxcw::ClusterDesc desc;
    std::string error;
    ASSERT_TRUE(kxcw::ParseDescription("class PlatformThing size=8\n member m_a PUInt32 offset=4\nend\n", desc, error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error));
    const uint32_t nsSize = LoadU32(bytes.data() + 8);
    const uint8_t* ns = bytes.data() + 84;

    EXPECT_EQ(PClassLayoutForPlatform::Register(0x50533350, 4, ns, nsSize), 0);
    EXPECT_EQ(PClassLayoutForPlatform::Register(0x50533350, 4, ns, nsSize), 18);
    EXPECT_TRUE(PClassLayoutForPlatform::IsRegistered(0x50533350));
    // The other byte order is accepted; a damaged namespace is not.
    std::vector<uint8_t> swapped(ns, ns + nsSize);
    PackedNamespace::swapFromNative(swapped.data(), nsSize);
    EXPECT_EQ(PClassLayoutForPlatform::Register(7, 8, swapped.data(), nsSize), 0);
    std::vector<uint8_t> broken(ns, ns + nsSize);
    broken[4] ^= 1;
    EXPECT_EQ(PClassLayoutForPlatform::Register(8, 4, broken.data(), nsSize), 9);
    EXPECT_FALSE(PClassLayoutForPlatform::IsRegistered(8));
    {
        PFailingAllocations failing(0);  // every engine allocation fails
        EXPECT_EQ(PClassLayoutForPlatform::Register(9, 4, ns, nsSize), 13);
        EXPECT_GT(failing.injected(), 0);
    }
    EXPECT_FALSE(PClassLayoutForPlatform::IsRegistered(9));

    // The header classes are mapped; their sizes come from the records.
    PSerializedClassLayoutInterface layout(PClassLayoutForPlatform::Find(0x50533350));
    EXPECT_EQ(layout.getPointerSize(), 4u);
    EXPECT_EQ(layout.getSizeOfType(PClusterHeader::GetClassDescriptor()), 84u);
    EXPECT_EQ(layout.getSizeOfType(PTypeDefault<double>::GetType()), 8u);
    PSerializedClassLayoutInterface none(nullptr);
    EXPECT_EQ(none.getPointerSize(), 4u);

    EXPECT_EQ(PClassLayoutForPlatform::Unregister(12345), 19);
    EXPECT_EQ(PClassLayoutForPlatform::Unregister(7), 0);
    PUtilitySerialization::GetModule().terminate();  // releases the rest
    EXPECT_FALSE(PClassLayoutForPlatform::IsRegistered(0x50533350));
}

TEST(SerializationModule, DynamicClassCopiesForAnotherPlatform) {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    kxcw::ClusterDesc desc;
    std::string error;
    ASSERT_TRUE(kxcw::ParseDescription("type PUInt32\n", desc, error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error));
    ASSERT_EQ(PClassLayoutForPlatform::Register(0x33323032, 4, bytes.data() + 84, LoadU32(bytes.data() + 8)), 0);
    PClassLayoutForPlatform* platform = PClassLayoutForPlatform::Find(0x33323032);
    ASSERT_NE(platform, nullptr);

    PNamespace ns;
    auto* key = new PClassDescriptorDynamic(&ns, "DynPacked", PBase::GetClassDescriptor());
    key->setBound();
    ASSERT_NE(key->addDataMember("m_link", PClusterHeader::GetClassDescriptor(), PClassMember::FlagPointer), nullptr);
    ASSERT_NE(key->addDataMember("m_value", PTypeDefault<PUInt32>::GetType(), 0), nullptr);
    EXPECT_EQ(key->getSize(), sizeof(void*) + 4 + (sizeof(void*) == 8 ? 4 : 0));

    PDynamicClassDescriptorMap map;
    PSerializedClassLayoutInterface layout(platform);
    ASSERT_EQ(map.add(key, &layout), 0);
    EXPECT_EQ(map.findByName("DynPacked"), key);
    EXPECT_EQ(map.findByName("Other"), nullptr);
    ASSERT_NE(map.findCopy(key), nullptr);
    EXPECT_EQ(map.findCopy(key)->getSize(), 8u);  // 4-byte pointer + PUInt32
    EXPECT_EQ(map.findClassMapping(key), nullptr);  // not built yet
    ASSERT_EQ(map.buildMapping(*platform), 0);
    auto* cm = map.findClassMapping(key);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->fileSize(), 8u);
    EXPECT_EQ(cm->members[0].word(3), 4u);

    // The packer writes the copy's layout for the dynamic class.
    PBase::BindClassDescriptor();
    PNamespacePacker packer;
    PTypeSet set;
    ASSERT_EQ(set.insert(key), 0);
    PArray<uint8_t> packed;
    ASSERT_NE(packer.pack(nullptr, set, &packed, platform->mapping(), &map, false), nullptr);
    PackedNamespace view(packed.begin(), packed.getCount());
    ASSERT_EQ(view.validate(), 0);
    const int32_t c = view.findClass("DynPacked");
    ASSERT_GE(c, 0);
    EXPECT_EQ(view.classFileSize(uint32_t(c)), 8u);
    EXPECT_EQ(PClassLayoutForPlatform::Unregister(0x33323032), 0);
}

// A dynamic class loaded from a file with 4-byte pointers is laid out here
// with native pointers, so its copy for a 4-byte platform puts the member
// behind the pointer elsewhere than the class itself does. Packing for that
// platform converts the class's default object member by member: each value
// is read where the class keeps it and written where the copy's layout has
// it, which gives back the file's own default object.
TEST(SerializationModule, LoadedDynamicClassDefaultsPackedForAnotherPlatform) {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    PBase::BindClassDescriptor();
    kxcw::ClusterDesc desc;
    std::string error;
    ASSERT_TRUE(kxcw::ParseDescription("class DynLinked size=12 super=PBase flags=1\n"
                                       " member m_link PBase offset=0 pointer\n"
                                       " member m_value PUInt32 offset=4\n"
                                       " member m_scale float offset=8\n"
                                       " default 00000000 2a000000 0000c03f\n"
                                       "end\n"
                                       "list DynLinked count=1\n object 0 m_value=5\nend\n",
                                       desc, error))
        << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    PCluster cluster;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(loadClusterFromStream(stream, cluster), 0);
    auto* made = static_cast<PClassDescriptorDynamic*>(cluster.getNamespace().getClassDescriptor("DynLinked"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isDynamic());
    PClassDataMember* value = made->findOwnDataMember("m_value");
    PClassDataMember* scale = made->findOwnDataMember("m_scale");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(scale, nullptr);
    // Loaded: the file's default values, behind a native pointer.
    const auto* def = reinterpret_cast<const PBase*>(made->getDefaultBuffer() + made->m_offsetToBaseInAllocatedBlock);
    uint32_t v = 0;
    float f = 0;
    std::memcpy(&v, value->getAddress(def), 4);
    std::memcpy(&f, scale->getAddress(def), 4);
    EXPECT_EQ(v, 42u);
    EXPECT_EQ(f, 1.5f);

    // The platform: the file's own namespace, with 4-byte pointers.
    ASSERT_EQ(PClassLayoutForPlatform::Register(0x34425450, 4, bytes.data() + 84, LoadU32(bytes.data() + 8)), 0);
    PClassLayoutForPlatform* platform = PClassLayoutForPlatform::Find(0x34425450);
    ASSERT_NE(platform, nullptr);
    PDynamicClassDescriptorMap map;
    PSerializedClassLayoutInterface layout(platform);
    ASSERT_EQ(map.add(made, &layout), 0);
    PClassDescriptorDynamic* copy = map.findCopy(made);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->findOwnDataMember("m_value")->m_offset, value->m_offset) << "the layouts must differ here";
    ASSERT_EQ(map.buildMapping(*platform), 0);

    PNamespacePacker packer;
    PTypeSet set;
    ASSERT_EQ(set.insert(made), 0);
    PArray<uint8_t> packed;
    ASSERT_NE(packer.pack(nullptr, set, &packed, platform->mapping(), &map, false), nullptr);
    PackedNamespace view(packed.begin(), packed.getCount());
    ASSERT_EQ(view.validate(), 0);
    const int32_t c = view.findClass("DynLinked");
    ASSERT_GE(c, 0);
    ASSERT_EQ(view.classFileSize(uint32_t(c)), 12u);
    const uint8_t* packedDefault = view.defaultObject(uint32_t(c));
    ASSERT_NE(packedDefault, nullptr);
    // Each member's value at the offset its packed record gives.
    const uint8_t* classBase =
        packedDefault + int32_t(view.classWord(uint32_t(c), 6)) - int32_t(view.classWord(uint32_t(c), 5));
    const uint32_t first = view.firstMemberOfClass(uint32_t(c));
    ASSERT_EQ(view.classWord(uint32_t(c), 3), 3u);
    for (uint32_t m = first; m < first + 3; ++m) {
        const std::string name = view.memberName(m);
        SCOPED_TRACE(name);
        uint32_t word = 0xFFFFFFFF;
        std::memcpy(&word, classBase + view.memberWord(m, 2), 4);
        if (name == "m_link") {
            EXPECT_EQ(word, 0u);
        } else if (name == "m_value") {
            EXPECT_EQ(word, 42u);
        } else {
            std::memcpy(&f, &word, 4);
            EXPECT_EQ(f, 1.5f);
        }
    }
    // Which is the file's own default object.
    const uint8_t fileDefault[12] = {0, 0, 0, 0, 0x2a, 0, 0, 0, 0, 0, 0xc0, 0x3f};
    EXPECT_EQ(std::memcmp(packedDefault, fileDefault, sizeof fileDefault), 0);
    EXPECT_EQ(PClassLayoutForPlatform::Unregister(0x34425450), 0);
}
