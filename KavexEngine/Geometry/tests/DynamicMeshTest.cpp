// Dynamic data blocks and the set-up of dynamic meshes.
#include <gtest/gtest.h>

#include <vector>

#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PShaderParameter.h"

namespace {

// Covers how a dynamic mesh is set up from a source mesh and how its streams turn into data blocks
// for a draw. The overrides do nothing, so no vertex generation takes place. Initialization lays
// all output streams into one flat array, m_dynamicStreams, and gives each segment a start and a
// count in it. countSegmentStreamGroups and createSegmentDataBlocks then work on these runs, so
// both arrays must be filled before they are called. The data block test at the end is independent
// of the mesh.
class TestDynamicMesh : public PDynamicMesh {
 public:
  PBase* createInstance(PCluster*, PBase* existing) override { return existing; }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*, const PCompletion&) override {
    return nullptr;
  }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*) override { return nullptr; }
  void waitForGeneration(void*) override {}
};

PVertexStream Stream(const PRenderDataType* type, uint32_t offset = 0, uint8_t dataType = 2) {
  PVertexStream s;
  s.m_renderDataType = type;
  s.m_offset = offset;
  s.m_type = dataType;
  return s;
}

// A source mesh: per segment, single-stream blocks of (type, element count).
void AddBlock(PMeshSegment& segment, const PRenderDataType* type, uint32_t elements, uint32_t streams = 1) {
  const uint32_t n = segment.m_vertexData.getCount();
  // Blocks added earlier have to survive, so the array grows with its contents kept and the new
  // block takes the last index.
  ASSERT_EQ(segment.m_vertexData.resizeWithPreserve(n + 1), PE_NOERROR);
  segment.m_vertexData[n].setLayout(12 * streams, elements, streams);
  // Only the first stream gets a type. Any further stream of the block just makes it interleaved.
  segment.m_vertexData[n].m_streams[0].m_renderDataType = type;
}

TEST(DynamicMeshes, SegmentsGetTheirRunsOfOutputStreams) {
  PMesh mesh;
  ASSERT_EQ(mesh.m_meshSegments.resize(3), PE_NOERROR);
  // Element counts of 10, 11 and 12 show which source segment a count was taken from.
  for (uint32_t i = 0; i < 3; ++i) AddBlock(mesh.m_meshSegments[i], &PRenderDataType::s_vertex, 10 + i);
  const PVertexStream in[1] = {Stream(&PRenderDataType::s_vertex)};
  // Used for segment 1, which has no outputs. Its input without a type is accepted there and does
  // not make the call fail.
  const PVertexStream none[1] = {Stream(nullptr)};
  const PVertexStream out[2] = {Stream(&PRenderDataType::s_worldVertex), Stream(&PRenderDataType::s_worldNormal, 12)};
  const PVertexStream* inputs[3] = {in, none, in};
  const uint32_t inputCounts[3] = {1, 1, 1};
  const PVertexStream* outputs[3] = {out, out, out};
  const uint32_t outputCounts[3] = {2, 0, 1};
  TestDynamicMesh dyn;
  EXPECT_EQ(dyn.initSegments(&mesh, inputs, nullptr, outputs, outputCounts), PE_NULL_POINTER);
  // The missing count array is noticed before the mesh is stored, so a refused call leaves the
  // object as it was.
  EXPECT_EQ(dyn.m_mesh, nullptr);
  ASSERT_EQ(dyn.initSegments(&mesh, inputs, inputCounts, outputs, outputCounts), PE_NOERROR);
  EXPECT_EQ(dyn.m_mesh, &mesh);
  ASSERT_EQ(dyn.m_segments.getCount(), 3u);
  ASSERT_EQ(dyn.m_dynamicStreams.getCount(), 3u);
  // Each row holds start, stream count and element count. The starts are running sums of the
  // output counts 2, 0 and 1, giving 0, 2 and 2. The empty segment shares its start with the next
  // one and has the marker instead of 11 elements.
  const uint32_t expected[3][3] = {{0, 2, 10}, {2, 0, PDynamicMesh::kNoElementCount}, {2, 1, 12}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dyn.m_segments[i].m_startStreamIndex, expected[i][0]) << i;
    EXPECT_EQ(dyn.m_segments[i].m_streamCount, expected[i][1]) << i;
    EXPECT_EQ(dyn.m_segments[i].m_elementCount, expected[i][2]) << i;
  }
  EXPECT_EQ(dyn.m_dynamicStreams[1].m_renderDataType, &PRenderDataType::s_worldNormal);
  // Index 2 is the only stream of segment 2, so it is the first entry of the output list again.
  EXPECT_EQ(dyn.m_dynamicStreams[2].m_renderDataType, &PRenderDataType::s_worldVertex);

  // Uniform: 2 inputs, 3 outputs over 4 segments.
  PMesh four;
  ASSERT_EQ(four.m_meshSegments.resize(4), PE_NOERROR);
  for (uint32_t i = 0; i < 4; ++i) {
    AddBlock(four.m_meshSegments[i], &PRenderDataType::s_vertex, 8);
    AddBlock(four.m_meshSegments[i], &PRenderDataType::s_normal, 8);
  }
  const PVertexStream in2[2] = {Stream(&PRenderDataType::s_vertex), Stream(&PRenderDataType::s_normal)};
  const PVertexStream out3[3] = {Stream(&PRenderDataType::s_worldVertex), Stream(&PRenderDataType::s_worldNormal),
                                 Stream(&PRenderDataType::s_color)};
  // Run on the object initialized above, so the earlier three segments and their streams must be
  // replaced and not extended.
  ASSERT_EQ(dyn.initSegmentsUniform(&four, in2, 2, out3, 3), PE_NOERROR);
  EXPECT_EQ(dyn.m_dynamicStreams.getCount(), 12u);
  // Three outputs per segment put segment 3 at 3 * 3 = 9, and four segments make 12 streams in
  // all.
  EXPECT_EQ(dyn.m_segments[3].m_startStreamIndex, 9u);
}

