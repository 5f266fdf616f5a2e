// Draw handler of the typed title card (object 155): the lines of global
// 601 typed a tenth of a character per draw with a click, each new letter
// glowing and shaking until it settles, each finished line fading to black;
// the rocking dark backdrop with its drifting specks; the fades and, at the
// end, the music and the room of global 254.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
// Shows text one letter at a time over an animated backdrop, with nearly all state kept in
// numbered instance variables that the steps share. Typing moves the typed count (variable 123),
// Text draws that many letters and, once the line is complete and still, fades it and moves to the
// next. Variable 43 is the common clock in degrees: Text advances it, and the backdrop, view tilt
// and letter colours read it. Variable 46 is a shared index that Specks and Text both restart from
// 0. After the last line Text sets variable 67, which stops the typing.
void Object155_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double Vw() { return View0(B().view_wview); }
double Vh() { return View0(B().view_hview); }
double S(Self self, int32_t slot) { return Var(self, slot).ToReal(); }

// The current line, g601[s98].
ScriptString Line(Self self) {
    Tmp line = Element(Global(601), Var(self, 98));
    return vrt::StringOf(line);
}
int32_t LineLength(Self self) { return vrt::Builtin_string_length(Line(self)); }
// Follows whatever variable 46 holds at the moment of the call, so the caller must have the index
// right first.
Tmp Shake(Self self) { return Element(Var(self, 64), Var(self, 46)); }

void Typing(Self self) {
    if (!(GeInt(Var(self, 66), 180) && EqInt(Var(self, 67), 0) && RealGt(LineLength(self), Var(self, 123)))) return;
    AddReal(Var(self, 123), 0.1);
    const double typed = S(self, 123);
    // Goes on only when the count crosses a whole number, about every tenth draw. The first letter
    // of a line never gets here, as the count starts at 0; Text sets its shake instead.
    if (!(vrt::Builtin_floor(typed - 0.1) < vrt::Builtin_floor(typed))) return;
    // Going from 1.9 to 2.0 picks character 3, the one about to appear, since Text already shows
    // two letters at 1.9.
    const ScriptString c = vrt::Builtin_string_copy(Line(self), vrt::RealToInt32(typed + 1), 1);
    if (c == U" " || typed >= LineLength(self)) SetInt(Var(self, 87), 1);
    else vrt::Builtin_sound_play(Sound<50>().value().GetSound());
    // Variable 46 still holds the number of letters Text drew last time, which is the zero-based
    // index of the new letter. At the end of a line it is one past the last letter.
    Tmp shake = Shake(self);
    SetInt(shake, 10);
}

void Backdrop(Self self) {
    const double p = S(self, 43);
    const ColorValue& black = Colour(B().c_black);
    // Three cosine waves at rates 0.5, 0.67 and 1 drive the mix, with weights of 0 to 1, 0 to 0.4
    // and 0.3 to 0.9.
    Var(self, 55).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_dkgray), Colour(B().c_navy), 0.5 + Builtin_lengthdir_x(0.5, p * 0.5)),
        Builtin_merge_color(black, Colour(B().c_teal), 0.2 + Builtin_lengthdir_x(0.2, p * 0.67)),
        0.6 + Builtin_lengthdir_x(0.3, p)));
    {
        Tmp angle = Element(*B().view_angle.value, 0u);
        // The tilt swings between -2 and 2 degrees, once round in 360 draws. Text passes it on
        // when setting its view area; the backdrop passes 0 and stays level.
        SetReal(angle, Builtin_lengthdir_x(2, p));
    }
    const int32_t blue = vrt::RealToInt32(Random(3) + 5);
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(Var(self, 55)), vrt::Builtin_make_color_rgb(0, 0, blue), 0.75));
    Set(Var(self, 54), *B().c_black.value);
    vrt::Builtin_SetViewAreaWide(0, 0, 400, 256, 0);
    vrt::Builtin_draw_rectangle_color(0, 64, Vw(), Vh() - 64, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
}

// 30 specks drifting in the band between 64 and vh - 64, wrapping by its size.
void Specks(Self self) {
    vrt::Builtin_draw_set_blend_mode(2);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 30; ++pass) {
        const uint32_t i = static_cast<uint32_t>(Var(self, 46).ToInt());
        Tmp sx = Element(Global(31), i);
        Tmp sy = Element(Global(32), i);
        Tmp radius = Element(Var(self, 256), i);
        Tmp speed = Element(Var(self, 103), i);
        Tmp heading = Element(Var(self, 150), i);
        Tmp turn = Element(Var(self, 126), i);
        const double r = radius->ToReal() + Random(0.5);
        vrt::Builtin_draw_circle_color(sx->ToReal(), sy->ToReal(), r, Colour(B().c_white), Colour(B().c_black), false);
        AddReal(sx, Builtin_lengthdir_x(speed->ToReal(), heading->ToReal()));
        AddReal(sy, Builtin_lengthdir_y(speed->ToReal(), heading->ToReal()));
        Add(heading, turn);
        // Rounding gives 2 for values around 1.5 to 2.5, so about one draw in 30 gives a speck a
        // new turn of -4 to 4 degrees per draw.
        if (vrt::Builtin_round(Random(30)) == 2) SetReal(turn, Random(8) - 4);
        const double vw = Vw(), vh = Vh();
        if (LtInt(sx, 0)) AddReal(sx, vw);
        // With a view height of 256 the band is 64 to 192, so a speck at 63 comes back at 191.
        if (LtInt(sy, 64)) AddReal(sy, vh - 128);
        if (GtReal(sy, vh - 64)) SubReal(sy, vh - 128);
        if (GtReal(sx, vw)) SubReal(sx, vw);
        AddInt(Var(self, 46), 1);
    }
    vrt::Builtin_draw_set_blend_mode(0);
}

