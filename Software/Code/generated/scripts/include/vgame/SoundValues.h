// A sound value made from a sound index, outside the game's sound constants.
#pragma once

#include <cstdint>

#include "vgame/Support.h"

namespace vgame {

// A new sound value (kind 12) holding the sound of that index. Its handle is
// the runtime's one handle for the index, kept for the run: sound values never
// free their handles, so a handle of its own per call would be lost.
Tmp MakeSoundValueFromIndex(int32_t soundIndex);

}  // namespace vgame
