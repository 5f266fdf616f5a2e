// Mapping layouts of volume and cube textures and the software mipmap
// generators, on the recording GL table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PTextureMapping.h"

namespace {

// Checks texture memory layouts by their exact byte offsets and the mipmap generators by tiny
// hand-computed images, with a recorder standing in for GL. Each test sizes a texture, fills a
// map-info record with level addresses and pitches, and passes both to layOutLevels, map and
// unmap, or generateMipmaps. Generators take the base image separately and write from level 1 on
// through a filter callback, such as Box, called with the addresses and sizes of a level. The
// fixture registers the formats that the tests look up by name and empties the call log before
// each test.
uintptr_t Offset(const void* address, const void* base) {
  return static_cast<uintptr_t>(static_cast<const unsigned char*>(address) - static_cast<const unsigned char*>(base));
}

// Box filter over one-byte pixels: each destination pixel is the average of
// the 2 x 2 block above it.
void Box(void* destination, uint32_t destinationPitch, const void* source, uint32_t sourcePitch, uint32_t width,
         uint32_t height) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Width and height are those of the destination, so the source must hold 2 * width by 2 *
      // height pixels. The sum is an unsigned int because four bytes can reach 1020, and the
      // division by 4 rounds down.
      const unsigned sum = s[2 * y * sourcePitch + 2 * x] + s[2 * y * sourcePitch + 2 * x + 1] +
                           s[(2 * y + 1) * sourcePitch + 2 * x] + s[(2 * y + 1) * sourcePitch + 2 * x + 1];
      d[y * destinationPitch + x] = static_cast<unsigned char>(sum / 4);
    }
}

class Mipmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    PRenderInterface::GetInstance().resetForTesting();
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
    // Drops whatever the set-up recorded, so that a test can expect an empty log for a call that
    // must not touch GL.
    gl.clear();
  }
  // Format names are unique in a global registry; without this the registration in the next SetUp
  // would find them taken and fail.
  void TearDown() override { UnregisterTextureFormats(); }
  static const PTextureFormatBase* F(const char* name) { return PTextureFormatBase::FindByName(name); }
  PGLRecorder gl;
};

TEST_F(Mipmaps, CubeAndVolumeLayouts) {
  PTextureCubeMap cube;
  cube.m_textureFlags = 0;
  ASSERT_EQ(cube.setDimensions(32, F("RGBA8"), 5), PE_NOERROR);
  PTextureCubeMapInfo info;
  uint32_t size = 0;
  // No buffer is mapped here, so the addresses are offsets from zero. One face takes 4096 + 1024 +
  // 256 + 64 + 16 + 4 = 5460 bytes, rounded up to 5472 as a multiple of 16, and six faces give
  // 32832. Levels of one face lie together, which puts level 1 of face 0 at 4096.
  ASSERT_EQ(cube.layOutLevels(info, &size), PE_NOERROR);
  EXPECT_EQ(size, 32832u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.m_levels[0].m_faces[1]), 5472u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.m_levels[1].m_faces[0]), 4096u);
  EXPECT_EQ(info.m_levels[5].m_rowPitch, 4u);
  // The chain from 32 down to 1 ends at level 5; entries after it stay null.
  EXPECT_EQ(info.m_levels[6].m_faces[0], nullptr);

  PTexture3D volume;
  volume.m_textureFlags = 0;
  ASSERT_EQ(volume.setDimensions(4, 4, 3, F("RGBA8"), 2), PE_NOERROR);
  PTexture3DMapInfo volumeInfo;
  ASSERT_EQ(volume.layOutLevels(volumeInfo, &size), PE_NOERROR);
  // 4x4x3 (192 bytes), 2x2x1 (16), 1x1x1 (4, rounded to 16).
  EXPECT_EQ(reinterpret_cast<uintptr_t>(volumeInfo.m_levels[1].m_address), 192u);
  EXPECT_EQ(volumeInfo.m_levels[0].m_slicePitch, 64u);
  EXPECT_EQ(size, 224u);

  // A chain of 13 levels does not fit a record: refused before anything is written.
  PTextureCubeMap deep;
  deep.m_textureFlags = 0;
  ASSERT_EQ(deep.setDimensions(4096, F("L8"), 12), PE_NOERROR);
  // A marker value: if map wrote to the record before refusing, 77 would be gone.
  info.m_word = 77;
  EXPECT_EQ(deep.map(0, info), PE_INVALID_ARGUMENT);
  EXPECT_EQ(info.m_word, 77u);
  EXPECT_TRUE(gl.calls().empty());
}

