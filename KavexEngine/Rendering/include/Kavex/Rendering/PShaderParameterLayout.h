#pragma once
// Lays out shader parameters and streams in a parameter block: the largest
// first, each aligned to what its type needs, alignment gaps filled with
// smaller items; each definition gets its offset and size written back.
#include <cstdint>

#include "Kavex/Core/PResult.h"

class PClassLayoutInterface;
class PShaderParameterDefinition;
class PShaderStreamDefinition;

// One item to place. Offsets and sizes are kept in 32 bits here so that a
// block that outgrows the 16-bit fields is caught rather than wrapped.
struct PShaderParameterLayoutEntry {
  uint32_t m_offset;
  uint32_t m_size;
  uint32_t m_alignment;       // a power of two
  int32_t m_definitionIndex;  // -1 for streams
};

// Largest size first; equal sizes: larger definition index first.
int CompareLayoutEntries(const PShaderParameterLayoutEntry& a, const PShaderParameterLayoutEntry& b);

// Sorts the pointer array (clearing it while placing) and places the
// entries from the start offset; returns the end offset.
uint32_t PlaceLayoutEntries(PShaderParameterLayoutEntry** entries, uint32_t count, uint32_t startOffset);

// Both give 1 for a null array with a non-zero count, 13 when the temporary
// entries cannot be allocated, 5 when a slot is too large for its size field
// (8192 bytes and up for a parameter) or the block would end past 0xFFFF.
// Nothing is written on a failure. The end offset is not rounded.
PResult LayoutParameterDefinitions(uint32_t startOffset, PShaderParameterDefinition* definitions, uint32_t count,
                                   uint32_t* outEndOffset, const PClassLayoutInterface& layout);
PResult LayoutStreamDefinitions(uint32_t startOffset, PShaderStreamDefinition* definitions, uint32_t count,
                                uint32_t* outEndOffset, const PClassLayoutInterface& layout);

// Slot size (element size times the array count, not truncated) and the
// alignment of one element of a parameter definition under a layout.
void GetParameterSlotSizeAndAlignment(const PShaderParameterDefinition& definition, const PClassLayoutInterface& layout,
                                      uint32_t* outSize, uint32_t* outAlignment);
