/*
 * Runs particle effects: types describe how particles are born, move and look, and systems own the
 * live particles, the emitters and the region modifiers. Types and systems sit in two global
 * arrays and are named by index; a particle stores only its type's index, so the type record is
 * looked up again at each step and each draw. PARTICLESYSTEM_UPDATE advances a system by one step,
 * and PARTICLESYSTEM_DRAW paints it without changing it. The shape images are shared by all
 * systems and are made when a system is created.
 */
#include "resources/Particle.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "core/Random.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/GraphicsLayer.h"
#include "values/Value.h"
#include "resources/Picture.h"
#include "resources/Sprite.h"

namespace tarvo {

// The index is the type's number. Destroyed entries stay as reusable holes, so the other numbers
// remain valid.
std::vector<RPARTICLETYPE> PARTTYPES;
// Adding a system may move this array, so a pointer from PARTICLESYSTEM_DATA must not be kept
// across PARTICLESYSTEM_CREATE.
std::vector<RPARTICLESYSTEM> PARTSYSTEMS;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The values a cleared type reads (exists and additive are the caller's).
void ClearTypeFields(RPARTICLETYPE& t) {
    t.sprite = -1;
    t.animate = true;
    t.stretch = false;
    t.random_image = false;
    t.shape = 0;
    t.size_min = t.size_max = 1;
    t.size_increase = t.size_wiggle = 0;
    t.xscale = t.yscale = 1;
    t.life_min = t.life_max = 100;
    t.death_type = t.death_number = 0;
    t.step_type = t.step_number = 0;
    t.speed_min = t.speed_max = t.speed_increase = t.speed_wiggle = 0;
    t.direction_min = t.direction_max = t.direction_increase = t.direction_wiggle = 0;
    t.gravity_amount = 0;
    t.gravity_direction = 270;
    t.orientation_min = t.orientation_max = t.orientation_increase = t.orientation_wiggle = 0;
    t.orientation_relative = false;
    t.color_mode = 0;
    t.color[0] = t.color[1] = t.color[2] = 16777215;  // the other three keep their values
    t.alpha1 = t.alpha2 = t.alpha3 = 1;
}

// The record behind PARTICLETYPE_RECORD's fallback for numbers outside the array.
RPARTICLETYPE MakeClearedRecord() {
    RPARTICLETYPE t;
    ClearTypeFields(t);
    return t;
}

// The gate of the setters below: for a number without an existing type it gives null, and the
// setter then does nothing.
RPARTICLETYPE* Type(int32_t index) {
    return PARTICLETYPE_EXISTS(index) ? &PARTTYPES[static_cast<size_t>(index)] : nullptr;
}

// The shape sprites and whether they were made.
std::array<std::unique_ptr<CSPRITE>, PART_SHAPE_COUNT> gShapes;
bool gSpritesCreated = false;

TGRAPHICSCOLOR Colour(double stored) { return ROUND_INT32(stored); }

// random(n) for a count the game gave as -n: the negation is 64-bit, so the
// most negative int32 asks random(2^31) instead of overflowing.
bool OneInChance(int32_t negativeNumber) {
    const int64_t n = -static_cast<int64_t>(negativeNumber);
    return RANDOM_BELOW(static_cast<uint32_t>(n)) == 0;
}

// Whether `number` more particles fit in the system; logs the refusal.
bool RoomFor(const RPARTICLESYSTEM& s, int64_t number) {
    if (static_cast<int64_t>(s.particles.size()) + number <= PART_MAX_PARTICLES) return true;
    LOG_WARNING("Request for " + std::to_string(number) + " particles ignored: a particle system holds at most " +
                    std::to_string(PART_MAX_PARTICLES) + " live particles",
                "ParticleSystem_Particles_Create");
    return false;
}

// remove_if keeps the survivors in order. New particles are appended, so the array stays sorted
// from oldest to newest, which the drawing order relies on.
void RemoveDead(RPARTICLESYSTEM& s) {
    s.particles.erase(std::remove_if(s.particles.begin(), s.particles.end(),
                                     [](const RPARTICLE& p) { return !p.alive; }),
                      s.particles.end());
}

// The spawn count of a step or death number: a negative n gives one particle
// with chance 1 / -n.
int64_t SpawnCount(int32_t number) {
    if (number < 0) return OneInChance(number) ? 1 : 0;
    return number;
}

void DrawParticle(const RPARTICLE& p, double ox, double oy) {
    // Also guards the division by life in the stretched animation below.
    if (p.life <= 0) return;
    const RPARTICLETYPE& t = PARTICLETYPE_RECORD(p.type);
    const CSPRITE* image = nullptr;
    // An existing sprite wins over the shape; a sprite number that no longer exists falls back to
    // the shape.
    if (SPRITE_EXISTS(t.sprite))
        image = SPRITE_DATA(t.sprite);
    else
        image = PART_SPRITE(t.shape);
    // No image comes back for a shape number out of range or a shape whose mask was not loaded;
    // such a particle lives on undrawn.
    if (image == nullptr || image->frame_count <= 0) return;
    // In 64 bits and wrapped here: offset + age may pass the int32 range.
    int64_t frame = p.image_offset;
    if (t.animate) {
        // Stretched, the animation plays once over the whole life: 8 frames at age 25 of 100 give
        // floor(8 * 25 / 100) = frame 2. Otherwise it moves on one frame per step.
        if (t.stretch)
            frame += static_cast<int64_t>(std::floor(double(image->frame_count) * p.age / p.life));
        else
            frame += p.age;
    }
    // Offset 9998 at age 3 with 7 frames is 10001 % 7 = frame 5. The remainder takes the sign of
    // the dividend, so a negative one is lifted back into range.
    frame %= image->frame_count;
    if (frame < 0) frame += image->frame_count;
    double angle = p.angle;
    if (t.orientation_relative) angle += p.direction;
    // The wiggles repeat every 16 steps and are added only for drawing, so p.angle and p.size do
    // not drift. With seed 0, age 0 gives -1, age 4 gives 0 and age 8 gives +1 times the wiggle.
    // The doubled seed puts the angle out of phase with the size.
    angle += t.orientation_wiggle * PART_TRI(double((int64_t(p.age) + 2 * int64_t(p.wiggle_seed)) % 16) / 4);
    const double size = p.size + t.size_wiggle * PART_TRI(double((int64_t(p.age) + p.wiggle_seed) % 16) / 4);
    if (t.additive) GR_D3D_SET_BLEND(1);
    image->DRAW(static_cast<int32_t>(frame), ox + p.x, oy + p.y, size * t.xscale, size * t.yscale, angle, p.color,
                p.alpha);
    // Blending is put back after each additive particle, so the next one starts from the normal
    // mode.
    if (t.additive) GR_D3D_SET_BLEND(0);
}

bool DrawsAutomatically(const RPARTICLESYSTEM& s) { return s.exists && s.automatic_draw; }

}  // namespace

// ---------------------------------------------------------------- types

int32_t PTCOUNT() { return static_cast<int32_t>(PARTTYPES.size()); }

// Takes the lowest free number before growing the array. The slot must be marked as existing
// before the clear, since PARTICLETYPE_CLEAR ignores types that do not exist.
int32_t PARTICLETYPE_CREATE() {
    size_t index = 0;
    while (index < PARTTYPES.size() && PARTTYPES[index].exists) ++index;
    if (index == PARTTYPES.size()) PARTTYPES.emplace_back();
    PARTTYPES[index].exists = true;
    PARTICLETYPE_CLEAR(static_cast<int32_t>(index));
    return static_cast<int32_t>(index);
}

bool PARTICLETYPE_EXISTS(int32_t index) {
    return index >= 0 && index < PTCOUNT() && PARTTYPES[static_cast<size_t>(index)].exists;
}

void PARTICLETYPE_CLEAR(int32_t index) {
    if (RPARTICLETYPE* t = Type(index)) ClearTypeFields(*t);
}

// Particles of this type live on with the cleared values: they use shape 0 and spawn nothing more.
// If the number is given out again, they follow the new type.
void PARTICLETYPE_DESTROY(int32_t index) {
    if (RPARTICLETYPE* t = Type(index)) {
        ClearTypeFields(*t);
        t->exists = false;
    }
}

// Numbering starts again at 0; particles still alive then read the fallback record or whichever
// type takes their number.
void PARTICLETYPE_DESTROYALL() { PARTTYPES.clear(); }

// Never fails, so particles may outlive their type. A destroyed slot is returned as it stands, and
// a number outside the array gives a shared cleared record. The reference into the array holds
// only until the array grows or is emptied.
const RPARTICLETYPE& PARTICLETYPE_RECORD(int32_t index) {
    static const RPARTICLETYPE cleared = MakeClearedRecord();
    return index >= 0 && index < PTCOUNT() ? PARTTYPES[static_cast<size_t>(index)] : cleared;
}

// The sprite is dropped because DrawParticle would prefer it to the shape.
void PARTICLETYPE_SHAPE(int32_t index, int32_t shape) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->shape = shape;
        t->sprite = -1;
    }
}

