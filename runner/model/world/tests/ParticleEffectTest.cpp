// The built-in effects: the speed factor, sizes, rain over the room, the
// private systems and types, and clearing at room start.
#include "world/Room.h"
#include "world/tests/ParticleTestSupport.h"

namespace tarvo {
namespace {

// The room is a plain member that becomes the running one only through EnterRoom, so a test that
// does not call it runs without a room, where the speed factor is 1.
class ParticleEffectTest : public test::ParticleTest {
protected:
    void TearDown() override {
        // RUN_ROOM may point at room_, which dies with the fixture after TearDown, so it is
        // cleared here; otherwise the next test would start with a dangling room.
        RUN_ROOM = nullptr;
        test::ParticleTest::TearDown();
    }
    void EnterRoom(int32_t speed, int32_t fps) {
        room_.speed = speed;
        RUN_ROOM = &room_;
        FPS = fps;
    }
    static int32_t Below() { return EFFECT_SYSTEM_BELOW(); }
    CROOM room_;
};

TEST_F(ParticleEffectTest, SpeedFactor) {
    EXPECT_EQ(SPEED_FACTOR(), 1);  // no room
    struct Row {
        int32_t speed, fps;
        double f;
    } rows[] = {{30, 60, 1}, {60, 60, 0.5}, {60, 40, 0.75}, {60, 51, 0.5}, {60, 50, 0.6}, {60, 30, 1}, {90, 100, 1.0 / 3}};
    // The rows fit 30 divided by the room speed, or by the frame rate where that lags clearly
    // behind: 60 at 51 fps still gives 30/60 = 0.5, while 60 at 50 fps gives 30/50 = 0.6.
    for (const Row& r : rows) {
        EnterRoom(r.speed, r.fps);
        EXPECT_DOUBLE_EQ(SPEED_FACTOR(), r.f) << r.speed << " at " << r.fps;
    }
}

TEST_F(ParticleEffectTest, ExplosionScalesWithTheSpeedFactor) {
    EnterRoom(60, 60);  // F = 0.5
    EFFECT_CREATE(false, 0, 100, 50, 0, 0x0000FF);
    const int32_t ps = EFFECT_SYSTEM_ABOVE();
    ASSERT_TRUE(PARTICLESYSTEM_EXISTS(ps));
    EXPECT_EQ(Sys(ps).depth, -100000);
    // The effect was asked for above only, yet the system below exists too: one effect makes both.
    EXPECT_EQ(Sys(Below()).depth, 100000);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 21);
    const RPARTICLETYPE& first = PARTTYPES[0];
    EXPECT_EQ(first.shape, 10);
    EXPECT_EQ(first.speed_min, 1);
    EXPECT_EQ(first.speed_increase, -0.05);
    EXPECT_EQ(first.life_min, 20);
    EXPECT_EQ(first.life_max, 30);
    EXPECT_EQ(first.size_increase, 0.025);
    EXPECT_EQ(PARTTYPES[1].life_min, 30);
    // The 21 particles are 20 of type 0 in the requested colour, followed by one of type 1 that
    // ignores it.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Sys(ps).particles[size_t(i)].color, 0x0000FF);
    EXPECT_EQ(Sys(ps).particles[20].color, 0);  // the dark centre
    EXPECT_EQ(Sys(ps).particles[20].type, 1);
}

TEST_F(ParticleEffectTest, AnySizeButSmallAndLargeIsMedium) {
    EFFECT_CREATE(true, 0, 0, 0, 7, 0);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(Below()), 21);
    EXPECT_EQ(Sys(Below()).particles[0].type, 2);
    // Size 7 lands on type 2, while the small explosion starts at type 0. No room is entered here,
    // so the speed factor is 1.
    EXPECT_EQ(PARTTYPES[2].speed_min, 4);
    EXPECT_EQ(PARTTYPES[0].shape, 0);  // the small type has no settings yet
}

TEST_F(ParticleEffectTest, RainFallsOverTheWholeRoomWhateverThePosition) {
    EnterRoom(30, 30);
    test::RefRandom ref = Seed(99);
    EFFECT_CREATE(true, 10, 100, 100, 0, 0xFFFFFF);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(Below()), 2);
    // These checks must stay in the order in which rain draws its values (x, y, size, wiggle
    // seed), because each ref call advances the reference generator. x lies between 0 and 768 (1.2
    // x 640) and y between -30 and -11, so the drops start above the room and ignore the given
    // (100, 100).
    for (const RPARTICLE& p : Sys(Below()).particles) {
        EXPECT_EQ(p.x, ref.u() * 1.2 * 640);
        EXPECT_EQ(p.y, double(ref.below(20)) - 30);
        EXPECT_EQ(p.size, ref.sample(0.2, 0.3));
        EXPECT_EQ(p.wiggle_seed, int32_t(ref.below(100000)));
        EXPECT_EQ(p.life, 96);  // room height 480 x 0.2
        EXPECT_EQ(p.speed, 7);
        EXPECT_EQ(p.direction, 260);
    }
    // Without a room the rain falls in a 0 x 0 room: at x 0, living 0 steps.
    RUN_ROOM = nullptr;
    EFFECT_CREATE(true, 11, 300, 300, 2, 0xFFFFFF);
    // The 2 drops from before are still there, so kind 11 at size 2 added 7 and its first particle
    // has index 2. With a room width of 0 only the fixed offset of -60 is left in x.
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(Below()), 9);
    EXPECT_EQ(Sys(Below()).particles[2].x, -60);
    EXPECT_EQ(Sys(Below()).particles[2].life, 0);
}

