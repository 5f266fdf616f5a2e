/*
 * Answers collision, distance and counting queries over the instances of the current room, and
 * carries out the actions that move, bounce, create, destroy and change them. The queries that
 * take an `obj` share one walker, findCandidate, which turns an object index, an instance id or
 * COMMAND_ALL into candidates for a lambda. Tests at another place move the instance there with
 * withSelfAt and put it back, and the contact, outside and bounce actions build on them through
 * placeFree. Destroying and changing only mark the old instance; it stays in the list for the time
 * being.
 */
#include "commands/Commands.h"

#include <cmath>
#include <string>

#include "instances/Instance.h"
#include "lang/Errors.h"
#include "objects/Object.h"
#include "run/EventWalk.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {

namespace {

// Splits the meaning of an `obj` argument: from this value up it is an instance id, below it an
// object index.
constexpr int32_t kFirstInstanceId = 100000;
constexpr double kPi = 3.14159265358979323846;

// Nearest integer, halves to the even neighbour (the default rounding mode).
double roundEven(double v) { return std::nearbyint(v); }

// Calls `visit` on each candidate of `obj` in order until it answers true;
// returns that candidate. Walks by index: nothing here changes the lists,
// but a visit may run code that appends to them.
template <typename F>
CINSTANCE* findCandidate(int32_t obj, F&& visit) {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return nullptr;
    if (obj == COMMAND_ALL) {
        // The count is read again on each pass, so instances appended by a visit are walked as
        // well.
        for (int32_t k = 0; k < room->INSTANCECOUNT(); ++k)
            if (CINSTANCE* i = room->GETINSTANCE(k); i != nullptr && visit(i)) return i;
        return nullptr;
    }
    if (obj >= kFirstInstanceId) {
        // The first instance with that id in list order is the candidate. A
        // changed instance leaves its marked predecessor, with the same id,
        // ahead of the new one until the step ends: the queries skip it, so
        // until then the id finds nothing.
        for (int32_t k = 0; k < room->INSTANCECOUNT(); ++k) {
            CINSTANCE* i = room->GETINSTANCE(k);
            if (i != nullptr && i->id == obj) return visit(i) ? i : nullptr;
        }
        return nullptr;
    }
    // COMMAND_ALL was handled above, so a negative value here names nothing.
    if (obj < 0) return nullptr;
    for (int32_t k = 0; k < room->OBJ_NUMBER_RECURSIVE(obj); ++k)
        if (CINSTANCE* i = room->OBJ_INSTANCE_RECURSIVE(obj, k); i != nullptr && visit(i)) return i;
    return nullptr;
}

// The cheap rejection COLLISION_INSTANCE starts with, done here first so the
// walks over a whole room cost one inline comparison per far instance.
bool boxesOverlap(const CINSTANCE& a, const CINSTANCE& b) {
    // The edges are inclusive: a right edge of 10 meets a left edge of 10 (11 > 10) but not one of
    // 11. The sum is made in 64 bits because adding 1 to the largest int32_t would overflow.
    const auto past = [](int32_t edge) { return static_cast<int64_t>(edge) + 1; };
    return past(a.bbox_right) > b.bbox_left && past(b.bbox_right) > a.bbox_left && past(a.bbox_bottom) > b.bbox_top &&
           past(b.bbox_bottom) > a.bbox_top;
}

bool meets(const CINSTANCE& candidate, const CINSTANCE& self) {
    return boxesOverlap(candidate, self) && candidate.COLLISION_INSTANCE(self, true);
}

// Self stands at (x, y) while `test` runs, and is put back afterwards.
template <typename F>
auto withSelfAt(CINSTANCE* self, double x, double y, F&& test) {
    // The old place is kept as plain numbers and the result is taken before the move back, so
    // `test` must return a value that stays valid once self has left (x, y).
    const double oldX = self->x, oldY = self->y;
    self->SETPOSITION(x, y);
    auto result = test();
    self->SETPOSITION(oldX, oldY);
    return result;
}

// The first instance of the room, not marked, that `self` meets; only solid
// ones when `solidOnly`.
CINSTANCE* firstMet(const CINSTANCE& self, bool solidOnly) {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return nullptr;
    for (CINSTANCE* i : room->INSTANCES().ITEMS()) {
        if (solidOnly && !i->solid) continue;
        if (meets(*i, self)) return i;
    }
    return nullptr;
}

// Chooses what blocks a movement: with `all` any instance met, otherwise only solid ones.
bool placeFree(CINSTANCE* self, double x, double y, bool all) {
    return all ? COMMAND_ISEMPTY(self, x, y) : COMMAND_ISFREE(self, x, y);
}

// The step count of move to contact and move outside.
int64_t stepCount(double maxdist) {
    // Written as a negation so that NaN, like zero and negative distances, gives the default of
    // 1000 steps.
    if (!(maxdist > 0)) return 1000;
    // The limit keeps the cast in range for huge or infinite distances. Halves go to the even
    // number, so 2.5 gives 2 steps, and 0.4 gives none at all.
    return static_cast<int64_t>(std::fmin(roundEven(maxdist), 2147483647.0));
}

}  // namespace

