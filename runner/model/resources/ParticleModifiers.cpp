// Attractors, destroyers, deflectors and changers of a particle system: their
// slot tables and what each does to the particles during an update.
#include <cmath>
#include <vector>

#include "resources/Particle.h"

namespace tarvo {

namespace {

// The four kinds share their table operations: ids are slot indices, a
// destroyed slot stays (and still counts as a slot) until a creation reuses
// it, and "destroy all" empties the table.
template <class T> std::vector<T>* Table(int32_t id, std::vector<T> RPARTICLESYSTEM::*member) {
    // The result points into the system's own record, so writes through it change the live table;
    // null means the system does not exist.
    RPARTICLESYSTEM* s = PARTICLESYSTEM_DATA(id);
    return s == nullptr ? nullptr : &(s->*member);
}

// Every public call below that takes an index reaches its slot through here. An unknown system, a
// negative index, an index past the end and a destroyed slot all give null, and the caller then
// does nothing. The pointer goes stale once a creation appends to the same table, so it must not
// be kept across calls.
template <class T> T* Slot(int32_t id, int32_t index, std::vector<T> RPARTICLESYSTEM::*member) {
    std::vector<T>* table = Table(id, member);
    if (table == nullptr || index < 0 || static_cast<size_t>(index) >= table->size()) return nullptr;
    T& slot = (*table)[static_cast<size_t>(index)];
    return slot.exists ? &slot : nullptr;
}

// Takes the lowest free slot: with slots 0, 1 and 2 and slot 1 destroyed, the next creation
// returns 1 and the one after it 3. Returns -1 when the system does not exist.
template <class T> int32_t Create(int32_t id, std::vector<T> RPARTICLESYSTEM::*member) {
    std::vector<T>* table = Table(id, member);
    if (table == nullptr) return -1;
    size_t index = 0;
    while (index < table->size() && (*table)[index].exists) ++index;
    // Growing only when no free slot was found keeps the indices already handed out valid. The
    // reset that follows matters for a reused slot, which still holds the values of its former
    // owner.
    if (index == table->size()) table->emplace_back();
    (*table)[index] = T{};
    (*table)[index].exists = true;
    return static_cast<int32_t>(index);
}

// Only the flag drops; erasing the element would shift the later ones and change their ids.
template <class T> void Destroy(int32_t id, int32_t index, std::vector<T> RPARTICLESYSTEM::*member) {
    if (T* slot = Slot(id, index, member)) slot->exists = false;
}

// After this, ids start again from 0, so an old index may come to name a newly created entry.
template <class T> void DestroyAll(int32_t id, std::vector<T> RPARTICLESYSTEM::*member) {
    if (std::vector<T>* table = Table(id, member)) table->clear();
}

template <class T> void Clear(int32_t id, int32_t index, std::vector<T> RPARTICLESYSTEM::*member) {
    if (T* slot = Slot(id, index, member)) {
        *slot = T{};
        // The default record has exists false, so without this line clearing would also free the
        // slot.
        slot->exists = true;
    }
}

// A region takes part only with a positive width and height.
template <class R> bool Active(const R& r) { return r.exists && r.xmin < r.xmax && r.ymin < r.ymax; }

// All four edges belong to the box.
template <class R> bool InBox(const R& r, const RPARTICLE& p) {
    return r.xmin <= p.x && p.x <= r.xmax && r.ymin <= p.y && p.y <= r.ymax;
}

// Shape 1 ellipse, 2 diamond; any other shape is the box alone (the caller
// has tested the box).
template <class R> bool InShape(const R& r, const RPARTICLE& p, int32_t shape) {
    if (shape != 1 && shape != 2) return true;
    // Scales the offset from the centre so that the box spans -1 to 1 on both axes. The divisions
    // need a positive width and height, which callers ensure by testing Active first. In a box of
    // 0..100 by 0..50, the point (90, 45) gives 0.8 and 0.8: the ellipse sum is 1.28 and the
    // diamond sum 1.6, so it lies outside both.
    const double nx = (p.x - (r.xmin + r.xmax) / 2) * 2 / (r.xmax - r.xmin);
    const double ny = (p.y - (r.ymin + r.ymax) / 2) * 2 / (r.ymax - r.ymin);
    return shape == 1 ? nx * nx + ny * ny <= 1 : std::fabs(nx) + std::fabs(ny) <= 1;
}

}  // namespace

// ---------------------------------------------------------------- attractors

int32_t PARTICLESYSTEM_ATTRACTOR_CREATE(int32_t id) { return Create(id, &RPARTICLESYSTEM::attractors); }
bool PARTICLESYSTEM_ATTRACTOR_EXISTS(int32_t id, int32_t index) {
    return Slot(id, index, &RPARTICLESYSTEM::attractors) != nullptr;
}
void PARTICLESYSTEM_ATTRACTOR_DESTROY(int32_t id, int32_t index) {
    Destroy(id, index, &RPARTICLESYSTEM::attractors);
}
void PARTICLESYSTEM_ATTRACTOR_DESTROYALL(int32_t id) { DestroyAll(id, &RPARTICLESYSTEM::attractors); }
void PARTICLESYSTEM_ATTRACTOR_CLEAR(int32_t id, int32_t index) { Clear(id, index, &RPARTICLESYSTEM::attractors); }

void PARTICLESYSTEM_ATTRACTOR_POSITION(int32_t id, int32_t index, double x, double y) {
    if (RATTRACTOR* a = Slot(id, index, &RPARTICLESYSTEM::attractors)) {
        a->x = x;
        a->y = y;
    }
}

// A negative force pushes particles away; a force or distance of 0 leaves the attractor without
// effect.
void PARTICLESYSTEM_ATTRACTOR_FORCE(int32_t id, int32_t index, double force, double distance, int32_t kind,
                                    bool additive) {
    if (RATTRACTOR* a = Slot(id, index, &RPARTICLESYSTEM::attractors)) {
        a->force = force;
        a->distance = distance;
        a->kind = kind;
        a->additive = additive;
    }
}

void APPLYATTRACTORS(const RPARTICLESYSTEM& system, const RPARTICLE& p, double& vx, double& vy, double& dx,
                     double& dy) {
    // The particle itself is not moved here, so all attractors measure from the same position and
    // their pulls simply add up.
    for (const RATTRACTOR& a : system.attractors) {
        if (!a.exists) continue;
        const double ax = a.x - p.x, ay = a.y - p.y;
        const double d = std::sqrt(ax * ax + ay * ay);
        // A particle exactly on the attractor has no direction to be pulled in, and going on would
        // divide by zero.
        if (a.distance < d || d == 0 || a.force == 0 || a.distance == 0) continue;
        // The unit vector towards the attractor times the force: an offset of (30, 40) is 50 away,
        // so force 10 gives (6, 8).
        double fx = ax * a.force / d, fy = ay * a.force / d;
        if (a.kind == 1 || a.kind == 2) {
            // The pull fades to 0 at the full distance. With distance 100 and the particle 50
            // away, k is 0.5 for linear and 0.25 for quadratic. Other kinds keep the full force
            // throughout.
            double k = (a.distance - d) / a.distance;
            if (a.kind == 2) k *= k;
            fx *= k;
            fy *= k;
        }
        if (a.additive) {
            vx += fx;
            vy += fy;
        } else {
            dx += fx;
            dy += fy;
        }
    }
}

// ---------------------------------------------------------------- destroyers

int32_t PARTICLESYSTEM_DESTROYER_CREATE(int32_t id) { return Create(id, &RPARTICLESYSTEM::destroyers); }
bool PARTICLESYSTEM_DESTROYER_EXISTS(int32_t id, int32_t index) {
    return Slot(id, index, &RPARTICLESYSTEM::destroyers) != nullptr;
}
void PARTICLESYSTEM_DESTROYER_DESTROY(int32_t id, int32_t index) {
    Destroy(id, index, &RPARTICLESYSTEM::destroyers);
}
void PARTICLESYSTEM_DESTROYER_DESTROYALL(int32_t id) { DestroyAll(id, &RPARTICLESYSTEM::destroyers); }
void PARTICLESYSTEM_DESTROYER_CLEAR(int32_t id, int32_t index) { Clear(id, index, &RPARTICLESYSTEM::destroyers); }

// Bounds are stored as given, not sorted: xmin 50 with xmax 10 makes the region inactive.
void PARTICLESYSTEM_DESTROYER_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax,
                                     int32_t shape) {
    if (RDESTROYER* d = Slot(id, index, &RPARTICLESYSTEM::destroyers)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
        d->shape = shape;
    }
}

