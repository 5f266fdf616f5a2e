// Step handlers of the armed character (549: fires at the target while idle,
// hands the scene to a dialogue with the player held, then chases the
// target on a clear line and shoots when it is not; knocked down, the
// target's touch replaces it by object 834) and of its trigger (548: the
// dialogue on a controller button next to it).
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object548_Step(Self self, Self other);
void Object549_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::Target;

// State 0 idles, 2 waits out the dialogue, 3 chases, and 4 plays the closing frames. The wait
// counter serves twice: it delays the dialogue in state 0 and, reloaded by HoldPlayer, the start
// of the chase in state 3.
constexpr int32_t kState = 63, kWait = 61, kWalk = 99;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
// Both callers check that an object-44 instance exists before they ask for the distance.
double TargetDistance(Self self) {
    return vrt::Builtin_point_distance(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY));
}

// Variables 89 and 90 of every instance of object 44 := 0.
void CalmTarget() {
    WithObject(Object<44>(), nullptr, [](Self t, Self) {
        SetInt(Var(t, 89), 0);
        SetInt(Var(t, 90), 0);
    });
}

// Shoots only from sprite 965. The change to 966 at the end makes later calls return at once, so
// callers may call this every step without a stream of shots.
void Fire(Self self) {
    if (!Shows(self, Sprite<965>())) return;
    SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
    if (Self shot = MakeInto42(self, X(self), Y(self), Object<796>())) {
        Set(Var(shot, vrt::kVarDirection), Var(self, vrt::kVarDirection));
        SetInt(Var(shot, vrt::kVarSpeed), 12);
        Set(Var(shot, vrt::kVarImageAngle), Var(self, vrt::kVarDirection));
    }
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<966>());
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
}

void KnockedDown(Self self) {
    // Written as a negated "less than", so a distance of exactly 12 also leaves the figure lying.
    if (!Exists(Object<44>()) || !(TargetDistance(self) < 12)) return;
    Self remains = MakeInto42(self, X(self), Y(self), Object<834>());
    // Nothing has been changed up to here, so a failed creation leaves the touch to be tried again
    // next step.
    if (remains == nullptr) return;
    Set(Var(remains, vrt::kVarImageAngle), Var(self, vrt::kVarDirection));
    SetInt(Var(remains, 72), 1);
    Set(Var(remains, 58), Global(58));
    SetReal(Global(612), Target(vrt::kVarX));
    SetReal(Global(613), Target(vrt::kVarY));
    const double o = vrt::Builtin_lengthdir_y(6, Var(self, vrt::kVarImageAngle).ToReal() + 90);
    Tmp weapon = CreateAt(X(self) + o, Y(self) + o, Object<591>());
    Set(Var(self, 212), weapon);
    Self w = InstanceOf(Var(self, 212));
    Set(Var(w, vrt::kVarSpriteIndex), Sprite<1447>());
    const double spread = Random(40);
    // The spread of 0 to 40 gives an angle 30 to 70 degrees past the figure's direction: direction
    // 90 with spread 25 gives 135.
    SetReal(Var(w, vrt::kVarDirection), (Var(self, vrt::kVarDirection).ToReal() + 70) - spread);
    SetReal(Var(w, vrt::kVarSpeed), Random(1) + 2);
    Destroy(self);
    WithObject(Object<0>(), self, [](Self p, Self) { Destroy(p); });
}

// Swaps each object-0 instance for an object 67 with variable 85 at 0, then opens the dialogue.
// ReleasePlayer does the reverse swap, so a value that must survive the dialogue has to be copied
// in both.
void HoldPlayer(Self self, Self other) {
    WithObject(Object<0>(), self, [](Self p, Self) {
        if (Self n = MakeInto42(p, X(p), Y(p), Object<67>())) {
            SetInt(Var(n, 85), 0);
            Set(Var(n, 43), Var(p, 43));
            Set(Var(n, kWalk), Var(p, kWalk));
            Set(Var(n, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            SetInt(Var(n, vrt::kVarDirection), 90);
            SetInt(Var(n, 121), 90);
            SetInt(Var(n, 72), 1);
            Set(Var(n, 58), Var(p, 58));
        }
        Destroy(p);
    });
    Tmp speaker = Int(2);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, kState), 2);
    // Not counted during the dialogue; Chase uses it up afterwards, giving 20 idle steps before
    // the first move.
    SetInt(Var(self, kWait), 20);
}

