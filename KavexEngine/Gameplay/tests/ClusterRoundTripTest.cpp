// Occluders, triggers and receivers written by the cluster writer in the
// 32-bit layout and loaded back: the loaded objects equal what was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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
#include "clusterwriter/ObjectWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using POccluderGeometry::POccluderGeometryObject;

namespace {

// The engine started as the game starts it: scene and scripting classes bound,
// the gameplay classes at their place.
class EngineEnvironment : public ::testing::Environment {
 public:
  // Order matters: Install registers the gameplay binders that Initialize then runs, and the
  // worker thread count is set before the engine starts.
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
// Initialising this constant registers the environment before the tests run; GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class RoundTrip : public ::testing::Test {
 protected:
  // Writes the description and loads it; the lists in file order.
  std::vector<PInstanceList*> load(const std::string& description, PCluster& cluster) {
    // Uses EXPECT rather than ASSERT because the fatal form needs a function returning void. A
    // failed load is not an error here: m_result and m_log keep the outcome for the test to judge.
    kxcw::ClusterDesc desc;
    std::string error;
    EXPECT_TRUE(kxcw::ParseDescription(description.c_str(), desc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    PLogCapture log;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    m_result = loadClusterFromStream(stream, cluster);
    // Copied out because the capture ends with this function. The lists returned belong to the
    // caller's cluster, which must stay alive while they are used.
    m_log = log.text;
    std::vector<PInstanceList*> lists;
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
    return lists;
  }
  std::string m_log;
  PResult m_result = 0;
};

std::string Hex(const void* data, size_t size) {
  std::string out;
  // Two digits and the terminator. The cast to unsigned char below keeps bytes from 0x80 up from
  // being sign-extended; the bytes 0x0f, 0xa0 become "0fa0".
  char byte[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
    out += byte;
  }
  return out;
}

// The unit cube with 8 shared corners.
void Cube(PShape& shape) {
  // Corner v has x in bit 0, y in bit 1 and z in bit 2, so corner 5 is (1, 0, 1). Each loop runs
  // counter-clockwise seen from outside: 1, 3, 7, 5 is the x = 1 face with its normal along +x.
  static const int loops[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  std::vector<float> positions;
  for (int v = 0; v < 8; ++v) positions.insert(positions.end(), {float(v & 1), float((v >> 1) & 1), float(v >> 2)});
  std::vector<uint32_t> indices;
  // Splits a quad along its first diagonal: 1, 3, 7, 5 becomes the triangles 1, 3, 7 and 1, 7, 5,
  // which makes 12 triangles and 36 indices in all.
  for (const auto& q : loops)
    indices.insert(indices.end(), {uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2]), uint32_t(q[0]), uint32_t(q[2]),
                                   uint32_t(q[3])});
  ASSERT_EQ(shape.setIndices(indices.data(), uint32_t(indices.size())), PE_NOERROR);
  ASSERT_EQ(shape.setVertices(positions.data(), 8, 2), PE_NOERROR);
}

// The trigger and its receivers in the 32-bit layout.
const std::string kTriggerClasses32 = std::string(kxcw::kWorldMatrixClasses32) + R"(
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
)";

// An occluder is one block: a 48-byte header followed by planes, vertices and edge data. The test
// writes the live object's bytes as they stand, declares the trailing arrays as children at their
// offsets, and expects the same bytes back.
TEST_F(RoundTrip, OccluderObjectsLoadAsWritten) {
  PShape shape;
  Cube(shape);
  PCluster made;
  POccluderGeometryObject* cube = POccluderGeometryObject::CreateFromShape(made, shape, 1e-4f);
  ASSERT_NE(cube, nullptr);
  // The 12 triangles come back as 6 planes and 12 edges: coplanar pairs are merged and their
  // diagonals dropped. 8 - 12 + 6 = 2, as Euler's formula wants for a closed convex solid.
  ASSERT_EQ(cube->m_planeCount, 6u);
  ASSERT_EQ(cube->m_vertexCount, 8u);
  ASSERT_EQ(cube->m_edgeCount, 12u);
  // Sizes must agree with the child entries below: one 64-byte Matrix4 per plane group and one
  // 16-byte Point3 per vertex, 8 * 16 = 128 bytes. The edge data starts at 48 + planes + 128 and
  // takes 48 bytes for 12 edges.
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
  // Index 23 is the last of 12 * 2 edge vertices; reading it through the accessor checks that the
  // array is found from the loaded object as it is from the live one.
  EXPECT_EQ(loaded->edgeVertices()[23], cube->edgeVertices()[23]);
}

// In the pointer statements the first two numbers are list and object, and user=1 means the second
// user entry: "pointer 2 0 m_type user=1" gives the trigger the kind "Door".
TEST_F(RoundTrip, TriggersAndReceiversLoadAsWritten) {
  // 32-bit layout: pointers are 4 bytes, the receiver list a PSharray (empty
  // here, filled in the next test); kinds are stored by name.
  const std::string description = std::string(kTriggerClasses32) + R"(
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
  // A kind is one shared value per name, so equal addresses show that the loader resolved the text
  // to the registered value.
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
  // The embedded matrix fills the trigger from offset 16 to its end at 64, which is 48 bytes or 12
  // floats, so element 11 is the very last one.
  EXPECT_EQ(reinterpret_cast<const float*>(&trigger->m_previousLocalToWorldMatrix.m_matrix)[11], 5.0f);
}

// Three receivers (list 0), a world matrix (list 1) and one trigger (list 2)
// whose receiver list is filled by fixups aimed inside the embedded
// container ("m_triggerReceivers.m_u"): one pointer held in place, or slots
// the loader provides. `fixups` are the statements after the lists.
std::string ReceiverListDescription(uint32_t count, uint32_t slots, const std::string& fixups) {
  // count is what the file states in m_count, slots what it reserves for pointers outside the
  // object: 1 and 0 for a pointer held in place, 3 and 3 for three receivers. Receiver 1 is given
  // no kind and keeps the class default.
  return std::string(kTriggerClasses32) + R"(
list PTriggerReceiverComponent count=3
end
list PWorldMatrix count=1
end
list PTrigger count=1 pointers-in-arrays=)" + std::to_string(slots) + R"(
  object 0 m_triggerReceivers.m_count=)" + std::to_string(count) + R"(
end
user PTriggerReceiverType text=Switch
user PTriggerReceiverType text=Lamp
pointer 0 0 m_receiverType user=0
pointer 0 2 m_receiverType user=1
)" + fixups;
}