TEST(DynamicMeshes, InputsMustBeSingleStreamsOfOneElementCount) {
  struct Row {
    const char* name;
    uint32_t secondCount;    // element count of the Normal block
    uint32_t vertexStreams;  // streams of the Vertex block
    const PRenderDataType* secondInput;
    PResult result;
  };
  const Row rows[] = {
      {"fits", 8, 1, &PRenderDataType::s_normal, PE_NOERROR},
      {"two interleaved streams", 8, 2, &PRenderDataType::s_normal, PE_INVALID_ARGUMENT},
      {"element counts differ", 9, 1, &PRenderDataType::s_normal, PE_INVALID_ARGUMENT},
      {"no block has it first", 8, 1, &PRenderDataType::s_color, PE_INVALID_ARGUMENT},
  };
  for (const Row& row : rows) {
    PMesh mesh;
    ASSERT_EQ(mesh.m_meshSegments.resize(1), PE_NOERROR);
    // With two streams the wanted type is still the first in its block, so it is the interleaving
    // that causes the refusal and not a missing type.
    AddBlock(mesh.m_meshSegments[0], &PRenderDataType::s_vertex, 8, row.vertexStreams);
    AddBlock(mesh.m_meshSegments[0], &PRenderDataType::s_normal, row.secondCount);
    const PVertexStream in[2] = {Stream(&PRenderDataType::s_vertex), Stream(row.secondInput)};
    const PVertexStream out[1] = {Stream(&PRenderDataType::s_worldVertex)};
    // A new object for each row keeps a refused set-up from affecting the next one.
    TestDynamicMesh dyn;
    EXPECT_EQ(dyn.initSegmentsUniform(&mesh, in, 2, out, 1), row.result) << row.name;
  }
}

