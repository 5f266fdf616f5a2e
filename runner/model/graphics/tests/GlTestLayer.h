#pragma once
// The real graphics layer for display tests: one per test program, started
// once and kept for the whole program (SDL's video starts once per process).
#include <SDL.h>

#include <chrono>
#include <thread>

#include "gl/GlGraphics.h"

namespace tarvo::test {

// The started layer with a window of width x height, installed as the
// current graphics layer; none when the video or the window cannot start.
inline SdlGlGraphicsLayer* StartGlTestLayer(int32_t width, int32_t height) {
    static SdlGlGraphicsLayer* g = nullptr;
    if (g != nullptr) return g;
    g = new SdlGlGraphicsLayer();
    // A display that is still coming up gets a few tries.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = g->InitSdl();
        if (!started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    if (!started) return nullptr;
    SetGraphicsLayer(g);
    g->WindowInit();
    if (!g->D3DInit(width, height, false)) return nullptr;
    return g;
}

}  // namespace tarvo::test
