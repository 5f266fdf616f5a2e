// Object 310's step: the player figure with the aiming camera. After its
// arrival animation it computes the status code for the level control, moves
// view 0 a tenth of the way to its target (ahead of the figure, the aim point
// of the pointer or the right stick while the aim button is held, or the
// point that frames the speaking figure in a dialogue), rocks the view by
// object 312's amount, adds the shake of global 70 for this frame only, and
// then pushes the figure or hands its movement to the movement scripts.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Support.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

void Object310_Step(Self self, Self other);

}  // namespace handlers

namespace {

using slice::View0Real;

constexpr int32_t kFacing = 43, kReach = 48, kCentreDistance = 59, kCentreDirection = 60, kPushX = 74, kPushY = 91;
constexpr int32_t kStepLength = 80, kStepDirection = 81, kNoTextBox = 82, kControl = 85, kBodyFrame = 99;
constexpr int32_t kAimX = 115, kAimY = 116, kViewX = 205, kViewY = 206, kCountdown = 242, kAiming = 250;
constexpr int32_t kStatus = 56, kShake = 70;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }


// View 0's centre (less `offset` pixels across) moves a tenth of its distance
// to (tx, ty); the step's length and direction kept in the holder's
// variables 80 and 81.
void CameraStep(Self holder, double offset, double tx, double ty) {
    Tmp vx = View0(B().view_xview);
    Tmp vy = View0(B().view_yview);
    const double cx = vx->ToReal() + View0Real(B().view_wview) / 2 - offset;
    const double cy = vy->ToReal() + View0Real(B().view_hview) / 2;
    SetReal(Var(holder, kStepLength), vrt::Builtin_point_distance(cx, cy, tx, ty) * 0.1);
    SetReal(Var(holder, kStepDirection), vrt::Builtin_point_direction(cx, cy, tx, ty));
    const double length = Var(holder, kStepLength).ToReal(), direction = Var(holder, kStepDirection).ToReal();
    SetReal(vx, vx->ToReal() + vrt::Builtin_lengthdir_x(length, direction));
    SetReal(vy, vy->ToReal() + vrt::Builtin_lengthdir_y(length, direction));
}

// The rocking: view_angle[0] := lengthdir_y(k x 20, lengthdir_x(k x 30,
// global 43 x 3)), k = variable 164 of object 312.
void Rock() {
    Tmp amount = Field(Object<312>(), 164);
    const double k = amount->ToReal();
    Tmp angle = View0(B().view_angle);
    SetReal(angle, vrt::Builtin_lengthdir_y(k * 20, vrt::Builtin_lengthdir_x(k * 30, Global(43).ToReal() * 3)));
}

// Global 56: 2 while an object-7 instance is within 32 pixels of the player,
// 1 while self touches object 22; passed to the level control.
void StatusCode(Self self, Self other) {
    WithObject(Object<7>(), self, [](Self near, Self) {
        if (vrt::Builtin_point_distance(X(near), Y(near), PlayerX(), PlayerY()) < 32) SetInt(Global(kStatus), 2);
    });
    if (PlaceMeeting(self, other, X(self), Y(self), Object<22>().handle())) SetInt(Global(kStatus), 1);
    Tmp level = Field(Object<1>(), 238);
    Set(level, Global(kStatus));
}

// The aim point from the right stick, or from the pointer's offset from the
// window's middle scaled to view pixels, stretched by variable 48.
void AimCamera(Self self, Self other) {
    const double reach = Var(self, kReach).ToReal();
    if (EqInt(Global(19), 1)) {
        Tmp pad = Int(0);
        Tmp thumbX = CallScript(scripts::ControllerRightThumbX, self, other, pad);
        Tmp pad2 = Int(0);
        Tmp thumbY = CallScript(scripts::ControllerRightThumbY, self, other, pad2);
        SetReal(Var(self, kAimX), PlayerX() + thumbX->ToReal() * 0.006 * reach);
        SetReal(Var(self, kAimY), PlayerY() - thumbY->ToReal() * 0.004 * reach);
    } else {
        const double px = vrt::Builtin_window_mouse_get_x(), py = vrt::Builtin_window_mouse_get_y();
        const double w = vrt::Builtin_window_get_width(), h = vrt::Builtin_window_get_height();
        SetReal(Var(self, kAimX), PlayerX() + (px - w * 0.5) * (View0Real(B().view_wview) / w) * reach);
        SetReal(Var(self, kAimY), PlayerY() + (py - h * 0.5) * (View0Real(B().view_hview) / h) * reach);
    }
    CameraStep(self, 0, Var(self, kAimX).ToReal(), Var(self, kAimY).ToReal());
    const double mx = slice::RoomWidth() / 2, my = slice::RoomHeight() / 2;
    SetReal(Var(self, kCentreDistance), vrt::Builtin_point_distance(X(self), Y(self), mx, my));
    SetReal(Var(self, kCentreDirection), vrt::Builtin_point_direction(mx, my, X(self), Y(self)));
    Rock();
}

