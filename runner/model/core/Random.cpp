/*
 * Draws every number from one shared MT19937 generator. Setting a seed only stores it; the next
 * draw does the seeding.
 */
#include "core/Random.h"

#include <random>

namespace tarvo {
namespace {

struct Generator {
    std::mt19937 engine;  // standard MT19937, seeding multiplier 1812433253
    uint32_t seed = 0;      // the seed variable
    uint32_t lastSeed = 0;  // what the state was last initialised from (complemented)
    bool initialised = false;
    uint64_t outputs = 0;
};

Generator& generator() {
    static Generator g;
    return g;
}

}  // namespace

void RANDOM_SET_SEED(uint32_t seed) { generator().seed = seed; }

uint32_t RANDOM_GET_SEED() { return generator().seed; }

uint32_t RANDOM_NEXT32() {
    Generator& g = generator();
    if (!g.initialised || g.seed != g.lastSeed) {
        g.engine.seed(g.seed);
        // The complement marks the seed as used: after seeding with 5 the seed reads 4294967290,
        // and setting 5 again restarts the sequence.
        g.seed = ~g.seed;
        g.lastSeed = g.seed;
        g.initialised = true;
    }
    ++g.outputs;
    return static_cast<uint32_t>(g.engine());
}

double RANDOM_REAL() { return static_cast<double>(RANDOM_NEXT32()) / 4294967296.0; }

uint32_t RANDOM_BELOW(uint32_t n) {
    // Scales by taking the product's high half: a draw of 2147483648 with n 10 gives 5.
    return static_cast<uint32_t>((static_cast<uint64_t>(RANDOM_NEXT32()) * n) >> 32);
}

uint64_t RANDOM_BELOW64(uint64_t n) {
    // Takes two draws, low word first, even when n is 0.
    const uint64_t low = RANDOM_NEXT32();
    const uint64_t high = RANDOM_NEXT32() & 0x7FFFFFFFu;
    const uint64_t value = (high << 32) | low;
    return n == 0 ? 0 : value % n;
}

uint64_t RANDOM_OUTPUT_COUNT() { return generator().outputs; }

void RANDOM_RESET() { generator() = Generator{}; }

}  // namespace tarvo
