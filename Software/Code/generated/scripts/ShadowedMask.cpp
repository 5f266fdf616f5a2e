// The worn mask drawn over a character: the frame of sprite 237 that global
// 58 picks, at the offset the character's animation frame gives (turned by
// the drawing angle, or not in the fixed form), a black shadow at alpha 0.25
// one pixel down and right, then the mask in the character's blend and alpha.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace {

double Real(Self self, int32_t slot) { return Var(self, slot).ToReal(); }

void DrawMaskWithShadow(Self self, const Args& args, bool turned) {
    if (Truth(args[0])) {
        SetInt(Var(self, 84), 1);
        Set(Var(self, 43), Var(self, vrt::kVarImageAngle));
    }
    const uint32_t f = static_cast<uint32_t>(vrt::Builtin_floor(Real(self, vrt::kVarImageIndex)));
    double dx = 0, dy = 0;
    {
        Tmp ox = Element(Var(self, 53), f);
        Tmp oy = Element(Var(self, 52), f);
        dx = ox->ToReal();
        dy = oy->ToReal() * Real(self, 84);
    }
    const double direction = vrt::Builtin_point_direction(0, 0, dx, dy);
    SetReal(Var(self, 316), turned ? direction + Real(self, 43) : direction);
    SetReal(Var(self, 129), vrt::Builtin_point_distance(0, 0, dx, dy));
    SetReal(Var(self, 317), vrt::Builtin_lengthdir_x(Real(self, 129), Real(self, 316)));
    SetReal(Var(self, 318), vrt::Builtin_lengthdir_y(Real(self, 129), Real(self, 316)));
    const vrt::SpriteHandle* mask = Sprite<237>().value().ToSpriteHandle();
    const int32_t frame = Global(58).ToInt();
    const double x = X(self) + Real(self, 317), y = Y(self) + Real(self, 318);
    const double xs = Real(self, vrt::kVarImageXScale), ys = Real(self, vrt::kVarImageYScale) * Real(self, 84);
    const double angle = Real(self, 43);
    vrt::Builtin_draw_sprite_ext(mask, frame, x + 1, y + 1, xs, ys, angle, slice::Colour(vrt::Builtins().c_black), 0.25);
    vrt::Builtin_draw_sprite_ext(mask, frame, x, y, xs, ys, angle, slice::Colour(Var(self, vrt::kVarImageBlend)),
                                 Real(self, vrt::kVarImageAlpha));
}

}  // namespace

namespace scripts {

void DrawSpriteWithShadow(Self self, Self /*other*/, const Args& args) { DrawMaskWithShadow(self, args, true); }

void DrawSpriteWithShadowFixedAngle(Self self, Self /*other*/, const Args& args) {
    DrawMaskWithShadow(self, args, false);
}

}  // namespace scripts
}  // namespace vgame
