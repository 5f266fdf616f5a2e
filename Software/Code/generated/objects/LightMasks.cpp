// Step handlers of the two light masks, redrawn into their surfaces every
// step: the mask with drifting motes (496, global 75: a flickering light-grey
// clear, the lights of objects 153 and 44 subtracted, 30 motes added) and the
// mask with rotating beams (499, its variable 237: a grey clear, four beams
// round each object 500 and a glow and beam for each object 501, flickering
// while variable 413 is 1).
//
// A mask whose surface does not exist gets nothing drawn that step: setting a missing surface as the target would leave the drawing on
// the screen, which the clear would fill with the darkening colour. Every
// other step still runs: the motes move and turn and the step's random draws
// are made, and the beam mask's lamps turn and change colour.
#include "StepKit.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object496_Step(Self self, Self other);
void Object499_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Colour;
using steps::ViewH;
using steps::ViewW;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

double ViewX() { return slice::View0Real(B().view_xview); }
double ViewY() { return slice::View0Real(B().view_yview); }

const vrt::ColorValue& ColourIn(ScriptValueInterface& value) { return *value.GetColor(); }

// The surface a mask draws into, or null when there is none.
vrt::SurfaceHandle* MaskSurface(ScriptValueInterface& holder) {
    vrt::SurfaceHandle* surface = slice::SurfaceOf(holder);
    return vrt::Builtin_surface_exists(surface) ? surface : nullptr;
}

// ------------------------------------------------------- the mote mask

void RoomLight(Self light, double vx, double vy, bool drawing) {
    const double a = Var(light, 314).ToReal() * (0.9 + Random(0.1));
    const vrt::ColorValue centre = vrt::Builtin_merge_color(Colour(B().c_black), ColourIn(Var(light, 102)), a);
    const double r = Var(light, 252).ToReal() * (1 + Random(0.1));
    if (drawing) vrt::Builtin_draw_circle_color(X(light) - vx + 16, Y(light) - vy + 16, r, centre, Colour(B().c_black), false);
}

void TargetLight(Self target, double vx, double vy, bool drawing) {
    const double r = 32 + Random(4);
    if (drawing)
        vrt::Builtin_draw_circle_color(X(target) - vx + 16, Y(target) - vy + 16, r, Colour(B().c_gray),
                                       Colour(B().c_black), false);
}

// One mote: drawn, moved, turned, its turn rate drawn anew one step in 30,
// wrapped round the band about view 0 (strict bounds, the upper ones by
// the view's size alone). Without the surface the mote is not drawn, but its
// radius is still drawn at random.
void Mote(Self self, ScriptValueInterface& i, bool drawing) {
    Tmp mx = Element(Global(31), i);
    Tmp my = Element(Global(32), i);
    Tmp radius = Element(Var(self, 256), i);
    Tmp direction = Element(Var(self, 150), i);
    Tmp speed = Element(Var(self, 103), i);
    Tmp turn = Element(Var(self, 126), i);
    const double r = radius->ToReal() + Random(0.5);
    if (drawing) vrt::Builtin_draw_circle_color(mx->ToReal(), my->ToReal(), r, Colour(B().c_white), Colour(B().c_black), false);
    AddReal(mx, Builtin_lengthdir_x(speed->ToReal(), direction->ToReal()));
    AddReal(my, Builtin_lengthdir_y(speed->ToReal(), direction->ToReal()));
    Add(direction, turn);
    if (vrt::Builtin_round(Random(30)) == 2) SetReal(turn, Random(8) - 4);
    if (LtReal(mx, ViewX() - 16)) AddReal(mx, ViewW() + 32);
    if (LtReal(my, ViewY() - 16)) AddReal(my, ViewH() + 32);
    if (GtReal(my, ViewH() + 16)) SubReal(my, ViewH() + 32);
    if (GtReal(mx, ViewW() + 16)) SubReal(mx, ViewW() + 32);
}

// ------------------------------------------------------- the beam mask

