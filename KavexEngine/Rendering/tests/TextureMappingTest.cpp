// Mapping 2D textures through pixel buffers: the level layout, the refusal
// of chains a record cannot hold, and the GL calls of a write mapping.
#include <gtest/gtest.h>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureMapping.h"

namespace {

class Mapping : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
    gl.install();
  }
  void TearDown() override { UnregisterTextureFormats(); }
  PGLRecorder gl;
};

TEST_F(Mapping, LevelsLieAtSixteenByteBoundaries) {
  struct Case {
    const char* format;
    uint32_t width, height, mips;
    bool autoMip;
    uint32_t bufferSize;
    std::vector<uint32_t> offsets, pitches;
  };
  const Case cases[] = {
      {"RGBA8", 256, 256, 8, false, 349536, {0, 262144, 327680, 344064, 348160}, {1024, 512, 256, 128, 64}},
      {"RGBA8", 5, 3, 2, false, 96, {0, 64, 80}, {20, 8, 4}},
      {"DXT5", 64, 64, 0, true, 4096, {0}, {256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PTexture2D texture;
    texture.m_textureFlags = c.autoMip ? kTextureAutoMip : 0;
    ASSERT_EQ(texture.setDimensions(c.width, c.height, PTextureFormatBase::FindByName(c.format), c.mips), PE_NOERROR);
    PTextureMapInfo info;
    uint32_t size = 0;
    ASSERT_EQ(texture.layOutLevels(info, &size), PE_NOERROR);
    EXPECT_EQ(size, c.bufferSize);
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(info.m_levels[i].m_address), c.offsets[i]) << i;
      EXPECT_EQ(info.m_levels[i].m_rowPitch, c.pitches[i]) << i;
    }
    if (c.autoMip) {
      EXPECT_EQ(info.m_levels[1].m_rowPitch, 0u);
    }
  }
}

TEST_F(Mapping, AChainLongerThanARecordIsRefusedBeforeAnyWrite) {
  PTexture2D texture;
  texture.m_textureFlags = 0;
  ASSERT_EQ(texture.setDimensions(4096, 4096, PTextureFormatBase::FindByName("RGBA8"), 12), PE_NOERROR);
  PTextureMapInfo info;
  info.m_word = 0xABCD;
  info.m_levels[11].m_rowPitch = 77;
  EXPECT_EQ(texture.map(1, info), PE_INVALID_ARGUMENT);
  EXPECT_EQ(texture.mapForRead(0, info), PE_INVALID_ARGUMENT);
  EXPECT_EQ(info.m_word, 0xABCDu);
  EXPECT_EQ(info.m_levels[11].m_rowPitch, 77u);
  EXPECT_EQ(gl.count("GenBuffers"), 0u);
}

TEST_F(Mapping, AWriteMappingUploadsEveryLevelIntoTheChosenEntry) {
  PTexture2D texture;
  texture.m_textureFlags = 0;
  ASSERT_EQ(texture.setDimensions(4, 4, PTextureFormatBase::FindByName("RGBA8"), 1), PE_NOERROR);
  texture.setBufferCount(2);
  const uint32_t entry1 = texture.m_buffers[1].m_glTexture;
  PTextureMapInfo info;
  ASSERT_EQ(texture.map(1, info), PE_NOERROR);
  ASSERT_NE(info.m_buffer, 0u);
  EXPECT_EQ(static_cast<unsigned char*>(info.m_levels[1].m_address) -
                static_cast<unsigned char*>(info.m_levels[0].m_address),
            64);
  gl.clear();
  ASSERT_EQ(texture.unmap(1, info), PE_NOERROR);
  EXPECT_EQ(info.m_buffer, 0u);
  EXPECT_EQ(gl.count("BindTexture(3553," + std::to_string(entry1) + ")"), 1u);
  EXPECT_EQ(gl.count("TexImage2D(3553,0,32856,4,4,0,6408,5121,null)"), 1u);  // level 0 at offset 0
  EXPECT_EQ(gl.count("TexImage2D(3553,1,32856,2,2,0,6408,5121,ptr)"), 1u);   // level 1 at offset 64
  EXPECT_EQ(gl.count("UnmapBuffer(35052)"), 1u);
  EXPECT_EQ(gl.count("DeleteBuffers(1"), 1u);
}