// Returns the first match in the walk's order, not the closest one, or null. `self` is only
// compared by address to leave it out under `notme`; it is never dereferenced here.
CINSTANCE* COMMAND_COLLISIONPOINT(CINSTANCE* self, double x, double y, int32_t obj, bool precise, bool notme) {
    return findCandidate(obj, [&](CINSTANCE* i) {
        return !i->marked && !(notme && i == self) && i->COLLISION_POINT(x, y, precise);
    });
}

CINSTANCE* COMMAND_COLLISIONRECTANGLE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                      bool precise, bool notme) {
    return findCandidate(obj, [&](CINSTANCE* i) {
        return !i->marked && !(notme && i == self) && i->COLLISION_RECTANGLE(x1, y1, x2, y2, precise);
    });
}

CINSTANCE* COMMAND_COLLISIONELLIPSE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                    bool precise, bool notme) {
    return findCandidate(obj, [&](CINSTANCE* i) {
        return !i->marked && !(notme && i == self) && i->COLLISION_ELLIPSE(x1, y1, x2, y2, precise);
    });
}

CINSTANCE* COMMAND_COLLISIONLINE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                 bool precise, bool notme) {
    return findCandidate(obj, [&](CINSTANCE* i) {
        return !i->marked && !(notme && i == self) && i->COLLISION_LINE(x1, y1, x2, y2, precise);
    });
}

// The visitor counts and then answers false, which keeps the walk going to its end. For an
// instance id the result is therefore 0 or 1.
int32_t COMMAND_INSTANCENUMBER(int32_t obj) {
    int32_t n = 0;
    findCandidate(obj, [&](CINSTANCE* i) {
        if (!i->marked) ++n;
        return false;
    });
    return n;
}

CINSTANCE* COMMAND_INSTANCEPOSITION(double x, double y, int32_t obj) {
    return findCandidate(obj, [&](CINSTANCE* i) { return !i->marked && i->COLLISION_POINT(x, y, true); });
}

bool COMMAND_OBJECTAT(double x, double y, int32_t obj) { return COMMAND_INSTANCEPOSITION(x, y, obj) != nullptr; }

// Compares squared distances, which order the same way and need no root. The strict comparison
// keeps the earlier instance on a tie. The starting value is the square of 100000, so an instance
// that far away or farther is not found. Ids are refused: only object indexes and COMMAND_ALL are
// searched.
CINSTANCE* COMMAND_INSTANCENEAREST(double x, double y, int32_t obj) {
    if (obj >= kFirstInstanceId) return nullptr;
    double best = 10000000000.0;
    CINSTANCE* result = nullptr;
    findCandidate(obj, [&](CINSTANCE* i) {
        if (i->marked) return false;
        const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
        if (d < best) {
            best = d;
            result = i;
        }
        return false;
    });
    return result;
}