TEST(DynamicMeshes, GroupsBecomePerDrawBlocks) {
  TestDynamicMesh dyn;
  ASSERT_EQ(dyn.m_dynamicStreams.resize(4), PE_NOERROR);
  dyn.m_dynamicStreams[0] = Stream(&PRenderDataType::s_worldVertex, 0, 2);
  // The offsets run 0, 12 and then 0, 8, so the four streams form two groups of two.
  dyn.m_dynamicStreams[1] = Stream(&PRenderDataType::s_worldNormal, 12, 2);
  dyn.m_dynamicStreams[2] = Stream(&PRenderDataType::s_color, 0, 1);
  dyn.m_dynamicStreams[3] = Stream(&PRenderDataType::s_ST, 8, 0);
  ASSERT_EQ(dyn.m_segments.resize(3), PE_NOERROR);
  dyn.m_segments[0].m_streamCount = 4;
  dyn.m_segments[0].m_elementCount = 5;
  dyn.m_segments[1].m_startStreamIndex = 3;
  // Start 3 plus 2 streams ends at 5, beyond the four entries. The whole segment then counts as
  // having no groups, and its one valid stream is not used.
  dyn.m_segments[1].m_streamCount = 2;  // past the table's end
  dyn.m_segments[2].m_startStreamIndex = 9;
  ASSERT_EQ(dyn.countSegmentStreamGroups(0), 2u);
  EXPECT_EQ(dyn.countSegmentStreamGroups(1), 0u);
  EXPECT_EQ(dyn.countSegmentStreamGroups(2), 0u);
  // A segment index beyond the three segments also gives 0 and does not read past the array.
  EXPECT_EQ(dyn.countSegmentStreamGroups(7), 0u);

  struct Row {
    const PRenderDataType* shaderReads;
    bool first, second;
  };
  // The first two shaders read the second stream of a group, so a match must be found beyond a
  // group's first stream. The third reads a type that neither group has.
  for (const Row& row : {Row{&PRenderDataType::s_worldNormal, true, false}, Row{&PRenderDataType::s_ST, false, true},
                         Row{&PRenderDataType::s_vertex, false, false}}) {
    PArray<PShaderStreamDefinition> shader;
    ASSERT_EQ(shader.resize(1), PE_NOERROR);
    shader[0].m_renderType = const_cast<PRenderDataType*>(row.shaderReads);
    // Raw, aligned storage, because the call constructs the blocks in memory supplied by the
    // caller. It has to hold one block per group.
    alignas(PDataBlockGL) unsigned char memory[2 * sizeof(PDataBlockGL)];
    PDataBlockGL* list[2] = {};
    // The answer counts the groups and not the list entries that were filled, so it is 2 even when
    // the shader reads neither.
    ASSERT_EQ(dyn.createSegmentDataBlocks(0, shader, memory, list), 2u);
    auto* blocks = reinterpret_cast<PDataBlockGL*>(memory);
    EXPECT_EQ(list[0], row.first ? &blocks[0] : nullptr);
    // A group the shader does not read leaves a null entry in its place, so list indices still
    // match group indices.
    EXPECT_EQ(list[1], row.second ? &blocks[1] : nullptr);
    EXPECT_EQ(blocks[1].m_memoryType, 2);
    // The block does not own its stream records, so they have to outlive it.
    EXPECT_FALSE(blocks[1].m_streams.isOwned());
    EXPECT_EQ(blocks[1].m_streams.getCount(), 2u);
    if (row.first) {
      EXPECT_EQ(blocks[0].m_stride, 24u);
      // The last stream starts at 12 and the stride is 24, so five elements need 24 * 5 = 120
      // bytes.
      EXPECT_EQ(blocks[0].m_dataSize, 120u);
      EXPECT_EQ(blocks[0].m_mapState, 4);
    }
    if (row.second) {
      EXPECT_EQ(blocks[1].m_stride, 12u);
    }
    // Both blocks were constructed, listed or not, and the raw storage runs no destructors, so
    // each one is destroyed by hand.
    blocks[0].~PDataBlockGL();
    blocks[1].~PDataBlockGL();
  }
  // Without groups nothing is constructed, so null is accepted for both the memory and the list.
  EXPECT_EQ(dyn.createSegmentDataBlocks(1, PArray<PShaderStreamDefinition>(), nullptr, nullptr), 0u);
}

TEST(DynamicDataBlocks, CopiesAndResizes) {
  PDynamicDataBlock block;
  ASSERT_EQ(block.resizeData(6), PE_NOERROR);
  block.m_data[5] = 42;
  ASSERT_EQ(block.m_streams.resize(1), PE_NOERROR);
  block.m_stride = 6;
  PDynamicDataBlock copy(block);
  EXPECT_EQ(copy.m_data[5], 42);
  // Equal bytes at a different address show that the copy has its own storage.
  EXPECT_NE(copy.m_data.m_els, block.m_data.m_els);
  EXPECT_EQ(copy.m_streams.getCount(), 1u);
  EXPECT_EQ(copy.m_stride, 6u);
  unsigned char* before = block.m_data.m_els;
  ASSERT_EQ(block.resizeData(6), PE_NOERROR);
  // Asking for the size it already has keeps the storage, so pointers into the data stay valid.
  EXPECT_EQ(block.m_data.m_els, before);
  EXPECT_EQ(block.resizeData(0x80000001u), PE_OUT_OF_MEMORY);  // no block of 2 GiB
  // A refused size leaves the old array in place with its six bytes.
  EXPECT_EQ(block.m_data.getCount(), 6u);
}

}  // namespace
