// The full-screen cards and the second level control object: the level
// title card (object 96) and the results card (object 138) share one
// skeleton (colour cycle, backdrop, silhouettes, the outlined text layer of
// global 75 under a swaying view, the card's own block, fade, grain); the
// level control object B (object 98) aims, draws its indicator, sprite and
// head-up display and ends its level when its closing fade runs out.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
// Two separate drawing paths live here. Objects 96 and 138 each fill a Card with functions and
// numbers and pass it to DrawCard, which runs the steps in a fixed order; variable 43 is their
// clock, and variables 54 and 55 carry the gradient from the colour step to the backdrop. Object
// 98 places itself from the mouse first, then draws at that place, and hands its closing work to
// the screen fade as hooks.
void Object96_Draw(Self self, Self other);
void Object138_Draw(Self self, Self other);
void Object98_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// The initialisers read view 0 when a ViewBox is constructed, so each one is a snapshot that
// doesn't follow later changes to the view.
struct ViewBox {
    double x = View0(B().view_xview), y = View0(B().view_yview);
    double w = View0(B().view_wview), h = View0(B().view_hview);
};

// This puts the drawing area's origin at (0, 0) with the view's size, so what follows is placed in
// screen terms: v.h is the bottom edge wherever the view stands in the room.
void SetView(double angle) {
    const ViewBox v;
    vrt::Builtin_SetViewArea(0, 0, v.w, v.h, angle);
}

// The colours run clockwise from the top left corner: top left, top right, bottom right, bottom
// left. Passing one colour twice and then the other gives a vertical gradient.
void Rectangle(double x1, double y1, double x2, double y2, ScriptValueInterface& c1, ScriptValueInterface& c2,
               ScriptValueInterface& c3, ScriptValueInterface& c4) {
    vrt::Builtin_draw_rectangle_color(x1, y1, x2, y2, Colour(c1), Colour(c2), Colour(c3), Colour(c4), false);
}

// What differs between the two cards.
struct Card {
    // Both cards initialise this struct by position, so a new or moved field must be changed in
    // both initialisers. DrawCard calls colours and backdrop without a null test.
    void (*colours)(Self self, double t);
    void (*backdrop)(Self self, const ViewBox& v);
    ConstantRef silhouettes;
    int32_t stripStep;  // -8: leftwards, wrapping at -60; +8: rightwards, wrapping at W + 60
    // May be null, as may afterSway; DrawCard tests both before calling.
    void (*extra)(Self self);
    int32_t outline[4][2];
    // The length is the largest tilt in degrees, the rate the degrees of phase per unit of
    // variable 43, which grows by 0.25 a draw. A rate of 3.33 thus moves the phase about 0.83
    // degrees a draw.
    double swayLength, swayRate;
    void (*afterSway)(Self self);
    void (*endAction)(Self self, Self other);
    bool blackAfterFade;
};

void TitleColours(Self self, double t) {
    Set(Var(self, 54), *B().c_black.value);
    // The cosine term covers the whole range from 0 to 1, while the maroon share stays between 0
    // and 0.25. At t = 0 the mix is teal with 0.125 of maroon.
    const ColorValue inner = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_purple), Colour(B().c_teal), Builtin_lengthdir_x(0.5, 3.12 * t) + 0.5),
        Colour(B().c_maroon), Builtin_lengthdir_y(0.125, 1.73 * t) + 0.125);
    // The share of the inner colour runs from 0 to 0.5, so the title's gradient stays at least
    // half black.
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_black), inner, Builtin_lengthdir_y(0.25, 1.73 * t) + 0.25));
}

void ResultsColours(Self self, double t) {
    Var(self, 54).AssignColor(vrt::Builtin_make_color_rgb(0, 255, 15));
    const ColorValue inner = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_red), Builtin_lengthdir_x(0.5, 3.12 * t) + 0.5),
        Colour(B().c_maroon), Builtin_lengthdir_y(0.125, 1.73 * t) + 0.125);
    // Here the share runs from 0 to 1, so the colour travels all the way from yellow to the inner
    // mix.
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_yellow), inner, Builtin_lengthdir_y(0.5, 1.73 * t) + 0.5));
}

void TitleBackdrop(Self self, const ViewBox& v) {
    // The edges reach one pixel under the letterbox bars, which end at 55 and begin at H - 65 and
    // are drawn later, so no gap shows between them when the view's y is 0.
    Rectangle(v.x, v.y + 54, v.x + v.w, v.y + v.h - 64, Var(self, 55), Var(self, 55), Var(self, 54), Var(self, 54));
}

