// The render thread's draw path and its dynamic-geometry double buffering.
#include "Kavex/Rendering/PDrawExecution.h"

#include <atomic>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Rendering/PShader.h"

namespace {
// Both tables are kept as plain pointers and not copied, so a table must stay alive for as long as
// it is installed. Without pass operations the binding steps are skipped while issueDraw still
// submits its draws.
std::atomic<const PDrawPassOperations*> s_passOperations{nullptr};
std::atomic<const PDynamicMeshOperations*> s_meshOperations{nullptr};

// Rounds up to a multiple of 16: 0 stays 0, 1 becomes 16, 16 stays 16 and 17 becomes 32.
constexpr uint32_t RoundUp16(uint32_t size) { return (size + 15u) & ~15u; }

bool IsDraw(const PRenderCommand& record) {
  return record.m_type == CMD_DRAW || record.m_type == CMD_DRAW_INSTANCED;
}

template <class Block>
bool NeedsGeneration(const Block* block) {
  // A block counts as waiting while it has a size and a nonzero memory type. PlaceInDynamicBuffer
  // sets the type to 0 once the block has a mapped address, so this one test both finds work for
  // processDynamicMesh and tells issueDraw whether that work was done.
  return block && block->m_dataSize != 0 && block->m_memoryType != 0;
}

uint32_t DynamicBlockCount(const PRenderCommandLayout::Draw& record) {
  const PDynamicMeshOperations* mesh = s_meshOperations.load();
  if (!mesh || !record.m_dynamicMesh || !record.m_dynamicVertexBlocks) return 0;
  return mesh->countUnboundSegmentStreams(*record.m_dynamicMesh, record.m_segmentIndex);
}

// Points a block's current ring entry at a dynamic buffer.
template <class Block>
void PlaceInDynamicBuffer(Block& block, uint32_t buffer, uint32_t offset, unsigned char* mapped) {
  if (block.m_buffers.getCount()) {
    // An index beyond the ring falls back to entry 0 instead of writing outside it.
    const uint32_t entry = block.m_currentBufferIndex < block.m_buffers.getCount() ? block.m_currentBufferIndex : 0;
    block.m_buffers[entry].m_glBuffer = buffer;
    if (buffer != 0) block.m_stateFlags |= 1u;
  }
  block.m_offsetInBuffer = offset;
  block.m_mappedData = mapped ? mapped + offset : nullptr;
  // Without a mapped address the type becomes 4, so a block with data still looks unplaced and
  // issueDraw holds its draw back.
  block.m_memoryType = block.m_mappedData ? 0 : 4;
  if (block.m_mappedData) block.m_mapState = 0;
}
}  // namespace

void SetDrawPassOperations(const PDrawPassOperations* operations) { s_passOperations.store(operations); }
const PDrawPassOperations* GetDrawPassOperations() { return s_passOperations.load(); }
void SetDynamicMeshOperations(const PDynamicMeshOperations* operations) { s_meshOperations.store(operations); }
const PDynamicMeshOperations* GetDynamicMeshOperations() { return s_meshOperations.load(); }

// The busy count is the second 32-bit word of the set 0 data, four bytes in. The pointer must not
// be null; releaseDrawReferences tests it before calling.
int32_t* SceneBufferBusyCount(void* set0) { return static_cast<int32_t*>(set0) + 1; }

// ---- binding

void bindDrawState(PDrawExecutionState& state, const PRenderCommandLayout::Draw& current) {
  const PDrawPassOperations* ops = s_passOperations.load();
  const PRenderCommandLayout::Draw* previous = state.m_previous;
  PShaderPassBindingState& binding = state.m_binding;
  // With no previous draw every set counts as changed, so the first draw of a pass uploads
  // everything.
  bool changed[4] = {true, true, true, true};
  if (!previous) {
    if (ops) {
      ops->bindPrograms(current.m_pass, binding);
      ops->applyState(current.m_pass, binding);
    }
  } else {
    const bool samePass = previous->m_pass == current.m_pass;
    // Sets are compared by address, so new contents behind an unchanged pointer are not noticed.
    // If the pass stays the same and only set 1 differs, just the textures of set 1 are disabled,
    // then its parameters and textures are set, and the programs stay bound.
    for (uint32_t set = 0; set < 4; ++set)
      changed[set] = !samePass || previous->m_parameterSets[set] != current.m_parameterSets[set];
    if (ops) {
      for (uint32_t set = 0; set < 4; ++set) {
        if (!changed[set] || set == 2) continue;
        // The previous draw's textures and streams are disabled before the programs change,
        // because these calls work on the binding state that still belongs to the previous pass.
        // Set 2 takes part only in the parameter upload, so it has nothing to disable.
        ops->disableTextures(previous->m_pass, binding, previous->m_parameterSets, set);
        if (set == 3) ops->disableStreams(previous->m_pass, binding, previous->m_parameterSets);
      }
      if (!samePass) {
        ops->applyState(current.m_pass, binding);
        ops->unbindPrograms(previous->m_pass, binding);
        ops->bindPrograms(current.m_pass, binding);
      }
    }
  }
  if (!ops) return;
  for (uint32_t set = 0; set < 4; ++set) {
    if (!changed[set]) continue;
    ops->setParameters(current.m_pass, binding, current.m_parameterSets, set);
    if (set != 2) ops->setTextures(current.m_pass, binding, current.m_parameterSets, set);
    if (set == 3) ops->enableStreams(current.m_pass, binding, current.m_parameterSets);
  }
}

