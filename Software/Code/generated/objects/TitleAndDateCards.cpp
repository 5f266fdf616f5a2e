// The rewinding date card (object 716): its start delay, shake, flickering
// caption drawn into its own surface and the date rolled back for four
// seconds; and the level title card (730): the pulsing title line and the
// name revealed letter by letter by a wave, drawn into the title surface.
#include "SceneHelpers.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {

// Advances two animated cards one step at a time, keeping their progress in numbered instance
// variables. The date card waits out a delay, then draws a shaking caption into its surface for
// four seconds and works out the date for the next step after drawing; when the time is up it
// fixes the final date and starts the music. The title card repaints the surface of global 75,
// first the title, then the name, where each letter leaves the pen and the index ready for the
// next. A surface target set during a step is reset before that step ends.
void Object716_Step(Self self, Self other);
void Object730_Step(Self self, Self other);

}  // namespace handlers

namespace {

using slice::Colour;
using slice::SurfaceOf;
using slice::View0Real;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
double ViewW() { return View0Real(B().view_wview); }
double ViewH() { return View0Real(B().view_hview); }
using scene::VarReal;
double Now() { return B().current_time.value->ToReal(); }

// ------------------------------------------------------------ date card

constexpr int32_t kShake = 48, kFade = 67, kDone = 69, kJitterX = 74, kRunning = 79, kJitterY = 91;
// Instance variable numbers, not values. The two cards give some numbers different roles: 79 is a
// plain flag here, but an array with one entry per letter in the title card.
constexpr int32_t kSurface = 237, kDay = 315, kPhaseStart = 369, kWeekday = 377, kWeekdays = 378;
// Milliseconds, compared with differences of current_time, so the run takes four seconds at any
// frame rate, while the shake and the fade count steps.
constexpr double kStartDelay = 1250, kEffectLength = 4000;

// weekday + " " + day + its suffix + ", " + text 1490, built anew each time.
Tmp Caption(Self self, Self other) {
    const ScriptString day = vrt::Builtin_string(&VarHandle(self, kDay));
    Tmp dayText = Text(day);
    Tmp suffix = CallScript(scripts::GetOrdinalSuffix, self, other, dayText);
    Tmp weekday = Element(Var(self, kWeekdays), Var(self, kWeekday));
    Tmp spaced = Box(Concat(weekday, U" "));
    Tmp withDay = Box(Concat(spaced, day.c_str()));
    Tmp withSuffix = Box(Plus(withDay, suffix));
    Tmp withComma = Box(Concat(withSuffix, U", "));
    Tmp line;
    MakeText(line.handle(), 1490);
    // The last Plus needs a value to work on, so a text that left the handle empty is turned into
    // undefined first.
    if (line.handle().IsEmpty()) vrt::MakeEmptyValue(line.handle(), vrt::kUndefined);
    return Box(Plus(withComma, line));
}

// A caption at (x, y) with the shaken scales; the y scale's draw comes first
// (the arguments are evaluated last to first).
void DrawCaption(Self self, Self other, double x, double y) {
    const double yscale = 1 - Random(VarReal(self, kJitterY) * 0.4);
    const double xscale = 1 - Random(VarReal(self, kJitterX) * 0.2);
    Tmp caption = Caption(self, other);
    vrt::Builtin_draw_text_transformed(x, y, vrt::StringOf(caption), xscale, yscale, 0);
}

void ShakeStrength(Self self) {
    if (!EqInt(Var(self, kRunning), 1)) {
        SetInt(Var(self, kShake), 0);
        return;
    }
    if (LtInt(Var(self, kShake), 1))
        AddReal(Var(self, kShake), 0.0125);
    else if (GtReal(Var(self, kShake), 0.05))
        SubReal(Var(self, kShake), 0.05);
}

void DrawCard(Self self, Self other) {
    const double shake = VarReal(self, kShake);
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    // Between 0.1 and 1 at full strength, exactly 1 at strength 0. The background uses this alpha;
    // the captions do too unless the fade below replaces it.
    vrt::Builtin_draw_set_alpha(1 - Random(0.9 * shake));
    {
        const double grey = Random(0.3) + 0.7;
        const ColorValue field =
            Builtin_merge_color(Colour(B().c_black), Builtin_merge_color(Colour(B().c_dkgray), Colour(B().c_black), grey), shake);
        vrt::Builtin_draw_set_color(field);
        vrt::Builtin_draw_rectangle(0, 0, ViewW(), ViewH(), false);
    }
    {
        const double flicker = Random(1);
        const ColorValue shadow = Builtin_merge_color(
            Colour(B().c_gray), Builtin_merge_color(Colour(B().c_black), Colour(B().c_ltgray), flicker), shake);
        vrt::Builtin_draw_set_color(shadow);
        vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    }
    // At most a third of a pixel either way. DrawCaption also derives its scales from these two,
    // so they must be set before the first caption.
    SetReal(Var(self, kJitterX), (Random(2) - 1) * shake / 3);
    SetReal(Var(self, kJitterY), (Random(2) - 1) * shake / 3);
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    if (GeInt(Var(self, kFade), 0)) {
        // A fade value of 100 gives alpha 0, 70 gives 0.5, and 40 or less gives 1; going from 100
        // to 40 takes about 36 steps. Below zero the block is skipped and the random alpha from
        // above stands.
        vrt::Builtin_draw_set_alpha(std::min(100 - VarReal(self, kFade), 60.0) * 0.016666666666666666);
        SubReal(Var(self, kFade), 1.6666);
        SetInt(Var(self, kJitterX), 0);
        SetInt(Var(self, kJitterY), 0);
    }
    DrawCaption(self, other, 1 + ViewW() / 2 + VarReal(self, kJitterX), ViewH() / 2 + 1 + VarReal(self, kJitterY));
    if (EqInt(Var(self, kRunning), 0)) {
        vrt::Builtin_draw_set_color(Colour(B().c_white));
    } else {
        const double flicker = Random(1);
        vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_ltgray), Colour(B().c_white), flicker));
    }
    // The main caption's x offset is the vertical jitter, as the card has it.
    DrawCaption(self, other, ViewW() / 2 + VarReal(self, kJitterY), ViewH() / 2 + VarReal(self, kJitterY));
}

