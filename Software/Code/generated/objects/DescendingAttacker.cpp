// Step handler of the descending attacker (object 481): the "R" key and its
// controller button, the contact that throws the target's instances off,
// the arrival (the type-19 calls, the braking sound change once, the braking
// turn below y 216), and once stopped: the motion grid marked, the opening,
// the two firing phases (shots, the animation, launches of object 489 and
// releases of objects 28 and 162) and the closing hand-over with the view
// kept. The phase blocks follow one another, so a change lets the next
// block run in the same step.
//
// What a value of type 19 designates is not settled: the runtime's maker
// gives a null pointer, kept in variable 335; the existence test gives 0 for
// it, so the delete is never reached and nothing is dereferenced.
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Events.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Takes an attacker through its descent and then its fight. Each step handles the key and the
// contact first, and then the speed decides: above 0 only Arrive runs, otherwise Stopped does.
// Stopped moves variable 63 through 0, 1, 3, 5 and 6, and both firing phases use the same rules
// with different FiringPhase values. Aim, muzzle offset and countdown live in instance variables,
// so what one rule stores can be read by another in a later step.
void Object481_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::R;
using steps::Target;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

constexpr int32_t kKeyPress = 9;
// kCountdown is shared: shots and releases both count it down and reload it, and Stopped tests it
// when object 44 is absent.
constexpr int32_t kPhase = 63, kCountdown = 13, kReleases = 370, kReleased = 20, kLaunched = 371, kMuzzleX = 300;
constexpr int32_t kMuzzleY = 301, kAim = 43, kReach = 129, kBraked = 445, kHandle = 335;

int32_t Number(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

void KeyR(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::PerformEventOnBoundButton, self, other);
    const ScriptString key = vrt::StringOf(Global(18));
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(key))) {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        // Whichever key global 18 names, the event raised is the one for R, so the code behind
        // that event does not depend on the binding.
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
    }
}

void Contact(Self self, Self other) {
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<0>().handle())) return;
    // The angle goes through global 43 because the lambda below captures nothing, and it has to be
    // worked out before the target's instances are destroyed.
    SetReal(Global(43), vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
    WithObject(Object<44>(), self, [](Self t, Self) {
        if (Self n = MakeInto42(t, X(t), Y(t), Object<26>())) {
            Set(Var(n, vrt::kVarSpriteIndex), Sprite<841>());
            Set(Var(n, vrt::kVarImageAngle), Global(43));
            SetInt(Var(n, vrt::kVarSpeed), 3);
            Set(Var(n, vrt::kVarDirection), Global(43));
        }
        Destroy(t);
    });
}

// The three type-19 calls with their arguments: the value made, tested, and
// deleted only when it designates something.
void Type19Calls(Self self) {
    const double arguments[3][3] = {{-99, 320, 128}, {-99, 384, 128}, {-99, 320, 192}};
    for (const auto& a : arguments) {
        Var(self, kHandle).AssignType19(vrt::Builtin_CreateType19Handle(a[0], a[1], a[2]));
        vrt::ExternalObject* held = Var(self, kHandle).GetType19();
        if (vrt::Builtin_Type19HandleExists(held) != 0) vrt::Builtin_DeleteType19Handle(held);
    }
}

void Arrive(Self self) {
    if (GtInt(Var(self, vrt::kVarY), 72) && EqInt(Var(self, kBraked), 0)) Type19Calls(self);
    if (!GtInt(Var(self, vrt::kVarY), 216)) return;
    // The latch limits the sound change to one step, while the friction and the turns below are
    // applied in every step past y 216.
    if (EqInt(Var(self, kBraked), 0)) {
        SetInt(Var(self, kBraked), 1);
        steps::PlaySound(Sound<55>());
        vrt::Builtin_sound_stop(Sound<54>().value().GetSound());
    }
    SetReal(Var(self, vrt::kVarFriction), 0.38);
    {
        // The turns shrink with the speed: at speed 10 the path bends by 4 degrees and the picture
        // by 4.5. When friction has used up the speed, Object481_Step goes to Stopped instead.
        Tmp turn = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.4));
        Add(Var(self, vrt::kVarDirection), turn);
    }
    {
        Tmp turn = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.45));
        Add(Var(self, vrt::kVarImageAngle), turn);
    }
    SetInt(Var(self, vrt::kVarImageYScale), 1);
}

