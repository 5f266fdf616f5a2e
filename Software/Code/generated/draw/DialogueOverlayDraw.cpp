// The dialogue overlays (objects 750 and 814): the bars and the slanted
// panel opening and closing, the rocking portrait changed while the panel is
// retracted, the page's two upper-case lines once the bars are fully open;
// object 750 also asks questions (the answer under the pointer in white, the
// title) and draws the pointer while the game is played with the mouse. The
// frame counter is global 43 for object 750, its own variable 43 for 814.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
// Both handlers end in DrawOverlay, which advances the animation by one step and draws it in the
// same call. Variable 271 picks opening (0) or closing, 104 holds the bar height, 110 how far the
// panel has slid in, and 223 asks for a new portrait. PortraitChange runs first, then panel, bars
// and portrait are laid over one another in that order, and Texts waits until the bars reach 45.
// Movement is counted per draw, so its speed follows the number of draws.
void Object750_Draw(Self self, Self other);
void Object814_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

// Object 750 asks questions and counts in global 43; object 814 pages only.
struct Overlay {
    bool questions;
    // Returned by reference because DrawOverlay also adds 1 through it; for object 750 that moves
    // the shared global on.
    ScriptValueInterface& Counter(Self self) const { return questions ? Global(43) : Var(self, 43); }
    bool QuestionMode(Self self) const { return questions && !EqInt(Var(self, 319), 0); }
};

void PanelColours(Self self, double t) {
    // The share runs between 0.25 and 0.75, so neither end colour is ever shown pure: t = 0 gives
    // 0.75, t = 45 gives 0.5, t = 90 gives 0.25.
    const double k = Builtin_lengthdir_x(0.25, t * 2) + 0.5;
    Var(self, 162).AssignColor(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_lime), k));
    Var(self, 163).AssignColor(Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_navy), k));
}

void Portrait(Self self, double t) {
    const double p = draw::ViewW() - draw::RealVar(self, 110), h = draw::ViewH();
    const double angle = Builtin_lengthdir_x(4, t * 1.67);
    const int32_t frame = vrt::RealToInt32(t * 0.1);
    const double xs = draw::RealVar(self, vrt::kVarImageXScale), ys = draw::RealVar(self, vrt::kVarImageYScale);
    draw::DrawSprite(Var(self, 65), frame, p + 128 + 2, h / 2 + 3, xs, ys, angle, Colour(B().c_black), 0.5);
    draw::DrawSprite(Var(self, 65), frame, p + 128, h / 2, xs, ys, angle, Colour(B().c_white), 1);
}

void PortraitChange(Self self, const Overlay& o) {
    // While 223 is 1 the panel loses 10 per draw, and the sprite is swapped only when 110 is down
    // to 0, so the change is not seen. From 180 that takes eighteen draws, and the nineteenth
    // swaps and clears 223.
    if (!EqInt(Var(self, 223), 1)) return;
    if (GtInt(Var(self, 110), 0)) {
        SubInt(Var(self, 110), 10);
        return;
    }
    if (o.QuestionMode(self)) {
        Set(Var(self, 65), Sprite<374>());
    } else {
        Tmp next = Element(Var(self, 124), Var(self, 98));
        Set(Var(self, 65), next);
    }
    SetInt(Var(self, 223), 0);
}

ScriptString Upper(Self self, int32_t lines, int32_t index) {
    // Both parameters are variable numbers, not values: `lines` names the array variable and
    // `index` the variable holding the position in it.
    Tmp line = Element(Var(self, lines), Var(self, index));
    return vrt::Builtin_string_upper(vrt::StringOf(line));
}

// The back copies at (17, H - 57) and (17, H - 39), the front copies 1.5 up
// and left, jiggling along the diagonal; `highlight` (0 or 1, -1 none) draws
// that front copy in white.
void TwoLines(Self self, const ScriptString& first, const ScriptString& second, double t, int32_t highlight) {
    const double h = draw::ViewH();
    // The back copies use whatever draw colour is current, so the caller must set variable 296 as
    // the colour first.
    vrt::Builtin_draw_text(17, h - 57, first);
    vrt::Builtin_draw_text(17, h - 39, second);
    const double d = Builtin_lengthdir_x(0.5, t * 4);
    vrt::Builtin_draw_set_color(Colour(Var(self, 282)));
    if (highlight == 0) vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(15.5 - d, h - 58.5 - d, first);
    // With 0 the white of the first line must be taken back before the second is drawn. A value of
    // 2 makes neither line white.
    if (highlight >= 0) {
        vrt::Builtin_draw_set_color(Colour(Var(self, 282)));
        if (highlight == 1) vrt::Builtin_draw_set_color(Colour(B().c_white));
    }
    vrt::Builtin_draw_text(15.5 - d, h - 40.5 - d, second);
}

