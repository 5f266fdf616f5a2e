// Draw records of one mesh segment and the busy counts they hold.
#include "Kavex/Rendering/PSegmentDraws.h"

#include <atomic>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"

namespace {
// Writes one draw command per shader pass for a mesh segment and raises the busy counts of the
// buffers those commands refer to. The helpers walk a parameter block with the matching
// definitions, find the texture or stream records in it and add a signed amount to the ring entry
// each record names. Calling them again with the negated amount on an unchanged block undoes the
// hold. Records without a resource, or with an entry beyond its ring, are skipped.
template <class Texture>
void AddRingBusy(Texture* texture, uint32_t entry, int32_t amount) {
  if (texture && entry < texture->m_buffers.getCount()) AddBusyCount(&texture->m_buffers[entry].m_busyCount, amount);
}

// The type in the common base selects the cast. The entry is the one captured in the record and
// not the texture's current one, so the hold stays on the buffer the draw refers to even if the
// texture moves on.
void AddValueBusy(const void* value, int32_t amount) {
  const auto& base = *static_cast<const PShaderParameterCaptureBufferTextureBase*>(value);
  switch (base.m_parameterType) {
    case PSPT_TEXTURE:
      AddRingBusy(static_cast<const PShaderParameterCaptureBufferTexture2D*>(value)->m_texture,
                  base.m_textureBufferIndex, amount);
      break;
    case PSPT_TEXTURE3D:
      AddRingBusy(static_cast<const PShaderParameterCaptureBufferTexture3D*>(value)->m_texture,
                  base.m_textureBufferIndex, amount);
      break;
    case PSPT_TEXTURE_CUBE:
      AddRingBusy(static_cast<const PShaderParameterCaptureBufferTextureCubeMap*>(value)->m_texture,
                  base.m_textureBufferIndex, amount);
      break;
    default:
      break;
  }
}

// The bounds check uses this size for all three texture kinds.
constexpr uint32_t kTextureRecordSize = sizeof(PShaderParameterCaptureBufferTexture2D);
}  // namespace

void AddTextureBusyCounts(const void* block, const PArray<PShaderParameterDefinition>& definitions, int32_t amount,
                          bool sizedBlock) {
  if (!block) return;
  // A sized block starts with its own byte size in the first four bytes, which is why offsets
  // below 4 are skipped as not placed. Without a size the upper bound is not checked, and the
  // definitions must fit the block.
  const uint32_t blockSize = sizedBlock ? *static_cast<const uint32_t*>(block) : 0xFFFFFFFFu;
  for (const PShaderParameterDefinition& definition : definitions) {
    if (!IsTextureParameterType(definition.m_parameterType)) continue;
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    if (offset < 4 || (sizedBlock && offset + kTextureRecordSize > blockSize)) continue;
    AddValueBusy(static_cast<const unsigned char*>(block) + offset, amount);
  }
}

void AddStreamBusyCounts(const void* block, const PArray<PShaderStreamDefinition>& definitions, int32_t amount) {
  if (!block) return;
  // Stream blocks are always read as sized, so the block must begin with its byte size.
  const uint32_t blockSize = *static_cast<const uint32_t*>(block);
  for (const PShaderStreamDefinition& definition : definitions) {
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    if (offset < 4 || offset + sizeof(PShaderParameterCaptureBufferStream) > blockSize) continue;
    const auto& binding = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(
        static_cast<const unsigned char*>(block) + offset);
    PDataBlockGL* data = binding.m_dataBlock;
    if (data && binding.m_bufferIndex < data->m_buffers.getCount())
      AddBusyCount(&data->m_buffers[binding.m_bufferIndex].m_busyCount, amount);
  }
}

void AddMaterialTextureBusyCounts(void* materialCopy, int32_t amount) {
  if (!materialCopy) return;
  auto& buffer = *static_cast<PParameterBuffer*>(materialCopy);
  for (const PShaderParameterDefinition& definition : buffer.m_tweakableShaderParameterDefinitions) {
    if (!IsTextureParameterType(definition.m_parameterType)) continue;
    // Material values are looked up through the parameter buffer instead of by raw offset; a
    // definition without a value is skipped.
    if (const void* value = buffer.getParameterValue(definition)) AddValueBusy(value, amount);
  }
}

