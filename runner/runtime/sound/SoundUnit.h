#pragma once
// Start and end of the sound unit: the support library is opened when the
// unit starts (before the game is loaded) and closed when it ends; the run
// loop's sound hooks (RUN_HOOKS().soundPrepare and .soundUpdate) are filled
// with SOUND_PREPARE and SOUND_UPDATE.

namespace tarvo {

void SOUND_UNIT_START();
void SOUND_UNIT_END();

}  // namespace tarvo
