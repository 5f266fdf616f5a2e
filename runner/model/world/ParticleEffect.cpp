/*
 * Turns an effect request into freshly configured particle types and a burst of particles in one
 * of two shared systems. EFFECT_CREATE first lets CheckSystems make what is missing, then picks
 * the system and size index and branches on the kind. The function for that kind rewrites its
 * type's settings and creates the particles. Speeds and growth are multiplied by SPEED_FACTOR
 * while lifetimes are divided by it, so an effect covers the same distance in more, smaller steps.
 * The system ids, type ids and creation flag are file-wide state that PARTICLES_RESET drops
 * together.
 */
#include "world/ParticleEffect.h"

#include <array>

#include "core/Random.h"
#include "core/RunGlobals.h"
#include "values/Value.h"
#include "resources/Particle.h"
#include "world/Room.h"
#include "world/RunRoom.h"

namespace tarvo {

namespace {

int32_t gBelow = -1;
int32_t gAbove = -1;
// Guards the type ids below: while it is false they name no types made here.
bool gTypesCreated = false;

// The effects' types; one per size (small, medium, large) unless noted.
std::array<int32_t, 6> gExplosion {};  // two per size
std::array<int32_t, 3> gRing {}, gEllipse {}, gFirework {}, gSmoke {}, gSmokeUp {}, gStar {}, gSpark {}, gFlare {},
    gCloud {};
int32_t gRain = -1, gSnow = -1;

// 0 small, 2 large, any other value medium.
size_t SizeIndex(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// Lifetimes count steps, so a smaller factor makes them longer: 10 steps at factor 0.5 become 20.
int32_t Life(double steps, double f) { return ROUND_INT32(steps / f); }

// Only reserves the ids. Shapes, sizes and speeds are set at each use, because they depend on the
// speed factor of that moment.
void CreateTypes() {
    gTypesCreated = true;
    for (int32_t& t : gExplosion) t = PARTICLETYPE_CREATE();
    for (auto* kind : {&gRing, &gEllipse, &gFirework, &gSmoke, &gSmokeUp, &gStar, &gSpark, &gFlare, &gCloud})
        for (int32_t& t : *kind) t = PARTICLETYPE_CREATE();
    gRain = PARTICLETYPE_CREATE();
    gSnow = PARTICLETYPE_CREATE();
}

// Each system is checked by existence, so one that was destroyed is made again by the next effect.
// The types are checked by the flag alone.
void CheckSystems() {
    if (!PARTICLESYSTEM_EXISTS(gBelow)) {
        gBelow = PARTICLESYSTEM_CREATE();
        PARTICLESYSTEM_DEPTH(gBelow, 100000);
    }
    if (!PARTICLESYSTEM_EXISTS(gAbove)) {
        gAbove = PARTICLESYSTEM_CREATE();
        PARTICLESYSTEM_DEPTH(gAbove, -100000);
    }
    if (!gTypesCreated) CreateTypes();
}

// The current room's size; 0 x 0 without a room.
double RoomWidth() { return RUN_ROOM != nullptr ? RUN_ROOM->width : 0; }
double RoomHeight() { return RUN_ROOM != nullptr ? RUN_ROOM->height : 0; }

void OrientationAny(int32_t t) { PARTICLETYPE_ORIENTATION(t, 0, 360, 0, 0, false); }
void DirectionAny(int32_t t) { PARTICLETYPE_DIRECTION(t, 0, 360, 0, 0); }

// Two layers: 20 coloured particles flying apart, then a single one in colour 0 that gets no speed
// here and grows in place.
void Explosion(int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    struct Row {
        double s, g1, v, a;
        int32_t l1, l2;
        double g2;
        int32_t l3;
    };
    static constexpr Row rows[3] = {{0.1, 0.05, 2, -0.1, 10, 15, 0.1, 15},
                                    {0.3, 0.1, 4, -0.18, 12, 17, 0.2, 17},
                                    {0.4, 0.2, 7, -0.2, 15, 20, 0.4, 20}};
    const Row& r = rows[k];
    const double f = SPEED_FACTOR();
    // Each size owns a pair of types: size index 2 uses entries 4 and 5.
    const int32_t first = gExplosion[2 * k], second = gExplosion[2 * k + 1];
    PARTICLETYPE_SHAPE(first, 10);
    PARTICLETYPE_SIZE(first, r.s, r.s, r.g1 * f, 0);
    OrientationAny(first);
    DirectionAny(first);
    // The last row slows from 7 by 0.2 a step, so over its 15 to 20 steps the burst brakes but
    // keeps moving outwards.
    PARTICLETYPE_SPEED(first, r.v * f, r.v * f, r.a * f, 0);
    PARTICLETYPE_ALPHA2(first, 0.6, 0);
    PARTICLETYPE_LIFE(first, Life(r.l1, f), Life(r.l2, f));
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, first, colour, 20);
    PARTICLETYPE_SHAPE(second, 10);
    PARTICLETYPE_SIZE(second, r.s, r.s, r.g2 * f, 0);
    OrientationAny(second);
    PARTICLETYPE_ALPHA2(second, 0.8, 0);
    PARTICLETYPE_LIFE(second, Life(r.l3, f), Life(r.l3, f));
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, second, 0, 1);
}

// Both kinds are one particle that starts at size 0, grows and fades out. The ellipse grows faster
// and is squashed to half height.
void RingOrEllipse(bool ellipse, int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr double ringGrow[3] = {0.15, 0.25, 0.4}, ellipseGrow[3] = {0.2, 0.35, 0.6};
    static constexpr int32_t l1[3] = {10, 13, 18}, l2[3] = {12, 15, 20};
    const double f = SPEED_FACTOR();
    const int32_t t = ellipse ? gEllipse[k] : gRing[k];
    PARTICLETYPE_SHAPE(t, 6);
    PARTICLETYPE_ALPHA2(t, 1, 0);
    PARTICLETYPE_SIZE(t, 0, 0, (ellipse ? ellipseGrow[k] : ringGrow[k]) * f, 0);
    PARTICLETYPE_LIFE(t, Life(l1[k], f), Life(l2[k], f));
    if (ellipse) PARTICLETYPE_SCALE(t, 1, 0.5);
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, t, colour, 1);
}

