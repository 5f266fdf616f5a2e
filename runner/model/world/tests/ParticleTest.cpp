// Particle types, systems, emitters, the update and the drawing. Random
// values are checked against an independent reference of the generator.
#include <climits>
#include <cmath>
#include <set>

#include <fstream>

#include <kxplat/Dialogs.h>

#include "core/RunnerLog.h"
#include "graphics/RecordingGraphics.h"
#include "resources/Sprite.h"
#include "world/tests/ParticleTestSupport.h"

namespace tarvo {
namespace {

using test::ParticleTest;
using test::RefRandom;

// ---------------------------------------------------------------- types

TEST_F(ParticleTest, TypeSlotsAreReusedWithDefaultsButKeepTheirBlending) {
    const int32_t a = PARTICLETYPE_CREATE();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(PARTICLETYPE_CREATE(), 1);
    // The values differ from the defaults on purpose, so that the checks below can tell a reset
    // field from one that was left alone.
    PARTICLETYPE_SIZE(a, 5, 6, 1, 1);
    PARTICLETYPE_COLOR_RGB(a, 1, 2, 3, 4, 5, 6);
    PARTICLETYPE_BLEND(a, true);
    PARTICLETYPE_DESTROY(a);
    EXPECT_FALSE(PARTICLETYPE_EXISTS(a));
    EXPECT_EQ(PARTICLETYPE_CREATE(), a);
    const RPARTICLETYPE& t = PARTTYPES[0];
    EXPECT_EQ(t.sprite, -1);
    EXPECT_TRUE(t.animate);
    EXPECT_EQ(t.size_min, 1);
    EXPECT_EQ(t.size_max, 1);
    EXPECT_EQ(t.xscale, 1);
    EXPECT_EQ(t.life_min, 100);
    EXPECT_EQ(t.gravity_direction, 270);
    EXPECT_EQ(t.color_mode, 0);
    EXPECT_EQ(t.color[0], 16777215);
    EXPECT_EQ(t.color[2], 16777215);
    EXPECT_EQ(t.color[3], 4);  // beyond the first three the parameters stay
    EXPECT_EQ(t.alpha2, 1);
    EXPECT_TRUE(t.additive);  // kept through destroy and create
    PARTICLETYPE_CLEAR(a);
    // Clearing a live type leaves the blending alone too, so code that reuses a slot has to set it
    // explicitly.
    EXPECT_TRUE(PARTTYPES[0].additive);
}

TEST_F(ParticleTest, SettersWriteOnlyTheirFields) {
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_ALPHA2(t, 1, 0);
    // The two-value form stores the halfway point in the middle alpha, (1 + 0) / 2 = 0.5, so the
    // three-stage fade runs as a straight line.
    EXPECT_EQ(PARTTYPES[0].alpha2, 0.5);
    PARTICLETYPE_SPRITE(t, 3, false, true, true);
    PARTICLETYPE_SHAPE(t, 4);
    // Choosing a shape drops the sprite set just before; the order of the two calls decides which
    // one is drawn.
    EXPECT_EQ(PARTTYPES[0].sprite, -1);
    EXPECT_EQ(PARTTYPES[0].shape, 4);
    PARTICLETYPE_COLOR3(t, 1, 2, 3);
    PARTICLETYPE_COLOR2(t, 7, 8);
    EXPECT_EQ(PARTTYPES[0].color_mode, 1);
    // The two-colour setter switches the mode but leaves the third colour from the earlier call in
    // place.
    EXPECT_EQ(PARTTYPES[0].color[2], 3);
}

TEST_F(ParticleTest, SettersOnMissingTypesChangeNothing) {
    PARTICLETYPE_CREATE();
    // This has to be a copy: a reference would follow any change and compare equal to itself.
    const RPARTICLETYPE before = PARTTYPES[0];
    // One type exists, so 1 is the first index past the end; the others cover a plain negative, a
    // farther index and the most negative value.
    for (int32_t index : {-1, 1, 2, INT32_MIN}) {
        PARTICLETYPE_SHAPE(index, 5);
        PARTICLETYPE_SIZE(index, 9, 9, 9, 9);
        PARTICLETYPE_LIFE(index, 3, 3);
        PARTICLETYPE_COLOR1(index, 5);
        PARTICLETYPE_ALPHA1(index, 0);
        PARTICLETYPE_BLEND(index, true);
        PARTICLETYPE_CLEAR(index);
        PARTICLETYPE_DESTROY(index);
    }
    EXPECT_EQ(PTCOUNT(), 1);
    EXPECT_EQ(PARTTYPES[0].shape, before.shape);
    EXPECT_EQ(PARTTYPES[0].life_min, before.life_min);
    EXPECT_FALSE(PARTTYPES[0].additive);
}

// ---------------------------------------------------------------- sampler

TEST_F(ParticleTest, SamplerMatchesTheReferenceForEachDistribution) {
    // 7 is no known distribution; it is included to pin down that the sampler still returns a
    // value in range, the same as the reference.
    for (int32_t distribution : {0, 1, 2, 7}) {
        // Seed sets the runner's generator and returns a reference in the same state, so both
        // sides must make the same draws from here on.
        RefRandom ref = Seed(1234 + distribution);
        for (int i = 0; i < 200; ++i) {
            const double value = MYRANDOM(-3, 5, distribution);
            EXPECT_EQ(value, ref.sample(-3, 5, distribution)) << distribution << " #" << i;
            EXPECT_GE(value, -3);
            // The lower bound can be returned, the upper one cannot.
            EXPECT_LT(value, 5);
        }
    }
}

TEST_F(ParticleTest, SamplerWithoutARangeDrawsNothing) {
    RANDOM_SET_SEED(3);
    const uint64_t before = RANDOM_OUTPUT_COUNT();
    EXPECT_EQ(MYRANDOM(5, 5, 0), 5);
    EXPECT_EQ(MYRANDOM(5, 3, 1), 5);
    EXPECT_EQ(MYRANDOM(5, 3, 2), 5);
    // An empty or reversed range returns the first value and leaves the generator untouched. A
    // needless draw here would shift every later random value.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), before);
}

// ---------------------------------------------------------------- creation and bursts

TEST_F(ParticleTest, NewParticleDrawsItsValuesInOrder) {
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SPEED(t, 1, 3, 0, 0);
    PARTICLETYPE_DIRECTION(t, 10, 50, 0, 0);
    PARTICLETYPE_ORIENTATION(t, 0, 90, 0, 0, false);
    PARTICLETYPE_LIFE(t, 10, 20);
    PARTICLETYPE_COLOR_RGB(t, 10, 200, 20, 100, 30, 40);
    PARTICLETYPE_ALPHA3(t, 0.25, 1, 1);
    PARTICLETYPE_SIZE(t, 0.5, 1.5, 0, 0);
    // The last argument asks for a random first frame. It costs one extra draw per particle, even
    // though no sprite is set.
    PARTICLETYPE_SPRITE(t, -1, true, false, true);
    RefRandom ref = Seed(77);
    for (int i = 0; i < 20; ++i) {
        // The checks below follow the order of the draws: speed, direction, angle, life, red,
        // green, blue, size, image offset, wiggle seed. Moving one of them moves the reference out
        // of step. The alpha costs no draw, as it starts at the first of the three values.
        const RPARTICLE p = CREATEPARTICLE(4, 6, t);
        EXPECT_EQ(p.speed, ref.sample(1, 3));
        EXPECT_EQ(p.direction, ref.sample(10, 50));
        EXPECT_EQ(p.angle, ref.sample(0, 90));
        // Life and colour channels are rounded to the nearest integer, with halves going to the
        // even one in the default rounding mode; a truncating cast would give other values.
        EXPECT_EQ(p.life, static_cast<int32_t>(std::nearbyint(ref.sample(10, 20))));
        const int32_t r = int32_t(std::nearbyint(ref.sample(10, 200)));
        const int32_t g = int32_t(std::nearbyint(ref.sample(20, 100)));
        const int32_t b = int32_t(std::nearbyint(ref.sample(30, 40)));
        // Red is in the lowest byte and blue in the third.
        EXPECT_EQ(p.color, r | (g << 8) | (b << 16));
        EXPECT_EQ(p.alpha, 0.25);
        EXPECT_EQ(p.size, ref.sample(0.5, 1.5));
        EXPECT_EQ(p.image_offset, int32_t(ref.below(10000)));
        EXPECT_EQ(p.wiggle_seed, int32_t(ref.below(100000)));
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.xprevious, 4);
        EXPECT_EQ(p.yprevious, 6);
    }
}

TEST_F(ParticleTest, BurstRegionsPlaceParticlesOnTheLineOrInsideTheShape) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    RANDOM_SET_SEED(9);
    for (int32_t distribution : {0, 1, 2}) {
        // Line from (0, 0) to (100, 50).
        PARTICLESYSTEM_PARTICLES_CLEAR(ps);
        PARTICLESYSTEM_EMITTER_REGION(ps, em, 0, 100, 0, 50, 3, distribution);
        PARTICLESYSTEM_EMITTER_BURST(ps, em, t, 300);
        ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 300);
        // Both coordinates must come from one random position along the line; two separate draws
        // would fill the whole box.
        for (const RPARTICLE& p : Sys(ps).particles) EXPECT_NEAR(p.y, p.x / 2, 1e-9) << distribution;
        // Ellipse and diamond in the box (10..50, 100..120).
        for (int32_t shape : {1, 2}) {
            PARTICLESYSTEM_PARTICLES_CLEAR(ps);
            PARTICLESYSTEM_EMITTER_REGION(ps, em, 10, 50, 100, 120, shape, distribution);
            PARTICLESYSTEM_EMITTER_BURST(ps, em, t, 300);
            ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 300);
            for (const RPARTICLE& p : Sys(ps).particles) {
                // The offset from the centre (30, 110) is scaled by the half sizes 20 and 10, so
                // the border lies at 1: (50, 110) gives nx = 1, ny = 0. The small tolerance below
                // is for rounding.
                const double nx = (p.x - 30) / 20, ny = (p.y - 110) / 10;
                if (shape == 1)
                    EXPECT_LE(nx * nx + ny * ny, 1 + 1e-9);
                else
                    EXPECT_LE(std::fabs(nx) + std::fabs(ny), 1 + 1e-9);
            }
        }
    }
}

