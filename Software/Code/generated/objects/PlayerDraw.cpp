// The player character's draw handler: the floor glow, the legs, the upper
// body turned to the aim, the held throwable, the body overlay and the worn
// mask. It also keeps the body's sequence tables in step with its sprite and
// runs the action cooldown (variable 13) and the flash counter down; it runs
// once per enabled view, so the counters fall once per view.
#include "vgame/Constants.h"
#include "vgame/DrawBlocks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Color.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {

void Object0_Draw(Self self, Self other);

void Object0_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    draw::RefreshSequenceTables(self, other);
    if (EqReal(Var(self, 103), 2.25)) Set(Var(self, 166), Sprite<455>());
    else Set(Var(self, 166), Sprite<75>());
    draw::PlayerGlow(self);
    // Shadows, then the normal passes; the body's shadow keeps the facing of
    // the last draw, the body takes the new one.
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    // Facing.
    const double x = X(self), y = Y(self);
    if (EqInt(Global(19), 1)) {
        Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
        Set(Var(self, 43), aim);
    } else {
        SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, Global(118).ToReal(), Global(113).ToReal()));
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<365>())) {
        Tmp tx = Field(Object<133>(), vrt::kVarX);
        Tmp ty = Field(Object<133>(), vrt::kVarY);
        SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, tx->ToReal() + 20, ty->ToReal() + 12));
    }
    draw::FigureBody(self);
    // Counters.
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
    // Held throwable.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        draw::HeldItem(self, draw::HeldItemRules{});
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<269>()))
        draw::DrawSprite(Var(self, 149), Var(self, vrt::kVarImageIndex), X(self), Y(self),
                         Var(self, vrt::kVarImageXScale).ToReal(),
                         Var(self, vrt::kVarImageYScale).ToReal() * Var(self, 84).ToReal(), Var(self, 43).ToReal(),
                         draw::Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
    if (EqInt(Var(self, 72), 1)) {
        Tmp zero = Int(0);
        RunScript(scripts::DrawSpriteWithShadow, self, other, zero);
    }
}

}  // namespace handlers
}  // namespace vgame
