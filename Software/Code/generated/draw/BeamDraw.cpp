// The light effects (objects 647, 662, 795, 824): object 647's beam from
// itself to 32 below view 0's bottom, an additive glow line and a core line
// shimmering between red and white; the subtractive sprites (662 at frame 0
// in a flickering white-to-red tint, 795 and 824 in white counting their
// draws). The delegating and surface handlers: object 785 shows its surface
// (variable 237) at a third of its size at the room origin, nothing without
// one; objects 872 and 874 hand the drawing of objects 498 and 36 to the
// runtime's glowing and shadowed instance drawings.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object647_Draw(Self self, Self other);
void Object662_Draw(Self self, Self other);
void Object795_Draw(Self self, Self other);
void Object824_Draw(Self self, Self other);
void Object785_Draw(Self self, Self other);
void Object872_Draw(Self self, Self other);
void Object874_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

void SubtractiveSprite(Self self, int32_t frame, const vrt::ColorValue& colour) {
    vrt::Builtin_draw_sprite_ext(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), frame,
                                 draw::RealVar(self, vrt::kVarX), draw::RealVar(self, vrt::kVarY),
                                 draw::RealVar(self, vrt::kVarImageXScale), draw::RealVar(self, vrt::kVarImageYScale),
                                 draw::RealVar(self, vrt::kVarImageAngle), colour,
                                 draw::RealVar(self, vrt::kVarImageAlpha));
}

void CountingSubtractive(Self self) {
    vrt::Builtin_draw_set_blend_mode(2);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarX),
                     draw::RealVar(self, vrt::kVarY), draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), draw::RealVar(self, vrt::kVarImageAngle),
                     Colour(B().c_white), draw::RealVar(self, vrt::kVarImageAlpha));
    AddInt(Var(self, 43), 1);
    vrt::Builtin_draw_set_blend_mode(0);
}

}  // namespace

namespace handlers {

void Object647_Draw(Self self, Self) {
    if (!EqInt(Var(self, 79), 1)) return;
    vrt::Builtin_draw_set_blend_mode(1);
    const double phase = draw::RealVar(self, 43);
    const double r1 = Random(0.2);
    const vrt::ColorValue a = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_red), Colour(B().c_white), Builtin_lengthdir_x(0.2, phase) + 0.2),
        Colour(B().c_black), r1);
    const double r2 = Random(0.2);
    Tmp back = Box(MinusInt(Var(self, 43), 180));
    const vrt::ColorValue b = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_red), Colour(B().c_white), 0.2 + Builtin_lengthdir_x(0.2, back->ToReal())),
        Colour(B().c_black), r2);
    Tmp top = Element(*B().view_yview.value, 0u);
    Tmp height = Element(*B().view_hview.value, 0u);
    Tmp sum = Box(Plus(top, height));
    Tmp bottom = Box(PlusInt(sum, 32));
    const double x = draw::RealVar(self, vrt::kVarX), y = draw::RealVar(self, vrt::kVarY);
    vrt::Builtin_draw_line_width_color(x, y, x, bottom->ToReal(), 3, b, a);
    vrt::Builtin_draw_set_blend_mode(0);
    if (Greater(bottom, Var(self, vrt::kVarY))) {
        const vrt::ColorValue c1 =
            Builtin_merge_color(Colour(B().c_red), Colour(B().c_white), Builtin_lengthdir_x(0.3, back->ToReal()) + 0.3);
        const vrt::ColorValue c2 =
            Builtin_merge_color(Colour(B().c_red), Colour(B().c_white), 0.3 + Builtin_lengthdir_x(0.3, phase));
        vrt::Builtin_draw_line_width_color(x, y, x, bottom->ToReal(), 1, c2, c1);
    }
    AddInt(Var(self, 43), 8);
}

void Object662_Draw(Self self, Self) {
    vrt::Builtin_draw_set_blend_mode(2);
    const vrt::ColorValue tint = Builtin_merge_color(Colour(B().c_white), Colour(B().c_red), Random(0.1));
    SubtractiveSprite(self, 0, tint);
    vrt::Builtin_draw_set_blend_mode(0);
}

void Object785_Draw(Self self, Self) {
    vrt::SurfaceHandle* surface = slice::SurfaceOf(Var(self, 237));
    if (!vrt::Builtin_surface_exists(surface)) return;
    vrt::Builtin_draw_surface_ext(surface, 0, 0, 1.0 / 3, 1.0 / 3, 0, Colour(B().c_white), 1);
}

void Object872_Draw(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp caller = InstanceRef(other);
    vrt::DrawShimmerEffect(&me.handle(), &caller.handle());
}

void Object874_Draw(Self, Self) { vrt::DrawObjectInstancesWithShadow(); }

void Object795_Draw(Self self, Self) { CountingSubtractive(self); }
void Object824_Draw(Self self, Self) { CountingSubtractive(self); }

}  // namespace handlers
}  // namespace vgame
