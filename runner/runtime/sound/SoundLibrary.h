#pragma once
// The sound support library's calls, as the runner makes them: one table of
// entry points over the library's C interface (slots, volumes and pans as
// plain integers, paths as C strings). The table starts as a silent stand-in
// (no slot is ever made, nothing plays), so units and tests that do not link
// the library still run; SOUND_USE_TARVOSOUND (sound/TarvoSoundBinding.h)
// points it at the real library, and tests may wrap its entries to count
// calls.
#include <cstdint>

namespace tarvo {

struct KXSOUNDCALLS {
    void (*Init)();
    void (*Quit)();
    int32_t (*Create)(const char* path);
    void (*Discard)(int32_t slot);
    void (*Play)(int32_t slot, int32_t loop);
    void (*Stop)(int32_t slot);
    void (*StopAll)();
    int32_t (*IsPlaying)(int32_t slot);
    int32_t (*setVolume)(int32_t slot, int32_t volume);
    int32_t (*setPanning)(int32_t slot, int32_t pan);
    int32_t (*setGlobalVolume)(int32_t volume);
};

KXSOUNDCALLS& KXSOUND();

// The silent stand-in's table (Create gives -1, IsPlaying 0).
KXSOUNDCALLS KXSOUND_SILENT();

// 128 × a volume or pan in 0..1 or -1..1, to the nearest integer with halves
// to even (0.5 gives 64).
int32_t SOUND_SCALE128(double value);

}  // namespace tarvo
