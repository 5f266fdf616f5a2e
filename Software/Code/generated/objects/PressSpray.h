// The steps of a counted left press that the burst members and the
// crackable shells share: the readiness test, the stage raised by one, and
// the press's effects (the count, the shake frame, the two sounds, the screen
// shake, the object-32 pieces and the four object-13 puffs 18 pixels ahead).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vgame/Support.h"

namespace vgame {

// Frame 0, the presses (variable 101) in step with the stage (variable 95) and
// the stage below `top`.
bool PressCounts(Self self, int32_t top);
// The stage up one step of `stages` (ascending, tested from the top down).
void AdvancePressStage(Self self, const int32_t* stages, size_t count);
// Variable 101 += 1, frame 7, sounds 6 and 17, global 70 := `global70` (-1:
// left alone), then the pieces and the puffs.
void PressEffects(Self self, int32_t global70);

}  // namespace vgame
