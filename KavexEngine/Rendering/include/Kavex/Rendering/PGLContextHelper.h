#pragma once
// The window and GL context behind the render interface: an SDL 2 window
// with an OpenGL compatibility context (double buffer, depth 24, stencil 8,
// alpha 8). Handles are small heap cells so that the render interface never
// sees an SDL type.
#include <cstdint>
#include <string>

#include "Kavex/Core/PResult.h"

struct PGLViewHandle;     // the window that shows the back buffer
struct PGLContextHandle;  // the GL context every thread makes current in turn

// What the application hands to PRenderInterface::initialize: view, context,
// and a third holder that initialize releases.
struct PGLWindowRecord {
  PGLViewHandle* m_view;
  PGLContextHandle* m_context;
  void* m_extra;
};

class PGLContextHelper {
 public:
  // 1 when the context is current on the calling thread (null context: the
  // thread's current context is cleared), 0 when the platform refused.
  static int MakeCurrent(PGLViewHandle* view, PGLContextHandle* context);
  // Presents the back buffer of the view.
  static void Present(PGLViewHandle* view);
  // x, y, width, height of the drawable in pixels.
  static void GetViewFrame(PGLViewHandle* view, float frame[4]);
  // Frees a holder cell that carries nothing but its own storage.
  static void ReleaseHandle(void* holder);

  // Opens a window (hidden unless `visible`) with its context current on the
  // calling thread. 0, or 14 with the platform's reason in `error`.
  static PResult OpenWindow(const char* title, int width, int height, bool visible, PGLWindowRecord* window,
                            std::string* error);
  // A record over a window and context the caller made (an SDL_Window* and
  // an SDL_GLContext); 13 when the cells cannot be allocated.
  static PResult WrapWindow(void* sdlWindow, void* sdlContext, PGLWindowRecord* window);
  // Frees the cells of a record made by WrapWindow; window and context stay.
  static void ReleaseWrapped(PGLWindowRecord* window);
  // Destroys the context and the window of a record made by OpenWindow.
  static void CloseWindow(PGLWindowRecord* window);
};
