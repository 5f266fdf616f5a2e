// Draw handlers of the sprites on a flickering floor glow: the grid-path
// children that turn with their motion (165, 167, 168), the mouse-facing
// masked figures (169, 203, 300), the boosted glows with a sprite under the
// body (234-240, 298, 320), the two that mark other instances (183, 193) and
// the shaking ones (346, 159); the floating sprite (156), the glow under a
// second sprite (162) and the player figure that turns its aim (160).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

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
void Object156_Draw(Self self, Self other);
void Object159_Draw(Self self, Self other);
void Object162_Draw(Self self, Self other);
void Object160_Draw(Self self, Self other);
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

void Object159_Draw(Self self, Self other) { draw::DrawActor(self, other, draw::ActorAngle::Direction); }

// The floating sprite under its pulsing overlay (sprite 1486).
void Object156_Draw(Self self, Self) {
    draw::HoveringSprite(self);
    draw::HoverHighlight(self, Sprite<1486>());
    AddInt(Var(self, 43), 4);
}

// Sprite 342 under the body unless the body is sprite 343 or has a follow-up.
void Object162_Draw(Self self, Self other) {
    BoostedGlow(self);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<343>())) SetInt(Var(self, 87), 1);
    else if (draw::HasFollowUpSprite(self, other)) SetInt(Var(self, 87), 1);
    else ExtraPair(self, Sprite<342>(), Direction(self));
    OwnPair(self, Direction(self));
    White();
}

// The player figure: nothing while persistent; the tables follow the sprite,
// the aim turns towards the aim point by at most 6, the glow grows bluer with
// the boost, the two-part attachment (sprite 75) beside the body, the body at
// the aim angle, and the mask while variable 72 is 1.
void Object160_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    draw::RefreshSequenceTables(self, other);
    SetInt(Var(self, 84), 1);
    vrt::Builtin_draw_set_blend_mode(1);
    Set(Var(self, 524), Var(self, 43));
    {
        Tmp step = Int(6);
        Tmp towards = Real(vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                        Global(118).ToReal(), Global(113).ToReal()));
        Tmp aim = Share(VarHandle(self, 43));
        Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, aim, towards, step);
        Set(Var(self, 43), turned);
    }
    Tmp blue = Box(PlusInt(Box(TimesInt(Var(self, 77), 2)).value(), 30));
    const vrt::ColorValue centre = vrt::Builtin_make_color_rgb(0, 0, blue->ToInt());
    const double radius = 48 + Random(6) + Var(self, 77).ToReal();
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    vrt::Builtin_draw_circle_color(x, y, radius, centre, Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    Tmp side = Box(MinusInt(Var(self, 43), 45));
    const double qx = x + vrt::Builtin_lengthdir_x(7, side->ToReal());
    const double qy = y + vrt::Builtin_lengthdir_y(7, side->ToReal());
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    Tmp bodyYs = Box(Times(Var(self, vrt::kVarImageYScale), Var(self, 84)));
    const double turn = Var(self, 121).ToReal();
    const vrt::ColorValue& black = Colour(B().c_black);
    const vrt::ColorValue& blend = Colour(Var(self, vrt::kVarImageBlend));
    const double alpha = Var(self, vrt::kVarImageAlpha).ToReal();
    draw::DrawSprite(Sprite<75>(), Var(self, 99), x + 1, y + 1, xs, ys, turn, black, 0.5);
    draw::DrawSprite(Sprite<75>(), Var(self, 343), qx + 1, qy + 1, xs, ys, turn, black, 0.5);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x + 1, y + 1, xs,
                     bodyYs->ToReal(), Var(self, 43).ToReal(), black, 0.5);
    draw::DrawSprite(Sprite<75>(), Var(self, 99), x, y, xs, ys, turn, blend, alpha);
    draw::DrawSprite(Sprite<75>(), Var(self, 343), qx, qy, xs, ys, turn, blend, alpha);
    if (Equal(Var(self, 43), Var(self, 524)) || LtInt(Var(self, 88), 9)) SetInt(Var(self, 87), 1);
    else AddReal(Var(self, 343), 0.05);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x, y, xs, bodyYs->ToReal(),
                     Var(self, 43).ToReal(), blend, alpha);
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
    if (EqInt(Var(self, 72), 1)) {
        Tmp zero = Int(0);
        RunScript(scripts::DrawSpriteWithShadow, self, other, zero);
    }
}

}  // namespace handlers
}  // namespace vgame
