#pragma once
// Run-time globals: the game's running state in one place, read and written
// directly by the runner's units. Initial values are those before any
// package is loaded; ResetRunGlobals() restores them (tests use it).
#include <array>
#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_VideoInfo;

namespace tarvo {

extern bool RUN_RUNNING;
extern bool RUN_PAUSED;
extern bool RUN_DOSTEP;
extern int32_t TRANSITION_KIND;
extern int32_t SCORE;
extern bool SCORE_SHOWCAPTION;
extern bool SCORE_SHOWCAPTIONSET;
extern std::string SCORE_CAPTION;
extern int32_t LIVES;
extern bool LIVES_SHOWCAPTION;
extern std::string LIVES_CAPTION;
extern double HEALTH;
extern bool HEALTH_SHOWCAPTION;
extern std::string HEALTH_CAPTION;
extern int32_t CURRENT_VIEW;
extern bool SECURE_MODE;
extern int32_t CURSOR_SPRITE;
extern int32_t CURSOR_SUBIMAGE;
extern bool DRAW_AUTOMATIC;
extern int32_t G_VIDEO_FLAGS;
extern int32_t G_WINDOWCOLOUR;
extern bool G_CODE_ERROR_OCCURED;
extern int32_t G_RESOLUTION_WIDTH;
extern int32_t G_RESOLUTION_HEIGHT;
extern bool G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE;
extern bool G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT;
extern int32_t GAME_ID;
extern std::array<uint8_t, 16> GAME_GUID;
extern std::string LOAD_GAMENAME;
extern int32_t CURRENT_ROOM;
extern int32_t NEW_ROOM;
extern bool DEBUGMODE;
extern int32_t CURRENT_OBJECT;
extern int32_t CURRENT_EVENT_TYPE;
extern int32_t CURRENT_EVENT_NUMBER;
extern int32_t CURRENT_ACTION_INDEX;
extern int32_t FPS;

// SDL state of the window and the loading screen (owned by the run; the
// loading-screen surfaces are the graphics layer's, which made them:
// FreeLoadingSurfaces() gives them back through LOADING_SURFACE_RELEASE,
// which the loader sets when it makes them).
extern SDL_Surface* G_SCREEN;
extern const SDL_VideoInfo* G_VIDEOINFO;
extern SDL_Surface* G_IMGLOAD;
extern SDL_Surface* G_IMGBACK;
extern SDL_Surface* G_IMGFRONT;
extern void (*LOADING_SURFACE_RELEASE)(SDL_Surface* surface);
void FreeLoadingSurfaces();

// NEW_ROOM codes besides a room index.
inline constexpr int32_t NEW_ROOM_NONE = -1;
inline constexpr int32_t NEW_ROOM_END_GAME = -100;
inline constexpr int32_t NEW_ROOM_RESTART = -200;
inline constexpr int32_t NEW_ROOM_LOAD = -300;
inline constexpr int32_t NEW_ROOM_FATAL = -400;

void ResetRunGlobals();

}  // namespace tarvo