void ResultsBackdrop(Self self, const ViewBox& v) {
    Rectangle(v.x, v.y + 40, v.x + v.w, v.y + v.h - 40, Var(self, 54), Var(self, 54), Var(self, 55), Var(self, 55));
    vrt::Builtin_draw_set_blend_mode(2);
    // From H - 39 (without the view's y) to Y + H - 50.
    Rectangle(v.x, v.h - 39, v.x + v.w, v.y + v.h - 50, *B().c_black.value, *B().c_black.value, *B().c_white.value,
              *B().c_white.value);
    // Normal blending has to be back before the silhouettes, which set no mode of their own.
    vrt::Builtin_draw_set_blend_mode(0);
}

void Silhouettes(Self self, const ConstantRef& object) {
    // The body runs once for each instance of the object and reads that instance's variables, not
    // the card's; with no instances nothing is drawn.
    WithObject(object, self, [](Self shape, Self) {
        draw::DrawSprite(Var(shape, vrt::kVarSpriteIndex), Var(shape, vrt::kVarImageIndex),
                         Var(shape, vrt::kVarX).ToReal(), Var(shape, vrt::kVarY).ToReal(),
                         Var(shape, vrt::kVarImageXScale).ToReal(), Var(shape, vrt::kVarImageYScale).ToReal(),
                         Var(shape, vrt::kVarImageAngle).ToReal(), Colour(Var(shape, vrt::kVarImageBlend)),
                         Var(shape, vrt::kVarImageAlpha).ToReal());
    });
}

void Strip(Self self, int32_t step) {
    const ViewBox v;
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 5; ++pass) {
        // Variables 183 and 239 are parallel arrays of x positions and frames, indexed by variable
        // 46 from 0 to 4. The elements are changed in place, so the figures carry on from there in
        // the next draw.
        Tmp shapeX = Element(Var(self, 183), Var(self, 46));
        Tmp frame = Element(Var(self, 239), Var(self, 46));
        draw::DrawSprite(Sprite<161>(), frame, shapeX->ToReal(), v.h + 65, 1, 1, 0, Colour(B().c_black), 1);
        AddInt(shapeX, step);
        // The test follows the move and the drawing, and the overshoot is dropped: going left, -56
        // becomes -64, which is past -60, so x restarts at exactly W + 60.
        const bool wraps = step < 0 ? LeInt(shapeX, -60) : GeReal(shapeX, v.w + 60);
        if (wraps) {
            if (step < 0) SetReal(shapeX, v.w + 60);
            else SetInt(shapeX, -60);
            // A figure gets a new frame from 0 to 5 only when it wraps, so its shape doesn't
            // change on the way across.
            const double drawn = Random(6);
            SetInt(frame, vrt::Builtin_floor(drawn));
        }
        AddInt(Var(self, 46), 1);
    }
}

void TextLayer(const int32_t (&outline)[4][2]) {
    // The angle read here is the one stored by the previous draw, since DrawCard computes the new
    // sway only after this layer.
    SetView(View0(B().view_angle));
    draw::OutlinedLayer(outline, Colour(B().c_white));
}

void LetterboxAndTip(Self self) {
    const ViewBox v;
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, v.w, 55, false);
    vrt::Builtin_draw_rectangle(0, v.h, v.w, v.h - 65, false);
    SetView(0);
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    Tmp tip = Element(Var(self, 155), Var(self, 246));
    const ScriptString text = vrt::StringOf(tip);
    // Four copies one pixel off in each direction, still in the black set for the bars, form an
    // outline; the dark grey copy must come last to lie on top.
    vrt::Builtin_draw_text(v.w / 2, v.h - 58 - 1, text);
    vrt::Builtin_draw_text(v.w / 2, v.h - 58 + 1, text);
    vrt::Builtin_draw_text(v.w / 2 - 1, v.h - 58, text);
    vrt::Builtin_draw_text(v.w / 2 + 1, v.h - 58, text);
    vrt::Builtin_draw_set_color(Colour(B().c_dkgray));
    vrt::Builtin_draw_text(v.w / 2, v.h - 58, text);
}

