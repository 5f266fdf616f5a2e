#pragma once
// Built-in effects (unit PARTICLE_EFFECT): twelve ready-made particle effects
// in three sizes, made of private particle types in two private particle
// systems, one below everything (depth 100000) and one above (-100000).
// Also the particle units' reset (their start-up, which installs the run
// loop's particle hooks, is run/ParticleUnit.h).
#include <cstdint>

#include "graphics/Colour.h"

namespace tarvo {

inline constexpr int32_t EFFECT_KIND_COUNT = 12;

// Kind 0 explosion, 1 ring, 2 ellipse, 3 firework, 4 smoke, 5 rising smoke,
// 6 star, 7 spark, 8 flare, 9 cloud, 10 rain, 11 snow; another kind makes
// nothing (but the systems and types are made). Size 0 small, 2 large, any
// other medium.
void EFFECT_CREATE(bool below, int32_t kind, double x, double y, int32_t size, TGRAPHICSCOLOR color);
// Removes the running effects' particles; the systems and types stay.
void EFFECT_CLEAR();
// The factor that keeps effects at the same speed in real time: 1 without a
// room, in rooms of speed 30 or less, or at 30 frames per second or less;
// 30 / room speed while the game keeps about its speed, else 30 / FPS.
double SPEED_FACTOR();

// The two systems (-1 until the first effect) and whether the effect types
// were made (tests).
int32_t EFFECT_SYSTEM_BELOW();
int32_t EFFECT_SYSTEM_ABOVE();
bool EFFECT_TYPES_CREATED();

// Empties the type and system tables and forgets the effects' systems and
// types.
void PARTICLES_RESET();

}  // namespace tarvo