// The sprite number is not checked here but at each draw. The random image is chosen at birth, so
// changing that flag affects new particles only.
void PARTICLETYPE_SPRITE(int32_t index, int32_t sprite, bool animate, bool stretch, bool randomImage) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->random_image = randomImage;
    }
}

// As with speed, direction and orientation, min and max are used once, when a particle is born,
// while the increase and wiggle are read at each step or draw and so also change particles already
// alive.
void PARTICLETYPE_SIZE(int32_t index, double min, double max, double increase, double wiggle) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->size_min = min;
        t->size_max = max;
        t->size_increase = increase;
        t->size_wiggle = wiggle;
    }
}

void PARTICLETYPE_SCALE(int32_t index, double xscale, double yscale) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->xscale = xscale;
        t->yscale = yscale;
    }
}

// The life is drawn and stored at birth; particles already alive keep theirs.
void PARTICLETYPE_LIFE(int32_t index, int32_t min, int32_t max) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->life_min = min;
        t->life_max = max;
    }
}

// The number follows SpawnCount: 2 spawns two particles per step from each live particle, -5
// spawns one with a chance of one in five, and 0 turns spawning off.
void PARTICLETYPE_STEP(int32_t index, int32_t number, int32_t type) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->step_number = number;
        t->step_type = type;
    }
}