TEST_F(Mipmaps, CubeMappingUploadsFaceByFaceAndReleasesItsBuffer) {
  PTextureCubeMap cube;
  cube.m_textureFlags = 0;
  ASSERT_EQ(cube.setDimensions(4, F("RGBA8"), 1), PE_NOERROR);
  ASSERT_EQ(cube.createGLTextures(), PE_NOERROR);
  PTextureCubeMapInfo info;
  ASSERT_EQ(cube.map(0, info), PE_NOERROR);
  EXPECT_NE(info.m_buffer, 0u);
  const void* base = info.m_levels[0].m_faces[0];
  // A 4 x 4 face with its 2 x 2 level takes 64 + 16 = 80 bytes, so face 2 starts 160 bytes in.
  // Only the distance is checked, since the mapped address itself is not fixed.
  EXPECT_EQ(Offset(info.m_levels[0].m_faces[2], base), 2u * 80u);
  gl.clear();
  ASSERT_EQ(cube.unmap(0, info), PE_NOERROR);
  const auto uploads = gl.callsStartingWith("TexImage2D");
  // Six faces with two levels each. The first argument moves from 34069 to 34070 only after levels
  // 0 and 1, so a face is finished before the next begins.
  ASSERT_EQ(uploads.size(), 12u);
  EXPECT_EQ(uploads[0].rfind("TexImage2D(34069,0,", 0), 0u);
  EXPECT_EQ(uploads[1].rfind("TexImage2D(34069,1,", 0), 0u);
  EXPECT_EQ(uploads[2].rfind("TexImage2D(34070,0,", 0), 0u);
  EXPECT_EQ(gl.count("DeleteBuffers("), 1u);
  EXPECT_EQ(info.m_buffer, 0u);
}

