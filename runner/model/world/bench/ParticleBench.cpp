// One update of a system of 10,000 particles with gravity, an attractor, a
// deflector, a changer and a destroyer (a step of a busy effect).
#include <benchmark/benchmark.h>

#include "core/Random.h"
#include "resources/Particle.h"
#include "run/ParticleUnit.h"

namespace {

using namespace tarvo;

// The system is built once and refilled before each pass, so every timed update starts from a
// fresh burst of type a.
void BM_UpdateTenThousand(benchmark::State& state) {
    PARTICLE_UNIT_START();
    // A fixed seed makes the random draws repeat from run to run, which keeps timings comparable.
    RANDOM_SET_SEED(1);
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t a = PARTICLETYPE_CREATE(), b = PARTICLETYPE_CREATE();
    for (int32_t t : {a, b}) {
        // Lifetimes far longer than the single update keep particles from dying of age while
        // timed.
        PARTICLETYPE_LIFE(t, 1000000, 1000000);
        PARTICLETYPE_SPEED(t, 1, 3, 0, 0.5);
        PARTICLETYPE_DIRECTION(t, 0, 360, 0, 5);
        PARTICLETYPE_GRAVITY(t, 0.1, 270);
        PARTICLETYPE_COLOR2(t, 0xFF, 0xFF00);
        PARTICLETYPE_ALPHA3(t, 1, 0.5, 0);
    }
    const int32_t at = PARTICLESYSTEM_ATTRACTOR_CREATE(ps);
    PARTICLESYSTEM_ATTRACTOR_POSITION(ps, at, 320, 240);
    PARTICLESYSTEM_ATTRACTOR_FORCE(ps, at, 0.5, 400, 1, true);
    const int32_t df = PARTICLESYSTEM_DEFLECTOR_CREATE(ps);
    PARTICLESYSTEM_DEFLECTOR_REGION(ps, df, 0, 640, 400, 480);
    const int32_t ch = PARTICLESYSTEM_CHANGER_CREATE(ps);
    // This strip overlaps the left part of the emitter's region, so some of the burst can meet the
    // changer.
    PARTICLESYSTEM_CHANGER_REGION(ps, ch, 0, 100, 0, 480, 0);
    PARTICLESYSTEM_CHANGER_TYPES(ps, ch, a, b);
    PARTICLESYSTEM_CHANGER_KIND(ps, ch, 2);
    const int32_t ds = PARTICLESYSTEM_DESTROYER_CREATE(ps);
    PARTICLESYSTEM_DESTROYER_REGION(ps, ds, 1000, 1100, 1000, 1100, 1);  // far away: the count stays
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    PARTICLESYSTEM_EMITTER_REGION(ps, em, 0, 640, 0, 480, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing first holds the count at 10,000; without it each pass would add another 10,000.
        PARTICLESYSTEM_PARTICLES_CLEAR(ps);
        PARTICLESYSTEM_EMITTER_BURST(ps, em, a, 10000);
        state.ResumeTiming();
        PARTICLESYSTEM_UPDATE(ps);
        benchmark::DoNotOptimize(PARTICLESYSTEM_PARTICLES_COUNT(ps));
    }
    // Must match the burst size: 50 iterations report 500,000 items, giving a rate in particles
    // per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
