/*
 * Provides the script functions for movement, collision, instances, rooms and game control. Each
 * routine converts its arguments, deals with a missing self or room, and mostly hands the work to
 * a command or planner, turning the answer into a real, a truth value or an instance id. Targets
 * are numbers that may name self, other, all, an object or one instance, and shared helpers
 * resolve them for several of the routines. Deactivation and activation only set flags on
 * instances first and have the room update its active set once the loop is over.
 */
#include "functions/FunctionGame.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "commands/Commands.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "graphics/Transition.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "objects/Object.h"
#include "run/EventWalk.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "world/MotionGrid.h"
#include "commands/MotionPotential.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

constexpr int32_t kSelf = INSTANCE_SELF;
constexpr int32_t kOtherInstance = INSTANCE_OTHER;
constexpr int32_t kAll = INSTANCE_ALL;
constexpr double kNoone = INSTANCE_NOONE;
// Separates the two meanings of a non-negative target: numbers below it are object indexes,
// numbers from it upward are instance ids.
constexpr int32_t kFirstId = 100000;

// Makes "nothing found" a number that scripts can compare with, so the commands can return null
// freely.
RVALUE instanceResult(const CINSTANCE* inst) { return real(inst != nullptr ? inst->id : kNoone); }

// One existing image is enough. An instance with no sprite but a valid mask still has a box; one
// with neither is handled as a bare point by the callers.
bool hasShape(const CINSTANCE& inst) { return SPRITE_EXISTS(inst.sprite_index) || SPRITE_EXISTS(inst.mask_index); }

// The first active instance with the id (marked ones included: callers
// that skip them say so).
CINSTANCE* activeWithId(int32_t id) {
    if (RUN_ROOM == nullptr) return nullptr;
    for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNT(); ++i) {
        CINSTANCE* inst = RUN_ROOM->GETINSTANCE(i);
        if (inst != nullptr && inst->id == id) return inst;
    }
    return nullptr;
}

// Every instance a target names: self or other (when present; only when
// `specials` is true), every active instance for all, an object with its
// descendants, or the first active instance with an id.
template <typename Visit>
void forEachTarget(CINSTANCE* self, CINSTANCE* other, int32_t target, bool specials, Visit visit) {
    // self and other are handed over as they are, without a look at the room, so this works even
    // with no running room or for an instance that is not active.
    if (specials && target == kSelf) {
        if (self != nullptr) visit(self);
        return;
    }
    if (specials && target == kOtherInstance) {
        if (other != nullptr) visit(other);
        return;
    }
    if (RUN_ROOM == nullptr) return;
    if (target == kAll) {
        for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNT(); ++i)
            if (CINSTANCE* inst = RUN_ROOM->GETINSTANCE(i)) visit(inst);
    } else if (target >= kFirstId) {
        // The id test has to stand before the object test, since both kinds of number are
        // non-negative: 100005 would otherwise be looked up as an object. A negative target that
        // matched none of the cases above visits nothing.
        if (CINSTANCE* inst = activeWithId(target)) visit(inst);
    } else if (target >= 0) {
        // The count is taken once, before the first visit, and lookups that give null are skipped.
        // A visitor should not alter the instance list itself; those in this unit set flags,
        // compare, or fill a grid.
        const int32_t n = RUN_ROOM->OBJ_NUMBER_RECURSIVE(target);
        for (int32_t i = 0; i < n; ++i)
            if (CINSTANCE* inst = RUN_ROOM->OBJ_INSTANCE_RECURSIVE(target, i)) visit(inst);
    }
}

// self and other become their ids when present; anything else passes on.
int32_t meetingTarget(CINSTANCE* self, CINSTANCE* other, int32_t target) {
    // The commands receive no "other", so the special targets have to become plain ids here. When
    // the instance is missing, the constant itself is passed on.
    if (target == kSelf && self != nullptr) return self->id;
    if (target == kOtherInstance && other != nullptr) return other->id;
    return target;
}

// ---- Placement tests ---------------------------------------------------------------

