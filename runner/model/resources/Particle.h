#pragma once
// Particles (unit PARTICLE_MAIN): the run-wide particle types, the particle
// systems with their emitters, attractors, destroyers, deflectors and
// changers, the per-step update and the drawing. Particles are plain records
// updated in bulk; nothing here is saved with saved games.
//
// Every random value comes from the runner's one generator (core/Random.h),
// in a fixed order, so a seeded run repeats draw for draw.
#include "graphics/Colour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {

class CSPRITE;

// ---------------------------------------------------------------- types

struct RPARTICLETYPE {
    bool exists = false;
    int32_t sprite = 0;
    bool animate = false;
    bool stretch = false;
    bool random_image = false;
    int32_t shape = 0;
    double size_min = 0, size_max = 0, size_increase = 0, size_wiggle = 0;
    double xscale = 0, yscale = 0;
    int32_t life_min = 0, life_max = 0;
    int32_t death_type = 0, death_number = 0;
    int32_t step_type = 0, step_number = 0;
    double speed_min = 0, speed_max = 0, speed_increase = 0, speed_wiggle = 0;
    double direction_min = 0, direction_max = 0, direction_increase = 0, direction_wiggle = 0;
    double gravity_amount = 0, gravity_direction = 0;
    double orientation_min = 0, orientation_max = 0, orientation_increase = 0, orientation_wiggle = 0;
    bool orientation_relative = false;
    // 0 one colour, 1 two, 2 three, 3 RGB ranges, 4 HSV ranges, 5 mix.
    int32_t color_mode = 0;
    double color[6] = {0, 0, 0, 0, 0, 0};
    double alpha1 = 0, alpha2 = 0, alpha3 = 0;
    bool additive = false;
};

inline constexpr int32_t PART_SHAPE_COUNT = 14;

extern std::vector<RPARTICLETYPE> PARTTYPES;  // PTCOUNT is its size
int32_t PTCOUNT();

// The first free slot (or one appended), cleared; additive keeps what the
// slot had.
int32_t PARTICLETYPE_CREATE();
bool PARTICLETYPE_EXISTS(int32_t index);
void PARTICLETYPE_CLEAR(int32_t index);
// Clears the type and frees the slot; live particles go on reading the
// cleared slot until a creation reuses it.
void PARTICLETYPE_DESTROY(int32_t index);
void PARTICLETYPE_DESTROYALL();

// Setters: nothing unless the type exists; no value is checked.
void PARTICLETYPE_SHAPE(int32_t index, int32_t shape);
void PARTICLETYPE_SPRITE(int32_t index, int32_t sprite, bool animate, bool stretch, bool randomImage);
void PARTICLETYPE_SIZE(int32_t index, double min, double max, double increase, double wiggle);
void PARTICLETYPE_SCALE(int32_t index, double xscale, double yscale);
void PARTICLETYPE_LIFE(int32_t index, int32_t min, int32_t max);
void PARTICLETYPE_STEP(int32_t index, int32_t number, int32_t type);
void PARTICLETYPE_DEATH(int32_t index, int32_t number, int32_t type);
void PARTICLETYPE_SPEED(int32_t index, double min, double max, double increase, double wiggle);
void PARTICLETYPE_DIRECTION(int32_t index, double min, double max, double increase, double wiggle);
void PARTICLETYPE_ORIENTATION(int32_t index, double min, double max, double increase, double wiggle, bool relative);
void PARTICLETYPE_GRAVITY(int32_t index, double amount, double direction);
void PARTICLETYPE_COLOR1(int32_t index, TGRAPHICSCOLOR c1);
void PARTICLETYPE_COLOR2(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2);
void PARTICLETYPE_COLOR3(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3);
void PARTICLETYPE_COLOR_RGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax);
void PARTICLETYPE_COLOR_HSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax);
void PARTICLETYPE_COLOR_MIX(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2);
void PARTICLETYPE_ALPHA1(int32_t index, double a);
void PARTICLETYPE_ALPHA2(int32_t index, double a1, double a2);
void PARTICLETYPE_ALPHA3(int32_t index, double a1, double a2, double a3);
void PARTICLETYPE_BLEND(int32_t index, bool additive);

// The type record a particle reads: the slot, or a cleared record when the
// index lies outside the table.
const RPARTICLETYPE& PARTICLETYPE_RECORD(int32_t index);

