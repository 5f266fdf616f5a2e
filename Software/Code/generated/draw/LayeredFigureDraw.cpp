// The layered figures (LayeredShadowDrawHandler, objects 649, 650, 671, 680,
// 747, 748): a lower layer (legs at twice the body's frame, or object 680's
// own layer) and the instance's sprite, each over its black copy at (+1, +1),
// both turned by one angle; layer by layer, or both shadows first (671).
// Object 649 stands in the grey glow and leaves c_white. Object 658 shows its
// firing pose (two fixed sprites, one shaken) at frame 0.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object649_Draw(Self self, Self other);
void Object650_Draw(Self self, Self other);
void Object671_Draw(Self self, Self other);
void Object680_Draw(Self self, Self other);
void Object747_Draw(Self self, Self other);
void Object748_Draw(Self self, Self other);
void Object658_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// One layer's draw: black at 0.5 at (+d, +d), or in self's blend and alpha.
void Layer(Self self, ScriptValueInterface& sprite, int32_t frame, int32_t angle, bool shadow, double d = 1) {
    const double x = draw::RealVar(self, vrt::kVarX) + (shadow ? d : 0),
                 y = draw::RealVar(self, vrt::kVarY) + (shadow ? d : 0);
    const double xs = draw::RealVar(self, vrt::kVarImageXScale), ys = draw::RealVar(self, vrt::kVarImageYScale);
    if (shadow)
        draw::DrawSprite(sprite, frame, x, y, xs, ys, draw::RealVar(self, angle), Colour(B().c_black), 0.5);
    else
        draw::DrawSprite(sprite, frame, x, y, xs, ys, draw::RealVar(self, angle),
                         Colour(Var(self, vrt::kVarImageBlend)), draw::RealVar(self, vrt::kVarImageAlpha));
}

int32_t Frame(Self self) { return vrt::RealToInt32(draw::RealVar(self, vrt::kVarImageIndex)); }
int32_t TwiceFrame(Self self) { return vrt::RealToInt32(draw::RealVar(self, vrt::kVarImageIndex) * 2); }

// The draws of LayeredShadowDrawHandler; `lower` null: no lower layer.
void LayeredShadowDrawHandler(Self self, ScriptValueInterface* lower, int32_t lowerFrame, int32_t angle,
                              bool shadowsFirst) {
    ScriptValueInterface& upper = Var(self, vrt::kVarSpriteIndex);
    if (shadowsFirst) {
        if (lower != nullptr) Layer(self, *lower, lowerFrame, angle, true);
        Layer(self, upper, Frame(self), angle, true);
        if (lower != nullptr) Layer(self, *lower, lowerFrame, angle, false);
        Layer(self, upper, Frame(self), angle, false);
        return;
    }
    if (lower != nullptr) {
        Layer(self, *lower, lowerFrame, angle, true);
        Layer(self, *lower, lowerFrame, angle, false);
    }
    Layer(self, upper, Frame(self), angle, true);
    Layer(self, upper, Frame(self), angle, false);
}

}  // namespace

namespace handlers {

void Object671_Draw(Self self, Self) {
    ConstantRef legs = Sprite<813>();
    LayeredShadowDrawHandler(self, &static_cast<ScriptValueInterface&>(legs), TwiceFrame(self), vrt::kVarDirection,
                             true);
}

void Object747_Draw(Self self, Self) {
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    ConstantRef legs = Sprite<1234>();
    LayeredShadowDrawHandler(self, &static_cast<ScriptValueInterface&>(legs), TwiceFrame(self), 30, false);
}

void Object748_Draw(Self self, Self) {
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    LayeredShadowDrawHandler(self, nullptr, 0, 30, false);
}

void Object650_Draw(Self self, Self) {
    SetInt(Var(self, vrt::kVarDirection), 270);
    ConstantRef legs = Sprite<1116>();
    ScriptValueInterface* lower = Shows(self, Sprite<45>()) ? &static_cast<ScriptValueInterface&>(legs) : nullptr;
    LayeredShadowDrawHandler(self, lower, TwiceFrame(self), vrt::kVarDirection, false);
}

void Object649_Draw(Self self, Self other) {
    if (!Shows(self, Sprite<1115>())) Set(Var(self, 30), Var(self, vrt::kVarDirection));
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    draw::GreyGlow(self, draw::RealVar(self, 77), 0);
    ConstantRef legs = Sprite<1116>();
    ScriptValueInterface* lower =
        draw::HasFollowUpSprite(self, other) ? nullptr : &static_cast<ScriptValueInterface&>(legs);
    LayeredShadowDrawHandler(self, lower, TwiceFrame(self), 30, false);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void Object680_Draw(Self self, Self) {
    LayeredShadowDrawHandler(self, &Var(self, 241), vrt::RealToInt32(draw::RealVar(self, 101)), vrt::kVarImageAngle,
                             false);
    if (Less(Var(self, 101), Var(self, 95))) AddReal(Var(self, 101), 0.25);
    if (GtInt(Var(self, vrt::kVarImageIndex), 0)) SubReal(Var(self, vrt::kVarImageIndex), 0.5);
}

// The firing pose at frame 0: sprite 1124 over its black copy in place, and
// sprite 43 shaken up and left by s to s/2 (s = variable 70), a new place
// for each draw, the vertical draw first.
void Object658_Draw(Self self, Self) {
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) {
        Layer(self, Var(self, vrt::kVarSpriteIndex), Frame(self), vrt::kVarDirection, true, 0);
        Layer(self, Var(self, vrt::kVarSpriteIndex), Frame(self), vrt::kVarDirection, false);
        return;
    }
    Layer(self, Sprite<1124>(), Frame(self), vrt::kVarDirection, true, 0);
    Layer(self, Sprite<1124>(), Frame(self), vrt::kVarDirection, false);
    const double xs = draw::RealVar(self, vrt::kVarImageXScale), ys = draw::RealVar(self, vrt::kVarImageYScale);
    for (bool shadow : {true, false}) {
        const double s = draw::RealVar(self, 70);
        const double sy = (draw::RealVar(self, vrt::kVarY) - s) + Random(s * 0.5);
        const double sx = (draw::RealVar(self, vrt::kVarX) - s) + Random(s * 0.5);
        if (shadow)
            draw::DrawSprite(Sprite<43>(), Frame(self), sx, sy, xs, ys, draw::RealVar(self, vrt::kVarDirection),
                             Colour(B().c_black), 0.5);
        else
            draw::DrawSprite(Sprite<43>(), Frame(self), sx, sy, xs, ys, draw::RealVar(self, vrt::kVarDirection),
                             Colour(Var(self, vrt::kVarImageBlend)), draw::RealVar(self, vrt::kVarImageAlpha));
    }
}

}  // namespace handlers
}  // namespace vgame
