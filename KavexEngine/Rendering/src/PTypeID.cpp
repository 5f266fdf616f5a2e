// Element data-type table.
#include "Kavex/Rendering/PTypeID.h"

#include <cmath>
#include <cstring>

namespace {
// Byte size of one component of each block of four (ids 0-47).
constexpr uint8_t kComponentSize[12] = {4, 2, 4, 2, 1, 2, 1, 4, 2, 1, 2, 1};
}  // namespace

uint32_t GetPTypeIDSize(uint32_t id) {
  // The upper bits of the id choose the component kind and the low two bits hold the count less
  // one: id 6 is 2 bytes * 3 = 6.
  if (id < 48) return kComponentSize[id / 4] * (id % 4 + 1);
  if (id == PTYPEID_MATRIX4X3) return 48;
  if (id == PTYPEID_MATRIX4X4) return 64;
  if (id == PTYPEID_SNORM11_11_10) return 4;
  return 0;
}

uint32_t GetPTypeIDBaseType(uint32_t id) {
  // Clearing the low two bits gives the one-component id of the same kind, so 6 becomes 4. Ids 0
  // to 3 and the matrices end at 0, the float base, as do unknown ids.
  if (id >= 4 && id < 48) return id & ~3u;
  if (id == PTYPEID_SNORM11_11_10) return PTYPEID_SNORM11_11_10_BASE;
  return 0;
}

uint32_t GetPTypeIDComponentCount(uint32_t id) {
  if (id < 48) return id % 4 + 1;
  if (id == PTYPEID_MATRIX4X3) return 12;
  if (id == PTYPEID_MATRIX4X4) return 16;
  // The packed type counts as one component here, although ReadPTypeIDElementAsFloats unpacks it
  // into three.
  return 1;
}

float PHalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  const uint32_t mantissa = half & 0x3FFu;
  uint32_t bits;
  if (exponent == 31) {
    // Any NaN becomes one with a single mantissa bit set; its sign survives but its payload does
    // not.
    bits = sign | 0x7F800000u | (mantissa != 0 ? 1u : 0u);
  } else if (exponent == 0) {
    // Zero and subnormals are the mantissa times 2^-24, and the negation below keeps negative
    // zero.
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign != 0 ? -magnitude : magnitude;
  } else {
    // 112 is the difference of the exponent biases, 127 - 15: 0x3C00 has exponent 15, which
    // becomes 127 and gives 1.0.
    bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

namespace {

template <typename T>
T Load(const unsigned char* p) {
  T v;
  // Copying bytes allows elements at unaligned addresses.
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Sign-extends the low `bits` bits of v.
int32_t SignExtend(uint32_t v, unsigned bits) {
  const uint32_t m = 1u << (bits - 1);
  v &= (1u << bits) - 1;
  // For 11 bits, 0x7FF ^ 0x400 is 0x3FF, and subtracting 0x400 gives -1.
  return static_cast<int32_t>(v ^ m) - static_cast<int32_t>(m);
}

float ReadComponent(uint32_t base, const unsigned char* p) {
  switch (base) {
    case 0: return Load<float>(p);
    case 4: return PHalfToFloat(Load<uint16_t>(p));
    case 8: return static_cast<float>(Load<uint32_t>(p));
    case 12: return static_cast<float>(Load<uint16_t>(p)) / 65535.0f;
    case 16: return static_cast<float>(*p) / 255.0f;
    case 20: return static_cast<float>(Load<uint16_t>(p));
    case 24: return static_cast<float>(*p);
    case 28: return static_cast<float>(Load<int32_t>(p));
    // Scaled by 1/32768, so -32768 gives exactly -1 and 32767 stays just below 1.
    case 32: return std::ldexp(static_cast<float>(Load<int16_t>(p)), -15);
    case 36: return std::ldexp(static_cast<float>(static_cast<int8_t>(*p)), -7);
    case 40: return static_cast<float>(Load<int16_t>(p));
    case 44: return static_cast<float>(static_cast<int8_t>(*p));
    default: return 0.0f;
  }
}

}  // namespace

uint32_t ReadPTypeIDElementAsFloats(uint32_t id, const void* element, float* out) {
  const auto* p = static_cast<const unsigned char*>(element);
  if (id == PTYPEID_SNORM11_11_10) {
    const uint32_t w = Load<uint32_t>(p);
    // Not clamped: the lowest value, -1024, comes out slightly below -1.
    out[0] = static_cast<float>(SignExtend(w, 11)) / 1023.0f;
    out[1] = static_cast<float>(SignExtend(w >> 11, 11)) / 1023.0f;
    out[2] = static_cast<float>(SignExtend(w >> 22, 10)) / 511.0f;
    return 3;
  }
  // Returning 0 leaves `out` untouched. A 4x4 matrix needs room for 16 floats.
  if (id > PTYPEID_MATRIX4X4) return 0;
  const uint32_t base = GetPTypeIDBaseType(id);
  const uint32_t count = GetPTypeIDComponentCount(id);
  // A base id has one component, so its element size is the distance between components.
  const uint32_t step = GetPTypeIDSize(base);
  for (uint32_t i = 0; i < count; ++i) out[i] = ReadComponent(base, p + i * step);
  return count;
}
