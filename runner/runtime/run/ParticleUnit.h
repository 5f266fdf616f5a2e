#pragma once
// Start-up of the particle units.

namespace tarvo {

// Empties the particle type and system tables, forgets the effects' systems
// and types (PARTICLES_RESET), and installs the run loop's particle hooks
// (update all, effect clear at room start, the depth walk of the room
// drawing).
void PARTICLE_UNIT_START();

}  // namespace tarvo
