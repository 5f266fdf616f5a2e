// Controller movement of the player characters from the D-pad and the left
// stick of joypad 0: one skeleton for the room-axis movement (blocks, speed
// set-up, acceleration or stick velocity, friction per axis, a cap on the
// total speed, walk counter, facing, a move per axis with a corner slide and
// the bound around the room), and object 310's inertial movement relative to
// view 0's rotation. The velocity lives in variables 89 and 90.
#include "vgame/ControllerActions.h"
#include "vgame/MovementRules.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Host.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

using controls::ButtonDown;
using controls::LeftThumbX;
using controls::LeftThumbY;
using movement::Friction;
using movement::Push;

constexpr int32_t kH = 89;      // horizontal velocity
constexpr int32_t kV = 90;      // vertical velocity
constexpr int32_t kTop = 103;   // top speed
constexpr int32_t kRate = 48;   // walk-counter factor
constexpr int32_t kWalk = 99;   // walk counter
constexpr int32_t kFacing = 121;
constexpr int32_t kHeld = 87;  // set when the step is refused
constexpr int32_t kPadUp = 1, kPadDown = 2, kPadLeft = 3, kPadRight = 4;
// The speed cap shrinks by 2% a pass; an infinite velocity never shrinks.
constexpr int kCapPasses = 10000;

double Abs(Self self, int32_t v) { return vrt::Builtin_abs(Var(self, v).ToReal()); }

// D-pad buttons push the velocity first; a stick past its dead zone then overwrites both axes, so
// the pushes of that step are lost. While global 58 is 20 and global 72 is 1 the controls are
// mirrored: the button pairs swap and the stick factor turns negative.
void DpadAndStick(Self self, Self other) {
    const bool inverted = EqInt(Global(58), 20) && EqInt(Global(72), 1);
    const int32_t left = inverted ? kPadRight : kPadLeft, right = inverted ? kPadLeft : kPadRight;
    const int32_t up = inverted ? kPadDown : kPadUp, down = inverted ? kPadUp : kPadDown;
    if (ButtonDown(self, other, left)) Push(self, kH, true);
    if (ButtonDown(self, other, right)) Push(self, kH, false);
    if (ButtonDown(self, other, up)) Push(self, kV, true);
    if (ButtonDown(self, other, down)) Push(self, kV, false);
    // Scale from stick units to speed: with a top speed of 3, a reading of 16384 gives 16384 * 3 /
    // 32768 = 1.5.
    Tmp k = Box(OverReal(Var(self, kTop), inverted ? -32768.0 : 32768.0));
    Tmp sx = LeftThumbX(self, other);
    Tmp sy = LeftThumbY(self, other);
    // The dead zone is a circle over both axes, so a reading of (9000, 9000), about 12728 from the
    // centre, passes although neither axis reaches 12000 alone.
    if (vrt::Builtin_point_distance(0, 0, sx->ToReal(), sy->ToReal()) > 12000) {
        Tmp x = LeftThumbX(self, other);
        Set(Var(self, kH), Times(x, k));
        Tmp y = LeftThumbY(self, other);
        Tmp down2 = Box(Negate(y));
        Set(Var(self, kV), Times(down2, k));
    }
}

// Friction per axis while the stick is inside its band and neither pad
// button of the axis is held; `upFirst` is the order of the vertical pair.
void AxisFriction(Self self, Self other, bool upFirst) {
    auto inside = [&](bool horizontal, int32_t band) {
        Tmp s = horizontal ? LeftThumbX(self, other) : LeftThumbY(self, other);
        if (!LtInt(s, band)) return false;
        Tmp again = horizontal ? LeftThumbX(self, other) : LeftThumbY(self, other);
        return GtInt(again, -band);
    };
    // This band is wider than the dead zone in DpadAndStick: a stick at (13000, 0) sets the
    // velocity and then takes friction in the same step. Both buttons of the axis are tested, so
    // mirrored controls need no case of their own.
    if (inside(true, 15000) && !ButtonDown(self, other, kPadLeft) && !ButtonDown(self, other, kPadRight))
        Friction(Var(self, kH), 0.5);
    const int32_t first = upFirst ? kPadUp : kPadDown, second = upFirst ? kPadDown : kPadUp;
    if (inside(false, 10000) && !ButtonDown(self, other, first) && !ButtonDown(self, other, second))
        Friction(Var(self, kV), 0.5);
}

