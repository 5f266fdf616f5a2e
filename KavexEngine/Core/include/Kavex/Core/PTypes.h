#pragma once
// Fixed-width names of the engine's basic value types.
#include <cstddef>
#include <cstdint>

typedef int8_t PChar;
typedef uint8_t PUInt8;
typedef int16_t PInt16;
typedef uint16_t PUInt16;
typedef int32_t PInt32;
typedef uint32_t PUInt32;
typedef int64_t PInt64;
typedef uint64_t PUInt64;

// 128-bit quad word ("PUInt128"): two 64-bit halves, low half first.
struct alignas(16) PQWord {
  uint64_t lo;
  uint64_t hi;
  bool operator==(const PQWord& o) const { return lo == o.lo && hi == o.hi; }
};
typedef PQWord PUInt128;

// Offset of a field inside a reflected class. The reflected engine classes are
// polymorphic (not standard-layout); offsetof is well defined for them on this
// compiler as long as no virtual base is involved, which the engine never uses.
// kavex_core passes -Wno-invalid-offsetof to its users for this reason.
#define KX_OFFSETOF(T, m) static_cast<uint32_t>(offsetof(T, m))