RVALUE F_PLACEFREE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The test for self comes first and short-circuits, so a call without an instance answers
    // false and never reaches the command.
    return truth(self != nullptr && COMMAND_ISFREE(self, a[0].real, a[1].real));
}
RVALUE F_PLACEEMPTY(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(self != nullptr && COMMAND_ISEMPTY(self, a[0].real, a[1].real));
}
RVALUE F_PLACEMEETING(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    if (self == nullptr) return truth(false);
    return truth(COMMAND_ISMEETING(self, meetingTarget(self, other, rounded(a[2])), a[0].real, a[1].real));
}
RVALUE F_PLACESNAPPED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return truth(false);
    const double hsnap = a[0].real, vsnap = a[1].real;
    // Tells whether a coordinate misses the grid by 0.001 or more. With v = 33 and snap = 16 the
    // nearest line is 2 * 16 = 32, so the gap of 1 counts as off; 32.0005 still passes. A snap of
    // 0 or less switches the test off for that axis and also avoids the division by zero.
    auto off = [](double v, double snap) {
        return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001;
    };
    return truth(!off(self->x, hsnap) && !off(self->y, vsnap));
}
RVALUE F_POSITIONEMPTY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // No self is involved, so an instance asking about its own position can find itself there.
    return truth(!COMMAND_OBJECTAT(a[0].real, a[1].real, kAll));
}
RVALUE F_POSITIONMEETING(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    return truth(COMMAND_OBJECTAT(a[0].real, a[1].real, meetingTarget(self, other, rounded(a[2]))));
}

// ---- Moves of self -------------------------------------------------------------------

RVALUE F_MOVERANDOM(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // No test for self is needed at this point, as MOVE_RANDOM_FREE starts with one.
    MOVE_RANDOM_FREE(self, rounded(a[0]), rounded(a[1]));
    return none();
}
RVALUE F_MOVESNAP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_SNAP(self, a[0].real, a[1].real);
    return none();
}
RVALUE F_MOVETOWARDSPOINT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_MOVETOWARDS(self, a[0].real, a[1].real, a[2].real);
    return none();
}
RVALUE F_MOVECONTACT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return none();
    // One function covers both situations: from a free position it moves until contact, otherwise
    // it moves out of what it overlaps. It passes -1 where the two-argument forms pass the
    // script's distance, and false where they may ask for all instances.
    if (COMMAND_ISFREE(self, self->x, self->y))
        COMMAND_MOVECONTACT(self, a[0].real, -1, false);
    else
        COMMAND_MOVEOUTSIDE(self, a[0].real, -1, false);
    return none();
}
// Four script functions come from this one body. Contact chooses between moving up to something
// and moving out of it, and All is passed on to tell the "_all" rows from the "_solid" ones. A
// change here affects all four.
template <bool Contact, bool All>
RVALUE F_MOVEUNTIL(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return none();
    if (Contact)
        COMMAND_MOVECONTACT(self, a[0].real, a[1].real, All);
    else
        COMMAND_MOVEOUTSIDE(self, a[0].real, a[1].real, All);
    return none();
}
// The table uses the false version twice, so move_bounce and move_bounce_solid are the same
// function under two names.
template <bool All>
RVALUE F_MOVEBOUNCE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_BOUNCE(self, flag(a[0]), All);
    return none();
}
// A position exactly on the margin stays.
RVALUE F_MOVEWRAP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr || RUN_ROOM == nullptr) return none();
    const double margin = a[2].real;
    const double w = RUN_ROOM->width, h = RUN_ROOM->height;
    // With a width of 640 and a margin of 10, x = -15 becomes -15 + 640 + 20 = 645, which is
    // within the right limit of 650, so the second test does not send it back. The shift is the
    // width plus both margins and happens once per call: from x = -700 the instance only gets to
    // -40.
    if (flag(a[0])) {
        if (self->x < -margin) self->SETPOSITION(self->x + w + 2 * margin, self->y);
        if (self->x > w + margin) self->SETPOSITION(self->x - w - 2 * margin, self->y);
    }
    if (flag(a[1])) {
        if (self->y < -margin) self->SETPOSITION(self->x, self->y + h + 2 * margin);
        if (self->y > h + margin) self->SETPOSITION(self->x, self->y - h - 2 * margin);
    }
    return none();
}
RVALUE F_MOTIONSET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return none();
    // Both values replace the old motion, whereas motion_add below combines the given direction
    // and speed with the motion already present.
    self->SET_DIRECTION(a[0].real);
    self->SET_SPEED(a[1].real);
    return none();
}
RVALUE F_MOTIONADD(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->ADDTO_SPEED(a[0].real, a[1].real);
    return none();
}

// ---- Distances --------------------------------------------------------------------------

