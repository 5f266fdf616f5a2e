// Attractors, deflectors, destroyers and changers acting on particles.
#include "world/tests/ParticleTestSupport.h"

namespace tarvo {
namespace {

class ParticleModifierTest : public test::ParticleTest {
protected:
    void SetUp() override {
        test::ParticleTest::SetUp();
        ps_ = PARTICLESYSTEM_CREATE();
        still_ = PARTICLETYPE_CREATE();
        // A life of 1000 steps keeps these particles from expiring during a test, so one that
        // disappears was removed by a modifier.
        PARTICLETYPE_LIFE(still_, 1000, 1000);
    }
    // One particle of `type` at (x, y) moving `speed` towards `direction`.
    RPARTICLE& Add(double x, double y, double speed = 0, double direction = 0, int32_t type = -1) {
        PARTICLESYSTEM_PARTICLES_CREATE(ps_, x, y, type < 0 ? still_ : type, 1);
        // The new particle is the last one in the system. The reference is good only until the
        // list changes, so tests use P(i) after an update or another Add.
        RPARTICLE& p = Sys(ps_).particles.back();
        p.speed = speed;
        p.direction = direction;
        return p;
    }
    RPARTICLE& P(size_t i) { return Sys(ps_).particles[i]; }
    int32_t ps_ = -1, still_ = -1;
};

TEST_F(ParticleModifierTest, AttractorPullByKindAndReach) {
    const int32_t a = PARTICLESYSTEM_ATTRACTOR_CREATE(ps_);
    PARTICLESYSTEM_ATTRACTOR_POSITION(ps_, a, 10, 0);
    // The particle lies on y = 0 and the attractor at x = 10. With d the distance, kind 0 gives
    // the full force, kind 1 force x (1 - d/reach) and kind 2 the square of that factor: at px 5
    // with reach 10 it is 2 x 0.5 x 0.5 = 0.5. At d = 0 there is no direction to pull in, so
    // nothing happens.
    struct Row {
        const char* what;
        double px, force, distance;
        int32_t kind;
        double expectedVx;
    } rows[] = {
        {"constant inside the reach", 0, 2, 20, 0, 2},
        {"constant pushes away with a negative force", 0, -2, 20, 0, -2},
        {"linear nearly full when close", 9.99, 2, 10, 1, 2 * 0.999},
        {"linear gives 0 at its reach", 0, 2, 10, 1, 0},
        {"quadratic halfway", 5, 2, 10, 2, 0.5},
        {"beyond the reach", -0.5, 2, 10, 0, 0},
        {"on the attractor", 10, 2, 10, 0, 0},
        {"reach 0 never acts", 10, 2, 0, 0, 0},
    };
    for (const Row& r : rows) {
        PARTICLESYSTEM_ATTRACTOR_FORCE(ps_, a, r.force, r.distance, r.kind, true);
        // The particle belongs to no system; the pull is computed straight from its position, so
        // no update and no movement blur the result.
        RPARTICLE p;
        p.x = r.px;
        double vx = 0, vy = 0, dx = 0, dy = 0;
        APPLYATTRACTORS(Sys(ps_), p, vx, vy, dx, dy);
        EXPECT_NEAR(vx, r.expectedVx, 1e-12) << r.what;
        EXPECT_EQ(vy, 0) << r.what;
        EXPECT_EQ(dx, 0) << r.what;
        // Not additive: the same pull moves this step only.
        PARTICLESYSTEM_ATTRACTOR_FORCE(ps_, a, r.force, r.distance, r.kind, false);
        // Only vx needs resetting: the additive call left dx at 0, which was checked just above.
        vx = 0;
        APPLYATTRACTORS(Sys(ps_), p, vx, vy, dx, dy);
        EXPECT_EQ(vx, 0) << r.what;
        EXPECT_NEAR(dx, r.expectedVx, 1e-12) << r.what;
    }
    EXPECT_EQ(PARTICLESYSTEM_ATTRACTOR_CREATE(ps_ + 5), -1);
    EXPECT_EQ(PARTICLESYSTEM_ATTRACTOR_CREATE(-1), -1);
}

TEST_F(ParticleModifierTest, ANonAdditiveAttractorMovesWithoutChangingTheSpeed) {
    const int32_t a = PARTICLESYSTEM_ATTRACTOR_CREATE(ps_);
    PARTICLESYSTEM_ATTRACTOR_POSITION(ps_, a, 0, 100);
    PARTICLESYSTEM_ATTRACTOR_FORCE(ps_, a, 3, 500, 0, false);
    Add(0, 0);
    PARTICLESYSTEM_UPDATE(ps_);
    // y grows downwards, so a pull of 3 towards (0, 100) raises y to 3 while the stored speed
    // stays 0.
    EXPECT_NEAR(P(0).y, 3, 1e-12);
    EXPECT_EQ(P(0).speed, 0);
    PARTICLESYSTEM_ATTRACTOR_FORCE(ps_, a, 3, 500, 0, true);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_NEAR(P(0).speed, 3, 1e-12);
    EXPECT_NEAR(P(0).direction, 270, 1e-9);
    // The speed gained in this update already moves the particle in it: y goes from 3 to 6.
    EXPECT_NEAR(P(0).y, 6, 1e-12);
}

TEST_F(ParticleModifierTest, DestroyedSlotsStillSendMotionThroughTheVectors) {
    // A direction of 370 stays unnormalised on the plain path; the vector
    // path (taken while any attractor slot exists) gives 10.
    const int32_t a = PARTICLESYSTEM_ATTRACTOR_CREATE(ps_);
    // Destroying one attractor leaves its slot in the table, which is enough to keep the update on
    // the vector path.
    PARTICLESYSTEM_ATTRACTOR_DESTROY(ps_, a);
    EXPECT_FALSE(PARTICLESYSTEM_ATTRACTOR_EXISTS(ps_, a));
    Add(0, 0, 1, 370);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_NEAR(P(0).direction, 10, 1e-9);
    PARTICLESYSTEM_ATTRACTOR_DESTROYALL(ps_);
    P(0).direction = 370;
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(P(0).direction, 370);
    // After DESTROYALL the table is empty, so numbering starts at 0 again.
    EXPECT_EQ(PARTICLESYSTEM_ATTRACTOR_CREATE(ps_), 0);
}

TEST_F(ParticleModifierTest, DeflectorsMirrorTheStep) {
    struct Row {
        const char* what;
        int32_t kind;
        double friction;
        double x, y, speed, direction;
        double ex, ey, espeed, edirection;
        int deflectors;
    } rows[] = {
        {"horizontal turns 0 into 180", 1, 0, 0, 5, 10, 0, -10, 5, 10, 180, 1},
        {"vertical turns 90 into 270", 0, 0, 5, 20, 10, 90, 5, 30, 10, 270, 1},
        {"friction above the speed stops it, direction kept", 1, 20, 0, 5, 10, 0, -10, 5, 0, 180, 1},
        {"inside two deflectors it is deflected by both", 0, 1, 10, 8, 2, 90, 10, 6, 0, 90, 2},
    };
    // The box spans 3..20 by 3..15 and is tested against the position after the step. In the first
    // row 0 + 10 = 10 is inside, so the step is mirrored from the start to x = -10. In the last
    // row y goes 8 to 6, the first deflector makes it 10, still inside, and the second 6 again,
    // while the friction takes the speed from 2 to 1 to 0.
    for (const Row& r : rows) {
        // Deflectors left from the previous row would act on this one as well.
        PARTICLESYSTEM_DEFLECTOR_DESTROYALL(ps_);
        PARTICLESYSTEM_PARTICLES_CLEAR(ps_);
        for (int i = 0; i < r.deflectors; ++i) {
            const int32_t d = PARTICLESYSTEM_DEFLECTOR_CREATE(ps_);
            PARTICLESYSTEM_DEFLECTOR_REGION(ps_, d, 3, 20, 3, 15);
            PARTICLESYSTEM_DEFLECTOR_KIND(ps_, d, r.kind);
            PARTICLESYSTEM_DEFLECTOR_FRICTION(ps_, d, r.friction);
        }
        Add(r.x, r.y, r.speed, r.direction);
        PARTICLESYSTEM_UPDATE(ps_);
        EXPECT_NEAR(P(0).x, r.ex, 1e-9) << r.what;
        EXPECT_NEAR(P(0).y, r.ey, 1e-9) << r.what;
        EXPECT_EQ(P(0).speed, r.espeed) << r.what;
        EXPECT_NEAR(P(0).direction, r.edirection, 1e-9) << r.what;
    }
}

TEST_F(ParticleModifierTest, DestroyersByShape) {
    const int32_t d = PARTICLESYSTEM_DESTROYER_CREATE(ps_);
    struct Row {
        int32_t shape;
        bool centreRemoved, cornerRemoved;
    } rows[] = {{0, true, true}, {1, true, false}, {2, true, false}, {3, false, false}};
    for (const Row& r : rows) {
        PARTICLESYSTEM_PARTICLES_CLEAR(ps_);
        PARTICLESYSTEM_DESTROYER_REGION(ps_, d, 0, 100, 0, 100, r.shape);
        Add(50, 50);
        // (2, 2) is inside the box but outside the shapes 1 and 2: scaled to the half widths it is
        // 0.96 from the centre on both axes, and 0.96² + 0.96² = 1.84 as well as 0.96 + 0.96 =
        // 1.92 exceed 1.
        Add(2, 2);
        Add(150, 50);  // outside the box
        PARTICLESYSTEM_UPDATE(ps_);
        EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps_), 3 - int(r.centreRemoved) - int(r.cornerRemoved)) << r.shape;
        // The outside particle was added last and must still be last, so removals keep it
        // whichever of the others went.
        EXPECT_EQ(P(PARTICLESYSTEM_PARTICLES_COUNT(ps_) - 1).x, 150);
    }
    // An empty region never acts.
    PARTICLESYSTEM_DESTROYER_REGION(ps_, d, 100, 0, 0, 100, 0);
    PARTICLESYSTEM_PARTICLES_CLEAR(ps_);
    Add(50, 50);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps_), 1);
}

