// The steps of the grid-path family's members 28, 30, 37, 40 and 41: the
// same pieces (tally, blockers, walk pacing, way out of a solid, behaviour
// script, contact with object 44) in each member's order and numbers.
#include "FamilyStep.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Moves and animates five kinds of actor once per step. In 28, 37, 40 and 41 the path and solid
// handling lies between a Blockers call with true and one with false, and no early return can skip
// the second; 30 leaves its whole step to LookAheadStep. On a path the image speed is set or
// raised to a floor, and the path is ended at position 1. Off it, the image speed follows speed
// and, except in 40, an actor inside a solid looks for a way out. Variable 51 gates the contact
// strike of 37 and 40.
void Object28_Step(Self self, Self other);
void Object30_Step(Self self, Self other);
void Object37_Step(Self self, Self other);
void Object40_Step(Self self, Self other);
void Object41_Step(Self self, Self other);

}  // namespace handlers

namespace family {

// Searches in a spiral: each try turns 18 degrees and reaches 0.05 pixels further, so 20 tries
// make a full turn and add one pixel. With base 4 and direction 90 the tries are 4.05 pixels at
// 90, then 4.1 at 108. Variable 136 holds the angle tried, and direction is left alone.
void WallEscape(Self self, Self other, double base) {
    ScriptValueInterface& tried = Var(self, 136);
    ScriptValueInterface& count = Var(self, 46);
    Set(tried, Var(self, vrt::kVarDirection));
    SetInt(count, 1);
    // At most 100 tries: the search always ends.
    for (;;) {
        const double d = count.ToReal() / 20 + base;
        const double t = tried.ToReal();
        if (PlaceFree(self, other, X(self) + vrt::Builtin_lengthdir_x(d, t), Y(self) + vrt::Builtin_lengthdir_y(d, t)))
            break;
        if (!LtInt(count, 100)) break;
        AddInt(tried, 18);
        AddInt(count, 1);
    }
    // A count of 100 is treated as no way out and the actor stays put. Otherwise it moves along
    // the angle found, by at most the distance that tested free.
    if (LtInt(count, 100)) MoveContactSolid(self, other, tried.ToReal(), count.ToReal() / 20 + base);
}

void SnapToTens(Self self) {
    ScriptValueInterface& direction = Var(self, vrt::kVarDirection);
    // For 87 the rounding gives 9 and so 90; 84 becomes 80.
    SetInt(direction, vrt::Builtin_round(direction.ToReal() * 0.1) * 10);
}

}  // namespace family

namespace {

using controls::Blockers;

// Index 0 does not count as a path here, which is why object 41 makes its own test.
bool OnPath(Self self) { return GtInt(Var(self, vrt::kVarPathIndex), 0); }
bool AtPathEnd(Self self) { return EqInt(Var(self, vrt::kVarPathPosition), 1); }
void EndPath(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_path_end(&me.handle(), &them.handle());
}
bool PlayerExists() { return Exists(Object<44>()); }
// Speed 3 gives an image speed of 0.3, so faster actors step through their frames faster.
void WalkBySpeed(Self self) { Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1)); }
void Countdown(Self self) {
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
}
bool Stuck(Self self, Self other) { return !PlaceFree(self, other, X(self), Y(self)); }

// The contact strike of 37 and 40 (an alerted actor touching object 44 8
// pixels along variable 30, or where it stands): the follow-up sprite, its
// variant, the score-and-effect script, then a stop. `strikerFirst`: global
// 42 := id before the sprites (37) rather than just before the script (40).
void ContactStrike(Self self, Self other, bool strikerFirst) {
    if (!EqInt(Var(self, 51), 1)) return;
    const double facing = Var(self, 30).ToReal();
    const bool touched = PlaceMeeting(self, other, X(self) + vrt::Builtin_lengthdir_x(8, facing),
                                      Y(self) + vrt::Builtin_lengthdir_y(8, facing), Object<44>().handle()) ||
                         PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
    if (!touched) return;
    if (strikerFirst) Set(Global(42), Var(self, vrt::kVarId));
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    {
        Tmp current = Box(sprite);
        Tmp has = CallScript(scripts::HasFollowUpSprite, self, other, current);
        if (Truth(has)) {
            Tmp next = CallScript(scripts::GetFollowUpSprite, self, other, current);
            Set(sprite, next);
        }
    }
    {
        // The sprite is read again here, so the variant is picked for the follow-up sprite if one
        // was set above, and otherwise for the sprite the actor already had.
        Tmp current = Box(sprite);
        Tmp variant = CallScript(scripts::SelectSpriteVariant, self, other, current);
        Set(sprite, variant);
    }
    if (!strikerFirst) Set(Global(42), Var(self, vrt::kVarId));
    RunScript(scripts::DefeatPlayer, self, other);
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

}  // namespace

