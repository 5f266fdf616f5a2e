#include "sound/TarvoSoundBinding.h"

#include <TarvoSound.h>

#include "core/RunnerLog.h"
#include "sound/SoundLibrary.h"

namespace tarvo {

namespace {

// A run without a sound device says so once in the log (the library says it
// once on standard error).
bool g_noDeviceLogged = false;

void init() {
    KXSound_Init();
    if (KXSound_HasDevice() == 0 && !g_noDeviceLogged) {
        g_noDeviceLogged = true;
        LOG_WARNING("No sound device could be opened: the game runs without sound.", "Sound");
    }
}

void quit() {
    KXSound_Quit();
    g_noDeviceLogged = false;
}

}  // namespace

void SOUND_USE_TARVOSOUND() {
    KXSOUNDCALLS& c = KXSOUND();
    c.Init = init;
    c.Quit = quit;
    c.Create = KXSound_Create;
    c.Discard = KXSound_Discard;
    c.Play = KXSound_Play;
    c.Stop = KXSound_Stop;
    c.StopAll = KXSound_StopAll;
    c.IsPlaying = KXSound_IsPlaying;
    c.setVolume = KXSound_setVolume;
    c.setPanning = KXSound_setPanning;
    c.setGlobalVolume = KXSound_setGlobalVolume;
}

}  // namespace tarvo