// Hit particles are only marked dead; the vector keeps its size, so the loops over it stay valid.
void HANDLEDESTROYERS(RPARTICLESYSTEM& system) {
    for (const RDESTROYER& d : system.destroyers) {
        // An unknown shape switches the destroyer off, whereas a changer with one acts on its
        // whole box.
        if (!Active(d) || d.shape < 0 || d.shape > 2) continue;
        for (RPARTICLE& p : system.particles)
            if (InBox(d, p) && InShape(d, p, d.shape)) p.alive = false;
    }
}

// ---------------------------------------------------------------- deflectors

int32_t PARTICLESYSTEM_DEFLECTOR_CREATE(int32_t id) { return Create(id, &RPARTICLESYSTEM::deflectors); }
bool PARTICLESYSTEM_DEFLECTOR_EXISTS(int32_t id, int32_t index) {
    return Slot(id, index, &RPARTICLESYSTEM::deflectors) != nullptr;
}
void PARTICLESYSTEM_DEFLECTOR_DESTROY(int32_t id, int32_t index) {
    Destroy(id, index, &RPARTICLESYSTEM::deflectors);
}
void PARTICLESYSTEM_DEFLECTOR_DESTROYALL(int32_t id) { DestroyAll(id, &RPARTICLESYSTEM::deflectors); }
void PARTICLESYSTEM_DEFLECTOR_CLEAR(int32_t id, int32_t index) { Clear(id, index, &RPARTICLESYSTEM::deflectors); }

