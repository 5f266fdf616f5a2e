// Frames drawn through the render thread into a real window (Xvfb, Mesa),
// read back before presenting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "kxrendertest/WindowFixture.h"
#include "kxtest/LogLines.h"

namespace kx_rendering_test::window_pixels {
namespace {

constexpr int kSize = 64;

class Pixels : public WindowFixture {
 protected:
  Pixels() : WindowFixture("pixels", kSize, true) {}
};

TEST_F(Pixels, ClearsAndScissoredClearsReachTheWindow) {
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  PRenderer& r = *m_renderer;
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  ASSERT_EQ(r.setScissor(16, 16, 32, 32), PE_NOERROR);
  ASSERT_EQ(r.setClearColor(1.0f, 0.0f, 0.0f, 1.0f), PE_NOERROR);
  ASSERT_EQ(r.clear(kClearColor), PE_NOERROR);
  // Clears force the colour writes on: a mask without green still clears white.
  ASSERT_EQ(r.setScissor(0, 0, 8, 8), PE_NOERROR);
  ASSERT_EQ(r.setColorWriteMask(true, false, true, true), PE_NOERROR);
  ASSERT_EQ(r.setClearColor(1.0f, 1.0f, 1.0f, 1.0f), PE_NOERROR);
  ASSERT_EQ(r.clear(kClearColor), PE_NOERROR);
  ASSERT_EQ(r.setColorWriteMask(true, true, true, true), PE_NOERROR);
  ASSERT_EQ(r.setScissor(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  ASSERT_EQ(r.swapBuffers(), PE_NOERROR);
  run();

  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  const Probe probes[] = {{4, 4, 0xFFFFFF}, {12, 12, 0x202020}, {16, 16, 0xFF0000}, {47, 47, 0xFF0000},
                          {48, 48, 0x202020}, {40, 10, 0x202020}};
  for (const Probe& p : probes)
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << "(" << p.x << "," << p.y << ")";
}

TEST_F(Pixels, AViewportSmallerThanTheWindowReadsBackOnlyItself) {
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
  PRenderer& r = *m_renderer;
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF0000FFu), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor), PE_NOERROR);
  ASSERT_EQ(r.setViewport(32, 32, 8, 4), PE_NOERROR);
  ASSERT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  run();
  for (int i = 0; i < 8 * 4; ++i) EXPECT_EQ(rgb[i * 3 + 2], 0xFF) << i;
  EXPECT_EQ(rgb[8 * 4 * 3], 0xEE);  // nothing past width x height x 3
}

TEST_F(Pixels, ATargetTextureAndABackBufferCopyHoldWhatWasCleared) {
  PTexture2D targetTexture;
  targetTexture.m_textureFlags = 0;
  ASSERT_EQ(targetTexture.setDimensions(32, 32, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  PRenderTarget target(&targetTexture);
  PTexture2D copy;
  copy.m_textureFlags = 0;
  ASSERT_EQ(copy.setDimensions(kSize, kSize, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  std::vector<unsigned char> inTarget(32 * 32 * 3, 0xEE);

  PRenderer& r = *m_renderer;
  PRenderTargetAttachment attachment(&target, 0);
  ASSERT_EQ(r.setColorTarget(&attachment, 0), PE_NOERROR);
  ASSERT_EQ(r.setViewport(0, 0, 32, 32), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF00FF00u), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor), PE_NOERROR);
  ASSERT_EQ(r.readPixels(inTarget.data()), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  ASSERT_EQ(r.setColorTarget(nullptr, 0), PE_NOERROR);
  ASSERT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
  ASSERT_EQ(r.setClearColorPacked(0xFF0000FFu), PE_NOERROR);
  ASSERT_EQ(r.beginScene(kClearColor), PE_NOERROR);
  ASSERT_EQ(r.endScene(), PE_NOERROR);
  ASSERT_EQ(r.copyToTexture(&copy, PRenderTargetAttachment(), 0), PE_NOERROR);
  run();

  EXPECT_EQ(At(inTarget, 0, 0) >> 0, 0x00FF00u);  // read from the target while it was bound
  std::vector<unsigned char> rgba(kSize * kSize * 4, 0);
  std::vector<unsigned char> targetRgba(32 * 32 * 4, 0);
  {
    PRenderInterfaceLock lock;
    const PGLDispatch& gl = PGL::Get();
    gl.BindTexture(GL_TEXTURE_2D, copy.currentGLTexture());
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.BindTexture(GL_TEXTURE_2D, targetTexture.currentGLTexture());
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, targetRgba.data());
    gl.BindTexture(GL_TEXTURE_2D, 0);
  }
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[2], 255);  // the back buffer's blue
  EXPECT_EQ(targetRgba[1], 255);  // the target texture's green
  EXPECT_EQ(targetRgba[0], 0);
  {
    PRenderInterfaceLock lock;
    copy.releaseGLTextures();
    targetTexture.releaseGLTextures();
  }
}

TEST_F(Pixels, AMappedWriteReadsBackThroughAPackBuffer) {
  PTexture2D texture;
  texture.m_textureFlags = 0;
  ASSERT_EQ(texture.setDimensions(2, 2, PTextureFormatBase::FindByName("RGBA8"), 1), PE_NOERROR);
  ASSERT_EQ(texture.createGLTextures(), PE_NOERROR);
  const unsigned char checker[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  PTextureMapInfo write;
  ASSERT_EQ(texture.map(0, write), PE_NOERROR);
  EXPECT_EQ(write.m_levels[0].m_rowPitch, 8u);
  std::memcpy(write.m_levels[0].m_address, checker, sizeof checker);
  std::memset(write.m_levels[1].m_address, 0x7F, 4);
  ASSERT_EQ(texture.unmap(0, write), PE_NOERROR);
  PTextureMapInfo read;
  ASSERT_EQ(texture.mapForRead(0, read), PE_NOERROR);
  EXPECT_EQ(std::memcmp(read.m_levels[0].m_address, checker, sizeof checker), 0);
  EXPECT_EQ(static_cast<unsigned char*>(read.m_levels[1].m_address)[0], 0x7F);
  ASSERT_EQ(texture.unmapRead(0, read), PE_NOERROR);
  texture.releaseGLTextures();
}

// Reading and writing one image: with one ring entry the read-back image is
// edited in place and uploaded again; with two the write goes to the other
// entry, which then holds the edited image while the first keeps its own.
TEST_F(Pixels, AReadWriteMappingEditsTheImageItReadBack) {
  const unsigned char original[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  for (uint32_t entries : {1u, 2u}) {
    SCOPED_TRACE(entries);
    PTexture2D texture;
    texture.m_textureFlags = 0;
    ASSERT_EQ(texture.setDimensions(2, 2, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
    ASSERT_EQ(texture.setBufferCount(entries), PE_NOERROR);
    ASSERT_EQ(texture.createGLTextures(), PE_NOERROR);
    PTextureMapInfo write;
    ASSERT_EQ(texture.map(0, write), PE_NOERROR);
    std::memcpy(write.m_levels[0].m_address, original, sizeof original);
    ASSERT_EQ(texture.unmap(0, write), PE_NOERROR);

    const uint32_t target = entries - 1;
    PTextureMapInfo read, edit;
    ASSERT_EQ(texture.mapReadWrite(0, read, target, edit), PE_NOERROR);
    ASSERT_NE(edit.m_buffer, 0u);
    EXPECT_EQ(read.m_buffer == 0, entries == 1);
    auto* pixels = static_cast<unsigned char*>(entries == 1 ? edit.m_levels[0].m_address : read.m_levels[0].m_address);
    EXPECT_EQ(std::memcmp(pixels, original, sizeof original), 0);
    unsigned char edited[16];
    std::memcpy(edited, original, sizeof edited);
    edited[1] = 128;  // the first pixel's green
    std::memcpy(edit.m_levels[0].m_address, edited, sizeof edited);
    ASSERT_EQ(texture.unmapReadWrite(0, read, target, edit), PE_NOERROR);
    EXPECT_EQ(read.m_buffer, 0u);
    EXPECT_EQ(edit.m_buffer, 0u);

    PTextureMapInfo check;
    ASSERT_EQ(texture.mapForRead(target, check), PE_NOERROR);
    EXPECT_EQ(std::memcmp(check.m_levels[0].m_address, edited, sizeof edited), 0);
    ASSERT_EQ(texture.unmapRead(target, check), PE_NOERROR);
    if (entries == 2) {
      ASSERT_EQ(texture.mapForRead(0, check), PE_NOERROR);
      EXPECT_EQ(std::memcmp(check.m_levels[0].m_address, original, sizeof original), 0);
      ASSERT_EQ(texture.unmapRead(0, check), PE_NOERROR);
    }
    texture.releaseGLTextures();
  }
}

// Mesa has sampler objects: setting up the sampler entry points says
// nothing of a missing extension, and states still take the fallback name
// (they reach the GPU as texture parameters on every driver).
TEST_F(Pixels, ADriverWithSamplerObjectsIsNotToldItLacksThem) {
  ASSERT_TRUE(PGL::HasSamplerObjects());
  kxtest::LogLines log;
  SamplerEntryPoints table;
  ASSERT_EQ(PSamplerStateGL::InitializeEntryPoints(table), PE_NOERROR);
  EXPECT_EQ(log.Count("GL_sampler_objects"), 0u) << log.Text();
  uint32_t name = 0;
  table.GenSamplers(1, &name);
  EXPECT_EQ(name, 1u);
}

}  // namespace
}  // namespace kx_rendering_test::window_pixels
