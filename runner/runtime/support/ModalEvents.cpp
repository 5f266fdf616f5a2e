#include "support/ModalEvents.h"

#include <SDL.h>

#include "core/RunGlobals.h"

namespace tarvo {
namespace {
std::function<bool(SDL_Event&)>& source() {
    static std::function<bool(SDL_Event&)> s;
    return s;
}
}  // namespace

bool MODAL_HAS_WINDOW() { return G_SCREEN != nullptr; }
int MODAL_WINDOW_WIDTH() { return G_SCREEN ? G_SCREEN->w : 0; }
int MODAL_WINDOW_HEIGHT() { return G_SCREEN ? G_SCREEN->h : 0; }

bool MODAL_POLL_EVENT(SDL_Event& event) {
    if (source()) return source()(event);
    return SDL_PollEvent(&event) == 1;
}

void SetModalEventSource(std::function<bool(SDL_Event&)> s) { source() = std::move(s); }

void MODAL_UNICODE(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableUNICODE(on ? 1 : 0);
}

}  // namespace tarvo
