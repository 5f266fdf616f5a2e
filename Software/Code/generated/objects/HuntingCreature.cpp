// Step handler of the hunting creature (object 550): once woken it
// approaches the target (the first instance of object 44) slowly, then
// charges, stopping while objects 9 or 50 stand on the line, and kills the
// target with the burst when it reaches it; struck by the target's strike
// pose it recoils (a lunge that defeats the target within 8 pixels) or, the
// second time, bursts into debris.
#include "StepKit.h"
#include "vgame/HitBurst.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// A state number kept on the instance picks the work of each step: 1 approaches, 2 charges, 3
// recoils. The states are tested in that order in one pass, so a change made by an earlier stage
// is acted on in the same step. The target's strike is tested between charge and recoil, and a
// survived strike leads into the recoil, which later returns to state 1. Reaching the target
// destroys the creature, and the sight test reports this so the handler can return before using
// the instance again.
void Object550_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::Target;

// kStrikes is how many strikes can still be survived: from 1, the first strike leaves 0 and the
// next one kills. kWait times the approach in mode 1 and holds the recoil still in mode 3, while
// kSightWait delays the sight test in modes 1 and 2.
constexpr int32_t kMode = 63, kWait = 61, kSightWait = 336, kStrikes = 88, kSounded = 331, kHit = 71;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// The sight test of the approach (`charge` false) and the charge; true
// when the target was killed (the step ends).
bool SightTest(Self self, Self other, bool charge) {
    // Mask 101 serves only this test; on a false result the caller puts mask 71 back.
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
    if (steps::LineToTargetBlocked(self, other)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<920>());
        AddReal(Var(self, vrt::kVarImageIndex), 0.1);
        return false;
    }
    const double tx = Target(vrt::kVarX), ty = Target(vrt::kVarY);
    SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
    // The charge jumps straight to 5, while the approach gains 0.2 a step until it reaches 1,
    // starting again from rest after a blocked line. The animation rate follows at a tenth of the
    // speed, so 0.5 in the charge.
    if (charge) SetInt(Var(self, vrt::kVarSpeed), 5);
    else if (LtInt(Var(self, vrt::kVarSpeed), 1)) AddReal(Var(self, vrt::kVarSpeed), 0.2);
    Set(Var(self, vrt::kVarImageSpeed), Box(TimesReal(Var(self, vrt::kVarSpeed), 0.1)));
    if (!(vrt::Builtin_point_distance(X(self), Y(self), tx, ty) < 12)) return false;
    Set(Global(42), Var(self, vrt::kVarId));
    RunScript(scripts::KillPlayerWithEffectsE, self, other);
    Destroy(self);
    return true;
}

// The hit burst: 8 of group 1, group 2 while a fresh 2 + random(3) drawn
// before every pass (the first included) exceeds the pass count, 4 of group 3.
void HitBurst(Self self) {
    for (int k = 0; k < 8; ++k) burst::Pass(self, kHit, 1);
    // The bound lies from 2 up to just under 5, so there are at least two passes and at most five.
    for (int32_t k = 0;; ++k) {
        const double bound = Random(3) + 2;
        if (!(bound > k)) break;
        burst::Pass(self, kHit, 2);
    }
    for (int k = 0; k < 4; ++k) burst::Pass(self, kHit, 3);
}

void EndPath(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_path_end(&me.handle(), &them.handle());
}

void Struck(Self self, Self other) {
    EndPath(self, other);
    SetReal(Var(self, kHit), vrt::Builtin_point_direction(Target(vrt::kVarX), Target(vrt::kVarY), X(self), Y(self)));
    HitBurst(self);
    // This branch leaves the mode at 1 or 2, so the recoil check later in the step does not run
    // for the destroyed creature.
    if (EqInt(Var(self, kStrikes), 0)) {
        steps::PlaySound(Sound<12>());
        steps::PlaySound(Sound<6>());
        SetInt(Global(70), 10);
        Self body = MakeInto42(self, X(self), Y(self), Object<12>());
        SetReal(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarDirection).ToReal() + 90);
        Set(Var(body, vrt::kVarSpriteIndex), Sprite<922>());
        SetInt(Var(body, vrt::kVarImageIndex), vrt::Builtin_floor(Random(3)));
        Destroy(self);
        return;
    }
    SubInt(Var(self, kStrikes), 1);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<921>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    // The recoil advances the frame itself, so the automatic animation is stopped.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, kSounded), 0);
    steps::PlaySound(Sound<6>());
    steps::PlaySound(Sound<15>());
    SetInt(Var(self, kMode), 3);
}

