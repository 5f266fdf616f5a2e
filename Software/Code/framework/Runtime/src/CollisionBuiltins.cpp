/*
 * Answers script collision queries and starts collision moves by resolving value handles to
 * instances, then to their bodies, and handing those to the active collision manager. Queries
 * about another place work by moving the instance's record there, testing overlap and putting the
 * record back, so each path after the move must reach the restore. A missing body or manager gives
 * a neutral answer rather than an error. Line queries differ: one tests box outlines only, the
 * other slides the body along the line and tests full overlap.
 */
#include "vrt/CollisionBuiltins.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "vrt/CollisionGeometry.h"
#include "vrt/CollisionManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"

namespace vrt {

namespace {

InstanceVariableTable* InstanceOf(ValueHandle* h) {
    return (h != nullptr && h->value != nullptr) ? h->value->ToInstance() : nullptr;
}

int32_t TypeOf(ValueHandle* h) { return (h != nullptr && h->value != nullptr) ? h->value->GetType() : kUndefined; }

// A table without a record gives null just as a missing table does, so callers need a single null
// check.
CollisionBody* BodyOf(InstanceVariableTable* table) {
    if (table == nullptr || table->GetRecord() == nullptr) return nullptr;
    return static_cast<CollisionBody*>(table->GetRecord()->collisionBody);
}

CollisionBody* BodyOf(ValueHandle* h) { return BodyOf(InstanceOf(h)); }

// The object indices an argument designates: an object value, or an array
// whose element 0 counts the object values that follow. Only elements that
// exist are read; the caller's array never grows.
void TargetsOf(ScriptValueInterface& v, std::vector<int32_t>& out) {
    out.clear();
    if (v.GetType() == kObject) {
        ObjectVariableTable* t = v.ToObjectTable();
        if (t != nullptr) out.push_back(t->ObjectIndex());
        return;
    }
    if (v.GetType() != kArray) return;
    // Only the concrete ScriptValue exposes its array payload, hence the cast; another
    // implementation yields no targets.
    auto* value = dynamic_cast<ScriptValue*>(&v);
    const ValueArray* array = value != nullptr ? value->ArrayPayload() : nullptr;
    if (array == nullptr || array->elements.empty()) return;
    const auto& e = array->elements;
    const int32_t n = e[0].value != nullptr ? e[0].value->ToInt() : 0;
    // Both the stated count and the real size bound the loop: if element 0 says 5 but the array
    // holds 3 elements, only indices 1 and 2 are read.
    for (int32_t i = 1; i <= n && static_cast<size_t>(i) < e.size(); ++i) {
        ScriptValueInterface* element = e[static_cast<size_t>(i)].value;
        if (element == nullptr || element->GetType() != kObject) continue;
        ObjectVariableTable* t = element->ToObjectTable();
        if (t != nullptr) out.push_back(t->ObjectIndex());
    }
}

void MoveSelf(ValueHandle* self, double a, double b, int32_t kind, bool solidOnly) {
    CollisionManager* m = ActiveCollisionManager();
    if (m != nullptr) m->MoveBody(BodyOf(self), a, b, kind, solidOnly);
}

// The bounce takes its heading and distance from the instance's own direction and speed variables,
// not from script arguments.
void Bounce(ValueHandle* self, uint8_t advanced, bool solidOnly) {
    if (TypeOf(self) != kInstance) return;
    InstanceVariableTable* t = InstanceOf(self);
    CollisionBody* body = BodyOf(t);
    CollisionManager* m = ActiveCollisionManager();
    if (body == nullptr || m == nullptr) return;
    const double direction = InstanceVariableHolder(t, kVarDirection).value->ToReal();
    const double speed = InstanceVariableHolder(t, kVarSpeed).value->ToReal();
    m->MoveBody(body, direction, speed, advanced ? kMoveBounceAdvanced : kMoveBounce, solidOnly);
}

}  // namespace

bool Builtin_place_meeting(ValueHandle* self, ValueHandle* other, double x, double y, ValueHandle* obj) {
    const int32_t objType = TypeOf(obj);
    if (objType == kUndefined) return false;
    const int32_t selfType = TypeOf(self);
    // Only an instance can be moved to the test position, so an object paired with an instance is
    // swapped. The swapped call has an instance as self and cannot swap again.
    if (selfType == kObject && objType == kInstance) return Builtin_place_meeting(obj, other, x, y, self);
    if (selfType == kObject && objType == kObject) return false;
    CollisionManager* m = ActiveCollisionManager();
    CollisionBody* b = BodyOf(self);
    if (b == nullptr || m == nullptr) return false;
    InstanceRecord* o = b->owner;
    // A single body needs no grid lookup and is tested directly.
    if (objType == kInstance || objType == kInteger) {
        CollisionBody* t = BodyOf(obj);
        if (t == nullptr || !b->inUse || o == nullptr) return false;
        // The true position is saved because the overlap test reads the owner's coordinates, which
        // are overwritten for its duration.
        const double x0 = o->x, y0 = o->y;
        SetRecordPosition(o, x, y);
        CollisionBody* const list[1] = {t};
        const bool r = m->TestBodyAgainst(b, list, 1, false, BodiesOverlap);
        SetRecordPosition(o, x0, y0);
        return r;
    }
    // Static to reuse its storage between calls; each call refills it, so its contents must not be
    // relied on across calls.
    static std::vector<int32_t> targets;
    TargetsOf(*obj->value, targets);
    if (objType == kObject && targets.empty()) return false;
    // The exits up to here precede the move, so none of them has to restore the position.
    if (!b->inUse || o == nullptr) return false;
    const double x0 = o->x, y0 = o->y;
    SetRecordPosition(o, x, y);
    // The search below walks the cells this body occupies and the bodies listed in them. Both must
    // reflect the trial position and any pending moves first, or candidates would come from the
    // old cells.
    m->Grid().RefreshBody(*b);
    m->FlushMovedBodies();
    // A body that spans several cells turns up once per cell. Marking it by slot lists it once,
    // which also keeps n within the number of bodies.
    std::array<uint8_t, CollisionManager::kBodyCount> taken{};
    CollisionBody** candidates = m->Candidates();
    int32_t n = 0;
    for (const BodyCellEntry& entry : b->cells) {
        const CollisionGridCell& cell = *entry.cell;
        for (int32_t i = 0; i < cell.count; ++i) {
            CollisionBody* c = cell.bodies[static_cast<size_t>(i)];
            if (taken[static_cast<size_t>(c->slotIndex)] || !c->inUse || c->owner == nullptr || targets.empty()) {
                continue;
            }
            for (int32_t target : targets) {
                // Descendants of a target count as well, and one matching target is enough.
                if (ObjectDescendsFrom(c->owner->objectIndex, target)) {
                    taken[static_cast<size_t>(c->slotIndex)] = 1;
                    candidates[n++] = c;
                    break;
                }
            }
        }
    }
    const bool r = m->TestBodyAgainst(b, candidates, n, false, BodiesOverlap);
    SetRecordPosition(o, x0, y0);
    return r;
}

// Without a manager the result is count, an index just past the list and therefore none of the
// objects.
int32_t PlaceMeetingFirst(InstanceVariableTable* self, double x, double y, const int32_t* objects, int32_t count) {
    CollisionManager* m = ActiveCollisionManager();
    return m != nullptr ? m->PlaceMeetingFirst(BodyOf(self), x, y, objects, count) : count;
}

int32_t PlaceMeetingAlongLine(InstanceVariableTable* self, double x, double y, double dx, double dy, int32_t steps,
                              const int32_t* objects, int32_t count) {
    CollisionManager* m = ActiveCollisionManager();
    return m != nullptr ? m->PlaceMeetingAlongLine(BodyOf(self), x, y, dx, dy, steps, objects, count) : 0;
}

bool Builtin_place_free(ValueHandle* self, ValueHandle*, double x, double y) {
    CollisionBody* b = BodyOf(self);
    CollisionManager* m = ActiveCollisionManager();
    // Something that has no active body cannot be blocked, so the place counts as free.
    if (b == nullptr || !b->inUse || m == nullptr) return true;
    return m->PlaceFree(b, x, y, true);
}

void Builtin_move_contact_all(ValueHandle* self, ValueHandle*, double direction, double maxdist) {
    MoveSelf(self, direction, maxdist, kMoveContact, false);
}

void Builtin_move_contact_solid(ValueHandle* self, ValueHandle*, double direction, double maxdist) {
    MoveSelf(self, direction, maxdist, kMoveContact, true);
}

// The outside moves act only on an instance handle; the contact moves leave that check out and
// pass on whatever body is found.
void Builtin_move_outside_solid(ValueHandle* self, ValueHandle*, double direction, double maxdist) {
    if (TypeOf(self) == kInstance) MoveSelf(self, direction, maxdist, kMoveOutside, true);
}

void Builtin_move_outside_all(ValueHandle* self, ValueHandle*, double direction, double maxdist) {
    if (TypeOf(self) == kInstance) MoveSelf(self, direction, maxdist, kMoveOutside, false);
}

void Builtin_move_bounce_all(ValueHandle* self, ValueHandle*, uint8_t advanced) { Bounce(self, advanced, false); }

void Builtin_move_bounce_solid(ValueHandle* self, ValueHandle*, uint8_t advanced) { Bounce(self, advanced, true); }

// Tests the segment against the four box edges of each listed instance. Masks play no part, and
// the unnamed flag before notme is ignored.
bool Builtin_collision_line(ValueHandle* self, ValueHandle*, double x1, double y1, double x2, double y2,
                            ObjectVariableTable* obj, uint8_t, uint8_t notme) {
    if (obj == nullptr) return false;
    CollisionBody* excluded = nullptr;
    if (notme) {
        InstanceVariableTable* t = InstanceOf(self);
        if (t == nullptr) return false;
        // If the instance has no body this stays null and nothing is excluded, since null bodies
        // are skipped anyway.
        excluded = BodyOf(t);
    }
    // No limit on the number of instances gathered.
    static std::vector<CollisionBody*> bodies;
    bodies.clear();
    for (InstanceList::Node* node = obj->Instances().Begin(); node != obj->Instances().End(); node = node->next) {
        CollisionBody* b = BodyOf(node->table);
        if (b == nullptr || b == excluded) continue;
        bodies.push_back(b);
    }
    // LineHitsBody needs these two as running results, but only the yes or no is returned.
    double nearest = DBL_MAX;
    Vector2D normal;
    bool hit = false;
    for (CollisionBody* b : bodies) {
        if (b->inUse && b->owner != nullptr && LineHitsBody(*b, {x1, y1}, {x2, y2}, nearest, normal)) hit = true;
    }
    return hit;
}

// Slides the instance's body from its position towards the given point and reports what it would
// overlap: 0 for nothing, 2 for one of the listed objects only, 1 for another solid instance. Code
// 1 wins over 2 whatever the slot order, because a 2 lets the scan go on while a 1 ends it.
void CastCollisionLine(ValueHandle* result, InstanceVariableTable* self, InstanceVariableTable*, ValueHandle* x2v,
                       ValueHandle* y2v, ValueHandle* stepv) {
    auto finish = [result](int32_t code) {
        if (result == nullptr) return;
        MakeIntValue(*result, code);
    };
    CollisionBody* me = BodyOf(self);
    CollisionManager* m = ActiveCollisionManager();
    if (me == nullptr || m == nullptr || me->owner == nullptr) return finish(0);
    InstanceRecord* o = me->owner;
    const double x1 = InstanceVariableHolder(self, kVarX).value->ToReal();
    const double y1 = InstanceVariableHolder(self, kVarY).value->ToReal();
    const double x2 = (x2v != nullptr && x2v->value != nullptr) ? x2v->value->ToReal() : 0.0;
    const double y2 = (y2v != nullptr && y2v->value != nullptr) ? y2v->value->ToReal() : 0.0;
    const double step = (stepv != nullptr && stepv->value != nullptr) ? stepv->value->ToReal() : 1.0;
    const Vector2D d(x2 - x1, y2 - y1);
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    InstanceVariableHolder(self, 108).value->AssignInt(0);
    // A line to the own position crosses nothing.
    if (!(len > 0.0) || !std::isfinite(len)) return finish(0);
    const Vector2D u(d.x / len, d.y / len);
    // The radius and mask used below come from this refresh, so it must precede the loop; each
    // candidate is refreshed in the same way before its own test.
    me->UpdateMask();
    me->UpdateShape();
    // A step below 1 would never advance: it counts as 1.
    const double advance = std::isfinite(step) && std::floor(step) >= 1.0 ? std::floor(step) : 1.0;
    static constexpr int32_t kTableObjects[5] = {50, 55, 56, 57, 58};
    int32_t code = 0;
    for (int32_t k = 0; k < CollisionManager::kBodyCount; ++k) {
        CollisionBody& c = m->Body(k);
        if (!c.inUse || c.owner == nullptr) continue;
        bool tableObject = false;
        // These object indices and their descendants are tested even when not solid; others must
        // be solid.
        for (int32_t object : kTableObjects) {
            if (ObjectDescendsFrom(c.owner->objectIndex, object)) {
                tableObject = true;
                break;
            }
        }
        if (!tableObject && c.owner->solid == 0) continue;
        c.UpdateMask();
        c.UpdateShape();
        // Cheap rejection: if the nearest point of the line is farther away than both radii
        // together, no position on it can overlap.
        const double reach = me->radius + c.radius;
        const Vector2D cp(c.owner->x, c.owner->y);
        const Vector2D p = ClosestPointOnSegment({x1, y1}, {x2, y2}, cp);
        if (reach < std::sqrt((cp.x - p.x) * (cp.x - p.x) + (cp.y - p.y) * (cp.y - p.y))) continue;
        // Distance from the start to that nearest point. The offsets t below are relative to it,
        // so t = -s is the start itself.
        const auto s = static_cast<float>(std::sqrt((p.x - x1) * (p.x - x1) + (p.y - y1) * (p.y - y1)));
        // Only offsets within reach of the nearest point are tried. With reach 10.5 and s = 4, lo
        // begins at -11 and is raised to -4, so the slide never begins behind the start.
        double lo = -std::ceil(reach);
        if (lo + s < 0) lo = std::trunc(-static_cast<double>(s));
        double hi = std::floor(reach);
        // The far end is trimmed as well: length 100, s = 95, step 1 and reach 10 would run to
        // 105, so hi drops from 10 to 4. The loop excludes hi.
        if (hi + s > len - step) {
            ScriptValue rest((len - s) - step);
            hi = rest.ToInt();
        }
        bool hit = false;
        for (double t = lo; t < hi; t += advance) {
            // The body is really moved for each sample, since BodiesOverlap reads the owner's
            // position.
            SetRecordPosition(o, p.x + t * u.x, p.y + t * u.y);
            if (BodiesOverlap(*me, c)) {
                hit = true;
                break;
            }
        }
        if (!hit) continue;
        if (tableObject) {
            code = 2;
            continue;
        }
        code = 1;
        break;
    }
    // Undoes the sampling moves whichever way the loop ended.
    SetRecordPosition(o, x1, y1);
    finish(code);
}

// Wraps plain numbers in temporary handles for the script form above. The code is read before the
// handles are released, as the result is among them.
int32_t CollisionManager::CastCollisionLine(InstanceVariableTable* self, InstanceVariableTable* other, double x,
                                            double y, double step) {
    ValueHandle result{};
    ValueHandle xv = NewRealValue(x), yv = NewRealValue(y), sv = NewRealValue(step);
    vrt::CastCollisionLine(&result, self, other, &xv, &yv, &sv);
    const int32_t code = result.value != nullptr ? result.value->ToInt() : 0;
    for (ValueHandle* h : {&result, &xv, &yv, &sv}) ReleaseHandle(*h);
    return code;
}

bool CollisionManager::PlaceFree(InstanceVariableTable* self, double x, double y) {
    CollisionBody* b = BodyOf(self);
    if (b == nullptr || !b->inUse) return true;
    return PlaceFree(b, x, y, true);
}

}  // namespace vrt
