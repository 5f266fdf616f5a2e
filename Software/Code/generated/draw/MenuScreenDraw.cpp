// Draw handlers of the menu screens on the animated backdrop: the options
// menu (176) with its beams, row icons, fade and departure; the timed screen
// (293) with its silhouettes and departure; the plain backdrop (313).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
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
// Each handler runs its passes in a fixed order, and the passes hand values on through instance
// variables and globals rather than return values. The options menu reads variable 43 as its
// phase, writes the beam colour to global 200 and then draws the beams, icons and fade. The timed
// screen counts variable 61 down, puts the silhouette colour in global 102 and draws in that
// colour. Both give the shared fade two callbacks, a music test and a leave action, and these
// pairs must agree on their condition.
void Object176_Draw(Self self, Self other);
void Object293_Draw(Self self, Self other);
void Object313_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::BackdropRow;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::BuiltinGlobals;
using vrt::ColorValue;

// The backdrop rows of the menu screens.
constexpr BackdropRow kOptionsBackdrop{&BuiltinGlobals::c_black,  &BuiltinGlobals::c_aqua,
                                       &BuiltinGlobals::c_fuchsia, 3.12, 0.5, 0.25, 1.13,
                                       &BuiltinGlobals::c_black,  &BuiltinGlobals::c_lime,
                                       &BuiltinGlobals::c_yellow, &BuiltinGlobals::c_maroon,
                                       0.125, 0.125, 0.35, 0.25, true, {0, 44, 0, -43}, true};
// Colours are given as pointers to members of BuiltinGlobals, not as colour values, so the row can
// be a compile-time constant while the colours are looked up at run time. The values are matched
// by position, so their order must follow BackdropRow.
constexpr BackdropRow kTimedBackdrop{&BuiltinGlobals::c_navy,   &BuiltinGlobals::c_black,
                                     &BuiltinGlobals::c_black,  0, 0.7, 0.25, 1,
                                     &BuiltinGlobals::c_purple, &BuiltinGlobals::c_fuchsia,
                                     &BuiltinGlobals::c_red,    &BuiltinGlobals::c_black,
                                     0.625, 0.225, 0.5, 0.5, true, {0, 60, 0, -60}, false};
constexpr BackdropRow kPlainBackdrop{&BuiltinGlobals::c_white,  &BuiltinGlobals::c_yellow,
                                     &BuiltinGlobals::c_yellow, 0, 0.5, 0.5, 2.1245,
                                     &BuiltinGlobals::c_white,  &BuiltinGlobals::c_yellow,
                                     &BuiltinGlobals::c_fuchsia, &BuiltinGlobals::c_aqua,
                                     0.125, 0.125, 0.75, 0.25, false, {-60, -60, 60, 60}, true};

double Vw() { return View0(B().view_wview); }
double Vh() { return View0(B().view_hview); }
// A cosine wave of amplitude a at p times r degrees; Y is the matching negative sine. With p = 0,
// X gives a and Y gives 0.
double X(double p, double a, double r) { return Builtin_lengthdir_x(a, p * r); }
double Y(double p, double a, double r) { return Builtin_lengthdir_y(a, p * r); }

// ---------------------------------------------------------- options menu

// The cycling light colour of the beams (global 200).
void LightColour(double p) {
    // The first weight swings between 0 and 1, the second between 0 and 0.25, so yellow only tints
    // the blue and red mix. At p = 0 they are 1 and 0.125: red with an eighth of yellow.
    const ColorValue warm = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_blue), Colour(B().c_red), 0.5 + X(p, 0.5, 3.12)), Colour(B().c_yellow),
        0.125 + Y(p, 0.125, 1.73));
    // Fuchsia's share stays between 0.2 and 0.8, so this side never becomes pure white or pure
    // fuchsia.
    const ColorValue pale = Builtin_merge_color(Colour(B().c_white), Colour(B().c_fuchsia), 0.5 + X(p, 0.3, 1));
    // The differing rates of the waves keep the mix from repeating quickly. At p = 0 the weight is
    // 1 and the result is the pale colour alone.
    Global(200).AssignColor(Builtin_merge_color(warm, pale, 0.5 + X(p, 0.5, 2.33)));
}

