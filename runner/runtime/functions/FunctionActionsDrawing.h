#pragma once
// The particle state of the drawing actions: one particle system owned by
// the actions, and the particle types and emitters behind the 16 type and
// 16 emitter numbers the actions name (-1 while not made). Numbers outside
// 0..15 make an action do nothing.
#include <array>
#include <cstdint>

namespace tarvo {

inline constexpr int32_t ACTION_PART_SLOTS = 16;

extern int32_t PART_SYST;
extern std::array<int32_t, ACTION_PART_SLOTS> PART_TYPE;
extern std::array<int32_t, ACTION_PART_SLOTS> PART_EMIT;

// Back to the start: no system, no types, no emitters (tests; the particle
// tables themselves are left alone).
void ACTION_PARTICLES_RESET();

}  // namespace tarvo