// Counted like the step number, but used once, when a particle reaches the end of its life.
void PARTICLETYPE_DEATH(int32_t index, int32_t number, int32_t type) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->death_number = number;
        t->death_type = type;
    }
}

void PARTICLETYPE_SPEED(int32_t index, double min, double max, double increase, double wiggle) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->speed_min = min;
        t->speed_max = max;
        t->speed_increase = increase;
        t->speed_wiggle = wiggle;
    }
}

void PARTICLETYPE_DIRECTION(int32_t index, double min, double max, double increase, double wiggle) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->direction_min = min;
        t->direction_max = max;
        t->direction_increase = increase;
        t->direction_wiggle = wiggle;
    }
}

// With relative set, the direction of motion is added to the angle at drawing time only; the
// stored angle stays independent of it.
void PARTICLETYPE_ORIENTATION(int32_t index, double min, double max, double increase, double wiggle, bool relative) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->orientation_min = min;
        t->orientation_max = max;
        t->orientation_increase = increase;
        t->orientation_wiggle = wiggle;
        t->orientation_relative = relative;
    }
}

// The amount is added to the velocity at every step, so it acts as an acceleration. The direction
// is in degrees, 270 pointing down the screen.
void PARTICLETYPE_GRAVITY(int32_t index, double amount, double direction) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->gravity_amount = amount;
        t->gravity_direction = direction;
    }
}

void PARTICLETYPE_COLOR1(int32_t index, TGRAPHICSCOLOR c1) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->color_mode = 0;
        t->color[0] = c1;
    }
}

void PARTICLETYPE_COLOR2(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->color_mode = 1;
        t->color[0] = c1;
        t->color[1] = c2;
    }
}

void PARTICLETYPE_COLOR3(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->color_mode = 2;
        t->color[0] = c1;
        t->color[1] = c2;
        t->color[2] = c3;
    }
}

namespace {
// The six values are three min, max pairs in the order of the mode's channels; COMPUTE_COLOR reads
// them by position.
void SetSixParameters(int32_t index, int32_t mode, const std::array<int32_t, 6>& v) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->color_mode = mode;
        for (size_t i = 0; i < 6; ++i) t->color[i] = v[i];
    }
}
}  // namespace

void PARTICLETYPE_COLOR_RGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax) {
    SetSixParameters(index, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}

void PARTICLETYPE_COLOR_HSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax) {
    SetSixParameters(index, 4, {hmin, hmax, smin, smax, vmin, vmax});
}

// Each particle gets one random blend of the two colours at birth and keeps it, unlike the
// two-colour mode, which fades over the life.
void PARTICLETYPE_COLOR_MIX(int32_t index, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->color_mode = 5;
        t->color[0] = c1;
        t->color[1] = c2;
    }
}

void PARTICLETYPE_ALPHA1(int32_t index, double a) { PARTICLETYPE_ALPHA3(index, a, a, a); }

// The middle value is the mean, so both halves of the life fade at the same rate: 1 to 0.5 passes
// through 0.75.
void PARTICLETYPE_ALPHA2(int32_t index, double a1, double a2) { PARTICLETYPE_ALPHA3(index, a1, (a1 + a2) / 2, a2); }

void PARTICLETYPE_ALPHA3(int32_t index, double a1, double a2, double a3) {
    if (RPARTICLETYPE* t = Type(index)) {
        t->alpha1 = a1;
        t->alpha2 = a2;
        t->alpha3 = a3;
    }
}

void PARTICLETYPE_BLEND(int32_t index, bool additive) {
    if (RPARTICLETYPE* t = Type(index)) t->additive = additive;
}

// ---------------------------------------------------------------- shape sprites

void PART_CREATE_SPRITES() {
    // The flag is set only at the end, once the colour picture has been read. Until that succeeds,
    // each new system tries again; a missing mask alone is not retried.
    if (gSpritesCreated) return;
    std::string error;
    // A missing "0.bmp" has been reported by the message box of the resource
    // lookup; one that cannot be read makes no shape, without a word.
    std::unique_ptr<TBITMAP> colour = LoadPictureFile(FILE_GETEMBEDDEDRESOURCE("0.bmp"), &error);
    if (!colour) return;
    // Shape i takes its alpha from the picture numbered i + 1, and its colour from the picture all
    // shapes share. A mask that is missing or unreadable leaves that slot empty without stopping
    // the others.
    for (int32_t i = 0; i < PART_SHAPE_COUNT; ++i) {
        const std::string path = FILE_GETEMBEDDEDRESOURCE(std::to_string(i + 1) + ".bmp");
        if (!RESOURCE_FILE_EXISTS(path)) continue;
        std::unique_ptr<TBITMAP> mask = LoadPictureFile(path, &error);
        if (!mask) continue;
        CSPRITE temporary;
        temporary.CREATEFROMBITMAP(mask.get(), false, false, false, false, 32, 32, true);
        auto shape = std::make_unique<CSPRITE>();
        shape->CREATEFROMBITMAP(colour.get(), false, false, false, false, 32, 32, false);
        shape->SETALPHAFROMSPRITE(temporary);
        gShapes[static_cast<size_t>(i)] = std::move(shape);
    }
    gSpritesCreated = true;
}

