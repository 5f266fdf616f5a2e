// The press-driven finishing moves of objects 202 and 204: the controller's
// press script each step, and once the body reached its final frame with the
// strike at rest, the player character back (pushed back at most 16), the
// splat, the corpse and the kill booked from the move's place.
#include "HitSprays.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"

namespace vgame::handlers {

namespace {

constexpr int32_t kBodyFrame = 101;

struct PressFinish {
    StatementScript press;
    int32_t finalFrame;  // F: the body's last frame, also the corpse's
    int32_t points, base;
    bool mark202;        // object 202: variable 178 := 3 and the mode and mask copied before the push
};

// Object 204's player sprite by its own sprite, each pair tested in turn;
// another sprite leaves the created one.
void PlayerSprite204(Self move, Self player) {
    struct Pair {
        ConstantRef (*shown)();
        ConstantRef (*gives)();
    };
    static constexpr Pair kPairs[] = {{&Sprite<427>, &Sprite<19>},   {&Sprite<431>, &Sprite<15>},
                                      {&Sprite<430>, &Sprite<22>},   {&Sprite<596>, &Sprite<364>},
                                      {&Sprite<1297>, &Sprite<1286>}, {&Sprite<1296>, &Sprite<1294>},
                                      {&Sprite<1412>, &Sprite<1411>}, {&Sprite<644>, &Sprite<640>}};
    for (const Pair& p : kPairs)
        if (Equal(Var(move, vrt::kVarSpriteIndex), p.shown())) Set(Var(player, vrt::kVarSpriteIndex), p.gives());
}

void CopyModeAndMask(Self player) {
    Set(Var(player, 72), Global(72));
    Set(Var(player, 58), Global(58));
}

void PressFinishStep(Self self, Self other, const PressFinish& f) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(f.press, self, other);
    if (!(EqInt(Var(self, kBodyFrame), f.finalFrame) && EqInt(Var(self, vrt::kVarImageIndex), 0))) return;
    Self player = MakeInto42(self, X(self), Y(self), Object<0>());
    if (player != nullptr) {
        Set(Var(player, 43), Var(self, 150));
        if (f.mark202) {
            Set(Var(player, vrt::kVarSpriteIndex), Sprite<162>());
            SetInt(Var(player, 178), 3);
            CopyModeAndMask(player);
        } else {
            PlayerSprite204(self, player);
        }
    }
    SetReal(Global(30), Var(self, vrt::kVarImageAngle).ToReal() - 180);
    if (player != nullptr) {
        SetInt(Var(player, 13), 10);
        MoveContactSolid(player, self, Global(30).ToReal(), 16);
        if (!f.mark202) CopyModeAndMask(player);
    }
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    CreateAt(X(self) + vrt::Builtin_lengthdir_x(11, angle), Y(self) + vrt::Builtin_lengthdir_y(11, angle), Object<16>());
    if (Self corpse = MakeInto42(self, X(self), Y(self), Object<12>())) {
        if (f.mark202) Set(Var(corpse, vrt::kVarSpriteIndex), Sprite<423>());
        else Set(Var(corpse, vrt::kVarSpriteIndex), Equal(Var(self, 241), Sprite<422>()) ? Sprite<422>() : Sprite<648>());
        SetInt(Var(corpse, vrt::kVarImageIndex), f.finalFrame);
        Set(Var(corpse, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    Destroy(self);
    hits::AwardKill(self, f.points, 400, f.base, 1517);
}

}  // namespace

void Object202_Step(Self self, Self other) {
    PressFinishStep(self, other, {scripts::AdvanceFireStageOnTriggerB, 15, 1000, 200, true});
}

void Object204_Step(Self self, Self other) {
    PressFinishStep(self, other, {scripts::AdvanceFireStageOnTriggerD, 11, 600, 600, false});
}

}  // namespace vgame::handlers
