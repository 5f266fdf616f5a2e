// The steps of the grid-path family's members 240, 320 and 346-350: each a
// sequence of the family's shared blocks (blockers made solid around the
// place tests, the seeking behaviour, the attack cooldown, the chase tally,
// the path animation, the unstick search, the contact strike, the target
// check) with its own constants, plus the room-edge clamp of 349, the bounce
// test of 347 and 348 and object 240's direct chase.
#include "FigureSenses.h"
#include "GridPathBlocks.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/GridWalks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

// Runs one step of seven related figures that walk paths, chase a target and strike it. Each step
// makes the blockers solid, does its movement and place tests, and releases them with no return in
// between, since an early exit would leave them solid for whatever runs next. State passes between
// steps in instance variables: in object 240, chase state 1 means the direct chase, 2 asks for a
// path near the target and 0 leaves the figure to its path. The others hand their behaviour to a
// script of their own, which 347 and 348 run only while a target exists.
void Object240_Step(Self self, Self other);
void Object320_Step(Self self, Self other);
void Object346_Step(Self self, Self other);
void Object347_Step(Self self, Self other);
void Object348_Step(Self self, Self other);
void Object349_Step(Self self, Self other);
void Object350_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace gridpath;

// Object 240's chase once the target exists: the sight check, the alert
// turned into a path near the target, and the direct chase with its attack.
void ChaseTarget240(Self self, Self other) {
    RunScript(scripts::ChaseTargetStepSimple, self, other);
    // State 2 lasts no longer than this check: it starts a path and falls to 0, so the test for
    // state 1 below ends the step here after friction is cleared.
    if (EqInt(Var(self, kChase), 2)) {
        SetInt(Var(self, kSightCountdown), 10);
        RunScript(scripts::StartGridPathNearTarget, self, other);
        SetInt(Var(self, kChase), 0);
    }
    SetInt(Built(self, vrt::kVarFriction), 0);
    if (!EqInt(Var(self, kChase), 1)) return;
    ScriptValueInterface& speed = Built(self, vrt::kVarSpeed);
    // The free-place test uses sprite 101 as the mask and sprite 71 is put back straight after, so
    // the object-59 test further down runs with 71. The caller has already released the blockers
    // by now.
    Set(Built(self, vrt::kVarMaskIndex), Sprite<101>());
    if (!PlaceFree(self, other, X(self) + Built(self, vrt::kVarHSpeed).ToReal(),
                   Y(self) + Built(self, vrt::kVarVSpeed).ToReal()))
        SetInt(speed, 0);
    Set(Built(self, vrt::kVarMaskIndex), Sprite<71>());
    // The target's position, read anew at every use.
    auto distance = [&] { return senses::PlayerDistance(self); };
    auto heading = [&] { return senses::PlayerDirection(self); };
    // Beyond 16 the figure gains 0.1 of speed towards the target with no friction; from rest on a
    // straight line that takes about 30 steps to reach the cap of 3. At 16 or closer it gets no
    // push, and friction 0.5 slows it.
    if (distance() > 16) {
        Tmp me = InstanceRef(self);
        Tmp them = InstanceRef(other);
        vrt::Builtin_motion_add(&me.handle(), &them.handle(), heading(), 0.1);
        SetInt(Built(self, vrt::kVarFriction), 0);
    } else {
        SetReal(Built(self, vrt::kVarFriction), 0.5);
    }
    // An object 59 at the next position ends the direct chase in favour of a path around it. This
    // test must follow the push above, because it looks ahead by the speed just changed. The
    // return skips the turn and the attack, and also the cap that would cut the countdown of 100
    // to 5.
    if (PlaceMeeting(self, other, X(self) + Built(self, vrt::kVarHSpeed).ToReal(),
                     Y(self) + Built(self, vrt::kVarVSpeed).ToReal(), Object<59>().handle())) {
        SetInt(speed, 0);
        RunScript(scripts::StartGridPathNearTarget, self, other);
        SetInt(Var(self, kChase), 0);
        SetInt(Var(self, kSightCountdown), 100);
        return;
    }
    if (GtInt(speed, 3)) SetInt(speed, 3);
    senses::TurnTowards(self, other, heading(), 6);
    // Object240_Step probes along this facing on the next step, so it has to follow the turn.
    Set(Var(self, kFacing), Built(self, vrt::kVarDirection));
    if (GtInt(Var(self, kSightCountdown), 5)) SetInt(Var(self, kSightCountdown), 5);
    if (GtInt(Var(self, kCooldown), 0)) return;
    if (distance() < 32) {
        ValueHandle a = Sound<3>().handle(), b = Sound<4>().handle();
        // The sound is played only if the choice yields a value; the attack itself goes ahead
        // either way.
        ValueHandle* chosen = vrt::Builtin_choose(&a, &b);
        if (chosen != nullptr && chosen->value != nullptr) vrt::Builtin_sound_play(chosen->value->GetSound());
        VariantSprite(self, other);
        SetInt(Built(self, vrt::kVarImageIndex), 1);
        // Image speed 1 is above the 0.5 that Object240_Step asks for before its probe. That probe
        // comes earlier in the step, so this attack can connect on the next step at the soonest.
        // The cooldown of 30 keeps the attack from restarting meanwhile.
        SetInt(Built(self, vrt::kVarImageSpeed), 1);
        SetInt(Var(self, kCooldown), 30);
    }
}

}  // namespace

