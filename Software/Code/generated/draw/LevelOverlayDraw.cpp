// Draw handler of object 312: the pulsing screen backdrop (its intensity in
// variable 164), then for every aiming cursor (object 311, whose variables
// hold the room's overlay) the letterbox, the speaker panel and portrait,
// the text box's lines, the fades with the room's end (restart, room change
// or the checkpoint), the notice and the grain and vignette.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object312_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

double Wv() { return View0(B().view_wview); }
double Hv() { return View0(B().view_hview); }

void Backdrop(Self self) {
    const double wp = View0(B().view_wport), hp = View0(B().view_hport);
    vrt::Builtin_SetViewArea(0, 0, wp, hp, 0);
    if (GtReal(Var(self, 164), 0.1)) SubReal(Var(self, 164), 0.005);
    const double intensity = Var(self, 164).ToReal();
    vrt::Builtin_draw_set_blend_mode(1);
    vrt::Builtin_draw_circle_color(wp / 2, hp / 2, wp * 0.75, Colour(B().c_black),
                                   vrt::Builtin_make_color_rgb(0, 0, vrt::RealToInt32(255 * (intensity * 0.5))), false);
    vrt::Builtin_draw_set_blend_mode(1);
    AddReal(Var(self, 389), 0.25);
    vrt::Builtin_SetViewArea(0, 0, Wv(), Hv(), 0);
    SetReal(Var(self, 531), Wv() / 400);
    draw::DrawSprite(Sprite<563>(), Var(self, 389), 0, 0, Var(self, 531).ToReal(), 1, 0,
                     Builtin_merge_color(Colour(B().c_black), Colour(B().c_ltgray), intensity * 0.5), 1);
    vrt::Builtin_draw_set_blend_mode(0);
}

// The letterbox opens with a text box, and the panel slides in once the
// bars pass 15; without one both close again.
void SpeakerPanel(Self w) {
    if (draw::Exists(Object<68>())) {
        Tmp frame = Field(Object<68>(), 65);
        Set(Var(w, 65), frame);
        if (LtInt(Var(w, 104), 45)) AddReal(Var(w, 104), 2.5);
        if (GtInt(Var(w, 104), 15) && LtInt(Var(w, 110), 180)) AddInt(Var(w, 110), 10);
        draw::PanelColours(w);
        draw::Panel(w);
        draw::Bars(w);
        draw::Portrait(w);
        if (EqInt(Var(w, 104), 45)) draw::DialogueLines(w);
        return;
    }
    if (!GtInt(Var(w, 104), 0)) return;
    if (GtInt(Var(w, 110), 0)) SubInt(Var(w, 110), 10);
    if (GtInt(Var(w, 110), 40) && GtInt(Var(w, 104), 15)) SubReal(Var(w, 104), 2.5);
    if (GtInt(Var(w, 110), 0)) {
        draw::PanelColours(w);
        draw::Panel(w);
    }
    draw::Bars(w);
    if (GtInt(Var(w, 110), 0)) draw::Portrait(w);
}

void FadeMusic(Self w, Self) {
    if (EqInt(Var(w, 185), 1) || EqInt(Var(w, 168), 1))
        vrt::Builtin_SetMusicVolume(Var(w, 64).ToReal() * 0.005555555555555556);
}

void FadeInOver(Self w, Self) {
    SetInt(Var(w, 229), 0);
    SetInt(Var(w, 322), 0);
}

// The end of the fade-out: the last rectangle, then the restart (which wins),
// the room change with its music, or the checkpoint.
void RoomEnd(Self w, Self) {
    draw::FadeColours(w, Var(w, 64));
    draw::FadeRectangle(-10, -10, Wv() + 10, Hv() + 10, Var(w, 54), Var(w, 55), Var(w, 55), Var(w, 54));
    SetInt(Var(w, 67), 0);
    if (EqInt(Var(w, 185), 1)) {
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_game_restart();
    } else if (EqInt(Var(w, 151), 1)) {
        if (EqInt(Var(w, 168), 1)) {
            vrt::Builtin_StopMusic();
            vrt::Builtin_PlayMusic(vrt::StringOf(Var(w, 114)));
        }
        if (B().room.value != nullptr) Set(*B().room.value, Var(w, 78));
    } else {
        vrt::Builtin_game_load(slice::StoreName(U"\\tempsave.sav"));
    }
}

void Notice(Self w) {
    Tmp text = draw::TextOf(1614);
    Set(Var(w, 83), text);
    SetInt(Var(w, 46), 0);
    vrt::Builtin_draw_set_alpha(0.5 + Builtin_lengthdir_x(0.5, Var(w, 64).ToReal()));
    vrt::Builtin_draw_set_color(Colour(B().c_gray));
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString notice = vrt::StringOf(Var(w, 83));
    vrt::Builtin_draw_text(Wv() / 2 + 1, Hv() / 2 + 1, notice);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(Wv() / 2, Hv() / 2, notice);
    vrt::Builtin_draw_set_alpha(1);
}

void Overlay(Self w, Self other) {
    if (LtInt(Var(w, 104), 15)) AddInt(Var(w, 104), 1);
    AddInt(Global(43), 1);
    SpeakerPanel(w);
    Tmp slowdown = Box(TimesInt(Var(w, 229), 4));
    Tmp opening = Box(vrt::SubtractValueFromInt(5, slowdown));
    draw::ScreenFade fade = draw::ScreenSizedFade(64, opening, 10);
    fade.closingHook = FadeMusic;
    fade.openingOver = FadeInOver;
    fade.endAction = RoomEnd;
    draw::DrawScreenFade(w, other, fade);
    AddInt(Var(w, 187), 1);
    if (EqInt(Var(w, 322), 1)) Notice(w);
    draw::DrawGrainTiles(w, draw::GrainOffset::TakenAfter, false);
    draw::Vignette();
}

}  // namespace

namespace handlers {

void Object312_Draw(Self self, Self) {
    Backdrop(self);
    WithObject(Object<311>(), self, [](Self w, Self me) { Overlay(w, me); });
}

}  // namespace handlers
}  // namespace vgame