// Shrinks both axes by the same factor, which keeps the direction, until the sum of their absolute
// values is within the limit. At (3, 3) with a limit of 5, the sum of 6 takes ten passes to come
// down to about 4.9, or 2.45 an axis.
void CapSpeed(const char* script, Self self, double limit, bool& warned) {
    for (int pass = 0; Abs(self, kH) + Abs(self, kV) > limit; ++pass) {
        if (pass == kCapPasses) {
            if (!warned)
                vrt::RuntimeLog(vrt::kLogWarning, "%s: the speed cap stopped after %d passes\n", script, kCapPasses);
            warned = true;
            break;
        }
        MulReal(Var(self, kH), 0.98);
        MulReal(Var(self, kV), 0.98);
    }
}


// Steps 10 to 12: a move per axis with the corner slide, then the bound.
void MoveAndClamp(Self self, Self other) {
    // A blocked axis slides or stops only when the other axis has no velocity. In a diagonal run
    // into a wall the blocked axis stays put with its velocity kept, and the other axis carries
    // the move.
    ScriptValueInterface& top = Var(self, kTop);
    if (Abs(self, kH) > 0) {
        const double h = Var(self, kH).ToReal();
        if (PlaceFree(self, other, X(self) + h, Y(self))) {
            Add(Var(self, vrt::kVarX), Var(self, kH));
        } else if (EqInt(Var(self, kV), 0)) {
            if (PlaceFree(self, other, X(self) + h, Y(self) - 8)) {
                Sub(Var(self, vrt::kVarY), top);
            } else if (PlaceFree(self, other, X(self) + h, Y(self) + 8)) {
                Add(Var(self, vrt::kVarX), Var(self, kH));
            } else {
                // The sign picks the direction: h = 3 gives (1 - 1) * 90 = 0, right, and h = -3
                // gives (1 + 1) * 90 = 180, left.
                MoveOutsideSolid(self, other, (1 - vrt::Builtin_sign(h)) * 90, vrt::Builtin_abs(h));
                SetInt(Var(self, kH), 0);
            }
        }
    }
    // The vertical test uses the x already changed above, so the two moves together cannot end in
    // a place that was free only for each axis alone.
    if (Abs(self, kV) > 0) {
        const double v = Var(self, kV).ToReal();
        if (PlaceFree(self, other, X(self), Y(self) + v)) {
            Add(Var(self, vrt::kVarY), Var(self, kV));
        } else if (EqInt(Var(self, kH), 0)) {
            if (PlaceFree(self, other, X(self) - 8, Y(self) + v)) {
                Sub(Var(self, vrt::kVarX), top);
            } else if (PlaceFree(self, other, X(self) + 8, Y(self) + v)) {
                Add(Var(self, vrt::kVarY), Var(self, kV));
            } else {
                MoveOutsideSolid(self, other, vrt::Builtin_sign(v) * -90, vrt::Builtin_abs(v));
                SetInt(Var(self, kV), 0);
            }
        }
    }
    movement::ClampToRoom(self);
}

// Steps 4 to 13, after the speed set-up.
void Move(const char* script, Self self, Self other, bool upFirst, double limit, bool& warned) {
    // Input and friction settle the velocity before the cap, so the move works on the capped
    // value. The two Blockers calls bracket the place tests; a return added between them would
    // skip the second one.
    DpadAndStick(self, other);
    AxisFriction(self, other, upFirst);
    controls::Blockers(self, other, true);
    CapSpeed(script, self, limit, warned);
    movement::WalkAndFace(self, other);
    MoveAndClamp(self, other);
    controls::Blockers(self, other, false);
}

}  // namespace

