#pragma once
// Recording the draw records of one mesh segment, and the busy counts that
// tie the resources a draw reads to the pending command list: raised here
// by the number of passes recorded, lowered by one on the render thread
// after each executed record.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PRenderCommand.h"

class PShaderParameterDefinition;
class PShaderStreamDefinition;

// The parameter sets of one segment's draws, with its dynamic geometry.
struct PSegmentDrawSets {
  void* m_sets[4] = {};  // 0 scene-wide, 1 material copy, 2 instance, 3 segment
  PDataBlockGL* m_dynamicVertexBlocks = nullptr;
  PPreprocessRingBufferBlock* m_dynamicGeometryBlock = nullptr;
  PIndexDataBlockGL* m_dynamicIndexBlock = nullptr;  // per-draw index block, or null
};

// The argument bytes a segment of a dynamic mesh adds after its segment
// block: its generated vertex blocks and its per-draw index block (0 without
// a dynamic mesh).
uint32_t DynamicSegmentExtraBytes(PDynamicMesh* mesh, uint32_t segment);

// Changes a busy count (atomically: recording threads raise it while the
// render thread lowers it).
inline void AddBusyCount(int32_t* counter, int32_t amount) { std::atomic_ref<int32_t>(*counter).fetch_add(amount); }

// Texture parameters of `definitions` whose value at their offset names a
// texture: that texture's ring entry count changes by `amount`. A block with
// a size word (`sizedBlock`) only counts values that lie inside it.
void AddTextureBusyCounts(const void* block, const PArray<PShaderParameterDefinition>& definitions, int32_t amount,
                          bool sizedBlock);
// Stream bindings at the definitions' offsets: the bound ring entry of each
// bound data block changes by `amount`.
void AddStreamBusyCounts(const void* block, const PArray<PShaderStreamDefinition>& definitions, int32_t amount);
// The material copy (set 1) counts through its own definition list.
void AddMaterialTextureBusyCounts(void* materialCopy, int32_t amount);
