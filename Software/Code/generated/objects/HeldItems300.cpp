// The steps of the held items that stand in for the player. Object 300: in
// the trigger mode (global 175) a fresh pull while ready clicks until its
// stock of clicks is spent, then acts (the score 200 + 400 x (global 48 - 1),
// the flash, the dropped shell, object 43 back in the player's place, the
// item destroyed); every step view 0 follows it by the view-follow rule.
// Object 301: used up once its shots reach 4 and its frame is back at 0, it
// hands the player back (object 0 pushed out of walls, music 22), leaves its
// effects and books 600 + 400 x global 48.
#include "HitSprays.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Support.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object300_Step(Self self, Self other);
void Object301_Step(Self self, Self other);

}  // namespace handlers

namespace {

using controls::Play;

constexpr int32_t kClicks = 88, kLatch = 310, kShots = 101;

// The pull that acts: sounds 6 and 17, the score text and points, the flash
// (16), the shell (12, sprite 154), object 43 in the player's place, the item
// destroyed.
void Act300(Self self) {
    Play(Sound<6>());
    Play(Sound<17>());
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(20, angle));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(24, angle));
    Tmp chasing = Box(MinusInt(Global(48), 1));
    Tmp scaled = Box(TimesInt(chasing, 400));
    Tmp points = Box(PlusInt(scaled, 200));
    hits::ScorePopup(self, points);
    Add(Global(105), points);
    MakeInto42(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
    Self shell = MakeInto42(self, X(self), Y(self), Object<12>());
    Set(Var(shell, vrt::kVarSpriteIndex), Sprite<154>());
    SetInt(Var(shell, vrt::kVarImageIndex), vrt::Builtin_floor(Random(4)));
    Set(Var(shell, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    if (Self player = MakeInto42(self, X(self), Y(self), Object<43>())) SetInt(Var(player, 13), 30);
    Destroy(self);
}

void Trigger300(Self self, Self other) {
    Tmp held = CallScript(scripts::IsRightTriggerOrBoundButtonHeld, self, other);
    if (!Truth(held)) SetInt(Var(self, kLatch), 0);
    if (!Truth(held) || !EqInt(Var(self, kLatch), 0) || !EqInt(Var(self, vrt::kVarImageIndex), 3)) return;
    SetInt(Var(self, kLatch), 1);
    Play(Sound<11>());
    if (GtInt(Var(self, kClicks), 0)) {
        Set(Var(self, kClicks), MinusInt(Var(self, kClicks), 1));
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        return;
    }
    Act300(self);
}

// Used up: the player back (object 0, pushed out of walls against the
// item's facing), music 22, the effects and the award.
void UsedUp301(Self self, Self other) {
    Self player = MakeInto42(self, X(self), Y(self), Object<0>());
    if (player != nullptr) {
        Tmp alarm = Element(Var(player, vrt::kVarAlarm), 2u);
        SetInt(alarm, 160);
    }
    Set(Global(30), MinusInt(Var(self, vrt::kVarImageAngle), 180));
    if (player != nullptr) SetInt(Var(player, 13), 10);
    WithValue(VarHandle(self, 42), self, [](Self made, Self caller) {
        MoveOutsideSolid(made, caller, Global(30).ToReal(), 16);
    });
    if (player != nullptr && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<427>()))
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<19>());
    Play(Sound<39>());
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
    Tmp effect = CreateAt(X(self), Y(self), Object<182>());  // not kept
    if (Self back = InstanceOf(Var(self, 42))) {
        Set(Var(back, 72), Global(72));
        Set(Var(back, 58), Global(58));
    }
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(11, angle), Y(self) + vrt::Builtin_lengthdir_y(11, angle),
               Object<16>());
    if (Self shell = MakeInto42(self, X(self), Y(self), Object<12>())) {
        Set(Var(shell, vrt::kVarSpriteIndex), Sprite<541>());
        SetInt(Var(shell, vrt::kVarImageIndex), 3);
        Set(Var(shell, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    SetInt(Global(69), 1);
    Destroy(self);
    Tmp scaled = Box(TimesInt(Global(48), 400));
    Tmp points = Box(PlusInt(scaled, 600));
    Tmp base = Int(600);
    hits::BookKill(self, points, base, scaled);
}

}  // namespace

namespace handlers {

void Object300_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::HandleTriggerStrike, self, other);
    if (EqInt(Global(175), 1)) Trigger300(self, other);
    FollowWithView0(self, 0);  // also after the item has acted
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (LtInt(frame, 3)) Set(frame, PlusReal(frame, 0.25));
}

void Object301_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::AdvanceFireStageOnTriggerA, self, other);
    if (EqInt(Var(self, kShots), 4) && EqInt(Var(self, vrt::kVarImageIndex), 0)) UsedUp301(self, other);
}

}  // namespace handlers
}  // namespace vgame