TEST_F(ParticleTest, NegativeBurstsEmitOneWithChanceOneInN) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    PARTICLESYSTEM_EMITTER_REGION(ps, em, 0, 10, 0, 10, 0, 0);
    RefRandom ref = Seed(2024);
    PARTICLESYSTEM_EMITTER_BURST(ps, em, t, -1);
    // A count of -1 also makes the chance draw. Its result can only be 0, so one particle is
    // certain, but leaving the draw out would put the reference out of step.
    ref.below(1);
    ref.u(), ref.u(), ref.below(100000);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 1);
    int32_t expected = 1;
    for (int i = 0; i < 200; ++i) {
        PARTICLESYSTEM_EMITTER_BURST(ps, em, t, -4);
        // The reference makes the position and seed draws only on a hit, as the runner does; a
        // miss costs just the one draw.
        if (ref.below(4) == 0) {
            ++expected;
            ref.u(), ref.u(), ref.below(100000);  // position, then the wiggle seed
        }
    }
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), expected);
    // About 1 + 200/4 = 51 particles are expected. The wide bounds make sure that the comparison
    // above has not passed on a stream of only hits or only misses.
    EXPECT_GT(expected, 25);
    EXPECT_LT(expected, 80);
}

// ---------------------------------------------------------------- update

TEST_F(ParticleTest, DeathSpawnsAreMovedAtAgeZeroInTheSameUpdate) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t a = PARTICLETYPE_CREATE(), b = PARTICLETYPE_CREATE();
    // With a life of 1 the particle dies in the first update, so the spawned ones can be seen
    // straight away.
    PARTICLETYPE_LIFE(a, 1, 1);
    PARTICLETYPE_DEATH(a, 2, b);
    PARTICLETYPE_SPEED(b, 3, 3, 0, 0);
    PARTICLETYPE_LIFE(b, 10, 10);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 10, 20, a, 1);
    PARTICLESYSTEM_UPDATE(ps);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 2);
    for (const RPARTICLE& p : Sys(ps).particles) {
        EXPECT_EQ(p.type, b);
        EXPECT_EQ(p.age, 0);
        // The spawned particles start at x = 10 and are moved by their speed of 3 in the update
        // that made them, but not aged. The ageing pass therefore comes before the movement.
        EXPECT_DOUBLE_EQ(p.x, 13);
        EXPECT_DOUBLE_EQ(p.y, 20);
    }
    // Life 1 without death particles: gone at the first update.
    PARTICLETYPE_DEATH(a, 0, b);
    PARTICLESYSTEM_PARTICLES_CLEAR(ps);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, a, 5);
    PARTICLESYSTEM_UPDATE(ps);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 0);
}