bool PART_SPRITES_CREATED() { return gSpritesCreated; }

const CSPRITE* PART_SPRITE(int32_t shape) {
    return shape >= 0 && shape < PART_SHAPE_COUNT ? gShapes[static_cast<size_t>(shape)].get() : nullptr;
}

// Frees only the textures; the sprites stay, so PART_INIT_TEXTURES can make the textures again
// without reading the pictures.
void PART_FREE_TEXTURES() {
    for (auto& s : gShapes)
        if (s) s->FREETEXTURE();
}

void PART_INIT_TEXTURES() {
    for (auto& s : gShapes)
        if (s) s->INITTEXTURE();
}

// Clearing the flag as well lets the next PARTICLESYSTEM_CREATE build the shapes anew.
void PART_DESTROY_SPRITES() {
    for (auto& s : gShapes) s.reset();
    gSpritesCreated = false;
}

// ---------------------------------------------------------------- shared routines

double PART_TRI(double w) { return (w > 2 ? 4 - w : w) - 1; }

// Distribution 1 gathers values around the middle of the range, 2 gathers them at both ends, and
// anything else is uniform. An empty or reversed range gives min and draws no random number.
double MYRANDOM(double min, double max, int32_t distribution) {
    if (max <= min) return min;
    if (distribution == 1 || distribution == 2) {
        double x = 0;
        // Rejection sampling of a bell curve cut off at -3 and 3: x is kept with probability
        // exp(-x * x / 2). A draw of 0.75 makes x = 1.5, kept about 32% of the time, which
        // distribution 1 then maps to 0.75 of the range.
        for (;;) {
            x = (RANDOM_REAL() - 0.5) * 6;
            const double p = std::exp(-0.5 * x * x);
            if (RANDOM_REAL() < p) break;
        }
        if (distribution == 1) return min + (max - min) * (x + 3) / 6;
        // Swaps the halves of the curve so that its peak falls on the two ends: x = -0.6 becomes
        // 5.4 and lands at 0.9 of the range, while x = 0.6 lands at 0.1.
        if (x < 0) x += 6;
        return min + (max - min) * x / 6;
    }
    return min + (max - min) * RANDOM_REAL();
}

// Picks the colour at age 0 and later changes it only for the two modes that fade. Random colours
// must be drawn in the first branch alone, or a particle would flicker with a new colour at each
// step.
void COMPUTE_COLOR(RPARTICLE& p) {
    const RPARTICLETYPE& t = PARTICLETYPE_RECORD(p.type);
    if (p.age <= 0 || p.life <= 0) {
        switch (t.color_mode) {
            case 0:
            case 1:
            case 2:
                p.color = Colour(t.color[0]);
                break;
            case 3:
            case 4: {
                const int32_t a = ROUND_INT32(MYRANDOM(t.color[0], t.color[1], 0));
                const int32_t b = ROUND_INT32(MYRANDOM(t.color[2], t.color[3], 0));
                const int32_t c = ROUND_INT32(MYRANDOM(t.color[4], t.color[5], 0));
                p.color = t.color_mode == 3 ? COLOR_RGBTOCOLOR(COLOR_RGB(a, b, c)) : COLOR_HSVTOCOLOR(COLOR_HSV(a, b, c));
                break;
            }
            case 5:
                p.color = COLOR_MERGE(Colour(t.color[0]), Colour(t.color[1]), RANDOM_REAL());
                break;
            default:
                break;
        }
        return;
    }
    if (t.color_mode == 1) {
        const double f = std::min(double(p.age) / p.life, 1.0);
        p.color = COLOR_MERGE(Colour(t.color[0]), Colour(t.color[1]), f);
    } else if (t.color_mode == 2) {
        // Runs from 0 to 2 over the life, one unit for each pair of colours: age 75 of 100 gives
        // 1.5, which merges the second and third colours with 0.5.
        const double f = std::min(2.0 * p.age / p.life, 2.0);
        p.color = f < 1 ? COLOR_MERGE(Colour(t.color[0]), Colour(t.color[1]), f)
                        : COLOR_MERGE(Colour(t.color[1]), Colour(t.color[2]), f - 1);
    }
}