TEST_F(ParticleModifierTest, ChangersByKind) {
    const int32_t target = PARTICLETYPE_CREATE();
    PARTICLETYPE_LIFE(target, 5, 5);
    PARTICLETYPE_COLOR1(target, 0x00FF00);
    PARTICLETYPE_SPEED(target, 2, 2, 0, 0);
    PARTICLETYPE_SIZE(target, 3, 3, 0, 0);
    // The life is copied into a particle when it is created, so this has to come before the first
    // Add.
    PARTICLETYPE_LIFE(still_, 60, 60);
    const int32_t c = PARTICLESYSTEM_CHANGER_CREATE(ps_);
    PARTICLESYSTEM_CHANGER_REGION(ps_, c, 0, 10, 0, 10, 0);

    // The default from type (-1) changes nothing.
    Add(5, 5);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(P(0).type, still_);
    // A valid target does not turn a from type of -1 into a wildcard.
    PARTICLESYSTEM_CHANGER_TYPES(ps_, c, -1, target);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(P(0).type, still_);

    // Kind 1 (shape): the age and life stay, the looks change.
    PARTICLESYSTEM_CHANGER_TYPES(ps_, c, still_, -1);
    while (P(0).age < 49) PARTICLESYSTEM_UPDATE(ps_);
    // The changer is armed at age 49, so the change falls in the update that reaches age 50, late
    // enough to show that neither age nor life restarts.
    PARTICLESYSTEM_CHANGER_TYPES(ps_, c, still_, target);
    PARTICLESYSTEM_CHANGER_KIND(ps_, c, 1);
    PARTICLESYSTEM_UPDATE(ps_);
    ASSERT_EQ(P(0).type, target);
    EXPECT_EQ(P(0).age, 50);
    EXPECT_EQ(P(0).life, 60);
    EXPECT_EQ(P(0).color, 0x00FF00);
    EXPECT_EQ(P(0).size, 3);
    EXPECT_EQ(P(0).speed, 0);
    // Nine updates take the age to 59, still alive; the tenth reaches the kept life of 60 and
    // removes the particle, although the target type lives only 5 steps.
    for (int i = 0; i < 9; ++i) PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps_), 1);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps_), 0);

    // Kind 0 (all): a new particle of the target type; kind 2 (motion): speed only.
    PARTICLESYSTEM_CHANGER_KIND(ps_, c, 0);
    Add(5, 5);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(P(0).type, target);
    // The replacement made during the update is not aged by it.
    EXPECT_EQ(P(0).age, 0);
    EXPECT_EQ(P(0).life, 5);
    PARTICLESYSTEM_CHANGER_KIND(ps_, c, 2);
    PARTICLESYSTEM_PARTICLES_CLEAR(ps_);
    Add(5, 5);
    PARTICLESYSTEM_UPDATE(ps_);
    EXPECT_EQ(P(0).type, target);
    EXPECT_EQ(P(0).life, 60);
    EXPECT_EQ(P(0).speed, 2);
    // The target's size of 3 and life of 5 are not taken over; only the type and the speed are.
    EXPECT_EQ(P(0).size, 1);
}

