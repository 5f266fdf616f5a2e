#pragma once
// The engine renderer as the application shell sees it: the render
// interface (back buffer, pixels), the render thread and the renderer's
// per-frame commands. One host is installed by an explicit call; the
// default does nothing and answers success, so the shell runs without a
// renderer. The GL form (PGLRenderHost, beside the window) draws viewport,
// scissor, clear, swap and pixel reads itself; the engine renderer replaces
// it when it exists; tests install a recording fake.
#include <cstdint>

#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PDisplayInfo.h"

class PCamera;
class PMeshInstance;
class PRendererForJobs;

struct PViewportRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PViewportRect&) const = default;
};

class PRenderHost {
 public:
  virtual ~PRenderHost();

  // Start-up: the render interface over the window's context, then the
  // render thread. Shut-down: both stopped. Defaults: 0.
  virtual PResult initializeRenderInterface(const PDisplayInfo& display);
  virtual PResult startRenderThread();
  // Runs what is still recorded, lets go of the command memory and stops
  // the render thread; before the application frees the memory. Default: 0.
  virtual PResult stopRenderThread();
  virtual void terminate();
  // The renderer's command memory (argument ring, then record ring), owned
  // by the application from start-up until after terminate. Default: 0,
  // unused.
  virtual PResult initializeCommandMemory(unsigned char* memory, uint32_t argumentBytes, uint32_t recordBytes);

  // Renderer commands of a frame.
  virtual void setCamera(const PCamera* camera);
  virtual PResult setViewport(const PViewportRect& rect);
  virtual PResult setScissor(const PViewportRect& rect);
  virtual PViewportRect getViewport();
  // null: the back buffer.
  virtual PResult setColorTarget(void* target);
  virtual PResult setDepthTarget(void* target);
  virtual void setClearColor(float red, float green, float blue, float alpha);
  virtual PResult beginScene(bool clear);
  virtual PResult endScene();
  virtual void setScenePass(const char* passName);
  // The render context the main renderer reads (the application's); the
  // default keeps nothing.
  virtual void setRenderContext(void* renderContext);
  // Records the instances through the main renderer and the per-worker
  // contexts (the engine renderer's job-based recording). Default: nothing, 0.
  virtual PResult renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last,
                                      PRendererForJobs* contexts, uint32_t contextCount);
  virtual PResult swapBuffers();
  virtual PResult submitCommands();
  virtual void waitForRenderThread();

  // Back buffer of the render interface. readPixels fills height rows of
  // pitch bytes (RGB, rows bottom-up, pitch = width x 3 raised to a multiple
  // of 4).
  virtual void getBackBufferSize(uint32_t& width, uint32_t& height);
  virtual void setBackBufferSize(uint32_t width, uint32_t height);
  virtual PResult readPixels(uint8_t* rows, uint32_t pitch);

 protected:
  uint32_t m_backBufferWidth = 0;
  uint32_t m_backBufferHeight = 0;
  PViewportRect m_viewport;
};

// Installs the host (null: the default) and answers the previous one.
PRenderHost* SetRenderHost(PRenderHost* host);
PRenderHost& RenderHost();

// Row pitch of RGB rows of a width: width x 3 raised to a multiple of 4.
inline uint32_t RgbRowPitch(uint32_t width) { return (width * 3 + 3) & ~3u; }

// True when a host other than the default is installed.
bool IsRenderHostInstalled();
