// Shapes; positions of any element kind read as floats.
#include "Kavex/Geometry/PShape.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PTypeID.h"

namespace {

// New storage of `bytes` bytes for a byte array (4-byte aligned); false when
// it cannot be had (array unchanged).
bool ResizeBytes(PShapeBytes& array, uint32_t bytes) {
  // Storage is reused only if this array owns it. A shape loaded from a cluster points at the
  // cluster's bytes, and writing there would alter the cluster's data instead of the shape's own.
  if (array.getCount() == bytes && array.isOwned()) return true;
  return array.resize(bytes) == PE_NOERROR;
}

}  // namespace

// Returns the position just past the last float written, so several sources can be converted one
// after another into one buffer. destination needs room for 3 * count floats.
float* PShape::ConvertVerticesToFloat3(float* destination, const void* source, uint32_t typeId, uint32_t count) {
  if (!destination) return nullptr;
  const uint32_t elementSize = typeId == PTYPEID_SNORM11_11_10 ? 4 : GetPTypeIDSize(typeId);
  // Zeroing first supplies the components a format lacks: a two-component element (1, 2) becomes
  // (1, 2, 0). Components after the third are dropped.
  memset(destination, 0, sizeof(float) * 3 * static_cast<size_t>(count));
  const auto* bytes = static_cast<const unsigned char*>(source);
  for (uint32_t i = 0; i < count; ++i) {
    float element[16];
    const uint32_t components = ReadPTypeIDElementAsFloats(typeId, bytes + static_cast<size_t>(i) * elementSize, element);
    float* out = destination + 3 * static_cast<size_t>(i);
    for (uint32_t c = 0; c < components && c < 3; ++c) out[c] = element[c];
  }
  return destination + 3 * static_cast<size_t>(count);
}

PShape& PShape::operator=(const PShape& other) {
  if (this == &other) return *this;
  m_indexCount = other.m_indexCount;
  // The count was already taken over, so it is reset when the index bytes did not arrive.
  if (PGeometryDetail::CopyArrayOrEmpty(m_indices, other.m_indices) != PE_NOERROR) m_indexCount = 0;
  m_vertexCount = other.m_vertexCount;
  if (PGeometryDetail::CopyArrayOrEmpty(m_vertexData, other.m_vertexData) != PE_NOERROR) {
    // Indices without their vertices would point past the data: drop both.
    m_vertexCount = 0;
    m_indexCount = 0;
    m_indices.destroy();
  }
  m_vertexFormat = other.m_vertexFormat;
  m_indexFormat = other.m_indexFormat;
  return *this;
}

PResult PShape::setIndices(const uint32_t* indices, uint32_t count) {
  if (!indices && count) return PE_NULL_POINTER;
  // Indices are stored as whole triangles. This and the null check come before any change, so a
  // refused call leaves the shape as it was.
  if (count % 3) return PE_INVALID_ARGUMENT;
  if (count == 0) {
    m_indexCount = 0;
    m_indices.destroy();
    return PE_NOERROR;
  }
  uint32_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) largest = indices[i] > largest ? indices[i] : largest;
  // A largest index of 65535 still fits two bytes; 65536 makes the whole array use four.
  const bool narrow = largest < 65536;
  // The 64-bit product cannot wrap, and the limit below is tested before the value is narrowed to
  // 32 bits.
  const uint64_t bytes = static_cast<uint64_t>(count) * (narrow ? 2 : 4);
  if (bytes > 0x7FFFFFFFu || !ResizeBytes(m_indices, static_cast<uint32_t>(bytes))) return PE_OUT_OF_MEMORY;
  if (narrow) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t v = static_cast<uint16_t>(indices[i]);
      memcpy(m_indices.m_els + 2 * static_cast<size_t>(i), &v, 2);
    }
  } else {
    memcpy(m_indices.m_els, indices, bytes);
  }
  // Format and count change only after the bytes are in place, so a failed allocation leaves the
  // old ones valid.
  m_indexFormat = narrow ? PTYPEID_UNORM16 : PTYPEID_UINT32;
  m_indexCount = count;
  return PE_NOERROR;
}

PResult PShape::setVertices(const void* source, uint32_t count, uint32_t typeId) {
  if (!source && count) return PE_NULL_POINTER;
  const uint64_t bytes = static_cast<uint64_t>(count) * GetPTypeIDSize(typeId);
  if (bytes > 0x7FFFFFFFu || !ResizeBytes(m_vertexData, static_cast<uint32_t>(bytes))) return PE_OUT_OF_MEMORY;
  // With no vertices the source may be null, which memcpy does not allow even for zero bytes.
  if (bytes) memcpy(m_vertexData.m_els, source, bytes);
  m_vertexFormat = static_cast<uint8_t>(typeId);
  m_vertexCount = count;
  return PE_NOERROR;
}

const uint16_t* PShape::getIndicesAsUInt16() const {
  return m_indexFormat == PTYPEID_UNORM16 ? reinterpret_cast<const uint16_t*>(m_indices.m_els) : nullptr;
}

// 32-bit indices are returned in place and scratch is not touched; 16-bit ones are widened into
// scratch. The result lives only as long as whichever of the two holds it.
const uint32_t* PShape::getIndicesAsUInt32(PArray<uint32_t>* scratch) const {
  if (m_indexFormat == PTYPEID_UINT32) return reinterpret_cast<const uint32_t*>(m_indices.m_els);
  if (m_indexFormat != PTYPEID_UNORM16 || !scratch) return nullptr;
  if (scratch->getCount() != m_indexCount || !scratch->isOwned())
    if (scratch->resize(m_indexCount) != PE_NOERROR) return nullptr;
  // The index count and the byte count are separate stored values, so the smaller one bounds the
  // reading.
  const uint32_t n = m_indices.getCount() / 2 < m_indexCount ? m_indices.getCount() / 2 : m_indexCount;
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t v;
    memcpy(&v, m_indices.m_els + 2 * static_cast<size_t>(i), 2);
    (*scratch)[i] = v;
  }
  return scratch->m_els;
}

const float* PShape::getVerticesAsFloat3(PArray<float>* scratch) const {
  if (m_vertexFormat == PTYPEID_FLOAT32X3) return reinterpret_cast<const float*>(m_vertexData.m_els);
  if (!scratch) return nullptr;
  const uint64_t floats = 3ull * m_vertexCount;
  // 0x3FFFFFFF floats take 0xFFFFFFFC bytes, the largest size that still fits 32 bits.
  if (floats > 0x3FFFFFFFu) return nullptr;
  if (scratch->getCount() != floats || !scratch->isOwned())
    if (scratch->resize(static_cast<uint32_t>(floats)) != PE_NOERROR) return nullptr;
  // Only whole vertices that the stored bytes hold are read.
  const uint32_t size = m_vertexFormat == PTYPEID_SNORM11_11_10 ? 4 : GetPTypeIDSize(m_vertexFormat);
  uint32_t count = m_vertexCount;
  // Four vertices of 8 bytes with only 20 bytes stored give 20 / 8 = 2 to convert; the other two
  // stay zero from the memset below. The size test avoids dividing by zero.
  if (size && m_vertexData.getCount() / size < count) count = m_vertexData.getCount() / size;
  if (floats) {
    memset(scratch->m_els, 0, sizeof(float) * floats);
    ConvertVerticesToFloat3(scratch->m_els, m_vertexData.m_els, m_vertexFormat, count);
  }
  return scratch->m_els;
}