namespace scripts {

void UpdateControllerMovement(Self self, Self other, const Args& /*args*/) {
    if (movement::Blocked(self)) return;
    ScriptValueInterface& top = Var(self, kTop);
    ScriptValueInterface& rate = Var(self, kRate);
    // The cases below overwrite one another and the last match wins. With global 58 at 16 and
    // global 72 at 1 while touching object 78, the top speed goes 3, 4, 2.25 and the rate ends at
    // 1.35.
    SetInt(top, 3);
    SetInt(rate, 1);
    if (Equal(Var(self, vrt::kVarObjectIndex), Object<589>())) {
        SetReal(top, 3.5);
        SetInt(rate, 1);
    }
    if (EqInt(Global(58), 5) && EqInt(Global(72), 1)) {
        SetReal(top, 3.5);
        SetInt(rate, 1);
    }
    if (EqInt(Global(58), 16) && EqInt(Global(72), 1)) SetInt(top, 4);
    if (PlaceMeeting(self, other, X(self), Y(self), Object<78>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<85>().handle())) {
        SetReal(top, 2.25);
        SetReal(rate, 1.35);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<446>())) SetReal(top, 1.5);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<561>())) SetInt(top, 2);
    if (Equal(Var(self, vrt::kVarObjectIndex), Object<310>())) {
        SetInt(rate, 2);
        SetReal(top, 1.5);
    }
    static bool warned = false;
    // Taken after the last override, so the cap follows the final top speed: 5 for a top speed of
    // 3, 3.5 for 1.5.
    Tmp limit = Box(PlusInt(top, 2));
    Move("UpdateControllerMovement", self, other, false, limit->ToReal(), warned);
}

void UpdateControllerMovementFixedSpeed(Self self, Self other, const Args& /*args*/) {
    if (movement::Blocked(self)) return;
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp inSet = CallScript(IsInConstantSetB, self, other, sprite);
    if (!Truth(inSet)) return;
    SetInt(Var(self, kRate), 1);
    SetInt(Var(self, kTop), 2);
    static bool warned = false;
    Move("UpdateControllerMovementFixedSpeed", self, other, true, 5.0, warned);
}