namespace handlers {

// The order matters: the strike probe runs while the blockers are solid, and the chase runs last,
// after they are released and a target is known to exist, because it reads the target's position.
void Object240_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    SeekingBehaviour(self, other, Sprite<34>(), scripts::UpdateFamilyBehaviour);
    Cooldown(self);
    ChaseTally(self, Sprite<34>());
    if (OnPath(self)) {
        OnPathSpeed(self, 0.2, 0.2);
        if (AtPathEnd(self)) {
            // The finished path is ended before a new one is started, so the figure keeps
            // following the target path after path.
            walks::End(self, other);
            RunScript(scripts::StartGridPathToTarget, self, other);
        }
    } else {
        ScriptValueInterface& imageSpeed = Built(self, vrt::kVarImageSpeed);
        Tmp limit = Box(TimesReal(Built(self, vrt::kVarSpeed), 0.1));
        // This only raises the image speed, so an attack's value of 1 survives it. At the chase
        // cap of 3 the floor is 0.3, below the 0.5 needed for the strike probe, so moving at that
        // speed does not trigger a strike.
        if (Less(imageSpeed, limit)) Set(imageSpeed, limit);
        walks::UnstickSearch(self, other);
    }
    if (GeReal(Built(self, vrt::kVarImageSpeed), 0.5) &&
        controls::Probe(self, other, 16, Var(self, kFacing).ToReal(), Object<44>()))
        HandOverAndAward(self, other);
    controls::Blockers(self, other, false);
    if (!TargetExists()) {
        // Without a target the chase state is cleared, so a later target does not resume an old
        // chase. Clearing the image speed also closes the strike probe.
        SetInt(Var(self, kChase), 0);
        SnapDirection(self);
        SetInt(Built(self, vrt::kVarSpeed), 0);
        SetInt(Built(self, vrt::kVarImageSpeed), 0);
        return;
    }
    ChaseTarget240(self, other);
}

void Object320_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    OffPathSpeed(self, true);
    walks::UnstickSearch(self, other);  // on every step: 320 has no path test
    RunScript(scripts::StepFamilyMember320, self, other);
    controls::Blockers(self, other, false);
    if (!TargetExists()) {
        SetInt(Var(self, kChase), 0);
        SnapDirection(self);
    }
}

