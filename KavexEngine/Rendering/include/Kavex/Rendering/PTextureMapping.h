#pragma once
// Mapping records of volume and cube textures, and the software mipmap
// generators: levels 1 to levelCount - 1 built from a supplied base level by
// a caller's downsampling filter, each written into the level's address of
// a mapping record (its level 0 entry is not used).
#include <cstdint>

#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PTexture.h"

struct PTexture3DMapInfo {
  static constexpr uint32_t kMaxLevels = PTextureMapInfo::kMaxLevels;
  struct Level {
    void* m_address = nullptr;
    uint32_t m_rowPitch = 0;
    uint32_t m_slicePitch = 0;
  };
  uint32_t m_word = 0;
  Level m_levels[kMaxLevels];
  uint32_t m_buffer = 0;
};

struct PTextureCubeMapInfo {
  static constexpr uint32_t kMaxLevels = PTextureMapInfo::kMaxLevels;
  struct Level {
    void* m_faces[6] = {};  // +X, -X, +Y, -Y, +Z, -Z
    uint32_t m_rowPitch = 0;
  };
  uint32_t m_word = 0;
  Level m_levels[kMaxLevels];
  uint32_t m_buffer = 0;
};

// Filters write one level of the given dimensions from the level above it.
typedef void (*PMipFilter2D)(void* destination, uint32_t destinationPitch, const void* source, uint32_t sourcePitch,
                             uint32_t width, uint32_t height);
typedef void (*PMipFilter3D)(void* destination, uint32_t destinationPitch, uint32_t destinationSlicePitch,
                             const void* source, uint32_t sourcePitch, uint32_t sourceSlicePitch, uint32_t width,
                             uint32_t height, uint32_t depth);
typedef void (*PMipFilterPixels)(void* destination, const void* source, uint32_t pixelCount);

// 0, or 13 when the scratch block is empty or cannot be had; 5 (nothing
// written) for more levels than the record holds. A level 1 with
// a zero width or height (2D) is no work.
PResult generateMipmaps(const PTexture2DBase& texture, const void* base, uint32_t basePitch, PTextureMapInfo& info,
                        uint32_t levelCount, PMipFilter2D filter);
PResult generateMipmaps(const PTexture3DBase& texture, const void* base, uint32_t basePitch, uint32_t baseSlicePitch,
                        PTexture3DMapInfo& info, uint32_t levelCount, PMipFilter3D filter);
PResult generateMipmaps(const PTextureCubeMapBase& texture, const void* const baseFaces[6], uint32_t basePitch,
                        PTextureCubeMapInfo& info, uint32_t levelCount, PMipFilter2D filter);
PResult generateMipmaps(const PTextureCubeMapBase& texture, const void* const baseFaces[6], PTextureCubeMapInfo& info,
                        uint32_t levelCount, PMipFilterPixels filter);