TEST_F(ParticleTest, NegativeStepNumberSpawnsWithChance) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t a = PARTICLETYPE_CREATE(), b = PARTICLETYPE_CREATE();
    PARTICLETYPE_LIFE(a, 1000, 1000);
    PARTICLETYPE_STEP(a, -3, b);
    PARTICLETYPE_LIFE(b, 1000, 1000);
    RefRandom ref = Seed(31);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, a, 1);
    // Creating a particle at a given point draws only its wiggle seed, since the default type has
    // no other random range.
    ref.below(100000);
    int32_t expected = 1;
    for (int i = 0; i < 300; ++i) {
        PARTICLESYSTEM_UPDATE(ps);
        // Only the one particle of type a rolls, once per update. The spawned ones have no step
        // setting and draw nothing, so the cost does not grow with the count.
        if (ref.below(3) == 0) {
            ++expected;
            ref.below(100000);
        }
    }
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), expected);
    // The mean is about 1 + 300/3 = 101.
    EXPECT_GT(expected, 70);
    EXPECT_LT(expected, 135);
}

TEST_F(ParticleTest, ColourAndAlphaFollowTheLife) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t two = PARTICLETYPE_CREATE(), three = PARTICLETYPE_CREATE();
    for (int32_t t : {two, three}) PARTICLETYPE_LIFE(t, 10, 10);
    PARTICLETYPE_COLOR2(two, 0, 200);
    PARTICLETYPE_COLOR3(three, 0, 200, 200 << 8);
    PARTICLETYPE_ALPHA3(three, 1, 0.5, 0);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, two, 1);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, three, 1);
    struct Row {
        int32_t age;
        TGRAPHICSCOLOR two, three;
        double alpha;
    } rows[] = {
        {1, 20, 40, 0.9}, {2, 40, 80, 0.8}, {5, 100, 200, 0.5}, {7, 140, 120 | (80 << 8), 0.3}, {9, 180, 40 | (160 << 8), 0.1},
    };
    int32_t age = 0;
    for (const Row& r : rows) {
        // The particles keep ageing from row to row, so the rows have to stay in ascending order
        // of age.
        while (age < r.age) {
            PARTICLESYSTEM_UPDATE(ps);
            ++age;
        }
        ASSERT_EQ(Sys(ps).particles[0].age, r.age);
        EXPECT_EQ(Sys(ps).particles[0].color, r.two) << r.age;
        EXPECT_EQ(Sys(ps).particles[1].color, r.three) << r.age;
        EXPECT_NEAR(Sys(ps).particles[1].alpha, r.alpha, 1e-12) << r.age;
    }
}