std::string ReceiverFixups(const std::vector<uint32_t>& receivers) {
  std::string out;
  // For {2, 0} this yields a pointer-array with count=2, then target=0:2 at index 0 and target=0:0
  // at index 1. A single receiver needs no array, its pointer lying in m_u itself.
  if (receivers.size() > 1)
    out += "pointer-array 2 0 m_triggerReceivers.m_u count=" + std::to_string(receivers.size()) + "\n";
  for (size_t i = 0; i < receivers.size(); ++i)
    out += "pointer 2 0 m_triggerReceivers.m_u target=0:" + std::to_string(receivers[i]) +
           " index=" + std::to_string(i) + "\n";
  return out;
}

TEST_F(RoundTrip, TriggerReceiverListsLoadAsWritten) {
  // The orders differ from the order of the objects, so slots filled by object number would fail
  // the test; the sizes 1, 2 and 3 cover both the in-place and the slot form.
  const std::vector<std::vector<uint32_t>> cases = {{1}, {2, 0}, {2, 0, 1}};
  for (const auto& order : cases) {
    SCOPED_TRACE(order.size());
    const uint32_t n = uint32_t(order.size());
    PCluster cluster;
    std::vector<PInstanceList*> lists =
        load(ReceiverListDescription(n, n > 1 ? n : 0, ReceiverFixups(order)), cluster);
    ASSERT_EQ(lists.size(), 3u) << m_log;
    auto* trigger = reinterpret_cast<PTrigger*>(lists[2]->getFirstObject());
    ASSERT_EQ(trigger->m_triggerReceivers.getCount(), n) << m_log;
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_EQ(trigger->m_triggerReceivers[i],
                reinterpret_cast<PTriggerReceiverComponent*>(lists[0]->getObject(order[i])))
          << i << "\n" << m_log;
    // A refused fixup can leave the load otherwise successful, as the next test shows, so the log
    // is checked as well.
    EXPECT_EQ(m_log.find("Pointer fixup"), std::string::npos) << m_log;
  }
  // The kinds came along: the first listed receiver here is object 2.
  PCluster cluster;
  std::vector<PInstanceList*> lists = load(ReceiverListDescription(2, 2, ReceiverFixups({2, 0})), cluster);
  ASSERT_EQ(lists.size(), 3u) << m_log;
  auto* trigger = reinterpret_cast<PTrigger*>(lists[2]->getFirstObject());
  EXPECT_EQ(trigger->m_triggerReceivers[0]->m_receiverType,
            PNamedSemanticDynamic<PGameplay::PTriggerReceiverType>::FindOrCreateDynamic("Lamp"));
}