// The date rolled back by the time run: d from 0 to 72 over the effect.
void DateRun(Self self) {
    double d = (Now() - VarReal(self, kPhaseStart)) / kEffectLength * 72;
    // Tested on the full d, so both checks must come before the loop wraps it into 31 days.
    if (d > 22) SetInt(Var(self, kWeekday), 2);
    if (d > 53) SetInt(Var(self, kWeekday), 1);
    while (d > 31) d -= 31;  // bounded by the run: d is at most 72 before the end
    d = vrt::Builtin_abs(d - vrt::Builtin_frac(d));
    // Counts down from 23 and carries on from 30. At 1000 ms d is 18, giving day 5; at 1500 ms d
    // is 27, giving 31 - 4 = 27; at 3500 ms d is 63, wrapped twice to 1, giving 22.
    SetReal(Var(self, kDay), d > 23 ? 31 - (d - 23) : 23 - d);
}

// Closes the surface target that Object716_Step opened, so the reset has to stay ahead of the
// early return: it is due on each running step, not just the last.
void DateEnd(Self self) {
    vrt::Builtin_surface_reset_target();
    if (!(Now() - VarReal(self, kPhaseStart) >= kEffectLength)) return;
    SetInt(Var(self, kRunning), 0);
    // The same date DateRun reaches at d = 72: wrapped twice to 10, and 23 - 10 = 13. Setting it
    // here makes the end exact even when the last step lands late.
    SetInt(Var(self, kDay), 13);
    SetInt(Var(self, kWeekday), 1);
    // Keeps Object716_Step from starting the run again once the running flag is cleared.
    SetInt(Var(self, kDone), 1);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 2u);
    SetInt(alarm, 60);
    vrt::Builtin_PlayMusic(U"Track14.mp3");
}

// ----------------------------------------------------------- title card

constexpr int32_t kLetter = 46, kSettled = 64, kRevealed = 79, kOffset = 127, kCopies = 129, kCopy = 132;
// The settled and revealed arrays keep an entry per letter from step to step, as the wave keeps
// its position; the other variables are overwritten for each letter.
constexpr int32_t kStack = 136, kWave = 228, kChar = 332, kRest = 384;

// Draws the title twice, the lower copy one pixel right and down. Both blends swing between white
// and black a quarter cycle apart; the wave moves 3 a step, doubled to 6 degrees, so a pulse takes
// 60 steps.
void TitleLine(Self self) {
    vrt::Builtin_draw_set_font(Font<49>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const double phase = VarReal(self, kWave) * 2;
    const ScriptString title = vrt::StringOf(Global(577));
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_black), vrt::Builtin_lengthdir_y(0.5, phase) + 0.5));
    vrt::Builtin_draw_text(X(self) + 1, Y(self) - 35, title);
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_black), vrt::Builtin_lengthdir_x(0.5, phase) + 0.5));
    vrt::Builtin_draw_text(X(self), Y(self) - 36, title);
}