RVALUE F_DISTANCETOPOINT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return real(0);
    const double x = a[0].real, y = a[1].real;
    double dx = 0, dy = 0;
    // Measures to the nearest point of the box, not to the position of self. For a box from 10 to
    // 20 on both axes and the point 23, 24, dx is 3 and dy is 4, giving 5. On an axis where the
    // point lies within the box the difference stays 0, so a point inside gives 0.
    if (x > self->bbox_right) dx = x - self->bbox_right;
    if (x < self->bbox_left) dx = x - self->bbox_left;
    if (y > self->bbox_bottom) dy = y - self->bbox_bottom;
    if (y < self->bbox_top) dy = y - self->bbox_top;
    return real(std::sqrt(dx * dx + dy * dy));
}
RVALUE F_DISTANCETOOBJECT(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    // Serves as both the starting value and the answer for "nothing found". Because only smaller
    // distances replace it, no result is ever above 1000000.
    double best = 1000000;
    if (self == nullptr) return real(best);
    int32_t target = rounded(a[0]);
    if (target == kSelf) return real(best);  // an object index without instances
    auto visit = [&](CINSTANCE* inst) {
        // forEachTarget passes marked instances along as well, and for all or for self's own
        // object it passes self too. Both must be dropped here; self would otherwise always give a
        // distance of 0.
        if (inst == self || inst->marked) return;
        int64_t dx = 0, dy = 0;
        // The differences are widened to 64 bits before subtracting, so boxes far apart do not
        // overflow 32-bit arithmetic. If self ends at 20 and the other box starts at 30, dx is 10;
        // boxes that overlap on an axis leave it 0, and so touching or overlapping boxes are at
        // distance 0.
        if (inst->bbox_left > self->bbox_right) dx = int64_t{inst->bbox_left} - self->bbox_right;
        if (inst->bbox_right < self->bbox_left) dx = int64_t{inst->bbox_right} - self->bbox_left;
        if (inst->bbox_top > self->bbox_bottom) dy = int64_t{inst->bbox_top} - self->bbox_bottom;
        if (inst->bbox_bottom < self->bbox_top) dy = int64_t{inst->bbox_bottom} - self->bbox_top;
        const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        if (d < best) best = d;
    };
    forEachTarget(self, other, target, true, visit);
    return real(best);
}

// ---- Paths ------------------------------------------------------------------------------

RVALUE F_PATHSTART(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The order changes on the way: the script gives path, speed, end action and a flag, while
    // ASSIGN_PATH takes the flag before the end action. The flag is also inverted, so a true
    // fourth argument arrives as false.
    if (self != nullptr) self->ASSIGN_PATH(rounded(a[0]), a[1].real, 1, 0, !flag(a[3]), rounded(a[2]));
    return none();
}
RVALUE F_PATHEND(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    // Ending a path is an assignment of path -1 with speed 0, so it goes through the same method
    // as path_start.
    if (self != nullptr) self->ASSIGN_PATH(-1, 0, 1, 0, false, 0);
    return none();
}

// ---- Motion planning ----------------------------------------------------------------------

template <bool Potential, bool Object>
RVALUE F_MPSTEP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return truth(false);
    // The fourth argument has two meanings. In the "_object" forms it is the target, and checkAll
    // is fixed to true; in the others it is the checkAll flag, and the target is fixed to all.
    // Both forms therefore take four arguments.
    const int32_t object = Object ? rounded(a[3]) : kAll;
    const bool checkAll = Object ? true : flag(a[3]);
    if (Potential) return truth(MOTION_POTENTIAL_STEP(self, a[0].real, a[1].real, a[2].real, object, checkAll));
    return truth(MOTION_LINEAR_STEP(self, a[0].real, a[1].real, a[2].real, object, checkAll));
}
RVALUE F_MPPOTENTIALSETTINGS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_POTENTIAL_SETTINGS(a[0].real, a[1].real, a[2].real, flag(a[3]));
    return none();
}
// The path written by the planner; a missing path is reported and the
// result is left unset.
CPATH* plannerPath(const RVALUE& index) {
    // Null means that the message has been shown. Callers then return an unset result, which
    // differs from the false that stands for "no path found".
    const int32_t path = rounded(index);
    if (!PATH_EXISTS(path)) {
        ERROR_SHOW_ACTION("Trying to assign to a non-existing path.", false);
        return nullptr;
    }
    return PATH_DATA(path);
}
template <bool Potential, bool Object>
RVALUE F_MPPATH(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The path is checked before self, so a wrong path number is reported even when no instance is
    // calling.
    CPATH* path = plannerPath(a[0]);
    if (path == nullptr) return none();
    if (self == nullptr) return truth(false);
    // The potential planner takes one real more, at a[4], which pushes the target or flag from
    // a[4] to a[5]. This matches the table, with 5 arguments for the linear and 6 for the
    // potential forms.
    const int last = Potential ? 5 : 4;
    const int32_t object = Object ? rounded(a[last]) : kAll;
    const bool checkAll = Object ? true : flag(a[last]);
    if (Potential)
        return truth(
            MOTION_POTENTIAL_PATH(self, path, a[1].real, a[2].real, a[3].real, a[4].real, object, checkAll));
    return truth(MOTION_LINEAR_PATH(self, path, a[1].real, a[2].real, a[3].real, object, checkAll));
}
RVALUE F_MPGRIDCREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // All six values are rounded to integers, so grid origins and cell sizes cannot be fractional.
    // The result is the number that the other grid functions expect as their first argument.
    return real(MOTION_GRID_CREATE(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]),
                                   rounded(a[5])));
}
RVALUE F_MPGRIDDESTROY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_DESTROY(rounded(a[0]));
    return none();
}
RVALUE F_MPGRIDCLEARALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_CLEARALL(rounded(a[0]));
    return none();
}
RVALUE F_MPGRIDCLEARCELL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_CLEARCELL(rounded(a[0]), rounded(a[1]), rounded(a[2]));
    return none();
}
RVALUE F_MPGRIDCLEARRECTANGLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_CLEARRECTANGLE(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]));
    return none();
}
RVALUE F_MPGRIDADDCELL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_ADDCELL(rounded(a[0]), rounded(a[1]), rounded(a[2]));
    return none();
}
RVALUE F_MPGRIDADDRECTANGLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_ADDRECTANGLE(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]));
    return none();
}
RVALUE F_MPGRIDADDINSTANCES(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    const int32_t grid = rounded(a[0]);
    const bool precise = flag(a[2]);
    // The target is resolved here, with self and other allowed, and the grid gets one call for
    // each instance. The grid number and the flag are converted once before the loop. Marked
    // instances are passed on too, since forEachTarget does not filter them.
    forEachTarget(self, other, rounded(a[1]), true,
                  [&](CINSTANCE* inst) { MOTION_GRID_ADDINSTANCE(grid, inst, precise); });
    return none();
}
RVALUE F_MPGRIDPATH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The grid comes first in this function, so the path is the second argument, unlike in the
    // planners above. No self is needed, as the start is given by the script and not taken from an
    // instance.
    CPATH* path = plannerPath(a[1]);
    if (path == nullptr) return none();
    return truth(MOTION_GRID_PATH(rounded(a[0]), path, rounded(a[2]), rounded(a[3]), rounded(a[4]), rounded(a[5]),
                                  flag(a[6])));
}
RVALUE F_MPGRIDDRAW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MOTION_GRID_DRAW(rounded(a[0]));
    return none();
}

