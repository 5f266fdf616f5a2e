#pragma once
// The particle built-ins of ZDR (unit FUNCTION_PARTICLES): the part_type_,
// part_system_, part_particles_, part_emitter_, part_attractor_,
// part_destroyer_, part_deflector_ and part_changer_ families and the three
// effect_ built-ins, each a thin call of resources/Particle.h or
// world/ParticleEffect.h.
//
// Arguments are read by their real part only, whatever their kind: ids,
// kinds, shapes, counts and colours rounded to the nearest integer (halves
// to even), flags true from 0.5, everything else as the real itself. No
// built-in reports an error; ids that name nothing are ignored. Queries and
// creations give a real (1 / 0 for a flag, -1 for a failed creation); the
// others give real 0.

namespace tarvo {

// Registers the 82 built-ins with FUNCTION_ADD in their fixed order.
// "part_type_color" shares the routine of "part_type_color3", and
// "part_type_alpha" that of "part_type_alpha3".
void INITPARTICLEFUNCTIONS();

}  // namespace tarvo
