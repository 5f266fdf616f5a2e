/*
 * Answers both questions about the display from one cached SDL query: each public method calls
 * load(), which does its work on the first call and returns at once afterwards.
 */
#include "Sdl2DisplayModes.h"

#include <SDL.h>
#include <cstdio>

namespace kxlauncher {

void Sdl2DisplayModes::load() {
    if (loaded_) return;
    // Set before the work, so a failed start is not tried again; the list then stays empty and the
    // screen size unknown.
    loaded_ = true;
    // Only a question about the display: SDL must not take over Ctrl-C or
    // the screen saver of the launcher's process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "launcher: no display modes (%s)\n", SDL_GetError());
        return;
    }
    // A negative count means an error and skips the loop.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
        modes_.push_back({static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), mode.refresh_rate});
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        haveScreen_ = true;
        screenWidth_ = bounds.w;
        screenHeight_ = bounds.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<DisplayMode> Sdl2DisplayModes::AllModes() {
    load();
    return modes_;
}

bool Sdl2DisplayModes::MainScreenSize(int& width, int& height) {
    load();
    // The caller's width and height stay untouched here.
    if (!haveScreen_) return false;
    width = screenWidth_;
    height = screenHeight_;
    return true;
}

}  // namespace kxlauncher