// ---- Collision and instance queries ---------------------------------------------------------

RVALUE F_COLLISIONPOINT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The collision queries pass self on without testing it. All of them end in instanceResult, so
    // the script sees either an id or the value for no instance.
    return instanceResult(COMMAND_COLLISIONPOINT(self, a[0].real, a[1].real, rounded(a[2]), flag(a[3]), flag(a[4])));
}
RVALUE F_COLLISIONRECTANGLE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_COLLISIONRECTANGLE(self, a[0].real, a[1].real, a[2].real, a[3].real, rounded(a[4]),
                                                     flag(a[5]), flag(a[6])));
}
RVALUE F_COLLISIONCIRCLE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // A circle is asked as an ellipse within its bounding square: centre 50, 40 with radius 10
    // gives the corners 40, 30 and 60, 50.
    const double xc = a[0].real, yc = a[1].real, r = a[2].real;
    return instanceResult(
        COMMAND_COLLISIONELLIPSE(self, xc - r, yc - r, xc + r, yc + r, rounded(a[3]), flag(a[4]), flag(a[5])));
}
RVALUE F_COLLISIONELLIPSE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_COLLISIONELLIPSE(self, a[0].real, a[1].real, a[2].real, a[3].real, rounded(a[4]),
                                                   flag(a[5]), flag(a[6])));
}
RVALUE F_COLLISIONLINE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_COLLISIONLINE(self, a[0].real, a[1].real, a[2].real, a[3].real, rounded(a[4]),
                                                flag(a[5]), flag(a[6])));
}
RVALUE F_INSTANCEPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_INSTANCEPOSITION(a[0].real, a[1].real, rounded(a[2])));
}
RVALUE F_INSTANCENEAREST(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_INSTANCENEAREST(a[0].real, a[1].real, rounded(a[2])));
}
RVALUE F_INSTANCEFURTHEST(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return instanceResult(COMMAND_INSTANCEFURTHEST(a[0].real, a[1].real, rounded(a[2])));
}
RVALUE F_INSTANCEPLACE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // Unlike the point queries above, this one needs an instance to place, so without self nothing
    // can be found.
    if (self == nullptr) return real(kNoone);
    return instanceResult(COMMAND_INSTANCEPLACE(self, a[0].real, a[1].real, rounded(a[2])));
}

// ---- Instances --------------------------------------------------------------------------------