TEST_F(ParticleTest, WiggleMovesByTheTriangleWave) {
    // The wave has a period of 4: it rises from -1 at 0 to 1 at 2 and falls back, so 3.8 gives
    // -0.8.
    EXPECT_EQ(PART_TRI(0), -1);
    EXPECT_EQ(PART_TRI(1), 0);
    EXPECT_EQ(PART_TRI(2), 1);
    EXPECT_EQ(PART_TRI(3), 0);
    EXPECT_NEAR(PART_TRI(3.8), -0.8, 1e-12);
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SPEED(t, 0, 0, 0, 2);  // speed 0, wiggle 2: moves only by the wiggle
    PARTICLETYPE_LIFE(t, 1000, 1000);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    const int64_t seed = Sys(ps).particles[0].wiggle_seed;
    double x = 0;
    for (int64_t age = 1; age <= 25; ++age) {
        PARTICLESYSTEM_UPDATE(ps);
        // The wave repeats every 20 steps, shifted by the seed; 25 steps run past one full period
        // and cover the wrap. With a shift of 0, age 1 gives w = 0.2, a wave of -0.8 and a move of
        // 2 x -0.8 = -1.6.
        const double w = double((age + 4 * seed) % 20) / 5;
        x += 2 * ((w > 2 ? 4 - w : w) - 1);
        EXPECT_NEAR(Sys(ps).particles[0].x, x, 1e-9) << age;
        EXPECT_EQ(Sys(ps).particles[0].speed, 0);  // the stored speed does not wiggle
    }
}

TEST_F(ParticleTest, GravityTakesTheSpeedPastTheClamp) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SPEED(t, 0, 0, -1, 0);
    PARTICLETYPE_GRAVITY(t, 2, 270);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    PARTICLESYSTEM_UPDATE(ps);
    // The speed change comes first and is clamped, 0 - 1 to 0, and gravity is added after it: 0 +
    // 2 = 2. In the next update it is 2 - 1 + 2 = 3, which puts y at 2 + 3 = 5. With the clamp
    // after gravity the first result would be 1.
    EXPECT_NEAR(Sys(ps).particles[0].speed, 2, 1e-12);
    EXPECT_NEAR(Sys(ps).particles[0].direction, 270, 1e-9);
    PARTICLESYSTEM_UPDATE(ps);
    EXPECT_NEAR(Sys(ps).particles[0].speed, 3, 1e-12);
    EXPECT_NEAR(Sys(ps).particles[0].y, 5, 1e-9);
    EXPECT_NEAR(Sys(ps).particles[0].x, 0, 1e-9);
}

