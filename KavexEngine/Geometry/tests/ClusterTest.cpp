// Geometry loaded from clusters written by the cluster writer in the 32-bit
// layout: shapes keep their bytes in cluster storage, vertex streams and
// level-of-detail groups resolve their named values, and loaded groups and
// levels get their per-view state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Geometry/PShape.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Each test feeds a text description to Load, which turns it into cluster bytes in memory, reads
// them back and runs the pointer fixup. The returned instance lists follow the order in the
// description, and the tests cast the first object of a list to its engine type and check its
// members. The fixture initialises the modules the loader relies on and resets the static state of
// the groups around each test. The cluster is declared in the test itself, because the loaded
// objects are used after Load returns.
const char* kGroups = R"(
class PLODLevel size=20
  member m_lodGroup PLODGroup offset=0 pointer
  member m_minimumThreshold float offset=12
  member m_maximumThreshold float offset=16
end
class PArray<PLODLevel> size=8
  member m_count PUInt32 offset=0
  member m_els PLODLevel offset=4 dynamic
end
class PLODGroup size=20
  member m_levels PArray<PLODLevel> offset=0
  member m_blendRange float offset=8
  member m_lodMetricType PLODMetricType offset=12 pointer
  member m_lodBlendType PLODBlendType offset=16 pointer
end
list PLODLevel count=2
  object 0 m_maximumThreshold=10
  object 1 m_minimumThreshold=10 m_maximumThreshold=20
end
list PLODGroup count=1
  object 0 m_blendRange=2 m_levels.m_count=2
end
user PLODMetricType text=DistanceToNode
user PLODBlendType text=Distance
pointer 1 0 m_lodMetricType user=0
pointer 1 0 m_lodBlendType user=1
pointer 1 0 @4 target=0:0 index=2
pointer 0 0 m_lodGroup target=1:0
pointer 0 1 m_lodGroup target=1:0
)";

// The two array lines aim at the m_els members inside the nested arrays: @8 is 4 + 4 for the
// indices and @20 is 16 + 4 for the vertices. The six index bytes are followed by two bytes of
// padding, so the vertex bytes start at offset 8. The three index values account for
// m_indices.m_count=6, at two bytes each.
const char* kShape = R"(
class PArray<PUInt8,4> size=8
  member m_count PUInt32 offset=0
  member m_els PUInt8 offset=4 dynamic
end
class PShape size=28
  member m_indexCount PUInt32 offset=0
  member m_indices PArray<PUInt8,4> offset=4
  member m_vertexCount PUInt32 offset=12
  member m_vertexData PArray<PUInt8,4> offset=16
  member m_vertexFormat PUInt8 offset=24
  member m_indexFormat PUInt8 offset=25
end
list PShape count=1
  object 0 m_indexCount=3 m_indices.m_count=6 m_vertexCount=1 m_vertexData.m_count=12 m_vertexFormat=2 m_indexFormat=12
  arrays 000001000200 0000
  arrays 0000803f 00000040 00004040
end
array 0 0 @8 count=6 offset=0
array 0 0 @20 count=12 offset=8
)";

// The pointer at @12 is m_streams at 8 plus m_els at 4, and its index=3 equals the stream count.
// The third type name is in lower case on purpose: it matches no registered value and shows what
// an unresolved name leaves behind.
const char* kStreams = R"(
class PVertexStream size=12
  member m_offset PUInt32 offset=0
  member m_renderDataType PRenderDataType offset=4 pointer
  member m_type PUInt8 offset=8
  member m_streamSet PUInt8 offset=9
end
class PArray<PVertexStream> size=8
  member m_count PUInt32 offset=0
  member m_els PVertexStream offset=4 dynamic
end
class PDataBlockBase size=24
  member m_stride PUInt32 offset=0
  member m_elementCount PUInt32 offset=4
  member m_streams PArray<PVertexStream> offset=8
  member m_memoryType PUInt8 offset=21
end
list PVertexStream count=3
  object 0 m_type=1 m_streamSet=255
  object 1 m_offset=8 m_type=2 m_streamSet=255
  object 2 m_offset=16 m_streamSet=255
end
list PDataBlockBase count=1
  object 0 m_stride=20 m_elementCount=4 m_streams.m_count=3 m_memoryType=2
end
user PRenderDataType text=ST
user PRenderDataType text=Vertex
user PRenderDataType text=st
pointer 1 0 @12 target=0:0 index=3
pointer 0 0 m_renderDataType user=0
pointer 0 1 m_renderDataType user=1
pointer 0 2 m_renderDataType user=2
)";

// Loads a description; the cluster's lists in file order.
std::vector<PInstanceList*> Load(const char* text, PCluster& cluster, std::string& log) {
  kxcw::ClusterDesc desc;
  std::string error;
  std::vector<PInstanceList*> lists;
  // Any failure returns an empty vector with the reason in log. The tests therefore check the
  // number of lists first and print log when it is wrong.
  if (!kxcw::ParseDescription(text, desc, error)) {
    log = error;
    return lists;
  }
  std::vector<uint8_t> bytes;
  if (!kxcw::WriteCluster(desc, bytes, error)) {
    log = error;
    return lists;
  }
  // Created before the load so that messages from loading and fixup both end up in log.
  PLogCapture capture;
  PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  const PResult loaded = loadClusterFromStream(stream, cluster);
  // Clears the mark that the objects are already fixed up, so that the explicit call below starts
  // from the unfixed state and its result can be checked on its own.
  cluster.m_flags &= ~PCluster::FlagObjectsFixedUp;
  const PResult fixed = cluster.fixupObjectsAfterLoading();
  log = capture.text + " load " + std::to_string(loaded) + " fixup " + std::to_string(fixed);
  if (loaded != PE_NOERROR || fixed != PE_NOERROR) return lists;
  // The vector holds plain pointers to the cluster's own lists, so they must not be used after the
  // cluster is gone.
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
  return lists;
}

