#include "core/RunGlobals.h"

namespace tarvo {

bool RUN_RUNNING = false;
bool RUN_PAUSED = false;
bool RUN_DOSTEP = false;
int32_t TRANSITION_KIND = 0;
int32_t SCORE = 0;
bool SCORE_SHOWCAPTION = true;
bool SCORE_SHOWCAPTIONSET = false;
std::string SCORE_CAPTION = "Score: ";
int32_t LIVES = -1;
bool LIVES_SHOWCAPTION = false;
std::string LIVES_CAPTION = "Lives: ";
double HEALTH = 100.0;
bool HEALTH_SHOWCAPTION = false;
std::string HEALTH_CAPTION = "Health: ";
int32_t CURRENT_VIEW = 0;
bool SECURE_MODE = false;
int32_t CURSOR_SPRITE = -1;
int32_t CURSOR_SUBIMAGE = 0;
bool DRAW_AUTOMATIC = true;
int32_t G_VIDEO_FLAGS = 0;
int32_t G_WINDOWCOLOUR = 0;
bool G_CODE_ERROR_OCCURED = false;
int32_t G_RESOLUTION_WIDTH = 640;
int32_t G_RESOLUTION_HEIGHT = 480;
bool G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE = false;
bool G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT = false;
int32_t GAME_ID = 0;
std::array<uint8_t, 16> GAME_GUID {};
std::string LOAD_GAMENAME;
int32_t CURRENT_ROOM = 0;
int32_t NEW_ROOM = 0;
bool DEBUGMODE = false;
int32_t CURRENT_OBJECT = 0;
int32_t CURRENT_EVENT_TYPE = 0;
int32_t CURRENT_EVENT_NUMBER = 0;
int32_t CURRENT_ACTION_INDEX = 0;
int32_t FPS = 0;
SDL_Surface* G_SCREEN = nullptr;
const SDL_VideoInfo* G_VIDEOINFO = nullptr;
SDL_Surface* G_IMGLOAD = nullptr;
SDL_Surface* G_IMGBACK = nullptr;
SDL_Surface* G_IMGFRONT = nullptr;

}  // namespace tarvo