RVALUE F_INSTANCEFIND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t obj = rounded(a[0]);
    const int32_t n = rounded(a[1]);
    if (RUN_ROOM == nullptr || n < 0) return real(kNoone);
    // A single id has at most one answer, at index 0. The search is written out instead of calling
    // activeWithId, because that would stop at a marked instance, while this one goes on past it.
    if (obj >= kFirstId) {
        if (n != 0) return real(kNoone);
        for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNT(); ++i) {
            const CINSTANCE* inst = RUN_ROOM->GETINSTANCE(i);
            if (inst != nullptr && !inst->marked && inst->id == obj) return real(inst->id);
        }
        return real(kNoone);
    }
    int32_t count = 0;
    const CINSTANCE* found = nullptr;
    // self and other are not accepted as targets here, hence the null pointers and the false.
    forEachTarget(nullptr, nullptr, obj, false, [&](CINSTANCE* inst) {
        // forEachTarget cannot be left early, so once an instance is found the remaining visits
        // return at once. Marked instances do not use up a number: for n = 2 the third unmarked
        // instance is taken.
        if (found != nullptr || inst->marked) return;
        if (count++ == n) found = inst;
    });
    return instanceResult(found);
}
// Counts unmarked instances of a target; self and other count 1 or 0.
int32_t countTarget(CINSTANCE* self, CINSTANCE* other, const RVALUE& v) {
    // The special targets are compared in 64 bits, and only the remaining values go through the
    // 32-bit conversion and on to the general count.
    const int64_t whole = ROUND_INT64(v.real);
    if (whole == kSelf) return self != nullptr && !self->marked ? 1 : 0;
    if (whole == kOtherInstance) return other != nullptr && !other->marked ? 1 : 0;
    return COMMAND_INSTANCENUMBER(ROUND_INT32(v.real));
}
RVALUE F_INSTANCEEXISTS(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    return truth(countTarget(self, other, a[0]) > 0);
}
RVALUE F_INSTANCENUMBER(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    return real(countTarget(self, other, a[0]));
}
RVALUE F_INSTANCECREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The script gives x, y and then the object, while the command wants the object first.
    return instanceResult(COMMAND_CREATE(rounded(a[2]), a[0].real, a[1].real));
}
// A copy with a new id and every field and variable of self; the create
// event runs only when asked for.
RVALUE F_INSTANCECOPY(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr || RUN_ROOM == nullptr) return real(kNoone);
    CINSTANCE* copy = RUN_ROOM->ADDINSTANCE(self->x, self->y, self->object_index);
    if (copy == nullptr) return real(kNoone);
    // ASSIGN copies all of self, so the new id is saved before it and put back after it. Without
    // this, two instances would share one id and lookups by id could return the wrong one. The
    // restoring must also come before the create event, which runs with the copy as both self and
    // other.
    const int32_t id = copy->id;
    copy->ASSIGN(*self);
    copy->id = id;
    ++CINSTANCE::IDS_WRITTEN;
    if (flag(a[0])) PERFORM_EVENT(copy, copy, event_kind::kCreate, 0);
    return real(id);
}
RVALUE F_INSTANCEDESTROY(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    if (self != nullptr) COMMAND_DESTROY(self);
    return none();
}
RVALUE F_INSTANCECHANGE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_CHANGE(self, rounded(a[0]), flag(a[1]));
    return none();
}
RVALUE F_INSTANCESPRITE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_SETSPRITE(self, rounded(a[0]));
    return none();
}
RVALUE F_POSITIONDESTROY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_DESTROYAT(a[0].real, a[1].real);
    return none();
}
RVALUE F_POSITIONCHANGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_CHANGEAT(a[0].real, a[1].real, rounded(a[2]), flag(a[3]));
    return none();
}

// ---- Activation ---------------------------------------------------------------------------------

void updateActive() {
    // Called after the flags have been changed. The null test is needed because a target of self
    // or other can be flagged even without a running room.
    if (RUN_ROOM != nullptr) RUN_ROOM->UPDATEACTIVE();
}