void Beams(Self lamp, bool lit) {
    SetInt(Var(lamp, 46), 0);
    for (int pass = 0; pass < 4; ++pass) {
        const double i = Var(lamp, 46).ToReal();
        const double turn = Var(lamp, 43).ToReal();
        const double a = turn + i * 90;
        Var(lamp, 102).AssignColor(vrt::Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_orange),
                                                            0.5 + Builtin_lengthdir_x(0.5, turn * 0.71 + i * 90)));
        if (lit) {
            const double x = X(lamp), y = Y(lamp);
            vrt::Builtin_draw_triangle_color(x + Builtin_lengthdir_x(5, a), y + Builtin_lengthdir_y(5, a),
                                             x + Builtin_lengthdir_x(80, a - 25), y + Builtin_lengthdir_y(80, a - 25),
                                             x + Builtin_lengthdir_x(80, a + 25), y + Builtin_lengthdir_y(80, a + 25),
                                             ColourIn(Var(lamp, 102)), Colour(B().c_black), Colour(B().c_black));
        }
        AddInt(Var(lamp, 46), 1);
    }
    AddInt(Var(lamp, 43), 4);
}

void BeamEnd(Self end) {
    const vrt::ColorValue own = ColourIn(Var(end, 102));
    const double w = 16 * Var(end, vrt::kVarImageXScale).ToReal();
    const double x = X(end), y = Y(end), angle = Var(end, vrt::kVarImageAngle).ToReal();
    vrt::Builtin_draw_circle_color(x, y, w, vrt::Builtin_merge_color(own, Colour(B().c_black), 0.5), own, false);
    const vrt::ColorValue half = vrt::Builtin_merge_color(Colour(B().c_black), own, 0.5);
    vrt::Builtin_draw_triangle_color(Var(end, 156).ToReal() + Builtin_lengthdir_x(5, angle),
                                     Var(end, 152).ToReal() + Builtin_lengthdir_y(5, angle),
                                     x + Builtin_lengthdir_x(w, angle + 90), y + Builtin_lengthdir_y(w, angle + 90),
                                     x + Builtin_lengthdir_x(w, angle - 90), y + Builtin_lengthdir_y(w, angle - 90), own,
                                     half, half);
}

}  // namespace

namespace handlers {

void Object496_Step(Self self, Self) {
    if (self == nullptr) return;
    vrt::SurfaceHandle* mask = MaskSurface(Global(75));
    const bool drawing = mask != nullptr;
    if (drawing) vrt::Builtin_surface_set_target(mask);
    {
        const double r1 = Random(5);
        const double r2 = Random(5);
        if (drawing)
            vrt::Builtin_draw_clear(
                vrt::Builtin_make_color_hsv(155, static_cast<int32_t>(5 - r2), static_cast<int32_t>(200 + r1)));
    }
    vrt::Builtin_draw_set_blend_mode(2);
    const double vx = ViewX(), vy = ViewY();
    WithObject(Object<153>(), self, [&](Self light, Self) { RoomLight(light, vx, vy, drawing); });
    WithObject(Object<44>(), self, [&](Self target, Self) { TargetLight(target, vx, vy, drawing); });
    vrt::Builtin_draw_set_blend_mode(1);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 30; ++pass) {
        Mote(self, Var(self, 46), drawing);
        AddInt(Var(self, 46), 1);
    }
    vrt::Builtin_draw_set_blend_mode(0);
    if (drawing) vrt::Builtin_surface_reset_target();
}

void Object499_Step(Self self, Self) {
    if (self == nullptr) return;
    if (EqInt(Var(self, 413), 1)) SetInt(Global(639), Truth(Global(639)) ? 0 : 1);
    else SetInt(Global(639), 1);
    vrt::SurfaceHandle* mask = MaskSurface(Var(self, 237));
    if (mask == nullptr) {
        // Nothing drawn, but the beams turn and change colour as on every step.
        WithObject(Object<500>(), self, [](Self lamp, Self) { Beams(lamp, false); });
        return;
    }
    vrt::Builtin_surface_set_target(mask);
    vrt::Builtin_SetViewArea(ViewX(), ViewY(), ViewW(), ViewH(), slice::View0Real(B().view_angle));
    vrt::Builtin_draw_clear(Colour(B().c_gray));
    vrt::Builtin_draw_set_blend_mode(2);
    WithObject(Object<500>(), self, [](Self lamp, Self) { Beams(lamp, Truth(Global(639))); });
    WithObject(Object<501>(), self, [](Self end, Self) {
        if (Truth(Global(639))) BeamEnd(end);
    });
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
