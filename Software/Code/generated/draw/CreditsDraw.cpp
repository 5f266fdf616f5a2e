// The closing credits (object 755), one picture per view. In view 0 the
// walking figure over its shadow, the subtractive colour band across the
// top 140 pixels, the fade in by 2 and out by 5 with the music following,
// and the end: the music stopped, then room 67 while earned masks wait to
// be shown (global 587), else a restart; the screen's counters advance here
// only. In any other view the scrolling text (variable 451) twice in its
// cycling colours, the dark strip under the view's top and the upper part
// darkened with the fade.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object755_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::RealVar;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

// A cycle of `turn` degrees of the pulse counter (variable 43) as an amount
// from 0 to 1.
double Cycle(Self self, double turn = 0) { return Builtin_lengthdir_x(0.5, RealVar(self, 43) - turn) + 0.5; }

void LeaveCredits(Self, Self) {
    vrt::Builtin_StopMusic();
    if (GtInt(Global(587), 0))
        vrt::Builtin_room_goto(Room<67>().value().GetRoom());
    else
        vrt::Builtin_game_restart();
}

void FigureAndBand(Self self) {
    draw::LayerPair(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(),
                    draw::ImageAngle(self));
    vrt::Builtin_draw_set_blend_mode(2);
    Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_olive), Colour(B().c_maroon), Cycle(self)));
    Var(self, 54).AssignColor(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_purple), Cycle(self)));
    const double w = draw::ViewW();
    vrt::Builtin_draw_rectangle_color(0, 0, w, 140, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    vrt::Builtin_draw_rectangle_color(0, 130, w, 140, Colour(B().c_black), Colour(B().c_black), Colour(B().c_white),
                                      Colour(B().c_white), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void ScrollingText(Self self) {
    const double w = draw::ViewW(), top = RealVar(self, 302);
    vrt::Builtin_draw_set_font(Font<52>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    const ScriptString text = vrt::StringOf(Var(self, 451));
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_purple), Cycle(self)));
    vrt::Builtin_draw_text(w / 2 + 1, top + 1, text);
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_white), Colour(B().c_aqua), Cycle(self, 90)));
    vrt::Builtin_draw_text(w / 2, top, text);
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_rectangle_color(0, 150, w, 160, Colour(B().c_white), Colour(B().c_white), Colour(B().c_black),
                                      Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_alpha(Builtin_lengthdir_x(0.5, RealVar(self, 66)) + 0.5);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    if (LtInt(Var(self, 66), 180)) vrt::Builtin_draw_rectangle(0, 0, w, 256, false);
    vrt::Builtin_draw_set_alpha(1);
}

}  // namespace

namespace handlers {

void Object755_Draw(Self self, Self other) {
    if (!EqInt(Global(41), 0)) {
        ScrollingText(self);
        return;
    }
    FigureAndBand(self);
    draw::ScreenFadeIn(self, 66, 2);
    draw::ScreenFadeOut(self, other, 66, 5, LeaveCredits, true);
    AddInt(Var(self, 43), 1);
}

}  // namespace handlers
}  // namespace vgame