TEST_F(RoundTrip, DamagedReceiverFixupsAreRefused) {
  struct Case {
    const char* what;
    std::string fixups;
    uint32_t slots;
    bool loads;            // false: the load fails (what it built stays, not constructed)
    const char* message;   // the loader's complaint
  };
  // Traced against the three receivers and the slots given: index 2 lies past two slots (0 and 1),
  // a count of 3 exceeds 2 slots, target 1:0 is the world matrix, and 0:3 lies past receivers 0 to
  // 2.
  const std::vector<Case> cases = {
      {"an element past the list", ReceiverFixups({0, 1}) + "pointer 2 0 m_triggerReceivers.m_u target=0:2 index=2\n",
       2, true, "outside the array"},
      {"more slots than the list provides", "pointer-array 2 0 m_triggerReceivers.m_u count=3\n", 2, false, ""},
      {"an object of another class", "pointer 2 0 m_triggerReceivers.m_u target=1:0 index=0\n", 0, false,
       "names an object of class 'PWorldMatrix'"},
      {"a receiver outside its list", "pointer 2 0 m_triggerReceivers.m_u target=0:3 index=0\n", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero slots stands for a single pointer held in place, which still needs a count of 1.
    const uint32_t count = c.slots ? c.slots : 1;
    PCluster cluster;
    std::vector<PInstanceList*> lists = load(ReceiverListDescription(count, c.slots, c.fixups), cluster);
    EXPECT_NE(m_log.find(c.message), std::string::npos) << m_log;
    if (!c.loads) {
      EXPECT_NE(m_result, 0) << m_log;
      for (PInstanceList* l : lists) EXPECT_EQ(l->m_objectsConstructed, 0) << m_log;
      continue;
    }
    ASSERT_EQ(lists.size(), 3u) << m_log;
    auto* trigger = reinterpret_cast<PTrigger*>(lists[2]->getFirstObject());
    ASSERT_EQ(trigger->m_triggerReceivers.getCount(), 2u);
    // The bad third element costs nothing but itself: the two good ones before it are still in
    // place.
    EXPECT_EQ(trigger->m_triggerReceivers[1], reinterpret_cast<PTriggerReceiverComponent*>(lists[0]->getObject(1)));
  }
}

// Live triggers written by the object writer (run-time layout) load back with
// their receiver lists, one held in place and one in loader-provided slots.
TEST_F(RoundTrip, LiveTriggersWithReceiversLoadBack) {
  auto kinds = [](const char* name) {
    return PNamedSemanticDynamic<PGameplay::PTriggerReceiverType>::FindOrCreateDynamic(name);
  };
  // Default receivers have the Unset kind; receivers[2] keeps it, which lets the checks below
  // recognise it.
  PTriggerReceiverComponent receivers[3];
  receivers[0].m_receiverType = kinds("Switch");
  receivers[1].m_receiverType = kinds("Lamp");
  PWorldMatrix world;
  reinterpret_cast<float*>(&world.m_matrix)[9] = 7.0f;
  PTrigger many, one;
  many.m_localToWorldMatrix = &world;
  // The loaded kinds must therefore read Unset, Switch, Lamp. Receiver 1 also goes into the other
  // trigger, which sets up the check on sharing.
  for (int n : {2, 0, 1}) ASSERT_EQ(many.m_triggerReceivers.add(&receivers[n]), PE_NOERROR);
  ASSERT_EQ(one.m_triggerReceivers.add(&receivers[1]), PE_NOERROR);
  std::vector<uint8_t> bytes;
  std::string error;
  // Just the two triggers are named as roots; the writer has to reach the receivers and the world
  // matrix through their pointers.
  ASSERT_TRUE(kxcw::WriteObjects({{&many, PTrigger::GetClassDescriptor()}, {&one, PTrigger::GetClassDescriptor()}},
                                 bytes, error))
      << error;

  PLogCapture log;
  PCluster cluster;
  PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  loadClusterFromStream(stream, cluster);
  std::vector<PTrigger*> triggers;
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
    if (l->getClass() == PTrigger::GetClassDescriptor())
      for (uint32_t i = 0; i < l->getObjectCount(); ++i) triggers.push_back(static_cast<PTrigger*>(l->getObject(i)));
  ASSERT_EQ(triggers.size(), 2u) << log.text;
  // A list holds its objects in the order of the roots, whichever lies first on the stack.
  ASSERT_EQ(triggers[0]->m_triggerReceivers.getCount(), 3u) << log.text;
  ASSERT_EQ(triggers[1]->m_triggerReceivers.getCount(), 1u) << log.text;
  const PTriggerReceiverComponent* const* loaded = &triggers[0]->m_triggerReceivers[0];
  EXPECT_EQ(loaded[0]->m_receiverType, &PGameplay::PTriggerReceiverType::Unset()) << "the class default's kind";
  EXPECT_EQ(loaded[1]->m_receiverType, kinds("Switch"));
  EXPECT_EQ(loaded[2]->m_receiverType, kinds("Lamp"));
  EXPECT_EQ(triggers[1]->m_triggerReceivers[0], loaded[2]) << "a receiver listed twice is one object";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(&loaded[i]->getComponentType(), PTriggerReceiverComponent::GetClassDescriptor());
  ASSERT_NE(triggers[0]->m_localToWorldMatrix, nullptr);
  EXPECT_EQ(reinterpret_cast<const float*>(&triggers[0]->m_localToWorldMatrix->m_matrix)[9], 7.0f);
  EXPECT_EQ(log.text.find("Pointer fixup"), std::string::npos) << log.text;

  // A component type that is not its class default would make the file hold
  // an object of the reflection's abstract descriptor class: refused.
  receivers[2].m_componentType = PBase::GetClassDescriptor();
  // receivers[2] is reached through the trigger and not named as a root, so the refusal covers
  // referenced objects too. This step has to stay last, because the changed receiver would make
  // the write above fail.
  EXPECT_FALSE(kxcw::WriteObjects({{&many, PTrigger::GetClassDescriptor()}}, bytes, error));
  EXPECT_NE(error.find("abstract class"), std::string::npos) << error;
}

}  // namespace