CINSTANCE* COMMAND_INSTANCEFURTHEST(double x, double y, int32_t obj) {
    if (obj >= kFirstInstanceId) return nullptr;
    // Lies below every squared distance, so an instance exactly at (x, y), with distance 0, can
    // still be the result.
    double best = -1;
    CINSTANCE* result = nullptr;
    findCandidate(obj, [&](CINSTANCE* i) {
        if (i->marked) return false;
        const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
        if (d > best) {
            best = d;
            result = i;
        }
        return false;
    });
    return result;
}

// The instances self would meet if it stood at (x, y); the first one in the walk's order is
// returned, after self is back at its own place.
CINSTANCE* COMMAND_INSTANCEPLACE(CINSTANCE* self, double x, double y, int32_t obj) {
    if (self == nullptr) return nullptr;
    return withSelfAt(self, x, y, [&] {
        return findCandidate(obj, [&](CINSTANCE* i) { return !i->marked && meets(*i, *self); });
    });
}

bool COMMAND_ISMEETING(CINSTANCE* self, int32_t obj, double x, double y) {
    return COMMAND_INSTANCEPLACE(self, x, y, obj) != nullptr;
}

// Without an instance nothing can be in the way, so null counts as empty. Here every instance
// blocks, while COMMAND_ISFREE looks at solid ones alone.
bool COMMAND_ISEMPTY(CINSTANCE* self, double x, double y) {
    if (self == nullptr) return true;
    return withSelfAt(self, x, y, [&] { return firstMet(*self, false) == nullptr; });
}

bool COMMAND_ISFREE(CINSTANCE* self, double x, double y) {
    if (self == nullptr) return true;
    return withSelfAt(self, x, y, [&] { return firstMet(*self, true) == nullptr; });
}

// A step of zero or less leaves that axis alone, which also avoids dividing by zero. Halves go to
// the even multiple: with a step of 16, both 24 (1.5) and 40 (2.5) land on 32.
void COMMAND_SNAP(CINSTANCE* self, double hsnap, double vsnap) {
    double nx = self->x, ny = self->y;
    if (hsnap > 0) nx = roundEven(self->x / hsnap) * hsnap;
    if (vsnap > 0) ny = roundEven(self->y / vsnap) * vsnap;
    self->SETPOSITION(nx, ny);
}

void COMMAND_WRAP(CINSTANCE* self, bool horizontal, bool vertical) {
    const CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    // Without a valid sprite the size stays 0 and the jump is exactly the room's size.
    double w = 0, h = 0;
    if (const CSPRITE* s = SPRITE_EXISTS(self->sprite_index) ? SPRITE_DATA(self->sprite_index) : nullptr) {
        w = s->width * self->image_xscale;
        h = s->height * self->image_yscale;
    }
    if (horizontal) {
        // The jump adds the scaled sprite size: in a room 320 wide with a 32 wide sprite, x = -5
        // becomes 347. That is past the right edge, but the check on the sign of hspeed keeps the
        // next line from sending it straight back.
        if (self->hspeed < 0 && self->x < 0) self->SETPOSITION(self->x + room->width + w, self->y);
        if (self->hspeed > 0 && self->x >= room->width) self->SETPOSITION(self->x - room->width - w, self->y);
    }
    if (vertical) {
        if (self->vspeed < 0 && self->y < 0) self->SETPOSITION(self->x, self->y + room->height + h);
        if (self->vspeed > 0 && self->y >= room->height) self->SETPOSITION(self->x, self->y - room->height - h);
    }
}

