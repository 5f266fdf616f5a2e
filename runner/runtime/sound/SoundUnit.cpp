#include "sound/SoundUnit.h"

#include "run/RunHooks.h"
#include "sound/SoundLibrary.h"
#include "resources/Sound.h"

namespace tarvo {

void SOUND_UNIT_START() {
    KXSOUND().Init();
    RUN_HOOKS().soundPrepare = SOUND_PREPARE;
    RUN_HOOKS().soundUpdate = SOUND_UPDATE;
}

void SOUND_UNIT_END() {
    // The sounds give their slots back before the library frees them all.
    SOUND_INIT();
    KXSOUND().Quit();
}

}  // namespace tarvo
