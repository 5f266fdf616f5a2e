// Sprite and text geometry on a real GL context, read back from the
// buffers themselves.
#include <gtest/gtest.h>

#include <vector>

#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "LiveContextSupport.h"

namespace {

using PSprite::PSpriteAttributes;
using PSprite::PUtilitySprite;

class LiveSprites : public LiveContextFixture {};

TEST_F(LiveSprites, UnitQuadIsAStripOfFourVerticesAndRebuildsTheSame) {
  PUtilitySprite& module = PUtilitySprite::GetModule();
  for (int round = 0; round < 2; ++round) {
    PMesh* mesh = module.BuildUnitQuadMesh();
    ASSERT_EQ(mesh, &module.getUnitQuadMesh());
    ASSERT_EQ(mesh->m_meshSegments.getCount(), 1u);
    const PMeshSegment& segment = mesh->m_meshSegments[0];
    EXPECT_EQ(segment.m_primitiveType, 3);
    ASSERT_EQ(segment.m_vertexData.getCount(), 1u);
    const PDataBlockGL& vertices = segment.m_vertexData[0];
    const PIndexDataBlockGL& indices = segment.m_indexData;
    EXPECT_EQ(vertices.m_stride, 8u);
    EXPECT_EQ(vertices.m_elementCount, 4u);
    EXPECT_EQ(vertices.m_dataSize, 32u);
    EXPECT_EQ(indices.m_dataSize, 8u);
    EXPECT_EQ(indices.m_elementCount, 4u);
    EXPECT_EQ(indices.m_maximumIndex, 3u);
    EXPECT_EQ(ReadBack<float>(GL_ARRAY_BUFFER, vertices.m_buffers[vertices.m_currentBufferIndex].m_glBuffer, 8),
              (std::vector<float>{-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f}));
    EXPECT_EQ(ReadBack<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, indices.m_buffers[indices.m_currentBufferIndex].m_glBuffer, 4),
              (std::vector<uint16_t>{0, 1, 2, 3}));
    module.ClearUnitQuadMesh();
    EXPECT_EQ(module.getUnitQuadMesh().m_meshSegments.getCount(), 0u);
  }
}

TEST_F(LiveSprites, CollectionUploadsTheSortedRecordsIntoTheNextRingEntry) {
  PSprite::PSpriteCollection c;
  c.m_maxSpriteCount = 3;
  ASSERT_EQ(c.initializeInstanceSegment(), PE_NOERROR);
  ASSERT_EQ(c.m_spriteStorage.resize(3), PE_NOERROR);
  ASSERT_EQ(c.m_indexMap.resize(3), PE_NOERROR);
  ASSERT_EQ(c.m_slotToSpriteID.resize(3), PE_NOERROR);
  ASSERT_EQ(c.removeAllSprites(), PE_NOERROR);
  c.m_sortByDepth = true;
  ASSERT_EQ(c.setBufferCount(2), PE_NOERROR);
  ASSERT_EQ(c.map(), PE_NOERROR);
  const float depths[3] = {5, -3, 0};
  for (float depth : depths) {
    const int id = c.addSpriteFromScript();
    ASSERT_GE(id, 0);
    ASSERT_EQ(c.setDepth(static_cast<PUInt32>(id), depth), PE_NOERROR);
  }
  ASSERT_EQ(c.unmap(), PE_NOERROR);
  const PDataBlockGL& block = *c.instanceBlock();
  EXPECT_EQ(block.m_currentBufferIndex, 1u);
  const auto uploaded = ReadBack<PSpriteAttributes>(GL_ARRAY_BUFFER, block.m_buffers[1].m_glBuffer, 3);
  EXPECT_EQ(uploaded[0].m_depth, -3.0f);
  EXPECT_EQ(uploaded[1].m_depth, 0.0f);
  EXPECT_EQ(uploaded[2].m_depth, 5.0f);
  EXPECT_EQ(uploaded[2].m_spriteSizeX, 100.0f);
}

}  // namespace