RVALUE F_INSTANCEDEACTIVATEALL(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM == nullptr) return none();
    // Only the flag changes inside the loop, so the list being walked by index keeps its order.
    // Updating the active set in here could make the loop skip instances.
    for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNT(); ++i)
        if (CINSTANCE* inst = RUN_ROOM->GETINSTANCE(i)) inst->deactivated = true;
    // Self was flagged along with the rest and is cleared again before the update, so it stays
    // active when the argument is true.
    if (self != nullptr && flag(a[0])) self->deactivated = false;
    updateActive();
    return none();
}
RVALUE F_INSTANCEDEACTIVATEOBJECT(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    forEachTarget(self, other, rounded(a[0]), true, [](CINSTANCE* inst) { inst->deactivated = true; });
    updateActive();
    return none();
}
// Edges count as inside: a box that only touches the region is inside.
bool outsideRegion(const CINSTANCE& inst, double left, double top, double width, double height) {
    // An instance with a shape is judged by its box, one without by its position. For a region
    // from 100 with width 50, a box that ends at 100 or starts at 150 is inside, and one that ends
    // at 99 is outside. Overlap is enough; the box need not fit in the region.
    if (hasShape(inst))
        return left > inst.bbox_right || inst.bbox_left > left + width || top > inst.bbox_bottom ||
               inst.bbox_top > top + height;
    return inst.x < left || inst.x > left + width || inst.y < top || inst.y > top + height;
}
RVALUE F_INSTANCEDEACTIVATEREGION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM == nullptr) return none();
    const bool inside = flag(a[4]);
    for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNT(); ++i) {
        CINSTANCE* inst = RUN_ROOM->GETINSTANCE(i);
        // The comparison lets one flag turn the choice around. When inside is true the instances
        // that are not outside are picked; when it is false, those that are outside.
        if (inst != nullptr && outsideRegion(*inst, a[0].real, a[1].real, a[2].real, a[3].real) != inside)
            inst->deactivated = true;
    }
    if (self != nullptr && flag(a[5])) self->deactivated = false;
    updateActive();
    return none();
}
RVALUE F_INSTANCEACTIVATEALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    if (RUN_ROOM == nullptr) return none();
    // Works on the room's separate list of deactivated instances, as those are not reached through
    // the active list that the deactivation loops use.
    for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNTDEACT(); ++i)
        if (CINSTANCE* inst = RUN_ROOM->GETINSTANCEDEACT(i)) inst->deactivated = false;
    updateActive();
    return none();
}
RVALUE F_INSTANCEACTIVATEOBJECT(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    const int32_t target = rounded(a[0]);
    if (target == kSelf || target == kOtherInstance) {
        // self and other are at hand as pointers, so the flag is cleared directly without
        // searching the room.
        CINSTANCE* inst = target == kSelf ? self : other;
        if (inst != nullptr) inst->deactivated = false;
    } else if (RUN_ROOM != nullptr) {
        for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNTDEACT(); ++i) {
            CINSTANCE* inst = RUN_ROOM->GETINSTANCEDEACT(i);
            if (inst == nullptr) continue;
            bool match = false;
            // forEachTarget walks active instances only, so the same meanings of a target are
            // spelled out again for the deactivated list. If the rules for targets change, both
            // places must change.
            if (target == kAll)
                match = true;
            else if (target >= kFirstId)
                match = inst->id == target;
            else if (target >= 0)
                match = inst->object_index == target ||
                        (inst->object_ref != nullptr && inst->object_ref->ISDECENDENTOF(target));
            if (match) inst->deactivated = false;
        }
    }
    updateActive();
    return none();
}
RVALUE F_INSTANCEACTIVATEREGION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM == nullptr) return none();
    const bool inside = flag(a[4]);
    for (int32_t i = 0; i < RUN_ROOM->INSTANCECOUNTDEACT(); ++i) {
        CINSTANCE* inst = RUN_ROOM->GETINSTANCEDEACT(i);
        // Uses the same selection as the deactivating version, so the same region and flag address
        // the same instances, here among the deactivated ones.
        if (inst != nullptr && outsideRegion(*inst, a[0].real, a[1].real, a[2].real, a[3].real) != inside)
            inst->deactivated = false;
    }
    updateActive();
    return none();
}

// ---- Rooms, game control, transitions, sleep ------------------------------------------------------

RVALUE F_ROOMGOTO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The transition kind is read at the moment of the call, so a script must set it before asking
    // for another room.
    COMMAND_GOTOROOM(rounded(a[0]), TRANSITION_KIND);
    return none();
}
RVALUE F_ROOMGOTOPREVIOUS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_PREVIOUSROOM(TRANSITION_KIND);
    return none();
}
RVALUE F_ROOMGOTONEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_NEXTROOM(TRANSITION_KIND);
    return none();
}
RVALUE F_ROOMRESTART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_CURRENTROOM(TRANSITION_KIND);
    return none();
}
RVALUE F_ROOMPREVIOUS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t room = rounded(a[0]);
    // The first room has no predecessor, so it is answered with -1 like a room that does not
    // exist. ROOM_PREVIOUS is thus only asked when there is an answer.
    if (!ROOM_EXISTS(room) || room == ROOM_FIRST()) return real(-1);
    return real(ROOM_PREVIOUS(room));
}
RVALUE F_ROOMNEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t room = rounded(a[0]);
    if (!ROOM_EXISTS(room) || room == ROOM_LAST()) return real(-1);
    return real(ROOM_NEXT(room));
}
RVALUE F_GAMEEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_ENDGAME();
    return none();
}
RVALUE F_GAMERESTART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_RESTARTGAME();
    return none();
}
RVALUE F_GAMESAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_SAVEGAME(a[0].str);
    return none();
}
// A request: the main loop loads the file after the current step.
RVALUE F_GAMELOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The request consists of two globals, the file name and the special room number. A second
    // game_load before the request is taken up replaces the name, so the last one wins.
    LOAD_GAMENAME = a[0].str;
    NEW_ROOM = NEW_ROOM_LOAD;
    return none();
}
RVALUE F_TRANSITIONDEFINE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(GR_TRANSITION_DEFINE(rounded(a[0]), a[1].str));
}
RVALUE F_TRANSITIONEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(GR_TRANSITION_EXISTS(rounded(a[0])));
}
RVALUE F_SLEEP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The scaling happens before the rounding so that fractions count: sleep(1.5) passes 1500,
    // while rounding first would pass 2000.
    RUN_CLOCK().Sleep(ROUND_INT64(a[0].real * 1000));
    return none();
}

