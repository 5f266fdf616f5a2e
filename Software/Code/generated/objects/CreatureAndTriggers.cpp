// The encounter's creature (object 748) with its scene trigger, strike,
// death and catch, and its thrown body (752); the dialogue triggers 746, 758
// and 759 with one proximity rule, and the departure 747 that leads view 0
// away and hands it back.
#include "SceneHelpers.h"
#include "StepProcedures.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Runs a creature encounter and its dialogue scenes through step handlers that keep their state in
// numbered instance variables. The handlers hand over to one another by creating objects and
// testing whether these still exist: the creature makes body 752 when struck, and 746 makes 747
// and waits for it to vanish. The dialogue triggers share the rule that variable 192 must be 0 for
// the proximity test to run. Object 656 has its variable 85 cleared when a scene takes over and
// set again when the departure ends.
void Object746_Step(Self self, Self other);
void Object747_Step(Self self, Self other);
void Object748_Step(Self self, Self other);
void Object752_Step(Self self, Self other);
void Object758_Step(Self self, Self other);
void Object759_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace scene;
using controls::Play;

constexpr int32_t kAxis = 71;      // the spray's axis
constexpr int32_t kTrigger = 192;  // 0 waiting, 1 dialogue running, 2 done
constexpr int32_t kVolume = 177;

double DistanceTo(Self self, const ConstantRef& object) {
    return vrt::Builtin_point_distance(X(self), Y(self), FieldOf(object, vrt::kVarX), FieldOf(object, vrt::kVarY));
}
// The angle runs from the object to self, so it points away from the object. With the object at
// (100, 100) and self at (100, 150) it is 270, because y grows downwards.
double DirectionFrom(const ConstantRef& object, Self self) {
    return vrt::Builtin_point_direction(FieldOf(object, vrt::kVarX), FieldOf(object, vrt::kVarY), X(self), Y(self));
}
void SetMusicVolume(Self self) { vrt::Builtin_SetMusicVolume(Var(self, kVolume).ToReal()); }
void ControlOf656(Self caller, int32_t control) {
    WithObject(Object<656>(), caller, [control](Self p, Self) { SetInt(Var(p, 85), control); });
}

// ------------------------------------------------------------- creature

// Armed: the music fades towards 0.35; object 589 within 60 pixels starts
// the scene (its talk object, every player halted and turned to (324, 128)).
void SceneTrigger(Self self) {
    if (RealLt(0.35, Var(self, kVolume))) SubReal(Var(self, kVolume), 0.01);
    SetMusicVolume(self);
    if (!(DistanceTo(self, Object<589>()) < 60)) return;
    Tmp talk = EqInt(Global(636), 1) ? CreateAt(X(self), Y(self), Object<814>())
                                     : CreateAt(X(self), Y(self), Object<750>());
    WithObject(Object<656>(), self, [](Self p, Self) {
        SetInt(Var(p, 99), 0);
        SetInt(Var(p, 85), 0);
        SetInt(Var(p, 290), 0);
        SetReal(Var(p, 43), vrt::Builtin_point_direction(X(p), Y(p), 324, 128));
    });
    // Disarms the trigger. Object748_Step calls this only while variable 85 is 1, and without the
    // reset a new talk object would be made in every step that 589 stays near.
    SetInt(Var(self, 85), 0);
}

