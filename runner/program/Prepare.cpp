// Preparation of a loaded package, the start of its graphics and the end of
// the run.
#include "program/Program.h"

#include "TarvoSound.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "lang/Errors.h"
#include "lang/Constants.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "program/ProgramUnits.h"
#include "run/GameCode.h"
#include "run/GamePrepare.h"
#include "sound/SoundLibrary.h"
#include "resources/Background.h"
#include "resources/DataFile.h"
#include "resources/Font.h"
#include "world/Loader.h"
#include "resources/Script.h"
#include "resources/Sprite.h"

#include <SDL.h>

#include <algorithm>

namespace tarvo {

namespace {

// Options count from 1, so with the widths below option 3 gives 800. Option 0 or one past the
// count gives -1 instead of reading outside the table.
int32_t tableValue(int32_t option, const int32_t* values, int32_t count) {
    return option >= 1 && option <= count ? values[option - 1] : -1;
}

}  // namespace

// The steps are only handed over here; GAME_PREPARE calls them. On false, DOTHEWORK returns
// without the run or TARVO70_ENDGAME.
bool PREPAREGAME() {
    GamePrepareSteps steps;
    steps.progress = LOAD_DISPLAYPROGRESS;
    steps.soundStart = [] { KXSOUND().Init(); };
    steps.graphics = [] {
        const bool ready = INITGRAPHICS();
        // After the window: SDL's own handlers would only queue a quit event.
        INSTALL_TERMINATION_SIGNALS();
        return ready;
    };
    steps.input = PROGRAM_INPUT_INIT;
    if (!GAME_PREPARE(steps)) return false;
    LOAD_DISPLAYPROGRESS(100, "Ready");
    LOAD_DISPLAYPROGRESS(100, "Finished done... clear screen");
    GR_DRAW_CLEAR(0);
    GRAPHICS_FLIP_SDL();
    LOAD_DISPLAYPROGRESS(100, "Finished done... Graphics_Flip_SDL");
    return true;
}

// The order matters: a display mode change comes before the window and before the display size is
// read, and textures are made only once GR_D3D_INIT has succeeded.
bool INITGRAPHICS() {
    GraphicsLayer& g = GRAPHICS();
    if (OPTION_CHANGERESOLUTION) {
        static const int32_t kDepths[] = {16, 32};
        static const int32_t kWidths[] = {320, 640, 800, 1024, 1280, 1600};
        static const int32_t kHeights[] = {240, 480, 600, 768, 1024, 1200};
        static const int32_t kFrequencies[] = {60, 70, 85, 100, 120};
        const int32_t depth = tableValue(OPTION_COLORDEPTH, kDepths, 2);
        // Width and height share one option, so they come from the same row of both tables: option
        // 4 gives 1024 x 768, and a bad option gives -1 for both.
        const int32_t width = tableValue(OPTION_RESOLUTION, kWidths, 6);
        const int32_t height = tableValue(OPTION_RESOLUTION, kHeights, 6);
        const int32_t frequency = tableValue(OPTION_FREQUENCY, kFrequencies, 5);
        g.DisplaySetAll(width, height, frequency, depth);
    }
    g.WindowInit();
    g.WindowSetShowBorder(!OPTION_NOBORDER);
    g.WindowSetShowIcons(!OPTION_NOBUTTONS);
    g.WindowSetFullscreen(OPTION_FULLSCREEN);
    // Starts at 640 x 480 or less: a 320 x 240 display gives 320 x 240, a 1024 x 768 one still 640
    // x 480.
    const int32_t width = std::min(640, g.DisplayGetWidth());
    const int32_t height = std::min(480, g.DisplayGetHeight());
    if (!GR_D3D_INIT(width, height, OPTION_SYNC)) return false;
    GR_D3D_SET_TEXTURE_INTERPOLATION(OPTION_INTERPOLATE);
    BACKGROUND_INITTEXTURES();
    SPRITE_INITTEXTURES();
    FONT_INITTEXTURES();
    GR_D3D_START_FRAME();
    return true;
}

// DOTHEWORK calls this after the run hook returns; the units' ends follow later from
// PROGRAM_UNITS_END, when SDL has already quit.
void TARVO70_ENDGAME() {
    DATAFILE_REMOVE();
    KXSOUND().Quit();
    // The loading screen's surfaces stay: the run state's end frees them at
    // the runner's end (the "game model" unit's end), after SDL_Quit.
    SDL_Quit();
    // The screen surface and video information that SDL hands out do not outlive SDL_Quit, so
    // these are cleared to keep later code from following stale pointers.
    G_SCREEN = nullptr;
    G_VIDEOINFO = nullptr;
}

}  // namespace tarvo