void PARTICLESYSTEM_DEFLECTOR_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax) {
    if (RDEFLECTOR* d = Slot(id, index, &RPARTICLESYSTEM::deflectors)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
    }
}

void PARTICLESYSTEM_DEFLECTOR_KIND(int32_t id, int32_t index, int32_t kind) {
    if (RDEFLECTOR* d = Slot(id, index, &RPARTICLESYSTEM::deflectors)) d->kind = kind;
}

void PARTICLESYSTEM_DEFLECTOR_FRICTION(int32_t id, int32_t index, double friction) {
    if (RDEFLECTOR* d = Slot(id, index, &RPARTICLESYSTEM::deflectors)) d->friction = friction;
}

// Deflectors act in slot order, and each tests the position the earlier ones left, so overlapping
// regions can turn a particle more than once in a step.
void HANDLEDEFLECTORS(RPARTICLESYSTEM& system) {
    for (const RDEFLECTOR& d : system.deflectors) {
        if (!Active(d)) continue;
        for (RPARTICLE& p : system.particles) {
            if (!InBox(d, p)) continue;
            // Mirrored about the position before this step's motion: a
            // particle that entered is sent back out as far as it went in.
            if (d.kind == 1) {
                // Reverses the horizontal part of the motion: 30 becomes 150, while 200 becomes
                // -20 and is wrapped to 340.
                p.direction = 180 - p.direction;
                if (p.direction < 0) p.direction += 360;
                // With xprevious 10 and x 14, the particle ends at 6.
                p.x = p.xprevious - (p.x - p.xprevious);
            } else {
                // Any kind but 1 reverses the vertical part: 30 becomes 330.
                p.direction = 360 - p.direction;
                p.y = p.yprevious - (p.y - p.yprevious);
            }
            // Friction is a fixed amount taken from the speed at each hit, not a factor. The clamp
            // stops a slow particle from getting a negative speed, which would send it backwards.
            p.speed -= d.friction;
            if (p.speed < 0) p.speed = 0;
        }
    }
}