void CreatureDeath(Self self) {
    // KillSpray is handed the variable's number, not the angle, so the axis has to be stored
    // before the call.
    SetReal(Var(self, kAxis), DirectionFrom(Object<44>(), self));
    steps::KillSpray(self, kAxis);
    Tmp made = CreateAt(X(self), Y(self), Object<752>());
    Set(Var(self, kCreated), made);
    Self body = InstanceOf(made);
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarDirection), DirectionFrom(Object<44>(), self));
        SetInt(Var(body, vrt::kVarSpeed), 2);
    }
    const double py = Y(self) + (Random(6) - 3);
    const double px = X(self) + (Random(6) - 3);
    Tmp loose = CreateAt(px, py, Object<591>());
    Set(Var(self, 212), loose);
    Self part = InstanceOf(loose);
    if (part != nullptr) Set(Var(part, vrt::kVarSpriteIndex), Sprite<1242>());
    // The random numbers are drawn outside the null tests, so the same count is used up whether or
    // not the instance was made.
    const double direction = Random(360);
    if (part != nullptr) SetReal(Var(part, vrt::kVarDirection), direction);
    const double speed = 2 + Random(1);
    if (part != nullptr) SetReal(Var(part, vrt::kVarSpeed), speed);
    Play(Choose(2) == 0 ? Sound<7>() : Sound<8>());
    if (Self thrown = InstanceOf(Var(self, kCreated)))
        Set(Var(thrown, vrt::kVarImageAngle), Var(thrown, vrt::kVarDirection));
    Play(Sound<12>());
    Play(Sound<6>());
    Destroy(self);
}

// Once a body is thrown: the first form turns into the second, played up
// to frame 18.
void SecondForm(Self self) {
    if (!Exists(Object<752>())) return;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1232>())) {
        // Once the sprite is 1243 this branch is not taken again, so the frame restarts once and
        // then needs about 180 steps of 0.1 to reach 18.
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1243>());
    }
    if (LtInt(Var(self, vrt::kVarImageIndex), 18)) AddReal(Var(self, vrt::kVarImageIndex), 0.1);
}

// ------------------------------------------------------------- triggers

// While waiting: object 44 within `radius` opens the dialogue of `speaker`,
// then the object's own action at the start.
template <typename Extra>
void ProximityTrigger(Self self, Self other, double radius, int32_t speaker, Extra&& extra) {
    if (!EqInt(Var(self, kTrigger), 0)) return;
    if (!(DistanceTo(self, Object<44>()) < radius)) return;
    Speak(self, other, speaker);
    extra();
    // Raising the variable makes the opening a single event. The caller tests it in the same step,
    // so its follow-up begins at once.
    SetInt(Var(self, kTrigger), 1);
}

}  // namespace

namespace handlers {

void Object748_Step(Self self, Self other) {
    DestroyEvery(Object<23>(), self);
    if (EqInt(Var(self, 85), 1)) SceneTrigger(self);
    if (!Exists(Object<589>())) return;
    if (DistanceTo(self, Object<589>()) < 120) TurnTowards(self, other, Object<589>(), 6);
    // Global 56 is cleared before StrikeTest and read after it, so a 1 left by an earlier test
    // cannot kill this creature.
    SetInt(Global(56), 0);
    Set(Global(42), Var(self, vrt::kVarId));
    if (Exists(Object<752>())) {
        // The catch: with the creature at (100, 80) and 589 at (116, 80) the distance is 16, so
        // 769 appears at the midpoint (108, 80) and both are removed. While a body exists the
        // strike test is not reached.
        if (DistanceTo(self, Object<589>()) < 22) {
            const double cy = (Y(self) + FieldOf(Object<589>(), vrt::kVarY)) * 0.5;
            const double cx = (X(self) + FieldOf(Object<589>(), vrt::kVarX)) * 0.5;
            Tmp made = CreateAt(cx, cy, Object<769>());
            Set(Var(self, kCreated), made);
            if (Self burst = InstanceOf(made)) SetReal(Var(burst, vrt::kVarImageAngle), DirectionFrom(Object<44>(), self));
            WithObject(Object<589>(), self, [](Self p, Self) { Destroy(p); });
            Destroy(self);
        }
    } else {
        steps::StrikeTest(self, steps::kStrikeCreature);
        if (EqInt(Global(56), 1)) CreatureDeath(self);
    }
    SecondForm(self);
}

void Object752_Step(Self self, Self /*other*/) {
    if (LeInt(Var(self, vrt::kVarSpeed), 0) && LtInt(Var(self, vrt::kVarImageIndex), 28))
        AddReal(Var(self, vrt::kVarImageIndex), 0.2);
    // Variable 112 is a latch: the five drops are made in the first step that finds the frame
    // above 19, although the frame may run on to 28.
    if (!(EqInt(Var(self, 112), 0) && GtInt(Var(self, vrt::kVarImageIndex), 19))) return;
    SetInt(Var(self, 112), 1);
    for (int k = 0; k < 5; ++k) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        // The x offset is 5 at 45 degrees, the y offset 4 at 35, as the body has them.
        Tmp made = CreateAt(X(self) + vrt::Builtin_lengthdir_x(5, angle + 45),
                            Y(self) + vrt::Builtin_lengthdir_y(4, angle + 35), Object<32>());
        Set(Var(self, kCreated), made);
        const double turn = Random(70);
        if (Self drop = InstanceOf(made)) SetReal(Var(drop, vrt::kVarImageAngle), angle + 110 + turn);
    }
}