void ResultsBlock(Self self) {
    // Variable 48 is the reveal amount; at 0 or below neither the bars nor the score appear.
    if (!GtInt(Var(self, 48), 0)) return;
    const ViewBox v;
    vrt::Builtin_draw_set_blend_mode(2);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 9; ++pass) {
        const double i = Var(self, 46).ToReal(), t = Var(self, 43).ToReal();
        const double reveal = Var(self, 48).ToReal();
        // The reveal raises the base level from 0.1 at 0 to 0.9 at 1, and the ripple adds up to
        // 0.1 either way. Variable 55 serves as scratch here, which is harmless because the colour
        // step sets it again before the next backdrop.
        Var(self, 55).AssignColor(Builtin_merge_color(
            Colour(B().c_black), Colour(B().c_white),
            Builtin_lengthdir_x(0.4, 180 - 180 * reveal) + 0.5 + Builtin_lengthdir_x(0.1, 90 * i + 16 * t)));
        // The bars are 3 high and 5 apart, from H - 79 for the first to H - 39 for the ninth.
        const double y1 = v.h - 79 + 5 * i;
        // Neighbouring bars are a quarter turn apart, so the left edge forms a wave. With reveal 1
        // and t = 0 the edges start at 132, 100, 68, 100. Each bar goes from black at the left to
        // variable 55 at the right.
        Rectangle(100 + reveal * Builtin_lengthdir_x(32, 90 * i + 16 * t), y1, v.w, y1 - 3, *B().c_black.value,
                  Var(self, 55), Var(self, 55), *B().c_black.value);
        AddInt(Var(self, 46), 1);
    }
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    {
        // With 12 in variable 528 and 5 in variable 529 the line begins "7 ", followed by text
        // 1612. The two tests below override it in turn, so the last one that applies wins.
        Tmp difference = Box(Minus(Var(self, 528), Var(self, 529)));
        Tmp number = Text(vrt::Builtin_string(&difference.handle()));
        Tmp spaced = Box(Concat(number, U" "));
        Tmp label = draw::TextOf(1612);
        Set(Var(self, 83), Plus(spaced, label));
    }
    if (GtInt(Global(227), 0)) {
        Tmp label = draw::TextOf(1613);
        Set(Var(self, 83), label);
    }
    if (EqInt(Var(self, 477), 1)) {
        SetText(Var(self, 83), U"");
        return;
    }
    // The two copies use the same amount with the colours exchanged, so when the lower one is
    // fully orange the upper one is fully yellow; at f = 0 both are the same even mix.
    const double f = Builtin_lengthdir_x(0.5, 5 * Var(self, 43).ToReal());
    const ScriptString score = vrt::StringOf(Var(self, 83));
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_orange), f + 0.5));
    vrt::Builtin_draw_text(v.w / 2, v.h - 24, score);
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_yellow), f + 0.5));
    vrt::Builtin_draw_text(v.w / 2 + 1, v.h - 24 + 1, score);
}

void TitleEnd(Self, Self) { vrt::Builtin_room_goto(Global(94).GetRoom()); }

void ResultsEnd(Self self, Self) {
    // For this object variable 151 holds the room to go to, whereas EndOfLevel tests it as a flag.
    Set(Var(self, 151), Room<126>());
    vrt::Builtin_room_goto(Var(self, 151).GetRoom());
}

void DrawCard(Self self, Self other, const Card& card) {
    // The clock moves before anything reads it, so the steps below share one time within a draw.
    AddReal(Var(self, 43), 0.25);
    card.colours(self, Var(self, 43).ToReal());
    SetView(0);
    card.backdrop(self, ViewBox{});
    Silhouettes(self, card.silhouettes);
    Strip(self, card.stripStep);
    if (card.extra != nullptr) card.extra(self);
    TextLayer(card.outline);
    {
        // This writes the angle of view 0 itself, not a local copy, which is how the tilt reaches
        // the next draw's text layer. The title stays within 3 degrees either way, the results
        // within 2.
        Tmp angle = Element(*B().view_angle.value, 0u);
        SetReal(angle, Builtin_lengthdir_y(card.swayLength, card.swayRate * Var(self, 43).ToReal()));
    }
    // What follows, including the letterbox, the fade and the grain, must not tilt with the text.
    SetView(0);
    if (card.afterSway != nullptr) card.afterSway(self);
    draw::MenuFade(self, other, nullptr, card.endAction);
    if (card.blackAfterFade) vrt::Builtin_draw_set_color(Colour(B().c_black));
    draw::DrawScreenGrain(self, draw::GrainOffset::TakenFirst, false);
}

// ------------------------------------------------- level control object B