void StrikeTest(Self self, Self other) {
    // The offsets are stored on each target so that the same amounts can be taken off again below;
    // returning in between would leave the targets displaced.
    WithObject(Object<44>(), self, [](Self t, Self) {
        const double heading = Var(t, 43).ToReal();
        SetReal(Var(t, 74), vrt::Builtin_lengthdir_x(8, heading));
        SetReal(Var(t, 91), vrt::Builtin_lengthdir_y(8, heading));
        Add(Var(t, vrt::kVarX), Var(t, 74));
        Add(Var(t, vrt::kVarY), Var(t, 91));
    });
    bool struck = PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
    // Moving the creature back by the offset doubles the reach. With heading 0, a target at x 100
    // stands at 108, and a creature at 115 is tested at 107, as if the target stood at 116.
    if (!struck)
        struck = PlaceMeeting(self, other, X(self) - Target(74), Y(self) - Target(91), Object<44>().handle());
    if (struck) Struck(self, other);
    // The unshift runs after the creature's own destroy too.
    WithObject(Object<44>(), self, [](Self t, Self) {
        Sub(Var(t, vrt::kVarX), Var(t, 74));
        Sub(Var(t, vrt::kVarY), Var(t, 91));
    });
}

void Recoil(Self self, Self other) {
    EndPath(self, other);
    if (GtInt(Var(self, kWait), 0)) {
        SubInt(Var(self, kWait), 1);
        return;
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (!LtInt(frame, 14)) {
        SetInt(Var(self, kMode), 1);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<924>());
        return;
    }
    // Half a frame a step: from 0, the sound comes at 7.5 on the 15th advance and the lunge can
    // land from 8.5 on the 17th.
    AddReal(frame, 0.5);
    if (GtInt(frame, 7) && EqInt(Var(self, kSounded), 0)) {
        SetInt(Var(self, kSounded), 1);
        steps::PlaySound(Choose(2) == 0 ? Sound<3>() : Sound<4>());
    }
    const double heading = Var(self, vrt::kVarDirection).ToReal();
    if (GtInt(frame, 8) && PlaceMeeting(self, other, X(self) + vrt::Builtin_lengthdir_x(8, heading),
                                        Y(self) + vrt::Builtin_lengthdir_y(8, heading), Object<44>().handle())) {
        Set(Global(42), Var(self, vrt::kVarId));
        SetInt(Global(70), 10);
        RunScript(scripts::DefeatPlayer, self, other);
    }
}

}  // namespace

namespace handlers {

void Object550_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (GtInt(Var(self, vrt::kVarSpeed), 0))
        SetReal(Var(self, vrt::kVarImageAngle), Var(self, vrt::kVarDirection).ToReal() + 90);
    // Everything below reads the target's position or sprite, so without one the creature halts
    // here. Only the approach and charge sprites are replaced by the resting one.
    if (!Exists(Object<44>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        if (Shows(self, Sprite<923>()) || Shows(self, Sprite<924>())) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<920>());
            SetReal(Var(self, vrt::kVarImageSpeed), 0.075);
        }
        return;
    }
    if (EqInt(Var(self, kMode), 1)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<924>());
        SetInt(Var(self, vrt::kVarDepth), 0);
        if (GtInt(Var(self, kSightWait), 0)) {
            SubInt(Var(self, kSightWait), 1);
        } else {
            if (SightTest(self, other, false)) return;
            Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
        }
        // Once the wait is spent, the charge block below runs in this same step, with a second
        // sight test at full speed.
        if (GtInt(Var(self, kWait), 0)) SubInt(Var(self, kWait), 1);
        else SetInt(Var(self, kMode), 2);
    }
    if (EqInt(Var(self, kMode), 2)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<923>());
        if (GtInt(Var(self, kSightWait), 0)) {
            SubInt(Var(self, kSightWait), 1);
        } else {
            if (SightTest(self, other, true)) return;
            Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
        }
    }
    {
        Tmp look = Field(Object<44>(), vrt::kVarSpriteIndex);
        // Mode 3 is left out, so a recoiling creature cannot be struck again.
        if (GeInt(Var(self, kMode), 1) && LtInt(Var(self, kMode), 3) && Equal(look, Sprite<954>())) StrikeTest(self, other);
    }
    if (EqInt(Var(self, kMode), 3)) Recoil(self, other);
}

}  // namespace handlers
}  // namespace vgame