TEST_F(Mipmaps, TwoDimensionalGeneratorFillsEachLevelFromTheOneAbove) {
  PTexture2D texture;
  ASSERT_EQ(texture.setDimensions(4, 4, F("L8"), 2), PE_NOERROR);
  // A 4 x 4 image. Its top left block 0, 4, 4, 8 averages to 4 and its top right block 8, 12, 12,
  // 16 to 12; the lower blocks are flat 100 and 200.
  const unsigned char base[16] = {0, 4, 8, 12, 4, 8, 12, 16, 100, 100, 200, 200, 100, 100, 200, 200};
  unsigned char level1[2 * 8] = {};
  unsigned char level2[1] = {};
  PTextureMapInfo info;
  info.m_levels[1] = {level1, 8};  // a wider pitch than the level's rows
  info.m_levels[2] = {level2, 1};
  // The count of 3 includes the base, so levels 1 and 2 are written. Level 2 is made from level 1
  // and gives 316 / 4 = 79.
  ASSERT_EQ(generateMipmaps(texture, base, 4, info, 3, Box), PE_NOERROR);
  EXPECT_EQ(level1[0], 4);
  EXPECT_EQ(level1[1], 12);
  EXPECT_EQ(level1[8], 100);
  EXPECT_EQ(level1[9], 200);
  EXPECT_EQ(level1[2], 0);  // past the row: untouched
  EXPECT_EQ(level2[0], (4 + 12 + 100 + 200) / 4);
  // A scratch block that cannot be taken: 13, no level written.
  level2[0] = 0;
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(generateMipmaps(texture, base, 4, info, 3, Box), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(level2[0], 0);

  // 1 x N: no level 1, no work.
  PTexture2D thin;
  ASSERT_EQ(thin.setDimensions(1, 8, F("L8"), 0), PE_NOERROR);
  // Halving a width of 1 gives 0, so the generator ends with success even though 4 levels were
  // asked for.
  EXPECT_EQ(generateMipmaps(thin, base, 1, info, 4, Box), PE_NOERROR);
  // A volume whose level 1 has no depth: no scratch, 13.
  PTexture3D flat;
  ASSERT_EQ(flat.setDimensions(4, 4, 1, F("L8"), 0), PE_NOERROR);
  PTexture3DMapInfo volumeInfo;
  EXPECT_EQ(generateMipmaps(flat, base, 4, 16, volumeInfo, 2,
                            [](void*, uint32_t, uint32_t, const void*, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t) {}),
            PE_OUT_OF_MEMORY);
}

TEST_F(Mipmaps, CubeGeneratorsRunEveryFace) {
  PTextureCubeMap cube;
  ASSERT_EQ(cube.setDimensions(4, F("L8"), 0), PE_NOERROR);
  unsigned char faces[6][16];
  const void* bases[6];
  for (int f = 0; f < 6; ++f) {
    // Each face holds one value from 10 to 60. Averaging keeps it, so a result taken from the
    // wrong face is noticed.
    std::memset(faces[f], 10 * (f + 1), 16);
    bases[f] = faces[f];
  }
  unsigned char level1[6][4] = {};
  PTextureCubeMapInfo info;
  for (int f = 0; f < 6; ++f) info.m_levels[1].m_faces[f] = level1[f];
  // One row pitch serves all six faces of a level.
  info.m_levels[1].m_rowPitch = 2;
  ASSERT_EQ(generateMipmaps(cube, bases, 4, info, 2, Box), PE_NOERROR);
  for (int f = 0; f < 6; ++f) EXPECT_EQ(level1[f][3], 10 * (f + 1)) << f;

  unsigned char pixels[6][4] = {};
  for (int f = 0; f < 6; ++f) info.m_levels[1].m_faces[f] = pixels[f];
  // This overload hands the filter a pixel count instead of pitches and sizes; with one-byte
  // pixels the count is also the number of bytes.
  ASSERT_EQ(generateMipmaps(cube, bases, info, 2,
                            [](void* d, const void* s, uint32_t count) {
                              std::memcpy(d, s, count);  // the first count bytes of the level above
                            }),
            PE_NOERROR);
  EXPECT_EQ(pixels[5][0], 60);
  {
    PFailingAllocations failing(0);  // no scratch block for either generator
    EXPECT_EQ(generateMipmaps(cube, bases, 4, info, 2, Box), PE_OUT_OF_MEMORY);
    EXPECT_EQ(generateMipmaps(cube, bases, info, 2, [](void*, const void*, uint32_t) {}), PE_OUT_OF_MEMORY);
  }
  PTextureCubeMap single;
  ASSERT_EQ(single.setDimensions(1, F("L8"), 0), PE_NOERROR);
  // A cube of size 1 has no level 1 to build. Unlike the 1 x N texture, this answers
  // PE_OUT_OF_MEMORY.
  EXPECT_EQ(generateMipmaps(single, bases, info, 2, [](void*, const void*, uint32_t) {}), PE_OUT_OF_MEMORY);
}

TEST_F(Mipmaps, GeneratorsRefuseMoreLevelsThanTheRecordHolds) {
  // 13 levels on a 12-level record: refused before any level is built.
  static int calls;
  calls = 0;
  const unsigned char base[16] = {};
  const void* bases[6] = {base, base, base, base, base, base};
  const uint32_t levels = PTextureMapInfo::kMaxLevels + 1;
  PTexture2D flat;
  // A size of 4096 really has 13 levels (2 to the power 12, down to 1), so the refusal comes from
  // the record's limit and not from the texture. The base image has only 16 bytes, which is enough
  // because no filter may run.
  ASSERT_EQ(flat.setDimensions(4096, 4096, F("L8"), 0), PE_NOERROR);
  PTextureMapInfo info;
  EXPECT_EQ(generateMipmaps(flat, base, 4, info, levels,
                            [](void*, uint32_t, const void*, uint32_t, uint32_t, uint32_t) { ++calls; }),
            PE_INVALID_ARGUMENT);
  PTexture3D volume;
  ASSERT_EQ(volume.setDimensions(4096, 4096, 4, F("L8"), 0), PE_NOERROR);
  PTexture3DMapInfo volumeInfo;
  EXPECT_EQ(generateMipmaps(volume, base, 4, 16, volumeInfo, levels,
                            [](void*, uint32_t, uint32_t, const void*, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t) { ++calls; }),
            PE_INVALID_ARGUMENT);
  PTextureCubeMap cube;
  ASSERT_EQ(cube.setDimensions(4096, F("L8"), 0), PE_NOERROR);
  PTextureCubeMapInfo cubeInfo;
  EXPECT_EQ(generateMipmaps(cube, bases, 4, cubeInfo, levels,
                            [](void*, uint32_t, const void*, uint32_t, uint32_t, uint32_t) { ++calls; }),
            PE_INVALID_ARGUMENT);
  EXPECT_EQ(generateMipmaps(cube, bases, cubeInfo, levels, [](void*, const void*, uint32_t) { ++calls; }),
            PE_INVALID_ARGUMENT);
  // One check for all four generators: a single filter call in any of them would show here.
  EXPECT_EQ(calls, 0);
}

}  // namespace
