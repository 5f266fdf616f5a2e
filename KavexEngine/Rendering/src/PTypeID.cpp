// Element data-type table.
#include "Kavex/Rendering/PTypeID.h"

namespace {
// Byte size of one component of each block of four (ids 0-47).
constexpr uint8_t kComponentSize[12] = {4, 2, 4, 2, 1, 2, 1, 4, 2, 1, 2, 1};
}  // namespace

uint32_t GetPTypeIDSize(uint32_t id) {
  if (id < 48) return kComponentSize[id / 4] * (id % 4 + 1);
  if (id == PTYPEID_MATRIX4X3) return 48;
  if (id == PTYPEID_MATRIX4X4) return 64;
  if (id == PTYPEID_SNORM11_11_10) return 4;
  return 0;
}

uint32_t GetPTypeIDBaseType(uint32_t id) {
  if (id >= 4 && id < 48) return id & ~3u;
  if (id == PTYPEID_SNORM11_11_10) return PTYPEID_SNORM11_11_10_BASE;
  return 0;
}

uint32_t GetPTypeIDComponentCount(uint32_t id) {
  if (id < 48) return id % 4 + 1;
  if (id == PTYPEID_MATRIX4X3) return 12;
  if (id == PTYPEID_MATRIX4X4) return 16;
  return 1;
}