PResult PRendererBase::recordSegmentDraws(const PShader& shader, PDynamicMesh* dynamicMesh,
                                          const PMeshSegmentGL& segment, uint32_t segmentIndex,
                                          const PSegmentDrawSets& sets, uint32_t instanceCount) {
  const uint32_t passes = shader.m_passes.getCount();
  // The segment is passed as const, but holding its index buffer changes the busy count inside it.
  PIndexDataBlockGL& own = const_cast<PMeshSegmentGL&>(segment).m_indexData;
  for (uint32_t p = 0; p < passes; ++p) {
    PRenderCommand* record = nullptr;
    if (allocateRawCommand(&record) != PE_NOERROR || !record) return PE_OUT_OF_MEMORY;
    auto& draw = record->as<PRenderCommandLayout::Draw>();
    // An instance count of 0 selects the plain draw, not an empty instanced one.
    draw.m_type = instanceCount ? CMD_DRAW_INSTANCED : CMD_DRAW;
    draw.m_dynamicMesh = dynamicMesh;
    draw.m_dynamicVertexBlocks = sets.m_dynamicVertexBlocks;
    draw.m_dynamicGeometryBlock = sets.m_dynamicGeometryBlock;
    draw.m_shader = &shader;
    // The command stores addresses of the shader, pass and segment, so these must stay in place
    // until it has been executed.
    draw.m_pass = &shader.m_passes[p];
    draw.m_segment = &segment;
    draw.m_segmentIndex = static_cast<uint16_t>(segmentIndex);
    // A negative primitive type is stored as 0xFF in the unsigned byte.
    draw.m_primitiveType = static_cast<uint8_t>(segment.m_primitiveType < 0 ? 0xFF : segment.m_primitiveType);
    for (uint32_t s = 0; s < 4; ++s) draw.m_parameterSets[s] = sets.m_sets[s];
    draw.m_indexRingEntry = 0;
    // A dynamic index block wins over the segment's own indices, and no busy count is taken for it
    // here. With neither, the draw has no index block and takes its element count from the first
    // vertex data block, or 0 if there is none.
    if (sets.m_dynamicIndexBlock) {
      draw.m_indexBlock = sets.m_dynamicIndexBlock;
    } else if (own.m_elementCount != 0 && own.m_buffers.getCount() != 0) {
      // An out-of-range current index falls back to entry 0, so the held entry and the recorded
      // one are the same valid entry.
      const uint32_t entry = own.m_currentBufferIndex < own.m_buffers.getCount() ? own.m_currentBufferIndex : 0;
      own.m_buffers[entry].addBusy(1);
      draw.m_indexBlock = &own;
      draw.m_indexRingEntry = static_cast<uint16_t>(entry);
    } else {
      draw.m_indexBlock = nullptr;
    }
    draw.m_elementCount = draw.m_indexBlock                   ? draw.m_indexBlock->m_elementCount
                          : segment.m_vertexData.getCount() ? segment.m_vertexData[0].m_elementCount
                                                              : 0;
    draw.m_instanceCount = instanceCount;
  }
  // One hold per recorded draw: three passes raise each count by 3 in a single step. The index
  // buffer is not part of this, since the loop already added 1 for each pass.
  const auto amount = static_cast<int32_t>(passes);
  if (sets.m_sets[0]) std::atomic_ref<int32_t>(*SceneBufferBusyCount(sets.m_sets[0])).fetch_add(amount);
  AddStreamBusyCounts(sets.m_sets[3], shader.m_streamDefinitionsForPasses, amount);
  AddMaterialTextureBusyCounts(sets.m_sets[1], amount);
  // Set 3 is walked twice, once for its streams and once for its textures, because the shader
  // keeps separate definition lists for them.
  AddTextureBusyCounts(sets.m_sets[3], shader.m_parameterDefinitionsForPasses, amount, true);
  return PE_NOERROR;
}
