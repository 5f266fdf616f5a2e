/*
 * Connects the engine's renderer to a window and its GL context, and undoes that connection in
 * reverse on shutdown. Scene calls go to m_renderer, whose recorded commands are run by
 * submitCommands, while calls on the shared render interface are made directly under a
 * PRenderInterfaceLock. Three flags, m_interfaceStarted, m_threadStarted and m_memoryGiven,
 * together with m_liveTable, record which startup steps succeeded, so that shutdown undoes just
 * those. Command memory has to be given back before the render thread stops, and the thread has to
 * stop before the interface is terminated.
 */
#include "Kavex/Framework/PEngineRenderHost.h"

#include <cstring>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"

PEngineRenderHost::PEngineRenderHost(void* window, void* context) : m_sdlWindow(window), m_sdlContext(context) {}

PEngineRenderHost::~PEngineRenderHost() {
  stopRenderThread();
  terminate();
}

PResult PEngineRenderHost::initializeRenderInterface(const PDisplayInfo& display) {
  PRenderInterfaceLock lock;  // the window's context is current from here
  PGLWindowRecord* record = nullptr;
  // Without both a window and a context no GL table is loaded, and the interface is initialized
  // with a null record.
  if (m_sdlWindow && m_sdlContext) {
    PResult result = PGLContextHelper::WrapWindow(m_sdlWindow, m_sdlContext, &m_window);
    if (result != PE_NOERROR) return result;
    std::string error;
    const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
    if (!live) {
      PError::report("%s", error.c_str());
      // The window was wrapped just above, so it is released here before the error return;
      // m_liveTable is still false at this point.
      PGLContextHelper::ReleaseWrapped(&m_window);
      return PE_RESOURCE_UNAVAILABLE;
    }
    PGL::Install(live);
    m_liveTable = true;
    record = &m_window;
  }
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  PResult result = renderInterface.initialize(record);
  // A failure here leaves the wrapped window and the installed table in place. terminate() still
  // undoes them, because it looks at m_window and m_liveTable as well as m_interfaceStarted.
  if (result != PE_NOERROR) return result;
  m_interfaceStarted = true;
  renderInterface.setViewport(0, 0, static_cast<int32_t>(display.m_width), static_cast<int32_t>(display.m_height));
  renderInterface.setBackBufferSize(display.m_width, display.m_height);
  return PE_NOERROR;
}

PResult PEngineRenderHost::startRenderThread() {
  PResult result = ::startRenderThread(PRenderThread::GetInstance());
  if (result == PE_NOERROR) m_threadStarted = true;
  return result;
}

// Each flag is cleared once its step is undone, so a repeated call does nothing. The destructor
// relies on this, as it calls here directly and again through terminate().
PResult PEngineRenderHost::stopRenderThread() {
  if (m_memoryGiven) {
    // What exit recorded runs before the thread goes, then the renderer lets
    // go of the command memory.
    m_renderer.submitCommands();
    m_renderer.terminate();
    m_memoryGiven = false;
  }
  if (m_threadStarted) {
    PRenderThread::GetInstance().stop();
    m_threadStarted = false;
  }
  return PE_NOERROR;
}

void PEngineRenderHost::terminate() {
  stopRenderThread();
  // Returns before taking the lock when no startup step left anything behind, as after an earlier
  // terminate().
  if (!m_interfaceStarted && m_window.m_view == nullptr && !m_liveTable) return;
  PRenderInterfaceLock lock;
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  if (m_interfaceStarted) {
    renderInterface.terminate();
    renderInterface.detachWindow();
    m_interfaceStarted = false;
  }
  PGLContextHelper::ReleaseWrapped(&m_window);
  if (m_liveTable) {
    // The table is withdrawn last, so it stays installed while the interface shuts down and the
    // window is released.
    PGL::Install(nullptr);
    m_liveTable = false;
  }
}

