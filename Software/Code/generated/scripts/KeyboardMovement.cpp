// Keyboard movement of the player characters: eight directions along the
// room's axes with acceleration, damping, a diagonal cap, wall sliding and a
// bound around the room; and object 310's push relative to view 0's rotation
// inside a drifting box. The velocity lives in variables 89 and 90.
#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/MovementRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"

namespace vgame {
namespace {

// Both movement scripts change these two from the held bindings, limit them and only then add them
// to the position, so the velocity carries over from one step to the next.
constexpr int32_t kH = 89;       // horizontal velocity
constexpr int32_t kV = 90;       // vertical velocity
constexpr int32_t kMax = 103;    // largest velocity per axis
constexpr int32_t kRate = 48;    // leg-animation rate factor
constexpr int32_t kLegs = 99;    // leg frame
constexpr int32_t kLegAngle = 121;
constexpr int32_t kStep310 = 93;
constexpr int32_t kHeld = 87;
constexpr int32_t kUp = 14, kDown = 15, kLeft = 16, kRight = 17;
// The diagonal cap shrinks by 2% a pass; a velocity that is no number (a
// string written by other code) never shrinks, so the loop stops here.
constexpr int kCapPasses = 10000;

// A binding is held when keyboard_check_direct(ord(binding)) is true.
bool BindingHeld(int32_t slot) {
    ScriptValueInterface& binding = Global(slot);
    return vrt::Builtin_keyboard_check_direct(vrt::Builtin_ord(vrt::StringOf(binding)));
}

double Abs(Self self, int32_t v) { return vrt::Builtin_abs(Var(self, v).ToReal()); }

}  // namespace

namespace scripts {

// Runs in a fixed order: speed limits, pushes, damping, diagonal cap, legs and facing, horizontal
// move, vertical move, room bound. With global 19 at 1 the controller script does the whole step
// instead.
void UpdateKeyboardMovement(Self self, Self other, const Args& /*args*/) {
    if (EqInt(Global(19), 1)) {
        RunScript(UpdateControllerMovement, self, other);
        return;
    }
    if (movement::Blocked(self)) return;
    // Speed set-up, each rule overriding the ones before.
    ScriptValueInterface& m = Var(self, kMax);
    // m and r refer to self's own variables, so the settings below outlast this call, and the cap
    // and the corner slides read whichever value was written last.
    ScriptValueInterface& r = Var(self, kRate);
    SetInt(m, 3);
    SetInt(r, 1);
    if (Equal(Var(self, vrt::kVarObjectIndex), Object<589>())) {
        SetReal(m, 3.5);
        SetInt(r, 1);
    }
    if (EqInt(Global(58), 5) && EqInt(Global(72), 1)) {
        SetReal(m, 3.5);
        SetInt(r, 1);
    }
    if (EqInt(Global(58), 16) && EqInt(Global(72), 1)) {
        SetInt(m, 4);
        SetInt(r, 1);
    }
    // Touching either object replaces any speed set above, but the sprite and object rules below
    // still win: object 589 here with sprite 446 ends at 1.5 and keeps the rate 1.35.
    if (PlaceMeeting(self, other, X(self), Y(self), Object<78>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<85>().handle())) {
        SetReal(m, 2.25);
        SetReal(r, 1.35);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<446>())) SetReal(m, 1.5);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<561>())) SetInt(m, 2);
    if (Equal(Var(self, vrt::kVarObjectIndex), Object<310>())) {
        SetInt(r, 2);
        SetReal(m, 1.5);
    }
    // Acceleration, with the reversing mask swapping the bindings.
    const bool reversed = EqInt(Global(58), 20) && EqInt(Global(72), 1);
    const int32_t left = reversed ? kRight : kLeft, right = reversed ? kLeft : kRight;
    const int32_t up = reversed ? kDown : kUp, down = reversed ? kUp : kDown;
    // Four separate tests, so a horizontal and a vertical binding can both push in one step.
    if (BindingHeld(left)) movement::Push(self, kH, true);
    if (BindingHeld(right)) movement::Push(self, kH, false);
    if (BindingHeld(up)) movement::Push(self, kV, true);
    if (BindingHeld(down)) movement::Push(self, kV, false);
    // Damping, always with the normal bindings.
    if (!BindingHeld(kRight) && !BindingHeld(kLeft)) movement::Friction(Var(self, kH), 0.5);
    if (!BindingHeld(kUp) && !BindingHeld(kDown)) movement::Friction(Var(self, kV), 0.5);
    // Paired with the call passing false at the end; a return added between the two would skip
    // that second call.
    controls::Blockers(self, other, true);
    for (int pass = 0;; ++pass) {
        // The sum of both speeds may exceed the axis limit by 2. With a limit of 3, moving at 3
        // along one axis passes, while 3 on both gives 6 against 5 and shrinks in ten passes to
        // about 2.45 each.
        Tmp sum = Real(Abs(self, kH) + Abs(self, kV));
        Tmp cap = Box(PlusInt(m, 2));
        if (!Greater(sum, cap)) break;
        if (pass == kCapPasses) {
            vrt::RuntimeLog(vrt::kLogWarning, "UpdateKeyboardMovement: the diagonal cap stopped after %d passes\n",
                            kCapPasses);
            break;
        }
        MulReal(Var(self, kH), 0.98);
        MulReal(Var(self, kV), 0.98);
    }
    movement::WalkAndFace(self, other);
    // Horizontal move, sliding around a corner only while V is 0.
    if (Abs(self, kH) > 0) {
        const double h = Var(self, kH).ToReal();
        if (PlaceFree(self, other, X(self) + h, Y(self))) {
            Add(Var(self, vrt::kVarX), Var(self, kH));
        } else if (EqInt(Var(self, kV), 0)) {
            // The probe looks 8 pixels to the side, but the slide is only m pixels and leaves x
            // alone, so rounding a corner can take several steps. The horizontal velocity is kept
            // for the next try.
            if (PlaceFree(self, other, X(self) + h, Y(self) - 8)) {
                Sub(Var(self, vrt::kVarY), m);
            } else if (PlaceFree(self, other, X(self) + h, Y(self) + 8)) {
                Add(Var(self, vrt::kVarY), m);
            } else {
                // The factor turns the sign into an angle: 0 degrees for a positive h, 180 for a
                // negative one. Self closes the remaining gap, at most the length of h, and then
                // stops.
                MoveContactSolid(self, other, (1 - vrt::Builtin_sign(h)) * 90, vrt::Builtin_abs(h));
                SetInt(Var(self, kH), 0);
            }
        }
    }
    if (Abs(self, kV) > 0) {
        const double v = Var(self, kV).ToReal();
        // Tested from the x already moved above, so both halves of a diagonal step are checked
        // against the place they really start from.
        if (PlaceFree(self, other, X(self), Y(self) + v)) {
            Add(Var(self, vrt::kVarY), Var(self, kV));
        } else if (EqInt(Var(self, kH), 0)) {
            if (PlaceFree(self, other, X(self) - 8, Y(self) + v)) {
                Sub(Var(self, vrt::kVarX), m);
            } else if (PlaceFree(self, other, X(self) + 8, Y(self) + v)) {
                Add(Var(self, vrt::kVarX), m);
            } else {
                // A positive v, down the screen, gives -90 degrees and a negative one 90.
                MoveContactSolid(self, other, vrt::Builtin_sign(v) * -90, vrt::Builtin_abs(v));
                SetInt(Var(self, kV), 0);
            }
        }
    }
    movement::ClampToRoom(self);
    controls::Blockers(self, other, false);
}