// The fourteen shape sprites: "0.bmp" with the alpha of "1.bmp".."14.bmp"
// from the bundle's resources. Made once, at the first system creation; a
// failure to read "0.bmp" is retried at the next creation.
void PART_CREATE_SPRITES();
bool PART_SPRITES_CREATED();
// Shape sprite 0..13, or null when it was not made.
const CSPRITE* PART_SPRITE(int32_t shape);
// Around a change of the screen mode: the shape sprites' textures.
void PART_FREE_TEXTURES();
void PART_INIT_TEXTURES();
// Frees the shape sprites (the runner's end; tests).
void PART_DESTROY_SPRITES();

// ---------------------------------------------------------------- systems

struct RPARTICLE {
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0;
    int32_t life = 0;
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double speed = 0;
    double direction = 0;
    double angle = 0;
    TGRAPHICSCOLOR color = 0;
    double alpha = 0;
    double size = 0;
    int32_t image_offset = 0;
    int32_t wiggle_seed = 0;
};

struct REMITTER {
    bool exists = false;
    int32_t stream_number = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = 0;  // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t stream_type = 0;
};

struct RATTRACTOR {
    bool exists = false;
    double x = 0, y = 0;
    double force = 0;
    double distance = 0;
    int32_t kind = 0;  // 0 constant, 1 linear, 2 quadratic
    bool additive = true;
};

struct RDESTROYER {
    bool exists = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0;
};

struct RDEFLECTOR {
    bool exists = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t kind = 0;  // 0 vertical, 1 horizontal
    double friction = 0;
};

struct RCHANGER {
    bool exists = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0;
    int32_t from_type = -1;
    int32_t to_type = -1;
    int32_t kind = 0;  // 0 all, 1 shape, 2 motion
};

struct RPARTICLESYSTEM {
    bool exists = false;
    // The live particles, in creation order (size = particle count).
    std::vector<RPARTICLE> particles;
    std::vector<REMITTER> emitters;
    std::vector<RATTRACTOR> attractors;
    std::vector<RDESTROYER> destroyers;
    std::vector<RDEFLECTOR> deflectors;
    std::vector<RCHANGER> changers;
    bool old_to_new = true;
    double depth = 0;
    double x = 0, y = 0;
    bool automatic_update = true;
    bool automatic_draw = true;
};

// A request that would take one system past this many live particles makes
// none of them (and logs a warning): game code asking for billions of
// particles would otherwise exhaust the memory.
inline constexpr int64_t PART_MAX_PARTICLES = 1000000;

extern std::vector<RPARTICLESYSTEM> PARTSYSTEMS;  // PSCOUNT is its size
int32_t PSCOUNT();

int32_t PARTICLESYSTEM_CREATE();
bool PARTICLESYSTEM_EXISTS(int32_t id);
void PARTICLESYSTEM_CLEAR(int32_t id);
void PARTICLESYSTEM_DESTROY(int32_t id);
void PARTICLESYSTEM_DESTROYALL();
void PARTICLESYSTEM_DRAWORDER(int32_t id, bool oldToNew);
void PARTICLESYSTEM_DEPTH(int32_t id, double depth);
void PARTICLESYSTEM_POSITION(int32_t id, double x, double y);
void PARTICLESYSTEM_AUTOMATICUPDATE(int32_t id, bool on);
void PARTICLESYSTEM_AUTOMATICDRAW(int32_t id, bool on);
// The request size is 64-bit so that step and death spawning and bursts are
// checked against PART_MAX_PARTICLES without overflow.
void PARTICLESYSTEM_PARTICLES_CREATE(int32_t id, double x, double y, int32_t type, int64_t number);
void PARTICLESYSTEM_PARTICLES_CREATE_COLOR(int32_t id, double x, double y, int32_t type, TGRAPHICSCOLOR color,
                                           int64_t number);
void PARTICLESYSTEM_PARTICLES_CLEAR(int32_t id);
int32_t PARTICLESYSTEM_PARTICLES_COUNT(int32_t id);

int32_t PARTICLESYSTEM_EMITTER_CREATE(int32_t id);
bool PARTICLESYSTEM_EMITTER_EXISTS(int32_t id, int32_t em);
void PARTICLESYSTEM_EMITTER_DESTROY(int32_t id, int32_t em);
void PARTICLESYSTEM_EMITTER_DESTROYALL(int32_t id);
void PARTICLESYSTEM_EMITTER_CLEAR(int32_t id, int32_t em);
void PARTICLESYSTEM_EMITTER_REGION(int32_t id, int32_t em, double xmin, double xmax, double ymin, double ymax,
                                   int32_t shape, int32_t distribution);
void PARTICLESYSTEM_EMITTER_BURST(int32_t id, int32_t em, int32_t type, int32_t number);
void PARTICLESYSTEM_EMITTER_STREAM(int32_t id, int32_t em, int32_t type, int32_t number);

