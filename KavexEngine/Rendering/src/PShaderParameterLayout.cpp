// Parameter block layout.
#include "Kavex/Rendering/PShaderParameterLayout.h"

#include <algorithm>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PShaderParameter.h"

namespace {

constexpr uint32_t kMaxBlockEnd = 0xFFFF;
constexpr uint32_t kMaxParameterSize = PShaderParameterCaptureBufferLocationSize::kSizeMask;
constexpr uint32_t kMaxAlignment = 0x8000;

uint32_t LowestSetBitAlignment(uint32_t elementSize) {
  if (elementSize == 0) return 1;
  uint32_t a = elementSize & (~elementSize + 1);
  return a > 16 ? 16 : a;
}

uint32_t PowerOfTwoOrOne(uint32_t alignment) {
  return (alignment != 0 && (alignment & (alignment - 1)) == 0) ? alignment : 1;
}

const PClassDescriptor* RecordClassForParameterType(uint32_t type) {
  switch (type) {
    case PSPT_DITHER_NOISE_TEXTURE:
    case PSPT_TEXTURE:
    case PSPT_SAMPLER:
    case PSPT_SHADOW_MAP_SPLIT0:
    case PSPT_SHADOW_MAP_SPLIT0 + 1:
    case PSPT_SHADOW_MAP_SPLIT0 + 2:
    case PSPT_SHADOW_MAP_SPLIT3:
      return PShaderParameterCaptureBufferTexture2D::GetClassDescriptor();
    case PSPT_TEXTURE3D:
      return PShaderParameterCaptureBufferTexture3D::GetClassDescriptor();
    case PSPT_TEXTURE_CUBE:
      return PShaderParameterCaptureBufferTextureCubeMap::GetClassDescriptor();
    case PSPT_STRUCTURED_BUFFER:
      return PShaderParameterCaptureBufferStructuredBuffer::GetClassDescriptor();
    case PSPT_RW_STRUCTURED_BUFFER:
      return PShaderParameterCaptureBufferRWStructuredBuffer::GetClassDescriptor();
    default:
      return nullptr;
  }
}

// The entries and the pointer array that sorts them, in one block.
struct LayoutScratch {
  PShaderParameterLayoutEntry* entries = nullptr;
  PShaderParameterLayoutEntry** pointers = nullptr;
  void* block = nullptr;
  ~LayoutScratch() { PMemory::Free(block); }
  bool allocate(uint32_t count) {
    const uint64_t bytes = uint64_t(count) * (sizeof(PShaderParameterLayoutEntry) + sizeof(void*));
    if (bytes > UINT32_MAX) return false;
    block = PMemory::Allocate(static_cast<uint32_t>(bytes), alignof(PShaderParameterLayoutEntry*));
    if (!block) return false;
    pointers = static_cast<PShaderParameterLayoutEntry**>(block);
    entries = reinterpret_cast<PShaderParameterLayoutEntry*>(pointers + count);
    for (uint32_t i = 0; i < count; ++i) pointers[i] = &entries[i];
    return true;
  }
};

// Places the entries; 5 when a slot or the block end does not fit its field.
PResult PlaceAndCheck(LayoutScratch& scratch, uint32_t count, uint32_t startOffset, uint32_t maxSlot,
                      uint32_t* outEnd) {
  // The block ends at or past the start plus every slot; checking that sum
  // (and the alignments) first keeps the running offset from wrapping.
  uint64_t total = startOffset;
  for (uint32_t i = 0; i < count; ++i) {
    const PShaderParameterLayoutEntry& e = scratch.entries[i];
    if (e.m_size > maxSlot || e.m_alignment > kMaxAlignment) return PE_INVALID_ARGUMENT;
    total += e.m_size;
  }
  if (total > kMaxBlockEnd) return PE_INVALID_ARGUMENT;
  const uint32_t end = PlaceLayoutEntries(scratch.pointers, count, startOffset);
  if (end > kMaxBlockEnd) return PE_INVALID_ARGUMENT;
  *outEnd = end;
  return PE_NOERROR;
}

}  // namespace

void GetParameterSlotSizeAndAlignment(const PShaderParameterDefinition& definition, const PClassLayoutInterface& layout,
                                      uint32_t* outSize, uint32_t* outAlignment) {
  uint32_t elementSize;
  uint32_t alignment;
  if (const PClassDescriptor* record = RecordClassForParameterType(definition.m_parameterType)) {
    elementSize = layout.getSizeOfType(record);
    alignment = PowerOfTwoOrOne(layout.getAlignmentOfType(record));
  } else {
    elementSize = GetPTypeIDSize(definition.m_dataType);
    alignment = LowestSetBitAlignment(elementSize);
  }
  *outSize = definition.m_arrayElementCount ? elementSize * definition.m_arrayElementCount : elementSize;
  *outAlignment = alignment;
}

