// Releasing and resetting the run state, which gives the loading screen's
// surfaces back to what made them.
#include "core/RunGlobals.h"

namespace tarvo {

void (*LOADING_SURFACE_RELEASE)(SDL_Surface* surface) = nullptr;

void FreeLoadingSurfaces() {
    for (SDL_Surface** s : {&G_IMGLOAD, &G_IMGBACK, &G_IMGFRONT}) {
        if (*s != nullptr && LOADING_SURFACE_RELEASE != nullptr) LOADING_SURFACE_RELEASE(*s);
        *s = nullptr;
    }
}

void ResetRunGlobals() {
    RUN_RUNNING = RUN_PAUSED = RUN_DOSTEP = false;
    TRANSITION_KIND = 0;
    SCORE = 0;
    SCORE_SHOWCAPTION = true;
    SCORE_SHOWCAPTIONSET = false;
    SCORE_CAPTION = "Score: ";
    LIVES = -1;
    LIVES_SHOWCAPTION = false;
    LIVES_CAPTION = "Lives: ";
    HEALTH = 100.0;
    HEALTH_SHOWCAPTION = false;
    HEALTH_CAPTION = "Health: ";
    CURRENT_VIEW = 0;
    SECURE_MODE = false;
    CURSOR_SPRITE = -1;
    CURSOR_SUBIMAGE = 0;
    DRAW_AUTOMATIC = true;
    G_VIDEO_FLAGS = G_WINDOWCOLOUR = 0;
    G_CODE_ERROR_OCCURED = false;
    G_RESOLUTION_WIDTH = 640;
    G_RESOLUTION_HEIGHT = 480;
    G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE = G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT = false;
    GAME_ID = 0;
    GAME_GUID.fill(0);
    LOAD_GAMENAME.clear();
    CURRENT_ROOM = 0;
    NEW_ROOM = 0;
    DEBUGMODE = false;
    CURRENT_OBJECT = CURRENT_EVENT_TYPE = CURRENT_EVENT_NUMBER = CURRENT_ACTION_INDEX = 0;
    FPS = 0;
    FreeLoadingSurfaces();
    G_SCREEN = nullptr;
    G_VIDEOINFO = nullptr;
}

}  // namespace tarvo
