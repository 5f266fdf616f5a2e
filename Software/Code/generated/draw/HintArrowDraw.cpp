// The hint arrows (objects 741 and 819): the own sprite, then, until the
// player has met the instance (variable 345), sprite 184 turned 270 beside
// it swinging by lx(3, variable 43). Object 819 lays sprite 1405 over itself
// until variable 404 is 1 and shows its arrow only with a player of object
// 0, global 69 set and object 44 showing sprite 1411 or 134.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object741_Draw(Self self, Self other);
void Object819_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::Colour;

void Own(Self self, ScriptValueInterface& sprite) {
    draw::DrawSprite(sprite, Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarX),
                     draw::RealVar(self, vrt::kVarY), draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), draw::RealVar(self, vrt::kVarImageAngle),
                     Colour(Var(self, vrt::kVarImageBlend)), draw::RealVar(self, vrt::kVarImageAlpha));
}

// The arrow at (x + dx + lx(3, phase), y + dy); the phase 4 further.
void Arrow(Self self, double dx, double dy) {
    draw::DrawSprite(Sprite<184>(), 0,
                     draw::RealVar(self, vrt::kVarX) + dx + vrt::Builtin_lengthdir_x(3, draw::RealVar(self, 43)),
                     draw::RealVar(self, vrt::kVarY) + dy, draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), 270, Colour(Var(self, vrt::kVarImageBlend)),
                     draw::RealVar(self, vrt::kVarImageAlpha));
    AddInt(Var(self, 43), 4);
}

bool PlayerShowsHintSprite() {
    Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
    return Equal(shown, Sprite<1411>()) || Equal(shown, Sprite<134>());
}

}  // namespace

namespace handlers {

void Object741_Draw(Self self, Self) {
    Own(self, Var(self, vrt::kVarSpriteIndex));
    if (EqInt(Var(self, 345), 0)) Arrow(self, 100, 77);
}

void Object819_Draw(Self self, Self) {
    Own(self, Var(self, vrt::kVarSpriteIndex));
    if (EqInt(Var(self, 404), 0)) Own(self, Sprite<1405>());
    if (draw::Exists(Object<0>()) && !EqInt(Global(69), 0) && EqInt(Var(self, 345), 0) && PlayerShowsHintSprite())
        Arrow(self, 24, 0);
}

}  // namespace handlers
}  // namespace vgame