// The offset to the target is stored as the velocity first, which sets the heading; the speed
// comes last so that it replaces the length of that offset.
void COMMAND_MOVETOWARDS(CINSTANCE* self, double x, double y, double speed) {
    self->SET_HSPEED(x - self->x);
    self->SET_VSPEED(y - self->y);
    self->SET_SPEED(speed);
}

// Goes forward one unit at a time and stops before the first blocked place, or after n steps. An
// instance that is blocked where it stands does not move. The sine is negated because y grows
// downwards: direction 90 gives dy = -1.
void COMMAND_MOVECONTACT(CINSTANCE* self, double direction, double maxdist, bool all) {
    const int64_t n = stepCount(maxdist);
    const double dx = std::cos(direction * kPi / 180), dy = -std::sin(direction * kPi / 180);
    if (!placeFree(self, self->x, self->y, all)) return;
    for (int64_t k = 0; k < n; ++k) {
        if (!placeFree(self, self->x + dx, self->y + dy, all)) return;
        self->SETPOSITION(self->x + dx, self->y + dy);
    }
}

// The reverse of COMMAND_MOVECONTACT: it starts only from a blocked place and moves until a free
// one is reached. If none turns up within n steps, the instance stays where the last step put it.
void COMMAND_MOVEOUTSIDE(CINSTANCE* self, double direction, double maxdist, bool all) {
    const int64_t n = stepCount(maxdist);
    const double dx = std::cos(direction * kPi / 180), dy = -std::sin(direction * kPi / 180);
    if (placeFree(self, self->x, self->y, all)) return;
    for (int64_t k = 0; k < n; ++k) {
        self->SETPOSITION(self->x + dx, self->y + dy);
        if (placeFree(self, self->x, self->y, all)) return;
    }
}

void COMMAND_BOUNCE(CINSTANCE* self, bool advanced, bool all) {
    bool changed = false;
    if (!placeFree(self, self->x, self->y, all)) {
        // Already touching something: go back to the previous position, so that the probes below
        // start from there. x0 and y0 must be read after this.
        self->SETPOSITION(self->xprevious, self->yprevious);
        changed = true;
    }
    const double x0 = self->x, y0 = self->y;
    if (!advanced) {
        // Three probes one step ahead: sideways only, vertical only, and both together.
        const bool hblocked = !placeFree(self, x0 + self->hspeed, y0, all);
        const bool vblocked = !placeFree(self, x0, y0 + self->vspeed, all);
        const bool dblocked = !placeFree(self, x0 + self->hspeed, y0 + self->vspeed, all);
        double h = self->hspeed, v = self->vspeed;
        // Both axes reverse when each is blocked by itself, and also when only the diagonal is, as
        // on hitting an outer corner head on. With a single axis blocked, only that component
        // turns.
        if ((hblocked && vblocked) || (!hblocked && !vblocked && dblocked)) {
            h = -h;
            v = -v;
        } else if (hblocked) {
            h = -h;
        } else if (vblocked) {
            v = -v;
        } else {
            return;
        }
        self->SET_HSPEED(h);
        self->SET_VSPEED(v);
        return;
    }
    const double speed = self->speed;
    // Tells whether a full step at the current speed in direction `a` ends in a free place.
    const auto freeAt = [&](double a) {
        return placeFree(self, x0 + std::cos(a * kPi / 180) * speed, y0 - std::sin(a * kPi / 180) * speed, all);
    };
    // The heading is rounded to a multiple of ten, so 47 starts the scan at 50. The heading itself
    // is not probed; the scan begins ten degrees to either side.
    const double d0 = 10 * roundEven(self->direction / 10);
    double a = d0, b = d0;
    // Turns one way, and the next loop the other, to find the edges of the blocked range.
    // Thirty-five tries cover 350 degrees, so both loops end even when nothing is free.
    for (int k = 0; k < 35; ++k) {
        a -= 10;
        if (freeAt(a)) break;
        changed = true;
    }
    for (int k = 0; k < 35; ++k) {
        b += 10;
        if (freeAt(b)) break;
        changed = true;
    }
    // Mirrors the heading on the surface, whose blocked range is centred between a and b. On a
    // flat floor with d0 = 320 and free edges at 180 and 360, this gives 180 + 360 + 180 - 320 =
    // 400, the same heading as 40. If both first probes were free and there was no step back, the
    // direction is left as it is.
    if (changed) self->SET_DIRECTION(a + b + 180 - d0);
}

