// Draw handlers that are the shadowed sprite pair with a small addition: the
// two-layer sprite that winds up and down (188), the sprite picked by a flag
// (257), the pair under a faint top sprite (274), over a base sprite (321),
// turned by the direction of motion (327) and with a frame running against
// the instance's own (341). The plain members are rows of the shadowed
// sprite template (data/events.txt).
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object188_Draw(Self self, Self other);
void Object257_Draw(Self self, Self other);
void Object274_Draw(Self self, Self other);
void Object321_Draw(Self self, Self other);
void Object327_Draw(Self self, Self other);
void Object341_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

double Angle(Self self) { return Var(self, vrt::kVarImageAngle).ToReal(); }

// A sprite at self's position, scales and image_angle, no shadow.
void Plain(Self self, ScriptValueInterface& sprite, int32_t frame, const vrt::ColorValue& colour, double alpha) {
    draw::DrawSprite(sprite, frame, Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                     Var(self, vrt::kVarImageXScale).ToReal(), Var(self, vrt::kVarImageYScale).ToReal(), Angle(self),
                     colour, alpha);
}

}  // namespace

namespace handlers {

// Two layers at (+1, +1); the frames advance after both are drawn.
void Object188_Draw(Self self, Self) {
    draw::ShadowedPass(self, Sprite<382>(), Var(self, 101).ToInt(), Angle(self));
    draw::ShadowedPass(self, Sprite<381>(), Var(self, vrt::kVarImageIndex).ToInt(), Angle(self));
    if (Less(Var(self, 101), Var(self, 95))) AddReal(Var(self, 101), 0.25);
    if (GtInt(Var(self, vrt::kVarImageIndex), 0)) SubReal(Var(self, vrt::kVarImageIndex), 0.5);
}

void Object257_Draw(Self self, Self) {
    if (EqInt(Var(self, 79), 1)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<481>());
        SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
    } else {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<480>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    draw::ShadowedSelf(self, {2, 3});
}

void Object274_Draw(Self self, Self) {
    draw::ShadowedSelf(self, {1, 2});
    Plain(self, Sprite<510>(), Var(self, vrt::kVarImageIndex).ToInt(), Colour(Var(self, vrt::kVarImageBlend)), 0.5);
}

void Object321_Draw(Self self, Self) {
    Plain(self, Sprite<349>(), 0, Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
    draw::ShadowedSelf(self);
}

// Turned by direction; the drawing colour is white afterwards.
void Object327_Draw(Self self, Self) {
    draw::ShadowedPass(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(),
                       Var(self, vrt::kVarDirection).ToReal());
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

// Below frame 3 the extra sprite (variable 149) runs down from frame 3.
void Object341_Draw(Self self, Self) {
    draw::ShadowedSelf(self);
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) {
        Tmp frame = Box(vrt::SubtractValueFromInt(3, Var(self, vrt::kVarImageIndex)));
        Plain(self, Var(self, 149), frame->ToInt(), Colour(Var(self, vrt::kVarImageBlend)),
              Var(self, vrt::kVarImageAlpha).ToReal());
    }
}

}  // namespace handlers
}  // namespace vgame
