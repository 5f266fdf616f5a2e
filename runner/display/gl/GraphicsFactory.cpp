/*
 * Picks the graphics layer and supplies the headless one, which inherits its drawing from the
 * recording layer but takes its events from SDL's queue. Its InitSdl has to succeed before that
 * queue, G_SCREEN and G_VIDEOINFO can be used; a failure is kept in lastError, logged and answered
 * with false.
 */
#include "gl/GraphicsFactory.h"

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "gl/GlGraphics.h"
#include "gl/SdlEvents.h"
#include "graphics/RecordingGraphics.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace tarvo {

namespace {

class HeadlessGraphicsLayer : public RecordingGraphicsLayer {
public:
    HeadlessGraphicsLayer() : RecordingGraphicsLayer(false) {}

    bool InitSdl() override {
        // The dummy driver opens no window but keeps SDL's event queue,
        // ticks and delay working.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL reads SDL_VIDEODRIVER when the video starts, so the variable has to be set before
        // this call.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
            lastError = SDL_GetError();
            LOG_ERROR("Unable to Initialise SDL : " + lastError, "Graphics_Init_SDL");
            return false;
        }
        G_VIDEOINFO = SDL_GetVideoInfo();
        G_SCREEN = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
        if (G_SCREEN == nullptr) {
            lastError = SDL_GetError();
            LOG_ERROR("Unable to Set SDL Video Mode : " + lastError, "Graphics_Init_SDL");
            return false;
        }
        // The resolution globals take the layer's display size, not the 640 x 480 of the surface
        // set above.
        G_RESOLUTION_WIDTH = displayWidth;
        G_RESOLUTION_HEIGHT = displayHeight;
        return true;
    }

    // The window's events are SDL's, as in the SDL/OpenGL layer.
    bool EventPoll(WindowEvent& event) override { return SdlEventPoll(event); }
    bool EventPush(const WindowEvent& event) override { return SdlEventPush(event); }
    void EventPump() override { SdlEventPump(); }
    bool EventQuitWaiting() override { return SdlEventQuitWaiting(); }
    void EventCharacters(bool on) override { SdlEventCharacters(on); }
};

}  // namespace

bool GRAPHICS_HEADLESS_REQUESTED() {
    const char* value = std::getenv("KXRUN_HEADLESS");
    // Only the exact text "1" counts; an unset variable, "true" or "01" gives false.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::unique_ptr<GraphicsLayer> MakeGraphicsLayer(bool headless) {
    if (headless || GRAPHICS_HEADLESS_REQUESTED()) return std::make_unique<HeadlessGraphicsLayer>();
    return std::make_unique<SdlGlGraphicsLayer>();
}

}  // namespace tarvo
