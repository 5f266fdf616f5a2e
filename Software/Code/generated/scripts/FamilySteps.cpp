// The step scripts of the guarding and patrolling members of the grid-path
// family: one skeleton (animation, diversion sprite, idle noticing and
// alert countdown, guard or patrol, chase with a close strike, search) and a
// row per member saying how it departs from it.
#include "FamilyCommon.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

// Indices of instance variables that the set-up and sight scripts also use; they have to agree
// across those scripts.
constexpr int32_t kCooldown = 13;
constexpr int32_t kFacing = 30;
constexpr int32_t kMode = 51;
constexpr int32_t kWanderPath = 122;
constexpr int32_t kAlert = 131;
constexpr int32_t kGuardX = 156;
constexpr int32_t kGuardY = 152;

enum class After { None, Step9, ModeZeroThenSearch };
// Always and WhenMoving set the image speed at the start of the step, before the diversion test.
// Closing sets it at the end, so it replaces what the step wrote before.
enum class Animation { Always, WhenMoving, Closing };
// Guard heads back to the guard point even if the alert has just started a chase in this step;
// GuardWhileIdle checks the mode again and then stays.
enum class Idle { Guard, GuardWhileIdle, Patrol };
enum class Strike { FollowUpVariant, Sprite719, Sprite340, SteerAndAttack };

// One constant row per member, shared by its instances, so anything that changes during play
// belongs in instance variables. Rows are filled by position, and several neighbouring fields are
// plain bools that the compiler cannot tell apart.
struct Member {
    bool facing;
    ConstantRef (*diversion)();  // null: none
    StatementScript diverted;
    After after;
    Animation animation;
    // Shifts the chase by one step. An alert of 15 armed in this step starts it in the sixteenth
    // step when tested first, in the fifteenth when lowered first.
    bool testThenSubtract;
    double standingSpeed;
    bool standingEnds;
    bool variantStep;
    Idle idle;
    // The target must be nearer than this; an equal distance does not strike.
    double strikeDistance;
    Strike strike;
    bool tinted;
    bool clearsAlertWithoutTarget;
};

// Gives each sprite constant a plain function whose address fits the diversion field, so the
// sprite is looked up when a step runs.
template <int N>
ConstantRef S() {
    return Sprite<N>();
}

using family_common::AtTarget;
using family_common::Blockers;
using family_common::TargetExists;

bool SpriteScript(ValueScript script, Self self, Self other) {
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp answer = CallScript(script, self, other, sprite);
    return Truth(answer);
}
// Replaces the sprite by the script's answer for the current one, so two calls in a row build on
// each other.
void SpriteTo(ValueScript script, Self self, Self other) {
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp next = CallScript(script, self, other, sprite);
    Set(Var(self, vrt::kVarSpriteIndex), next);
}


// Reads Object<44> without testing for it; Step calls this only after its own target test has
// passed.
double TargetDistance(Self self) {
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    return vrt::Builtin_point_distance(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), tx->ToReal(),
                                       ty->ToReal());
}

// A missing other is passed as undefined, but self must be a real instance.
void EndWalk(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_path_end(&me.handle(), &caller.handle());
}

void AnimateByPath(Self self) {
    if (GeInt(Var(self, vrt::kVarPathIndex), 0))
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarPathSpeed), 0.1));
}

void Closing(Self self, const Member& m) {
    if (m.animation != Animation::Closing) return;
    // The path form follows and wins when both apply: with speed 1 and path speed 2 the image
    // speed ends at 0.2, not 0.1.
    if (GtInt(Var(self, vrt::kVarSpeed), 0))
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    AnimateByPath(self);
}

void CloseStrike(Self self, Self other, const Member& m) {
    ValueHandle a = Sound<3>().handle(), b = Sound<4>().handle();
    ValueHandle* chosen = vrt::Builtin_choose(&a, &b);
    vrt::Builtin_sound_play(chosen != nullptr && chosen->value != nullptr ? chosen->value->GetSound() : nullptr);
    double speed = 1;
    if (m.strike == Strike::FollowUpVariant) {
        // The follow-up sprite has to be stored first, because the variant is then chosen from
        // whatever sprite is current.
        if (SpriteScript(scripts::HasFollowUpSprite, self, other)) SpriteTo(scripts::GetFollowUpSprite, self, other);
        SpriteTo(scripts::SelectSpriteVariant, self, other);
    } else if (m.strike == Strike::Sprite719) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<719>());
    } else {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<340>());
        speed = 0.5;
    }
    // The strike animation starts at image 1, skipping image 0.
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    if (speed == 1) {
        SetInt(Var(self, vrt::kVarImageSpeed), 1);
    } else {
        SetReal(Var(self, vrt::kVarImageSpeed), speed);
    }
    // The next thirty chase steps only lower this, so another strike is possible from the
    // thirty-first.
    SetInt(Var(self, kCooldown), 30);
}