// The member's script runs inside the solid blockers, and before the target check, so a chase
// state it sets without a target is cleared again in the same step.
void Object346_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    ChaseTally(self, Sprite<627>());
    if (OnPath(self)) {
        OnPathSpeed(self, 0.1, 0);
        if (AtPathEnd(self)) {
            walks::End(self, other);
            SnapDirection(self);
        }
    } else {
        OffPathSpeed(self, true);
        walks::UnstickSearch(self, other);
    }
    RunScript(scripts::StepFamilyMember346, self, other);
    controls::Blockers(self, other, false);
    if (!TargetExists()) {
        SetInt(Var(self, kChase), 0);
        SnapDirection(self);
    }
}

namespace {
// Objects 347 and 348: their steps differ only in the reset without a target.
void BouncingMemberStep(Self self, Self other, StatementScript behaviour, bool stopWithoutTarget) {
    ChaseTally(self, Sprite<627>());
    controls::Blockers(self, other, true);
    // Seeking and the bounce test both come before the path test, so a path they start or end is
    // already taken into account there.
    SeekingBehaviour(self, other, Sprite<627>(), scripts::UpdateFamilyBehaviourVariant);
    BounceTest(self, other);
    if (OnPath(self)) {
        OnPathSpeed(self, 0.2, 0);
        if (AtPathEnd(self)) walks::End(self, other);
    } else {
        OffPathSpeed(self, false);
    }
    controls::Blockers(self, other, false);
    if (TargetExists()) {
        // The behaviour script runs after the blockers are released, unlike the scripts of 346,
        // 349 and 350, and is skipped when there is no target.
        RunScript(behaviour, self, other);
        return;
    }
    SetInt(Var(self, kChase), 0);
    if (stopWithoutTarget) SetInt(Built(self, vrt::kVarSpeed), 0);
}

// Objects 349 and 350 on a path: the speed rule, and the finished path ended
// only in chase state 0.
void StrikingMemberOnPath(Self self, Self other, double below) {
    OnPathSpeed(self, 0.2, below);
    // In other chase states a finished path stays in place, so OnPath decides the branch in the
    // caller until something else ends it.
    if (EqInt(Var(self, kChase), 0) && AtPathEnd(self)) walks::End(self, other);
}
}  // namespace

void Object347_Step(Self self, Self other) { BouncingMemberStep(self, other, scripts::StepFamilyMember347, false); }

void Object348_Step(Self self, Self other) { BouncingMemberStep(self, other, scripts::StepFamilyMember348, true); }

// The room-edge clamp comes first, so the place tests and the contact test work from the clamped
// position.
void Object349_Step(Self self, Self other) {
    RoomEdgeClamp(self);
    controls::Blockers(self, other, true);
    Cooldown(self);
    ChaseTally(self, Sprite<627>());
    if (OnPath(self)) {
        StrikingMemberOnPath(self, other, 1);
    } else {
        OffPathSpeed(self, true);
        walks::UnstickSearch(self, other);
    }
    RunScript(scripts::StepFamilyMember349, self, other);
    controls::Blockers(self, other, false);
    if (ContactInChase(self, other)) {
        // Global 42 receives this figure's id before DefeatPlayer runs, so the script can find who
        // struck.
        Set(Global(42), Var(self, vrt::kVarId));
        FollowUpSprite(self, other);
        VariantSprite(self, other);
        RunScript(scripts::DefeatPlayer, self, other);
    }
}

void Object350_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    Cooldown(self);
    ChaseTally(self, Sprite<627>());
    if (OnPath(self)) {
        StrikingMemberOnPath(self, other, 0.2);
    } else {
        OffPathSpeed(self, true);
    }
    // Unlike 349, the contact test comes before the member's script and inside the solid blockers,
    // so it judges the chase state left by earlier steps. A contact leads to the hand-over and
    // award instead of DefeatPlayer.
    if (ContactInChase(self, other)) {
        FollowUpSprite(self, other);
        VariantSprite(self, other);
        HandOverAndAward(self, other);
    }
    RunScript(scripts::StepFamilyMember350, self, other);
    controls::Blockers(self, other, false);
}

}  // namespace handlers
}  // namespace vgame
