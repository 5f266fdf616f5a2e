// The lighting layer (177), which repaints the room-sized tint of the layer
// surface in global 75 and subtracts soft circles at the lights from it, and
// the pulsing light (178), whose colour two waves animate.
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object177_Step(Self self, Self other);
void Object178_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// One light: a filled circle of radius variable 314 x (2 + r2), its centre
// `colour` merged into black by 0.9 + r1, its edge black (r1, r2 drawn in
// that order).
void SizedLight(Self light, const ColorValue& colour) {
    const double r1 = Random(0.1);
    const double r2 = Random(0.1);
    const ColorValue centre = Builtin_merge_color(Colour(B().c_black), colour, 0.9 + r1);
    vrt::Builtin_draw_circle_color(X(light), Y(light), Var(light, 314).ToReal() * (2 + r2), centre,
                                   Colour(B().c_black), false);
}

}  // namespace

namespace handlers {

void Object177_Step(Self self, Self other) {
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    const int32_t blue = static_cast<int32_t>(250 + Random(5));
    const int32_t green = static_cast<int32_t>(5 - Random(5));
    vrt::Builtin_draw_clear(vrt::Builtin_make_color_rgb(155, green, blue));
    vrt::Builtin_draw_set_blend_mode(2);
    WithObject(Object<178>(), self, [](Self light, Self) { SizedLight(light, Colour(Var(light, 102))); });
    WithObject(Object<147>(), self, [](Self light, Self) { SizedLight(light, Colour(B().c_white)); });
    WithObject(Object<44>(), self, [](Self player, Self) {
        const double radius = 32 + Random(4);
        vrt::Builtin_draw_circle_color(X(player), Y(player), radius, Colour(B().c_gray), Colour(B().c_black), false);
    });
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
    (void)other;
}

void Object178_Step(Self self, Self other) {
    const double phase = Var(self, 43).ToReal();
    const double slow = vrt::Builtin_lengthdir_x(0.25, phase);
    const double fast = vrt::Builtin_lengthdir_x(0.5, phase * 2.474);
    const ColorValue pulse = Builtin_merge_color(Colour(Var(self, 55)), Colour(Var(self, 54)), 0.5 + fast);
    Var(self, 102).AssignColor(Builtin_merge_color(pulse, Colour(Var(self, 200)), 0.25 + slow));
    AddInt(Var(self, 43), 4);
    (void)other;
}

}  // namespace handlers
}  // namespace vgame