// Returns null for an unknown object, with an error, or silently when there is no room. The
// instance is already in the room when its create event runs.
CINSTANCE* COMMAND_CREATE(int32_t obj, double x, double y) {
    if (!OBJECT_EXISTS(obj)) {
        ERROR_SHOW_ACTION("Creating instance for non-existing object: " + std::to_string(obj), false);
        return nullptr;
    }
    if (RUN_ROOM == nullptr) return nullptr;
    CINSTANCE* inst = RUN_ROOM->ADDINSTANCE(x, y, obj);
    PERFORM_EVENT(inst, inst, event_kind::kCreate, 0);
    return inst;
}

void COMMAND_DESTROY(CINSTANCE* inst) {
    if (inst == nullptr) return;
    // The event runs before the mark is set, so its code still sees an unmarked instance. The
    // object is not freed here.
    PERFORM_EVENT(inst, inst, event_kind::kDestroy, 0);
    inst->marked = true;
}

void COMMAND_CHANGE(CINSTANCE* inst, int32_t obj, bool perform) {
    if (!OBJECT_EXISTS(obj)) {
        ERROR_SHOW_ACTION("Asking to change into non-existing object: " + std::to_string(obj), false);
        return;
    }
    if (inst == nullptr || RUN_ROOM == nullptr) return;
    if (perform) PERFORM_EVENT(inst, inst, event_kind::kDestroy, 0);
    CINSTANCE* fresh = RUN_ROOM->ADDINSTANCE(inst->x, inst->y, obj);
    // The state of the old instance is copied over the new one first; the object index is set
    // afterwards so that `obj` has the last word.
    fresh->ASSIGN(*inst);
    fresh->SET_OBJECTINDEX(obj);
    // Marked before the create event runs, so queries made by that event skip the old instance.
    inst->marked = true;
    if (perform) PERFORM_EVENT(fresh, fresh, event_kind::kCreate, 0);
}

void COMMAND_DESTROYAT(double x, double y) {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    // The count is taken once, so instances appended by the destroy events are not visited.
    const int32_t n = room->INSTANCECOUNT();
    for (int32_t k = 0; k < n; ++k) {
        CINSTANCE* i = room->GETINSTANCE(k);
        if (i != nullptr && i->COLLISION_POINT(x, y, true)) COMMAND_DESTROY(i);
    }
}

void COMMAND_CHANGEAT(double x, double y, int32_t obj, bool perform) {
    if (!OBJECT_EXISTS(obj)) {
        ERROR_SHOW_ACTION("Asking to change into non-existing object: " + std::to_string(obj), false);
        return;
    }
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    // Fixing the count is essential here: each change adds an instance at the same place, which a
    // growing loop would reach and change again. With three instances only indexes 0 to 2 are
    // walked.
    const int32_t n = room->INSTANCECOUNT();
    for (int32_t k = 0; k < n; ++k) {
        CINSTANCE* i = room->GETINSTANCE(k);
        if (i != nullptr && i->COLLISION_POINT(x, y, true)) COMMAND_CHANGE(i, obj, perform);
    }
}

void COMMAND_SETSPRITE(CINSTANCE* inst, int32_t sprite) {
    // The sprite is checked before the instance, so a bad index is reported even when `inst` is
    // null.
    if (!SPRITE_EXISTS(sprite)) {
        ERROR_SHOW_ACTION("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
        return;
    }
    if (inst != nullptr) inst->SET_SPRITEINDEX(sprite);
}

}  // namespace tarvo