namespace handlers {

void Object28_Step(Self self, Self other) {
    Blockers(self, other, true);
    family::Tally(self, true);
    if (OnPath(self)) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
        if (AtPathEnd(self)) {
            EndPath(self, other);
            family::SnapToTens(self);
        }
    } else {
        // An image speed of 1 or more is left as it is.
        if (LtInt(Var(self, vrt::kVarImageSpeed), 1)) WalkBySpeed(self);
        if (Stuck(self, other)) family::WallEscape(self, other, 4);
    }
    RunScript(scripts::StepFamilyMember28, self, other);
    Blockers(self, other, false);
    // With no object 44 left, variable 51 falls back to 0 and the heading is rounded to a multiple
    // of ten.
    if (!PlayerExists()) {
        SetInt(Var(self, 51), 0);
        family::SnapToTens(self);
    }
}

void Object30_Step(Self self, Self other) {
    family::LookAheadStep(self, other, scripts::StepFamilyMember30, family::WithoutPlayer::Stop);
}

void Object37_Step(Self self, Self other) {
    family::ReflectAtRoomEdges(self);
    Blockers(self, other, true);
    Countdown(self);
    family::Tally(self, true);
    // The floor test is made once and serves both branches; any path speed
    // below 1 becomes 0.2.
    const bool slow = LtInt(Var(self, vrt::kVarImageSpeed), 1);
    if (OnPath(self)) {
        if (slow) SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        // With variable 51 at anything but 0 the actor is not taken off its path here, even at the
        // end.
        if (EqInt(Var(self, 51), 0) && AtPathEnd(self)) EndPath(self, other);
    } else {
        if (slow) WalkBySpeed(self);
        if (Stuck(self, other)) family::WallEscape(self, other, 4);
    }
    RunScript(scripts::StepFamilyMember37, self, other);
    Blockers(self, other, false);
    // Refreshed after the script because ContactStrike looks 8 pixels along variable 30. Set
    // earlier, it would miss a turn made by the script.
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    ContactStrike(self, other, true);
}

void Object40_Step(Self self, Self other) {
    Blockers(self, other, true);
    Countdown(self);
    family::Tally(self, true);
    if (OnPath(self)) {
        if (LtReal(Var(self, vrt::kVarImageSpeed), 0.2)) SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        if (EqInt(Var(self, 51), 0) && AtPathEnd(self)) EndPath(self, other);
    } else if (LtInt(Var(self, vrt::kVarImageSpeed), 1)) {
        WalkBySpeed(self);
    }
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    // Here the strike comes before the script, so it uses the heading from before this step's
    // behaviour.
    ContactStrike(self, other, false);
    RunScript(scripts::StepFamilyMember40, self, other);
    Blockers(self, other, false);
}

void Object41_Step(Self self, Self other) {
    family::Tally(self, false);
    Blockers(self, other, true);
    // Path index 0 counts as a path here; only speeds below 0.3 are raised.
    if (GeInt(Var(self, vrt::kVarPathIndex), 0)) {
        if (LtReal(Var(self, vrt::kVarImageSpeed), 0.3)) SetReal(Var(self, vrt::kVarImageSpeed), 0.3);
        if (AtPathEnd(self)) EndPath(self, other);
        if (EqInt(Var(self, 51), 3)) SetInt(Var(self, 51), 0);
    } else {
        WalkBySpeed(self);
        // The search starts 8 pixels out, not 4, and runs only while variable 51 is 0.
        if (Stuck(self, other) && EqInt(Var(self, 51), 0)) family::WallEscape(self, other, 8);
    }
    // Touching alone is not enough, as the speed must be above 1. Variable 51 plays no part in
    // this strike.
    if (GtInt(Var(self, vrt::kVarSpeed), 1) && PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) {
        Set(Global(42), Var(self, vrt::kVarId));
        Tmp kind = Field(Object<44>(), vrt::kVarObjectIndex);
        // Object 44 also stands for its kinds, so the object_index of the instance found picks the
        // script: 160 gets one and the rest the other.
        if (Equal(kind, Object<160>())) {
            RunScript(scripts::KillPlayerWithEffectsC, self, other);
        } else {
            RunScript(scripts::KillPlayerWithEffectsD, self, other);
        }
        // No return follows, so the closing Blockers call is still reached.
        Destroy(self);
    }
    RunScript(scripts::StepFamilyMember41, self, other);
    Blockers(self, other, false);
}

}  // namespace handlers
}  // namespace vgame