// Builds the particle without adding it to a system. The random draws happen in the written order,
// so reordering them changes which particles a given random sequence produces.
RPARTICLE CREATEPARTICLE(double x, double y, int32_t type) {
    const RPARTICLETYPE& t = PARTICLETYPE_RECORD(type);
    RPARTICLE p;
    p.alive = true;
    p.type = type;
    p.x = p.xprevious = x;
    p.y = p.yprevious = y;
    p.speed = MYRANDOM(t.speed_min, t.speed_max, 0);
    p.direction = MYRANDOM(t.direction_min, t.direction_max, 0);
    p.angle = MYRANDOM(t.orientation_min, t.orientation_max, 0);
    // May round to 0; such a particle is not drawn and dies at the next update.
    p.life = ROUND_INT32(MYRANDOM(t.life_min, t.life_max, 0));
    p.age = 0;
    // Must follow the setting of type, life and age, which COMPUTE_COLOR reads.
    COMPUTE_COLOR(p);
    p.alpha = t.alpha1;
    p.size = MYRANDOM(t.size_min, t.size_max, 0);
    p.image_offset = t.random_image ? static_cast<int32_t>(RANDOM_BELOW(10000)) : 0;
    // Gives each particle its own phase in the wiggle waves, so that particles born together do
    // not swing in step.
    p.wiggle_seed = static_cast<int32_t>(RANDOM_BELOW(100000));
    return p;
}

// Degrees run counter-clockwise while y grows downwards, hence the minus sign: direction 90 with
// length 2 gives about (0, -2), which is up.
void DIRECTION_TO_VECTOR(double direction, double length, double& vx, double& vy) {
    vx = std::cos(direction * kPi / 180) * length;
    vy = -length * std::sin(direction * kPi / 180);
}

// The inverse of DIRECTION_TO_VECTOR, with the direction brought into 0 up to 360. The vector (1,
// 1) points down and right: atan2 gives 45, so the direction is 315. A zero vector gives direction
// 0, so a particle brought to a halt this way loses its former heading.
void VECTOR_TO_DIRECTION(double vx, double vy, double& direction, double& length) {
    if (vx == 0) {
        direction = vy > 0 ? 270 : vy < 0 ? 90 : 0;
    } else {
        const double a = std::atan2(vy, vx) * 180 / kPi;
        direction = a > 0 ? 360 - a : -a;
    }
    direction = direction - 360 * std::floor(direction / 360);
    length = std::sqrt(vx * vx + vy * vy);
}

// ---------------------------------------------------------------- systems

int32_t PSCOUNT() { return static_cast<int32_t>(PARTSYSTEMS.size()); }

RPARTICLESYSTEM* PARTICLESYSTEM_DATA(int32_t id) {
    return PARTICLESYSTEM_EXISTS(id) ? &PARTSYSTEMS[static_cast<size_t>(id)] : nullptr;
}

// Makes the shape images first, so they are ready before anything is drawn; a failure there does
// not stop the system from being made. A free slot is reused before the array grows.
int32_t PARTICLESYSTEM_CREATE() {
    PART_CREATE_SPRITES();
    size_t index = 0;
    while (index < PARTSYSTEMS.size() && PARTSYSTEMS[index].exists) ++index;
    if (index == PARTSYSTEMS.size()) PARTSYSTEMS.emplace_back();
    PARTSYSTEMS[index].exists = true;
    PARTICLESYSTEM_CLEAR(static_cast<int32_t>(index));
    return static_cast<int32_t>(index);
}

bool PARTICLESYSTEM_EXISTS(int32_t id) {
    return id >= 0 && id < PSCOUNT() && PARTSYSTEMS[static_cast<size_t>(id)].exists;
}

// Drops the particles, emitters and region modifiers together with the settings. The number stays
// in use, so exists is set again on the fresh record.
void PARTICLESYSTEM_CLEAR(int32_t id) {
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr) return;
    RPARTICLESYSTEM fresh;
    fresh.exists = true;
    *s = std::move(fresh);
}

void PARTICLESYSTEM_DESTROY(int32_t id) {
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr) return;
    PARTICLESYSTEM_CLEAR(id);
    // Must come after the clear, which sets exists to true. The pointer is still good because the
    // clear assigns into the same slot.
    s->exists = false;
}

void PARTICLESYSTEM_DESTROYALL() { PARTSYSTEMS.clear(); }

void PARTICLESYSTEM_DRAWORDER(int32_t id, bool oldToNew) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) s->old_to_new = oldToNew;
}
void PARTICLESYSTEM_DEPTH(int32_t id, double depth) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) s->depth = depth;
}
void PARTICLESYSTEM_POSITION(int32_t id, double x, double y) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) {
        s->x = x;
        s->y = y;
    }
}
void PARTICLESYSTEM_AUTOMATICUPDATE(int32_t id, bool on) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) s->automatic_update = on;
}
void PARTICLESYSTEM_AUTOMATICDRAW(int32_t id, bool on) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) s->automatic_draw = on;
}

