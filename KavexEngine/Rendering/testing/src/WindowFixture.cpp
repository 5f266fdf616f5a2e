/*
 * Opens the window, loads and installs the GL table from its context and then brings up the
 * renderer and the render interface; TearDown undoes this with the context closed last but for the
 * texture formats. A frame is recorded first and carried out by run().
 */
#include "kxrendertest/WindowFixture.h"

#include <string>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PTextureFormat.h"

void WindowFixture::SetUp() {
  std::string error;
  ASSERT_EQ(PGLContextHelper::OpenWindow(m_title, m_size, m_size, false, &m_window, &error), PE_NOERROR) << error;
  const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
  ASSERT_NE(live, nullptr) << error;
  PGL::Install(live);
  PGLContextHelper::MakeCurrent(m_window.m_view, nullptr);
  if (m_textureFormats) {
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
  }
  RendererFixture::SetUp();
  PRenderInterfaceLock lock;
  ASSERT_EQ(PRenderInterface::GetInstance().initialize(&m_window), PE_NOERROR);
  PRenderInterface::GetInstance().setBackBufferSize(static_cast<uint32_t>(m_size), static_cast<uint32_t>(m_size));
}

void WindowFixture::TearDown() {
  RendererFixture::TearDown();
  releaseGLObjects();
  {
    PRenderInterfaceLock lock;
    PRenderInterface::GetInstance().terminate();
  }
  PRenderInterface::GetInstance().resetForTesting();
  PGL::Install(nullptr);
  PGLContextHelper::CloseWindow(&m_window);
  if (m_textureFormats) UnregisterTextureFormats();
}

uint32_t WindowFixture::At(const std::vector<unsigned char>& rgb, int x, int y, int width) {
  // Rows are packed without padding: pixel (1, 2) of a 4 pixel wide image starts at byte 27.
  const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

std::vector<unsigned char> WindowFixture::frame(PRenderCallback callback, void* argument) {
  // The 0xEE fill differs from the clear colour, so bytes the read-back did not write stand out.
  std::vector<unsigned char> rgb(static_cast<size_t>(m_size * m_size * 3), 0xEE);
  PRenderer& r = *m_renderer;
  EXPECT_EQ(r.setViewport(0, 0, m_size, m_size), PE_NOERROR);
  EXPECT_EQ(r.setClearColorPacked(0xFF202020u), PE_NOERROR);
  EXPECT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
  if (callback) {
    EXPECT_EQ(r.addCallback(callback, argument), PE_NOERROR);
  }
  // Only the pointer is handed over, so rgb must not be resized before run() has finished.
  EXPECT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
  EXPECT_EQ(r.endScene(), PE_NOERROR);
  run();
  return rgb;
}