int CompareLayoutEntries(const PShaderParameterLayoutEntry& a, const PShaderParameterLayoutEntry& b) {
  if (a.m_size != b.m_size) return a.m_size > b.m_size ? -1 : 1;
  if (a.m_definitionIndex != b.m_definitionIndex) return a.m_definitionIndex > b.m_definitionIndex ? -1 : 1;
  return 0;
}

uint32_t PlaceLayoutEntries(PShaderParameterLayoutEntry** entries, uint32_t count, uint32_t startOffset) {
  std::sort(entries, entries + count, [](const PShaderParameterLayoutEntry* a, const PShaderParameterLayoutEntry* b) {
    return CompareLayoutEntries(*a, *b) < 0;
  });
  uint32_t running = startOffset;
  for (uint32_t i = 0; i < count; ++i) {
    PShaderParameterLayoutEntry* current = entries[i];
    entries[i] = nullptr;
    if (!current) continue;  // already placed in a gap
    const uint32_t alignment = current->m_alignment;
    const uint32_t aligned = (running + alignment - 1) & ~(alignment - 1);
    uint32_t gap = aligned - running;
    while (gap != 0) {
      bool placed = false;
      for (uint32_t j = i + 1; j < count && gap != 0; ++j) {
        PShaderParameterLayoutEntry* candidate = entries[j];
        if (!candidate || candidate->m_size > gap || running % candidate->m_alignment != 0) continue;
        candidate->m_offset = running;
        running += candidate->m_size;
        gap -= candidate->m_size;
        entries[j] = nullptr;
        placed = true;
      }
      if (!placed) break;
    }
    current->m_offset = aligned;
    running = aligned + current->m_size;
  }
  return running;
}

PResult LayoutParameterDefinitions(uint32_t startOffset, PShaderParameterDefinition* definitions, uint32_t count,
                                   uint32_t* outEndOffset, const PClassLayoutInterface& layout) {
  if (count == 0) {
    if (outEndOffset) *outEndOffset = startOffset;
    return PE_NOERROR;
  }
  if (!definitions) return PE_NULL_POINTER;
  LayoutScratch scratch;
  if (!scratch.allocate(count)) return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < count; ++i) {
    PShaderParameterLayoutEntry& e = scratch.entries[i];
    GetParameterSlotSizeAndAlignment(definitions[i], layout, &e.m_size, &e.m_alignment);
    e.m_offset = 0;
    e.m_definitionIndex = static_cast<int32_t>(i);
  }
  uint32_t end = 0;
  if (PResult r = PlaceAndCheck(scratch, count, startOffset, kMaxParameterSize, &end)) return r;
  for (uint32_t i = 0; i < count; ++i) {
    PShaderParameterCaptureBufferLocationSize& loc = definitions[i].m_bufferLoc;
    loc.m_offset = static_cast<uint16_t>(scratch.entries[i].m_offset);
    loc.m_size = static_cast<uint16_t>((loc.m_size & ~kMaxParameterSize) | scratch.entries[i].m_size);
  }
  if (outEndOffset) *outEndOffset = end;
  return PE_NOERROR;
}

PResult LayoutStreamDefinitions(uint32_t startOffset, PShaderStreamDefinition* definitions, uint32_t count,
                                uint32_t* outEndOffset, const PClassLayoutInterface& layout) {
  if (count == 0) {
    if (outEndOffset) *outEndOffset = startOffset;
    return PE_NOERROR;
  }
  if (!definitions) return PE_NULL_POINTER;
  LayoutScratch scratch;
  if (!scratch.allocate(count)) return PE_OUT_OF_MEMORY;
  const PClassDescriptor* record = PShaderParameterCaptureBufferStream::GetClassDescriptor();
  const uint32_t size = layout.getSizeOfType(record);
  const uint32_t alignment = PowerOfTwoOrOne(layout.getAlignmentOfType(record));
  for (uint32_t i = 0; i < count; ++i) scratch.entries[i] = {0, size, alignment, -1};
  uint32_t end = 0;
  if (PResult r = PlaceAndCheck(scratch, count, startOffset, kMaxBlockEnd, &end)) return r;
  for (uint32_t i = 0; i < count; ++i) {
    definitions[i].m_bufferLoc.m_offset = static_cast<uint16_t>(scratch.entries[i].m_offset);
    definitions[i].m_bufferLoc.m_size = static_cast<uint16_t>(scratch.entries[i].m_size);
  }
  if (outEndOffset) *outEndOffset = end;
  return PE_NOERROR;
}
