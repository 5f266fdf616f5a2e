// The light overlay of a dark scene (object 590): the controller's skip to
// room 42 after 31 held steps, then the repaint of the light surface in
// global 75 (a flickering dark fill, lamps and actors subtracted, 29 drifting
// motes added); and the spinning debris (591).
#include "LightMotes.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object590_Step(Self self, Self other);
void Object591_Step(Self self, Self other);

}  // namespace handlers

namespace {

using slice::Colour;
using slice::SurfaceOf;
using slice::View0Real;

double ViewX() { return View0Real(vrt::Builtins().view_xview); }
double ViewY() { return View0Real(vrt::Builtins().view_yview); }
double ViewW() { return View0Real(vrt::Builtins().view_wview); }
double ViewH() { return View0Real(vrt::Builtins().view_hview); }

// The skip: true when it sent the game to room 42 and the step ends.
bool Skip(Self self, Self other) {
    if (!EqInt(Global(19), 1)) return false;
    Tmp number = Box(Global(665));
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, number);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    const bool held = Truth(down);
    if (held && LtInt(Var(self, 218), 30)) {
        AddInt(Var(self, 218), 1);
    } else if (held) {
        Set(Field(Object<1>(), 78), Room<42>().value());
        SetInt(Field(Object<1>(), 151), 1);
        SetInt(Field(Object<1>(), 67), 1);
        return true;
    } else {
        SetInt(Var(self, 218), 0);
    }
    return false;
}

void EnsureSurface() {
    if (slice::SurfaceExists(Global(75))) return;
    Global(75).AssignSurface(vrt::Builtin_surface_create(ViewW() + 33, ViewH() + 33));
    vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear(Colour(vrt::Builtins().c_white));
    vrt::Builtin_surface_reset_target();
}

// A filled light circle at a room position, drawn view-relative with the
// surface's 16-pixel margin.
void Light(Self at, double radius, const vrt::ColorValue& centre) {
    vrt::Builtin_draw_circle_color(X(at) - ViewX() + 16, Y(at) - ViewY() + 16, radius, centre,
                                   Colour(vrt::Builtins().c_black), false);
}

void Lamps() {
    WithObject(Object<153>(), nullptr, [](Self lamp, Self) {
        const double amount = Var(lamp, 314).ToReal() * (Random(0.1) + 0.9);
        const vrt::ColorValue colour =
            vrt::Builtin_merge_color(Colour(vrt::Builtins().c_black), Colour(Var(lamp, 102)), amount);
        const double radius = Var(lamp, 252).ToReal() * (Random(0.1) + 1);
        Light(lamp, radius, colour);
    });
}

void Actors(Self self) {
    for (const ConstantRef& object : {Object<44>(), Object<6>(), Object<580>()}) {
        WithObject(object, self, [](Self actor, Self overlay) {
            const double radius = Random(4) + 32;
            Light(actor, radius, Colour(Var(overlay, 348)));
        });
    }
}

void Repaint(Self self) {
    EnsureSurface();
    vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
    const double b = Random(5);
    const double g = Random(5);
    vrt::Builtin_draw_clear(vrt::Builtin_make_color_rgb(155, static_cast<int32_t>(5 - g), static_cast<int32_t>(b + 250)));
    vrt::Builtin_draw_set_blend_mode(2);
    Var(self, 348).AssignColor(Colour(vrt::Builtins().c_gray));
    Lamps();
    Actors(self);
    vrt::Builtin_draw_set_blend_mode(1);
    DrawAndDriftLightMotes(self, 29, ViewW(), ViewH());
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
}

}  // namespace

namespace handlers {

void Object590_Step(Self self, Self other) {
    if (Skip(self, other)) return;
    Repaint(self);
}

void Object591_Step(Self self, Self other) {
    (void)other;
    Tmp turn = Box(Times(Var(self, 217), Var(self, vrt::kVarSpeed)));
    Add(Var(self, vrt::kVarImageAngle), turn);
}

}  // namespace handlers
}  // namespace vgame
