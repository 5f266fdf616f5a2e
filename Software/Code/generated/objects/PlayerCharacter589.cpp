// The step handlers of player characters 589 and 656. Object 589's: controller actions, the
// level-cleared latch and message, the surroundings code (global 56 and
// object 1's variable 238), the aim mode, the view follow and tilt, the
// walk-on while the level fades out (which ends the step), the movement
// script and the strike probe: breakables at the first probe position, then
// with sprite 375 the opponents (object 6 and its descendants) at either
// position until a blocked one ends the walk; each hit opponent is scored,
// sprayed, leaves a body with its extra piece and drops its weapon. Object
// 656's: the same aim, view and walk-on while it has control (variable 85),
// then its arrival sequence near object 633.
#include "HitSprays.h"
#include "PlayerStep.h"
#include "StepProcedures.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object589_Step(Self self, Self other);
void Object656_Step(Self self, Self other);
}  // namespace handlers

namespace {

using namespace player_step;

constexpr int32_t kControlScheme = 19;
constexpr int32_t kClearedLatch = 207;

double Field44(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// ---------------------------------------------------------- cleared latch

void ClearedLatch(Self self) {
    if (InRoom(Room<15>()) || InRoom(Room<56>()) || Exists(Object<481>())) SetInt(Var(self, kClearedLatch), 1);
    int32_t n = 0;
    for (const ConstantRef& opponent : {Object<6>(), Object<22>(), Object<470>(), Object<217>()})
        n += vrt::Builtin_instance_number(opponent.value().ToObjectTable());
    if (n != 0) {
        SetInt(Var(self, kClearedLatch), 0);
        return;
    }
    SetInt(Var(self, 56), 1);
    if (!EqInt(Var(self, kClearedLatch), 0) || !EqInt(Global(69), 0)) return;
    SetInt(Var(self, kClearedLatch), 1);
    Tmp notice = CreateAt(X(self), Y(self), Object<174>());
    Set(Var(self, 42), notice);
    if (Self made = InstanceOf(notice)) {
        Tmp text;
        MakeText(text.handle(), 1513);
        Set(Var(made, 83), text);
    }
}

// Global 56: 2 with an object-7 instance strictly within 32 pixels of object
// 44, 1 while self touches object 22 (that wins); copied to object 1's first
// instance.
void SurroundingsCode(Self self) {
    SetInt(Global(56), 0);
    const double px = Field44(vrt::kVarX), py = Field44(vrt::kVarY);
    WithObject(Object<7>(), self, [&](Self item, Self) {
        if (vrt::Builtin_point_distance(X(item), Y(item), px, py) < 32) SetInt(Global(56), 2);
    });
    if (PlaceMeeting(self, self, X(self), Y(self), Object<22>().handle())) SetInt(Global(56), 1);
    Set(Field(Object<1>(), 238), Global(56));
}

// The aim point (variables 115, 116) from the right stick or the pointer.
void AimPoint(Self self, Self other) {
    const double scale = Var(self, 48).ToReal();
    if (EqInt(Global(kControlScheme), 1)) {
        Tmp padX = Int(0);
        Tmp sx = CallScript(scripts::ControllerRightThumbX, self, other, padX);
        SetReal(Var(self, 115), Field44(vrt::kVarX) + sx->ToReal() * 0.006 * scale);
        Tmp padY = Int(0);
        Tmp sy = CallScript(scripts::ControllerRightThumbY, self, other, padY);
        SetReal(Var(self, 116), Field44(vrt::kVarY) - sy->ToReal() * 0.004 * scale);
        return;
    }
    Tmp vw = View0(vrt::Builtins().view_wview), vh = View0(vrt::Builtins().view_hview);
    const double ww = vrt::Builtin_window_get_width();
    const double mx = vrt::Builtin_window_mouse_get_x();
    SetReal(Var(self, 115), Field44(vrt::kVarX) + (mx - ww * 0.5) * (vw->ToReal() / ww) * scale);
    const double wh = vrt::Builtin_window_get_height();
    const double my = vrt::Builtin_window_mouse_get_y();
    SetReal(Var(self, 116), Field44(vrt::kVarY) + (my - wh * 0.5) * (vh->ToReal() / wh) * scale);
}

void AimAndView(Self self, Self other) {
    AimInput(self, other);
    SetInt(Var(self, 48), 1);
    if (Truth(Var(self, 250))) {
        AimPoint(self, other);
        steps::FollowView0(self, steps::kFollowAim);
    } else {
        steps::FollowView0(self, steps::kFollowAhead);
    }
    Tmp vx = View0(vrt::Builtins().view_xview), vy = View0(vrt::Builtins().view_yview);
    Set(Var(self, 205), vx);
    Set(Var(self, 206), vy);
}

// ------------------------------------------------------------ breakables

// Every instance V of object 55 (horizontal) or 57 touching the striker in
// global 42 breaks: shards away from the striker's side, its remains, shake
// 4, sounds 22, 23 and 11.
void BreakBreakables(Self self, bool horizontal) {
    const ConstantRef object = horizontal ? Object<55>() : Object<57>();
    WithObject(object, self, [&](Self v, Self striker) {
        if (!PlaceMeeting(v, striker, X(v), Y(v), GlobalHandle(42))) return;
        Tmp from = Field(Global(42), horizontal ? 135 : 139);
        SetInt(Var(v, 93), LtReal(from, (horizontal ? Y(v) : X(v)) + 2) ? -1 : 1);
        ThrowWindowShards(v, horizontal ? WindowAxis::X : WindowAxis::Y);
        SetInt(Global(70), 4);
        Destroy(v);
        PlaySound(Sound<22>());
        PlaySound(Sound<23>());
        PlaySound(Sound<11>());
    });
}

// ------------------------------------------------------------- opponents

void ArmByRoom(Self e) {
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &VarHandle(e, vrt::kVarObjectIndex));
    if (parent.handle().IsEmpty()) parent = Undefined();
    if (!Equal(parent, Object<166>())) return;
    if (InRoom(Room<14>())) Set(Var(e, vrt::kVarSpriteIndex), Sprite<60>());
    else Set(Var(e, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<114>() : Sprite<43>());
}

// The body (object 12) at E, its sounds and frame, the extra piece by frame,
// then its motion along the hit.
void LeaveBody(Self e) {
    Tmp made = CreateAt(X(e), Y(e), Object<12>());
    Set(Var(e, 42), made);
    Self body = InstanceOf(made);
    if (Equal(Var(e, vrt::kVarObjectIndex), Object<41>())) {
        if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), Sprite<132>());
        PlaySound(Choose(2) == 0 ? Sound<7>() : Sound<8>());
        const int32_t frame = vrt::Builtin_floor(Random(3)) + 4;
        if (body != nullptr) SetInt(Var(body, vrt::kVarImageIndex), frame);
    } else {
        if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), Sprite<169>());
        PlaySound(Choose(2) == 0 ? Sound<7>() : Sound<8>());
        PlaySound(Sound<6>());
        const int32_t frame = vrt::Builtin_floor(Random(4));
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        for (const ShardRow& row : {ShardRow{0, 22, 18, false}, ShardRow{1, 12, 8, true}, ShardRow{2, 16, 12, true}})
            KillShard(e, body, row);
    }
    Set(Var(body, vrt::kVarDirection), Var(e, 47));
    SetReal(Var(body, vrt::kVarSpeed), Random(1) + 1.5);
    Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
}