void Firework(int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr double m[3] = {3, 6, 8}, g[3] = {0.1, 0.15, 0.17};
    static constexpr int32_t l1[3] = {15, 20, 30}, l2[3] = {25, 30, 40}, n[3] = {75, 150, 250};
    const double f = SPEED_FACTOR();
    const int32_t t = gFirework[1];  // every size shares the one type
    PARTICLETYPE_SHAPE(t, 8);
    PARTICLETYPE_SIZE(t, 0.1, 0.2, 0, 0);
    PARTICLETYPE_SPEED(t, 0.5 * f, m[k] * f, 0, 0);
    DirectionAny(t);
    PARTICLETYPE_ALPHA2(t, 1, 0.4);
    PARTICLETYPE_LIFE(t, Life(l1[k], f), Life(l2[k], f));
    // Direction 270 points down, so the sparks fly out in all directions and then sink.
    PARTICLETYPE_GRAVITY(t, g[k] * f, 270);
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, t, colour, n[k]);
}

// Scatters single puffs over a square around the point. Only the rising kind is given a speed and
// a direction, straight up at 90.
void Smoke(bool rising, int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr double s1[3] = {0.2, 0.4, 0.4}, s2[3] = {0.4, 0.7, 1}, p[3] = {3, 5, 6}, q[3] = {4, 6, 7};
    static constexpr int32_t l[3] = {25, 30, 50}, count[3] = {6, 11, 16}, h[3] = {5, 15, 30};
    const double f = SPEED_FACTOR();
    const int32_t t = rising ? gSmokeUp[k] : gSmoke[k];
    PARTICLETYPE_SHAPE(t, 10);
    PARTICLETYPE_SIZE(t, s1[k], s2[k], -0.01 * f, 0);
    PARTICLETYPE_ALPHA2(t, 0.4, 0);
    PARTICLETYPE_LIFE(t, Life(l[k], f), Life(l[k], f));
    if (rising) {
        PARTICLETYPE_SPEED(t, p[k] * f, q[k] * f, 0, 0);
        PARTICLETYPE_DIRECTION(t, 90, 90, 0, 0);
    }
    // The square is twice h wide: for the medium size the span is 30, and the offsets run from -15
    // to 14.
    const uint32_t span = static_cast<uint32_t>(2 * h[k]);
    for (int32_t i = 0; i < count[k]; ++i) {
        const double px = x - h[k] + RANDOM_BELOW(span);
        const double py = y - h[k] + RANDOM_BELOW(span);
        PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, px, py, t, colour, 1);
    }
}

