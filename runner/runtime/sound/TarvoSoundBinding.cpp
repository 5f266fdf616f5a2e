#include "sound/TarvoSoundBinding.h"

#include <TarvoSound.h>

#include "sound/SoundLibrary.h"

namespace tarvo {

void SOUND_USE_TARVOSOUND() {
    KXSOUNDCALLS& c = KXSOUND();
    c.Init = KXSound_Init;
    c.Quit = KXSound_Quit;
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
