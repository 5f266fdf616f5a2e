// The draw handlers of the two player characters (objects 694 and 656) and
// of the character drawn like them (object 655): the grey flicker glow, the
// legs and the aimed upper body over their shadows, the counters, and each
// one's extras (694's held item and overlay, 656's talk animation and
// controller aim, 655's mask). The upper body's shadow is drawn before the
// aim is updated, so it shows last drawn frame's aim.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object694_Draw(Self self, Self other);
void Object656_Draw(Self self, Self other);
void Object655_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_point_direction;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

// The sequence tables follow the sprite: filled for it unless it is the one
// cached in `cache`.
bool RefillNeeded(Self self, int32_t cache) { return !Equal(Var(self, vrt::kVarSpriteIndex), Var(self, cache)); }
void FillTables(Self self, Self other) {
    Tmp current = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, current);
}

void AimAtPoint(Self self) {
    SetReal(Var(self, 43), Builtin_point_direction(X(self), Y(self), Global(118).ToReal(), Global(113).ToReal()));
}

// Glow, both shadows and the legs (legs sprite in variable 166); then the
// caller's aim; then the body and the two counters.
void LayeredFigure(Self self, Self other, void (*aim)(Self self, Self other)) {
    draw::GreyGlow(self, Var(self, 77).ToReal(), Var(self, 77).ToReal());
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    aim(self, other);
    draw::FigureBody(self);
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
}

void Aim694(Self self, Self) {
    AimAtPoint(self);
    if (!Shows(self, Sprite<365>())) return;
    Tmp tx = Field(Object<133>(), vrt::kVarX);
    Tmp ty = Field(Object<133>(), vrt::kVarY);
    SetReal(Var(self, 43), Builtin_point_direction(X(self), Y(self), tx->ToReal() + 20, ty->ToReal() + 12));
}

void Aim656(Self self, Self other) {
    if (!EqInt(Var(self, 290), 1)) return;
    AimAtPoint(self);
    if (!EqInt(Global(19), 1)) return;
    Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
    Set(Var(self, 43), aim);
}

void TalkAnimation(Self self) {
    if (!Shows(self, Sprite<1320>())) return;
    if (!draw::Exists(Object<68>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1031>());
        SetInt(Var(self, 85), 1);
    } else if (LtInt(Var(self, vrt::kVarImageIndex), 3)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    }
}

// The shadowed pass of a sprite at self's position and scales, turned by
// variable 43 (the y scale times `yFactor`).
void AimedPair(Self self, ScriptValueInterface& sprite, ScriptValueInterface& frame, double dx, double dy,
               double shadowAlpha, double yFactor) {
    const double x = X(self) + dx, y = Y(self) + dy;
    const double xs = Var(self, vrt::kVarImageXScale).ToReal();
    const double ys = Var(self, vrt::kVarImageYScale).ToReal() * yFactor;
    const double angle = Var(self, 43).ToReal();
    draw::DrawSprite(sprite, frame, x + 1, y + 1, xs, ys, angle, Colour(B().c_black), shadowAlpha);
    draw::DrawSprite(sprite, frame, x, y, xs, ys, Var(self, 43).ToReal(), Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
}

// The mask (sprite 237 at global 58's frame) at the frame's anchor from the
// sequence tables, turned by the body's angle; a negative frame reads the
// first anchor.
void MaskAtAnchor(Self self) {
    SetInt(Var(self, 84), 1);
    const double image = vrt::Builtin_floor(Var(self, vrt::kVarImageIndex).ToReal());
    const uint32_t i = static_cast<uint32_t>(image < 0 ? 0 : image);
    Tmp ax = Element(Var(self, 53), i);
    Tmp ay = Element(Var(self, 52), i);
    const double h = ax->ToReal(), v = ay->ToReal() * Var(self, 84).ToReal();
    SetReal(Var(self, 316), Builtin_point_direction(0, 0, h, v) + Var(self, 43).ToReal());
    SetReal(Var(self, 129), vrt::Builtin_point_distance(0, 0, h, v));
    SetReal(Var(self, 317), Builtin_lengthdir_x(Var(self, 129).ToReal(), Var(self, 316).ToReal()));
    SetReal(Var(self, 318), Builtin_lengthdir_y(Var(self, 129).ToReal(), Var(self, 316).ToReal()));
    AimedPair(self, Sprite<237>(), Global(58), Var(self, 317).ToReal(), Var(self, 318).ToReal(), 0.25,
              Var(self, 84).ToReal());
}

}  // namespace

namespace handlers {

void Object694_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    if (RefillNeeded(self, 226)) {
        FillTables(self, other);
        Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    }
    if (EqReal(Var(self, 103), 2.25))
        Set(Var(self, 166), Sprite<455>());
    else
        Set(Var(self, 166), Sprite<342>());
    LayeredFigure(self, other, Aim694);
    if (Shows(self, Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        draw::HeldItem(self, {});
    }
    if (Shows(self, Sprite<269>())) {
        draw::DrawSprite(Var(self, 149), Var(self, vrt::kVarImageIndex), X(self), Y(self),
                         Var(self, vrt::kVarImageXScale).ToReal(),
                         Var(self, vrt::kVarImageYScale).ToReal() * Var(self, 84).ToReal(), Var(self, 43).ToReal(),
                         Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
    }
}

void Object656_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    TalkAnimation(self);
    if (EqReal(Var(self, 103), 2.25))
        Set(Var(self, 166), Sprite<1258>());
    else
        Set(Var(self, 166), Sprite<1257>());
    LayeredFigure(self, other, Aim656);
}

void Object655_Draw(Self self, Self other) {
    if (RefillNeeded(self, 312)) FillTables(self, other);
    draw::GreyGlow(self, 0, 0);
    if (!Shows(self, Sprite<1224>()) && !Shows(self, Sprite<1223>())) {
        Set(Var(self, 43), Var(self, vrt::kVarDirection));
        AimedPair(self, Sprite<75>(), Var(self, 99), 0, 0, 0.5, 1);
    } else {
        Set(Var(self, 43), Var(self, vrt::kVarImageAngle));
    }
    AimedPair(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), 0, 0, 0.5, 1);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    if (Truth(Var(self, 72))) MaskAtAnchor(self);
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

}  // namespace handlers
}  // namespace vgame