void UpdateViewRelativeKeyboardMovement(Self self, Self other, const Args& /*args*/) {
    if (EqInt(Global(19), 1)) {
        RunScript(UpdateControllerMovementViewRelative, self, other);
        return;
    }
    // Sprite 570 is the one given to object 44 further down; while self shows it, no thrust or
    // move takes place.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<570>())) {
        SetInt(Var(self, kHeld), 1);
        return;
    }
    double a = 0;
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        a = angle->ToReal();
    }
    struct Thrust {
        int32_t slot;
        double direction;
    };
    // Subtracting the view angle turns the push with the view: at an angle of 90 the up binding
    // pushes along 0 degrees, which is the room's positive x.
    for (const Thrust& t : {Thrust{kUp, 90 - a}, Thrust{kDown, 270 - a}, Thrust{kLeft, 180 - a}, Thrust{kRight, -a}}) {
        if (!BindingHeld(t.slot)) continue;
        AddReal(Var(self, kH), vrt::Builtin_lengthdir_x(0.25, t.direction));
        AddReal(Var(self, kV), vrt::Builtin_lengthdir_y(0.25, t.direction));
    }
    // Friction waits until all four bindings are released, and then slows both axes together.
    if (!BindingHeld(kUp) && !BindingHeld(kDown) && !BindingHeld(kLeft) && !BindingHeld(kRight)) {
        movement::Friction(Var(self, kH), 0.25);
        movement::Friction(Var(self, kV), 0.25);
    }
    // The centre of the allowed velocities circles zero at a radius of 0.25. With global 43 at 0
    // the horizontal velocity is held between -1.75 and 2.25, the vertical one between -2 and 2.
    auto cx = [] { return vrt::Builtin_lengthdir_x(0.25, 3 * Global(43).ToReal()); };
    auto cy = [] { return vrt::Builtin_lengthdir_y(0.25, 3 * Global(43).ToReal()); };
    if (GtReal(Var(self, kH), cx() + 2)) SetReal(Var(self, kH), cx() + 2);
    if (GtReal(Var(self, kV), cy() + 2)) SetReal(Var(self, kV), cy() + 2);
    if (LtReal(Var(self, kH), cx() - 2)) SetReal(Var(self, kH), cx() - 2);
    if (LtReal(Var(self, kV), cy() - 2)) SetReal(Var(self, kV), cy() - 2);
    SetReal(Var(self, kLegAngle), vrt::Builtin_point_direction(0, 0, Var(self, kH).ToReal(), Var(self, kV).ToReal()));
    // Speeds of 1 and 1 advance the legs by 0.2; from a sum of 3 upwards the step stays at 0.3.
    SetReal(Var(self, kStep310), 0.1 * (Abs(self, kH) + Abs(self, kV)));
    if (GtReal(Var(self, kStep310), 0.3)) SetReal(Var(self, kStep310), 0.3);
    if (EqInt(Var(self, kH), 0) && EqInt(Var(self, kV), 0)) {
        SetInt(Var(self, kLegs), 0);
    } else {
        Add(Var(self, kLegs), Var(self, kStep310));
        WithObject(Object<312>(), self, [&](Self p, Self) {
            // Grows by 0.01 for each call in which self is moving, about 125 calls from 0 to 1.25.
            // From then on, each such call stops every object 44 and starts sprite 570 on it.
            if (LtReal(Var(p, 164), 1.25)) {
                AddReal(Var(p, 164), 0.01);
                return;
            }
            WithObject(Object<44>(), p, [&](Self q, Self) {
                SetInt(Var(q, kH), 0);
                SetInt(Var(q, kV), 0);
                SetInt(Var(q, kLegs), 0);
                vrt::Builtin_sound_play(Sound<69>().value().GetSound());
                SetInt(Var(q, vrt::kVarImageIndex), 0);
                SetReal(Var(q, vrt::kVarImageSpeed), 0.15);
                Set(Var(q, vrt::kVarSpriteIndex), Sprite<570>());
            });
        });
        AddReal(Var(self, vrt::kVarImageIndex), 0.05 * (Abs(self, kH) + Abs(self, kV)));
    }
    controls::Blockers(self, other, true);
    // Each axis is tested alone, so a blocked one still lets the other move. A blocked velocity is
    // not cleared here.
    if (PlaceFree(self, other, X(self) + Var(self, kH).ToReal(), Y(self))) Add(Var(self, vrt::kVarX), Var(self, kH));
    if (PlaceFree(self, other, X(self), Y(self) + Var(self, kV).ToReal())) Add(Var(self, vrt::kVarY), Var(self, kV));
    controls::Blockers(self, other, false);
}

}  // namespace scripts
}  // namespace vgame
