/*
 * Supplies a render host that accepts calls without drawing and reports success, and the global
 * pointer through which the current host is reached. Viewport and back buffer size are remembered,
 * so what is set can be read back. The default object is in use until SetRenderHost installs
 * another, so the pointer is never null.
 */
#include "Kavex/Framework/PRenderHost.h"

#include <cstring>

PRenderHost::~PRenderHost() = default;
PResult PRenderHost::initializeRenderInterface(const PDisplayInfo&) { return PE_NOERROR; }
PResult PRenderHost::startRenderThread() { return PE_NOERROR; }
PResult PRenderHost::stopRenderThread() { return PE_NOERROR; }
void PRenderHost::terminate() {}
void PRenderHost::setCamera(const PCamera*) {}
PResult PRenderHost::initializeCommandMemory(unsigned char*, uint32_t, uint32_t) { return PE_NOERROR; }
PResult PRenderHost::setViewport(const PViewportRect& rect) {
  m_viewport = rect;
  return PE_NOERROR;
}
PResult PRenderHost::setScissor(const PViewportRect&) { return PE_NOERROR; }
PViewportRect PRenderHost::getViewport() { return m_viewport; }
PResult PRenderHost::setColorTarget(void*) { return PE_NOERROR; }
PResult PRenderHost::setDepthTarget(void*) { return PE_NOERROR; }
void PRenderHost::setClearColor(float, float, float, float) {}
PResult PRenderHost::beginScene(bool) { return PE_NOERROR; }
PResult PRenderHost::endScene() { return PE_NOERROR; }
void PRenderHost::setScenePass(const char*) {}
void PRenderHost::setRenderContext(void*) {}
PResult PRenderHost::renderMeshInstances(PMeshInstance* const*, PMeshInstance* const*, PRendererForJobs*, uint32_t) {
  return PE_NOERROR;
}
PResult PRenderHost::swapBuffers() { return PE_NOERROR; }
PResult PRenderHost::submitCommands() { return PE_NOERROR; }
void PRenderHost::waitForRenderThread() {}
void PRenderHost::getBackBufferSize(uint32_t& width, uint32_t& height) {
  width = m_backBufferWidth;
  height = m_backBufferHeight;
}
void PRenderHost::setBackBufferSize(uint32_t width, uint32_t height) {
  m_backBufferWidth = width;
  m_backBufferHeight = height;
}
// Fills the image with zero bytes. The caller's buffer must hold pitch bytes for each back buffer
// row: with a pitch of 2560 and a height of 480 that is 1228800 bytes.
PResult PRenderHost::readPixels(uint8_t* rows, uint32_t pitch) {
  std::memset(rows, 0, static_cast<size_t>(pitch) * m_backBufferHeight);
  return PE_NOERROR;
}

namespace {
PRenderHost g_defaultHost;
PRenderHost* g_host = &g_defaultHost;
}  // namespace

// Null brings the default host back. The previous pointer is returned so a caller can restore it
// later; no host is deleted here, so the caller keeps an installed one alive.
PRenderHost* SetRenderHost(PRenderHost* host) {
  PRenderHost* previous = g_host;
  g_host = host != nullptr ? host : &g_defaultHost;
  return previous;
}
PRenderHost& RenderHost() { return *g_host; }
bool IsRenderHostInstalled() { return g_host != &g_defaultHost; }
