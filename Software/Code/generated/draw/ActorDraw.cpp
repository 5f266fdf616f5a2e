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

using draw::DoubleFrame;
using draw::LayerPair;
using draw::LayerShadow;
using draw::LayerSprite;
int32_t Frame(Self self) { return draw::OwnFrame(self); }

// The additive grey disc under an actor, radius 48 + random(6) + boost.
void GreyGlow(Self self, double boost) {
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = (48 + Random(6)) + boost;
    vrt::Builtin_draw_circle_color(draw::PosX(self), draw::PosY(self), radius, vrt::Builtin_make_color_hsv(0, 0, 30),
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
        LayerPair(self, Sprite<639>(), DoubleFrame(self), angle);
    }
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    if (!recoil) {
        LayerPair(self, sprite, Frame(self), angle);
    } else {
        // Four draws of random(R / 2), the last argument first: shadow y,
        // shadow x, sprite y, sprite x.
        const double r = Var(self, 70).ToReal();
        const double shadowY = Random(r * 0.5);
        const double shadowX = Random(r * 0.5);
        LayerShadow(self, sprite, Frame(self), angle, shadowX - r, shadowY - r);
        const double bodyY = Random(r * 0.5);
        const double bodyX = Random(r * 0.5);
        LayerSprite(self, sprite, Frame(self), angle, bodyX - r, bodyY - r);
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
    if (lower != nullptr) LayerPair(self, *lower, Frame(self), angle);
    LayerPair(self, Var(self, vrt::kVarSpriteIndex), Frame(self), angle);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

// Two stacked layers turned to the motion: both shadows, then both sprites.
void TwoLayers(Self self, const ConstantRef& lower, int32_t lowerFrame) {
    const double angle = Var(self, vrt::kVarDirection).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    LayerShadow(self, lower, lowerFrame, angle);
    LayerShadow(self, sprite, Frame(self), angle);
    LayerSprite(self, lower, lowerFrame, angle);
    LayerSprite(self, sprite, Frame(self), angle);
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
    LayerPair(self, Var(self, vrt::kVarSpriteIndex), Frame(self), Var(self, vrt::kVarDirection).ToReal());
}

}  // namespace handlers
}  // namespace vgame