// ---------------------------------------------------------------- changers

int32_t PARTICLESYSTEM_CHANGER_CREATE(int32_t id) { return Create(id, &RPARTICLESYSTEM::changers); }
bool PARTICLESYSTEM_CHANGER_EXISTS(int32_t id, int32_t index) {
    return Slot(id, index, &RPARTICLESYSTEM::changers) != nullptr;
}
void PARTICLESYSTEM_CHANGER_DESTROY(int32_t id, int32_t index) { Destroy(id, index, &RPARTICLESYSTEM::changers); }
void PARTICLESYSTEM_CHANGER_DESTROYALL(int32_t id) { DestroyAll(id, &RPARTICLESYSTEM::changers); }
void PARTICLESYSTEM_CHANGER_CLEAR(int32_t id, int32_t index) { Clear(id, index, &RPARTICLESYSTEM::changers); }

void PARTICLESYSTEM_CHANGER_REGION(int32_t id, int32_t index, double xmin, double xmax, double ymin, double ymax,
                                   int32_t shape) {
    if (RCHANGER* c = Slot(id, index, &RPARTICLESYSTEM::changers)) {
        c->xmin = xmin;
        c->xmax = xmax;
        c->ymin = ymin;
        c->ymax = ymax;
        c->shape = shape;
    }
}

// Both types start as -1, and a changer whose target type does not exist changes nothing.
void PARTICLESYSTEM_CHANGER_TYPES(int32_t id, int32_t index, int32_t fromType, int32_t toType) {
    if (RCHANGER* c = Slot(id, index, &RPARTICLESYSTEM::changers)) {
        c->from_type = fromType;
        c->to_type = toType;
    }
}

void PARTICLESYSTEM_CHANGER_KIND(int32_t id, int32_t index, int32_t kind) {
    if (RCHANGER* c = Slot(id, index, &RPARTICLESYSTEM::changers)) c->kind = kind;
}

// Changers run in slot order and see the types already changed in this step: where regions
// overlap, a 1 to 2 changer followed by a 2 to 3 changer takes a particle from 1 to 3 at once.
void HANDLECHANGERS(RPARTICLESYSTEM& system) {
    for (const RCHANGER& c : system.changers) {
        if (!Active(c)) continue;
        for (RPARTICLE& p : system.particles) {
            if (!InBox(c, p) || !InShape(c, p, c.shape) || p.type != c.from_type) continue;
            if (!PARTICLETYPE_EXISTS(c.to_type)) continue;
            // A whole new particle is made whatever the kind, so the kind does not affect which
            // random values are drawn. Changing that would alter seeded runs.
            const RPARTICLE fresh = CREATEPARTICLE(p.x, p.y, c.to_type);
            // Needed for the two partial kinds below, which copy only some fields from the new
            // particle.
            p.type = c.to_type;
            if (c.kind == 0) {
                // Replaces the full record, age and life included, so the particle starts over as
                // the new type.
                p = fresh;
            } else if (c.kind == 1) {
                // Takes over the look alone; position, motion, age and life carry on.
                p.color = fresh.color;
                p.alpha = fresh.alpha;
                p.size = fresh.size;
                p.image_offset = fresh.image_offset;
                p.angle = fresh.angle;
            } else {
                // Any kind other than 0 and 1 lands here: the old look, age and life stay under
                // the new type.
                p.speed = fresh.speed;
                p.direction = fresh.direction;
            }
        }
    }
}

}  // namespace tarvo
