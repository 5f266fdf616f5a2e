#pragma once
// The network-driven dynamic mesh: a dynamic mesh whose dynamic streams are
// computed each frame by at most one modifier network per segment.
//
// Set-up: one of the initSegments forms builds the dynamic-mesh part from the
// networks' (or single modifiers') stream definitions; setModifierNetworks
// then binds the networks, resolves every network input's source address
// once and maps every network output to the segment's dynamic stream of its
// render data type (each stream takes the highest matching output).
//
// Drawing: the draw path asks for the segment's state-block size and has the
// block filled on a preparing thread (getNetworkWorkSize / fillNetworkData,
// through PModifierNetworkDynamicMeshInstance); the render thread generates
// the segment into the frame's dynamic vertex buffer and later waits for it.
// The per-draw data handed over by the draw path is the data of a preprocess
// ring block; the state block is that ring block, header included.
#include <cstdint>

#include "Kavex/DynamicGeometry/PModifierNetwork.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"

namespace PDynamicGeometry {

// A source or target stream of dynamic data.
struct PRenderStream : PBase {
  KX_DG_REFLECTED
  PDynamicDataBlock* m_dataBlock = nullptr;
  PVertexStream* m_vertexStream = nullptr;
};

// An input of a network instance with its element size and stream,
// reflected so that clusters can hold one; nothing reads it.
struct PModifierNetworkInstanceInput : PRenderStreamInput {
  KX_DG_REFLECTED
  uint32_t m_elementSize = 0;
  PRenderStream m_renderStream;
};

// Per segment: its network and where its inputs and outputs start in the
// mesh's tables; bit (n mod 32) of the mask is set when output n feeds a stream.
struct PModifierNetworkDynamicMeshSegment : PBase {
  KX_DG_REFLECTED
  PModifierNetwork* m_modifierNetwork = nullptr;
  uint32_t m_segmentInputGroupStart = 0;
  uint32_t m_segmentOutputGroupStart = 0;
  uint32_t m_modifierOutputsAreConsumed = 0;
};

class PModifierNetworkDynamicMesh : public PModifierNetworkDynamicMeshBase {
 public:
  KX_DG_REFLECTED
  PModifierNetworkDynamicMesh() = default;
  PModifierNetworkDynamicMesh(const PModifierNetworkDynamicMesh& other) : PModifierNetworkDynamicMeshBase() {
    *this = other;
  }
  // Mesh pointer shared; every array copied into owned storage (an array
  // that cannot be copied is left empty).
  PModifierNetworkDynamicMesh& operator=(const PModifierNetworkDynamicMesh& other);
  ~PModifierNetworkDynamicMesh() override;

  // networks: one per segment (null allowed); inputStreams: the sources of
  // every network input, segment after segment. 5 (nothing changed) for a
  // count that does not match; 13 out of memory (arrays resized before keep
  // their new contents: bind again before drawing).
  PResult setModifierNetworks(const PArray<PModifierNetwork*>& networks, const PArray<PRenderStream>& inputStreams);
  // The dynamic-mesh part from the networks' or modifiers' stream
  // definitions: the result of PDynamicMesh::initSegments (1 for a null mesh
  // or uniform network/modifier, 5 for a count that is not the segment count).
  PResult initSegmentsFromNetworks(PMesh* mesh, const PArray<PModifierNetwork*>& networks);
  PResult initSegmentsFromModifiers(PMesh* mesh, const PArray<PModifier*>& modifiers);
  PResult initSegmentsUniformFromNetwork(PMesh* mesh, PModifierNetwork* network);
  PResult initSegmentsUniformFromModifier(PMesh* mesh, PModifier* modifier);

  // 0 for a segment without a network.
  uint32_t getStateBlockSize(uint32_t segment, PModifierStateContext* context) const;
  // 0 without touching the block for a segment without a network.
  PResult initializeStateBlock(uint32_t segment, void* block, PModifierStateContext* context) const;

  // Evaluates the segment into the stream blocks' write addresses (one block
  // per dynamic stream; null: computed into scratch only). Null when the
  // segment has no network; else the block, evaluated.
  void* generateSegment(uint32_t segment, void* block, PDataBlockGL* const* streamBlocks);
  void* generateSegmentWithCompletion(uint32_t segment, void* block, PDataBlockGL* const* streamBlocks,
                                      const PCompletion& completion);
  // Waits, in 1 ms sleeps, until the block's completion word holds its value;
  // gives up after kWaitLimitMilliseconds (logged). Clears the busy word.
  static void waitForSegment(void* block);
  static constexpr uint32_t kWaitLimitMilliseconds = 5000;

  // PDynamicMesh
  PBase* createInstance(PCluster* cluster, PBase* existing) override;
  void* startSegmentGeneration(uint32_t segment, const void* segmentData, PDataBlockGL** vertexBlocks,
                               PIndexDataBlockGL* indexBlock, const PCompletion& completion) override;
  void* startSegmentGeneration(uint32_t segment, const void* segmentData, PDataBlockGL** vertexBlocks,
                               PIndexDataBlockGL* indexBlock) override;
  void waitForGeneration(void* job) override { waitForSegment(job); }
  // Drops the state block's packet reference and hands the block back to the ring.
  void discardSegmentData(uint32_t segment, PPreprocessRingBufferBlock* segmentData) override;
  // The draw path's questions, through the segment's network.
  uint32_t getNetworkWorkSize(uint32_t segment, const PModifierNetworkCall& call) const override;
  PResult fillNetworkData(uint32_t segment, const PModifierNetworkCall& call, void* block) const override;

  PArray<uint8_t*> m_modifierNetworkInputs;
  PArray<PRenderStream> m_modifierNetworkInputRenderStreams;
  PArray<int32_t> m_modifierNetworkOutputs;
  PArray<PModifierNetworkDynamicMeshSegment> m_segmentInputs;

 private:
  const PModifierNetwork* networkOf(uint32_t segment) const;
  uint32_t segmentStreamCount(uint32_t segment) const;
  void* generate(uint32_t segment, void* block, PDataBlockGL* const* streamBlocks, uint32_t streamCount,
                 void* completionWord, uint32_t completionValue);
};

// The draw's seams: the built-in definitions' render data types (by name,
// from the geometry module's values) and the skinning matrices read from the
// draw context. The module's initialize installs both.
void InstallDrawSources();

}  // namespace PDynamicGeometry

using PDynamicGeometry::PModifierNetworkDynamicMesh;
