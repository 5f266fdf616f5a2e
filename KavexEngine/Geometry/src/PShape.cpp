// Shapes and the element-to-float conversion.
#include "Kavex/Geometry/PShape.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PTypeID.h"

float PHalfToFloat(uint16_t half) {
  const uint32_t sign = (half >> 15) & 1u;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  const uint32_t mantissa = half & 0x3FFu;
  float value;
  if (exponent == 31)
    value = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  else if (exponent == 0)
    value = std::ldexp(static_cast<float>(mantissa), -24);
  else
    value = std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
  return sign ? -value : value;
}

namespace {

template <class T>
T Load(const unsigned char* p) {
  T value;
  memcpy(&value, p, sizeof value);
  return value;
}

// One component of the base kind at p.
float ReadComponent(uint32_t base, const unsigned char* p) {
  switch (base) {
    case 0: return Load<float>(p);
    case 4: return PHalfToFloat(Load<uint16_t>(p));
    case 8: return static_cast<float>(Load<uint32_t>(p));
    case 12: return Load<uint16_t>(p) / 65535.0f;
    case 16: return *p / 255.0f;
    case 20: return static_cast<float>(Load<uint16_t>(p));
    case 24: return static_cast<float>(*p);
    case 28: return static_cast<float>(Load<int32_t>(p));
    case 32: return Load<int16_t>(p) * (1.0f / 32768.0f);
    case 36: return static_cast<int8_t>(*p) * (1.0f / 128.0f);
    case 40: return static_cast<float>(Load<int16_t>(p));
    case 44: return static_cast<float>(static_cast<int8_t>(*p));
    default: return 0.0f;
  }
}

int32_t SignExtend(uint32_t value, uint32_t bits) {
  const uint32_t shift = 32 - bits;
  return static_cast<int32_t>(value << shift) >> shift;
}

// New storage of `bytes` bytes for a byte array (4-byte aligned); false when
// it cannot be had (array unchanged).
bool ResizeBytes(PShapeBytes& array, uint32_t bytes) {
  if (array.getCount() == bytes && array.isOwned()) return true;
  return array.resize(bytes) == PE_NOERROR;
}

}  // namespace

float* PShape::ConvertVerticesToFloat3(float* destination, const void* source, uint32_t typeId, uint32_t count) {
  if (!destination) return nullptr;
  uint32_t elementSize, components, base;
  if (typeId == PTYPEID_SNORM11_11_10) {
    elementSize = 4;
    components = 3;
    base = PTYPEID_SNORM11_11_10_BASE;
  } else {
    elementSize = GetPTypeIDSize(typeId);
    base = GetPTypeIDBaseType(typeId);
    const uint32_t baseSize = GetPTypeIDSize(base);
    components = baseSize ? elementSize / baseSize : 0;
  }
  memset(destination, 0, sizeof(float) * 3 * static_cast<size_t>(count));
  const auto* bytes = static_cast<const unsigned char*>(source);
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* element = bytes + static_cast<size_t>(i) * elementSize;
    float* out = destination + 3 * static_cast<size_t>(i);
    if (typeId == PTYPEID_SNORM11_11_10) {
      const uint32_t w = Load<uint32_t>(element);
      out[0] = SignExtend(w & 0x7FFu, 11) / 1023.0f;
      out[1] = SignExtend((w >> 11) & 0x7FFu, 11) / 1023.0f;
      out[2] = SignExtend(w >> 22, 10) / 511.0f;
      continue;
    }
    const uint32_t componentSize = components ? elementSize / components : 0;
    for (uint32_t c = 0; c < components && c < 3; ++c) out[c] = ReadComponent(base, element + c * componentSize);
  }
  return destination + 3 * static_cast<size_t>(count);
}

PShape& PShape::operator=(const PShape& other) {
  if (this == &other) return *this;
  m_indexCount = other.m_indexCount;
  if (PGeometryDetail::CopyArrayOrEmpty(m_indices, other.m_indices) != PE_NOERROR) m_indexCount = 0;
  m_vertexCount = other.m_vertexCount;
  if (PGeometryDetail::CopyArrayOrEmpty(m_vertexData, other.m_vertexData) != PE_NOERROR) m_vertexCount = 0;
  m_vertexFormat = other.m_vertexFormat;
  m_indexFormat = other.m_indexFormat;
  return *this;
}

PResult PShape::setIndices(const uint32_t* indices, uint32_t count) {
  if (!indices && count) return PE_NULL_POINTER;
  if (count % 3) return PE_INVALID_ARGUMENT;
  if (count == 0) {
    m_indexCount = 0;
    m_indices.destroy();
    return PE_NOERROR;
  }
  uint32_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) largest = indices[i] > largest ? indices[i] : largest;
  const bool narrow = largest < 65536;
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
  m_indexFormat = narrow ? PTYPEID_UNORM16 : PTYPEID_UINT32;
  m_indexCount = count;
  return PE_NOERROR;
}

PResult PShape::setVertices(const void* source, uint32_t count, uint32_t typeId) {
  if (!source && count) return PE_NULL_POINTER;
  const uint64_t bytes = static_cast<uint64_t>(count) * GetPTypeIDSize(typeId);
  if (bytes > 0x7FFFFFFFu || !ResizeBytes(m_vertexData, static_cast<uint32_t>(bytes))) return PE_OUT_OF_MEMORY;
  if (bytes) memcpy(m_vertexData.m_els, source, bytes);
  m_vertexFormat = static_cast<uint8_t>(typeId);
  m_vertexCount = count;
  return PE_NOERROR;
}

const uint16_t* PShape::getIndicesAsUInt16() const {
  return m_indexFormat == PTYPEID_UNORM16 ? reinterpret_cast<const uint16_t*>(m_indices.m_els) : nullptr;
}

const uint32_t* PShape::getIndicesAsUInt32(PArray<uint32_t>* scratch) const {
  if (m_indexFormat == PTYPEID_UINT32) return reinterpret_cast<const uint32_t*>(m_indices.m_els);
  if (m_indexFormat != PTYPEID_UNORM16 || !scratch) return nullptr;
  if (scratch->getCount() != m_indexCount || !scratch->isOwned())
    if (scratch->resize(m_indexCount) != PE_NOERROR) return nullptr;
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
  if (floats > 0x3FFFFFFFu) return nullptr;
  if (scratch->getCount() != floats || !scratch->isOwned())
    if (scratch->resize(static_cast<uint32_t>(floats)) != PE_NOERROR) return nullptr;
  // Only whole vertices that the stored bytes hold are read.
  const uint32_t size = m_vertexFormat == PTYPEID_SNORM11_11_10 ? 4 : GetPTypeIDSize(m_vertexFormat);
  uint32_t count = m_vertexCount;
  if (size && m_vertexData.getCount() / size < count) count = m_vertexData.getCount() / size;
  if (floats) {
    memset(scratch->m_els, 0, sizeof(float) * floats);
    ConvertVerticesToFloat3(scratch->m_els, m_vertexData.m_els, m_vertexFormat, count);
  }
  return scratch->m_els;
}