void ShotRule(Self self) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    // Reloading with 2 gives one shot every third step: two steps count down and the next one
    // fires. It is set before the shot is made, so a failed creation waits just as long.
    SetInt(Var(self, kCountdown), 2);
    steps::PlaySound(Sound<1>());
    const double angle = R(self, vrt::kVarImageAngle) + 325.8;
    // The offsets are kept in variables because LaunchRule starts from this muzzle point without
    // working it out again.
    SetReal(Var(self, kMuzzleX), Builtin_lengthdir_x(30.2, angle));
    SetReal(Var(self, kMuzzleY), Builtin_lengthdir_y(30.2, angle));
    const double mx = X(self) + R(self, kMuzzleX), my = Y(self) + R(self, kMuzzleY);
    Self shot = MakeInto42(self, mx, my + 9, Object<25>());
    if (shot == nullptr) return;
    SetReal(Var(shot, vrt::kVarDirection), vrt::Builtin_point_direction(mx, my, Target(vrt::kVarX), Target(vrt::kVarY)));
    SetInt(Var(shot, vrt::kVarSpeed), 12);
    Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
}

// A firing phase's differences.
struct FiringPhase {
    int32_t next;         // the phase after the animation wraps
    int32_t reachExtra;   // added to a launch's distance
    // With 3, the first phase never takes variable 370 below 3; the second passes 0 and may use up
    // the rest.
    int32_t floor;        // releases while variable 370 is above it
    bool second;          // the second phase's release choice
};

void AnimationRule(Self self, const FiringPhase& p) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // At 0.25 a step, a round from frame 0 to 63 takes 252 steps.
    if (LtInt(frame, 63)) {
        AddReal(frame, 0.25);
        return;
    }
    SetInt(frame, 0);
    SetInt(Var(self, kLaunched), 0);
    // The phase moves on only at a wrap, and only when no object 6 or 22 is left. Otherwise
    // another full round plays, with another launch.
    if (Number(Object<6>()) + Number(Object<22>()) == 0) SetInt(Var(self, kPhase), p.next);
}

void LaunchRule(Self self, const FiringPhase& p) {
    // In a round counted from 0 this first passes at frame 43.25. Variable 371 then blocks it
    // until AnimationRule wraps and clears it, which gives one launch a round.
    if (!GtInt(Var(self, vrt::kVarImageIndex), 43) || !EqInt(Var(self, kLaunched), 0)) return;
    const double mx = X(self) + R(self, kMuzzleX), my = Y(self) + R(self, kMuzzleY);
    if (Exists(Object<44>())) {
        SetReal(Var(self, kAim), vrt::Builtin_point_direction(mx, my, Target(vrt::kVarX), Target(vrt::kVarY)));
        SetReal(Var(self, kReach), vrt::Builtin_point_distance(mx, my, Target(vrt::kVarX), Target(vrt::kVarY)));
    } else {
        // With no target the aim is straight up at a distance of 80, so the launch goes ahead
        // without needing a target position.
        SetInt(Var(self, kAim), 90);
        SetInt(Var(self, kReach), 80);
    }
    const double aim = R(self, kAim);
    if (Self thrown = MakeInto42(self, mx + Builtin_lengthdir_x(10, aim), my + Builtin_lengthdir_y(10, aim), Object<489>())) {
        // A target 150 pixels away gives 150 in the first phase and 158 in the second.
        if (p.reachExtra != 0) Set(Var(thrown, 491), Box(PlusInt(Var(self, kReach), p.reachExtra)));
        else Set(Var(thrown, 491), Var(self, kReach));
        SetInt(Var(thrown, vrt::kVarSpeed), 8);
        Set(Var(thrown, vrt::kVarDirection), Var(self, kAim));
    }
    SetInt(Var(self, kLaunched), 1);
}

void ReleaseRule(Self self, const FiringPhase& p) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    if (!GtInt(Var(self, kReleases), p.floor)) return;
    SubInt(Var(self, kReleases), 1);
    SetInt(Var(self, kCountdown), 60);
    // This tests the count after the subtraction. In the first phase, starting from 6, the
    // releases that leave 5 and 4 are object 28 and the one that leaves 3 is 162. In the second,
    // 162 comes when 2 are left, or while variable 20 equals 0.
    const bool heavy = p.second ? (EqInt(Var(self, kReleases), 2) || EqInt(Var(self, kReleased), 0))
                                : EqInt(Var(self, kReleases), 3);
    Set(Var(self, kReleased), heavy ? Object<162>() : Object<28>());
    const double side = R(self, vrt::kVarImageAngle) + 90;
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), X(self) + Builtin_lengthdir_x(24, side), Y(self) + Builtin_lengthdir_y(24, side),
                          Var(self, kReleased).ToObjectTable());
    if (made.handle().IsEmpty()) vrt::MakeEmptyValue(made.handle(), vrt::kUndefined);
    Set(Var(self, 42), made);
    Self n = InstanceOf(made);
    if (n == nullptr) return;
    if (Equal(Var(self, kReleased), Object<28>())) {
        Set(Var(n, vrt::kVarSpriteIndex), Sprite<114>());
        SetInt(Var(n, 49), 6);
        // The raised value is 6 * 1.33 = 7.98, rounded up to 8.
        if (EqInt(Global(58), 10) && Truth(Global(72))) SetInt(Var(n, 49), vrt::Builtin_ceil(R(n, 49) * 1.33));
    }
    SetInt(Var(n, vrt::kVarDirection), 90);
}