TEST_F(ParticleTest, StreamedParticlesWaitForTheNextUpdate) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SPEED(t, 5, 5, 0, 0);
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    // The region is a single point, so any x other than 50 can only come from movement.
    PARTICLESYSTEM_EMITTER_REGION(ps, em, 50, 50, 60, 60, 0, 0);
    PARTICLESYSTEM_EMITTER_STREAM(ps, em, t, 2);
    PARTICLESYSTEM_UPDATE(ps);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 2);
    for (const RPARTICLE& p : Sys(ps).particles) {
        EXPECT_EQ(p.age, 0);
        // Emitters run after the ageing and the movement of an update, so new particles are still
        // at age 0 and at the spot where they were made.
        EXPECT_EQ(p.x, 50);
    }
    PARTICLESYSTEM_UPDATE(ps);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 4);
    // The first pair has moved by 5 in its second update, while a new pair brings the count to 4.
    EXPECT_EQ(Sys(ps).particles[0].x, 55);
    // A number of 0 stops the stream without touching the particles that already exist.
    PARTICLESYSTEM_EMITTER_STREAM(ps, em, t, 0);
    PARTICLESYSTEM_UPDATE(ps);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 4);
}

TEST_F(ParticleTest, DestroyedTypeParticlesKeepMovingWithTheClearedSettings) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SPEED(t, 4, 4, 1, 0);
    PARTICLETYPE_STEP(t, 1, t);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    // Destroying comes after the creation, so the particle already holds its own speed of 4. The
    // speed increase and the step spawning are read from the type at each update and are gone with
    // it.
    PARTICLETYPE_DESTROY(t);
    PARTICLESYSTEM_UPDATE(ps);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 1);  // nothing spawned
    EXPECT_EQ(Sys(ps).particles[0].speed, 4);           // no increase any more
    EXPECT_EQ(Sys(ps).particles[0].x, 4);
}

// ---------------------------------------------------------------- vectors

TEST(ParticleVectors, VectorToDirection) {
    struct Row {
        double vx, vy, direction, length;
    } rows[] = {
        {0, 2, 270, 2},  {0, -2, 90, 2},     {0, 0, 0, 0},        {3, 0, 0, 3},
        {1, -1, 45, std::sqrt(2.0)}, {-1, -1, 135, std::sqrt(2.0)}, {-1, 1, 225, std::sqrt(2.0)},
        {1, 1, 315, std::sqrt(2.0)}, {-4, 0, 180, 4},
    };
    for (const Row& r : rows) {
        // -1 is no valid result, so an output that was never written fails the checks.
        double d = -1, l = -1;
        VECTOR_TO_DIRECTION(r.vx, r.vy, d, l);
        EXPECT_NEAR(d, r.direction, 1e-9) << r.vx << "," << r.vy;
        EXPECT_NEAR(l, r.length, 1e-12);
        double vx = 0, vy = 0;
        // Converting back must give the original vector, which ties the two functions to the same
        // angle and sign convention.
        DIRECTION_TO_VECTOR(d, l, vx, vy);
        EXPECT_NEAR(vx, r.vx, 1e-9);
        EXPECT_NEAR(vy, r.vy, 1e-9);
    }
}

// ---------------------------------------------------------------- limits

TEST_F(ParticleTest, RequestsPastTheLiveParticleLimitCreateNothing) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 3);
    // 3 live particles and MAX - 2 more make one too many. The whole request is refused; it is not
    // cut down to what would still fit.
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, PART_MAX_PARTICLES - 2);
    // 3 + INT32_MAX overflows 32 bits, so a limit check that summed in int32_t could let this
    // through.
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, INT32_MAX);
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, 0, 0, t, 255, INT32_MAX);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 3);
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    RANDOM_SET_SEED(5);
    const uint64_t before = RANDOM_OUTPUT_COUNT();
    PARTICLESYSTEM_EMITTER_BURST(ps, em, t, INT32_MAX);
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), before);  // refused before any position is drawn
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 3);
    // Step and death spawning go through the same check: the particles die
    // (or live on) but spawn nothing.
    const int32_t stepper = PARTICLETYPE_CREATE(), dier = PARTICLETYPE_CREATE();
    PARTICLETYPE_STEP(stepper, INT32_MAX, stepper);
    PARTICLETYPE_LIFE(dier, 1, 1);
    PARTICLETYPE_DEATH(dier, INT32_MAX, dier);
    PARTICLESYSTEM_PARTICLES_CLEAR(ps);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, stepper, 2);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, dier, 2);
    PARTICLESYSTEM_UPDATE(ps);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 2);
    // The two steppers remain and the two others died. Their huge spawn numbers were refused
    // without keeping the dying particles alive.
    EXPECT_EQ(Sys(ps).particles[0].type, stepper);
}