// Kind 6 star, 7 spark, 8 flare.
void Sparkle(int32_t kind, int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    // Read only for the small size, and indexed by kind (star, spark, flare), unlike the tables
    // below that go by size.
    static constexpr double s2Small[3] = {0.3, 0.4, 0.4};  // the small star's range is 0.4..0.3, so it starts at 0.4
    static constexpr double s[3] = {0.4, 0.75, 1.2}, g[3] = {-0.02, -0.03, -0.04};
    static constexpr int32_t l[3] = {20, 25, 30};
    static constexpr int32_t shapes[3] = {4, 9, 8};
    const double f = SPEED_FACTOR();
    const int32_t which = kind - 6;
    const int32_t t = kind == 6 ? gStar[k] : kind == 7 ? gSpark[k] : gFlare[k];
    PARTICLETYPE_SHAPE(t, shapes[which]);
    // Shrinkage and lifetime belong together: 0.4 - 20 * 0.02, 0.75 - 25 * 0.03 and 1.2 - 30 *
    // 0.04 all reach 0 as the particle dies. Change one and the sparkle vanishes early or pops
    // out.
    PARTICLETYPE_SIZE(t, s[k], k == 0 ? s2Small[which] : s[k], g[k] * f, 0);
    OrientationAny(t);
    PARTICLETYPE_LIFE(t, Life(l[k], f), Life(l[k], f));
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, t, colour, 1);
}

void Cloud(int32_t ps, double x, double y, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr double s[3] = {2, 4, 8};
    const double f = SPEED_FACTOR();
    const int32_t t = gCloud[k];
    PARTICLETYPE_SHAPE(t, 10);
    PARTICLETYPE_SIZE(t, s[k], s[k], 0, 0);
    PARTICLETYPE_SCALE(t, 1, 0.5);
    // Three alpha values fade the cloud in from nothing to 0.3 and out again.
    PARTICLETYPE_ALPHA3(t, 0, 0.3, 0);
    PARTICLETYPE_LIFE(t, Life(100, f), Life(100, f));
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, x, y, t, colour, 1);
}

// Rain and snow fall over the whole current room, wherever asked.
void Rain(int32_t ps, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr int32_t count[3] = {2, 5, 9};
    const double f = SPEED_FACTOR();
    const int32_t t = gRain;
    PARTICLETYPE_SHAPE(t, 3);
    PARTICLETYPE_SIZE(t, 0.2, 0.3, 0, 0);
    PARTICLETYPE_ORIENTATION(t, 0, 0, 0, 0, true);
    PARTICLETYPE_SPEED(t, 7 * f, 7 * f, 0, 0);
    PARTICLETYPE_DIRECTION(t, 260, 260, 0, 0);
    PARTICLETYPE_ALPHA1(t, 0.4);
    // Long enough to cross the room: at height 480 and factor 1 a drop lives 96 steps of 7 pixels,
    // 672 in all. Without a room the height and the lifetime are 0.
    const int32_t life = ROUND_INT32(RoomHeight() * 0.2 / f);
    PARTICLETYPE_LIFE(t, life, life);
    for (int32_t i = 0; i < count[k]; ++i) {
        // Direction 260 drifts slightly left, so drops also start up to a fifth of the width
        // beyond the right edge to fill that side.
        const double px = RANDOM_REAL() * 1.2 * RoomWidth();
        // Starts 30 to 11 pixels above the room, so drops do not pop up in view. The cast makes
        // the subtraction a floating-point one, which can go below 0.
        const double py = double(RANDOM_BELOW(20)) - 30;
        PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, px, py, t, colour, 1);
    }
}

