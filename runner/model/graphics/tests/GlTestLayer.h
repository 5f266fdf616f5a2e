#pragma once
// The real graphics layer for display tests: one per test program, started
// once and kept for the whole program (SDL's video starts once per process).
#include <SDL.h>

#include <chrono>
#include <thread>

#include "core/RunGlobals.h"
#include "gl/GlGraphics.h"

namespace tarvo::test {

// The run globals the layer's start sets (the screen, the video's answers,
// what the context supports), as it left them.
struct GlTestLayerGlobals {
    SDL_Surface* screen;
    const SDL_VideoInfo* videoInfo;
    int32_t videoFlags, windowColour, resolutionWidth, resolutionHeight;
    bool textureRectangle, framebufferObject;

    static GlTestLayerGlobals Take() {
        return {G_SCREEN,           G_VIDEOINFO,          G_VIDEO_FLAGS,
                G_WINDOWCOLOUR,     G_RESOLUTION_WIDTH,   G_RESOLUTION_HEIGHT,
                G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE, G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT};
    }
    void Put() const {
        G_SCREEN = screen;
        G_VIDEOINFO = videoInfo;
        G_VIDEO_FLAGS = videoFlags;
        G_WINDOWCOLOUR = windowColour;
        G_RESOLUTION_WIDTH = resolutionWidth;
        G_RESOLUTION_HEIGHT = resolutionHeight;
        G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE = textureRectangle;
        G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT = framebufferObject;
    }
};

// The started layer with a window of width x height, installed as the
// current graphics layer; none when the video or the window cannot start.
// A later call gives the same layer; when a fixture of another test of the
// program has reset the run globals (ResetRunGlobals: no screen), the ones
// the layer last had are put back, or it would draw and read as a layer
// without a screen or framebuffers.
inline SdlGlGraphicsLayer* StartGlTestLayer(int32_t width, int32_t height) {
    static SdlGlGraphicsLayer* g = nullptr;
    static GlTestLayerGlobals last {};
    if (g != nullptr) {
        if (G_SCREEN == nullptr) {
            last.Put();
            G_SCREEN = SDL_GetVideoSurface();  // the window's surface now, after any mode change
        } else {
            last = GlTestLayerGlobals::Take();  // as a test that changed the mode left them
        }
        return g;
    }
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
    last = GlTestLayerGlobals::Take();
    return g;
}

}  // namespace tarvo::test
