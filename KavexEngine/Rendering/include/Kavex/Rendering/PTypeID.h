#pragma once
// Element data-type ids of vertex streams, index blocks and shader
// parameters (0 to 50; 52 means unset). Ids come in blocks of four: one
// scalar kind with one to four components.
#include <cstdint>

enum PTypeID : uint32_t {
  PTYPEID_FLOAT32 = 0,
  PTYPEID_FLOAT32X2 = 1,
  PTYPEID_FLOAT32X3 = 2,
  PTYPEID_FLOAT32X4 = 3,
  PTYPEID_UINT32 = 8,
  PTYPEID_UNORM16 = 12,
  PTYPEID_UNORM8 = 16,
  PTYPEID_MATRIX4X3 = 48,
  PTYPEID_MATRIX4X4 = 49,
  PTYPEID_SNORM11_11_10 = 50,
  PTYPEID_SNORM11_11_10_BASE = 51,
  PTYPEID_UNSET = 52,
};

// Bytes of one element (all components); 0 above 50.
uint32_t GetPTypeIDSize(uint32_t id);
// First id of the id's block for 4-47, 51 for 50, else 0.
uint32_t GetPTypeIDBaseType(uint32_t id);
// (id mod 4) + 1 for 0-47, 12 and 16 for the matrices, else 1.
uint32_t GetPTypeIDComponentCount(uint32_t id);

// IEEE half to float, widened exactly (NaN payloads become mantissa 1).
float PHalfToFloat(uint16_t half);
// Reads one element of type `id` at `element` (little-endian components) into
// `out` as floats; answers the number of floats written: the component count,
// 3 for the packed 11-11-10 word, 0 for ids that are no element type (51, 52
// and above). `out` needs room for 16 floats (a 4x4 matrix).
uint32_t ReadPTypeIDElementAsFloats(uint32_t id, const void* element, float* out);