// Handles the letter at the current index and then moves pen and index on, so it relies on
// Object730_Step having reset both and selected the name's font.
void Letter(Self self, const ScriptString& name) {
    const ScriptString letter = vrt::Builtin_string_copy(name, Var(self, kLetter).ToInt() + 1, 1);
    SetString(Var(self, kChar), letter);
    {
        const double purple = Random(1);
        const double maroon = Random(1);
        const double along = VarReal(self, kOffset) * 0.25 - VarReal(self, kWave) * 1.5;
        // The amount runs from 0 to 0.5, so the resting colour goes at most halfway from the dark
        // blend to the purple one.
        Var(self, kRest).AssignColor(Builtin_merge_color(
            Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), maroon),
            Builtin_merge_color(Colour(B().c_purple), Colour(B().c_fuchsia), purple),
            0.25 - vrt::Builtin_lengthdir_x(0.25, along)));
    }
    const double lx = X(self) + VarReal(self, kOffset);
    // round is floor(v + 0.5): more than 145 pixels from the wave gives 0.
    SetInt(Var(self, kCopies), vrt::Builtin_round(vrt::Builtin_point_distance(VarReal(self, kWave), Y(self), lx, Y(self)) * -0.1 + 15));
    {
        Tmp settled = Element(Var(self, kSettled), Var(self, kLetter));
        // At distance 0 the count is 15, at 50 it is 10, at 150 it is 0. A count below 1 means the
        // wave is far: one copy is kept and the letter settles over about 40 steps. Otherwise
        // settling restarts and the letter is marked revealed, which nothing here undoes.
        if (LtInt(Var(self, kCopies), 1)) {
            SetInt(Var(self, kCopies), 1);
            if (LtInt(settled, 1)) AddReal(settled, 0.025);
        } else {
            SetInt(settled, 0);
            Tmp revealed = Element(Var(self, kRevealed), Var(self, kLetter));
            SetInt(revealed, 1);
        }
    }
    // The angle from a point 64 pixels below the wave to the letter, so the copies lean away from
    // the wave and go straight up when it is level with the letter.
    SetReal(Var(self, kStack), vrt::Builtin_point_direction(VarReal(self, kWave), Y(self) + 64, lx, Y(self)));
    bool shown = false;
    {
        Tmp revealed = Element(Var(self, kRevealed), Var(self, kLetter));
        shown = EqInt(revealed, 1);
    }
    if (shown) {
        SetInt(Var(self, kCopy), 0);
        // At most 15 copies: the count is re-read before every pass.
        Repeat([&]() -> ScriptValueInterface& { return Var(self, kCopies); }, [&] {
            if (GtInt(Var(self, kCopies), 1)) {
                vrt::Builtin_draw_set_color(
                    Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), VarReal(self, kCopy) * 0.06666666666666667));
            } else {
                Tmp settled = Element(Var(self, kSettled), Var(self, kLetter));
                const double flicker = Random(1);
                vrt::Builtin_draw_set_color(Builtin_merge_color(
                    Builtin_merge_color(Colour(B().c_purple), Colour(B().c_fuchsia), flicker), Colour(Var(self, kRest)),
                    settled->ToReal()));
            }
            const double c = VarReal(self, kCopy), towards = VarReal(self, kStack);
            vrt::Builtin_draw_text(X(self) + VarReal(self, kOffset) + vrt::Builtin_lengthdir_x(c, towards),
                                   Y(self) + vrt::Builtin_lengthdir_y(c, towards), vrt::StringOf(Var(self, kChar)));
            AddInt(Var(self, kCopy), 1);
        });
    }
    // Done for unrevealed letters as well, so those already shown stand at their final places.
    AddReal(Var(self, kOffset), vrt::Builtin_string_width(vrt::StringOf(Var(self, kChar))));
    AddInt(Var(self, kLetter), 1);
}

}  // namespace

namespace handlers {

void Object716_Step(Self self, Self other) {
    // The start time is reused: it first measures the delay, then is set to now so that DateRun
    // and DateEnd measure the effect from 0.
    if (EqInt(Var(self, kDone), 0) && EqInt(Var(self, kRunning), 0) && Now() - VarReal(self, kPhaseStart) >= kStartDelay) {
        SetInt(Var(self, kRunning), 1);
        Set(Var(self, kPhaseStart), *B().current_time.value);
    }
    ShakeStrength(self);
    // Not running: no surface is selected, the card draws to the current target.
    if (EqInt(Var(self, kRunning), 1)) vrt::Builtin_surface_set_target(SurfaceOf(Var(self, kSurface)));
    DrawCard(self, other);
    if (EqInt(Var(self, kRunning), 1)) DateRun(self);
    if (EqInt(Var(self, kRunning), 1)) DateEnd(self);
}

void Object730_Step(Self self, Self /*other*/) {
    // A missing surface is made anew at view size, and the step then paints it in full, so nothing
    // depends on its earlier content.
    if (!slice::SurfaceExists(Global(75))) {
        Global(75).AssignSurface(vrt::Builtin_surface_create(ViewW(), ViewH()));
        vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
        vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
        vrt::Builtin_surface_reset_target();
    }
    vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    TitleLine(self);
    vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
    SetInt(Var(self, kLetter), 0);
    AddInt(Var(self, kWave), 3);
    const ScriptString name = vrt::StringOf(Global(100));
    // Half the width to the left of the instance; with left alignment below, the letters together
    // come out centred on it.
    SetReal(Var(self, kOffset), vrt::Builtin_string_width(name) * -0.5);
    vrt::Builtin_draw_set_halign(0);
    for (int32_t k = 0; k < vrt::Builtin_string_length(vrt::StringOf(Global(100))); ++k) Letter(self, name);
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