// The request is met whole or not at all. An unknown system, an unknown type or a count below 1 is
// ignored silently; only a full system is logged. The particle array may move, so references into
// it end here.
void PARTICLESYSTEM_PARTICLES_CREATE(int32_t id, double x, double y, int32_t type, int64_t number) {
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr || !PARTICLETYPE_EXISTS(type) || number < 1 || !RoomFor(*s, number)) return;
    // Grow by at least 100 (or the whole request at once) so that a stream
    // of single particles does not reallocate every step.
    const size_t need = s->particles.size() + static_cast<size_t>(number);
    // With 10 particles and a capacity of 10, one more reserves 110; with 1000 of 1000 it reserves
    // 1500, the half-again growth taking over from the fixed 100.
    if (s->particles.capacity() < need)
        s->particles.reserve(std::max({need, s->particles.size() + 100, s->particles.capacity() * 3 / 2}));
    for (int64_t i = 0; i < number; ++i) s->particles.push_back(CREATEPARTICLE(x, y, type));
}

// The colour is set after creation and lasts only for types whose colour mode does not fade:
// COMPUTE_COLOR overwrites it at the next update in modes 1 and 2. After a refused request the
// loop finds nothing to colour.
void PARTICLESYSTEM_PARTICLES_CREATE_COLOR(int32_t id, double x, double y, int32_t type, TGRAPHICSCOLOR color,
                                           int64_t number) {
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr) return;
    const size_t before = s->particles.size();
    PARTICLESYSTEM_PARTICLES_CREATE(id, x, y, type, number);
    for (size_t i = before; i < s->particles.size(); ++i) s->particles[i].color = color;
}

void PARTICLESYSTEM_PARTICLES_CLEAR(int32_t id) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) {
        // clear alone would keep the memory; the shrink asks for it to be given back.
        s->particles.clear();
        s->particles.shrink_to_fit();
    }
}

int32_t PARTICLESYSTEM_PARTICLES_COUNT(int32_t id) {
    const RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    return s == nullptr ? 0 : static_cast<int32_t>(s->particles.size());
}

// ---------------------------------------------------------------- emitters

bool PARTICLESYSTEM_EMITTER_EXISTS(int32_t id, int32_t em) {
    const RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    return s != nullptr && em >= 0 && static_cast<size_t>(em) < s->emitters.size() &&
           s->emitters[static_cast<size_t>(em)].exists;
}

namespace {
REMITTER* Emitter(int32_t id, int32_t em) {
    return PARTICLESYSTEM_EMITTER_EXISTS(id, em) ? &PARTSYSTEMS[size_t(id)].emitters[size_t(em)] : nullptr;
}
}  // namespace

int32_t PARTICLESYSTEM_EMITTER_CREATE(int32_t id) {
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr) return -1;
    size_t index = 0;
    while (index < s->emitters.size() && s->emitters[index].exists) ++index;
    if (index == s->emitters.size()) s->emitters.emplace_back();
    // A reused slot still holds the old emitter's region and stream, so it is reset before use.
    s->emitters[index] = REMITTER{};
    s->emitters[index].exists = true;
    return static_cast<int32_t>(index);
}

void PARTICLESYSTEM_EMITTER_DESTROY(int32_t id, int32_t em) {
    // Only the flag falls, so the numbers of the other emitters do not shift; the update skips the
    // slot.
    if (REMITTER* e = Emitter(id, em)) e->exists = false;
}

void PARTICLESYSTEM_EMITTER_DESTROYALL(int32_t id) {
    if (RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id)) s->emitters.clear();
}

void PARTICLESYSTEM_EMITTER_CLEAR(int32_t id, int32_t em) {
    if (REMITTER* e = Emitter(id, em)) {
        *e = REMITTER{};
        e->exists = true;
    }
}

void PARTICLESYSTEM_EMITTER_REGION(int32_t id, int32_t em, double xmin, double xmax, double ymin, double ymax,
                                   int32_t shape, int32_t distribution) {
    if (REMITTER* e = Emitter(id, em)) {
        e->xmin = xmin;
        e->xmax = xmax;
        e->ymin = ymin;
        e->ymax = ymax;
        e->shape = shape;
        e->distribution = distribution;
    }
}

