#pragma once
// The sound unit's built-ins: playing, looping, stopping and querying sounds
// of the sound list, volume, pan and fades, the global volume, the accepted
// sound-effect and 3D-sound calls (no effect), the CD functions and the raw
// multimedia command.

namespace tarvo {

// Registers the unit's 42 built-ins in their fixed order.
void INITSOUNDFUNCTIONS();

}  // namespace tarvo
