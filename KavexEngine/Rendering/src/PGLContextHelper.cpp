// Window and GL context over SDL 2.
#include "Kavex/Rendering/PGLContextHelper.h"

#include <SDL.h>

#include <cstdlib>

// Opens, wraps, presents and closes SDL windows with a GL context, handing callers two opaque
// handles in a window record. OpenWindow creates the SDL objects and CloseWindow destroys them;
// WrapWindow borrows the caller's objects, and its partner ReleaseWrapped frees the handles
// without touching SDL. The handles and the extra block come from malloc, so they go back through
// free, not delete.
struct PGLViewHandle {
  SDL_Window* m_window;
};
struct PGLContextHandle {
  SDL_GLContext m_context;
};

int PGLContextHelper::MakeCurrent(PGLViewHandle* view, PGLContextHandle* context) {
  // Clearing needs no view: whatever context is current on the thread goes.
  if (!context) {
    SDL_GL_MakeCurrent(view ? view->m_window : nullptr, nullptr);
    return 1;
  }
  // A context given without a view leaves the thread's current context as it is and still reports
  // success.
  if (!view) return 1;
  return SDL_GL_MakeCurrent(view->m_window, context->m_context) == 0 ? 1 : 0;
}

void PGLContextHelper::Present(PGLViewHandle* view) {
  if (view) SDL_GL_SwapWindow(view->m_window);
}

// The size is in drawable pixels, which on a high-DPI display can be larger than the size given to
// OpenWindow. A null view gives the frame 0, 0, 0, 0.
void PGLContextHelper::GetViewFrame(PGLViewHandle* view, float frame[4]) {
  int width = 0, height = 0;
  if (view) SDL_GL_GetDrawableSize(view->m_window, &width, &height);
  frame[0] = 0.0f;
  frame[1] = 0.0f;
  frame[2] = static_cast<float>(width);
  frame[3] = static_cast<float>(height);
}

void PGLContextHelper::ReleaseHandle(void* holder) { std::free(holder); }

PResult PGLContextHelper::OpenWindow(const char* title, int width, int height, bool visible, PGLWindowRecord* window,
                                     std::string* error) {
  *window = {nullptr, nullptr, nullptr};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return PE_RESOURCE_UNAVAILABLE;
  }
  // SDL reads these attributes when the window and its context are created, so they have to be set
  // before both calls below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  SDL_Window* sdlWindow =
      SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!sdlWindow) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return PE_RESOURCE_UNAVAILABLE;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    if (error) *error = SDL_GetError();
    // Undone in reverse order of creation: the window first, then the reference that
    // SDL_InitSubSystem took on the video subsystem.
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return PE_RESOURCE_UNAVAILABLE;
  }
  auto* view = static_cast<PGLViewHandle*>(std::malloc(sizeof(PGLViewHandle)));
  auto* contextHandle = static_cast<PGLContextHandle*>(std::malloc(sizeof(PGLContextHandle)));
  view->m_window = sdlWindow;
  contextHandle->m_context = context;
  window->m_view = view;
  window->m_context = contextHandle;
  window->m_extra = std::malloc(1);
  return PE_NOERROR;
}

PResult PGLContextHelper::WrapWindow(void* sdlWindow, void* sdlContext, PGLWindowRecord* window) {
  *window = {nullptr, nullptr, nullptr};
  auto* view = static_cast<PGLViewHandle*>(std::malloc(sizeof(PGLViewHandle)));
  auto* contextHandle = static_cast<PGLContextHandle*>(std::malloc(sizeof(PGLContextHandle)));
  void* extra = std::malloc(1);
  // free accepts null, so whichever allocation failed, the other two are released and the record
  // stays all null.
  if (!view || !contextHandle || !extra) {
    std::free(view);
    std::free(contextHandle);
    std::free(extra);
    return PE_OUT_OF_MEMORY;
  }
  view->m_window = static_cast<SDL_Window*>(sdlWindow);
  contextHandle->m_context = static_cast<SDL_GLContext>(sdlContext);
  *window = {view, contextHandle, extra};
  return PE_NOERROR;
}

void PGLContextHelper::ReleaseWrapped(PGLWindowRecord* window) {
  std::free(window->m_view);
  std::free(window->m_context);
  std::free(window->m_extra);
  *window = {nullptr, nullptr, nullptr};
}

void PGLContextHelper::CloseWindow(PGLWindowRecord* window) {
  if (window->m_context) {
    // The context is taken off this thread before it is deleted, and the window goes after its
    // context. The record ends up null, so closing it a second time does nothing.
    SDL_GL_MakeCurrent(window->m_view ? window->m_view->m_window : nullptr, nullptr);
    SDL_GL_DeleteContext(window->m_context->m_context);
    std::free(window->m_context);
  }
  // The video subsystem stays up: quitting it unloads the GL driver, and a
  // window opened later in the process would load it again.
  if (window->m_view) {
    SDL_DestroyWindow(window->m_view->m_window);
    std::free(window->m_view);
  }
  std::free(window->m_extra);
  *window = {nullptr, nullptr, nullptr};
}