TEST_F(ParticleModifierTest, SlotTablesReuseDestroyedIds) {
    const int32_t a = PARTICLESYSTEM_CHANGER_CREATE(ps_), b = PARTICLESYSTEM_CHANGER_CREATE(ps_);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    PARTICLESYSTEM_CHANGER_TYPES(ps_, a, 3, 4);
    PARTICLESYSTEM_CHANGER_DESTROY(ps_, a);
    EXPECT_FALSE(PARTICLESYSTEM_CHANGER_EXISTS(ps_, a));
    EXPECT_EQ(PARTICLESYSTEM_CHANGER_CREATE(ps_), a);
    // The reused slot starts from the defaults, not with the 3 set before it was destroyed.
    EXPECT_EQ(Sys(ps_).changers[0].from_type, -1);
    // Each kind of modifier has its own table: changer 0 exists here, deflector 0 does not.
    EXPECT_FALSE(PARTICLESYSTEM_DEFLECTOR_EXISTS(ps_, 0));
    EXPECT_FALSE(PARTICLESYSTEM_CHANGER_EXISTS(ps_, 2));
    EXPECT_FALSE(PARTICLESYSTEM_CHANGER_EXISTS(ps_, -1));
    PARTICLESYSTEM_CLEAR(ps_);
    EXPECT_FALSE(PARTICLESYSTEM_CHANGER_EXISTS(ps_, a));
    EXPECT_TRUE(Sys(ps_).changers.empty());
}

}  // namespace
}  // namespace tarvo
