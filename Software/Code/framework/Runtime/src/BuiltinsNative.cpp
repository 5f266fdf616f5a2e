/*
 * Implements sight tests, target selection, shadowed drawing, animated overlays and the return to
 * the menu. Instances are reached through numbered objects, and their state through numbered
 * variables and global slots, read and written by the small accessors at the top. Both sight tests
 * change the solidity of several objects, cast or step along a line, and must then put solidity
 * back before returning. The shadow routines that draw at once share one helper that paints the
 * shadow before the sprite. Animation state that outlives a call sits in a single static
 * NativeState, which ResetNativeRoutineState clears.
 */
#include "vrt/BuiltinsNative.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/DrawingServices.h"
#include "vrt/Globals.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/ObjectTable.h"
#include "vrt/Operators.h"
#include "vrt/Rooms.h"
#include "vrt/Services.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"
#include "vrt/ViewGlobals.h"

namespace vrt {

namespace {

// Objects, sprites, globals and variables the routines name.
constexpr int32_t kObjectBlockerA = 38, kObjectBlockerB = 39, kObjectSightBlocker = 50, kObjectOwnSolid = 21;
constexpr int32_t kObjectStamped = 36, kObjectShimmer = 498;
// The order matters to FindNearestTargetInDirection: on equal offsets the object listed first
// wins.
constexpr int32_t kTargetObjects[] = {6, 166, 658, 217, 550, 470, 298, 592, 593, 92, 595, 655};
constexpr int32_t kSpriteUnderLocked = 1482, kSpriteUnderKindOne = 1477, kSpriteUnder = 1479;
constexpr int32_t kSpriteFlicker = 1485, kSpriteShimmerOverlay = 866;
// Indexed by half the shimmer phase, rounded down; the bounds in DrawShimmerEffect assume exactly
// four entries.
constexpr int32_t kShimmerSprites[] = {880, 878, 879, 881};
constexpr int32_t kGlobalTarget = 20, kGlobalControlScheme = 19, kGlobalLayerStamping = 72, kGlobalStampSurface = 128;
constexpr int32_t kGlobalUnderLocked = 627, kGlobalUnderKind = 600, kGlobalMenuRoom = 618, kGlobalMenuMusic = 666;
constexpr int32_t kGlobalFlags = 625;
constexpr int32_t kVarSightResult = 108, kVarSavedSolid = 56, kVarLayered = 69, kVarStampSpeed = 234;
constexpr int32_t kVarStampTurn = 217, kVarFlicker = 389, kVarFlickerScale = 531, kVarShimmerRecord = 393;
constexpr int32_t kVarShimmerTimer1 = 215, kVarShimmerTimer2 = 567, kVarShimmerPhase = 65;

ColorValue Packed(uint32_t bgr) { return ColorValue::FromPacked(bgr); }

ObjectVariableTable* Object(int32_t index) { return Game().GetObjectVariableTable(index); }

// Returns a snapshot, so a caller's loop does not depend on the links of the live list. It holds
// plain pointers and does not keep the instances alive. An unknown object gives an empty vector.
std::vector<InstanceVariableTable*> InstancesOf(int32_t objectIndex) {
    std::vector<InstanceVariableTable*> out;
    ObjectVariableTable* object = Object(objectIndex);
    if (object == nullptr) return out;
    for (InstanceList::Node* n = object->Instances().Begin(); n != object->Instances().End(); n = n->next)
        out.push_back(n->table);
    return out;
}

// Dereferences without a check: t must not be null and the variable's holder must have a value.
ScriptValueInterface& Var(InstanceVariableTable* t, int32_t variable) { return *InstanceVariableHolder(t, variable).value; }
double RealVar(InstanceVariableTable* t, int32_t variable) { return Var(t, variable).ToReal(); }
// A built-in variable as RealVar reads it: a bound table's variable is a
// reference to its mirrored value, read here straight from that value (a
// table without one reads through its holder).
double MirroredRealVar(InstanceVariableTable* t, int32_t variable) {
    const ValueHandle* h = t->MirroredValueHandle(variable);
    return h != nullptr ? h->value->ToReal() : RealVar(t, variable);
}
ScriptValueInterface& Global(int32_t slot) { return *Globals().Slot(slot).value; }
double RealOf(ValueHandle* v) { return v != nullptr && v->value != nullptr ? v->value->ToReal() : 0.0; }

// Solidity is held both in the variable table and in the instance record. Both are written
// together because SetUpSightSolidity saves the record's copy, which would otherwise be stale.
void SetSolid(InstanceVariableTable* t, int32_t value) {
    t->SetBuiltinSolid(value);
    if (InstanceRecord* r = t->GetRecord()) r->solid = value;
}

// The shadow and then the instance itself, both through draw_sprite_ext.
void DrawWithShadow(InstanceVariableTable* t, double dx, double dy) {
    SpriteHandle* sprite = Var(t, kVarSpriteIndex).ToSpriteHandle();
    const int32_t frame = Var(t, kVarImageIndex).ToInt();
    const double x = RealVar(t, kVarX), y = RealVar(t, kVarY);
    const double xs = RealVar(t, kVarImageXScale), ys = RealVar(t, kVarImageYScale);
    const double angle = RealVar(t, kVarImageAngle);
    // The shadow goes first so that the sprite covers it. It takes the sprite's frame, scale and
    // angle, but its alpha is 0.5 whatever the image alpha is.
    Builtin_draw_sprite_ext(sprite, frame, x + dx, y + dy, xs, ys, angle, ShadowColorValue(), 0.5);
    const ColorValue blend = *Var(t, kVarImageBlend).GetColor();
    Builtin_draw_sprite_ext(sprite, frame, x, y, xs, ys, angle, blend, RealVar(t, kVarImageAlpha));
}

// Solidity while a sight line is cast, and back afterwards.
void SetUpSightSolidity() {
    SetObjectSolid(kObjectSightBlocker, 0);
    for (InstanceVariableTable* t : InstancesOf(kObjectOwnSolid)) {
        const InstanceRecord* r = t->GetRecord();
        // The old state must be saved before SetSolid overwrites it; RestoreSightSolidity reads it
        // back from this variable.
        Var(t, kVarSavedSolid).AssignInt(r != nullptr && r->solid != 0 ? 1 : 0);
        SetSolid(t, 1);
    }
    // This call also clears blockers A and B (38 and 39), so they have to be switched on after it,
    // not before.
    SetBlockersNonSolid(nullptr, nullptr);
    SetObjectSolid(kObjectBlockerB, 1);
    SetObjectSolid(kObjectBlockerA, 1);
}

// Only the kObjectOwnSolid instances return to a saved state; the other objects get fixed values.
// Blockers A and B end up solid, because SetBlockersSolid includes them and runs after they are
// cleared.
void RestoreSightSolidity() {
    SetObjectSolid(kObjectBlockerB, 0);
    SetObjectSolid(kObjectBlockerA, 0);
    SetBlockersSolid(nullptr, nullptr);
    SetObjectSolid(kObjectSightBlocker, 1);
    for (InstanceVariableTable* t : InstancesOf(kObjectOwnSolid)) SetSolid(t, Var(t, kVarSavedSolid).ToBool() ? 1 : 0);
}

// Animation state of one shimmering instance. The colour and sprite are worked out in the first
// drawing pass and used again in the second.
struct ShimmerRecord {
    double timer1 = 0;
    double timer2 = 0;
    double phase = 0;
    ColorValue colour;
    int32_t sprite = 0;
};

struct NativeState {
    double flickerX = 0;
    double flickerY = 0;
    // Instances refer to these records by index plus one, so that 0 in their variable can mean no
    // record yet.
    std::vector<ShimmerRecord> shimmer = std::vector<ShimmerRecord>(200);
    int32_t nextShimmer = 0;
};

NativeState& State() {
    static NativeState state;
    return state;
}

SpriteHandle* Sprite(int32_t index) { return Game().GetSpriteHandle(index); }

}  // namespace

ColorValue ShadowColorValue() { return Packed(0x000000); }
ColorValue OverlayColorValue() { return Packed(0xFFFFFF); }
ColorValue StampColorValue() { return Packed(0xC0C0C0); }
ColorValue ShimmerColor(int which) {
    static const uint32_t kColours[5] = {0xFFFF00, 0xFF00FF, 0x808080, 0x0000FF, 0x00FFFF};
    // An index out of range takes the nearest end of the table: 7 gives the last colour.
    return Packed(kColours[std::clamp(which, 0, 4)]);
}

// Reaches only the instances that exist now; one created later is not affected. An unknown object
// is ignored.
void SetObjectSolid(int32_t objectIndex, int32_t value) {
    // Switching solidity changes no instance list: the list is walked in place.
    ObjectVariableTable* object = Object(objectIndex);
    if (object == nullptr) return;
    for (InstanceList::Node* n = object->Instances().Begin(); n != object->Instances().End(); n = n->next)
        SetSolid(n->table, value);
}

void SetBlockersNonSolid(ValueHandle*, ValueHandle*) {
    for (int32_t o : {38, 39, 55, 57, 56, 58, 457, 458}) SetObjectSolid(o, 0);
}

void SetBlockersSolid(ValueHandle*, ValueHandle*) {
    for (int32_t o : {39, 38, 55, 57, 56, 58}) SetObjectSolid(o, 1);
}

// The result is also left in self's kVarSightResult, and the returned value is a copy of it.
// Without self the answer is 0 and no solidity is touched.
void LineOfSightCheck(ValueHandle& result, InstanceVariableTable* self, InstanceVariableTable* other, ValueHandle* x,
                      ValueHandle* y, ValueHandle* step) {
    if (self == nullptr) {
        MakeIntValue(result, 0);
        return;
    }
    Var(self, kVarSightResult).AssignInt(0);
    SetUpSightSolidity();
    const int32_t r = Collision().CastCollisionLine(self, other, RealOf(x), RealOf(y), RealOf(step));
    Var(self, kVarSightResult).AssignInt(r);
    RestoreSightSolidity();
    MakeValueCopy(result, Var(self, kVarSightResult));
}

// Steps from self towards the target and answers 0 for a clear path, 2 when a sight point was
// blocked, or 1 when a place was not free. A 1 replaces an earlier 2, and after it the remaining
// points are not tested.
void StepLineOfSight(ValueHandle& result, InstanceVariableTable* self, InstanceVariableTable* other, ValueHandle* x,
                     ValueHandle* y, ValueHandle* step) {
    if (self == nullptr) {
        MakeIntValue(result, 0);
        return;
    }
    const double tx = RealOf(x), ty = RealOf(y), s = RealOf(step);
    Var(self, kVarSightResult).AssignInt(0);
    double px = RealVar(self, kVarX), py = RealVar(self, kVarY);
    // The direction and step are fixed here, so the tested points stay on the original line even
    // if self moves during the walk.
    const double d = Builtin_point_direction(px, py, tx, ty);
    const double sx = Builtin_lengthdir_x(s, d), sy = Builtin_lengthdir_y(s, d);
    bool blocked = false;
    SetUpSightSolidity();
    // The bound is read from self's position at every pass (a sight test
    // may move self) and worked out again only when that position changed.
    double boundX = 0, boundY = 0;
    int32_t bound = 0;
    for (int64_t i = 0;; ++i) {
        const double selfX = MirroredRealVar(self, kVarX), selfY = MirroredRealVar(self, kVarY);
        if (i == 0 || !(selfX == boundX && selfY == boundY)) {
            // Stops about 8 units short of the target. At distance 100 with step 4 the bound is 92
            // / 4 = 23, so points 0 to 88 units from the start are tested. A target nearer than 8
            // with a positive step gives no pass at all and the answer 0.
            bound = Builtin_round((Builtin_point_distance(selfX, selfY, tx, ty) - 8) * (1 / s));
            boundX = selfX;
            boundY = selfY;
        }
        if (i >= bound) break;
        if (!blocked) {
            // IsSightPointBlocked stands first so that it runs on every unblocked pass. Swapping
            // the operands would skip the call, and any movement it causes, once a 2 is stored.
            if (Game().IsSightPointBlocked(self, other, px, py) && Var(self, kVarSightResult).ToInt() == 0)
                Var(self, kVarSightResult).AssignInt(2);
            if (!Collision().PlaceFree(self, px, py)) {
                Var(self, kVarSightResult).AssignInt(1);
                blocked = true;
            }
        }
        px += sx;
        py += sy;
    }
    RestoreSightSolidity();
    MakeValueCopy(result, Var(self, kVarSightResult));
}

// Picks the instance closest to the ray from the current target, not the closest by distance. For
// direction (1, 0), one at offset (100, 10) has a squared offset of 100 from the ray and beats one
// at (20, 30) with 900. The current target stays when nothing qualifies.
void FindNearestTargetInDirection(double dx, double dy) {
    InstanceVariableTable* current = Global(kGlobalTarget).ToInstance();
    if (current == nullptr) return;
    const double px = RealVar(current, kVarX), py = RealVar(current, kVarY);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;  // no direction, no target ahead
    // dy is negated, so a positive dy looks towards smaller y positions.
    const double ux = dx / length, uy = -dy / length;
    // A squared limit: an instance 1000 or more units off the ray is never chosen.
    double best = 1000000.0;
    InstanceVariableTable* candidate = nullptr;
    for (int32_t object : kTargetObjects) {
        for (InstanceVariableTable* b : InstancesOf(object)) {
            if (b == current) continue;
            const double vx = RealVar(b, kVarX) - px, vy = RealVar(b, kVarY) - py;
            // a is the distance along the ray, negative when the instance lies behind. Taking its
            // square from the full squared distance leaves the squared sideways offset.
            const double a = ux * vx + uy * vy;
            const double off = vx * vx + vy * vy - a * a;
            if (a >= 0 && off < best) {
                best = off;
                candidate = b;
            }
        }
    }
    if (candidate != nullptr) Global(kGlobalTarget).AssignInt(candidate->GetId());
}

// Queues up to two sprites, the under sprite first and only when the control scheme global is 1,
// then the marker sprite. The result is always undefined.
void QueueShadowedSpriteDraw(ValueHandle& result, InstanceVariableTable*, InstanceVariableTable*, ValueHandle* frame,
                             ValueHandle* x, ValueHandle* y, ValueHandle* xscale, ValueHandle* yscale,
                             ValueHandle* angle, ValueHandle* colour, ValueHandle* alpha, ValueHandle* kind) {
    MakeEmptyValue(result, kUndefined);
    ObjectManager* objects = Objects();
    if (objects == nullptr) return;
    int32_t under = kSpriteUnder;
    const bool kindUndefined = kind == nullptr || kind->value == nullptr || kind->value->GetType() == kUndefined;
    // The locked global outranks the kind. The kind global counts only when no kind is passed:
    // with that global at 11, an undefined kind selects kSpriteUnderKindOne, but a kind of 0
    // selects kSpriteUnder.
    if (Global(kGlobalUnderLocked).ToReal() == 1) {
        under = kSpriteUnderLocked;
    } else if ((!kindUndefined && kind->value->ToReal() == 1) ||
               (kindUndefined && Global(kGlobalUnderKind).ToReal() == 11)) {
        under = kSpriteUnderKindOne;
    }
    const double a = RealOf(angle);
    // Serves as the frame of the under sprite. Any other angle, such as 45 or 360, leaves frame 0.
    int32_t quadrant = 0;  // exactly these angles only
    if (a == 90) quadrant = 1;
    else if (a == 180) quadrant = 2;
    else if (a == 270 || a == -90) quadrant = 3;
    ScopedHandle empty(NewEmptyValue(kUndefined));
    // Null or empty arguments are replaced by one shared undefined handle. The lambda returns
    // references, so that handle must live until both draws are queued.
    auto arg = [&](ValueHandle* v) -> const ValueHandle& { return v != nullptr && !v->IsEmpty() ? *v : empty.get(); };
    if (Global(kGlobalControlScheme).ToReal() == 1) {
        ScopedHandle sprite(NewEmptyValue(kUndefined));
        sprite->AssignSprite(Sprite(under));
        ScopedHandle q(NewIntValue(quadrant));
        objects->QueueSpriteDraw(sprite.get(), q.get(), arg(x), arg(y), arg(xscale), arg(yscale), arg(angle),
                                 arg(colour), arg(alpha));
    }
    ScopedHandle main(NewEmptyValue(kUndefined));
    main->AssignSprite(Game().GetMarkerSprite());
    objects->QueueSpriteDraw(main.get(), arg(frame), arg(x), arg(y), arg(xscale), arg(yscale), arg(angle),
                             arg(colour), arg(alpha));
}

// Draws into the surface of the tile layer at the instance's depth when the depth is below -1, the
// instance's flag is set, the global is 1 and such a layer exists. Otherwise the draw goes to the
// current target.
void DrawInstanceWithShadow(InstanceVariableTable* instance) {
    if (instance == nullptr) return;
    const int32_t depth = Var(instance, kVarDepth).ToInt();
    if (depth < -1 && Var(instance, kVarLayered).ToBool() && Global(kGlobalLayerStamping).ToReal() == 1) {
        const int surface = RoomLayers().FindTileLayerByDepth(depth);
        // 0 is a valid surface; only a negative number means no layer was found.
        if (surface >= 0) {
            Surfaces().SetTarget(surface);
            DrawWithShadow(instance, 2, 3);
            Surfaces().ResetTarget();
            Var(instance, kVarLayered).AssignInt(1);
            return;
        }
    }
    DrawWithShadow(instance, 2, 3);
}

void DrawSelfWithShadow(ValueHandle* self) {
    if (self != nullptr && self->value != nullptr) DrawInstanceWithShadow(self->value->ToInstance());
}

// Uses a shadow offset of 1, 1 and, unlike DrawInstanceWithShadow, never draws into a layer
// surface.
void DrawSelfWithShadowSmall(ValueHandle* self) {
    InstanceVariableTable* t = self != nullptr && self->value != nullptr ? self->value->ToInstance() : nullptr;
    if (t != nullptr) DrawWithShadow(t, 1, 1);
}

void DrawObjectInstancesWithShadow() {
    for (InstanceVariableTable* t : InstancesOf(kObjectStamped)) DrawWithShadow(t, 1, 1);
}

// Fades and turns each kObjectStamped instance as it slows, then draws the stopped ones into the
// stamp surface and destroys them. The image stays on the surface after its instance is gone.
void StampStoppedInstances() {
    Builtin_surface_set_target(Global(kGlobalStampSurface).GetSurface());
    std::vector<InstanceVariableTable*> stopped;
    for (InstanceVariableTable* t : InstancesOf(kObjectStamped)) {
        const double speed = RealVar(t, kVarSpeed);
        // Written only while it is 0, so it keeps the first nonzero speed as the full speed for
        // the fade.
        if (Var(t, kVarStampSpeed).ToReal() == 0) Var(t, kVarStampSpeed).AssignReal(speed);
        const double full = Var(t, kVarStampSpeed).ToReal();
        // Speed and the remembered speed both 0: amount 0, not 0 / 0.
        const double amount = full != 0 ? speed / full : 0.0;
        // At speed 4 of a full 8 the amount is 0.5, halfway between the two colours; at speed 0 it
        // is plain StampColorValue.
        Var(t, kVarImageBlend).AssignColor(Builtin_merge_color(StampColorValue(), OverlayColorValue(), amount));
        ScriptValue angle(RealVar(t, kVarImageAngle) + RealVar(t, kVarStampTurn));
        t->SetBuiltin(kVarImageAngle, angle);
        if (speed == 0) {
            DrawWithShadow(t, 1, 1);
            stopped.push_back(t);
        }
    }
    // Destruction waits until the walk above has ended, so that walk does not read a table whose
    // instance was destroyed along the way.
    for (InstanceVariableTable* t : stopped) {
        ScopedHandle value;
        MakeInstanceRefValue(value.get(), t);
        Builtin_instance_destroy(value.get());
    }
    Builtin_surface_reset_target();
}

// Draws a faint tiled sprite over the whole view. The counter grows by 0.25 a call, so the tiling
// offset jumps to a new random place once in four calls, as when 1.75 becomes 2, and holds still
// in between.
void DrawFlickerOverlay(InstanceVariableTable* self) {
    if (self == nullptr) return;
    NativeState& s = State();
    BuiltinGlobals& g = Builtins();
    Builtin_draw_set_blend_mode(0);
    const double before = std::floor(RealVar(self, kVarFlicker));
    Var(self, kVarFlicker).AssignReal(RealVar(self, kVarFlicker) + 0.25);
    const double viewWidth = ViewElementReal(g.view_wview, 0);
    const double viewHeight = ViewElementReal(g.view_hview, 0);
    if (std::floor(RealVar(self, kVarFlicker)) != before) {
        ScopedHandle w(NewRealValue(viewWidth)), h(NewRealValue(viewHeight)), rx, ry;
        // Takes two numbers from the shared random sequence, x before y.
        Builtin_RandomOfValue(rx.get(), &w.get());
        Builtin_RandomOfValue(ry.get(), &h.get());
        s.flickerX = rx->ToReal();
        s.flickerY = ry->ToReal();
    }
    Builtin_SetViewArea(0, 0, viewWidth, viewHeight, 0);
    // A view 800 wide gives a horizontal scale of 2; the vertical scale stays 1.
    Var(self, kVarFlickerScale).AssignReal(viewWidth / 400);
    Builtin_draw_sprite_tiled_ext(Sprite(kSpriteFlicker), Var(self, kVarFlicker).ToInt(), s.flickerX, s.flickerY,
                                  RealVar(self, kVarFlickerScale), 1, OverlayColorValue(), 0.055);
    Builtin_draw_set_blend_mode(0);
}

// Works in two passes over the same snapshot, so the blend mode is switched once and not for every
// instance. The first pass advances the records and draws sprite and overlay; the second adds the
// flashing sprite from the stored colour and sprite.
void DrawShimmerEffect(ValueHandle*, ValueHandle*) {
    NativeState& s = State();
    const std::vector<InstanceVariableTable*> instances = InstancesOf(kObjectShimmer);
    auto recordOf = [&](InstanceVariableTable* t) -> ShimmerRecord& {
        const int32_t k = Var(t, kVarShimmerRecord).ToInt() - 1;
        // The clamp keeps the index inside the 200 records whatever number the variable holds.
        return s.shimmer[static_cast<size_t>(std::clamp(k, 0, 199))];
    };
    for (InstanceVariableTable* t : instances) {
        if (Var(t, kVarShimmerRecord).ToInt() == 0) {
            const int32_t h = s.nextShimmer;
            s.nextShimmer = h + 1;
            // Slots run from 0 to 198 and then start over, so the 200th instance takes the record
            // of the first.
            if (s.nextShimmer > 198) s.nextShimmer = 0;
            Var(t, kVarShimmerRecord).AssignInt(h + 1);
            ShimmerRecord& r = s.shimmer[static_cast<size_t>(h)];
            r.timer1 = RealVar(t, kVarShimmerTimer1);
            r.timer2 = RealVar(t, kVarShimmerTimer2);
            r.phase = RealVar(t, kVarShimmerPhase);
        }
        ShimmerRecord& r = recordOf(t);
        r.timer1 += 1;
        r.timer2 += 1;
        // lengthdir_x acts as a cosine in degrees, so a and b swing by 0.25 and c by 0.5, and the
        // offsets added below keep the merge amounts at 0 or above. The steps of 0.2, 9 and 7
        // degrees repeat after 1800, 40 and about 51 calls.
        const double a = Builtin_lengthdir_x(0.25, r.timer2 * 0.2);
        const double b = Builtin_lengthdir_x(0.25, r.timer2 * 9);
        const double c = Builtin_lengthdir_x(0.5, r.timer1 * 7);
        r.colour = Builtin_merge_color(Builtin_merge_color(ShimmerColor(0), ShimmerColor(1), c + 0.5),
                                       Builtin_merge_color(OverlayColorValue(), ShimmerColor(2), b + 0.25), a + 0.25);
        // A phase of 8 or more has no entry of its own: the last one is drawn.
        const double slot = std::floor(r.phase * 0.5);
        // The range is checked before the cast because converting an out-of-range real to int is
        // undefined. Not a number ends at entry 3.
        const int entry = slot >= 0 && slot < 4 ? static_cast<int>(slot) : (slot < 0 ? 0 : 3);
        r.sprite = kShimmerSprites[entry];
        // The sprite is chosen before the phase moves on. Phase 3 gives slot 1 and sprite 878,
        // then the phase goes to 3.5 and back to 0.
        r.phase = r.phase < 3.5 ? r.phase + 0.5 : 0;
        SpriteHandle* own = Var(t, kVarSpriteIndex).ToSpriteHandle();
        const int32_t frame = Var(t, kVarImageIndex).ToInt();
        const double x = RealVar(t, kVarX), y = RealVar(t, kVarY);
        Builtin_DrawSpriteColored(own, frame, x, y, r.colour);
        Builtin_DrawSpriteColored(Sprite(kSpriteShimmerOverlay), frame, x, y,
                                  Builtin_merge_color(r.colour, OverlayColorValue(),
                                                      Builtin_lengthdir_x(0.5, r.timer2 * 12) + 0.5));
    }
    Builtin_draw_set_blend_mode(1);
    for (InstanceVariableTable* t : instances) {
        ShimmerRecord& r = recordOf(t);
        const double e = Builtin_lengthdir_x(0.5, r.timer2 * 30);
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated; inside the nested call the two draws could change places.
        const double r1 = Builtin_random(1);
        const double r2 = Builtin_random(0.25);
        const ColorValue colour = Builtin_merge_color(
            ShadowColorValue(),
            Builtin_merge_color(r.colour, Builtin_merge_color(ShimmerColor(4), ShimmerColor(3), r2 + 0.25), r1),
            e + 0.5);
        Builtin_DrawSpriteColored(Sprite(r.sprite), Var(t, kVarImageIndex).ToInt(), RealVar(t, kVarX),
                                  RealVar(t, kVarY), colour);
    }
    Builtin_draw_set_blend_mode(0);
}

void ResetGameForMenu(ValueHandle* self, ValueHandle* other) {
    // Slot 72 is kGlobalLayerStamping, so DrawInstanceWithShadow stops using layer surfaces after
    // this.
    for (int32_t slot : {656, 72, 58, 584, 622}) Global(slot).AssignInt(0);
    BuiltinGlobals& g = Builtins();
    ScriptString mask = g.working_directory.value != nullptr ? StringOf(*g.working_directory.value) : ScriptString();
    mask += U"\\mask.tmp";
    if (Builtin_file_exists(mask)) Builtin_file_delete(mask);
    if (RoomManager* rooms = Rooms()) rooms->ReleaseOtherRoomStates();
    Sprites().ClearDynamicSprites();
    // Must come before Builtin_PlayMusic below, or it would stop the menu music too.
    Sound().StopAll();
    InstanceVariableTable* s = self != nullptr && self->value != nullptr ? self->value->ToInstance() : nullptr;
    InstanceVariableTable* o = other != nullptr && other->value != nullptr ? other->value->ToInstance() : nullptr;
    Game().ResetGameStateFlags(s, o);
    // If the menu room is already current it is restarted; otherwise the room variable is set to
    // it.
    if (g.room.value != nullptr && ValuesEqual(*g.room.value, Global(kGlobalMenuRoom))) {
        Builtin_room_restart();
    } else if (g.room.value != nullptr) {
        g.room.value->Assign(Global(kGlobalMenuRoom));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        ScopedHandle e(Global(kGlobalFlags).ArrayElement(i));
        if (e.get().value != nullptr) e->AssignInt(0);
    }
    const ScriptString& music = StringOf(Global(kGlobalMenuMusic));
    // An empty name starts no music, but the volume is still applied.
    if (!music.empty()) Builtin_PlayMusic(music);
    Builtin_SetMusicVolume(Global(kGlobalMusicVolume).ToReal());
}

// Puts the flicker offset, all shimmer records and the next slot back to their defaults. Record
// numbers held by instances are not touched, so such an instance goes on from a zeroed record.
void ResetNativeRoutineState() { State() = NativeState(); }

}  // namespace vrt