// Places each particle at a random point of the emitter's region. A negative number makes one
// particle with a chance of one in that many; 0 makes none. Room for the whole burst is checked
// first, so a burst is not cut short halfway.
void PARTICLESYSTEM_EMITTER_BURST(int32_t id, int32_t em, int32_t type, int32_t number) {
    const REMITTER* e = Emitter(id, em);
    if (e == nullptr) return;
    int64_t count = number;
    if (count < 0) {
        if (!OneInChance(number)) return;
        count = 1;
    }
    RPARTICLESYSTEM& s = PARTSYSTEMS[static_cast<size_t>(id)];
    if (count < 1 || !RoomFor(s, count)) return;
    // A copy: the region stays as it was for the whole burst.
    const REMITTER region = *e;
    for (int64_t i = 0; i < count; ++i) {
        double xr = 0, yr = 0;
        // Points are drawn in a unit square and drawn again until they fall inside the shape: 1 is
        // the inscribed circle, 2 the diamond, and other values need no test. Scaling to the
        // region afterwards turns the circle into an ellipse.
        for (;;) {
            xr = MYRANDOM(0, 1, region.distribution);
            yr = MYRANDOM(0, 1, region.distribution);
            // With both coordinates gathered at the ends, the points would crowd into the corners.
            // Redrawing one of them evenly spreads them along the edges instead.
            if (region.distribution == 2 && region.shape != 3) {
                if (RANDOM_REAL() < 0.5)
                    xr = MYRANDOM(0, 1, 0);
                else
                    yr = MYRANDOM(0, 1, 0);
            }
            if (region.shape == 1 && (xr - 0.5) * (xr - 0.5) + (yr - 0.5) * (yr - 0.5) > 0.25) continue;
            if (region.shape == 2 && std::fabs(xr - 0.5) + std::fabs(yr - 0.5) > 0.5) continue;
            break;
        }
        const double x = region.xmin + (region.xmax - region.xmin) * xr;
        // Shape 3 is a line: y uses x's fraction, so 0.25 in a region of 0..100 by 0..40 gives the
        // point (25, 10).
        const double y = region.ymin + (region.ymax - region.ymin) * (region.shape == 3 ? xr : yr);
        PARTICLESYSTEM_PARTICLES_CREATE(id, x, y, type, 1);
    }
}

// Only stores the stream; the update then bursts it at every step until the number is set to 0.
void PARTICLESYSTEM_EMITTER_STREAM(int32_t id, int32_t em, int32_t type, int32_t number) {
    if (REMITTER* e = Emitter(id, em)) {
        e->stream_type = type;
        e->stream_number = number;
    }
}

// ---------------------------------------------------------------- update

void PARTICLESYSTEM_UPDATE(int32_t id) {
    if (!PARTICLESYSTEM_EXISTS(id)) return;
    // The record is looked up again after every call that may add systems
    // or particles (none adds systems, but the particle array may move).
    auto sys = [id]() -> RPARTICLESYSTEM& { return PARTSYSTEMS[static_cast<size_t>(id)]; };

    // 1. Life: age, death and step spawning.
    const size_t present = sys().particles.size();
    for (size_t i = 0; i < present; ++i) {
        RPARTICLE& p = sys().particles[i];
        ++p.age;
        const RPARTICLETYPE& t = PARTICLETYPE_RECORD(p.type);
        // Copied because a spawn may reallocate the array and leave p dangling; for the same
        // reason the alive test below goes through the index. The reference t stays good, since
        // nothing here adds types.
        const double x = p.x, y = p.y;
        // A dying particle spawns its death particles but no step particles.
        if (p.age >= p.life) {
            p.alive = false;
            const int64_t n = SpawnCount(t.death_number);
            if (n > 0) PARTICLESYSTEM_PARTICLES_CREATE(id, x, y, t.death_type, n);
        }
        if (sys().particles[i].alive) {
            const int64_t n = SpawnCount(t.step_number);
            if (n > 0) PARTICLESYSTEM_PARTICLES_CREATE(id, x, y, t.step_type, n);
        }
    }
    // Waits until the loop is over, because erasing inside it would shift the indexes still to be
    // visited.
    RemoveDead(sys());

    RPARTICLESYSTEM& s = sys();
    // 2. Motion.
    const bool anyAttractor = !s.attractors.empty();
    // The gravity vector of the last type seen (particles of one type come
    // in runs), so that it is not recomputed for every particle.
    int32_t gravityType = INT32_MIN;
    double gx = 0, gy = 0;
    for (RPARTICLE& p : s.particles) {
        const RPARTICLETYPE& t = PARTICLETYPE_RECORD(p.type);
        if (p.type != gravityType) {
            gravityType = p.type;
            DIRECTION_TO_VECTOR(t.gravity_direction, t.gravity_amount, gx, gy);
        }
        p.xprevious = p.x;
        p.yprevious = p.y;
        p.speed += t.speed_increase;
        if (p.speed < 0) p.speed = 0;
        p.direction += t.direction_increase;
        p.angle += t.orientation_increase;
        double dx = 0, dy = 0;
        // Speed and direction become a vector only when something must be added to it; otherwise
        // the costly conversion there and back is skipped.
        if (t.gravity_amount != 0 || anyAttractor) {
            double vx = 0, vy = 0;
            DIRECTION_TO_VECTOR(p.direction, p.speed, vx, vy);
            if (t.gravity_amount != 0) {
                vx += gx;
                vy += gy;
            }
            if (anyAttractor) APPLYATTRACTORS(s, p, vx, vy, dx, dy);
            VECTOR_TO_DIRECTION(vx, vy, p.direction, p.speed);
        }
        // Direction swings over 24 steps and speed over 20, with different seed factors, so the
        // two do not move together. The wiggle shapes only this step's movement and is not stored
        // in the particle.
        const int64_t age = p.age, seed = p.wiggle_seed;
        const double w1 = PART_TRI(double((age + 3 * seed) % 24) / 6);
        const double w2 = PART_TRI(double((age + 4 * seed) % 20) / 5);
        double mx = 0, my = 0;
        DIRECTION_TO_VECTOR(p.direction + t.direction_wiggle * w1, p.speed + t.speed_wiggle * w2, mx, my);
        // dx and dy shift the position directly and leave the speed and direction for later steps
        // alone.
        p.x += mx + dx;
        p.y += my + dy;
    }

    // 3-5. The region modifiers (destroyed slots still count).
    if (!s.deflectors.empty()) HANDLEDEFLECTORS(s);
    if (!s.changers.empty()) HANDLECHANGERS(s);
    if (!s.destroyers.empty()) {
        HANDLEDESTROYERS(s);
        // Done before the shape pass, so that it runs over the remaining particles only.
        RemoveDead(s);
    }

    // 6. Shape: size, colour, alpha.
    for (RPARTICLE& p : s.particles) {
        const RPARTICLETYPE& t = PARTICLETYPE_RECORD(p.type);
        p.size += t.size_increase;
        if (p.size < 0) p.size = 0;
        COMPUTE_COLOR(p);
        // The same 0 to 2 scale as in the three-colour fade: at age 75 of 100, f is 1.5 and the
        // alpha is half alpha2 and half alpha3. A life of 0 or less takes alpha2.
        const double f = p.life > 0 ? 2.0 * p.age / p.life : 1.0;
        p.alpha = f < 1 ? (1 - f) * t.alpha1 + f * t.alpha2 : (f - 1) * t.alpha3 + (2 - f) * t.alpha2;
    }

    // 7. Streams.
    const size_t emitters = sys().emitters.size();
    for (size_t e = 0; e < emitters; ++e) {
        const REMITTER& em = sys().emitters[e];
        if (em.exists && em.stream_number != 0)
            PARTICLESYSTEM_EMITTER_BURST(id, static_cast<int32_t>(e), em.stream_type, em.stream_number);
    }
}

