/*
 * Holds the one table that sound calls go through, filled on first use with entries that do
 * nothing, so each can be called before a library is bound; callers change entries through the
 * returned reference.
 */
#include "sound/SoundLibrary.h"

#include "lang/Value.h"

namespace tarvo {

KXSOUNDCALLS KXSOUND_SILENT() {
    KXSOUNDCALLS c{};
    c.Init = [] {};
    c.Quit = [] {};
    c.Create = [](const char*) -> int32_t { return -1; };
    c.Discard = [](int32_t) {};
    c.Play = [](int32_t, int32_t) {};
    c.Stop = [](int32_t) {};
    c.StopAll = [] {};
    c.IsPlaying = [](int32_t) -> int32_t { return 0; };
    c.setVolume = [](int32_t, int32_t) -> int32_t { return -1; };
    c.setPanning = [](int32_t, int32_t) -> int32_t { return -1; };
    // Hands the requested volume back, unlike the slot setters, which answer -1.
    c.setGlobalVolume = [](int32_t v) -> int32_t { return v; };
    return c;
}

KXSOUNDCALLS& KXSOUND() {
    static KXSOUNDCALLS calls = KXSOUND_SILENT();
    return calls;
}

int32_t SOUND_SCALE128(double value) { return ROUND_INT32(128.0 * value); }

}  // namespace tarvo
