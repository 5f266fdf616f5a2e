// Network records and morph weights loaded from clusters written by the
// cluster writer in the 32-bit layout: modifiers stored by name resolve to
// the registered ones, arrays stay in cluster storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/DynamicGeometry/PModifierNetworkDynamicMesh.h"
#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace PDynamicGeometry;
using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Offsets follow 4-byte pointers, so an array takes 8 bytes and m_inputs.m_els lies at 12 + 4 = 16
// in a slot. The integers are pairs of m_source and m_stream: the first four belong to slot 0 and
// fill 32 bytes, which is why slot 1's three pairs start at offset 32. Slot 2 has no inputs.
const char* kClasses = R"(
class PArray<float> size=8
  member m_count PUInt32 offset=0
  member m_els float offset=4 dynamic
end
class PMorphModifierWeightsUserDataObject size=8
  member m_weights PArray<float> offset=0
end
class PRenderStreamInput size=8
  member m_source PInt32 offset=0
  member m_stream PInt32 offset=4
end
class PArray<PRenderStreamInput> size=8
  member m_count PUInt32 offset=0
  member m_els PRenderStreamInput offset=4 dynamic
end
class PModifierAndInputs size=20
  member m_modifier PModifier offset=0 pointer
  member m_persistentStateOffset PUInt32 offset=4
  member m_stateBlockOffset PUInt32 offset=8
  member m_inputs PArray<PRenderStreamInput> offset=12
end
list PMorphModifierWeightsUserDataObject count=1
  object 0 m_weights.m_count=3
  arrays-of float 0.25 0.5 0.75
end
list PModifierAndInputs count=3
  object 0 m_inputs.m_count=4
  object 1 m_stateBlockOffset=16 m_inputs.m_count=3
  arrays-of PInt32 -1 0 -1 1 -1 2 -1 3 0 1 -1 4 -1 5
end
user PModifier text=Skin
user PModifier text=Morph33
user PModifier text=NoSuchModifier
array 0 0 @4 count=3 offset=0
pointer 1 0 m_modifier user=0
pointer 1 1 m_modifier user=1
pointer 1 2 m_modifier user=2
array 1 0 @16 count=4 offset=0
array 1 1 @16 count=3 offset=32
)";

class NetworkCluster : public ::testing::Test {
 protected:
  // Runs before each test. The built-in modifiers must be registered before a cluster loads, or
  // the names stored in it would find nothing.
  void SetUp() override {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    ASSERT_EQ(PUtilityDynamicGeometry::GetModule().initialize(), PE_NOERROR);
  }
  void TearDown() override { PUtilityDynamicGeometry::GetModule().terminate(); }  // Writes a cluster from its text description and loads it back; the
  // cluster's instance lists in order.
  void load(const char* description, PCluster& cluster, std::vector<PInstanceList*>& lists) {
    kxcw::ClusterDesc desc;
    std::string error;
    // A fatal assertion leaves only this helper, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(kxcw::ParseDescription(description, desc, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    // The byte buffer ends with this function, while the tests read the loaded objects after it
    // returns, so those must lie in the cluster's own storage.
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    loadClusterFromStream(stream, cluster);
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
  }
};

TEST_F(NetworkCluster, SlotsAndWeightsRoundTrip) {
  PCluster cluster;
  // The captured log is added to failure messages, to show what the loader reported.
  PLogCapture log;
  std::vector<PInstanceList*> lists;
  ASSERT_NO_FATAL_FAILURE(load(kClasses, cluster, lists));
  ASSERT_EQ(lists.size(), 2u) << log.text;

  auto* weights = reinterpret_cast<PMorphModifierWeightsUserDataObject*>(lists[0]->getStorage());
  ASSERT_EQ(weights->m_weights.getCount(), 3u) << log.text;
  // Not owned means that the array still points into cluster storage instead of a heap copy.
  EXPECT_FALSE(weights->m_weights.isOwned());
  // 0.75 is exact in binary floating point, so a plain comparison works.
  EXPECT_EQ(weights->m_weights[2], 0.75f);

  auto* slots = reinterpret_cast<PModifierAndInputs*>(lists[1]->getStorage());
  // The loaded pointer must be the very modifier registered under that name, not a copy of it.
  EXPECT_EQ(slots[0].m_modifier, PModifier::GetType()->getSemanticForString("Skin")) << log.text;
  EXPECT_EQ(slots[1].m_modifier, PModifier::GetType()->getSemanticForString("Morph33"));
  EXPECT_EQ(slots[2].m_modifier, nullptr);  // a name nobody registered
  EXPECT_EQ(slots[1].m_stateBlockOffset, 16u);
  ASSERT_EQ(slots[1].m_inputs.getCount(), 3u);
  EXPECT_EQ(slots[1].m_inputs[0].m_source, 0);
  EXPECT_EQ(slots[1].m_inputs[0].m_stream, 1);
  EXPECT_EQ(slots[1].m_inputs[2].m_stream, 5);

  // A network over the loaded slots compiles: "Skin" then "Morph33" fed by
  // Skin's normal output and two network inputs.
  PModifierNetwork net;
  // Wraps the loaded slots without copying them. Only the first two are taken, as the third has no
  // modifier.
  net.m_modifiers.setToExternalArrayWrapper(slots, 2);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  // Slot 0 has four network inputs and slot 1 has two; slot 1's other input reads stream 1 of slot
  // 0 and is not counted, so 4 + 2 = 6.
  EXPECT_EQ(net.m_inputs.getCount(), 6u);
  EXPECT_EQ(net.m_infoPacket->m_modifierCodeCount, 2u);
  // Detaches the slots before net is destroyed, since they belong to the cluster.
  net.m_modifiers.setToExternalArrayWrapper(nullptr, 0);
}