void PARTICLESYSTEM_UPDATE(int32_t id);
void PARTICLESYSTEM_UPDATEALL();
void PARTICLESYSTEM_DRAW(int32_t id);
double PARTICLESYSTEM_LARGESTDEPTH();
double PARTICLESYSTEM_NEXTDEPTH(double depth);
void PARTICLESYSTEM_DRAWDEPTH(double depth);
inline constexpr double PART_NO_DEPTH = -1000000000.0;

// The system record, or null when it does not exist (tests, tools).
RPARTICLESYSTEM* PARTICLESYSTEM_DATA(int32_t id);

// Shared routines.
double MYRANDOM(double min, double max, int32_t distribution);
RPARTICLE CREATEPARTICLE(double x, double y, int32_t type);
void COMPUTE_COLOR(RPARTICLE& particle);
void DIRECTION_TO_VECTOR(double direction, double length, double& vx, double& vy);
void VECTOR_TO_DIRECTION(double vx, double vy, double& direction, double& length);
// The wiggle wave: from -1 at 0 up to 1 at 2 and down to -1 at 4.
double PART_TRI(double w);

// ---------------------------------------------------------------- modifiers

int32_t PARTICLESYSTEM_ATTRACTOR_CREATE(int32_t id);
bool PARTICLESYSTEM_ATTRACTOR_EXISTS(int32_t id, int32_t index);
void PARTICLESYSTEM_ATTRACTOR_DESTROY(int32_t id, int32_t index);
void PARTICLESYSTEM_ATTRACTOR_DESTROYALL(int32_t id);
void PARTICLESYSTEM_ATTRACTOR_CLEAR(int32_t id, int32_t index);
void PARTICLESYSTEM_ATTRACTOR_POSITION(int32_t id, int32_t index, double x, double y);
void PARTICLESYSTEM_ATTRACTOR_FORCE(int32_t id, int32_t index, double force, double distance, int32_t kind,
                                    bool additive);

int32_t PARTICLESYSTEM_DESTROYER_CREATE(int32_t id);
bool PARTICLESYSTEM_DESTROYER_EXISTS(int32_t id, int32_t index);
void PARTICLESYSTEM_DESTROYER_DESTROY(int32_t id, int32_t index);
void PARTICLESYSTEM_DESTROYER_DESTROYALL(int32_t id);
void PARTICLESYSTEM_DESTROYER_CLEAR(int32_t id, int32_t index);
void PARTICLESYSTEM_DESTROYER_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax,
                                     int32_t shape);

int32_t PARTICLESYSTEM_DEFLECTOR_CREATE(int32_t id);
bool PARTICLESYSTEM_DEFLECTOR_EXISTS(int32_t id, int32_t index);
void PARTICLESYSTEM_DEFLECTOR_DESTROY(int32_t id, int32_t index);
void PARTICLESYSTEM_DEFLECTOR_DESTROYALL(int32_t id);
void PARTICLESYSTEM_DEFLECTOR_CLEAR(int32_t id, int32_t index);
void PARTICLESYSTEM_DEFLECTOR_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax);
void PARTICLESYSTEM_DEFLECTOR_KIND(int32_t id, int32_t index, int32_t kind);
void PARTICLESYSTEM_DEFLECTOR_FRICTION(int32_t id, int32_t index, double friction);

int32_t PARTICLESYSTEM_CHANGER_CREATE(int32_t id);
bool PARTICLESYSTEM_CHANGER_EXISTS(int32_t id, int32_t index);
void PARTICLESYSTEM_CHANGER_DESTROY(int32_t id, int32_t index);
void PARTICLESYSTEM_CHANGER_DESTROYALL(int32_t id);
void PARTICLESYSTEM_CHANGER_CLEAR(int32_t id, int32_t index);
void PARTICLESYSTEM_CHANGER_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax,
                                   int32_t shape);
void PARTICLESYSTEM_CHANGER_TYPES(int32_t id, int32_t index, int32_t fromType, int32_t toType);
void PARTICLESYSTEM_CHANGER_KIND(int32_t id, int32_t index, int32_t kind);

// The update's region handlers (each runs only when its kind has a slot).
void HANDLEDEFLECTORS(RPARTICLESYSTEM& system);
void HANDLECHANGERS(RPARTICLESYSTEM& system);
void HANDLEDESTROYERS(RPARTICLESYSTEM& system);
// Adds the attractors' pull on one particle: additive ones to (vx, vy), the
// others to the step's extra displacement (dx, dy).
void APPLYATTRACTORS(const RPARTICLESYSTEM& system, const RPARTICLE& particle, double& vx, double& vy, double& dx,
                     double& dy);

}  // namespace tarvo
