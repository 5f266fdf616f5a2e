// The sliding item (object 29): its creation and its hits on object 59's
// family (bounce off 38 and 39, shatter the windows); and the knocked-down
// actors (objects 22 and 42): the body's creation and the get-up at the end
// of its animation, which makes the actor again in its place.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object29_Create(Self self, Self other);
void Object29_Collision59(Self self, Self other);
void Object22_Create(Self self, Self other);
void Object22_AnimationEnd(Self self, Self other);
void Object42_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

// Random(1) rounds to 0 or 1, which maps to -1 or 1: 0.3 gives -1 and 0.8 gives 1.
int32_t RandomSign() { return 2 * vrt::Builtin_round(Random(1)) - 1; }

bool Is(ScriptValueInterface& object, const ConstantRef& constant) { return Equal(object, constant); }

// The actor a body gets up as: the variants of objects 37, 40, 165, 167
// and 168 as object 6, those of 346, 348, 349 and 350 as object 347.
void CollapseVariant(Self self) {
    // A reference, so each Set changes variable 119 in place. Neither 6 nor 347 is itself tested
    // below, so at most one rule applies, and a kind outside the lists stays as it is.
    ScriptValueInterface& kind = Var(self, 119);
    if (Is(kind, Object<37>())) Set(kind, Object<6>());
    if (Is(kind, Object<40>())) Set(kind, Object<6>());
    if (Is(kind, Object<165>())) Set(kind, Object<6>());
    if (Is(kind, Object<167>())) Set(kind, Object<6>());
    if (Is(kind, Object<168>())) Set(kind, Object<6>());
    if (Is(kind, Object<349>()) || Is(kind, Object<348>()) || Is(kind, Object<346>()) || Is(kind, Object<350>()))
        Set(kind, Object<347>());
}

// Creates an instance of an object known only at run time, taken from a variable. An empty result
// is replaced by undefined, so callers get a value they can store and pass to InstanceOf.
Tmp CreateOf(double x, double y, ScriptValueInterface& object) {
    Tmp created;
    vrt::CreateInstanceAt(created.handle(), x, y, object.ToObjectTable());
    if (created.handle().IsEmpty()) vrt::MakeEmptyValue(created.handle(), vrt::kUndefined);
    return created;
}

}  // namespace

namespace handlers {

void Object29_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, 126), RandomSign());
    SetReal(Var(self, 30), Random(360));
    SetInt(Var(self, 84), RandomSign());
    // Room 79 overrides the random sign with a fixed 1.
    if (InRoom(Room<79>())) SetInt(Var(self, 84), 1);
    // The animation is stopped because the frame tells which item this is; creators such as the
    // pellet's hit set image_index afterwards.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    for (int32_t v : {167, 281, 20, 49}) SetInt(Var(self, v), 0);
}

void Object29_Collision59(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    // The event covers object 59 and its descendants, so the actual kind picks the reaction. Kinds
    // not tested below have no effect on the item.
    ScriptValueInterface& kind = Var(other, vrt::kVarObjectIndex);
    if (Is(kind, Object<39>()) || Is(kind, Object<38>())) ItemBounceHandler(self, other);
    else if (Is(kind, Object<55>())) ShatterWindow(self, other, WindowAxis::X);
    else if (Is(kind, Object<57>())) ShatterWindow(self, other, WindowAxis::Y);
}

void Object22_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    // Between 100 and 220.
    SetReal(Var(self, 13), Random(120) + 100);
    // The default kind to get up as; whoever makes the body may overwrite it before the animation
    // ends.
    Set(Var(self, 119), Object<6>());
    // The creation point is kept as the fallback place for the actor made in
    // Object22_AnimationEnd.
    Set(Var(self, 156), Var(self, vrt::kVarX));
    Set(Var(self, 152), Var(self, vrt::kVarY));
}

void Object22_AnimationEnd(Self self, Self other) {
    if (self == nullptr) return;
    // Must come before the creation, which reads variable 119 to choose the object.
    CollapseVariant(self);
    Tmp made = CreateOf(X(self), Y(self), Var(self, 119));
    Set(Var(self, 42), made);
    Self actor = InstanceOf(made);
    if (actor != nullptr) {
        Tmp object = Share(VarHandle(actor, vrt::kVarObjectIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetA, self, other, object);
        Set(Var(actor, vrt::kVarSpriteIndex), Truth(inSet) ? Sprite<627>() : Sprite<34>());
        // The actor is turned half round from the body: a body at 270 gives 90.
        SetReal(Var(actor, 30), Var(self, vrt::kVarImageAngle).ToReal() - 180);
        // Copied before the placement test below, which reads 156 and 152 from the new actor.
        for (int32_t v : {156, 152, 92, 106}) Set(Var(actor, v), Var(self, v));
        WithValue(made.handle(), self, [&](Self a, Self body) {
            // If the spot where the body came to rest is blocked, the actor goes to the body's
            // creation point, so it doesn't start inside something.
            if (PlaceFree(a, body, X(a), Y(a))) return;
            Set(Var(a, vrt::kVarX), Var(a, 156));
            Set(Var(a, vrt::kVarY), Var(a, 152));
        });
    }
    // Last, since the steps above still read the body's variables.
    Destroy(self);
}

void Object42_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    Tmp made = CreateAt(X(self), Y(self), Object<41>());
    Set(Var(self, 42), made);
    if (Self actor = InstanceOf(made)) {
        SetInt(Var(actor, 346), 1);
        // Rounds the angle to the nearest ten degrees: 47 becomes 4.7, then 5, then 50.
        SetInt(Var(actor, vrt::kVarImageAngle), vrt::Builtin_round(Var(self, vrt::kVarImageAngle).ToReal() * 0.1) * 10);
        WithValue(made.handle(), self, [&](Self a, Self body) {
            // Moves the actor opposite to its image angle, by at most 8 pixels, stopping at
            // contact with a solid.
            MoveContactSolid(a, body, Var(a, vrt::kVarImageAngle).ToReal() - 180, 8);
        });
    }
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
