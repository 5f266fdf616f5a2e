// Draw handlers of the legged characters: the steered character (object 589,
// legs to the walking direction, body to the aim it updates itself, two
// countdowns) and the walkers turned to their motion (objects 592, 593, 595,
// one shape with the legs sprite as its difference).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object589_Draw(Self self, Self other);
void Object592_Draw(Self self, Self other);
void Object593_Draw(Self self, Self other);
void Object595_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

// A filled additive disc under the character, grey of `value` fading to
// black at its rim; the radius 48 + random(6) + boost.
void GreyGlow(Self self, ScriptValueInterface& boost, double value) {
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = (48 + Random(6)) + boost.ToReal();
    const vrt::ColorValue centre = vrt::Builtin_make_color_hsv(0, 0, vrt::RealToInt32(value));
    vrt::Builtin_draw_circle_color(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), radius, centre,
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

struct Layer {
    ScriptValueInterface& sprite;
    int32_t frame;
    double angle;
    double yscale;
};

void LayerShadow(Self self, const Layer& l) {
    draw::DrawSprite(l.sprite, l.frame, Var(self, vrt::kVarX).ToReal() + 1, Var(self, vrt::kVarY).ToReal() + 1,
                     Var(self, vrt::kVarImageXScale).ToReal(), l.yscale, l.angle, Colour(B().c_black), 0.5);
}
void LayerBody(Self self, const Layer& l) {
    draw::DrawSprite(l.sprite, l.frame, Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                     Var(self, vrt::kVarImageXScale).ToReal(), l.yscale, l.angle,
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

int32_t Frame(ScriptValueInterface& v) { return vrt::RealToInt32(v.ToReal()); }

Layer Legs589(Self self) {
    return {Var(self, 166), Frame(Var(self, 99)), Var(self, 121).ToReal(), Var(self, vrt::kVarImageYScale).ToReal()};
}
Layer Body589(Self self) {
    return {Var(self, vrt::kVarSpriteIndex), Frame(Var(self, vrt::kVarImageIndex)), Var(self, 43).ToReal(),
            Var(self, vrt::kVarImageYScale).ToReal() * Var(self, 84).ToReal()};
}

// The walker turned to its motion: legs (frame twice the body's) and body,
// each over its own shadow, the body's shadow on the legs; colour white after.
void LeggedCharacterDrawHandler(Self self, Self, const ConstantRef& legs) {
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    GreyGlow(self, Var(self, 77), 30);
    const double angle = Var(self, 30).ToReal();
    const double ys = Var(self, vrt::kVarImageYScale).ToReal();
    const Layer legLayer{legs.value(), vrt::RealToInt32(2 * Var(self, vrt::kVarImageIndex).ToReal()), angle, ys};
    LayerShadow(self, legLayer);
    LayerBody(self, legLayer);
    const Layer body{Var(self, vrt::kVarSpriteIndex), Frame(Var(self, vrt::kVarImageIndex)), angle, ys};
    LayerShadow(self, body);
    LayerBody(self, body);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

}  // namespace

namespace handlers {

// The steered character: both shadows first (the body's at the aim the last
// call left), the legs, the new aim, the body; then the countdowns.
void Object589_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    if (EqReal(Var(self, 103), 2.25)) Set(Var(self, 166), Sprite<1258>().value());
    else Set(Var(self, 166), Sprite<1257>().value());
    {
        const double value = 30 + 2 * Var(self, 77).ToReal();
        GreyGlow(self, Var(self, 77), value);
    }
    LayerShadow(self, Legs589(self));
    LayerShadow(self, Body589(self));
    LayerBody(self, Legs589(self));
    if (EqInt(Global(19), 1)) {
        Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
        Set(Var(self, 43), aim);
    } else {
        SetReal(Var(self, 43), vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                            Global(118).ToReal(), Global(113).ToReal()));
    }
    LayerBody(self, Body589(self));
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
}

void Object592_Draw(Self self, Self other) { LeggedCharacterDrawHandler(self, other, Sprite<1034>()); }
void Object593_Draw(Self self, Self other) { LeggedCharacterDrawHandler(self, other, Sprite<1036>()); }
void Object595_Draw(Self self, Self other) { LeggedCharacterDrawHandler(self, other, Sprite<342>()); }

}  // namespace handlers
}  // namespace vgame
