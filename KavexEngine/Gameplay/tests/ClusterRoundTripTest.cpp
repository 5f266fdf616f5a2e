// Occluders, triggers and receivers written by the cluster writer in the
// 32-bit layout and loaded back: the loaded objects equal what was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "Kavex/Geometry/PShape.h"
#include "Kavex/Occluders/POccluderGeometry.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using POccluderGeometry::POccluderGeometryObject;

namespace {

// The engine started as the game starts it: scene and scripting classes bound,
// the gameplay classes at their place.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    PScripting::PUtilityScripting::GetModule();
    PUtilitySerialization::GetModule();
    PScene::PUtilityScene::GetModule();
    PGameplay::Install();
    POccluderGeometry::Install();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), 0);
  }
  void TearDown() override { PEngine::Terminate(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class RoundTrip : public ::testing::Test {
 protected:
  // Writes the description and loads it; the lists in file order.
  std::vector<PInstanceList*> load(const std::string& description, PCluster& cluster) {
    kxcw::ClusterDesc desc;
    std::string error;
    EXPECT_TRUE(kxcw::ParseDescription(description.c_str(), desc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    PLogCapture log;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    loadClusterFromStream(stream, cluster);
    m_log = log.text;
    std::vector<PInstanceList*> lists;
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
    return lists;
  }
  std::string m_log;
};

std::string Hex(const void* data, size_t size) {
  std::string out;
  char byte[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
    out += byte;
  }
  return out;
}

// The unit cube with 8 shared corners.
void Cube(PShape& shape) {
  static const int loops[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  std::vector<float> positions;
  for (int v = 0; v < 8; ++v) positions.insert(positions.end(), {float(v & 1), float((v >> 1) & 1), float(v >> 2)});
  std::vector<uint32_t> indices;
  for (const auto& q : loops)
    indices.insert(indices.end(), {uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2]), uint32_t(q[0]), uint32_t(q[2]),
                                   uint32_t(q[3])});
  ASSERT_EQ(shape.setIndices(indices.data(), uint32_t(indices.size())), PE_NOERROR);
  ASSERT_EQ(shape.setVertices(positions.data(), 8, 2), PE_NOERROR);
}

TEST_F(RoundTrip, OccluderObjectsLoadAsWritten) {
  PShape shape;
  Cube(shape);
  PCluster made;
  POccluderGeometryObject* cube = POccluderGeometryObject::CreateFromShape(made, shape, 1e-4f);
  ASSERT_NE(cube, nullptr);
  ASSERT_EQ(cube->m_planeCount, 6u);
  ASSERT_EQ(cube->m_vertexCount, 8u);
  ASSERT_EQ(cube->m_edgeCount, 12u);
  const uint32_t planes = 64 * cube->planeGroupCount(), vertices = 16 * cube->m_vertexCount;
  const uint32_t total = 48 + POccluderGeometryObject::DataSize(6, 8, 12);

  // The object's own layout is the same in 32 and 64 bits (no pointers).
  const std::string description = R"(
class Vector3 size=16 align=16
  member m_elements float offset=0 fixed=4
end
class Point3 size=16 align=16
  member m_elements float offset=0 fixed=4
end
class Matrix4 size=64 align=4
  member m_elements float offset=0 fixed=16
end
class POccluderGeometryObject size=48 align=16 flags=4
  member m_planeCount PUInt32 offset=0
  member m_vertexCount PUInt32 offset=4
  member m_edgeCount PUInt32 offset=8
  member m_minBounds Vector3 offset=16
  member m_maxBounds Vector3 offset=32
end
list POccluderGeometryObject count=1
  bytes 0 )" + Hex(cube, total) + R"(
  child Matrix4 offset=48 count=)" + std::to_string(cube->planeGroupCount()) + R"(
  child Point3 offset=)" + std::to_string(48 + planes) + R"( count=8
  child PUInt8 offset=)" + std::to_string(48 + planes + vertices) + R"( count=48
end
)";
  PCluster cluster;
  std::vector<PInstanceList*> lists = load(description, cluster);
  ASSERT_EQ(lists.size(), 1u) << m_log;
  auto* loaded = reinterpret_cast<POccluderGeometryObject*>(lists[0]->getFirstObject());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(std::memcmp(loaded, cube, total), 0) << m_log;
  EXPECT_EQ(loaded->m_edgeCount, 12u);
  EXPECT_EQ(loaded->edgeVertices()[23], cube->edgeVertices()[23]);
}

TEST_F(RoundTrip, TriggersAndReceiversLoadAsWritten) {
  // 32-bit layout: pointers are 4 bytes, the receiver list a PSharray (empty
  // here: the writer has no member path for a fixup inside it); kinds are
  // stored by name.
  const char* description = R"(
class PMatrix4x3 size=48 align=4
  member m_elements float offset=0 fixed=12
end
class PWorldMatrix size=48 align=4
  member m_matrix PMatrix4x3 offset=0
end
class PComponent size=12 align=4
  member m_entity PEntity offset=4 pointer
  member m_next PComponent offset=0 pointer
  member m_componentType PClassDescriptor offset=8 pointer
end
class PTriggerReceiverComponent size=20 align=4 super=PComponent
  member m_receiverType PTriggerReceiverType offset=12 pointer
  member m_script PScript offset=16 pointer
end
class "PSharray<PTriggerReceiverComponent *>" size=8 align=4
  member m_count PUInt32 offset=0
  member m_u PTriggerReceiverComponent offset=4 pointer dynamic flags=0x40
end
class PTrigger size=64 align=4
  member m_type PTriggerType offset=0 pointer
  member m_triggerReceivers "PSharray<PTriggerReceiverComponent *>" offset=4
  member m_localToWorldMatrix PWorldMatrix offset=12 pointer
  member m_previousLocalToWorldMatrix PWorldMatrix offset=16
end
list PTriggerReceiverComponent count=1
end
list PWorldMatrix count=1
  object 0 m_matrix.m_elements[0]=2 m_matrix.m_elements[4]=3 m_matrix.m_elements[8]=4 m_matrix.m_elements[9]=7
end
list PTrigger count=1
  object 0 m_previousLocalToWorldMatrix.m_matrix.m_elements[11]=5
end
user PTriggerReceiverType text=Switch
user PTriggerType text=Door
pointer 0 0 m_receiverType user=0
pointer 2 0 m_type user=1
pointer 2 0 m_localToWorldMatrix target=1:0
)";
  PCluster cluster;
  std::vector<PInstanceList*> lists = load(description, cluster);
  ASSERT_EQ(lists.size(), 3u) << m_log;
  auto* receiver = reinterpret_cast<PTriggerReceiverComponent*>(lists[0]->getFirstObject());
  auto* world = reinterpret_cast<PWorldMatrix*>(lists[1]->getFirstObject());
  auto* trigger = reinterpret_cast<PTrigger*>(lists[2]->getFirstObject());
  ASSERT_TRUE(receiver && world && trigger);
  EXPECT_EQ(receiver->m_receiverType, PNamedSemanticDynamic<PGameplay::PTriggerReceiverType>::FindOrCreateDynamic(
                                          "Switch")) << m_log;
  EXPECT_EQ(receiver->m_script, nullptr);
  EXPECT_EQ(&receiver->getComponentType(), PTriggerReceiverComponent::GetClassDescriptor());
  EXPECT_TRUE(trigger->isTriggerType("Door")) << m_log;
  EXPECT_EQ(trigger->m_triggerReceivers.getCount(), 0u);
  EXPECT_EQ(trigger->m_localToWorldMatrix, world);
  const float* m = reinterpret_cast<const float*>(&world->m_matrix);
  EXPECT_EQ(m[0], 2.0f);
  EXPECT_EQ(m[9], 7.0f);
  EXPECT_EQ(reinterpret_cast<const float*>(&trigger->m_previousLocalToWorldMatrix.m_matrix)[11], 5.0f);
}

}  // namespace
