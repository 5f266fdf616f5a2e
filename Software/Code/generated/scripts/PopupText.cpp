// Two scripts no event runs: the bounce off solid instances four steps of
// motion ahead, and the floating text that pulses between two colours on
// opposite sides of its point, swells to 0.9, then shrinks while it falls and
// removes its instance.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;

double R(Self self, int32_t slot) { return Var(self, slot).ToReal(); }
const vrt::ColorValue& C(ValueHandle& constant) { return slice::Colour(constant); }

vrt::ColorValue Pulse(double p) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    return Builtin_merge_color(C(b.c_aqua), C(b.c_fuchsia), 0.5 + Builtin_lengthdir_x(0.5, 2.32 * p));
}

// One copy of the text, `turn` degrees round the circle the copies make.
void Copy(Self self, ScriptValueInterface& colour, double p, double turn) {
    vrt::Builtin_draw_set_color(slice::Colour(colour));
    const double scale = 3 * R(self, 145);
    const double y = 3 * Y(self) + 3 * Builtin_lengthdir_y(1, 4 * p + turn);
    const double x = 3 * X(self) + 3 * Builtin_lengthdir_x(1, 4 * p + turn);
    vrt::Builtin_draw_text_transformed(x, y, vrt::StringOf(Var(self, 83)), scale, scale, R(self, vrt::kVarImageAngle));
}

}  // namespace

namespace scripts {

void BounceOffSolids(Self self, Self other, const Args& /*args*/) {
    if (!PlaceFree(self, other, X(self) + R(self, vrt::kVarHSpeed) * 4, Y(self)))
        Set(Var(self, vrt::kVarHSpeed), Negate(Var(self, vrt::kVarHSpeed)));
    if (!PlaceFree(self, other, X(self), Y(self) + R(self, vrt::kVarVSpeed) * 4))
        Set(Var(self, vrt::kVarVSpeed), Negate(Var(self, vrt::kVarVSpeed)));
}

void DrawPulsingPopupText(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    const double p = R(self, 43);
    Var(self, 54).AssignColor(Builtin_merge_color(Pulse(p), C(b.c_white), 0.5 + Builtin_lengthdir_x(0.5, 3 * p)));
    Var(self, 55).AssignColor(Builtin_merge_color(C(b.c_maroon), Pulse(p), 0.75 + Builtin_lengthdir_x(0.25, 3 * p)));
    vrt::Builtin_draw_set_color(C(b.c_black));
    vrt::Builtin_draw_set_font(Font<0>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    Copy(self, Var(self, 55), p, 0);
    Copy(self, Var(self, 54), p, -180);
    if (EqInt(Var(self, 69), 1)) {
        if (GtInt(Var(self, 145), 0)) SubReal(Var(self, 145), 0.1);
        else Destroy(self);
        AddReal(Var(self, vrt::kVarVSpeed), 0.2);
    }
    if (EqInt(Var(self, 69), 0)) {
        if (LtReal(Var(self, 145), 0.9)) AddReal(Var(self, 145), 0.006125);
        else SetInt(Var(self, 69), 1);
    }
    AddInt(Var(self, 43), 4);
}

}  // namespace scripts
}  // namespace vgame
