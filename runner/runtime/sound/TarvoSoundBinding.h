#pragma once
// Points the runner's sound calls (sound/SoundLibrary.h) at the TarvoSound
// shared library, which the first of them loads. The program and zdr-run use
// it; the rest of the runner does not need the library.

namespace tarvo {

void SOUND_USE_TARVOSOUND();

}  // namespace tarvo