// A cube map of one ring entry is read back read-write and the write record
// takes over that buffer: no second buffer, one delete at the end, the six
// faces uploaded from it. With two entries each record has its own buffer.
TEST_F(Mapping, ReadWriteMappingsShareTheBufferOnlyWithOneEntry) {
  PTextureCubeMap cube;
  cube.m_textureFlags = 0;
  ASSERT_EQ(cube.setDimensions(8, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(cube.setBufferCount(1), PE_NOERROR);
  PTextureCubeMapInfo read, write;
  gl.clear();
  ASSERT_EQ(cube.mapReadWrite(0, read, 0, write), PE_NOERROR);
  EXPECT_EQ(read.m_buffer, 0u);
  ASSERT_NE(write.m_buffer, 0u);
  EXPECT_EQ(gl.count("GenBuffers"), 1u);
  EXPECT_EQ(gl.count("MapBuffer(35051,35002)"), 1u);  // pack buffer, read-write
  EXPECT_NE(write.m_levels[0].m_faces[5], nullptr);
  gl.clear();
  ASSERT_EQ(cube.unmapReadWrite(0, read, 0, write), PE_NOERROR);
  EXPECT_EQ(write.m_buffer, 0u);
  EXPECT_EQ(gl.count("TexImage2D(34074,0,"), 1u);  // the sixth face, +X + 5
  EXPECT_EQ(gl.count("TexImage2D(34069,0,"), 1u);  // the first face, +X
  EXPECT_EQ(gl.count("DeleteBuffers(1"), 1u);

  PTexture3D volume;
  volume.m_textureFlags = 0;
  ASSERT_EQ(volume.setDimensions(4, 4, 4, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(volume.setBufferCount(2), PE_NOERROR);
  PTexture3DMapInfo volumeRead, volumeWrite;
  gl.clear();
  ASSERT_EQ(volume.mapReadWrite(0, volumeRead, 1, volumeWrite), PE_NOERROR);
  EXPECT_NE(volumeRead.m_buffer, 0u);
  EXPECT_NE(volumeWrite.m_buffer, 0u);
  EXPECT_NE(volumeRead.m_buffer, volumeWrite.m_buffer);
  EXPECT_EQ(gl.count("MapBuffer(35051,35000)"), 1u);  // pack buffer, read-only
  EXPECT_EQ(gl.count("MapBuffer(35052,35001)"), 1u);  // unpack buffer, write-only
  gl.clear();
  ASSERT_EQ(volume.unmapReadWrite(0, volumeRead, 1, volumeWrite), PE_NOERROR);
  EXPECT_EQ(volumeRead.m_buffer, 0u);
  EXPECT_EQ(volumeWrite.m_buffer, 0u);
  EXPECT_EQ(gl.count("BindTexture(32879," + std::to_string(volume.m_buffers[1].m_glTexture) + ")"), 1u);
  EXPECT_EQ(gl.count("DeleteBuffers(1"), 2u);
}

void* GLAPIENTRY RefusedMapBuffer(GLenum, GLenum) { return nullptr; }

// A one-entry ring whose read mapping fails: the buffer made for it is
// deleted at once. Left named in the read record, nothing would delete it:
// unmapReadWrite of a one-entry ring unmaps only the write record.
TEST_F(Mapping, AFailedOneEntryReadWriteMappingReleasesItsBuffer) {
  PTexture3D volume;
  volume.m_textureFlags = 0;
  ASSERT_EQ(volume.setDimensions(4, 4, 4, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(volume.setBufferCount(1), PE_NOERROR);
  const PGLDispatch* recorder = &PGL::Get();
  PGLDispatch refusing = *recorder;
  refusing.MapBuffer = RefusedMapBuffer;
  PTexture3DMapInfo read, write;
  gl.clear();
  PGL::Install(&refusing);
  EXPECT_EQ(volume.mapReadWrite(0, read, 0, write), 9);
  PGL::Install(recorder);
  EXPECT_EQ(read.m_buffer, 0u);
  EXPECT_EQ(write.m_buffer, 0u);
  EXPECT_EQ(gl.count("GenBuffers"), 1u);
  EXPECT_EQ(gl.count("DeleteBuffers(1"), 1u);

  // The read record still naming its buffer, as the plain steps leave it:
  // the unmap that follows deletes nothing of it.
  read.m_buffer = 77;
  gl.clear();
  EXPECT_EQ(volume.unmapReadWrite(0, read, 0, write), PE_NOERROR);
  EXPECT_EQ(read.m_buffer, 77u);
  EXPECT_EQ(gl.count("BindBuffer(35051,77)"), 0u) << "never unmapped nor deleted";
}

}  // namespace