void Texts(Self self, const Overlay& o, double t) {
    // Variable 13 counts down once per draw and darkens the text: 10 is fully black, 5 is halfway,
    // 0 shows the plain colours.
    const double dim = draw::RealVar(self, 13) * 0.1;
    Var(self, 296).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_teal), Builtin_lengthdir_x(0.5, t) + 0.5),
        Colour(B().c_black), dim));
    Var(self, 282).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), 0.25 - Builtin_lengthdir_x(0.25, t)),
        Colour(B().c_black), dim));
    vrt::Builtin_draw_set_color(Colour(Var(self, 296)));
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    // No text appears while a portrait change is pending, though both colours have already been
    // refreshed.
    if (!EqInt(Var(self, 223), 0)) return;
    if (!o.QuestionMode(self)) {
        TwoLines(self, Upper(self, 44, 98), Upper(self, 45, 98), t, -1);
        return;
    }
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_color(Colour(B().c_dkgray));
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    {
        Tmp title = draw::TextOf(1639);
        vrt::Builtin_draw_text(200, draw::RealVar(self, 104) - 11, vrt::StringOf(title));
    }
    vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_color(Colour(Var(self, 296)));
    // Replaces the white and yellow mix computed above, so the front copies of a question swing
    // between fuchsia (t = 0) and orange (t = 180).
    Var(self, 282).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_orange), 0.5 - Builtin_lengthdir_x(0.5, t)),
        Colour(B().c_black), dim));
    const int32_t highlight = EqInt(Var(self, 62), 0) ? 0 : EqInt(Var(self, 62), 1) ? 1 : 2;
    TwoLines(self, Upper(self, 323, 277), Upper(self, 324, 277), t, highlight);
}

// The answer under the pointer: rows (197.5, 215.5) and (215.5, 233.5),
// bounds excluded.
void AnswerUnderPointer(Self self) {
    // Cleared first, so a pointer outside both rows, or exactly at 215.5, selects nothing. In a
    // view 256 high the rows start where TwoLines puts the front copies: 256 - 58.5 = 197.5 and
    // 256 - 40.5 = 215.5.
    SetInt(Var(self, 62), -1);
    ScriptValueInterface& y = Var(self, 113);
    if (GtReal(y, 197.5) && LtReal(y, 215.5)) SetInt(Var(self, 62), 0);
    if (GtReal(y, 215.5) && LtReal(y, 233.5)) SetInt(Var(self, 62), 1);
}

void Pointer(Self self, double t) {
    const int32_t g = vrt::RealToInt32(t * 0.2);
    const vrt::SpriteHandle* pointer = Sprite<165>().value().ToSpriteHandle();
    vrt::Builtin_draw_sprite_ext(pointer, g, draw::RealVar(self, 118) + 1, draw::RealVar(self, 113) + 1, 1, 1, 0,
                                 Colour(B().c_black), 0.5);
    vrt::Builtin_draw_set_blend_mode(1);
    vrt::Builtin_draw_sprite_ext(pointer, g, draw::RealVar(self, 118), draw::RealVar(self, 113), 1, 1, 0,
                                 Colour(B().c_white), 1);
    vrt::Builtin_draw_set_blend_mode(0);
}

void DrawOverlay(Self self, const Overlay& o) {
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    if (o.questions) {
        SetReal(Var(self, 118), 400 / vrt::Builtin_window_get_width() * vrt::Builtin_window_mouse_get_x());
        SetReal(Var(self, 113), 256 / vrt::Builtin_window_get_height() * vrt::Builtin_window_mouse_get_y());
    }
    PortraitChange(self, o);
    // Read once, so colours, portrait and text share one phase; the counter moves on only after
    // them, and Pointer uses the new value.
    const double t = o.Counter(self).ToReal();
    if (EqInt(Var(self, 271), 0)) {
        // Steps of 2.5 are exact in binary, so bars starting from 0 hit 45 exactly after eighteen
        // draws, which the equality test before Texts relies on. The panel starts on the seventh
        // draw, when 104 is 17.5.
        if (LtInt(Var(self, 104), 45)) AddReal(Var(self, 104), 2.5);
        if (GtInt(Var(self, 104), 15) && EqInt(Var(self, 223), 0) && LtInt(Var(self, 110), 180))
            AddInt(Var(self, 110), 10);
        if (o.questions && EqInt(Global(19), 0) && EqInt(Var(self, 319), 1)) AnswerUnderPointer(self);
        PanelColours(self, t);
        draw::Panel(self);
        draw::Bars(self);
        Portrait(self, t);
        if (EqInt(Var(self, 104), 45)) Texts(self, o, t);
    } else {
        if (GtInt(Var(self, 104), 0)) {
            if (GtInt(Var(self, 110), 0)) SubInt(Var(self, 110), 10);
            // From 110 = 180 and 104 = 45 the bars stop at 15 after twelve draws, while the panel
            // needs eighteen to slide out.
            if (GtInt(Var(self, 110), 40) && GtInt(Var(self, 104), 15)) SubReal(Var(self, 104), 2.5);
            if (GtInt(Var(self, 110), 0)) PanelColours(self, t);
            draw::Panel(self);
        }
        draw::Bars(self);
        if (GtInt(Var(self, 110), 0)) Portrait(self, t);
    }
    AddInt(o.Counter(self), 1);
    if (o.questions && EqInt(Global(19), 0)) Pointer(self, o.Counter(self).ToReal());
}

}  // namespace

namespace handlers {

void Object750_Draw(Self self, Self) { DrawOverlay(self, Overlay{true}); }
void Object814_Draw(Self self, Self) { DrawOverlay(self, Overlay{false}); }

}  // namespace handlers
}  // namespace vgame