// The icons of the selected row: its slot's icon (or the empty one) and,
// for rows up to 15, the flag of its letter.
void RowIcons(Self self, Self other) {
    {
        // The slot is stored in variable 146 first, because the tests and the icon below read it
        // from there.
        Tmp row = Share(VarHandle(self, 62));
        Tmp slot = CallScript(scripts::GetLevelSlotForMenuEntry, self, other, row);
        Set(Var(self, 146), slot);
    }
    // Variable 74 shifts both icons sideways together: at 10 the first stands at 556 + 33 = 589
    // and the second at 600.
    const double ix = 556 + Var(self, 74).ToReal() * 3.3;
    // A negative slot means no icon of its own. It must be kept out of this branch, since the cast
    // to unsigned would turn it into a huge index.
    if (GeInt(Var(self, 146), 0)) {
        const int32_t slot = Var(self, 146).ToInt();
        Tmp flag = Element(Global(147), static_cast<uint32_t>(slot));
        // The slot's entry in global 147 picks the tint: 0 gives black, anything else white. Black
        // turns the icon into a plain shape.
        Set(Var(self, 102), *(EqInt(flag, 0) ? B().c_black : B().c_white).value);
        draw::DrawSprite(Sprite<440>(), slot, ix, 125, 1, 1, -90, Colour(Var(self, 102)), 1);
    } else {
        draw::DrawSprite(Sprite<1307>(), 0, ix, 125, 1, 1, 0, Colour(B().c_white), 1);
    }
    if (LeInt(Var(self, 62), 15)) {
        Tmp row = Share(VarHandle(self, 62));
        Tmp letter = CallScript(scripts::GetLetterForMenuPosition, self, other, row);
        Tmp flag = Element(Global(123), letter);
        draw::DrawSprite(Sprite<1088>(), 0, ix + 11, 125, 1, 1, 0,
                         Colour(EqInt(flag, 1) ? B().c_white : B().c_black), 1);
    }
}

// LeaveOptions splits on the same test, so a change to one must be made in the other.
bool OptionsMusicFades(Self self) { return EqInt(Var(self, 185), 0); }

// Leaving: the music and the room chosen by the rows, or room 1 through `room`.
void LeaveOptions(Self self, Self) {
    // A nonzero variable 185 goes straight to room 1 and returns before the music is touched.
    if (!EqInt(Var(self, 185), 0)) {
        if (B().room.value != nullptr) Set(*B().room.value, Room<1>());
        return;
    }
    vrt::Builtin_StopMusic();
    // The volume is set back to full before any new track starts, so that the track is heard at
    // once.
    vrt::Builtin_SetMusicVolume(1);
    if (EqInt(Var(self, 168), 1)) vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
    // The first match wins: global 94 naming room 116, then the room held in variable 486, then
    // the row. Rows up to 15 and from 20 on lead to room 18, rows 16 to 19 to room 156.
    if (Equal(Global(94), Room<116>())) vrt::Builtin_room_goto(Room<116>().value().GetRoom());
    else if (EqInt(Var(self, 273), 1)) vrt::Builtin_room_goto(Var(self, 486).GetRoom());
    else if (LeInt(Var(self, 62), 15) || GeInt(Var(self, 62), 20)) vrt::Builtin_room_goto(Room<18>().value().GetRoom());
    else vrt::Builtin_room_goto(Room<156>().value().GetRoom());
}

// --------------------------------------------------------- timed screen

// Every instance of an object as a silhouette in global 102's colour.
void Silhouettes(Self self, const ConstantRef& object) {
    // The callback captures nothing, so the colour reaches it through global 102, which must be
    // set before this call. Scale, angle and alpha remain those of each instance.
    WithObject(object, self, [](Self o, Self) {
        draw::DrawSprite(Var(o, vrt::kVarSpriteIndex), Var(o, vrt::kVarImageIndex), Var(o, vrt::kVarX).ToReal(),
                         Var(o, vrt::kVarY).ToReal(), Var(o, vrt::kVarImageXScale).ToReal(),
                         Var(o, vrt::kVarImageYScale).ToReal(), Var(o, vrt::kVarImageAngle).ToReal(),
                         Colour(Global(102)), Var(o, vrt::kVarImageAlpha).ToReal());
    });
}

