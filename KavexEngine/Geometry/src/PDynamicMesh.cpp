// Dynamic data blocks and dynamic meshes.
#include "Kavex/Geometry/PDynamicMesh.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PRingBuffer.h"

#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTypeID.h"

// Streams and bytes are copied separately, and the element count is set first so that a failed
// byte copy can reset it. With stride 12 and 100 elements, failing to get the 1200 bytes leaves
// stride 12 and count 0.
PDynamicDataBlock& PDynamicDataBlock::operator=(const PDynamicDataBlock& other) {
  if (this == &other) return *this;
  m_stride = other.m_stride;
  m_elementCount = other.m_elementCount;
  PGeometryDetail::CopyArrayOrEmpty(m_streams, other.m_streams);
  // Without its bytes the block holds no elements (readers trust the count).
  if (PGeometryDetail::CopyArrayOrEmpty(m_data, other.m_data) != PE_NOERROR) m_elementCount = 0;
  return *this;
}

PResult PDynamicDataBlock::resizeData(uint32_t size) {
  // An unchanged size keeps the storage, so pointers into it and its contents stay valid.
  if (size == m_data.m_count) return PE_NOERROR;
  return m_data.resize(size);
}

void PDynamicMesh::discardSegmentData(uint32_t, PPreprocessRingBufferBlock* segmentData) {
  if (segmentData) segmentData->release();
}

// The mesh is not deleted. Blocks made by createSegmentDataBlocks() point into m_dynamicStreams
// and must not be used after this.
PDynamicMesh::~PDynamicMesh() {
  m_segments.destroy();
  m_dynamicStreams.destroy();
}

// Each table needs one entry per mesh segment. Inputs are only checked against the mesh; outputs
// are copied into one flat array, each segment owning a run of it: output counts 2 and 3 give
// starts 0 and 2. m_mesh is set last, so a failed call leaves it unchanged.
PResult PDynamicMesh::initSegments(PMesh* mesh, const PVertexStream* const* inputStreams, const uint32_t* inputCounts,
                                   const PVertexStream* const* outputStreams, const uint32_t* outputCounts) {
  if (!mesh || !inputStreams || !inputCounts || !outputStreams || !outputCounts) return PE_NULL_POINTER;
  const uint32_t n = mesh->m_meshSegments.getCount();
  // Summed in 64 bits so that large counts cannot wrap. The limit keeps the top bit of the array
  // count free, as it marks external storage.
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; ++i) total += outputCounts[i];
  if (total > 0x7FFFFFFFu) return PE_OUT_OF_MEMORY;
  if (m_segments.m_count != n) {
    // Sized aside, so a failed allocation keeps the old descriptors.
    PArray<PDynamicSegmentDesc> table;
    if (table.resize(n) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    m_segments.destroy();
    m_segments.m_count = table.m_count;
    m_segments.m_els = table.m_els;
    // The storage now belongs to m_segments; emptying the local array keeps its destructor from
    // freeing it.
    table.m_count = 0;
    table.m_els = nullptr;
  }
  if (m_dynamicStreams.m_count != total && m_dynamicStreams.resize(static_cast<uint32_t>(total)) != PE_NOERROR)
    return PE_OUT_OF_MEMORY;
  uint32_t pos = 0;
  for (uint32_t i = 0; i < n; ++i) {
    PDynamicSegmentDesc& desc = m_segments[i];
    desc.m_startStreamIndex = pos;
    // Stays 0 until the outputs are written, so an early return leaves this segment without
    // streams rather than with unfilled ones.
    desc.m_streamCount = 0;
    uint32_t elements = kNoElementCount;
    const PMeshSegment& segment = mesh->m_meshSegments[i];
    for (uint32_t k = 0; k < inputCounts[i]; ++k) {
      const PRenderDataType* type = inputStreams[i][k].m_renderDataType;
      if (!type) continue;
      const PDataBlockGL* found = nullptr;
      for (uint32_t b = 0; b < segment.m_vertexData.getCount() && !found; ++b) {
        const PDataBlockGL& block = segment.m_vertexData[b];
        // Only a block's first stream is compared, and the first match wins.
        if (block.m_streams.getCount() && block.m_streams[0].m_renderDataType == type) found = &block;
      }
      // An input needs a block to itself: a matching type that shares its block with a second
      // stream is refused.
      if (!found || found->m_streams.getCount() != 1) return PE_INVALID_ARGUMENT;
      // All typed inputs of a segment must agree: 500 positions with 480 normals is an error.
      // Without typed inputs the count remains kNoElementCount.
      if (elements != kNoElementCount && elements != found->m_elementCount) return PE_INVALID_ARGUMENT;
      elements = found->m_elementCount;
    }
    for (uint32_t k = 0; k < outputCounts[i]; ++k) {
      const PVertexStream& source = outputStreams[i][k];
      PVertexStream& target = m_dynamicStreams[pos + k];
      target.m_offset = source.m_offset;
      target.m_renderDataType = source.m_renderDataType;
      target.m_type = source.m_type;
      target.m_streamSet = source.m_streamSet;
    }
    desc.m_elementCount = elements;
    desc.m_streamCount = outputCounts[i];
    pos += outputCounts[i];
  }
  m_mesh = mesh;
  return PE_NOERROR;
}