TEST_F(ParticleTest, TheMostNegativeCountIsNegatedIn64Bits) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    RefRandom ref = Seed(8);
    PARTICLESYSTEM_EMITTER_BURST(ps, em, t, INT32_MIN);
    // -INT32_MIN is 2147483648, which does not fit in int32_t, so the chance must be computed in a
    // wider type.
    const bool emitted = ref.below(2147483648u) == 0;
    // A miss uses one output for the chance; a hit adds two for the position and one for the
    // wiggle seed, 4 in all.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), emitted ? 4u : 1u);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), emitted ? 1 : 0);
    // As a step number: one draw per particle per update, no crash.
    PARTICLETYPE_STEP(t, INT32_MIN, t);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 2);
    PARTICLESYSTEM_UPDATE(ps);
    // The count is only bounded from below, since each particle has a tiny chance to spawn another
    // and the burst above may have left one.
    EXPECT_GE(PARTICLESYSTEM_PARTICLES_COUNT(ps), 2);
}

// ---------------------------------------------------------------- drawing and depths

class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // The layer is installed after the base setup and before a test makes its first system, so
        // the textures of the shape sprites are made through the recorder.
        SetGraphicsLayer(&layer_);
    }
    void TearDown() override {
        // The base teardown runs while the recorder is still installed. The pointer is dropped
        // last, before layer_ is destroyed with the fixture.
        ParticleTest::TearDown();
        SetGraphicsLayer(nullptr);
    }
    // The result is a copy of everything logged so far, so a test clears layer_.calls before the
    // draw it wants to count.
    std::vector<TGraphicsCall> Draws() const { return layer_.CallsNamed("GR_TEXTURE_DRAW"); }
    RecordingGraphicsLayer layer_;
};

TEST_F(ParticleDrawTest, ShapeSpritesAreMadeAtTheFirstSystem) {
    EXPECT_FALSE(PART_SPRITES_CREATED());
    PARTICLESYSTEM_CREATE();
    ASSERT_TRUE(PART_SPRITES_CREATED());
    for (int32_t shape = 0; shape < PART_SHAPE_COUNT; ++shape) {
        const CSPRITE* s = PART_SPRITE(shape);
        ASSERT_NE(s, nullptr) << shape;
        EXPECT_EQ(s->width, 64);
        EXPECT_EQ(s->xorigin, 32);
        EXPECT_EQ(s->yorigin, 32);
    }
    // Disk: opaque white at the centre, clear in the corner.
    const CBITMAP32& disk = *PART_SPRITE(1)->frames[0];
    // Pixels are stored row by row, 64 to a row, so this is row 32, column 32. The top byte is the
    // alpha.
    EXPECT_EQ(disk.pixels[32 * 64 + 32], 0xFFFFFFFFu);
    EXPECT_EQ(disk.pixels[0] >> 24, 0u);
    // Indexes outside the shapes give null, so a caller can test the pointer and need not check
    // the range first.
    EXPECT_EQ(PART_SPRITE(-1), nullptr);
    EXPECT_EQ(PART_SPRITE(14), nullptr);
}

TEST_F(ParticleDrawTest, NewestFirstAdditiveBlendingAndInterpolationRestored) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SHAPE(t, 1);
    PARTICLETYPE_COLOR1(t, 0x0000FF);
    // The system's position is added to that of each particle, so the x values 0, 1 and 2 are
    // drawn at 100, 101 and 102, which identifies them in the log.
    PARTICLESYSTEM_POSITION(ps, 100, 1000);
    for (int i = 0; i < 3; ++i) PARTICLESYSTEM_PARTICLES_CREATE(ps, i, 0, t, 1);
    layer_.calls.clear();
    PARTICLESYSTEM_DRAWORDER(ps, false);
    PARTICLESYSTEM_DRAW(ps);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    // The texture id is the first argument, the text up to the first comma.
    EXPECT_EQ(draws[0].args.substr(0, draws[0].args.find(", ")), std::to_string(PART_SPRITE(1)->GETTEXTURE(0)));
    EXPECT_NE(draws[0].args.find(", 102, 1000, "), std::string::npos) << draws[0].args;
    EXPECT_NE(draws[2].args.find(", 100, 1000, "), std::string::npos) << draws[2].args;
    EXPECT_NE(draws[0].args.find(", 255, 1"), std::string::npos) << draws[0].args;  // colour, alpha
    EXPECT_FALSE(GRAPHICS().D3DGetTextureInterpolation());
    // Ordinary particles must not touch the blend mode at all.
    EXPECT_EQ(layer_.CallsNamed("GR_D3D_SET_BLEND").size(), 0u);

    PARTICLETYPE_BLEND(t, true);
    PARTICLESYSTEM_PARTICLES_CLEAR(ps);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    layer_.calls.clear();
    PARTICLESYSTEM_DRAW(ps);
    std::vector<std::string> names;
    for (const std::string& n : layer_.Names())
        if (n == "GR_D3D_SET_BLEND" || n == "GR_TEXTURE_DRAW") names.push_back(n);
    // The additive mode is set before the draw and reset after it, so that whatever is drawn next
    // does not inherit it.
    EXPECT_EQ(names, (std::vector<std::string> {"GR_D3D_SET_BLEND", "GR_TEXTURE_DRAW", "GR_D3D_SET_BLEND"}));
    auto blends = layer_.CallsNamed("GR_D3D_SET_BLEND");
    EXPECT_EQ(blends[0].args, "1");
    EXPECT_EQ(blends[1].args, "0");
}