void ReleasePlayer(Self self) {
    SetInt(Var(self, kState), 3);
    WithObject(Object<67>(), self, [](Self p, Self) {
        if (Self n = MakeInto42(p, X(p), Y(p), Object<0>())) {
            Set(Var(n, 43), Var(p, 43));
            Set(Var(n, kWalk), Var(p, kWalk));
            Set(Var(n, vrt::kVarImageIndex), Var(p, vrt::kVarImageIndex));
            Set(Var(n, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            SetInt(Var(n, vrt::kVarDirection), 90);
            SetInt(Var(n, 121), 90);
            SetInt(Var(n, 72), 1);
            Set(Var(n, 58), Var(p, 58));
        }
        Destroy(p);
    });
}

void Idle(Self self, Self other) {
    // Y grows downwards, so this holds for a target above the figure or less than 12 pixels below
    // it: with the figure at 200, 211 passes and 212 does not.
    if (Exists(Object<44>()) && Target(vrt::kVarY) < Y(self) + 12) {
        Fire(self);
        CalmTarget();
    }
    // The wait stands still while an object 550 or 582 exists, and resumes from where it stopped.
    if (Exists(Object<550>()) || Exists(Object<582>()) || !Exists(Object<44>())) return;
    if (GtInt(Var(self, kWait), 0)) SubInt(Var(self, kWait), 1);
    else HoldPlayer(self, other);
}

void Chase(Self self, Self other) {
    if (!Exists(Object<44>())) {
        // In another sprite the state stays 3 and this test is repeated each step.
        if (Shows(self, Sprite<965>())) SetInt(Var(self, kState), 4);
        return;
    }
    if (GtInt(Var(self, kWait), 0)) {
        SubInt(Var(self, kWait), 1);
        return;
    }
    SetInt(Var(self, 336), 0);
    // The mask is 101 only for the work below and goes back to 71 on the last line. The early
    // returns all come before this line; a new one after it would have to restore the mask itself.
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
    if (!steps::LineToTargetBlocked(self, other)) {
        SetReal(Var(self, vrt::kVarDirection),
                vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
        SetInt(Var(self, vrt::kVarSpeed), 4);
        if (LtInt(Var(self, vrt::kVarImageIndex), 2)) AddReal(Var(self, vrt::kVarImageIndex), 0.25);
        {
            // At speed 4 the walk counter gains 1 per step.
            Tmp pace = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.25));
            Add(Var(self, kWalk), pace);
        }
        if (TargetDistance(self) < 38) {
            Set(Global(42), Var(self, vrt::kVarId));
            SetInt(Global(70), 10);
            RunScript(scripts::DefeatPlayer, self, other);
            // Must be above 0, since state 4 advances only frames strictly between 0 and 23.
            SetReal(Var(self, vrt::kVarImageIndex), 0.25);
            SetInt(Var(self, vrt::kVarSpeed), 0);
            SetInt(Var(self, kState), 4);
        }
    } else {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, kWalk), 0);
        Fire(self);
        CalmTarget();
    }
    Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
}

}  // namespace

namespace handlers {

void Object548_Step(Self self, Self other) {
    if (self != nullptr && EqInt(Global(19), 1)) RunScript(scripts::StartDialogueOnButtonC, self, other);
}

void Object549_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (Shows(self, Sprite<967>())) {
        KnockedDown(self);
        return;
    }
    // These tests run in sequence on the live state, so a change takes effect in the same step: a
    // release sets 3 and Chase at once counts the wait from 20 to 19.
    if (EqInt(Var(self, kState), 0)) Idle(self, other);
    if (EqInt(Var(self, kState), 2) && !Exists(Object<68>())) ReleasePlayer(self);
    if (EqInt(Var(self, kState), 3)) Chase(self, other);
    if (EqInt(Var(self, kState), 4) && IntLt(0, Var(self, vrt::kVarImageIndex)) &&
        LtInt(Var(self, vrt::kVarImageIndex), 23))
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
}

}  // namespace handlers
}  // namespace vgame
