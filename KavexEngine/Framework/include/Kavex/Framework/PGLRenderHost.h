#pragma once
// The render host that does the frame's GL work itself while the engine
// renderer is not installed: viewport, scissor, clear, buffer swap and
// back-buffer reads, each under the render-interface lock. Scenes, targets,
// cameras and passes record nothing.
#include <SDL.h>

#include "Kavex/Framework/PRenderHost.h"

class PGLRenderHost : public PRenderHost {
 public:
  explicit PGLRenderHost(SDL_Window* window) : m_window(window) {}

  PResult initializeRenderInterface(const PDisplayInfo& display) override;
  PResult setViewport(const PViewportRect& rect) override;
  PResult setScissor(const PViewportRect& rect) override;
  void setClearColor(float red, float green, float blue, float alpha) override;
  PResult beginScene(bool clear) override;
  PResult swapBuffers() override;
  PResult readPixels(uint8_t* rows, uint32_t pitch) override;

 private:
  SDL_Window* m_window;
  float m_clear[4] = {0, 0, 0, 0};
};