// Steps 7 to 9: the search after a see-through sighting, the sight reaction
// while searching, the blockers back to non-solid.
void SearchAndRelease(Self self, Self other) {
    // Mode 2 becomes 3 before the next test, so the sight reaction already runs in the step that
    // starts the search. In modes 0 and 1 the function does no more than release the blockers.
    if (EqInt(Var(self, kMode), 2)) {
        SetInt(Var(self, kMode), 3);
        Tmp ty = Field(Object<44>(), vrt::kVarY);
        Tmp tx = Field(Object<44>(), vrt::kVarX);
        Tmp path = Share(VarHandle(self, kWanderPath));
        RunScript(scripts::WanderToRandomFreeSpot, self, other, path, tx, ty);
    }
    if (EqInt(Var(self, kMode), 3)) AtTarget(scripts::ReactToSightOfTarget, self, other, true);
    Blockers(self, other, false);
}

void Step(Self self, Self other, const Member& m) {
    // Draws a new colour on each step at full brightness. Saturation takes the first random number
    // and hue the second, so swapping the lines changes the colours drawn.
    if (m.tinted) {
        const int32_t saturation = static_cast<int32_t>(Random(255));
        const int32_t hue = static_cast<int32_t>(Random(255));
        Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_make_color_hsv(hue, saturation, 255));
    }
    // Always also writes 0 at speed 0, which freezes the animation; WhenMoving leaves the former
    // image speed of a still actor. Speed 1 gives 0.1.
    if (m.animation == Animation::Always ||
        (m.animation == Animation::WhenMoving && GtInt(Var(self, vrt::kVarSpeed), 0)))
        Set(Var(self, vrt::kVarImageSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    if (m.facing) Set(Var(self, kFacing), Var(self, vrt::kVarDirection));
    // Comes after the facing and the early image speed, which therefore still apply while the
    // diversion sprite shows.
    if (m.diversion != nullptr && Equal(Var(self, vrt::kVarSpriteIndex), m.diversion())) {
        RunScript(m.diverted, self, other);
        if (m.after == After::ModeZeroThenSearch) {
            // This branch runs before the step's target test. Mode 0 makes the search function
            // skip both parts that need the target, so it only releases the blockers.
            SetInt(Var(self, kMode), 0);
            SearchAndRelease(self, other);
        } else {
            Blockers(self, other, false);
        }
        Closing(self, m);
        return;
    }
    if (EqInt(Var(self, kMode), 0)) {
        // Only the noticing needs a target; the alert below goes on counting without one.
        if (TargetExists()) AtTarget(scripts::DecideChaseByDistance, self, other, true);
        ScriptValueInterface& alert = Var(self, kAlert);
        if (GtInt(alert, -1)) {
            if (m.testThenSubtract) {
                if (EqInt(alert, 0)) {
                    EndWalk(self, other);
                    SetInt(Var(self, kMode), 1);
                }
                SubInt(alert, 1);
            } else {
                // Lowered first, the alert is left at 0 when the chase starts. The next idle step
                // takes it to -1, and only after that can noticing arm it again.
                SubInt(alert, 1);
                if (EqInt(alert, 0)) {
                    EndWalk(self, other);
                    SetInt(Var(self, kMode), 1);
                }
            }
        }
        if (SpriteScript(scripts::HasFollowUpSprite, self, other)) {
            // In rows where standing does not end the step, the patrol below sets the speed back
            // to 1, while this image speed holds unless the variant or path step replaces it.
            SetInt(Var(self, vrt::kVarSpeed), 0);
            SetReal(Var(self, vrt::kVarImageSpeed), m.standingSpeed);
            if (m.standingEnds) return;
        }
        if (m.variantStep) {
            Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
            Tmp variant = CallScript(scripts::HasVariantSprite, self, other, sprite);
            // Runs after the standing test, so a sprite that passes both is animated at 1 and not
            // at the standing speed.
            if (Truth(variant)) SetInt(Var(self, vrt::kVarImageSpeed), 1);
        }
        if (m.idle == Idle::Patrol) {
            SetInt(Var(self, vrt::kVarSpeed), 1);
            // The probe turns by tens, so the heading is first rounded to a ten, 47 to 50;
            // otherwise it could step past each right angle.
            SetInt(Var(self, vrt::kVarDirection),
                   10 * vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1));
            RunScript(scripts::ProbeFreeSpaceAhead, self, other);
        } else if (m.idle == Idle::Guard || EqInt(Var(self, kMode), 0)) {
            const double away = vrt::Builtin_point_distance(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                            Var(self, kGuardX).ToReal(), Var(self, kGuardY).ToReal());
            // No path test here: while the actor is idle and more than 4 units away, the return
            // script is called on each step that gets this far.
            if (away > 4) {
                Tmp path = Share(VarHandle(self, kWanderPath));
                RunScript(scripts::StartPathToStoredPoint, self, other, path);
            }
        }
    }
    // Replaces the image speed set from the walking speed when a path is followed; Closing rows do
    // this at the end instead.
    if (m.animation != Animation::Closing) AnimateByPath(self);
    if (!TargetExists()) {
        // Without a target no mode but 0 makes sense, and leaving here keeps the code below from
        // reading its position.
        SetInt(Var(self, kMode), 0);
        // Drops a running alert. In other rows it keeps counting, and a chase it starts is put
        // back to mode 0 by this same branch.
        if (m.clearsAlertWithoutTarget) SetInt(Var(self, kAlert), -1);
        Blockers(self, other, false);
        return;
    }
    if (GtInt(Var(self, kMode), 0) && LtInt(Var(self, kMode), 2)) {
        if (m.strike == Strike::SteerAndAttack) {
            AtTarget(scripts::SteerTowardsPointAndAttack, self, other, false);
        } else {
            AtTarget(scripts::SteerTowardsPoint, self, other, false);
            // A chase step either lowers the cooldown or tests the distance. Starting from 15,
            // fifteen steps count and the sixteenth may strike; steps in other modes do not count.
            if (GtInt(Var(self, kCooldown), 0)) {
                SubInt(Var(self, kCooldown), 1);
            } else if (TargetDistance(self) < m.strikeDistance) {
                CloseStrike(self, other, m);
            }
        }
    }
    SearchAndRelease(self, other);
    Closing(self, m);
}

