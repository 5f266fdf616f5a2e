// The menu screen behind its texts (object 870): the black clear, the two
// bands in the dark red and the cycling colour, the instances of object 544
// tinted by the screen's mid colour (kept in global 102), the subtractive
// shadow line, the three-layer strip of sprite 950 scrolling left, the
// outlined text layer, the fading white flash (variable 161), the view
// rocking with variable 43, the fade in by 10, grain and vignette. It leaves
// c_black, blend mode 0 and the view at the origin.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object870_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::RealVar;
using draw::View0;
using vrt::Builtin_merge_color;

void ViewAtOrigin() { vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0); }

void Bands(Self self) {
    const double vx = View0(B().view_xview), vy = View0(B().view_yview), w = draw::ViewW(), h = draw::ViewH();
    vrt::Builtin_draw_rectangle_color(vx, vy + 40, vx + w, vy + h - 40, Colour(Var(self, 54)), Colour(Var(self, 54)),
                                      Colour(Var(self, 55)), Colour(Var(self, 55)), false);
    Var(self, 200).AssignColor(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_yellow),
                                                   vrt::Builtin_lengthdir_x(0.5, RealVar(self, 157) * 3) + 0.5));
    Global(102).AssignColor(Builtin_merge_color(Colour(Var(self, 200)), Colour(Var(self, 55)), 0.5));
    vrt::Builtin_draw_rectangle_color(vx, h * 0.6, vx + w, vy + h - 40, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
}

void TintedFigures(Self self) {
    WithObject(Object<544>(), self, [](Self o, Self) {
        const vrt::ColorValue tint = Builtin_merge_color(
            Colour(Global(102)), Colour(B().c_white), vrt::Builtin_lengthdir_x(0.5, RealVar(o, 43)) + 0.5);
        draw::DrawSprite(Var(o, vrt::kVarSpriteIndex), Var(o, vrt::kVarImageIndex), draw::PosX(o), draw::PosY(o),
                         RealVar(o, vrt::kVarImageXScale), RealVar(o, vrt::kVarImageYScale), draw::ImageAngle(o),
                         tint, RealVar(o, vrt::kVarImageAlpha));
    });
}

void ShadowLine() {
    const double vx = View0(B().view_xview), vy = View0(B().view_yview), w = draw::ViewW(), h = draw::ViewH();
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_rectangle_color(vx, h - 39, vx + w, vy + h - 50, Colour(B().c_black), Colour(B().c_black),
                                      Colour(B().c_white), Colour(B().c_white), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

// Eleven positions 48 apart, three layers each at their own share of the
// scroll offset (variable 270) and their own depth of the mid colour.
void Strip(Self self) {
    if (GtInt(Var(self, 270), -144))
        SubReal(Var(self, 270), 0.05);
    else
        AddInt(Var(self, 270), 144);
    SetInt(Var(self, 46), 0);
    for (int k = 0; k < 11; ++k) {
        const double i = RealVar(self, 46), h = draw::ViewH() * 0.6, scroll = RealVar(self, 270);
        const vrt::ColorValue& mid = Colour(Global(102));
        const vrt::ColorValue& black = Colour(B().c_black);
        draw::DrawSprite(Sprite<950>(), 1, i * 48 + scroll * 0.666, h - 2, 1, 1, 0,
                         Builtin_merge_color(black, mid, 0.25), 1);
        draw::DrawSprite(Sprite<950>(), 0, i * 48 + scroll * 0.333, h - 1, 1, 1, 0,
                         Builtin_merge_color(black, mid, 0.5), 1);
        draw::DrawSprite(Sprite<950>(), 0, i * 48 + scroll, h, 1, 1, 0, Builtin_merge_color(black, mid, 0.75), 1);
        AddInt(Var(self, 46), 1);
    }
}

void Flash(Self self) {
    if (!GtInt(Var(self, 161), 0)) return;
    vrt::Builtin_draw_set_alpha(RealVar(self, 161));
    SubReal(Var(self, 161), 0.1);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_rectangle(0, 0, draw::ViewW(), draw::ViewH(), false);
    vrt::Builtin_draw_set_alpha(1);
}

constexpr int32_t kOutline[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

}  // namespace

namespace handlers {

void Object870_Draw(Self self, Self) {
    AddReal(Var(self, 157), 0.25);
    Var(self, 54).AssignColor(vrt::Builtin_make_color_hsv(0, 255, 15));
    Var(self, 55).AssignColor(
        draw::CyclingBackdropColor(RealVar(self, 157), B().c_yellow, B().c_fuchsia, B().c_red, B().c_maroon));
    ViewAtOrigin();
    vrt::Builtin_draw_clear(Colour(B().c_black));
    Bands(self);
    TintedFigures(self);
    ShadowLine();
    Strip(self);
    ViewAtOrigin();
    draw::OutlinedLayer(kOutline, Colour(B().c_white));
    Flash(self);
    ViewAtOrigin();
    {
        Tmp angle = Element(*B().view_angle.value, 0u);
        SetReal(angle, vrt::Builtin_lengthdir_y(2, RealVar(self, 43) * 2.33));
    }
    draw::ScreenFadeIn(self, 66, 10);
    ViewAtOrigin();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    draw::GrainAndVignette(self);
}

}  // namespace handlers
}  // namespace vgame
