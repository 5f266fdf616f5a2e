#pragma once
// The engine renderer as the application's render host: the render
// interface over the window's GL context, the render thread, and the main
// renderer (PRenderer) that records the frame into the command memory the
// application hands over. Viewport, scissor, clear values, targets, scenes,
// swap and submission become render commands executed on the render thread;
// back-buffer size and pixel reads go to the render interface under the
// render-interface lock.
//
// Without a window (a null record) the host runs on the GL table that is
// installed (the null table unless a test installs another) and presents
// nothing.
#include "Kavex/Framework/PRenderHost.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PRenderer.h"

class PEngineRenderHost : public PRenderHost {
 public:
  // `window` and `context` are the window system's window and GL context
  // (an SDL_Window* and its SDL_GLContext), or both null.
  PEngineRenderHost(void* window, void* context);
  ~PEngineRenderHost() override;

  PResult initializeRenderInterface(const PDisplayInfo& display) override;
  PResult startRenderThread() override;
  PResult stopRenderThread() override;
  void terminate() override;
  PResult initializeCommandMemory(unsigned char* memory, uint32_t argumentBytes, uint32_t recordBytes) override;

  void setCamera(const PCamera* camera) override;
  PResult setViewport(const PViewportRect& rect) override;
  PResult setScissor(const PViewportRect& rect) override;
  PViewportRect getViewport() override;
  // Targets are render-target attachments (PRenderTargetAttachment*).
  PResult setColorTarget(void* target) override;
  PResult setDepthTarget(void* target) override;
  void setClearColor(float red, float green, float blue, float alpha) override;
  // A clearing scene clears colour, depth and stencil.
  PResult beginScene(bool clear) override;
  PResult endScene() override;
  // The scene render pass type of that name (exact); an unknown name leaves
  // the renderer without a pass type (mesh instances then record nothing).
  void setScenePass(const char* passName) override;
  void setRenderContext(void* renderContext) override { m_renderer.setRenderContext(renderContext); }
  PResult renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last, PRendererForJobs* contexts,
                              uint32_t contextCount) override {
    return PRendererForJobs::renderMeshInstances(m_renderer, first, last, contexts, contextCount);
  }
  PResult swapBuffers() override;
  PResult submitCommands() override;
  void waitForRenderThread() override;

  // The render interface's: the size of the viewport current on the render
  // thread (read-backs are sized with it).
  void getBackBufferSize(uint32_t& width, uint32_t& height) override;
  void setBackBufferSize(uint32_t width, uint32_t height) override;
  PResult readPixels(uint8_t* rows, uint32_t pitch) override;

  // The main renderer (mesh instances are recorded through it and the
  // application's renderer group).
  PRenderer& renderer() { return m_renderer; }

 private:
  void* m_sdlWindow;
  void* m_sdlContext;
  PGLWindowRecord m_window{nullptr, nullptr, nullptr};
  bool m_liveTable = false;
  bool m_interfaceStarted = false;
  bool m_threadStarted = false;
  bool m_memoryGiven = false;
  PRenderer m_renderer{nullptr};
};