void endPreviousPass(PDrawExecutionState& state) {
  const PRenderCommandLayout::Draw* previous = state.m_previous;
  if (!previous) return;
  // Clearing this before the operations test makes a second call do nothing, and makes the next
  // bindDrawState start from a full bind. The previous record must still be readable here, since
  // its pass and sets drive the teardown.
  state.m_previous = nullptr;
  const PDrawPassOperations* ops = s_passOperations.load();
  if (!ops) return;
  for (uint32_t set : {0u, 1u, 3u})
    ops->disableTextures(previous->m_pass, state.m_binding, previous->m_parameterSets, set);
  ops->disableStreams(previous->m_pass, state.m_binding, previous->m_parameterSets);
  ops->unbindPrograms(previous->m_pass, state.m_binding);
}

bool issueDraw(PRenderInterface& ri, PRenderCommandLayout::Draw& record, bool instanced) {
  uint32_t count = record.m_elementCount;
  PIndexDataBlockGL* index = record.m_indexBlock;
  bool placed = true;
  if (record.m_dynamicMesh) {
    // A dynamic mesh takes its element count from its blocks: the index block if there is one,
    // else the first vertex block. The recorded count serves only when neither exists.
    if (index)
      count = index->m_elementCount;
    else if (record.m_dynamicVertexBlocks)
      count = record.m_dynamicVertexBlocks[0].m_elementCount;
    // Data that generation could not place (see processDynamicMesh) is not drawn.
    placed = !NeedsGeneration(index);
    const uint32_t blocks = DynamicBlockCount(record);
    // One unplaced vertex block is enough to hold back the whole draw.
    for (uint32_t i = 0; i < blocks && placed; ++i) placed = !NeedsGeneration(&record.m_dynamicVertexBlocks[i]);
  }
  uint32_t instances = instanced ? record.m_instanceCount : 0;
  // A count still waiting for its per-instance stream was never generated.
  if (instances == PRenderCommandLayout::Draw::kInstancesFromStream) instances = 0;
  bool result = false;
  if (index) {
    const uint32_t entry = record.m_indexRingEntry;
    if (placed)
      result = instanced ? ri.drawIndexedInstanced(record.m_primitiveType, count, *index, entry, instances)
                         : ri.drawIndexed(record.m_primitiveType, count, *index, entry);
    // The count drops even when the draw was held back, because the record is finished with this
    // ring entry either way.
    if (entry < index->m_buffers.getCount()) AddBusyCount(&index->m_buffers[entry].m_busyCount, -1);
  } else if (placed) {
    result = instanced ? ri.drawArraysInstanced(record.m_primitiveType, 0, static_cast<int32_t>(count), instances)
                       : ri.drawArrays(record.m_primitiveType, 0, static_cast<int32_t>(count));
  }
  return result;
}

// Gives back the busy counts a finished record holds on its parameter data, streams and textures.
// The stream and texture layouts come from the shader, so without one only the count in set 0 is
// lowered. With a shader, the array is read up to index 3.
void releaseDrawReferences(void* const* sets, const PShader* shader) {
  if (sets[0]) AddBusyCount(SceneBufferBusyCount(sets[0]), -1);
  if (shader) {
    AddStreamBusyCounts(sets[3], shader->m_streamDefinitionsForPasses, -1);
    AddMaterialTextureBusyCounts(sets[1], -1);
    AddTextureBusyCounts(sets[3], shader->m_parameterDefinitionsForPasses, -1, true);
  }
  const PDrawPassOperations* ops = s_passOperations.load();
  // This entry is optional and is tested apart from the table; kShaderPasses leaves it null.
  if (ops && ops->releaseReferences) ops->releaseReferences(shader, sets);
}

