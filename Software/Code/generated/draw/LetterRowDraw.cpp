// One screen's pieces: the letters of the row (object 797) dropping into
// place by 8 a draw, the sliding piece (object 798) easing in sideways by a
// fifth a draw with its y held between 64 and 192, and the overlay (object
// 799): its surface once sixteen instances of object 800 exist, the pointer
// at the mouse or at the controller pointer (none in controller play while
// global 581 is set), and black bars 44 high at the top and bottom.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object797_Draw(Self self, Self other);
void Object798_Draw(Self self, Self other);
void Object799_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::RealVar;

// Self's sprite and frame, unscaled, untinted and opaque, at (x, y).
void PlainSprite(Self self, double x, double y) {
    vrt::Builtin_draw_sprite(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(),
                             x, y);
}

void Pointer(double x, double y) { vrt::Builtin_draw_sprite(Sprite<165>().value().ToSpriteHandle(), 0, x, y); }

}  // namespace

namespace handlers {

void Object797_Draw(Self self, Self) {
    PlainSprite(self, draw::PosX(self), draw::PosY(self) + RealVar(self, 91));
    if (LtInt(Var(self, 91), 0)) AddInt(Var(self, 91), 8);
}

void Object798_Draw(Self self, Self) {
    if (LtInt(Var(self, vrt::kVarY), 64)) SetInt(Var(self, vrt::kVarY), 64);
    if (GtInt(Var(self, vrt::kVarY), 192)) SetInt(Var(self, vrt::kVarY), 192);
    PlainSprite(self, draw::PosX(self) + RealVar(self, 74), draw::PosY(self));
    if (vrt::Builtin_abs(RealVar(self, 74)) > 0) MulReal(Var(self, 74), 0.8);
}

void Object799_Draw(Self self, Self) {
    if (vrt::Builtin_instance_number(Object<800>().value().ToObjectTable()) == 16)
        vrt::Builtin_draw_surface(slice::SurfaceOf(Var(self, 75)), 0, 0);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    if (EqInt(Global(19), 0))
        Pointer(B().mouse_x.value->ToReal(), B().mouse_y.value->ToReal());
    else if (!Truth(Global(581)))
        Pointer(RealVar(self, 118), RealVar(self, 113));
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    const double w = B().room_width.value->ToReal(), h = B().room_height.value->ToReal();
    vrt::Builtin_draw_rectangle(0, 0, w, 44, false);
    vrt::Builtin_draw_rectangle(0, h - 44, w, h, false);
}

}  // namespace handlers
}  // namespace vgame