class GeometryCluster : public ::testing::Test {
 protected:
  void SetUp() override {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a module
    // that did not start.
    ASSERT_EQ(PGeometry::PUtilityGeometry::GetModule().initialize(), PE_NOERROR);
    ASSERT_EQ(PUtilityLOD::GetModule().initialize(), PE_NOERROR);
    // The view count and the record that groups exist are static and would carry over from one
    // test to the next. Once a group has been loaded, SetViewCount refuses a change.
    PLODGroup::ResetForTesting();
  }
  void TearDown() override { PLODGroup::ResetForTesting(); }
};

TEST_F(GeometryCluster, LoadedGroupsResolveTheirTypesAndGetPerViewState) {
  // Has to come before Load, because the per-view arrays are sized as the group is loaded.
  ASSERT_EQ(PLODGroup::SetViewCount(3), PE_NOERROR);
  PCluster cluster;
  std::string log;
  const std::vector<PInstanceList*> lists = Load(kGroups, cluster, log);
  ASSERT_EQ(lists.size(), 2u) << log;
  // The levels are the first list in the description, so the group is in the second.
  auto* group = static_cast<PLODGroup*>(lists[1]->getFirstObject());
  EXPECT_EQ(group->m_lodMetricType, &PLODMetricType::s_distanceToNode) << log;
  EXPECT_EQ(group->m_lodBlendType, &PLODBlendType::s_distance);
  EXPECT_EQ(group->m_blendRange, 2.0f);
  ASSERT_EQ(group->m_levels.getCount(), 2u);
  EXPECT_EQ(group->m_levels[1].m_lodGroup, group);
  EXPECT_EQ(group->m_levels[1].m_minimumThreshold, 10.0f);
  // The description has no per-view members at all; these three entries come from the loading step
  // and match the view count set above.
  EXPECT_EQ(group->m_viewLevels.getCount(), 3u);
  EXPECT_EQ(group->m_levels[0].m_viewStates.getCount(), 3u);
  EXPECT_EQ(group->m_levels[1].m_viewStates[2].m_blendState, 4u);
  EXPECT_EQ(PLODGroup::SetViewCount(2), PE_NAME_EXISTS);  // a group was loaded
}

TEST_F(GeometryCluster, ShapesReadTheirClusterBytes) {
  PCluster cluster;
  std::string log;
  const std::vector<PInstanceList*> lists = Load(kShape, cluster, log);
  ASSERT_EQ(lists.size(), 1u) << log;
  auto* shape = static_cast<PShape*>(lists[0]->getFirstObject());
  // Not owned means that the array still points at the cluster's storage and nothing was copied.
  EXPECT_FALSE(shape->m_indices.isOwned());
  ASSERT_EQ(shape->m_indices.getCount(), 6u) << log;
  EXPECT_EQ(shape->m_indexFormat, 12) << log;
  EXPECT_EQ(shape->m_vertexCount, 1u) << log;
  ASSERT_NE(shape->getIndicesAsUInt16(), nullptr);
  EXPECT_EQ(shape->getIndicesAsUInt16()[2], 2);
  PArray<uint32_t> scratch;
  // The stored indices are 16-bit, so this call needs scratch and returns the widened copy.
  EXPECT_EQ(shape->getIndicesAsUInt32(&scratch)[1], 1u);
  // Passing no scratch works only because the stored format is already three floats; any other
  // format would return null here.
  const float* positions = shape->getVerticesAsFloat3(nullptr);
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(positions[2], 3.0f);
  PShape copy(*shape);  // copies own their bytes
  EXPECT_TRUE(copy.m_vertexData.isOwned());
  EXPECT_EQ(copy.getVerticesAsFloat3(nullptr)[1], 2.0f);
}

TEST_F(GeometryCluster, StreamsResolveTheirRenderDataTypesByName) {
  PCluster cluster;
  std::string log;
  const std::vector<PInstanceList*> lists = Load(kStreams, cluster, log);
  ASSERT_EQ(lists.size(), 2u) << log;
  auto* block = static_cast<PDataBlockBase*>(lists[1]->getFirstObject());
  EXPECT_EQ(block->m_stride, 20u);
  EXPECT_EQ(block->m_memoryType, 2);
  // Reaching this point also shows that an unknown type name does not fail the load: only that
  // stream's pointer stays null.
  ASSERT_EQ(block->m_streams.getCount(), 3u) << log;
  EXPECT_FALSE(block->m_streams.isOwned());
  EXPECT_EQ(block->m_streams[0].m_renderDataType, &PRenderDataType::s_ST) << log;
  EXPECT_EQ(block->m_streams[1].m_renderDataType, &PRenderDataType::s_vertex);
  EXPECT_EQ(block->m_streams[2].m_renderDataType, nullptr);  // names match case
  EXPECT_EQ(block->m_streams[1].m_offset, 8u);
  EXPECT_EQ(block->m_streams[1].m_type, 2);
  // The copied records keep the resolved type pointers, so the copy needs no fixup of its own.
  PDataBlockBase copy(*block);  // a copy owns its records
  EXPECT_TRUE(copy.m_streams.isOwned());
  EXPECT_EQ(copy.m_streams[1].m_renderDataType, &PRenderDataType::s_vertex);
}

}  // namespace