// Five silhouettes along the bottom, moving 8 a draw (right while global 165
// is 1, else left) and wrapping 60 beyond the view with a new frame.
void ScrollingSilhouettes(Self self) {
    // Variable 46 is the array index and is advanced by hand, while pass only bounds the loop.
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 5; ++pass) {
        const uint32_t k = static_cast<uint32_t>(Var(self, 46).ToInt());
        Tmp at = Element(Var(self, 183), k);
        Tmp frame = Element(Var(self, 239), k);
        draw::DrawSprite(Sprite<161>(), frame, at->ToReal(), Vh() + 65, 1, 1, 0, Colour(Global(102)), 1);
        // The step is subtracted, so its sign looks reversed: with global 165 at 1 it is 8 - 16 =
        // -8 and the figure moves right; at 0 it is 8 and the figure moves left.
        Tmp step = Box(vrt::SubtractValueFromInt(8, Box(TimesInt(Global(165), 16)).value()));
        Sub(at, step);
        if (EqInt(Global(165), 1)) {
            // In a view 640 wide, a figure at 696 is drawn there, moves to 704, passes the limit
            // of 700 and restarts at -60, out of sight.
            if (GeReal(at, Vw() + 60)) {
                SetInt(at, -60);
                SetInt(frame, vrt::Builtin_floor(Random(6)));
            }
        } else if (LeInt(at, -60)) {
            SetReal(at, Vw() + 60);
            SetInt(frame, vrt::Builtin_floor(Random(6)));
        }
        AddInt(Var(self, 46), 1);
    }
}

// Must stay the same test as the one that opens LeaveTimed.
bool TimedMusicFades(Self) { return EqInt(Global(165), 1); }

void LeaveTimed(Self self, Self) {
    if (EqInt(Global(165), 1)) {
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(1);
        // With an empty track name nothing new is started, and the old music has already been
        // stopped.
        if (vrt::Builtin_string_length(vrt::StringOf(Global(114))) > 0) {
            // When global 254 is room 111, variable 87 is set instead of starting the track here.
            // The room entered below comes from global 760.
            if (Equal(Global(254), Room<111>())) SetInt(Var(self, 87), 1);
            else vrt::Builtin_PlayMusic(vrt::StringOf(Global(114)));
        }
    }
    vrt::Builtin_room_goto(Global(760).GetRoom());
}

// Puts the top-left corner of the drawing area at 0, 0 with no rotation, so what follows is placed
// in screen units.
void ScreenArea() { vrt::Builtin_SetViewArea(0, 0, Vw(), Vh(), 0); }

}  // namespace

namespace handlers {

// The phase is read after the backdrop is drawn, so a change made there to variable 43 counts in
// this draw. LightColour must come before LightBeams, which would otherwise show the previous
// colour.
void Object176_Draw(Self self, Self other) {
    draw::AnimatedBackdrop(self, kOptionsBackdrop);
    const double p = Var(self, 43).ToReal();
    LightColour(p);
    draw::LightBeams(self);
    draw::TurnedTintedLayer(p);
    RowIcons(self, other);
    draw::MenuFade(self, other, OptionsMusicFades, LeaveOptions);
    draw::MenuBarsAndGrain(self);
}

void Object293_Draw(Self self, Self other) {
    // With variable 61 at 2, two draws bring it to 0, and the third and later ones set variable
    // 67.
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    else SetInt(Var(self, 67), 1);
    draw::AnimatedBackdrop(self, kTimedBackdrop);
    vrt::Builtin_draw_set_blend_mode(0);
    // Both Silhouettes calls and the scrolling row take their colour from here.
    Set(Global(102), *B().c_black.value);
    Silhouettes(self, Object<139>());
    Silhouettes(self, Object<97>());
    ScrollingSilhouettes(self);
    ScreenArea();
    const double vx = View0(B().view_xview), vy = View0(B().view_yview);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(vx, vy, vx + Vw(), vy + 60, false);
    // The corners are given bottom edge first; the bar covers the lowest 60 units of the view.
    vrt::Builtin_draw_rectangle(vx, vy + Vh(), vx + Vw(), vy + Vh() - 60, false);
    draw::MenuFade(self, other, TimedMusicFades, LeaveTimed);
    // Set again so that the grain does not depend on the area in force after the fade.
    ScreenArea();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    draw::DrawScreenGrain(self, draw::GrainOffset::TakenFirst, false);
}

void Object313_Draw(Self self, Self) { draw::AnimatedBackdrop(self, kPlainBackdrop); }

}  // namespace handlers
}  // namespace vgame