void UpdateControllerMovementViewRelative(Self self, Self other, const Args& /*args*/) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<570>())) {
        // While this sprite shows, the step ends before input, friction and move, and the velocity
        // stays as it was.
        SetInt(Var(self, kHeld), 1);
        return;
    }
    int32_t upFlag = 0, downFlag = 0, leftFlag = 0, rightFlag = 0;
    double h = 1, v = 1;
    auto stick = [&](bool horizontal) {
        Tmp s = horizontal ? LeftThumbX(self, other) : LeftThumbY(self, other);
        return s->ToReal();
    };
    if (stick(true) > 15000) {
        rightFlag = 1;
        h = stick(true) / 32768;
    }
    if (ButtonDown(self, other, kPadRight)) {
        rightFlag = 1;
        h = 1;
    }
    if (stick(true) < -15000) {
        leftFlag = 1;
        h = stick(true) / -32768;
    }
    if (ButtonDown(self, other, kPadLeft)) {
        leftFlag = 1;
        h = 1;
    }
    if (stick(false) > 10000) {
        upFlag = 1;
        v = stick(false) / 32768;
    }
    if (ButtonDown(self, other, kPadUp)) {
        upFlag = 1;
        v = 1;
    }
    if (stick(false) < -10000) {
        downFlag = 1;
        v = stick(false) / -32768;
    }
    if (ButtonDown(self, other, kPadDown)) {
        downFlag = 1;
        v = 1;
    }
    double a = 0;
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        a = angle->ToReal();
    }
    // Subtracting the view's angle turns the thrusts with the view: at an angle of 90, up becomes
    // direction 0. The stick factors are kept positive above because the direction here carries
    // the side.
    const struct {
        int32_t flag;
        double direction;
    } thrusts[] = {{upFlag, 90 - a}, {downFlag, 270 - a}, {leftFlag, 180 - a}, {rightFlag, -a}};
    for (const auto& t : thrusts) {
        // Opposite flags can both be set, as with the stick right and the D-pad left; the two
        // thrusts then cancel, and friction stays off because the flag sum is not 0.
        if (t.flag == 0) continue;
        AddReal(Var(self, kH), vrt::Builtin_lengthdir_x(0.25, t.direction) * h);
        AddReal(Var(self, kV), vrt::Builtin_lengthdir_y(0.25, t.direction) * v);
    }
    if (upFlag + downFlag + leftFlag + rightFlag == 0) {
        Friction(Var(self, kH), 0.25);
        Friction(Var(self, kV), 0.25);
    }
    // An offset of length 0.25 that turns with global 43 shifts the velocity window of plus or
    // minus 2. With global 43 at 0 the offset is (0.25, 0), so the horizontal velocity is held to
    // -1.75 to 2.25 and the vertical to -2 to 2.
    auto cx = [] { return vrt::Builtin_lengthdir_x(0.25, 3 * Global(43).ToReal()); };
    auto cy = [] { return vrt::Builtin_lengthdir_y(0.25, 3 * Global(43).ToReal()); };
    if (GtReal(Var(self, kH), cx() + 2.0)) SetReal(Var(self, kH), cx() + 2.0);
    if (GtReal(Var(self, kV), cy() + 2.0)) SetReal(Var(self, kV), cy() + 2.0);
    if (LtReal(Var(self, kH), cx() - 2.0)) SetReal(Var(self, kH), cx() - 2.0);
    if (LtReal(Var(self, kV), cy() - 2.0)) SetReal(Var(self, kV), cy() - 2.0);
    SetReal(Var(self, kFacing), vrt::Builtin_point_direction(0, 0, Var(self, kH).ToReal(), Var(self, kV).ToReal()));
    double w = (Abs(self, kH) + Abs(self, kV)) * 0.1;
    if (w > 0.3) w = 0.3;
    if (Abs(self, kH) == 0 && Abs(self, kV) == 0) {
        SetInt(Var(self, kWalk), 0);
    } else {
        AddReal(Var(self, kWalk), w);
        // Variable 164 of object 312 grows only in steps where self has velocity, by 0.01 each;
        // once it is at 1.25, object 44 is stopped and put into sprite 570 instead.
        WithObject(Object<312>(), self, [&](Self p, Self) {
            if (LtReal(Var(p, 164), 1.25)) {
                AddReal(Var(p, 164), 0.01);
                return;
            }
            WithObject(Object<44>(), p, [&](Self q, Self) {
                SetInt(Var(q, kH), 0);
                SetInt(Var(q, kV), 0);
                SetInt(Var(q, kWalk), 0);
                SetInt(Var(q, vrt::kVarImageIndex), 0);
                controls::Play(Sound<69>());
                SetReal(Var(q, vrt::kVarImageSpeed), 0.15);
                Set(Var(q, vrt::kVarSpriteIndex), Sprite<570>());
            });
        });
        AddReal(Var(self, vrt::kVarImageIndex), (Abs(self, kH) + Abs(self, kV)) * 0.05);
    }
    controls::Blockers(self, other, true);
    // No slide and no room bound here: a blocked axis skips its move and keeps its velocity. The
    // vertical test again sees the new x.
    if (PlaceFree(self, other, X(self) + Var(self, kH).ToReal(), Y(self))) Add(Var(self, vrt::kVarX), Var(self, kH));
    if (PlaceFree(self, other, X(self), Y(self) + Var(self, kV).ToReal())) Add(Var(self, vrt::kVarY), Var(self, kV));
    controls::Blockers(self, other, false);
}

}  // namespace scripts
}  // namespace vgame
