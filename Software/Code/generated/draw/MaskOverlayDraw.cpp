// Draw handlers of the figures that wear the mask overlay: the shadowed
// pair, most with a layer sprite under their own at the frame of variable
// 101 that climbs towards variable 95, then `DrawSpriteWithShadow` at the
// anchor of the sequence tables (variables 52, 53). Objects 195, 202,
// 204-210, 232, 301, 324 and 326.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object195_Draw(Self self, Self other);
void Object202_Draw(Self self, Self other);
void Object204_Draw(Self self, Self other);
void Object205_Draw(Self self, Self other);
void Object206_Draw(Self self, Self other);
void Object207_Draw(Self self, Self other);
void Object208_Draw(Self self, Self other);
void Object209_Draw(Self self, Self other);
void Object210_Draw(Self self, Self other);
void Object232_Draw(Self self, Self other);
void Object301_Draw(Self self, Self other);
void Object324_Draw(Self self, Self other);
void Object326_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

double Angle(Self self) { return Var(self, vrt::kVarImageAngle).ToReal(); }
int32_t LayerFrame(Self self) { return Var(self, 101).ToInt(); }

// The layer sprite at variable 101's frame, then the own pair, both at (+1, +1).
void LayerPair(Self self, ScriptValueInterface& layer) {
    draw::ShadowedPass(self, layer, LayerFrame(self), Angle(self));
    draw::ShadowedSelf(self);
}

void Advance(Self self, double step) {
    if (Less(Var(self, 101), Var(self, 95))) AddReal(Var(self, 101), step);
}

void Unwind(Self self) {
    if (GtInt(Var(self, vrt::kVarImageIndex), 0)) SubReal(Var(self, vrt::kVarImageIndex), 0.5);
}

void Overlay(Self self, Self other) {
    Tmp one = Int(1);
    RunScript(scripts::DrawSpriteWithShadow, self, other, one);
}

bool Mode72() { return Truth(Global(72)); }

// The tables follow the sprite: refilled when it is not the one last filled.
void KeepSequenceTables(Self self, Self other) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Var(self, 226))) {
        SetInt(Var(self, 87), 1);
    } else {
        Tmp sprite = Share(VarHandle(self, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, self, other, sprite);
        Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    }
}

bool Showing(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

}  // namespace

namespace handlers {

void Object195_Draw(Self self, Self other) {
    draw::ShadowedSelf(self);
    Overlay(self, other);
}

void Object202_Draw(Self self, Self other) {
    LayerPair(self, Sprite<423>());
    Advance(self, 0.25);
    Unwind(self);
    if (Mode72()) Overlay(self, other);
}

void Object204_Draw(Self self, Self other) {
    LayerPair(self, Var(self, 241));
    Advance(self, 0.25);
    Unwind(self);
    if (EqInt(Global(72), 1)) Overlay(self, other);
}

void Object205_Draw(Self self, Self other) {
    Advance(self, 0.2);
    LayerPair(self, Sprite<421>());
    if (Mode72()) Overlay(self, other);
}

// The shadow lies exactly under the sprite.
void Object206_Draw(Self self, Self other) {
    draw::ShadowedSelf(self, {0, 0});
    if (Mode72()) Overlay(self, other);
}

void Object207_Draw(Self self, Self other) {
    Advance(self, 0.2);
    LayerPair(self, Sprite<425>());
    if (Mode72()) Overlay(self, other);
}

// Advances the layer frame it never draws.
void Object208_Draw(Self self, Self other) {
    Advance(self, 0.2);
    draw::ShadowedSelf(self);
    if (Mode72()) Overlay(self, other);
}

void Object209_Draw(Self self, Self other) { Object207_Draw(self, other); }

void Object210_Draw(Self self, Self other) {
    Advance(self, 0.15);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    LayerPair(self, Sprite<437>());
    if (Mode72()) Overlay(self, other);
}

// Both shadows under both sprites: layer shadow, own shadow, layer, own.
void Object232_Draw(Self self, Self other) {
    Advance(self, 0.25);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    ScriptValueInterface& own = Var(self, vrt::kVarSpriteIndex);
    const int32_t frame = Var(self, vrt::kVarImageIndex).ToInt();
    const vrt::ColorValue& black = Colour(B().c_black);
    draw::DrawSprite(Sprite<465>(), LayerFrame(self), x + 1, y + 1, xs, ys, Angle(self), black, 0.5);
    draw::DrawSprite(own, frame, x + 1, y + 1, xs, ys, Angle(self), black, 0.5);
    draw::DrawSprite(Sprite<465>(), LayerFrame(self), x, y, xs, ys, Angle(self),
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
    draw::DrawSprite(own, frame, x, y, xs, ys, Angle(self), Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
    Overlay(self, other);
}

void Object301_Draw(Self self, Self other) {
    LayerPair(self, Sprite<541>());
    Advance(self, 0.25);
    Unwind(self);
    Overlay(self, other);
}

void Object324_Draw(Self self, Self other) {
    KeepSequenceTables(self, other);
    draw::ShadowedSelf(self);
    if (Showing(self, Sprite<802>())) Overlay(self, other);
}

// Under sprite 801 the fixed-anchor overlay, turned by the frame.
void Object326_Draw(Self self, Self other) {
    KeepSequenceTables(self, other);
    draw::ShadowedSelf(self);
    if (Showing(self, Sprite<803>())) Overlay(self, other);
    if (Showing(self, Sprite<801>())) {
        SetInt(Var(self, 43), 0);
        if (GeInt(Var(self, vrt::kVarImageIndex), 2)) SetInt(Var(self, 43), -45);
        if (GeInt(Var(self, vrt::kVarImageIndex), 3)) SetInt(Var(self, 43), -90);
        Tmp zero = Int(0);
        RunScript(scripts::DrawSpriteWithShadowFixedAngle, self, other, zero);
    }
}

}  // namespace handlers
}  // namespace vgame
