#pragma once
// The runner's one pseudo-random generator: MT19937 with a 32-bit seed
// variable. Every user of random numbers in the runner (the random built-ins,
// shuffles, particles, motion) draws from it, so a game that sets the seed
// gets the same sequence again.
//
// Before each draw the generator compares the seed variable with the seed it
// was last initialised from; when they differ (and before the first draw) it
// reinitialises its state from the seed variable with the standard MT19937
// seeding, then stores the bitwise complement of the seed in the seed
// variable and remembers that complement. So random_set_seed(5) followed by a
// draw leaves random_get_seed at 4294967290.
#include <cstdint>

namespace tarvo {

// The seed variable: setting it makes the next draw reinitialise.
void RANDOM_SET_SEED(uint32_t seed);
uint32_t RANDOM_GET_SEED();

// The next 32-bit output.
uint32_t RANDOM_NEXT32();
// A real in [0, 1): one output divided by 2^32.
double RANDOM_REAL();
// An integer in [0, n): the high 32 bits of one output times n (0 for n 0).
uint32_t RANDOM_BELOW(uint32_t n);
// An integer in [0, n) from two outputs: the first the low half, the second
// with its top bit cleared the high half of a 63-bit value, taken mod n
// (0 for n 0).
uint64_t RANDOM_BELOW64(uint64_t n);

// Number of 32-bit outputs drawn since start or the last reset (tests and
// diagnostics: shuffles promise how many draws they make).
uint64_t RANDOM_OUTPUT_COUNT();

// Back to the start state: seed variable 0, state not initialised, count 0.
void RANDOM_RESET();

}  // namespace tarvo
