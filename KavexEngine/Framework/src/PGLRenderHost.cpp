/*
 * Renders straight through OpenGL calls, each made under the render interface lock, and keeps the
 * clear colour in m_clear until a scene begins with a clear.
 */
#include "Kavex/Framework/PGLRenderHost.h"

#include <GL/gl.h>

#include "Kavex/Framework/PRenderInterfaceLock.h"

PResult PGLRenderHost::initializeRenderInterface(const PDisplayInfo& display) {
  PRenderInterfaceLock lock;
  setBackBufferSize(display.m_width, display.m_height);
  // With the scissor test on, glClear is limited to the scissor rectangle as well, so setScissor()
  // also decides how much beginScene() clears.
  glEnable(GL_SCISSOR_TEST);
  return PE_NOERROR;
}

PResult PGLRenderHost::setViewport(const PViewportRect& rect) {
  // The base class gets the rectangle before the lock is taken.
  PRenderHost::setViewport(rect);
  PRenderInterfaceLock lock;
  glViewport(rect.x, rect.y, rect.width, rect.height);
  return PE_NOERROR;
}

PResult PGLRenderHost::setScissor(const PViewportRect& rect) {
  PRenderInterfaceLock lock;
  glScissor(rect.x, rect.y, rect.width, rect.height);
  return PE_NOERROR;
}

void PGLRenderHost::setClearColor(float red, float green, float blue, float alpha) {
  m_clear[0] = red;
  m_clear[1] = green;
  m_clear[2] = blue;
  m_clear[3] = alpha;
}

PResult PGLRenderHost::beginScene(bool clear) {
  // Without a clear there is no GL work, so the lock is not needed.
  if (!clear) return PE_NOERROR;
  PRenderInterfaceLock lock;
  glClearColor(m_clear[0], m_clear[1], m_clear[2], m_clear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return PE_NOERROR;
}

PResult PGLRenderHost::swapBuffers() {
  PRenderInterfaceLock lock;
  SDL_GL_SwapWindow(m_window);
  return PE_NOERROR;
}

PResult PGLRenderHost::readPixels(uint8_t* rows, uint32_t pitch) {
  (void)pitch;  // GL's pack alignment of 4 gives exactly RgbRowPitch(width)
  PRenderInterfaceLock lock;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // The back buffer's content is undefined after a swap, so pixels have to be read before
  // swapBuffers(). GL delivers the bottom row first.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(m_backBufferWidth), static_cast<GLsizei>(m_backBufferHeight), GL_RGB,
               GL_UNSIGNED_BYTE, rows);
  return glGetError() == GL_NO_ERROR ? PE_NOERROR : PE_UNKNOWN;
}
