#pragma once
// Geometry generated at run time.
//
// PDynamicDataBlock: a vertex block whose bytes live in the object.
// PDynamicMesh: the base of meshes whose vertices are generated anew for
// each draw from the vertex blocks of a source mesh. Per source segment it
// keeps the output streams the generator writes; within a segment a stream
// at offset 0 starts a group, and each group becomes one per-draw
// PDataBlockGL in the draw record's memory (createSegmentDataBlocks), which
// the render thread places in its shared dynamic buffer.
#include <cstdint>

#include "Kavex/Geometry/PMesh.h"

class PCluster;
class PShaderStreamDefinition;
struct PPreprocessRingBufferBlock;

class PDynamicDataBlock : public PBase {
 public:
  PDynamicDataBlock() = default;
  PDynamicDataBlock(const PDynamicDataBlock& other) { *this = other; }
  // An array that cannot be copied is left empty (the element count 0 when
  // the bytes cannot be copied).
  PDynamicDataBlock& operator=(const PDynamicDataBlock& other);
  ~PDynamicDataBlock() = default;
  // New bytes (contents not kept) when the size differs; 13 changes nothing.
  PResult resizeData(uint32_t size);

  uint32_t m_stride = 0;
  uint32_t m_elementCount = 0;
  PArray<PVertexStream> m_streams;
  PArray<uint8_t> m_data;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PDynamicMesh : public PBase {
 public:
  struct PDynamicSegmentDesc : public PBase {
    uint32_t m_startStreamIndex = 0;
    uint32_t m_streamCount = 0;
    uint32_t m_elementCount = 0;  // 0xFFFFFFFF: no bound input
    int32_t m_indexCount = 0;     // n > 0: n 32-bit indices; n < 0: -n 16-bit ones
    static PClassDescriptor* GetClassDescriptor();
    static void BindClassDescriptor();
  };
  // Where a started generation reports completion: *m_counter reaches m_value.
  struct PCompletion {
    volatile int32_t* m_counter;
    int32_t m_value;
  };
  static constexpr uint32_t kNoElementCount = 0xFFFFFFFFu;

  PDynamicMesh() = default;
  PDynamicMesh(const PDynamicMesh&) = delete;
  PDynamicMesh& operator=(const PDynamicMesh&) = delete;
  virtual ~PDynamicMesh();
  // The existing instance, or a new dynamic mesh instance in the cluster.
  virtual PBase* createInstance(PCluster* cluster, PBase* existing) = 0;
  virtual void* startSegmentGeneration(uint32_t segment, const void* segmentData, PDataBlockGL** vertexBlocks,
                                       PIndexDataBlockGL* indexBlock, const PCompletion& completion) = 0;
  virtual void* startSegmentGeneration(uint32_t segment, const void* segmentData, PDataBlockGL** vertexBlocks,
                                       PIndexDataBlockGL* indexBlock) = 0;
  virtual void waitForGeneration(void* job) = 0;
  // The segment's per-draw data (a busy block of the preprocess ring, or
  // null) given up without a generation: what the data holds is let go and
  // the block is handed back to the ring. The base only hands it back.
  virtual void discardSegmentData(uint32_t segment, PPreprocessRingBufferBlock* segmentData);

  // Per segment i of mesh: inputStreams[i] (inputCounts[i] records, only their
  // render data types count) and outputStreams[i] (outputCounts[i] records).
  // 1 for a null array, 13 out of memory, 5 for an input that is not the
  // single stream of one of the segment's blocks or inputs of different
  // element counts.
  PResult initSegments(PMesh* mesh, const PVertexStream* const* inputStreams, const uint32_t* inputCounts,
                       const PVertexStream* const* outputStreams, const uint32_t* outputCounts);
  // The same streams for every segment.
  PResult initSegmentsUniform(PMesh* mesh, const PVertexStream* inputStreams, uint32_t inputCount,
                              const PVertexStream* outputStreams, uint32_t outputCount);
  // Output stream groups of a segment (0 for a segment out of range or whose
  // streams lie outside the stream table).
  uint32_t countSegmentStreamGroups(uint32_t segmentIndex) const;
  // Constructs one PDataBlockGL per group in blockMemory (room for
  // countSegmentStreamGroups blocks); blockList[g] is the block when one of
  // its streams' render data types is among the shader's streams, else null.
  // Answers the group count.
  uint32_t createSegmentDataBlocks(uint32_t segmentIndex, const PArray<PShaderStreamDefinition>& shaderStreams,
                                   void* blockMemory, PDataBlockGL** blockList);

  PMesh* m_mesh = nullptr;
  PArray<PVertexStream> m_dynamicStreams;
  PArray<PDynamicSegmentDesc> m_segments;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

 private:
  // The segment's records, or false when they lie outside the table.
  bool segmentStreams(uint32_t segmentIndex, const PVertexStream*& first, uint32_t& count) const;
};

using PDynamicSegmentDesc = PDynamicMesh::PDynamicSegmentDesc;
