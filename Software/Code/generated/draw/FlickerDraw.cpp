// Draw handlers of the additive lights whose colour is drawn anew on every
// draw (the light cone 214, the cross-fade 223, the flickering overlays 268,
// 287, 288, 289) and of the aiming cursor (311).
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object214_Draw(Self self, Self other);
void Object223_Draw(Self self, Self other);
void Object268_Draw(Self self, Self other);
void Object287_Draw(Self self, Self other);
void Object288_Draw(Self self, Self other);
void Object289_Draw(Self self, Self other);
void Object311_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

// A sprite at self's position, scales and image_angle.
void Layer(Self self, ScriptValueInterface& sprite, int32_t frame, const ColorValue& colour, double alpha) {
    draw::DrawSprite(sprite, frame, X(self), Y(self), Var(self, vrt::kVarImageXScale).ToReal(),
                     Var(self, vrt::kVarImageYScale).ToReal(), Var(self, vrt::kVarImageAngle).ToReal(), colour,
                     alpha);
}
void OwnSprite(Self self) {
    Layer(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(),
          Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}
// The light overlay in `colour` at the instance's alpha.
void Light(Self self, ScriptValueInterface& sprite, int32_t frame, const ColorValue& colour) {
    Layer(self, sprite, frame, colour, Var(self, vrt::kVarImageAlpha).ToReal());
}

// The cosine of the phase (variable 43) from 0 to 1.
double PhaseWave(Self self) { return Builtin_lengthdir_x(0.5, Var(self, 43).ToReal()) + 0.5; }
ColorValue FuchsiaAqua(Self self) {
    return Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua), PhaseWave(self));
}
// random(random(0.5) + 0.25): the inner amount drawn first.
double Flicker() {
    const double r = Random(0.5);
    return Random(r + 0.25);
}

void Additive() { vrt::Builtin_draw_set_blend_mode(1); }
void Normal() { vrt::Builtin_draw_set_blend_mode(0); }

}  // namespace

namespace handlers {

// The grey cone along image_angle, then the pair at (+2, +3).
void Object214_Draw(Self self, Self) {
    Additive();
    const ColorValue apex = Builtin_merge_color(Colour(B().c_gray), Colour(B().c_dkgray), Random(0.3));
    Tmp left = Box(PlusInt(Var(self, vrt::kVarImageAngle), 35));
    Tmp right = Box(MinusInt(Var(self, vrt::kVarImageAngle), 35));
    const double x1 = X(self) + Builtin_lengthdir_x(28, left->ToReal());
    const double y1 = Y(self) + Builtin_lengthdir_y(28, left->ToReal());
    const double x2 = X(self) + Builtin_lengthdir_x(28, right->ToReal());
    const double y2 = Y(self) + Builtin_lengthdir_y(28, right->ToReal());
    vrt::Builtin_draw_triangle_color(X(self), Y(self), x2, y2, x1, y1, apex, Colour(B().c_black),
                                     Colour(B().c_black));
    Normal();
    draw::ShadowedSelf(self, {2, 3});
}

// The current frame fades out while the next fades in (amount in 64).
void Object223_Draw(Self self, Self) {
    Additive();
    Var(self, 54).AssignColor(Builtin_merge_color(Colour(B().c_gray), Colour(B().c_ltgray), PhaseWave(self)));
    AddInt(Var(self, 43), 3);
    const double amount = Var(self, 64).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    draw::DrawSprite(sprite, Var(self, vrt::kVarImageIndex), X(self), Y(self), xs, ys, 0,
                     Builtin_merge_color(Colour(B().c_black), Colour(Var(self, 54)), amount), 1);
    Tmp next = Box(PlusInt(Var(self, vrt::kVarImageIndex), 1));
    Tmp rest = Box(vrt::SubtractValueFromInt(1, Var(self, 64)));
    draw::DrawSprite(sprite, next, X(self), Y(self), xs, ys, 0,
                     Builtin_merge_color(Colour(B().c_black), Colour(Var(self, 54)), rest->ToReal()), 1);
    Normal();
    if (GtInt(Var(self, 64), 0)) {
        SubReal(Var(self, 64), 0.01);
    } else {
        SetInt(Var(self, 64), 1);
        AddInt(Var(self, vrt::kVarImageIndex), 1);
    }
}

void Object268_Draw(Self self, Self) {
    OwnSprite(self);
    Additive();
    const ColorValue c = Builtin_merge_color(Colour(B().c_ltgray), Colour(B().c_white), Random(1));
    Light(self, Sprite<502>(), Var(self, 65).ToInt(), c);
    AddReal(Var(self, 65), 0.2);
    Normal();
}

void Object287_Draw(Self self, Self) {
    OwnSprite(self);
    Additive();
    const double w = Flicker();
    const ColorValue c = Builtin_merge_color(FuchsiaAqua(self), Colour(B().c_white), w);
    Light(self, Sprite<523>(), Var(self, 65).ToInt(), c);
    AddReal(Var(self, 65), 0.2);
    AddReal(Var(self, 43), 0.5);
    Normal();
}

void Object288_Draw(Self self, Self) {
    OwnSprite(self);
    Additive();
    const double w = Random(0.5) + 0.25;
    const ColorValue c = Builtin_merge_color(FuchsiaAqua(self), Colour(B().c_gray), w);
    Light(self, Sprite<529>(), 2, c);
    AddReal(Var(self, 65), 0.2);
    AddReal(Var(self, 43), 0.5);
    Normal();
}

// The red of the tint (variable 215) climbs by one per draw, unclamped.
void Object289_Draw(Self self, Self) {
    draw::ShadowedSelf(self, {1, 2});
    Additive();
    const double w = Flicker();
    const ColorValue tint = vrt::Builtin_make_color_rgb(Var(self, 215).ToInt(), 255, 255);
    const ColorValue c = Builtin_merge_color(tint, Colour(B().c_white), w);
    Light(self, Sprite<525>(), Var(self, 65).ToInt(), c);
    AddReal(Var(self, 65), 0.2);
    AddInt(Var(self, 215), 1);
    Normal();
    Layer(self, Sprite<534>(), 0, Colour(Var(self, vrt::kVarImageBlend)), 0.25);
}

// The aim point, then (without a text box) the cursor over its shadow, red
// while global 20 names a live instance.
void Object311_Draw(Self self, Self other) {
    draw::AimRules rules;
    rules.cursor = true;
    draw::AimPoint(self, other, rules);
    if (draw::Exists(Object<68>())) return;
    Set(Var(self, 333), *(draw::LockedTargetLive() ? B().c_red : B().c_white).value);
    draw::DrawAtAimPoint(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(),
                         Colour(Var(self, 333)));
    Normal();
}

}  // namespace handlers
}  // namespace vgame
