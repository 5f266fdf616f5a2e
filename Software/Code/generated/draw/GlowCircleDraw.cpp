// The figures in the grey flicker glow (objects 679, 765, 834): the glow
// first, then the sprite over its black copy at (+1, +1). Object 765 turns
// with its motion (variable 30) and leaves c_white; object 834 records the
// direction to the mouse in variable 43 between its two draws and wears the
// mask while its own variable 72 is 1 below frame 33. The plain sprites
// (objects 800, 849) and the two-layer ones (767 with sprite 1256, 768 with
// 1271 over the instance's sprite at its frame, tint and alpha) draw no glow
// and no shadow.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object679_Draw(Self self, Self other);
void Object765_Draw(Self self, Self other);
void Object834_Draw(Self self, Self other);
void Object800_Draw(Self self, Self other);
void Object849_Draw(Self self, Self other);
void Object767_Draw(Self self, Self other);
void Object768_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

void Copy(Self self, int32_t angle) {
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex),
                     draw::RealVar(self, vrt::kVarX) + 1, draw::RealVar(self, vrt::kVarY) + 1,
                     draw::RealVar(self, vrt::kVarImageXScale), draw::RealVar(self, vrt::kVarImageYScale),
                     draw::RealVar(self, angle), Colour(B().c_black), 0.5);
}
void Body(Self self, int32_t angle) {
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarX),
                     draw::RealVar(self, vrt::kVarY), draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), draw::RealVar(self, angle),
                     Colour(Var(self, vrt::kVarImageBlend)), draw::RealVar(self, vrt::kVarImageAlpha));
}

void Plain(Self self, ScriptValueInterface& sprite) {
    draw::DrawSprite(sprite, Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarX),
                     draw::RealVar(self, vrt::kVarY), draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), draw::RealVar(self, vrt::kVarImageAngle),
                     Colour(Var(self, vrt::kVarImageBlend)), draw::RealVar(self, vrt::kVarImageAlpha));
}

}  // namespace

namespace handlers {

void Object800_Draw(Self self, Self) { Plain(self, Var(self, vrt::kVarSpriteIndex)); }
void Object849_Draw(Self self, Self) { Plain(self, Var(self, vrt::kVarSpriteIndex)); }
void Object767_Draw(Self self, Self) {
    Plain(self, Var(self, vrt::kVarSpriteIndex));
    Plain(self, vgame::Sprite<1256>());
}
void Object768_Draw(Self self, Self) {
    Plain(self, Var(self, vrt::kVarSpriteIndex));
    Plain(self, vgame::Sprite<1271>());
}

void Object679_Draw(Self self, Self) {
    draw::GreyGlow(self, 0, 0);
    Copy(self, vrt::kVarImageAngle);
    Body(self, vrt::kVarImageAngle);
}

void Object765_Draw(Self self, Self) {
    draw::GreyGlow(self, 0, 0);
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    Copy(self, 30);
    Body(self, 30);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void Object834_Draw(Self self, Self other) {
    draw::GreyGlow(self, 0, 0);
    Copy(self, vrt::kVarImageAngle);
    SetReal(Var(self, 43),
            vrt::Builtin_point_direction(draw::RealVar(self, vrt::kVarX), draw::RealVar(self, vrt::kVarY),
                                         B().mouse_x.value->ToReal(), B().mouse_y.value->ToReal()));
    Body(self, vrt::kVarImageAngle);
    if (EqInt(Var(self, 72), 1) && LtInt(Var(self, vrt::kVarImageIndex), 33)) {
        Tmp on = Int(1);
        RunScript(scripts::DrawSpriteWithShadow, self, other, on);
    }
}

}  // namespace handlers
}  // namespace vgame