TEST_F(ParticleDrawTest, DestroyedTypeDrawsAsPixel) {
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SHAPE(t, 1);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    PARTICLETYPE_DESTROY(t);
    layer_.calls.clear();
    PARTICLESYSTEM_DRAW(ps);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Destroying the type put its shape back to 0, so the particle is still drawn, now with shape
    // 0 and no longer with the disk.
    EXPECT_EQ(draws[0].args.substr(0, draws[0].args.find(", ")), std::to_string(PART_SPRITE(0)->GETTEXTURE(0)));
}

TEST_F(ParticleDrawTest, SpriteFramesByAnimationAndStretch) {
    SPRITE_INIT();
    const int32_t sprite = SPRITE_ADDEMPTY();
    CSPRITE& s = *SPRITE_DATA(sprite);
    s.width = s.height = 2;
    for (int f = 0; f < 4; ++f) s.frames.push_back(CBITMAP32::CREATEFROMPIXELS(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
    s.frame_count = 4;
    s.INITTEXTURE();
    const int32_t ps = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_LIFE(t, 8, 8);
    PARTICLETYPE_ORIENTATION(t, 0, 0, 0, 10, true);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    // The reference stays good for the whole test because no particle is created and no update
    // runs; age and direction can be set by hand.
    RPARTICLE& p = Sys(ps).particles[0];
    p.age = 5;
    p.direction = 30;
    struct Row {
        bool animate, stretch;
        int32_t offset, frame;
    } rows[] = {{false, false, 0, 0}, {false, true, 3, 3}, {true, false, 0, 1}, {true, true, 0, 2},
                {true, false, 2147483647, (2147483647 % 4 + 5) % 4}};
    for (const Row& r : rows) {
        PARTICLETYPE_SPRITE(t, sprite, r.animate, r.stretch, false);
        p.image_offset = r.offset;
        layer_.calls.clear();
        PARTICLESYSTEM_DRAW(ps);
        auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args.substr(0, draws[0].args.find(", ")), std::to_string(s.GETTEXTURE(r.frame)))
            << r.animate << r.stretch << r.offset;
    }
    // Angle: direction added when relative, plus the orientation wiggle
    // tri(((age + 2 seed) mod 16) / 4); the graphics layer takes radians.
    const double w = double((5 + 2 * int64_t(p.wiggle_seed)) % 16) / 4;
    const double degrees = 30 + 10 * PART_TRI(w);
    char expected[64];
    // The recorder logs its arguments as text, so the expected angle is formatted with %g and
    // searched for between its separators.
    std::snprintf(expected, sizeof expected, ", %g, ", degrees * 3.14159265358979323846 / 180);
    EXPECT_NE(Draws()[0].args.find(expected), std::string::npos) << Draws()[0].args << " " << expected;
    // A sprite that no longer exists falls back to the shape.
    SPRITE_DELETE(sprite);
    layer_.calls.clear();
    PARTICLESYSTEM_DRAW(ps);
    EXPECT_EQ(Draws()[0].args.substr(0, Draws()[0].args.find(", ")), std::to_string(PART_SPRITE(0)->GETTEXTURE(0)));
    // The sprite table is global, so it is emptied again for the tests that follow.
    SPRITE_INIT();
}

TEST_F(ParticleDrawTest, SystemsWithinAHundredthAreDrawnAtBothDepths) {
    const int32_t a = PARTICLESYSTEM_CREATE(), b = PARTICLESYSTEM_CREATE(), hidden = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLESYSTEM_DEPTH(a, 10);
    PARTICLESYSTEM_DEPTH(b, 10.005);
    PARTICLESYSTEM_DEPTH(hidden, 50);
    PARTICLESYSTEM_AUTOMATICDRAW(hidden, false);
    for (int32_t ps : {a, b, hidden}) PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    // The hidden system lies deepest, at 50, but systems without automatic drawing are left out of
    // the search for depths.
    EXPECT_EQ(PARTICLESYSTEM_LARGESTDEPTH(), 10.005);
    EXPECT_EQ(PARTICLESYSTEM_NEXTDEPTH(10.005), 10);
    EXPECT_EQ(PARTICLESYSTEM_NEXTDEPTH(10), PART_NO_DEPTH);
    layer_.calls.clear();
    PARTICLESYSTEM_DRAWDEPTH(10.005);
    // 10 and 10.005 differ by less than 0.01, so each of the two passes draws both systems and the
    // running count grows by 2 a pass.
    EXPECT_EQ(Draws().size(), 2u);
    PARTICLESYSTEM_DRAWDEPTH(10);
    EXPECT_EQ(Draws().size(), 4u);
    // Turning automatic drawing off does not stop an explicit draw of that system.
    PARTICLESYSTEM_DRAW(hidden);
    EXPECT_EQ(Draws().size(), 5u);
    PARTICLESYSTEM_DESTROY(a);
    PARTICLESYSTEM_DESTROY(b);
    PARTICLESYSTEM_DESTROY(hidden);
    EXPECT_EQ(PARTICLESYSTEM_LARGESTDEPTH(), PART_NO_DEPTH);
    // A destroyed system counts as empty, so callers need not check that it exists.
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(a), 0);
}