// The speaking figure (global 651) framed 88 pixels left of the view's
// middle by the view-follow rule (its tilt replaced by the rocking); no live
// figure: the view stays and is not rocked.
void DialogueCamera(Self self) {
    WithValue(GlobalHandle(651), self, [](Self figure, Self) {
        SetInt(Var(figure, kNoTextBox), 0);
        FollowWithView0(figure, (1 - Var(figure, kNoTextBox).ToReal()) * 88);
        Rock();
    });
}

// Global 70 builds up to 6 in sprite 570 (object 312's rocking lowered
// towards 0.1 meanwhile) and decays by 0.5 otherwise.
void Shake(Self self) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<570>())) {
        if (LtInt(Global(kShake), 6)) AddReal(Global(kShake), 0.25);
        WithObject(Object<312>(), self, [](Self rocker, Self) {
            if (GtReal(Var(rocker, 164), 0.1)) Set(Var(rocker, 164), MinusReal(Var(rocker, 164), 0.005));
        });
    } else if (GtInt(Global(kShake), 0)) {
        Set(Global(kShake), MinusReal(Global(kShake), 0.5));
    }
}

// The view saved without the shake, then moved global 70 right and down.
void SaveAndShake(Self self) {
    Tmp vx = View0(B().view_xview);
    Tmp vy = View0(B().view_yview);
    Set(Var(self, kViewX), vx);
    Set(Var(self, kViewY), vy);
    Tmp twice = Box(TimesInt(Global(kShake), 2));
    Tmp leftX = Box(Minus(Var(self, kViewX), Global(kShake)));
    Set(vx, Plus(leftX, twice));
    Tmp leftY = Box(Minus(Var(self, kViewY), Global(kShake)));
    Set(vy, Plus(leftY, twice));
}

// The push: each axis of the displacement taken while its move is free.
void Push(Self self, Self other) {
    const double dx = Var(self, kPushX).ToReal();
    if (PlaceFree(self, other, X(self) + dx, Y(self))) Set(Var(self, vrt::kVarX), Plus(Var(self, vrt::kVarX), Var(self, kPushX)));
    const double dy = Var(self, kPushY).ToReal();
    if (PlaceFree(self, other, X(self), Y(self) + dy)) Set(Var(self, vrt::kVarY), Plus(Var(self, vrt::kVarY), Var(self, kPushY)));
    if (EqInt(Var(self, vrt::kVarImageSpeed), 0)) Set(Var(self, vrt::kVarImageIndex), PlusReal(Var(self, vrt::kVarImageIndex), 0.15));
    Set(Var(self, kBodyFrame), PlusReal(Var(self, kBodyFrame), 0.4));
}

}  // namespace

namespace handlers {

void Object310_Step(Self self, Self other) {
    SetInt(Global(kStatus), 0);
    {
        Tmp vx = View0(B().view_xview);
        Tmp vy = View0(B().view_yview);
        Set(vx, Var(self, kViewX));
        Set(vy, Var(self, kViewY));
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<583>())) {
        ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
        if (LtInt(frame, 4)) {
            Set(frame, PlusReal(frame, 0.2));
            return;
        }
        SetInt(Var(self, kControl), 1);
        WithObject(Object<329>(), self, [](Self door, Self) { SetInt(Var(door, vrt::kVarImageIndex), 1); });
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<561>());
        return;
    }
    StatusCode(self, other);
    if (GtInt(Var(self, kCountdown), 0)) Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
    SetInt(Var(self, kNoTextBox), Exists(Object<68>()) ? 0 : 1);
    SetReal(Var(self, kReach), 1.8);
    if (EqInt(Global(19), 0)) {
        SetInt(Var(self, kAiming), vrt::Builtin_keyboard_check_direct(16) ? 1 : 0);
    } else {
        Tmp held = CallScript(scripts::IsControllerLeftShoulderHeld, self, other);
        Set(Var(self, kAiming), held);
    }
    Tmp playerControl = Field(Object<44>(), kControl);
    if (Truth(Var(self, kAiming)) && Truth(Var(self, kNoTextBox))) {
        AimCamera(self, other);
    } else if (EqInt(playerControl, 0) && Exists(Object<68>())) {
        DialogueCamera(self);
    } else {
        const double facing = Var(self, kFacing).ToReal();
        CameraStep(self, 0, X(self) + vrt::Builtin_lengthdir_x(24, facing), Y(self) + vrt::Builtin_lengthdir_y(24, facing));
        Rock();
    }
    Shake(self);
    SaveAndShake(self);
    Tmp levelPush = Field(Object<1>(), 67);
    if (EqInt(Var(self, vrt::kVarPersistent), 1) && EqInt(levelPush, 1)) {
        Push(self, other);
    } else if (EqInt(Var(self, kControl), 1)) {
        RunScript(scripts::UpdateViewRelativeKeyboardMovement, self, other);
        if (EqInt(Global(19), 1)) RunScript(scripts::RunPressActionOnLeftTriggerOrBoundButton, self, other);
    }
}

}  // namespace handlers
}  // namespace vgame