// Binds its pass in full each time, comparing nothing with an earlier record, and uses only sets 0
// and 1.
void executeDispatch(PDrawExecutionState& state, const PRenderCommandLayout::Dispatch& record) {
  const PDrawPassOperations* ops = s_passOperations.load();
  if (ops) {
    ops->bindPrograms(record.m_pass, state.m_binding);
    ops->applyState(record.m_pass, state.m_binding);
    for (uint32_t set = 0; set < 2; ++set) {
      ops->setParameters(record.m_pass, state.m_binding, record.m_parameterSets, set);
      ops->setTextures(record.m_pass, state.m_binding, record.m_parameterSets, set);
    }
  }
  // Compute dispatches are not supported on this back end (23, ignored).
  state.m_binding.m_renderInterface->dispatchCompute(record.m_groups[0], record.m_groups[1], record.m_groups[2]);
  releaseDrawReferences(record.m_parameterSets, record.m_shader);
}

// ---- dynamic geometry

PRenderCommand* PRenderThreadDynamicGeometryState::PBuffer::generateDynamicGeometry(PRenderInterface& ri,
                                                                                    uint32_t index,
                                                                                    PRenderCommand* first,
                                                                                    PRenderCommand* last) {
  // Stops at the first draw that no longer fits and returns it, or returns last when the range is
  // done. If the draw at position 6 does not fit, the draws before it are handled and position 6
  // is returned with its blocks untouched, ready to be tried again with another buffer.
  PRenderCommand* record = first;
  if (s_meshOperations.load()) {
    for (; record != last; ++record) {
      if (!IsDraw(*record)) continue;
      auto& draw = record->as<PRenderCommandLayout::Draw>();
      if (draw.m_dynamicMesh && processDynamicMesh(*draw.m_dynamicMesh, *record, ri, index) != PE_NOERROR) break;
    }
  } else {
    // With no mesh operations nothing can be generated, so the whole range is reported as done.
    record = last;
  }
  m_pendingEnd = record;
  return record;
}

