// The encounter's question box (object 750) read from the controller and
// closed with the player character's replacement; the entrance (749) that
// turns the taken-in player back; the closing drive (755) with its arrival,
// bobbing, trail, text scroll, time-out and skip.
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

// Three independent step handlers poll the controller only while global 19 is 1, then advance by
// instance variables that persist between steps. The question box waits for variable 271, shrinks
// variable 104, and leaves global 69 at 1, the value under which objects 191 and 192 rebuild at
// room start. In the drive, sprite 1244 selects the steered phase and variable 63 its stage; any
// other sprite just accelerates away. Height passes from variable 450 to the target in 263, which
// y then eases towards.
void Object749_Step(Self self, Self other);
void Object750_Step(Self self, Self other);
void Object755_Step(Self self, Self other);

}  // namespace handlers

namespace {

using controls::ButtonDown;
using controls::LatchPress;
using controls::LeftThumbY;

// Confirm, up and down each latch in a variable of their own (153, 231, 232), so one held input
// does not hide another. LatchPress is also called with false, which lets it see the release.
void QuestionInput(Self self, Self other) {
    const bool confirm = ButtonDown(self, other, 5) || ButtonDown(self, other, Global(600));
    if (LatchPress(self, 153, confirm)) RunScript(scripts::AdvanceTopicPage, self, other);
    bool up = false;
    {
        Tmp y = LeftThumbY(self, other);
        up = Greater(y, Global(605)) || ButtonDown(self, other, 1);
    }
    if (LatchPress(self, 231, up)) RunScript(scripts::ToggleTopicColumn, self, other);
    bool down = false;
    {
        Tmp y = LeftThumbY(self, other);
        Tmp zone = Box(Negate(Global(605)));
        down = Less(y, zone) || ButtonDown(self, other, 2);
    }
    if (LatchPress(self, 232, down)) RunScript(scripts::ToggleTopicColumnCopy1, self, other);
}

// ------------------------------------------------------------- the drive

void Wheels(Self self) {
    // From 0 the frame climbs by 0.4 to 3.6 and then returns to 0, a cycle of ten steps that stays
    // below 4.
    if (LtReal(Var(self, vrt::kVarImageIndex), 3.5))
        AddReal(Var(self, vrt::kVarImageIndex), 0.4);
    else
        SetInt(Var(self, vrt::kVarImageIndex), 0);
}

// Leaving sprite 1244 is what ends the steered phase, as the step handler calls Drive only for
// that sprite.
void Finish(Self self) {
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1246>());
    SetInt(Var(self, 67), 1);
}

// The road's height kept within 16 to 90, the eased-to y moved with it (the
// stub's 0 makes the bump itself nothing).
void Road(Self self) {
    const double a = vrt::Builtin_ZeroResultStub();
    double b = (a / 2) / 3.14 * 4 * 74;
    double c = Var(self, 450).ToReal() + b;
    if (c < 16) {
        // The correction goes into b as well, so target and height shift equally: a height of 95
        // gives b = -5 and c = 90, and variable 263 also drops by 5.
        b += 16 - c;
        c = 16;
    } else if (c > 90) {
        b -= c - 90;
        c = 90;
    }
    SetReal(Var(self, 450), c);
    AddReal(Var(self, 263), b);
}

void Drive(Self self) {
    Road(self);
    if (EqInt(Var(self, 63), 0)) {
        // Speed is a tenth of the distance left, held within 0.5 to 8: x 132 gives 10, cut to 8,
        // and x 230 gives 0.2, raised to 0.5. Without the lower bound the approach would keep
        // slowing short of 232.
        if (LtInt(Var(self, vrt::kVarX), 232))
            SetReal(Var(self, vrt::kVarHSpeed), vrt::Builtin_point_distance(X(self), Y(self), 232, Y(self)) * 0.1);
        if (GtInt(Var(self, vrt::kVarHSpeed), 8)) SetInt(Var(self, vrt::kVarHSpeed), 8);
        if (LtReal(Var(self, vrt::kVarHSpeed), 0.5)) SetReal(Var(self, vrt::kVarHSpeed), 0.5);
        if (GeInt(Var(self, vrt::kVarX), 232)) SetInt(Var(self, 63), 1);
        Wheels(self);
    }
    // Tested after the arrival check, so the arriving step also runs this block and turns the
    // wheels twice. The car rolls back at up to 1 px a step, and from x 200 on loses 0.05 a step
    // until it rests.
    if (EqInt(Var(self, 63), 1)) {
        if (GtInt(Var(self, vrt::kVarX), 200)) {
            SubReal(Var(self, vrt::kVarHSpeed), 0.1);
        } else if (LtInt(Var(self, vrt::kVarHSpeed), 0)) {
            AddReal(Var(self, vrt::kVarHSpeed), 0.05);
        } else {
            SetInt(Var(self, vrt::kVarHSpeed), 0);
        }
        if (LtInt(Var(self, vrt::kVarHSpeed), -1)) SetInt(Var(self, vrt::kVarHSpeed), -1);
        Wheels(self);
    }
}

}  // namespace

