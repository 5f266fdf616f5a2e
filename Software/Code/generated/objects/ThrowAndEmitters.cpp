// Step handlers of the thrown chain: the thrown object (489) that comes down
// where it hits, slows or has flown its distance and leaves an emitter; the
// emitter (486) and the wandering, rebounding emitter (490) that scatter
// particles; the particle (487) whose tint drifts towards yellow.
#include "StepKit.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Object 489 adds its speed to a running distance each step and, once it comes down, is replaced
// by the emitter 486. Both 486 and 490 create particles 487 and hand them a direction and speed at
// birth. The particle's own step just recomputes its tint.
void Object486_Step(Self self, Self other);
void Object487_Step(Self self, Self other);
void Object489_Step(Self self, Self other);
void Object490_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Colour;

// The caller has already added this step's speed to variable 129, and a distance equal to variable
// 491 still flies on.
bool ComesDown(Self self, Self other) {
    if (!PlaceFree(self, other, X(self), Y(self))) return true;
    if (LeInt(Var(self, vrt::kVarSpeed), 3)) return true;
    return Greater(Var(self, 129), Var(self, 491));
}

}  // namespace

namespace handlers {

void Object489_Step(Self self, Self other) {
    if (self == nullptr) return;
    Add(Var(self, 129), Var(self, vrt::kVarSpeed));
    if (!ComesDown(self, other)) return;
    // Touching object 481 postpones the landing: the object survives and tests again next step.
    if (PlaceMeeting(self, other, X(self), Y(self), Object<481>().handle())) return;
    // Stepping back one step's movement must come before CreateAt, which reads the position for
    // the emitter.
    Sub(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed));
    Sub(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed));
    CreateAt(X(self), Y(self), Object<486>());
    Destroy(self);
    steps::PlaySound(Choose(2) == 0 ? Sound<22>() : Sound<23>());
    steps::PlaySound(Sound<56>());
}

void Object486_Step(Self self, Self) {
    // Rounding gives 2 for draws from 1.5 to 2.5, so about one step in three emits.
    if (self == nullptr || vrt::Builtin_round(Random(3)) != 2) return;
    SetReal(Var(self, 43), Random(360));
    SetReal(Var(self, 129), Random(20));
    const double length = Var(self, 129).ToReal(), heading = Var(self, 43).ToReal();
    Self particle = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(length, heading),
                               Y(self) + vrt::Builtin_lengthdir_y(length, heading), Object<487>());
    Set(Var(particle, vrt::kVarDirection), Var(self, 43));
    const double r = Random(1);
    // Farther particles start faster: at distance 20 the speed is 0.5 plus up to 1.
    Tmp speed = Box(PlusReal(Box(TimesReal(Var(self, 129), 0.025)), r));
    Set(Var(particle, vrt::kVarSpeed), speed);
}

void Object487_Step(Self self, Self) {
    if (self == nullptr) return;
    Tmp share = Box(vrt::IntDividedByValue(1, Var(self, 399)));
    // With variable 399 at 8, frame 4 gives 0.5, so the random tint reaches at most halfway to
    // yellow.
    Tmp played = Box(Times(Var(self, vrt::kVarImageIndex), share));
    const double a = RandomOf(played);
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), a));
}

void Object490_Step(Self self, Self other) {
    if (self == nullptr) return;
    // About one step in twenty redraws the turn rate, between -4 and 4; it persists in between,
    // curving the path.
    if (vrt::Builtin_round(Random(20)) == 2) SetReal(Var(self, 126), Random(8) + (-4.0));
    steps::WithBlockersSolid(self, other, [&] {
        Tmp ahead = Box(TimesInt(Var(self, vrt::kVarHSpeed), 4));
        if (!PlaceFree(self, other, X(self) + ahead->ToReal(), Y(self))) steps::Reverse(self, vrt::kVarHSpeed);
        if (!PlaceFree(self, other, X(self), Y(self) + Var(self, vrt::kVarVSpeed).ToReal()))
            steps::Reverse(self, vrt::kVarVSpeed);
    });
    Add(Var(self, vrt::kVarDirection), Var(self, 126));
    Self particle = MakeInto42(self, X(self), Y(self), Object<487>());
    SetReal(Var(particle, vrt::kVarDirection), Random(360));
    SetReal(Var(particle, vrt::kVarSpeed), Random(3) + 2.0);
    // A particle starting at speed 3 stops after about 20 steps.
    SetReal(Var(particle, vrt::kVarFriction), 0.15);
}

}  // namespace handlers
}  // namespace vgame