PResult PRenderThreadDynamicGeometryState::PBuffer::processDynamicMesh(PDynamicMesh& mesh, PRenderCommand& command,
                                                                       PRenderInterface& ri, uint32_t index) {
  // The table is used without a null test because generateDynamicGeometry has already made it. An
  // out-of-memory result means that this draw should wait for another buffer; draws that are given
  // up return PE_NOERROR so the walk goes on.
  const PDynamicMeshOperations& ops = *s_meshOperations.load();
  auto& record = command.as<PRenderCommandLayout::Draw>();
  const uint32_t segment = record.m_segmentIndex;
  PIndexDataBlockGL* indexBlock =
      ops.segmentGeneratesIndices(mesh, segment) ? record.m_indexBlock : nullptr;
  PDataBlockGL* blocks = record.m_dynamicVertexBlocks;
  const uint32_t n = blocks ? ops.countUnboundSegmentStreams(mesh, segment) : 0;

  bool anything = NeedsGeneration(indexBlock);
  for (uint32_t j = 0; j < n && !anything; ++j) anything = NeedsGeneration(&blocks[j]);
  if (!anything) {
    // The recorded data is discarded on each path that gives up without reaching generate, which
    // otherwise receives it.
    ops.discard(mesh, segment, record.m_dynamicGeometryBlock);
    return PE_NOERROR;
  }

  uint32_t vertexBytes = 0;
  // Each block is rounded on its own, matching the placement below: sizes 100 and 36 need 112 + 48
  // = 160 bytes.
  for (uint32_t j = 0; j < n; ++j) vertexBytes += RoundUp16(blocks[j].m_dataSize);
  const uint32_t indexBytes = indexBlock ? RoundUp16(indexBlock->m_dataSize) : 0;
  // Data that an empty buffer could not hold is skipped (the draw is not
  // drawn) so the list still completes.
  if (vertexBytes > ri.m_dynamicVertexBufferSize || indexBytes > ri.m_dynamicIndexBufferSize) {
    PTTYCallback::Printf(1, "Dynamic geometry of %u vertex and %u index bytes exceeds the dynamic buffers; "
                            "the draw is skipped\n", vertexBytes, indexBytes);
    ops.discard(mesh, segment, record.m_dynamicGeometryBlock);
    return PE_NOERROR;
  }

  // Mapping waits for the first draw that needs space, then stays open for later draws until
  // closeBufferIfOpen.
  if (!m_open) {
    if (!ri.mapDynamicBuffers(index)) {
      PTTYCallback::Printf(1, "The dynamic geometry buffers could not be mapped; the draw is skipped\n");
      ops.discard(mesh, segment, record.m_dynamicGeometryBlock);
      return PE_NOERROR;
    }
    m_open = true;
  }
  if (m_entryCount >= kMaxMeshes) return PE_OUT_OF_MEMORY;
  // An exact fit is accepted: with 1024 bytes and a write offset of 896, 128 more fit but 160 do
  // not. Both limits are tested before any block is changed, which is what allows a retry.
  if (ri.m_dynamicVertexWriteOffset + vertexBytes > ri.m_dynamicVertexBufferSize ||
      ri.m_dynamicIndexWriteOffset + indexBytes > ri.m_dynamicIndexBufferSize)
    return PE_OUT_OF_MEMORY;

  uint32_t vertexOffset = ri.m_dynamicVertexWriteOffset;
  for (uint32_t j = 0; j < n; ++j) {
    if (blocks[j].m_dataSize == 0) continue;
    PlaceInDynamicBuffer(blocks[j], ri.getDynamicVertexBuffer(index), vertexOffset, ri.getMappedDynamicVertices());
    vertexOffset += RoundUp16(blocks[j].m_dataSize);
  }
  uint32_t indexOffset = ri.m_dynamicIndexWriteOffset;
  if (indexBlock) {
    PlaceInDynamicBuffer(*indexBlock, ri.getDynamicIndexBuffer(index), indexOffset, ri.getMappedDynamicIndices());
    // The index block keeps the rounded size from here on, so 100 bytes become 112.
    indexBlock->m_dataSize = indexBytes;
    indexOffset += indexBytes;
  }
  // The offsets move on before generation starts, so the next draw cannot be given the same range
  // while this one is still being written.
  ri.m_dynamicVertexWriteOffset = vertexOffset;
  ri.m_dynamicIndexWriteOffset = indexOffset;

  // One list for the render thread, kept between draws.
  static thread_local std::vector<PDataBlockGL*> targets;
  // The extra element leaves a null after the last block. Blocks without data also get null but
  // keep their position in the list.
  targets.assign(n + 1, nullptr);
  const uint32_t listed = n;
  for (uint32_t j = 0; j < listed; ++j) targets[j] = blocks[j].m_dataSize ? &blocks[j] : nullptr;
  void* handle = ops.generate(mesh, segment, record.m_dynamicGeometryBlock, targets.data(), indexBlock);
  // A null handle leaves nothing to wait for and takes no entry. The kMaxMeshes test above
  // guarantees room for this one.
  if (handle) m_entries[m_entryCount++] = {&mesh, handle};

  // The first per-instance block with data supplies the instance count, read after generate has
  // been called. If there is none, the marker stays and issueDraw treats it as zero instances.
  if (record.m_type == CMD_DRAW_INSTANCED && record.m_instanceCount == PRenderCommandLayout::Draw::kInstancesFromStream) {
    for (uint32_t j = 0; j < listed; ++j) {
      if (targets[j] && ops.isPerInstanceBlock(mesh, segment, *targets[j])) {
        record.m_instanceCount = targets[j]->m_elementCount;
        break;
      }
    }
  }
  return PE_NOERROR;
}

PRenderCommand* PRenderThreadDynamicGeometryState::PBuffer::closeBufferIfOpen(PRenderInterface& ri, uint32_t index) {
  if (m_open) {
    const PDynamicMeshOperations* ops = s_meshOperations.load();
    // Every stored generation has to finish before the unmap, since it may still be writing to the
    // mapped memory.
    for (uint32_t i = 0; i < m_entryCount; ++i)
      if (ops) ops->generationFinished(*m_entries[i].m_mesh, m_entries[i].m_handle);
    m_entryCount = 0;
    ri.unmapDynamicBuffers(index);
    m_open = false;
  }
  // Hands over the stopping point of generateDynamicGeometry once, even if no buffer was opened;
  // another call without new generation returns null.
  PRenderCommand* end = m_pendingEnd;
  m_pendingEnd = nullptr;
  return end;
}