void Text(Self self) {
    vrt::Builtin_SetViewArea(View0(B().view_xview), View0(B().view_yview), Vw(), Vh(), View0(B().view_angle));
    vrt::Builtin_draw_set_font(Font<7>().value().GetFont());
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_halign(0);
    SetInt(Var(self, 46), 0);
    AddInt(Var(self, 43), 1);
    // Centred on the width of the whole line, not the typed part, so letters stay put as more
    // arrive.
    SetReal(Var(self, 127), vrt::Builtin_string_width(Line(self)) * -0.5 + Vw() / 2);
    SetInt(Var(self, 56), 0);
    const double y0 = Vh() / 2;
    // A fraction counts as a full letter: 2.1 draws three. Variable 46 keeps step with k.
    for (int32_t k = 0; RealLt(k, Var(self, 123)); ++k) {
        SetString(Var(self, 198), vrt::Builtin_string_copy(Line(self), Var(self, 46).ToInt() + 1, 1));
        const ScriptString letter = vrt::StringOf(Var(self, 198));
        const double pen = S(self, 127);
        vrt::Builtin_draw_set_color(Colour(B().c_black));
        vrt::Builtin_draw_text_transformed(pen, y0 - 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen, y0 + 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen + 1, y0, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen - 1, y0, letter, 1, 1, 0);
        // Neighbouring letters are 5 degrees apart on the clock, so the red to orange wave runs
        // along the line. Variable 48 then scales it from black at 0 to full colour at 1.
        const double hue = 0.5 + Builtin_lengthdir_x(0.5, S(self, 43) + S(self, 46) * 5);
        vrt::Builtin_draw_set_color(Builtin_merge_color(
            Colour(B().c_black), Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), hue), S(self, 48)));
        vrt::Builtin_draw_text_transformed(pen, y0, letter, 1, 1, 0);
        SetInt(Var(self, 132), 0);
        vrt::Builtin_draw_set_blend_mode(1);
        {
            Tmp shake = Shake(self);
            // A shake of 10 draws ten extra copies, scattered more widely as variable 132 counts
            // up. Losing 0.25 per draw, it settles after 40 draws.
            const int32_t copies = vrt::Builtin_ceil(shake->ToReal());
            for (int32_t j = 0; j < copies; ++j) {
                const double ry = RandomOf(Var(self, 132));
                const double rx = RandomOf(Var(self, 132));
                const double spread = S(self, 132) * 0.5;
                vrt::Builtin_draw_text_transformed(pen + spread - rx, y0 + spread - ry, letter, 1, 1, 0);
                AddInt(Var(self, 132), 1);
            }
        }
        vrt::Builtin_draw_set_blend_mode(0);
        {
            Tmp shake = Shake(self);
            if (GtInt(shake, 0)) SubReal(shake, 0.25);
            // Summed after the decrease, so the total is 0 on the very draw in which the last
            // letter settles.
            Add(Var(self, 56), shake);
        }
        AddInt(Var(self, 46), 1);
        AddReal(Var(self, 127), vrt::Builtin_string_width(letter));
    }
    // An empty line passes this test at once and is held for the length of the fade, about 20
    // draws, before the next one.
    if (EqInt(Var(self, 56), 0) && !RealGt(LineLength(self), Var(self, 123))) {
        if (GtInt(Var(self, 48), 0)) {
            SubReal(Var(self, 48), 0.05);
        } else {
            SetInt(Var(self, 48), 1);
            SetInt(Var(self, 123), 0);
            Tmp first = Element(Var(self, 64), 0u);
            SetInt(first, 10);
            // Variable 172 is the index of the last line, not the number of lines.
            if (Less(Var(self, 98), Var(self, 172))) AddInt(Var(self, 98), 1);
            else SetInt(Var(self, 67), 1);
        }
    }
    vrt::Builtin_SetViewAreaWide(0, 0, 400, 256, 0);
}

bool NoMusicFade(Self) { return false; }

// Handed to MenuFade as a callback. Room 151 starts no music here, room 111 gets its own track,
// and other rooms get the common one.
void LeaveCard(Self self, Self) {
    const bool quiet = Equal(Global(254), Room<151>());
    const bool story = Equal(Global(254), Room<111>());
    if (quiet || story) {
        SetInt(Var(self, 87), 1);
        if (story) vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track21.mp3"));
    } else {
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track15.mp3"));
    }
    vrt::Builtin_room_goto(Global(254).GetRoom());
}

// The noise and a lime-edged vignette centred on the instance itself.
void Overlay(Self self) {
    vrt::Builtin_draw_set_blend_mode(2);
    SetReal(Var(self, 475), -Random(32));
    vrt::Builtin_draw_sprite_tiled(Sprite<74>().value().ToSpriteHandle(), 0, 0, S(self, 475));
    const double radius = Vw() * 0.75 + Random(10);
    vrt::Builtin_draw_circle_color(S(self, vrt::kVarX), S(self, vrt::kVarY), radius, Colour(B().c_black),
                                   Colour(B().c_lime), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

}  // namespace

namespace handlers {

// Typing must run before Specks, which overwrites the index Typing needs from the previous Text.
// Backdrop comes before Text so that the view angle is set when Text reads it.
void Object155_Draw(Self self, Self other) {
    Typing(self);
    Backdrop(self);
    Specks(self);
    Text(self);
    draw::MenuFade(self, other, NoMusicFade, LeaveCard);
    Overlay(self);
}

}  // namespace handlers
}  // namespace vgame
