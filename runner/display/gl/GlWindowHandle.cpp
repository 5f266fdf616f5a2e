// Kept apart: the window-manager header brings in Xlib and its macros.
#include "gl/GlGraphics.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "core/RunGlobals.h"
#include "gl/DisplayLoss.h"

namespace tarvo {

// Gives 0 unless a screen exists, SDL's video runs and the window manager is X11.
uint32_t SdlGlGraphicsLayer::WindowGetHandle() {
    if (G_SCREEN == nullptr || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_SysWMinfo info;
    // SDL_GetWMInfo compares this version with its own before filling the struct, so it must be
    // set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint32_t>(info.info.x11.window);
#endif
    return 0;
}

void DISPLAY_LOSS_WATCH_SDL() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem != SDL_SYSWM_X11) return;
    // SDL 1.2 can use separate X connections for events and for graphics, so both are handed over.
    kxplat::WatchDisplayConnection(info.info.x11.display);
    kxplat::WatchDisplayConnection(info.info.x11.gfxdisplay);
#endif
}

}  // namespace tarvo
