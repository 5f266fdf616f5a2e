#pragma once
// Points the runner's sound calls (sound/SoundLibrary.h) at the TarvoSound
// shared library. The program and zdr-run link it; the rest of the runner
// does not need the library.

namespace tarvo {

void SOUND_USE_TARVOSOUND();

}  // namespace tarvo
