#pragma once
// Shapes: an indexed triangle list in memory, indices and positions stored
// compactly (16-bit indices while every index fits, positions in any element
// type) and read back as 32-bit indices and float triples.
#include <cstdint>

#include "Kavex/Core/PArray.h"

// The byte arrays of a shape: reflected as "PArray<PUInt8,4>", a class of
// its own beside the core's "PArray<PUInt8>" (hence the distinct alignment
// argument; the storage is at least 4-byte aligned either way).
using PShapeBytes = PArray<uint8_t, 8>;

class PShape : public PBase {
 public:
  PShape() = default;
  PShape(const PShape& other) { *this = other; }
  // A byte array that cannot be copied is left empty with its count 0 (the
  // indices too when the vertices cannot be copied).
  PShape& operator=(const PShape& other);
  ~PShape() = default;

  // 1 for null indices with a count, 5 for a count not a multiple of 3, 13
  // when the storage cannot grow (shape unchanged). Every index below 65536
  // stores 16-bit indices (12), else 32-bit (8); count 0 empties the bytes
  // and keeps the format.
  PResult setIndices(const uint32_t* indices, uint32_t count);
  // 1 for null source with a count, 13 when the storage cannot grow.
  PResult setVertices(const void* source, uint32_t count, uint32_t typeId);
  // The stored indices when they are 16-bit, else null.
  const uint16_t* getIndicesAsUInt16() const;
  // Stored 32-bit indices, or 16-bit ones widened into scratch (null without
  // scratch, for another format, or when scratch cannot grow).
  const uint32_t* getIndicesAsUInt32(PArray<uint32_t>* scratch) const;
  // Stored Float32x3 positions, or the positions converted into scratch.
  const float* getVerticesAsFloat3(PArray<float>* scratch) const;
  // count vertices of typeId into 3 x count floats (missing components 0);
  // answers the end of what it wrote, null for a null destination.
  static float* ConvertVerticesToFloat3(float* destination, const void* source, uint32_t typeId, uint32_t count);

  uint32_t m_indexCount = 0;
  PShapeBytes m_indices;
  uint32_t m_vertexCount = 0;
  PShapeBytes m_vertexData;
  uint8_t m_vertexFormat = 52;
  uint8_t m_indexFormat = 52;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};


namespace PGeometry {
using ::PShape;
}