// A network instance with its persistent state, an instance input and a
// packet input, in the 32-bit layout.
TEST_F(NetworkCluster, InstanceRecordsRoundTrip) {
  // The instance record is 4 bytes of pointer and two 8-byte arrays, 20 in all. Its persistent
  // state is two 16-byte values written out byte by byte. No line sets the network pointer, which
  // is why it is expected to load as null.
  const char* description = R"(
class PRenderStreamInput size=8
  member m_source PInt32 offset=0
  member m_stream PInt32 offset=4
end
class PRenderStream size=8
  member m_dataBlock PDynamicDataBlock offset=0 pointer
  member m_vertexStream PVertexStream offset=4 pointer
end
class PModifierNetworkInstanceInput size=20 super=PRenderStreamInput
  member m_elementSize PUInt32 offset=8
  member m_renderStream PRenderStream offset=12
end
class PModifierNetworkInstancePacketInput size=8
  member m_source PUInt32 offset=0
  member m_list PUInt32 offset=4
end
class "PArray<PBase *>" size=8
  member m_count PUInt32 offset=0
  member m_els PBase offset=4 pointer dynamic
end
class "PArray<PUInt128>" size=8
  member m_count PUInt32 offset=0
  member m_els PUInt128 offset=4 dynamic
end
class PModifierNetworkInstance size=20
  member m_modifierNetwork PModifierNetwork offset=0 pointer
  member m_modifierUserData "PArray<PBase *>" offset=4
  member m_persistentState "PArray<PUInt128>" offset=12
end
list PModifierNetworkInstanceInput count=2
  object 0 m_source=2 m_stream=1 m_elementSize=12
  object 1 m_elementSize=4
end
list PModifierNetworkInstancePacketInput count=1
  object 0 m_source=5 m_list=7
end
list PModifierNetworkInstance count=1
  object 0 m_persistentState.m_count=2
  arrays 01000000000000000000000000000000 02000000000000000000000000000003
end
array 2 0 m_persistentState.m_els count=2 offset=0
)";
  PCluster cluster;
  PLogCapture log;
  std::vector<PInstanceList*> lists;
  ASSERT_NO_FATAL_FAILURE(load(description, cluster, lists));
  ASSERT_EQ(lists.size(), 3u) << log.text;

  auto* inputs = static_cast<PModifierNetworkInstanceInput*>(lists[0]->getObject(0));
  EXPECT_EQ(inputs->m_source, 2);
  EXPECT_EQ(inputs->m_stream, 1);
  EXPECT_EQ(inputs->m_elementSize, 12u);
  // The description sets no data block for this input, so the nested stream's pointer must be
  // null.
  EXPECT_EQ(inputs->m_renderStream.m_dataBlock, nullptr);
  auto* second = static_cast<PModifierNetworkInstanceInput*>(lists[0]->getObject(1));
  EXPECT_EQ(second->m_elementSize, 4u);
  EXPECT_EQ(second->m_source, 0) << "the file's value, not the constructor's";
  auto* packet = static_cast<PModifierNetworkInstancePacketInput*>(lists[1]->getObject(0));
  EXPECT_EQ(packet->m_source, 5u);
  EXPECT_EQ(packet->m_list, 7u);

  auto* instance = static_cast<PModifierNetworkInstance*>(lists[2]->getObject(0));
  ASSERT_EQ(instance->m_persistentState.getCount(), 2u) << log.text;
  EXPECT_FALSE(instance->m_persistentState.isOwned());
  // The elements are 16 bytes wide and must be aligned to 16 even though they lie inside cluster
  // storage.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(instance->m_persistentState.m_els) % 16, 0u);
  EXPECT_EQ(instance->m_persistentState[0], (PUInt128{1, 0}));
  // The last byte of the second value is 03. In little-endian order it is the top byte of the
  // upper 64-bit half, hence 0x03 followed by fourteen zero digits.
  EXPECT_EQ(instance->m_persistentState[1], (PUInt128{2, 0x0300000000000000ull}));
  EXPECT_EQ(instance->m_modifierNetwork, nullptr);
}

}  // namespace