void Snow(int32_t ps, size_t k, TGRAPHICSCOLOR colour) {
    static constexpr int32_t count[3] = {1, 3, 7};
    const double f = SPEED_FACTOR();
    const int32_t t = gSnow;
    PARTICLETYPE_SHAPE(t, 13);
    PARTICLETYPE_SIZE(t, 0.1, 0.25, 0, 0);
    PARTICLETYPE_ALPHA1(t, 0.6);
    OrientationAny(t);
    PARTICLETYPE_SPEED(t, 2.5 * f, 3 * f, 0, 0);
    PARTICLETYPE_DIRECTION(t, 240, 300, 0, 20);
    // Flakes fall slower than rain and live longer: at height 480 and factor 1, 240 steps of 2.5
    // to 3 pixels.
    const int32_t life = ROUND_INT32(RoomHeight() * 0.5 / f);
    PARTICLETYPE_LIFE(t, life, life);
    for (int32_t i = 0; i < count[k]; ++i) {
        // Flakes drift to both sides, so the range is moved 60 to the left: for a width of 640 it
        // runs from -60 to 708.
        const double px = RANDOM_REAL() * 1.2 * RoomWidth() - 60;
        const double py = double(RANDOM_BELOW(20)) - 30;
        PARTICLESYSTEM_PARTICLES_CREATE_COLOR(ps, px, py, t, colour, 1);
    }
}

}  // namespace

double SPEED_FACTOR() {
    if (RUN_ROOM == nullptr) return 1;
    const double speed = RUN_ROOM->speed;
    if (speed <= 30 || FPS <= 30) return 1;
    // At speed 60 and 60 frames the ratio is 1 and the factor 0.5. At speed 60 and 40 frames the
    // ratio is 1.5, and the measured rate gives 0.75. FPS is above 30 here, so the division is
    // sound.
    if (speed / FPS < 1.2) return 30 / speed;
    return 30.0 / FPS;
}

void EFFECT_CREATE(bool below, int32_t kind, double x, double y, int32_t size, TGRAPHICSCOLOR color) {
    // Must come before the system is picked, since it may replace the ids read on the next line.
    CheckSystems();
    const int32_t ps = below ? gBelow : gAbove;
    const size_t k = SizeIndex(size);
    switch (kind) {
        case 0: Explosion(ps, x, y, k, color); break;
        case 1: RingOrEllipse(false, ps, x, y, k, color); break;
        case 2: RingOrEllipse(true, ps, x, y, k, color); break;
        case 3: Firework(ps, x, y, k, color); break;
        case 4: Smoke(false, ps, x, y, k, color); break;
        case 5: Smoke(true, ps, x, y, k, color); break;
        case 6:
        case 7:
        case 8: Sparkle(kind, ps, x, y, k, color); break;
        case 9: Cloud(ps, x, y, k, color); break;
        case 10: Rain(ps, k, color); break;
        case 11: Snow(ps, k, color); break;
        default: break;
    }
}

void EFFECT_CLEAR() {
    PARTICLESYSTEM_PARTICLES_CLEAR(gBelow);
    PARTICLESYSTEM_PARTICLES_CLEAR(gAbove);
}

int32_t EFFECT_SYSTEM_BELOW() { return gBelow; }
int32_t EFFECT_SYSTEM_ABOVE() { return gAbove; }
bool EFFECT_TYPES_CREATED() { return gTypesCreated; }

void PARTICLES_RESET() {
    PARTICLETYPE_DESTROYALL();
    PARTICLESYSTEM_DESTROYALL();
    // The ids and the flag must go with the tables: with the flag still set, CheckSystems would
    // not make new types and the effects would use ids of destroyed ones.
    gBelow = gAbove = -1;
    gTypesCreated = false;
}

}  // namespace tarvo
