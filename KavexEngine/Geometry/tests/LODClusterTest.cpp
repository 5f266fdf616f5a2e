// Level-of-detail groups loaded from a cluster: names resolve to the metric
// and blend values, and the loaded lists get their per-view state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Takes a level-of-detail group from a text description through the binary cluster format and back
// into live objects. The description is parsed into a ClusterDesc, written to bytes, and read from
// memory into a PCluster, whose fix-up then completes the objects. List 0 holds two levels and
// list 1 the group that points at them, with each level pointing back. The LOD module has to be
// initialized before the load, since the class and type names in the data are resolved against
// what it registers.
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

class LODCluster : public ::testing::Test {
 protected:
  void SetUp() override {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    ASSERT_EQ(PUtilityLOD::GetModule().initialize(), PE_NOERROR);
    // Clears the static group state, including the view count, which can no longer be changed once
    // a group exists.
    PLODGroup::ResetForTesting();
  }
  void TearDown() override { PLODGroup::ResetForTesting(); }
};

TEST_F(LODCluster, LoadedGroupsResolveTheirTypesAndGetPerViewState) {
  // Has to come before the load, because the loaded objects get one entry per view from this
  // count.
  ASSERT_EQ(PLODGroup::SetViewCount(3), PE_NOERROR);
  kxcw::ClusterDesc desc;
  std::string error;
  ASSERT_TRUE(kxcw::ParseDescription(kGroups, desc, error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
  PCluster cluster;
  PLogCapture log;
  PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR) << log.text;
  // Clears the mark for finished objects so that the explicit fix-up below does not find the work
  // already marked as done.
  cluster.m_flags &= ~PCluster::FlagObjectsFixedUp;
  ASSERT_EQ(cluster.fixupObjectsAfterLoading(), PE_NOERROR);
  std::vector<PInstanceList*> lists;
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
  ASSERT_EQ(lists.size(), 2u) << log.text;
  // The lists keep the order of the description, so index 1 is the group.
  auto* group = static_cast<PLODGroup*>(lists[1]->getFirstObject());
  EXPECT_EQ(group->m_lodMetricType, &PLODMetricType::s_distanceToNode) << log.text;
  EXPECT_EQ(group->m_lodBlendType, &PLODBlendType::s_distance);
  EXPECT_EQ(group->m_blendRange, 2.0f);
  ASSERT_EQ(group->m_levels.getCount(), 2u);
  EXPECT_EQ(group->m_levels[1].m_lodGroup, group);
  // Comes from object 1 of the level list, which shows that the elements were read in order.
  EXPECT_EQ(group->m_levels[1].m_minimumThreshold, 10.0f);
  EXPECT_EQ(group->m_viewLevels.getCount(), 3u);
  EXPECT_EQ(group->m_levels[0].m_viewStates.getCount(), 3u);
  // State 4 is what a level holds before its first evaluation. Index 2 is the last of the three
  // views.
  EXPECT_EQ(group->m_levels[1].m_viewStates[2].m_blendState, 4u);
  EXPECT_EQ(PLODGroup::SetViewCount(2), PE_NAME_EXISTS);  // a group was loaded
}

}  // namespace