TEST_F(ParticleDrawTest, MissingColourPictureMakesNoShapesAndIsRetried) {
    // A missing picture is told by the resource lookup's message box alone,
    // one that cannot be read by nothing; the log has no line of either.
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    std::vector<std::string> shown;
    // The sink captures the local vector by reference, so it has to be removed before the test
    // returns.
    kxplat::SetDialogLogSink([&](const std::string& text) { shown.push_back(text); });
    RunnerLog::Instance().OpenInMemory();
    const std::string resources = test::MakeScratchBundle();
    ::unlink((resources + "0.bmp").c_str());
    PARTICLESYSTEM_CREATE();
    EXPECT_FALSE(PART_SPRITES_CREATED());
    EXPECT_EQ(PART_SPRITE(1), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("0.bmp\" does NOT Exist!"), std::string::npos) << shown[0];
    std::ofstream(resources + "0.bmp") << "not a picture";
    // Each new system tries again while the shapes are missing. The picture now exists but cannot
    // be read, so the number of messages stays at 1.
    PARTICLESYSTEM_CREATE();
    EXPECT_FALSE(PART_SPRITES_CREATED());
    EXPECT_EQ(shown.size(), 1u);
    RunnerLog::Instance().Close();
    kxplat::SetDialogLogSink(nullptr);
    EXPECT_EQ(RunnerLog::Instance().Text().find("WARNING"), std::string::npos) << RunnerLog::Instance().Text();
    // Building the bundle again puts a readable picture back, and the next system then makes the
    // shapes.
    test::MakeScratchBundle();
    PARTICLESYSTEM_CREATE();
    EXPECT_TRUE(PART_SPRITES_CREATED());
}

TEST_F(ParticleDrawTest, TexturesAreFreedAndMadeAgainAroundAModeChange) {
    PARTICLESYSTEM_CREATE();
    layer_.calls.clear();
    PART_FREE_TEXTURES();
    // Each shape has a single frame and so a single texture to free.
    EXPECT_EQ(layer_.CallsNamed("GR_TEXTURE_FREE").size(), size_t(PART_SHAPE_COUNT));
    // -1 marks a sprite without a texture. The sprite itself stays, so the textures can be made
    // again without loading the picture.
    EXPECT_EQ(PART_SPRITE(3)->GETTEXTURE(0), -1);
    PART_INIT_TEXTURES();
    EXPECT_GE(PART_SPRITE(3)->GETTEXTURE(0), 0);
}

TEST_F(ParticleTest, UnitStartInstallsTheRunLoopHooks) {
    RunHooks& hooks = RUN_HOOKS();
    // Nothing in the test installs the hooks; they must be in place before the first system is
    // created.
    ASSERT_TRUE(hooks.particlesUpdateAll && hooks.effectClear && hooks.particleLargestDepth &&
                hooks.particleNextDepth && hooks.particleDrawAtDepth);
    const int32_t ps = PARTICLESYSTEM_CREATE(), manual = PARTICLESYSTEM_CREATE();
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLESYSTEM_AUTOMATICUPDATE(manual, false);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 0, 0, t, 1);
    PARTICLESYSTEM_PARTICLES_CREATE(manual, 0, 0, t, 1);
    PARTICLESYSTEM_DEPTH(ps, 7);
    hooks.particlesUpdateAll();
    EXPECT_EQ(Sys(ps).particles[0].age, 1);
    // The update of all systems skips this one, so its particle has not aged.
    EXPECT_EQ(Sys(manual).particles[0].age, 0);
    EXPECT_EQ(hooks.particleLargestDepth(), 7);
    // The second system is still at depth 0 and still drawn automatically: switching off the
    // update does not affect the drawing.
    EXPECT_EQ(hooks.particleNextDepth(7), 0);
}

}  // namespace
}  // namespace tarvo