PResult PEngineRenderHost::initializeCommandMemory(unsigned char* memory, uint32_t argumentBytes,
                                                   uint32_t recordBytes) {
  PResult result = m_renderer.initialize(memory, argumentBytes, recordBytes);
  // Set on success only, since it makes stopRenderThread() submit and terminate the renderer.
  if (result == PE_NOERROR) m_memoryGiven = true;
  return result;
}

void PEngineRenderHost::setCamera(const PCamera* camera) { m_renderer.setCamera(camera); }

PResult PEngineRenderHost::setViewport(const PViewportRect& rect) {
  // The host keeps its own copy of the rectangle, while getViewport() reports what the renderer
  // holds.
  m_viewport = rect;
  return m_renderer.setViewport(rect.x, rect.y, rect.width, rect.height);
}

PResult PEngineRenderHost::setScissor(const PViewportRect& rect) {
  return m_renderer.setScissor(rect.x, rect.y, rect.width, rect.height);
}

PViewportRect PEngineRenderHost::getViewport() {
  int32_t v[4];
  m_renderer.getViewport(v);
  return {v[0], v[1], v[2], v[3]};
}

PResult PEngineRenderHost::setColorTarget(void* target) {
  return m_renderer.setColorTarget(static_cast<const PRenderTargetAttachment*>(target), 0);
}

PResult PEngineRenderHost::setDepthTarget(void* target) {
  return m_renderer.setDepthTarget(static_cast<const PRenderTargetAttachment*>(target));
}

void PEngineRenderHost::setClearColor(float red, float green, float blue, float alpha) {
  m_renderer.setClearColor(red, green, blue, alpha);
}

PResult PEngineRenderHost::beginScene(bool clear) {
  return m_renderer.beginScene(clear ? (kClearColor | kClearDepth | kClearStencil) : 0u);
}

PResult PEngineRenderHost::endScene() { return m_renderer.endScene(); }

void PEngineRenderHost::setScenePass(const char* passName) {
  // A null name clears the current pass type instead of being looked up.
  m_renderer.setCurrentSceneRenderPassType(passName ? PSceneRenderPassType::Find(passName) : nullptr);
}

PResult PEngineRenderHost::swapBuffers() { return m_renderer.swapBuffers(); }

PResult PEngineRenderHost::submitCommands() { return m_renderer.submitCommands(); }

void PEngineRenderHost::waitForRenderThread() { WaitForRenderThread(); }

void PEngineRenderHost::getBackBufferSize(uint32_t& width, uint32_t& height) {
  PRenderInterfaceLock lock;
  uint32_t pitch = 0;
  PRenderInterface::GetInstance().getBackBufferSize(width, height, pitch);
}

void PEngineRenderHost::setBackBufferSize(uint32_t width, uint32_t height) {
  PRenderInterfaceLock lock;
  PRenderInterface::GetInstance().setBackBufferSize(width, height);
}

PResult PEngineRenderHost::readPixels(uint8_t* rows, uint32_t pitch) {
  PRenderInterfaceLock lock;
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  uint32_t width = 0, height = 0, ownPitch = 0;
  renderInterface.getBackBufferSize(width, height, ownPitch);
  // A null destination is accepted when there are no rows to write.
  if (rows == nullptr) return height == 0 ? PE_NOERROR : PE_NULL_POINTER;
  // The render interface packs rows tightly; the caller's rows are padded.
  const size_t tight = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> packed(tight * height + 4);
  PResult result = renderInterface.readPixels(packed.data());
  if (result != PE_NOERROR) return result;
  // A width of 5 gives 15 tight bytes per row. With a pitch of 16, row 2 is read from offset 30
  // and written at offset 32, and the padding byte of each row is left untouched.
  for (uint32_t y = 0; y < height; ++y) std::memcpy(rows + static_cast<size_t>(y) * pitch, packed.data() + y * tight, tight);
  return PE_NOERROR;
}