void PARTICLESYSTEM_UPDATEALL() {
    // Systems with automatic updating off are passed over; they advance only when
    // PARTICLESYSTEM_UPDATE is called for them.
    const int32_t count = PSCOUNT();
    for (int32_t id = 0; id < count; ++id)
        if (PARTICLESYSTEM_EXISTS(id) && PARTSYSTEMS[static_cast<size_t>(id)].automatic_update)
            PARTICLESYSTEM_UPDATE(id);
}

// ---------------------------------------------------------------- drawing

void PARTICLESYSTEM_DRAW(int32_t id) {
    const RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    if (s == nullptr) return;
    // Particles are drawn with interpolation on whatever the current setting; the old setting is
    // restored for later drawing.
    const bool interpolation = GRAPHICS().D3DGetTextureInterpolation();
    GR_D3D_SET_TEXTURE_INTERPOLATION(true);
    if (s->old_to_new) {
        for (const RPARTICLE& p : s->particles) DrawParticle(p, s->x, s->y);
    } else {
        // Backwards through the array, so the newest are painted first and the oldest end up on
        // top.
        for (auto it = s->particles.rbegin(); it != s->particles.rend(); ++it) DrawParticle(*it, s->x, s->y);
    }
    GR_D3D_SET_TEXTURE_INTERPOLATION(interpolation);
}

// Starts a walk over the depths from the largest down, which PARTICLESYSTEM_NEXTDEPTH continues.
// The flag lets the first candidate win whatever its depth, so the result does not hinge on how
// PART_NO_DEPTH compares.
double PARTICLESYSTEM_LARGESTDEPTH() {
    double best = PART_NO_DEPTH;
    bool any = false;
    for (const RPARTICLESYSTEM& s : PARTSYSTEMS)
        if (DrawsAutomatically(s) && (!any || s.depth > best)) {
            best = s.depth;
            any = true;
        }
    return best;
}

double PARTICLESYSTEM_NEXTDEPTH(double depth) {
    double best = PART_NO_DEPTH;
    bool any = false;
    // Strictly less, so passing each result back in always goes down and ends with PART_NO_DEPTH:
    // depths 10, 5, 5 give 10, then 5, then none.
    for (const RPARTICLESYSTEM& s : PARTSYSTEMS)
        if (DrawsAutomatically(s) && s.depth < depth && (!any || s.depth > best)) {
            best = s.depth;
            any = true;
        }
    return best;
}

void PARTICLESYSTEM_DRAWDEPTH(double depth) {
    const int32_t count = PSCOUNT();
    for (int32_t id = 0; id < count; ++id) {
        const RPARTICLESYSTEM& s = PARTSYSTEMS[static_cast<size_t>(id)];
        // Depths less than 0.01 apart count as equal; systems sharing a depth are drawn in the
        // order of their numbers.
        if (DrawsAutomatically(s) && std::fabs(s.depth - depth) < 0.01) PARTICLESYSTEM_DRAW(id);
    }
}

}  // namespace tarvo
