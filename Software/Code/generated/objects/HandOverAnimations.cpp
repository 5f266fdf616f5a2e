// The hand-over animations: each plays its frames by its own increment while
// below its end value (tested before the increment), then makes the
// instances that follow it and goes. 324 leaves the track figure 326 on the
// upper track (sprite 803) for sprite 802, else on the lower one (577); 325
// leaves player 310 three pixels right, the first view kept where it was;
// 341 clears global 72 past frame 2, plays sound 42 once past frame 25 and
// leaves player 0 and object 342 turned like itself; 365 leaves the effect 12
// (sprite 666 at frame variable 489) and player 0, pushed out of solids
// backwards from its facing, at most 16 pixels.
#include "StepKit.h"
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object324_Step(Self self, Self other);
void Object325_Step(Self self, Self other);
void Object341_Step(Self self, Self other);
void Object365_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;

// image_index := image_index + step while it is below `end`; false once it
// is not (the step then hands over).
bool StillPlaying(Self self, int32_t end, double step) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (!LtInt(frame, end)) return false;
    AddReal(frame, step);
    return true;
}

}  // namespace

namespace handlers {

void Object324_Step(Self self, Self) {
    if (StillPlaying(self, 19, 0.2)) return;
    if (Self figure = MakeInto42(self, X(self), Y(self), Object<326>())) {
        const bool upper = Equal(Var(self, vrt::kVarSpriteIndex), Sprite<802>());
        Set(Var(figure, vrt::kVarSpriteIndex), upper ? Sprite<803>() : Sprite<577>());
    }
    Destroy(self);
}

void Object325_Step(Self self, Self) {
    constexpr int32_t kViewX = 115, kViewY = 116;
    if (StillPlaying(self, 12, 0.15)) return;
    {
        Tmp vx = View0(B().view_xview), vy = View0(B().view_yview);
        Set(Var(self, kViewX), vx);
        Set(Var(self, kViewY), vy);
    }
    if (Self player = MakeInto42(self, X(self) + 3, Y(self), Object<310>())) {
        Set(Var(player, 205), Var(self, kViewX));
        Set(Var(player, 206), Var(self, kViewY));
    }
    Destroy(self);
    Tmp vx = View0(B().view_xview), vy = View0(B().view_yview);
    Set(vx, Var(self, kViewX));
    Set(vy, Var(self, kViewY));
}

void Object341_Step(Self self, Self) {
    constexpr int32_t kSounded = 488;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (GtInt(frame, 2) && EqInt(Global(72), 1)) SetInt(Global(72), 0);
    if (!StillPlaying(self, 50, 0.2)) {
        // Destroyed first: its variables still serve the successors.
        Destroy(self);
        if (Self player = MakeInto42(self, X(self), Y(self), Object<0>())) SetInt(Var(player, 72), 0);
        if (Self piece = MakeInto42(self, X(self), Y(self), Object<342>()))
            Set(Var(piece, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    if (GtInt(frame, 25) && EqInt(Var(self, kSounded), 0)) {
        SetInt(Var(self, kSounded), 1);
        steps::PlaySound(Sound<42>());
    }
}

void Object365_Step(Self self, Self) {
    if (StillPlaying(self, 49, 0.15)) return;
    if (Self effect = MakeInto42(self, X(self), Y(self), Object<12>())) {
        Set(Var(effect, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Set(Var(effect, vrt::kVarSpriteIndex), Sprite<666>());
        Set(Var(effect, vrt::kVarImageIndex), Var(self, 489));
    }
    if (Self player = MakeInto42(self, X(self), Y(self), Object<0>())) {
        Set(Var(player, 72), Global(72));
        Set(Var(player, 58), Global(58));
    }
    Set(Global(43), Var(self, vrt::kVarImageAngle));
    WithValue(VarHandle(self, 42), self, [](Self player, Self animation) {
        Tmp back = Box(MinusInt(Global(43), 180));
        MoveOutsideSolid(player, animation, back->ToReal(), 16);
    });
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