// Gives every segment the same stream lists. The pointer tables can be temporary because
// initSegments() copies the output records and keeps none of the pointers.
PResult PDynamicMesh::initSegmentsUniform(PMesh* mesh, const PVertexStream* inputStreams, uint32_t inputCount,
                                          const PVertexStream* outputStreams, uint32_t outputCount) {
  if (!mesh) return PE_NULL_POINTER;
  const uint32_t n = mesh->m_meshSegments.getCount();
  PArray<const PVertexStream*> inputs, outputs;
  PArray<uint32_t> inputCounts, outputCounts;
  if (n && (inputs.resize(n) || outputs.resize(n) || inputCounts.resize(n) || outputCounts.resize(n)))
    return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < n; ++i) {
    inputs[i] = inputStreams;
    outputs[i] = outputStreams;
    inputCounts[i] = inputCount;
    outputCounts[i] = outputCount;
  }
  // A mesh without segments has empty tables whose pointers may be null, which initSegments()
  // would refuse. These dummies pass that test and are never read, as its loops run zero times.
  static const PVertexStream* const kNone = nullptr;
  static const uint32_t kZero = 0;
  return initSegments(mesh, n ? inputs.m_els : &kNone, n ? inputCounts.m_els : &kZero, n ? outputs.m_els : &kNone,
                      n ? outputCounts.m_els : &kZero);
}

// True with a null pointer and count 0 means a valid segment without streams; false means a bad
// index or a run past the end of the stream array.
bool PDynamicMesh::segmentStreams(uint32_t segmentIndex, const PVertexStream*& first, uint32_t& count) const {
  first = nullptr;
  count = 0;
  if (segmentIndex >= m_segments.getCount()) return false;
  const PDynamicSegmentDesc& desc = m_segments[segmentIndex];
  if (desc.m_streamCount == 0) return true;
  // In 32 bits a start of 0xFFFFFFFF plus 2 would wrap to 1 and pass the range test.
  const uint64_t end = static_cast<uint64_t>(desc.m_startStreamIndex) + desc.m_streamCount;
  if (end > m_dynamicStreams.getCount()) return false;
  first = m_dynamicStreams.m_els + desc.m_startStreamIndex;
  count = desc.m_streamCount;
  return true;
}

// A stream at offset 0 opens a new group, and the first stream does so at any offset: offsets 0,
// 12, 0, 0 make three groups. This is the number of blocks and list entries
// createSegmentDataBlocks() fills.
uint32_t PDynamicMesh::countSegmentStreamGroups(uint32_t segmentIndex) const {
  const PVertexStream* streams;
  uint32_t count;
  if (!segmentStreams(segmentIndex, streams, count)) return 0;
  uint32_t groups = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (i == 0 || streams[i].m_offset == 0) ++groups;
  return groups;
}

uint32_t PDynamicMesh::createSegmentDataBlocks(uint32_t segmentIndex,
                                               const PArray<PShaderStreamDefinition>& shaderStreams,
                                               void* blockMemory, PDataBlockGL** blockList) {
  const PVertexStream* streams;
  uint32_t count;
  if (!segmentStreams(segmentIndex, streams, count)) return 0;
  const PDynamicSegmentDesc& desc = m_segments[segmentIndex];
  auto* blocks = static_cast<PDataBlockGL*>(blockMemory);
  uint32_t group = 0;
  for (uint32_t start = 0; start < count; ++group) {
    uint32_t end = start + 1;
    while (end < count && streams[end].m_offset != 0) ++end;
    // Constructed in the caller's memory, which must be aligned for the type and have room for
    // every group. Unread groups get a block too, so the caller has to run the destructor on all
    // of them.
    PDataBlockGL* block = new (&blocks[group]) PDataBlockGL();
    block->m_memoryType = 2;
    // The block refers to the mesh's own stream records, so it is valid only while
    // m_dynamicStreams keeps its storage.
    block->setExternalStreams(const_cast<PVertexStream*>(streams + start), static_cast<int32_t>(end - start));
    bool read = false;
    for (uint32_t s = start; s < end && !read; ++s)
      for (uint32_t d = 0; d < shaderStreams.getCount() && !read; ++d)
        read = streams[s].m_renderDataType && shaderStreams[d].m_renderType == streams[s].m_renderDataType;
    if (read) {
      const PVertexStream& last = streams[end - 1];
      // Takes the last stream as the end of an element, so offsets must ascend within a group:
      // offsets 0, 12 and 24 with an 8-byte last type give stride 32.
      block->m_stride = last.m_offset + GetPTypeIDSize(last.m_type);
      block->m_elementCount = desc.m_elementCount;
      block->m_dataSize = block->m_stride * block->m_elementCount;
      block->m_mappedData = nullptr;
      block->m_mapState = 4;
      blockList[group] = block;
    } else {
      // The null keeps list positions equal to group numbers, and tells the caller that no shader
      // stream reads this group.
      blockList[group] = nullptr;
    }
    start = end;
  }
  return group;
}
