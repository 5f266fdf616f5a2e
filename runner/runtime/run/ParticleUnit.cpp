/*
 * Clears the particle tables and then points the run loop's particle hooks at the particle system
 * and effect routines, so the loop starts with no systems left from before.
 */
#include "run/ParticleUnit.h"

#include "resources/Particle.h"
#include "run/RunHooks.h"
#include "world/ParticleEffect.h"

namespace tarvo {

void PARTICLE_UNIT_START() {
    PARTICLES_RESET();
    RunHooks& hooks = RUN_HOOKS();
    hooks.particlesUpdateAll = PARTICLESYSTEM_UPDATEALL;
    hooks.effectClear = EFFECT_CLEAR;
    hooks.particleLargestDepth = PARTICLESYSTEM_LARGESTDEPTH;
    hooks.particleNextDepth = PARTICLESYSTEM_NEXTDEPTH;
    hooks.particleDrawAtDepth = PARTICLESYSTEM_DRAWDEPTH;
}

}  // namespace tarvo