using U = StatementScript;
const U kCalm = scripts::UpdateFamilyBehaviour;
const U kInPlace = scripts::UpdateFamilyBehaviourInPlace;

// facing, diversion, diverted, after, animation, test-then-subtract, standing speed, standing ends, variant
// step, idle, strike distance, strike, tinted, clears the alert without a target.
const Member k350{true, S<627>, kCalm, After::Step9, Animation::Always, false, 0.15, true, true, Idle::Guard, 18,
                  Strike::FollowUpVariant, false, false};
const Member k349{true, S<627>, kCalm, After::ModeZeroThenSearch, Animation::WhenMoving, false, 0.2, false, true,
                  Idle::Patrol, 18, Strike::FollowUpVariant, false, false};
// Uses the in-place update for its diversion and rechecks the mode before returning to the guard
// point.
const Member k298{true, S<544>, kInPlace, After::Step9, Animation::Closing, false, 0.15, true, true,
                  Idle::GuardWhileIdle, 18, Strike::FollowUpVariant, false, false};
// Strikes from farther off than the rows with 18: a target 20 units away is already in reach.
const Member kTinted{true, S<34>, kCalm, After::Step9, Animation::Closing, false, 0.2, false, false, Idle::Patrol, 24,
                     Strike::FollowUpVariant, true, false};
const Member k40{true, S<34>, kCalm, After::Step9, Animation::Closing, false, 0.15, true, true, Idle::Guard, 18,
                 Strike::FollowUpVariant, false, false};
// With no diversion sprite, the diverted script and After value are not reached, so null and None
// are enough.
const Member k392{false, nullptr, nullptr, After::None, Animation::Always, true, 0.2, true, false, Idle::Patrol, 24,
                  Strike::Sprite719, false, false};
const Member k162{false, nullptr, nullptr, After::None, Animation::Always, true, 0.2, true, false, Idle::Patrol, 24,
                  Strike::Sprite340, false, false};
// The one row that clears the alert when the target is gone.
const Member k37{true, S<34>, kCalm, After::ModeZeroThenSearch, Animation::Closing, false, 0.2, false, true,
                 Idle::Patrol, 18, Strike::FollowUpVariant, false, true};
// SteerAndAttack leaves the attack to the steering script, so the 18 is not read, and this
// skeleton does not lower the cooldown for the row.
const Member k346{true, S<34>, kCalm, After::ModeZeroThenSearch, Animation::WhenMoving, false, 0.2, false, false,
                  Idle::Patrol, 18, Strike::SteerAndAttack, false, false};

}  // namespace

namespace scripts {

// The scripts below only tie a name to a row; a change to the shared Step reaches all of them.
void StepFamilyMember350(Self self, Self other, const Args&) { Step(self, other, k350); }
void StepFamilyMember349(Self self, Self other, const Args&) { Step(self, other, k349); }
void StepFamilyMember298(Self self, Self other, const Args&) { Step(self, other, k298); }
void StepFamilyMemberTinted(Self self, Self other, const Args&) { Step(self, other, kTinted); }
void StepFamilyMember40(Self self, Self other, const Args&) { Step(self, other, k40); }
void StepFamilyMember392(Self self, Self other, const Args&) { Step(self, other, k392); }
void StepFamilyMember162(Self self, Self other, const Args&) { Step(self, other, k162); }
void StepFamilyMember37(Self self, Self other, const Args&) { Step(self, other, k37); }
void StepFamilyMember346(Self self, Self other, const Args&) { Step(self, other, k346); }

}  // namespace scripts
}  // namespace vgame
