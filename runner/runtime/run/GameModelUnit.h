#pragma once
// Start-up of the game model units (objects, events, time lines, scripts),
// called once by the runner's start-up after the language units: installs
// what the language and the instances reach through their hooks (event,
// object and time-line names for error places, script lookup and calls,
// the object family test, the sprites' precise collision tests).
namespace tarvo {

void GAME_MODEL_UNIT_START();

// The game information unit's run hook: F1 (when the game's help key is on)
// opens the package's game information as show_info does. Installed at
// every start of the runner's units (the run hooks may have been reset).
void GAME_INFORMATION_UNIT_START();

}  // namespace tarvo
