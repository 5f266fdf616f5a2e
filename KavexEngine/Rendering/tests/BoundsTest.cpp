// Attach points, bounds boxes, their aggregation, bounds from a skeleton and
// the debug drawing of a box.
#include <gtest/gtest.h>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "RenderTestSupport.h"

namespace bounds {
namespace {

// The matrix is column-major: i * 5 visits the diagonal elements 0, 5, 10 and 15, and the
// translation goes into 12 to 14. The other elements are not written here, so they keep what the
// default constructor left in them.
PMeshMatrix4 Translation(float x, float y, float z) {
  PMeshMatrix4 m;
  for (int i = 0; i < 4; ++i) m.m_elements[i * 5] = 1.0f;
  m.m_elements[12] = x;
  m.m_elements[13] = y;
  m.m_elements[14] = z;
  return m;
}

// Builds a straight chain in which matrix i has parent i - 1. Matrix 0 gets -1, the mark of a
// root, so the cast to a signed type must come before the subtraction. Each local pose moves x by
// 1, so in model space matrix i sits at x = i + 1.
void MakeChain(PMesh& mesh, uint32_t count) {
  mesh.m_defaultPose.resize(count);
  mesh.m_matrixParents.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    mesh.m_defaultPose[i] = Translation(1, 0, 0);
    mesh.m_matrixParents[i] = static_cast<int32_t>(i) - 1;
  }
}

// This overload reads a translation back through toMatrix4, from the same elements 12 to 14, as a
// vector that gtest can compare and print whole.
std::vector<float> Translation(const PWorldMatrix& matrix) {
  PMatrix4 m;
  matrix.toMatrix4(m);
  return {m.m_elements[12], m.m_elements[13], m.m_elements[14]};
}

TEST(AttachPoints, FollowAPoseMatrixThroughItsParents) {
  PMesh mesh;
  MakeChain(mesh, 3);
  PMeshInstance instance(&mesh);
  PWorldMatrix world, destination;
  PMatrix4 placement;
  placement = Translation(0, 10, 0);
  world.setMatrix(placement);
  instance.m_localToWorldMatrix = &world;
  struct Case {
    uint32_t index;
    PResult result;
    std::vector<float> translation;
  };
  // Index 2 adds three local steps of x + 1 to the placement's y + 10, giving (3, 10, 0). Index 3
  // equals the matrix count and is the first one out of range.
  const Case cases[] = {{0, PE_NOERROR, {1, 10, 0}}, {2, PE_NOERROR, {3, 10, 0}}, {3, PE_INVALID_ARGUMENT, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    PMeshInstanceAttachPoint attach(&destination, &instance, c.index);
    EXPECT_EQ(attach.update(), c.result);
    // A refused update has no expected translation, so the destination is compared after a success
    // only.
    if (c.result == PE_NOERROR) {
      EXPECT_EQ(Translation(destination), c.translation);
    }
  }
  // Parents changed behind the instance's back into a loop: the walk stops.
  mesh.m_matrixParents[1] = 2;
  // Matrix 2 has parent 1, and 1 now has parent 2, so following the parents would never meet the
  // -1 of a root. The update has to report the loop instead of running on.
  PMeshInstanceAttachPoint looping(&destination, &instance, 2);
  EXPECT_EQ(looping.update(), PE_INVALID_ARGUMENT);
}

TEST(Bounds, WorldBoxesAreOrderedAndAggregate) {
  PMeshInstanceBounds bounds;
  // The negative x size puts the far corner at 1 - 2 = -1. Moved by 10, the corners are 11 and 9,
  // which must come back swapped as low 9 and high 11. The zero y size is kept as a flat side at
  // 2.
  const float minimum[3] = {1, 2, 3}, size[3] = {-2, 0, 4};
  bounds.setMinAndSize(minimum, size);
  PWorldMatrix world;
  PMatrix4 placement;
  placement = Translation(10, 0, 0);
  world.setMatrix(placement);
  bounds.m_worldMatrix = &world;
  float low[3], high[3];
  bounds.getWorldBounds(low, high);
  EXPECT_EQ(std::vector<float>(low, low + 3), (std::vector<float>{9, 2, 3}));
  EXPECT_EQ(std::vector<float>(high, high + 3), (std::vector<float>{11, 2, 7}));

  PBoundsAggregator none;
  EXPECT_EQ(none.getCount(), 0u);
  EXPECT_EQ(none.getMin()[0], 0.0f);
  PBoundsAggregator both;
  both.addBounds(bounds);
  EXPECT_EQ(both.getCount(), 1u);
  // An empty aggregator reads as 0, yet the first box yields a minimum of 9. It has to replace the
  // zeros, since merging with them would leave 0.
  EXPECT_EQ(both.getMin()[0], 9.0f);
  EXPECT_EQ(both.getMax()[2], 7.0f);
  PMeshInstanceBounds origin;  // no world matrix: the identity; a point box
  both.addBounds(origin);
  EXPECT_EQ(both.getCount(), 2u);
  // The point box at the origin pulls the minimum from 9 down to 0 and leaves the maximum at 11.
  EXPECT_EQ(both.getMin()[0], 0.0f);
  EXPECT_EQ(both.getMax()[0], 11.0f);
}

TEST(Bounds, SkeletonBoxesFollowTheirHierarchyMatrix) {
  PMesh mesh;
  MakeChain(mesh, 2);
  mesh.m_skeletonMatrices.resize(1);
  mesh.m_skeletonBounds.resize(1);
  const float jointMin[3] = {0, 0, 0}, jointMax[3] = {1, 1, 1};
  mesh.m_skeletonBounds[0].setFromMinMax(jointMin, jointMax);
  mesh.m_skeletonBounds[0].m_hierarchyMatrixIndex = 1;  // model space: x + 2
  PMeshInstance instance(&mesh);
  EXPECT_EQ(instance.updateBounds(), PE_NOERROR);  // no bounds: nothing
  PMeshInstanceBounds old;
  const float oldMin[3] = {5, 5, 5}, oldSize[3] = {1, 1, 1};
  old.setMinAndSize(oldMin, oldSize);
  instance.m_bounds = &old;
  // Constructing bounds from an instance takes over the instance's m_bounds, copies the box that
  // was there and clears the back pointer of the old bounds, so the two objects do not both claim
  // the instance.
  PMeshInstanceBounds bounds(instance);
  EXPECT_EQ(instance.m_bounds, &bounds);
  EXPECT_EQ(bounds.m_min[0], 5.0f);  // the old box, copied
  EXPECT_EQ(old.m_meshInstance, nullptr);
  {
    PFailingAllocations failing(0);  // no scratch matrices: 13, the box unchanged
    EXPECT_EQ(instance.updateBounds(), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(std::vector<float>(bounds.m_min, bounds.m_min + 3), (std::vector<float>{5, 5, 5}));
  // The failing allocator ended with its block, so this update can get its scratch matrices.
  // Matrix 1 lies at x = 2 in model space, which moves the joint box 0..1 to 2..3: minimum 2, size
  // 1.
  ASSERT_EQ(instance.updateBounds(), PE_NOERROR);
  EXPECT_EQ(std::vector<float>(bounds.m_min, bounds.m_min + 3), (std::vector<float>{2, 0, 0}));
  EXPECT_EQ(std::vector<float>(bounds.m_size, bounds.m_size + 3), (std::vector<float>{1, 1, 1}));
}

// Bounds of one list: box k at x = base + k (unit size), no world matrix.
PMeshInstanceBounds* MakeBounds(PCluster& cluster, uint32_t count, float base) {
  // The cluster owns the objects. The returned pointer addresses the first of count consecutive
  // ones, which is why the loop can index it, and it must not be used after the cluster is gone.
  auto* bounds = PFromBase<PMeshInstanceBounds>(cluster.create(count, PMeshInstanceBounds::GetClassDescriptor()));
  for (uint32_t k = 0; k < count; ++k) {
    const float minimum[3] = {base + float(k), 0, 0}, size[3] = {1, 1, 1};
    bounds[k].setMinAndSize(minimum, size);
  }
  return bounds;
}

TEST(Bounds, AggregateOverClustersAndWorlds) {
  PWorld world;
  ASSERT_EQ(world.initializeGroups(), PE_NOERROR);
  PBoundsAggregator empty;
  empty.aggregateBoundsForWorld(world);  // a world without clusters yields nothing
  EXPECT_EQ(empty.getCount(), 0u);
  EXPECT_EQ(empty.getMax()[0], 0.0f);

  PCluster withBounds, without;
  PMeshInstanceBounds* bounds = MakeBounds(withBounds, 4, 10);
  ASSERT_EQ(withBounds.deleteObject(&bounds[0]), PE_NOERROR);  // the walk starts at the first live slot
  ASSERT_EQ(withBounds.deleteObject(&bounds[1]), PE_NOERROR);
  bounds[3].m_meshInstance = nullptr;  // hidden bounds are aggregated all the same
  PWorldMatrix::GetClassDescriptor();
  without.create(2, PWorldMatrix::GetClassDescriptor());
  world.addCluster(&withBounds);
  world.addCluster(&without);  // first in the world's list, with no bounds list

  PBoundsAggregator one;
  one.aggregateBoundsForCluster(withBounds);
  // Boxes were made at x = 10, 11, 12 and 13, and the first two are deleted. Those left span
  // 12..13 and 13..14, hence a minimum of 12 and a maximum of 14.
  EXPECT_EQ(one.getCount(), 2u);
  EXPECT_EQ(std::vector<float>(one.getMin(), one.getMin() + 3), (std::vector<float>{12, 0, 0}));
  EXPECT_EQ(std::vector<float>(one.getMax(), one.getMax() + 3), (std::vector<float>{14, 1, 1}));

  PBoundsAggregator all;
  all.aggregateBoundsForWorld(world);
  // The cluster with no bounds list adds nothing and does not end the walk, so the result equals
  // that of the single cluster.
  EXPECT_EQ(all.getCount(), 2u);
  EXPECT_EQ(all.getMin()[0], 12.0f);
  EXPECT_EQ(all.getMax()[0], 14.0f);

  PCluster more;
  MakeBounds(more, 1, -5);
  world.addCluster(&more);
  PWorld::PConstObjectIteratorOfType<PMeshInstanceBounds> walk(world);
  PBoundsAggregator iterated;
  // The iterator is advanced in place, so the caller sees it finished afterwards. The box at
  // -5..-4 from the third cluster lowers the minimum, while 14 stays the maximum.
  iterated.aggregateBoundsForIterator(walk);
  EXPECT_TRUE(walk.isDone());
  EXPECT_EQ(iterated.getCount(), 3u);
  EXPECT_EQ(iterated.getMin()[0], -5.0f);
  EXPECT_EQ(iterated.getMax()[0], 14.0f);
  PBoundsAggregator none;
  none.aggregateBoundsForCluster(without);
  EXPECT_EQ(none.getCount(), 0u);
}

class BoundsDrawing : public RendererFixture {};

TEST_F(BoundsDrawing, TheDebugBoxIsTwelveRedLines) {
  PGLRecorder gl;
  gl.install();
  PMeshInstanceBounds bounds;
  const float minimum[3] = {0, 0, 0}, size[3] = {1, 2, 3};
  bounds.setMinAndSize(minimum, size);
  PCameraOrthographic camera;
  ASSERT_EQ(bounds.renderDebug(*m_renderer, camera), PE_NOERROR);
  run();
  // The 24 indices over vertices 0 to 7 are two per line, so the eight corners of the box are
  // joined by its twelve edges in a single draw call.
  EXPECT_EQ(gl.count("DrawRangeElements(1,0,7,24,5125,ptr)"), 1u);
  EXPECT_EQ(gl.count("Color4f(1,0,0,1)"), 1u);
  EXPECT_EQ(gl.count("LoadMatrixf(ptr)"), 1u);
}

}  // namespace
}  // namespace bounds