// Template routines appear here once per combination, and the template arguments decide what a
// name does: <true, false> under move_contact_solid means contact, not all. The count must cover
// every index the routine reads, in whichever branch its template arguments select.
constexpr FunctionRow kRows[] = {
    {"place_free", F_PLACEFREE, 2},
    {"place_empty", F_PLACEEMPTY, 2},
    {"place_meeting", F_PLACEMEETING, 3},
    {"place_snapped", F_PLACESNAPPED, 2},
    {"position_empty", F_POSITIONEMPTY, 2},
    {"position_meeting", F_POSITIONMEETING, 3},
    {"move_random", F_MOVERANDOM, 2},
    {"move_snap", F_MOVESNAP, 2},
    {"move_towards_point", F_MOVETOWARDSPOINT, 3},
    {"move_contact", F_MOVECONTACT, 1},
    {"move_contact_solid", F_MOVEUNTIL<true, false>, 2},
    {"move_contact_all", F_MOVEUNTIL<true, true>, 2},
    {"move_outside_solid", F_MOVEUNTIL<false, false>, 2},
    {"move_outside_all", F_MOVEUNTIL<false, true>, 2},
    {"move_bounce", F_MOVEBOUNCE<false>, 1},
    {"move_bounce_solid", F_MOVEBOUNCE<false>, 1},
    {"move_bounce_all", F_MOVEBOUNCE<true>, 1},
    {"move_wrap", F_MOVEWRAP, 3},
    {"motion_set", F_MOTIONSET, 2},
    {"motion_add", F_MOTIONADD, 2},
    {"distance_to_point", F_DISTANCETOPOINT, 2},
    {"distance_to_object", F_DISTANCETOOBJECT, 1},
    {"path_start", F_PATHSTART, 4},
    {"path_end", F_PATHEND, 0},
    {"mp_linear_step", F_MPSTEP<false, false>, 4},
    {"mp_potential_step", F_MPSTEP<true, false>, 4},
    {"mp_linear_step_object", F_MPSTEP<false, true>, 4},
    {"mp_potential_step_object", F_MPSTEP<true, true>, 4},
    {"mp_potential_settings", F_MPPOTENTIALSETTINGS, 4},
    {"mp_linear_path", F_MPPATH<false, false>, 5},
    {"mp_potential_path", F_MPPATH<true, false>, 6},
    {"mp_linear_path_object", F_MPPATH<false, true>, 5},
    {"mp_potential_path_object", F_MPPATH<true, true>, 6},
    {"mp_grid_create", F_MPGRIDCREATE, 6},
    {"mp_grid_destroy", F_MPGRIDDESTROY, 1},
    {"mp_grid_clear_all", F_MPGRIDCLEARALL, 1},
    {"mp_grid_clear_cell", F_MPGRIDCLEARCELL, 3},
    {"mp_grid_clear_rectangle", F_MPGRIDCLEARRECTANGLE, 5},
    {"mp_grid_add_cell", F_MPGRIDADDCELL, 3},
    {"mp_grid_add_rectangle", F_MPGRIDADDRECTANGLE, 5},
    {"mp_grid_add_instances", F_MPGRIDADDINSTANCES, 3},
    {"mp_grid_path", F_MPGRIDPATH, 7},
    {"mp_grid_draw", F_MPGRIDDRAW, 1},
    {"collision_point", F_COLLISIONPOINT, 5},
    {"collision_rectangle", F_COLLISIONRECTANGLE, 7},
    {"collision_circle", F_COLLISIONCIRCLE, 6},
    {"collision_ellipse", F_COLLISIONELLIPSE, 7},
    {"collision_line", F_COLLISIONLINE, 7},
    {"instance_position", F_INSTANCEPOSITION, 3},
    {"instance_nearest", F_INSTANCENEAREST, 3},
    {"instance_furthest", F_INSTANCEFURTHEST, 3},
    {"instance_place", F_INSTANCEPLACE, 3},
    // Instances, activation, rooms and game control.
    {"instance_find", F_INSTANCEFIND, 2},
    {"instance_exists", F_INSTANCEEXISTS, 1},
    {"instance_number", F_INSTANCENUMBER, 1},
    {"instance_create", F_INSTANCECREATE, 3},
    {"instance_copy", F_INSTANCECOPY, 1},
    {"instance_destroy", F_INSTANCEDESTROY, 0},
    {"instance_change", F_INSTANCECHANGE, 2},
    {"instance_sprite", F_INSTANCESPRITE, 1},
    {"position_destroy", F_POSITIONDESTROY, 2},
    {"position_change", F_POSITIONCHANGE, 4},
    {"instance_deactivate_all", F_INSTANCEDEACTIVATEALL, 1},
    {"instance_deactivate_object", F_INSTANCEDEACTIVATEOBJECT, 1},
    {"instance_deactivate_region", F_INSTANCEDEACTIVATEREGION, 6},
    {"instance_activate_all", F_INSTANCEACTIVATEALL, 0},
    {"instance_activate_object", F_INSTANCEACTIVATEOBJECT, 1},
    {"instance_activate_region", F_INSTANCEACTIVATEREGION, 5},
    {"room_goto", F_ROOMGOTO, 1},
    {"room_goto_previous", F_ROOMGOTOPREVIOUS, 0},
    {"room_goto_next", F_ROOMGOTONEXT, 0},
    {"room_restart", F_ROOMRESTART, 0},
    {"room_previous", F_ROOMPREVIOUS, 1},
    {"room_next", F_ROOMNEXT, 1},
    {"game_end", F_GAMEEND, 0},
    {"game_restart", F_GAMERESTART, 0},
    {"game_save", F_GAMESAVE, 1},
    {"game_load", F_GAMELOAD, 1},
    {"transition_define", F_TRANSITIONDEFINE, 2},
    {"transition_exists", F_TRANSITIONEXISTS, 1},
    {"sleep", F_SLEEP, 1},
};

}  // namespace