namespace handlers {

void Object750_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) QuestionInput(self, other);
    if (!EqInt(Var(self, 271), 1)) return;
    // From 20 the value goes to 17.5, then 15, and the step after that closes the box.
    if (GtInt(Var(self, 104), 15)) {
        SubReal(Var(self, 104), 2.5);
        return;
    }
    WithObject(Object<1>(), self, [](Self control, Self box) { Set(Var(control, 104), Var(box, 104)); });
    // The replacement is a 589 too, so this relies on the walk not visiting instances made during
    // it.
    WithObject(Object<589>(), self, [](Self e, Self) {
        Tmp made = CreateAt(X(e), Y(e), Object<589>());
        Set(Var(e, 42), made);
        if (Self fresh = InstanceOf(made)) Set(Var(fresh, vrt::kVarSpriteIndex), Sprite<367>());
        Destroy(e);
    });
    SetInt(Global(69), 1);
    Tmp removal = CreateAt(X(self), Y(self), Object<182>());
    Destroy(self);
}

void Object749_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ReplaceNearbyObject44WithObject698OnButton, self, other);
    // Waits until text box 68 is gone. Variable 108 is not cleared here, so a 698 appearing later
    // is turned back as well.
    if (EqInt(Var(self, 108), 0) || Exists(Object<68>()) || !Exists(Object<698>())) return;
    WithObject(Object<698>(), self, [](Self e, Self) {
        Tmp made = CreateAt(X(e), Y(e), Object<656>());
        Destroy(e);
    });
}

void Object755_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        const bool held = ButtonDown(self, other, 5) || ButtonDown(self, other, Global(600)) ||
                          ButtonDown(self, other, Global(621));
        if (LatchPress(self, 153, held)) RunScript(scripts::ResetScreenSprite, self, other);
    }
    {
        // Runs before the sprite test, so a time-out starts the acceleration in the same step.
        // Past the limit Finish repeats every step and holds the frame at 0.
        Tmp elapsed = Box(Minus(*vrt::Builtins().current_time.value, Var(self, 349)));
        if (GtInt(elapsed, 180000)) Finish(self);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1244>()))
        Drive(self);
    else
        AddReal(Var(self, vrt::kVarHSpeed), 0.5);
    Tmp made = CreateAt(X(self) + 16, Y(self), Object<756>());
    Set(Var(self, 42), made);
    if (Self trail = InstanceOf(made)) SetInt(Var(trail, vrt::kVarHSpeed), -8);
    // The jolt: round(random(32)) exactly 2, draws from 1.5 up to 2.5.
    if (vrt::Builtin_round(Random(32)) == 2) SetReal(Var(self, 263), Var(self, 450).ToReal() - 6 + Random(12));
    // Covers a twentieth of the gap each step: a jolt 6 px off moves y by 0.3 at first, then by
    // less.
    const double d = (Var(self, 263).ToReal() - Y(self)) * 0.05;
    AddReal(Var(self, vrt::kVarY), d);
    if (EqInt(Var(self, 63), 1)) {
        const double height = vrt::Builtin_string_height(vrt::StringOf(Var(self, 451)));
        // Scrolls until the text's lower edge, variable 302 plus its height, is 80 px above the
        // room's bottom. In a room 240 high, a text of 400 stops near -240.
        if (RealLt(vrt::Builtins().room_height.value->ToReal() - 80 - height, Var(self, 302)))
            SubReal(Var(self, 302), 0.2);
    }
}

}  // namespace handlers
}  // namespace vgame
