// Draw handlers of the sprites on a flickering floor glow: the grid-path
// children that turn with their motion (165, 167, 168), the mouse-facing
// masked figures (169, 203, 300), the boosted glows with a sprite under the
// body (234-240, 298, 320), the two that mark other instances (183, 193) and
// the shaking one (346).
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object165_Draw(Self self, Self other);
void Object167_Draw(Self self, Self other);
void Object168_Draw(Self self, Self other);
void Object169_Draw(Self self, Self other);
void Object203_Draw(Self self, Self other);
void Object300_Draw(Self self, Self other);
void Object234_Draw(Self self, Self other);
void Object235_Draw(Self self, Self other);
void Object236_Draw(Self self, Self other);
void Object237_Draw(Self self, Self other);
void Object238_Draw(Self self, Self other);
void Object239_Draw(Self self, Self other);
void Object240_Draw(Self self, Self other);
void Object298_Draw(Self self, Self other);
void Object320_Draw(Self self, Self other);
void Object183_Draw(Self self, Self other);
void Object193_Draw(Self self, Self other);
void Object346_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

void White() { vrt::Builtin_draw_set_color(Colour(B().c_white)); }

// The glow with the boost of variable 77, lowered by 1 first while above 0.
void BoostedGlow(Self self) {
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    draw::FloorGlow(self, Var(self, 77).ToReal(), 30);
}

// A constant sprite at twice the instance's frame, at (+1, +1).
void ExtraPair(Self self, ScriptValueInterface& sprite, double angle) {
    Tmp frame = Box(TimesInt(Var(self, vrt::kVarImageIndex), 2));
    draw::ShadowedPass(self, sprite, frame->ToInt(), angle);
}

void OwnPair(Self self, double angle) {
    draw::ShadowedPass(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(), angle);
}

double Direction(Self self) { return Var(self, vrt::kVarDirection).ToReal(); }

// The turning actor: variable 30 := direction, the glow, the pair turned by 30.
void TurningGlowDraw(Self self) {
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    draw::FloorGlow(self, 0, 30);
    OwnPair(self, Var(self, 30).ToReal());
    White();
}

// The boosted glow with sprite 277 (or `under`) below the body; `turning`
// copies direction into variable 30 first and turns both pairs by it.
void BoostedGlowDraw(Self self, ScriptValueInterface* under, bool turning) {
    if (turning) Set(Var(self, 30), Var(self, vrt::kVarDirection));
    BoostedGlow(self);
    const double angle = turning ? Var(self, 30).ToReal() : Direction(self);
    if (under != nullptr) ExtraPair(self, *under, angle);
    OwnPair(self, angle);
    White();
}

bool MarkedFrame(Self o) { return EqInt(Var(o, vrt::kVarImageIndex), 1) || EqInt(Var(o, vrt::kVarImageIndex), 6); }

}  // namespace

namespace handlers {

void Object165_Draw(Self self, Self) { TurningGlowDraw(self); }
void Object167_Draw(Self self, Self) { TurningGlowDraw(self); }
void Object168_Draw(Self self, Self) { TurningGlowDraw(self); }

void Object169_Draw(Self self, Self other) { draw::MaskedGlowFigure(self, other, true, draw::MaskSwitch::GlobalFlag); }
void Object203_Draw(Self self, Self other) { draw::MaskedGlowFigure(self, other, true, draw::MaskSwitch::OwnFlag); }
void Object300_Draw(Self self, Self other) { draw::MaskedGlowFigure(self, other, false, draw::MaskSwitch::Always); }

void Object234_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), true); }
void Object235_Draw(Self self, Self) { BoostedGlowDraw(self, nullptr, false); }
void Object236_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), true); }
void Object237_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), false); }
void Object238_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), false); }
void Object239_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), false); }
void Object240_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<277>().value(), false); }
void Object298_Draw(Self self, Self) { BoostedGlowDraw(self, &Sprite<598>().value(), false); }

// Sprite 277 at frame 0 under sprite 559, else at twice the frame (kept in 99).
void Object320_Draw(Self self, Self) {
    BoostedGlow(self);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<559>())) SetInt(Var(self, 99), 0);
    else Set(Var(self, 99), TimesInt(Var(self, vrt::kVarImageIndex), 2));
    draw::ShadowedPass(self, Sprite<277>(), Var(self, 99).ToInt(), Direction(self));
    OwnPair(self, Direction(self));
    White();
}

void Object183_Draw(Self self, Self) {
    BoostedGlow(self);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<385>())) SetInt(Var(self, 87), 1);
    else ExtraPair(self, Sprite<1257>(), Direction(self));
    OwnPair(self, Direction(self));
    White();
    draw::MarkEveryInstance(Object<7>(), self);
}

void Object193_Draw(Self self, Self) {
    draw::FloorGlow(self, 0, 30);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1434>())) ExtraPair(self, Sprite<342>(), Direction(self));
    OwnPair(self, Direction(self));
    White();
    draw::MarkEveryInstance(Object<156>(), self);
    draw::MarkEveryInstance(Object<7>(), self, MarkedFrame);
}

void Object346_Draw(Self self, Self other) {
    draw::DrawActor(self, other, draw::ActorAngle::Direction, Sprite<639>());
}

}  // namespace handlers
}  // namespace vgame
