// Step handlers of the two strike sequences: the end of the clicked sequence
// (561: a new player in its place with a sprite by the strike sprite, the
// figure's body and two effects left behind, the kill award and its result
// line) and the trigger strikes (562: the controller strike, the scoring
// strike path with its latch, the camera pull and the strike animation).
#include "HitSprays.h"
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object561_Step(Self self, Self other);
void Object562_Step(Self self, Self other);

}  // namespace handlers

namespace {

// The new player's sprite by the strike sprite (independent tests).
struct StrikeSprite {
    ConstantRef strike, player;
};

void DressNewPlayer(Self self, Self player) {
    const StrikeSprite table[] = {
        {Sprite<955>(), Sprite<956>()}, {Sprite<427>(), Sprite<19>()},  {Sprite<431>(), Sprite<15>()},
        {Sprite<430>(), Sprite<22>()},  {Sprite<596>(), Sprite<364>()}, {Sprite<644>(), Sprite<640>()},
    };
    for (const StrikeSprite& row : table)
        if (Equal(Var(self, vrt::kVarSpriteIndex), row.strike)) Set(Var(player, vrt::kVarSpriteIndex), row.player);
}

void LeaveBody(Self self) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(11, angle), Y(self) + vrt::Builtin_lengthdir_y(11, angle),
               Object<16>());
    Self body = MakeInto42(self, X(self), Y(self), Object<12>());
    if (body == nullptr) return;
    Set(Var(body, vrt::kVarSpriteIndex), Equal(Var(self, 241), Sprite<422>()) ? Sprite<422>() : Sprite<648>());
    if (Equal(Var(self, 241), Sprite<962>())) Set(Var(body, vrt::kVarSpriteIndex), Sprite<962>());
    SetInt(Var(body, vrt::kVarImageIndex), 12);
    Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
}

// The finishing strike of the scoring path: 200 + 400 x (global 48 - 1)
// points with their pop-up, the effect ahead, the body, object 43 in self's
// place, self destroyed.
void FinishScoring(Self self) {
    steps::PlaySound(Sound<6>());
    steps::PlaySound(Sound<17>());
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(20, angle));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(24, angle));
    {
        Tmp less = Box(MinusInt(Global(48), 1));
        Tmp scaled = Box(vrt::MultiplyIntByValue(400, less));
        Tmp points = Box(vrt::AddValueToInt(200, scaled));
        hits::ScorePopup(self, points);
        Add(Global(105), points);
    }
    MakeInto42(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
    Self body = MakeInto42(self, X(self), Y(self), Object<12>());
    Set(Var(body, vrt::kVarSpriteIndex), Sprite<964>());
    SetInt(Var(body, vrt::kVarImageIndex), vrt::Builtin_floor(Random(4)));
    Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    if (Self next = MakeInto42(self, X(self), Y(self), Object<43>())) SetInt(Var(next, 13), 30);
    Destroy(self);
}

void ScoringStrike(Self self, Self other) {
    Tmp held = CallScript(scripts::IsRightTriggerOrBoundButtonHeld, self, other);
    if (!Truth(held)) {
        SetInt(Var(self, 310), 0);
        return;
    }
    if (!EqInt(Var(self, 310), 0) || !EqInt(Var(self, vrt::kVarImageIndex), 3)) return;
    SetInt(Var(self, 310), 1);
    steps::PlaySound(Sound<11>());
    if (GtInt(Var(self, 88), 0)) {
        SubInt(Var(self, 88), 1);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        return;
    }
    FinishScoring(self);
}

}  // namespace

namespace handlers {

void Object561_Step(Self self, Self) {
    if (self == nullptr) return;
    if (!EqInt(Var(self, 101), 11) || !EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    Self player = MakeInto42(self, X(self), Y(self), Object<0>());
    if (player != nullptr) DressNewPlayer(self, player);
    SetReal(Global(30), Var(self, vrt::kVarImageAngle).ToReal() - 180);
    if (player != nullptr) SetInt(Var(player, 13), 10);
    WithValue(VarHandle(self, 42), self, [](Self r, Self caller) { MoveContactSolid(r, caller, Global(30).ToReal(), 16); });
    if (player != nullptr) {
        Set(Var(player, 72), Global(72));
        Set(Var(player, 58), Global(58));
    }
    LeaveBody(self);
    Destroy(self);
    hits::AwardKill(self, 600, 400, 600, 1517);
}

void Object562_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::UseHeldItemOnTrigger, self, other);
    if (EqInt(Global(175), 1)) ScoringStrike(self, other);
    FollowWithView0(self, 0);
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.25);
}

}  // namespace handlers
}  // namespace vgame