void AimAtPointer(Self self) {
    // Without object 44 there is no anchor, so the aim keeps its last position.
    if (!draw::Exists(Object<44>())) return;
    SetReal(Var(self, 196), vrt::Builtin_window_get_width());
    SetReal(Var(self, 202), vrt::Builtin_window_get_height());
    const double w = Var(self, 196).ToReal(), h = Var(self, 202).ToReal();
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    // The mouse's offset from the window's centre is scaled to view units and added to object 44's
    // position. In a window 1280 wide with a view 320 wide, a mouse x of 960 gives (960 - 640) *
    // 0.25, so the aim lies 80 to the right of object 44.
    SetReal(Global(118), px->ToReal() + (vrt::Builtin_window_mouse_get_x() - 0.5 * w) * (View0(B().view_wview) / w));
    SetReal(Global(113), py->ToReal() + (vrt::Builtin_window_mouse_get_y() - 0.5 * h) * (View0(B().view_hview) / h));
    Set(Var(self, vrt::kVarX), Global(118));
    Set(Var(self, vrt::kVarY), Global(113));
}

void MuteWhileEnding(Self self, Self) {
    if (EqInt(Var(self, 185), 1)) vrt::Builtin_SetMusicVolume(0);
}

void EndOfLevel(Self self, Self) {
    SetInt(Var(self, 67), 0);
    // Variable 185 takes precedence: at 1 it leads to room 1 even if variable 151 is also 1. After
    // that, 151 at 1 leads to the room in variable 78, and otherwise the level restarts.
    if (EqInt(Var(self, 185), 1)) {
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track01.mp3"));
        if (B().room.value != nullptr) Set(*B().room.value, Room<1>());
        return;
    }
    if (EqInt(Var(self, 151), 1)) {
        if (B().room.value != nullptr) Set(*B().room.value, Var(self, 78));
        return;
    }
    vrt::Builtin_room_restart();
}

}  // namespace

namespace handlers {

void Object96_Draw(Self self, Self other) {
    const Card title{TitleColours, TitleBackdrop, Object<97>(), -8, nullptr, {{0, -1}, {-1, 0}, {0, 1}, {1, 0}},
                            3, 3.33, LetterboxAndTip, TitleEnd, false};
    DrawCard(self, other, title);
}

void Object138_Draw(Self self, Self other) {
    // The results block runs as the extra step, so it lies under the outlined text, while the
    // title's own block comes after the sway and lies over it.
    const Card results{ResultsColours, ResultsBackdrop, Object<139>(), 8, ResultsBlock,
                              {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, 2, 2.33, nullptr, ResultsEnd, true};
    DrawCard(self, other, results);
}

void Object98_Draw(Self self, Self other) {
    // This must precede the reads of x and y below, or the sprites would trail the mouse by a
    // draw.
    AimAtPointer(self);
    // Drawing at the negated view angle cancels the view's tilt, so the indicator and sprite look
    // level: a view at 3 degrees draws them at -3.
    const double upright = -View0(B().view_angle);
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    if (GtInt(Var(self, 238), 0)) {
        draw::TargetRingColour(self);
        // Variable 238 counts from 1 and frames from 0, so a value of 1 shows frame 0, and 0 means
        // no indicator.
        const int32_t frame = Var(self, 238).ToInt() - 1;
        draw::DrawSprite(Sprite<166>(), frame, x + 1, y + 1, 1, 1, upright, Colour(B().c_black), 0.5);
        draw::DrawSprite(Sprite<166>(), frame, x, y, 1, 1, upright, Colour(Var(self, vrt::kVarImageBlend)), 1);
    }
    Set(Var(self, 333), draw::LockedTargetLive() ? *B().c_red.value : *B().c_white.value);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x + 1, y + 1, 1, 1, upright,
                     Colour(B().c_black), 0.5);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x, y, 1, 1, upright,
                     Colour(Var(self, 333)), 1);
    vrt::Builtin_draw_set_blend_mode(0);
    RunScript(scripts::DrawLevelHud, self, other);
    Tmp opening = Int(5);
    draw::ScreenFade fade = draw::ScreenSizedFade(64, opening, 10);
    // Both hooks must be in place before DrawScreenFade receives the fade.
    fade.closingHook = MuteWhileEnding;
    fade.endAction = EndOfLevel;
    draw::DrawScreenFade(self, other, fade);
    AddInt(Var(self, 187), 1);
    draw::DrawScreenGrain(self, draw::GrainOffset::TakenAfter, true);
}

}  // namespace handlers
}  // namespace vgame