void Object746_Step(Self self, Self other) {
    ProximityTrigger(self, other, 220, 0, [&] { ControlOf656(self, 0); });
    if (!EqInt(Var(self, kTrigger), 1)) return;
    if (Exists(Object<68>())) {
        steps::FollowView0(self, steps::kFollowAtOffset80);
        if (RealLt(0.35, Var(self, kVolume))) SubReal(Var(self, kVolume), 0.01);
        SetMusicVolume(self);
    } else {
        // The volume climbs while it is below 1, so the last addition can pass it slightly: 0.98
        // becomes 1.03.
        if (LtInt(Var(self, kVolume), 1)) {
            AddReal(Var(self, kVolume), 0.05);
            SetMusicVolume(self);
        }
        // The sprite change is also the latch that keeps 747 from being made again in the next
        // step.
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<740>())) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1233>());
            Tmp made = CreateAt(X(self) - 8, Y(self), Object<747>());
            Set(Var(self, kCreated), made);
            if (Self car = InstanceOf(made)) SetReal(Var(car, vrt::kVarHSpeed), -0.5);
        }
    }
    // Object 747 is also absent before it is made, so the sprite test is needed to tell a finished
    // departure from one that has not begun.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1233>()) && !Exists(Object<747>())) SetInt(Var(self, kTrigger), 2);
}

void Object747_Step(Self self, Self /*other*/) {
    // Starting from -0.5, the speed drops by 0.2 a step to -2.9 and then to -3.1, where the test
    // fails and it stays.
    if (RealLt(-3, Var(self, vrt::kVarHSpeed))) SubReal(Var(self, vrt::kVarHSpeed), 0.2);
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        steps::FollowView0(self, steps::kFollowAtOffset0);
        return;
    }
    // Variable 61 runs on below zero to time the view's return: 16 steps take it from 0 to -16
    // with the view on 656, and the next step ends the departure and gives control back.
    if (GtInt(Var(self, 61), -16)) {
        SubInt(Var(self, 61), 1);
    } else {
        Destroy(self);
        ControlOf656(self, 1);
    }
    WithObject(Object<656>(), self, [](Self p, Self) { steps::FollowView0(p, steps::kFollowAtOffset0); });
}

void Object758_Step(Self self, Self other) {
    ProximityTrigger(self, other, 40, 1, [] {});
    if (!EqInt(Var(self, kTrigger), 1) || Exists(Object<68>())) return;
    // Once object 68 is gone, variable 61 delays the second speech: a value of 3 gives three quiet
    // steps and the speech in the fourth.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
    } else {
        Speak(self, other, 2);
        SetInt(Var(self, kTrigger), 2);
    }
}

// There is no follow-up here, so the trigger variable stays at 1 and the dialogue opens once.
void Object759_Step(Self self, Self other) { ProximityTrigger(self, other, 80, 1, [] {}); }

}  // namespace handlers
}  // namespace vgame
