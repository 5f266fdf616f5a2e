// Draw records of one mesh segment: one per pass, and the busy counts they
// hold from recording until the render thread has executed them.
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"
#include "RenderTestSupport.h"

namespace {

// Fixture with a shader of three passes, one stream placed at offset 16 and one texture parameter
// at offset 48. The bytes of block are filled by hand to match those two offsets, so a definition
// that moves here needs its write into block moved too.
class SegmentDraws : public RendererFixture {
 protected:
  void SetUp() override {
    RendererFixture::SetUp();
    ASSERT_EQ(shader.m_passes.resize(3), PE_NOERROR);
    PShaderStreamDefinition stream;
    stream.m_bufferLoc.m_offset = 16;
    ASSERT_EQ(shader.m_streamDefinitionsForPasses.add(stream), PE_NOERROR);
    PShaderParameterDefinition map;
    map.m_parameterType = PSPT_TEXTURE;
    map.m_bufferLoc.m_offset = 48;
    map.m_bufferLoc.m_size = sizeof(PShaderParameterCaptureBufferTexture2D);
    ASSERT_EQ(shader.m_parameterDefinitionsForPasses.add(map), PE_NOERROR);

    segment.m_primitiveType = 2;
    segment.m_indexData.m_elementCount = 6;
    ASSERT_EQ(texture.m_buffers.resizeWithPreserve(1), PE_NOERROR);

    // The stream record at 16 is filled through a cast pointer and not constructed, so the block
    // is zeroed first. The block's own size, 96, goes into its first four bytes.
    std::memset(block, 0, sizeof block);
    const uint32_t size = sizeof block;
    std::memcpy(block, &size, 4);
    auto* binding = reinterpret_cast<PShaderParameterCaptureBufferStream*>(block + 16);
    binding->m_dataBlock = &vertices;
    binding->m_vertexStream = nullptr;
    binding->m_bufferIndex = 0;
    auto* value = new (block + 48) PShaderParameterCaptureBufferTexture2D();
    value->m_texture = &texture;
    sets.m_sets[0] = sceneBuffer;
    sets.m_sets[3] = block;
  }
  // Busy counts of the scene buffer, index entry, bound vertex entry, texture entry.
  std::vector<int32_t> counts() const {
    // The scene buffer is plain words here; its second word is the one that recording counts up.
    return {sceneBuffer[1], segment.m_indexData.m_buffers[0].m_busyCount, vertices.m_buffers[0].m_busyCount,
            texture.m_buffers[0].m_busyCount};
  }

  PShader shader;
  PMeshSegmentGL segment;
  PDataBlockGL vertices;
  PTexture2D texture;
  alignas(16) int32_t sceneBuffer[4] = {};
  alignas(16) unsigned char block[96];
  PSegmentDrawSets sets;
};

TEST_F(SegmentDraws, EveryPassRecordsADrawAndTheCountsComeBackAfterExecution) {
  // Taken as a difference, so records made earlier by the fixture do not matter.
  const size_t before = recordedCount();
  ASSERT_EQ(m_renderer->recordSegmentDraws(shader, nullptr, segment, 4, sets, 0), PE_NOERROR);
  ASSERT_EQ(recordedCount(), before + 3);
  // The end command lies just past the last record, so three steps back is the draw of pass 0.
  const PRenderCommand* first = m_renderer->getEndCommand() - 3;
  for (uint32_t p = 0; p < 3; ++p) {
    const auto& draw = first[p].as<PRenderCommandLayout::Draw>();
    EXPECT_EQ(draw.m_type, CMD_DRAW);
    EXPECT_EQ(draw.m_pass, &shader.m_passes[p]);
    EXPECT_EQ(draw.m_indexBlock, &segment.m_indexData);
    EXPECT_EQ(draw.m_elementCount, 6u);
    EXPECT_EQ(draw.m_segmentIndex, 4u);
    EXPECT_EQ(draw.m_parameterSets[3], block);
  }
  // Each of the three draws holds each resource once, hence 3 in all four places; executing the
  // draws gives every hold back.
  EXPECT_EQ(counts(), (std::vector<int32_t>{3, 3, 3, 3}));
  run();
  EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(SegmentDraws, InstancedAndNonIndexedSegments) {
  // With no index elements the draw takes its count from the first vertex block, 4, and carries no
  // index block. The instance count of 7 selects the instanced command, where 0 in the test above
  // gave a plain draw.
  segment.m_indexData.m_elementCount = 0;
  ASSERT_EQ(segment.m_vertexData.resize(1), PE_NOERROR);
  segment.m_vertexData[0].m_elementCount = 4;
  // Sets may be null: recording still succeeds.
  sets.m_sets[0] = nullptr;
  sets.m_sets[3] = nullptr;
  ASSERT_EQ(m_renderer->recordSegmentDraws(shader, nullptr, segment, 0, sets, 7), PE_NOERROR);
  const auto& draw = lastRecord().as<PRenderCommandLayout::Draw>();
  EXPECT_EQ(draw.m_type, CMD_DRAW_INSTANCED);
  EXPECT_EQ(draw.m_instanceCount, 7u);
  EXPECT_EQ(draw.m_indexBlock, nullptr);
  EXPECT_EQ(draw.m_elementCount, 4u);
  EXPECT_EQ(segment.m_indexData.m_buffers[0].m_busyCount, 0);
  run();
}

}  // namespace
