// Draw handlers of the actors of objects 347-526: the glowing armed actors
// with their underlay (347 and 348 also shaken by their recoil, 349 and 350
// not), the direction-facing actors over a glow (451, 525, 526), the two-layer
// figures (465, 490, 491) and the figure that plays its opening frames and
// then flags the player character (492).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object347_Draw(Self self, Self other);
void Object348_Draw(Self self, Self other);
void Object349_Draw(Self self, Self other);
void Object350_Draw(Self self, Self other);
void Object451_Draw(Self self, Self other);
void Object526_Draw(Self self, Self other);
void Object525_Draw(Self self, Self other);
void Object465_Draw(Self self, Self other);
void Object491_Draw(Self self, Self other);
void Object490_Draw(Self self, Self other);
void Object492_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }
int32_t Frame(Self self) { return vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal()); }
int32_t DoubleFrame(Self self) { return vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal() * 2); }

// The sprite at (x + dx + 1, y + dy + 1) in black at 0.5, or at (x + dx,
// y + dy) in self's blend and alpha, with self's scales.
void Shadow(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx = 0, double dy = 0) {
    draw::DrawSprite(sprite, frame, X(self) + 1 + dx, Y(self) + 1 + dy, Var(self, vrt::kVarImageXScale).ToReal(),
                     Var(self, vrt::kVarImageYScale).ToReal(), angle, Colour(B().c_black), 0.5);
}
void Body(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx = 0, double dy = 0) {
    draw::DrawSprite(sprite, frame, X(self) + dx, Y(self) + dy, Var(self, vrt::kVarImageXScale).ToReal(),
                     Var(self, vrt::kVarImageYScale).ToReal(), angle, Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
}
void Pair(Self self, ScriptValueInterface& sprite, int32_t frame, double angle) {
    Shadow(self, sprite, frame, angle);
    Body(self, sprite, frame, angle);
}

// The additive grey disc under an actor, radius 48 + random(6) + boost.
void GreyGlow(Self self, double boost) {
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = (48 + Random(6)) + boost;
    vrt::Builtin_draw_circle_color(X(self), Y(self), radius, vrt::Builtin_make_color_hsv(0, 0, 30),
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

// The glowing armed actor: the boost decays, the glow, the underlay (sprite
// 639 at twice the frame) unless the sprite has a follow-up, then the sprite
// and its shadow, shaken by the recoil where the member has one.
void GlowActor(Self self, Self other, bool recoil) {
    if (recoil) {
        if (GtInt(Var(self, 70), 0)) SubReal(Var(self, 70), 0.5);
        Set(Var(self, 30), Var(self, vrt::kVarDirection));
    }
    const double angle = Var(self, recoil ? 30 : vrt::kVarDirection).ToReal();
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    GreyGlow(self, Var(self, 77).ToReal());
    if (draw::HasFollowUpSprite(self, other)) {
        SetInt(Var(self, 87), 1);
    } else {
        Pair(self, Sprite<639>(), DoubleFrame(self), angle);
    }
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    if (!recoil) {
        Pair(self, sprite, Frame(self), angle);
    } else {
        // Four draws of random(R / 2), the last argument first: shadow y,
        // shadow x, sprite y, sprite x.
        const double r = Var(self, 70).ToReal();
        const double shadowY = Random(r * 0.5);
        const double shadowX = Random(r * 0.5);
        Shadow(self, sprite, Frame(self), angle, shadowX - r, shadowY - r);
        const double bodyY = Random(r * 0.5);
        const double bodyX = Random(r * 0.5);
        Body(self, sprite, Frame(self), angle, bodyX - r, bodyY - r);
    }
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void GlowActorRecoilDrawHandler(Self self, Self other) { GlowActor(self, other, true); }
void GlowActorDrawHandler(Self self, Self other) { GlowActor(self, other, false); }

// The direction-facing actor over its glow, with a lower sprite where given.
void FacingActor(Self self, const ConstantRef* lower) {
    GreyGlow(self, 0);
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    const double angle = Var(self, 30).ToReal();
    if (lower != nullptr) Pair(self, *lower, Frame(self), angle);
    Pair(self, Var(self, vrt::kVarSpriteIndex), Frame(self), angle);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

// Two stacked layers turned to the motion: both shadows, then both sprites.
void TwoLayers(Self self, const ConstantRef& lower, int32_t lowerFrame) {
    const double angle = Var(self, vrt::kVarDirection).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    Shadow(self, lower, lowerFrame, angle);
    Shadow(self, sprite, Frame(self), angle);
    Body(self, lower, lowerFrame, angle);
    Body(self, sprite, Frame(self), angle);
}

}  // namespace

namespace handlers {

void Object347_Draw(Self self, Self other) { GlowActorRecoilDrawHandler(self, other); }
void Object348_Draw(Self self, Self other) { GlowActorRecoilDrawHandler(self, other); }
void Object349_Draw(Self self, Self other) { GlowActorDrawHandler(self, other); }
void Object350_Draw(Self self, Self other) { GlowActorDrawHandler(self, other); }

void Object451_Draw(Self self, Self) { FacingActor(self, nullptr); }
void Object526_Draw(Self self, Self) { FacingActor(self, nullptr); }
void Object525_Draw(Self self, Self) {
    const ConstantRef lower = Sprite<875>();
    FacingActor(self, &lower);
}

void Object465_Draw(Self self, Self) { TwoLayers(self, Sprite<813>(), DoubleFrame(self)); }
void Object491_Draw(Self self, Self) { TwoLayers(self, Sprite<854>(), DoubleFrame(self)); }
void Object490_Draw(Self self, Self) { TwoLayers(self, Sprite<857>(), Frame(self)); }

// Plays its opening frames (0.2 a call up to 5); then, while no text box is
// open, sets variable 85 of the player character's first instance.
void Object492_Draw(Self self, Self) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (LtInt(frame, 5)) {
        AddReal(frame, 0.2);
    } else if (!draw::Exists(Object<68>())) {
        Tmp flag = Field(Object<44>(), 85);
        SetInt(flag, 1);
    }
    Pair(self, Var(self, vrt::kVarSpriteIndex), Frame(self), Var(self, vrt::kVarDirection).ToReal());
}

}  // namespace handlers
}  // namespace vgame