void HitOpponent(Self e, Self striker) {
    SetInt(Global(70), 7);
    {
        Tmp popup = CreateAt(X(e), Y(e) - 12, Object<24>());
        Set(Var(e, 42), popup);
    }
    ArmByRoom(e);
    ScoreStrikeKill(e);
    SetReal(Var(e, 47), vrt::Builtin_point_direction(Field44(139), Field44(135), X(e), Y(e)));
    steps::KillSpray(e, 47);
    LeaveBody(e);
    const bool noWeapon = Equal(Var(e, vrt::kVarSpriteIndex), Sprite<34>()) ||
                          Equal(Var(e, vrt::kVarSpriteIndex), Sprite<627>()) ||
                          Equal(Var(e, vrt::kVarObjectIndex), Object<41>());
    SetInt(Var(e, 96), noWeapon ? 1 : 0);
    RunScript(scripts::SelectSpriteByObjectAndRoom, e, striker);
    // The dropped weapon draws its direction, then its speed, then its item
    // code (which draws for some sprites).
    if (EqInt(Var(e, 96), 0)) player_step::DropStruckItem(e, striker);
    Destroy(e);
}

// The walk over the opponents; Exit when a blocked one ended it (object 44's
// first instance is then back at its saved position).
Flow StrikeOpponents(Self self) {
    return WithObject(Object<6>(), self, [&](Self e, Self striker) -> Flow {
        if (!Reached(e, striker)) return Flow::Next;
        Set(Var(e, vrt::kVarMaskIndex), Sprite<101>());
        bool blocked = Shielded(e, striker);
        if (!blocked) blocked = Equal(Var(e, vrt::kVarObjectIndex), Object<162>());
        Set(Var(e, vrt::kVarMaskIndex), Sprite<71>());
        if (blocked) {
            Tmp sx = Field(Object<44>(), 139);
            Set(Field(Object<44>(), vrt::kVarX), sx);
            Tmp sy = Field(Object<44>(), 135);
            Set(Field(Object<44>(), vrt::kVarY), sy);
            return Flow::Exit;
        }
        HitOpponent(e, striker);
        return Flow::Next;
    });
}