void Firing(Self self, const FiringPhase& p) {
    AnimationRule(self, p);
    LaunchRule(self, p);
    ReleaseRule(self, p);
}

void Closing(Self self) {
    WithObject(Object<1>(), self, [](Self level, Self) { SetInt(Var(level, 210), 10); });
    WithObject(Object<486>(), self, [](Self e, Self) {
        Self n = MakeInto42(e, X(e), Y(e), Object<425>());
        const double angle = Random(360);
        if (n != nullptr) SetReal(Var(n, vrt::kVarImageAngle), angle);
        Destroy(e);
    });
    WithObject(Object<7>(), self, [](Self s, Self) { Destroy(s); });
    {
        const double side = R(self, vrt::kVarImageAngle) + 90;
        if (Self hand = MakeInto42(self, X(self) + Builtin_lengthdir_x(24, side), Y(self) + Builtin_lengthdir_y(24, side),
                                   Object<491>()))
            SetInt(Var(hand, vrt::kVarDirection), 90);
    }
    // View 0's position is saved before object 0 is replaced by 67 and written back afterwards, so
    // a shift during the swap does not last.
    SetReal(Var(self, 115), slice::View0Real(B().view_xview));
    SetReal(Var(self, 116), slice::View0Real(B().view_yview));
    WithObject(Object<0>(), self, [](Self p, Self) {
        if (Self n = MakeInto42(p, X(p), Y(p), Object<67>())) {
            Set(Var(n, 43), Var(p, 43));
            SetInt(Var(n, 72), 1);
        }
        SetInt(Global(72), 1);
        Destroy(p);
    });
    WithObject(Object<44>(), self, [](Self t, Self) { SetInt(Var(t, 85), 0); });
    {
        Tmp vx = slice::View0(B().view_xview);
        Set(vx, Var(self, 115));
        Tmp vy = slice::View0(B().view_yview);
        Set(vy, Var(self, 116));
    }
    // No block in Stopped tests for 6, so the closing is not run a second time.
    SetInt(Var(self, kPhase), 6);
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
}

void Stopped(Self self) {
    // The countdown is not reduced on this path, so a stopped attacker without a target is held
    // until object 44 exists again. With the countdown at 0 it carries on.
    if (!Exists(Object<44>()) && GtInt(Var(self, kCountdown), 0)) return;
    // The solid flag doubles as a latch: it is set just below, so the grid is marked only in the
    // first step that gets here.
    if (EqInt(Var(self, vrt::kVarSolid), 0)) {
        ValueHandle object = Object<481>().handle();  // borrowed
        vrt::Builtin_mp_grid_add_instances(Global(585).GetMotionGrid(), &object, 1);
    }
    SetInt(Var(self, vrt::kVarSolid), 1);
    if (EqInt(Var(self, kPhase), 0)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<832>());
        if (LtInt(Var(self, vrt::kVarImageIndex), 12)) {
            AddReal(Var(self, vrt::kVarImageIndex), 0.5);
        } else {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<839>());
            if (Self door = MakeInto42(self, X(self), Y(self), Object<485>()))
                Set(Var(door, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
            SetInt(Var(self, kPhase), 1);
        }
    }
    if (EqInt(Var(self, kPhase), 1) && Exists(Object<44>())) {
        const double ty = Target(vrt::kVarY);
        // The target's height picks the attack: at y 300 the launches and releases run, at 400
        // only the shots, and at 460 neither.
        if (ty > 384) {
            if (ty < 448) ShotRule(self);
        } else {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<833>());
            Firing(self, {3, 0, 3, false});
        }
    }
    // Unlike phase 1, this does not ask for a target, since LaunchRule has a fallback aim.
    if (EqInt(Var(self, kPhase), 3)) Firing(self, {5, 8, 0, true});
    // Object 0 must exist because Closing replaces it with 67, and object 490 now has to be gone
    // as well as 6 and 22.
    if (EqInt(Var(self, kPhase), 5) && Exists(Object<0>()) &&
        Number(Object<6>()) + Number(Object<22>()) + Number(Object<490>()) == 0)
        Closing(self);
}

}  // namespace

namespace handlers {

void Object481_Step(Self self, Self other) {
    if (self == nullptr) return;
    KeyR(self, other);
    Contact(self, other);
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        Arrive(self);
        return;
    }
    Stopped(self);
}

}  // namespace handlers
}  // namespace vgame
