// Draw handlers of the figures that stand on a floor glow and of the small
// moving sprites: the glowing walkers (objects 37 and 40), the glowing figure
// (41), the figure with legs (92), the masked figures that look at the
// pointer (53 and 112), the actors of the grid-path family (28, 30), the
// thrown items (29, 63) and the floating sprite with its pulsing glow (7).
// The family names of these bodies are in docs/names/game-templates.md.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object37_Draw(Self self, Self other);
void Object40_Draw(Self self, Self other);
void Object41_Draw(Self self, Self other);
void Object92_Draw(Self self, Self other);
void Object53_Draw(Self self, Self other);
void Object112_Draw(Self self, Self other);
void Object28_Draw(Self self, Self other);
void Object30_Draw(Self self, Self other);
void Object29_Draw(Self self, Self other);
void Object63_Draw(Self self, Self other);
void Object7_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

int32_t Frame(Self self) { return Var(self, vrt::kVarImageIndex).ToInt(); }
// Legs animate at twice the body's rate: the frame times 2, truncated.
int32_t LegsFrame(Self self) { return vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal() * 2); }
double Direction(Self self) { return Var(self, vrt::kVarDirection).ToReal(); }

void BodyPass(Self self, double angle) { draw::ShadowedPass(self, Var(self, vrt::kVarSpriteIndex), Frame(self), angle); }

// The glowing walker: the sprite kept from the last call where variable 525
// names it, the flash counter lowered into the glow, the legs unless the body
// has a follow-up sprite, the body, white, variable 312 := the body sprite.
void GlowWalkerDrawHandler(Self self, Self other) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Var(self, 525))) Set(Var(self, vrt::kVarSpriteIndex), Var(self, 312));
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    draw::FloorGlow(self, Var(self, 77).ToReal(), 30);
    if (draw::HasFollowUpSprite(self, other)) SetInt(Var(self, 87), 1);
    else draw::ShadowedPass(self, Sprite<277>(), LegsFrame(self), Direction(self));
    BodyPass(self, Direction(self));
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

// The masked figure looks at the pointer; its mask shows while variable 72 is 1.
void GlowMaskedFigureDrawHandler(Self self, Self other) {
    draw::MaskedGlowFigure(self, other, true, draw::MaskSwitch::OwnFlag);
}

// The thrown item: its spin (variable 30) and vertical flip (variable 84).
void ThrownItemDraw(Self self) {
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal();
    const double ys = Var(self, vrt::kVarImageYScale).ToReal() * Var(self, 84).ToReal();
    const double angle = Var(self, 30).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    draw::DrawSprite(sprite, Frame(self), x + 1, y + 1, xs, ys, angle, Colour(B().c_black), 0.5);
    draw::DrawSprite(sprite, Frame(self), x, y, xs, ys, angle, Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
}

}  // namespace

namespace handlers {

void Object37_Draw(Self self, Self other) { GlowWalkerDrawHandler(self, other); }
void Object40_Draw(Self self, Self other) { GlowWalkerDrawHandler(self, other); }

// The glowing figure: the counter lowered into the glow, the body, white.
void Object41_Draw(Self self, Self) {
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    draw::FloorGlow(self, Var(self, 77).ToReal(), 30);
    BodyPass(self, Direction(self));
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

// The figure with legs (sprite 75 at twice the body's frame).
void Object92_Draw(Self self, Self) {
    draw::FloorGlow(self, 0, 30);
    draw::ShadowedPass(self, Sprite<75>(), LegsFrame(self), Direction(self));
    BodyPass(self, Direction(self));
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void Object53_Draw(Self self, Self other) { GlowMaskedFigureDrawHandler(self, other); }
void Object112_Draw(Self self, Self other) { GlowMaskedFigureDrawHandler(self, other); }

void Object28_Draw(Self self, Self other) { draw::DrawActor(self, other, draw::ActorAngle::Direction); }
void Object30_Draw(Self self, Self other) { draw::DrawActor(self, other, draw::ActorAngle::Variable30); }

void Object29_Draw(Self self, Self) { ThrownItemDraw(self); }
void Object63_Draw(Self self, Self) { ThrownItemDraw(self); }

// The floating sprite: its shadow stays, the sprite and glow (sprite 1486)
// float along the diagonal; the phase moves by 4 each call.
void Object7_Draw(Self self, Self) {
    draw::HoveringSprite(self);
    draw::HoverHighlight(self, Sprite<1486>());
    AddInt(Var(self, 43), 4);
}

}  // namespace handlers
}  // namespace vgame