void StrikeProbe(Self self) {
    Save(self);
    ProbeStep(self);
    Mark(self);
    BreakBreakables(self, true);
    BreakBreakables(self, false);
    SecondStep(self);
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<375>())) {
        Restore(self);
        return;
    }
    if (StrikeOpponents(self) == Flow::Exit) return;
    Restore(self);
}

// Object 656's arrival: showing sprite 1031 within 34 pixels of object 633
// in room 135, 139 or 140 while global 69 is 1, it gives up control and plays
// sprite 1030 to frame 3 (from the same step), then shows sprite 367.
void ArrivalSequence(Self self) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1031>()) && EqInt(Global(69), 1) &&
        (InRoom(Room<139>()) || InRoom(Room<140>()) || InRoom(Room<135>())) && Exists(Object<633>())) {
        Tmp ex = Field(Object<633>(), vrt::kVarX), ey = Field(Object<633>(), vrt::kVarY);
        if (vrt::Builtin_point_distance(X(self), Y(self), ex->ToReal(), ey->ToReal()) < 34) {
            SetInt(Var(self, 85), 0);
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            SetInt(Var(self, 99), 0);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1030>());
        }
    }
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1030>())) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.1);
        return;
    }
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, 85), 1);
}

}  // namespace

namespace handlers {

void Object589_Step(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::HandleControllerInputObject589, self, other);
    ClearedLatch(self);
    SurroundingsCode(self);
    AimAndView(self, other);
    if (FadeOutDrift(self, other)) return;
    RunScript(scripts::UpdateKeyboardMovement, self, other);
    if (IsSprite<375, 372>(Var(self, vrt::kVarSpriteIndex))) StrikeProbe(self);
}

void Object656_Step(Self self, Self other) {
    if (!EqInt(Var(self, 85), 0)) {
        if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::PerformActionOnBoundButtonPress, self, other);
        AimAndView(self, other);
        if (FadeOutDrift(self, other)) return;
        RunScript(scripts::UpdateKeyboardMovement, self, other);
    }
    ArrivalSequence(self);
}

}  // namespace handlers
}  // namespace vgame