TEST_F(ParticleEffectTest, AnUnknownKindMakesTheSystemsAndAllTypesOnly) {
    EFFECT_CREATE(true, 12, 0, 0, 1, 0);
    EXPECT_TRUE(PARTICLESYSTEM_EXISTS(Below()));
    EXPECT_TRUE(PARTICLESYSTEM_EXISTS(EFFECT_SYSTEM_ABOVE()));
    EXPECT_TRUE(EFFECT_TYPES_CREATED());
    EXPECT_EQ(PTCOUNT(), 35);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(Below()) + PARTICLESYSTEM_PARTICLES_COUNT(EFFECT_SYSTEM_ABOVE()), 0);
}

TEST_F(ParticleEffectTest, EveryKindAndSizeMakesParticles) {
    EnterRoom(30, 30);
    const int32_t expected[12][3] = {{21, 21, 21}, {1, 1, 1}, {1, 1, 1}, {75, 150, 250}, {6, 11, 16}, {6, 11, 16},
                                     {1, 1, 1},    {1, 1, 1}, {1, 1, 1}, {1, 1, 1},      {2, 5, 9},   {1, 3, 7}};
    for (int32_t kind = 0; kind < EFFECT_KIND_COUNT; ++kind)
        for (int32_t size = 0; size < 3; ++size) {
            // Emptying both systems first makes the count belong to this one effect; size 1 goes
            // below and the others above, so both systems get used.
            EFFECT_CLEAR();
            EFFECT_CREATE(size == 1, kind, 320, 240, size, 0x123456);
            const int32_t ps = size == 1 ? Below() : EFFECT_SYSTEM_ABOVE();
            EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), expected[kind][size]) << kind << "/" << size;
        }
    // The small star's range is stored reversed, so it always starts at 0.4.
    for (const RPARTICLETYPE& t : PARTTYPES)
        if (t.shape == 4 && t.size_min == 0.4) {
            EXPECT_EQ(t.size_max, 0.3);
        }
    EFFECT_CLEAR();
    EFFECT_CREATE(false, 6, 0, 0, 0, 0);
    // With the maximum below the minimum the sampler returns the minimum without drawing, so the
    // size is exactly 0.4 whatever the seed.
    EXPECT_EQ(Sys(EFFECT_SYSTEM_ABOVE()).particles[0].size, 0.4);
}

TEST_F(ParticleEffectTest, FireworksShareOneType) {
    EnterRoom(30, 30);
    EFFECT_CREATE(false, 3, 0, 0, 0, 0);
    EFFECT_CREATE(false, 3, 0, 0, 2, 0);
    const RPARTICLESYSTEM& s = Sys(EFFECT_SYSTEM_ABOVE());
    // The small burst gives 75 particles and the large one 250. All hold the same type index, so
    // the settings of that type apply to both bursts.
    ASSERT_EQ(s.particles.size(), 325u);
    EXPECT_EQ(s.particles.front().type, s.particles.back().type);
    EXPECT_EQ(PARTTYPES[size_t(s.particles.front().type)].gravity_amount, 0.17);
}

TEST_F(ParticleEffectTest, RoomStartClearsTheEffectsAndKeepsTheSystems) {
    EFFECT_CREATE(true, 0, 0, 0, 0, 0);
    EFFECT_CREATE(false, 9, 0, 0, 0, 0);
    const int32_t below = Below(), above = EFFECT_SYSTEM_ABOVE();
    RUN_HOOKS().effectClear();
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(below), 0);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(above), 0);
    EFFECT_CREATE(true, 0, 0, 0, 0, 0);
    // The id is unchanged and the counts stay at 2 systems and 35 types, so clearing removed
    // particles only and the next effect found everything in place.
    EXPECT_EQ(Below(), below);
    EXPECT_EQ(PSCOUNT(), 2);
    EXPECT_EQ(PTCOUNT(), 35);
    // A system the game destroyed is made again at the next effect.
    PARTICLESYSTEM_DESTROY(below);
    EFFECT_CREATE(true, 1, 0, 0, 0, 0);
    EXPECT_TRUE(PARTICLESYSTEM_EXISTS(Below()));
    EXPECT_EQ(Sys(Below()).depth, 100000);
}

}  // namespace
}  // namespace tarvo