// Up to 100 random places in the room (the box kept inside when self has a
// shape), snapped down to the grid; the first free one is taken. A room
// narrower than the box gives no range: nothing moves and nothing is drawn.
void MOVE_RANDOM_FREE(CINSTANCE* self, int32_t hsnap, int32_t vsnap) {
    if (self == nullptr || RUN_ROOM == nullptr) return;
    int64_t xmin = 0, xmax = RUN_ROOM->width, ymin = 0, ymax = RUN_ROOM->height;
    if (hasShape(*self)) {
        // Distances from the box edges to the position give the limits. With x = 100, a box from
        // 90 to 110 and a room 640 wide, xmin is 10 and xmax is 640 + 100 - 110 = 630, so the box
        // spans 0 to 20 at one end and 620 to 640 at the other.
        xmin = ROUND_INT32(self->x - self->bbox_left);
        xmax = ROUND_INT32(RUN_ROOM->width + self->x - self->bbox_right);
        ymin = ROUND_INT32(self->y - self->bbox_top);
        ymax = ROUND_INT32(RUN_ROOM->height + self->y - self->bbox_bottom);
    }
    if (xmax < xmin || ymax < ymin) return;
    // Picks an offset into the range and then snaps it: 47 with a snap of 16 becomes 2 * 16 = 32,
    // and a snap of 0 or less leaves the value alone. The unsigned cast relies on the range test
    // above, since a negative difference would turn into a huge one.
    auto draw = [](int64_t low, int64_t high, int32_t snap) {
        double v = static_cast<double>(low + RANDOM_BELOW(static_cast<uint32_t>(high - low)));
        if (snap > 0) v = std::floor(v / snap) * snap;
        return v;
    };
    // Each try draws x first and then y, so changing the order or the number of tries changes the
    // random sequence a game sees afterwards. If all tries fail, self stays where it was and the
    // script is not told.
    for (int tries = 0; tries < 100; ++tries) {
        const double nx = draw(xmin, xmax, hsnap);
        const double ny = draw(ymin, ymax, vsnap);
        if (COMMAND_ISFREE(self, nx, ny)) {
            self->SETPOSITION(nx, ny);
            return;
        }
    }
}

void INITGAMEFUNCTIONS() {
    // Adds this unit's whole table in one call, in the order of its rows.
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
