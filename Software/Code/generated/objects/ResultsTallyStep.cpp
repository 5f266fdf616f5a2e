// The level results tally's step (object 138): the skip and leave input, the
// store pump, and the panel redrawn into the layer surface of global 75 each
// step: the six rows turning in and counting up one after another, then the
// total line against the target.
#include "MenuStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
// Runs one step of the panel from state kept in instance variables: variable 98 names the row
// being counted, and rows up to that one are drawn. Input comes first because the turning and the
// counting later in the same step both read the skip flag. A drawn row turns its label until its
// angle reaches 180 and from then on counts its value; a finished row raises variable 98 and so
// lets the next one in. The total waits until row 5 shows its target. Pulsing colours and tilts
// follow variable 43, which the code here reads but does not advance.
void Object138_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// Slots of the instance's variables. kRow, kPass, kSwing and kTotalPasses are working values
// overwritten during a step; kReveal, kLabels, kTargets and kShown are arrays with one element per
// row.
constexpr int32_t kPhase = 43, kRow = 46, kFade = 48, kTotalColour = 55, kReveal = 64, kCounting = 98,
                  kLabels = 119, kLabelX = 127, kSwing = 129, kPass = 132, kLatch = 153, kTotalPasses = 188,
                  kTargets = 251, kScale = 268, kShown = 275, kSkip = 385, kTargetText = 386;
// The last row's index is written out as 5 where the step decides on the total, so the two must
// change together.
constexpr uint32_t kRows = 6;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
double Phase(Self self) { return Var(self, kPhase).ToReal(); }

// With global 19 at 1, the first step of a press runs the script and only later steps of the same
// hold skip; letting go clears the latch for the next press. Otherwise the button state itself is
// the skip flag.
void ReadInput(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        SetInt(Var(self, kSkip), 0);
        const bool confirm = menu_step::ConfirmDown(self, other);
        if (confirm && EqInt(Var(self, kLatch), 0)) {
            SetInt(Var(self, kLatch), 1);
            RunScript(scripts::SetFlag67WhenVar48Reached, self, other);
        } else if (confirm) {
            SetInt(Var(self, kSkip), 1);
        } else {
            SetInt(Var(self, kLatch), 0);
        }
        return;
    }
    SetInt(Var(self, kSkip), vrt::Builtin_mouse_check_button(0) ? 1 : 0);
}

// The label of a shown row: 1 to 16 passes by its reveal angle.
void DrawLabel(Self self, uint32_t row, double height) {
    Tmp reveal = Element(Var(self, kReveal), row);
    Tmp label = Element(Var(self, kLabels), row);
    const ScriptString text = vrt::StringOf(label);
    SetInt(Var(self, kPass), 0);
    // The pass count follows the sine of the angle: 1 at 0 degrees, 12 at 45 (the loop rounds 10.6
    // + 1 up), 16 at 90, then down again towards 180.
    for (int32_t p = 0; p < vrt::Builtin_abs(Builtin_lengthdir_y(15, reveal->ToReal())) + 1; ++p) {
        const double pass = Var(self, kPass).ToReal();
        const ColorValue a = Builtin_merge_color(Colour(B().c_purple), Colour(B().c_fuchsia),
                                                 0.5 - Builtin_lengthdir_y(0.5, Phase(self) * 8 + row * 25));
        const ColorValue b = Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow),
                                                 0.25 - Builtin_lengthdir_y(0.25, Phase(self) * 12 + row * 25));
        vrt::Builtin_draw_set_color(Builtin_merge_color(a, b, 0.5 - Builtin_lengthdir_x(0.5, pass * 11.25)));
        SetReal(Var(self, kSwing), (64 + row * 16.0 - height / 2) * 0.25);
        // w grows from 0 at pass 0 to about 89 at pass 15, so later passes lie further from the
        // row's line and are larger, up to 1.25 by 2. With a height of 272, row 0 swings by (64 -
        // 136) * 0.25 = -18, upwards; rows below the middle swing down.
        const double w = 45 - Builtin_lengthdir_x(45, pass * 11.25);
        vrt::Builtin_draw_text_transformed(Var(self, kLabelX).ToReal(),
                                           64 + row * 16.0 - Builtin_lengthdir_y(Var(self, kSwing).ToReal(), w), text,
                                           vrt::Builtin_abs(Builtin_lengthdir_y(0.25, w)) + 1,
                                           vrt::Builtin_abs(Builtin_lengthdir_y(1, w)) + 1, 0);
        AddInt(Var(self, kPass), 1);
    }
}

// A row that is in: skipped to its value or counted up (strict thresholds),
// its value drawn three times, and the next row started once it is reached.
void CountRow(Self self, uint32_t row, double width) {
    Tmp shown = Element(Var(self, kShown), row);
    Tmp target = Element(Var(self, kTargets), row);
    if (Truth(Var(self, kSkip))) Set(shown, target);
    {
        // The increments shrink near the target, so counting can't overshoot. From 0 to 250 it
        // goes to 100, by tens to 150, by fives to 245, then straight to 250: 26 steps. A target
        // of 5 or less is set at once.
        Tmp less200 = Box(MinusInt(target, 200));
        Tmp less100 = Box(MinusInt(target, 100));
        Tmp less5 = Box(MinusInt(target, 5));
        if (Less(shown, less200)) AddInt(shown, 100);
        else if (Less(shown, less100)) AddInt(shown, 10);
        else if (Less(shown, less5)) AddInt(shown, 5);
        else Set(shown, target);
    }
    // Right alignment keeps the number's right edge still while digits are added. Centring is
    // restored below because the next label is placed by its centre.
    vrt::Builtin_draw_set_halign(2);
    const ScriptString value = vrt::Builtin_string(&shown.handle());
    const double right = width - 70 * Var(self, kScale).ToReal(), y = 64 + row * 16.0;
    const double glow = Builtin_lengthdir_x(0.35, Phase(self) * 24) + 0.35;
    // glow swings between 0 and 0.7. The two shaded copies are drawn first, offset by 4 and 2, so
    // the white one ends on top.
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_teal), Colour(B().c_black), glow));
    vrt::Builtin_draw_text_transformed(right + 4, y, value, 1, 1, 0);
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_teal), glow));
    vrt::Builtin_draw_text_transformed(right + 2, y, value, 1, 1, 0);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text_transformed(right, y, value, 1, 1, 0);
    vrt::Builtin_draw_set_halign(1);
    // Only the row named by variable 98 may raise it: finished rows still equal their targets on
    // later steps and would otherwise raise it again.
    if (EqInt(Var(self, kCounting), static_cast<int32_t>(row)) && Equal(shown, target)) AddInt(Var(self, kCounting), 1);
}

// Reuses variable 46 as its pass counter, so it must run after the row loop, which takes its row
// from the same variable.
void DrawTotal(Self self, double width, double height) {
    if (LtInt(Var(self, kFade), 1)) AddReal(Var(self, kFade), 0.025);
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
    SetInt(Var(self, kRow), 0);
    // Gives 1 to 11 passes: a value of 4.2 draws 5, and the negative half of the cosine is held at
    // 1.
    SetReal(Var(self, kTotalPasses), Builtin_lengthdir_x(11, Phase(self) * 15));
    if (LtInt(Var(self, kTotalPasses), 1)) SetInt(Var(self, kTotalPasses), 1);
    // Only the digits of the target text count, so words and separators around the number drop
    // out. Reaching the goal exactly already gives lime.
    const double goal = vrt::Builtin_real(vrt::Builtin_string_digits(vrt::StringOf(Var(self, kTargetText))));
    Var(self, kTotalColour).AssignColor(LtReal(Global(105), goal) ? Colour(B().c_red) : Colour(B().c_lime));
    const ScriptString line = vrt::Builtin_string(&GlobalHandle(105)) + vrt::StringOf(Var(self, kTargetText));
    for (int32_t k = 0; k < Var(self, kTotalPasses).ToReal(); ++k) {
        const double pass = Var(self, kRow).ToReal();
        vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(Var(self, kTotalColour)), Colour(B().c_white),
                                                        0.5 - Builtin_lengthdir_x(0.5, pass * 16)));
        vrt::Builtin_draw_text_transformed(width / 2, height - 64, line, 0.65 + pass * 0.005, 1 + pass * 0.05,
                                           Builtin_lengthdir_x(4, Phase(self) * 8));
        AddInt(Var(self, kRow), 1);
    }
}

}  // namespace

namespace handlers {

void Object138_Step(Self self, Self other) {
    ReadInput(self, other);
    RunScript(scripts::RunStoreCallbacks, self, other);
    menu_step::PrepareLayer();
    const double width = slice::View0Real(B().view_wview), height = slice::View0Real(B().view_hview);
    // Must precede the label measuring below, since string widths depend on the current font.
    vrt::Builtin_draw_set_font(Font<0>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    SetInt(Var(self, kRow), 0);
    // Scales the side margins: at a view width of 800 the scale is 0.5 and the left margin 30
    // instead of 60.
    SetReal(Var(self, kScale), 400 / width);
    for (uint32_t n = 0; n < kRows; ++n) {
        const uint32_t row = static_cast<uint32_t>(Var(self, kRow).ToInt());
        {
            Tmp label = Element(Var(self, kLabels), row);
            SetReal(Var(self, kLabelX), 60 * Var(self, kScale).ToReal() + 0.5 * vrt::Builtin_string_width(vrt::StringOf(label)));
        }
        // Variable 98 can rise inside this loop, so a row may start turning in the very step its
        // predecessor finishes.
        if (row < static_cast<uint32_t>(Var(self, kCounting).ToInt() + 1)) {
            DrawLabel(self, row, height);
            Tmp reveal = Element(Var(self, kReveal), row);
            if (LtInt(reveal, 180)) {
                // Turns by 4 degrees a step, or 6 + 4 = 10 while skipping: 45 steps from 0, or 18.
                // A mix can end past 180, such as 176 + 10 = 186.
                Tmp turn = Box(TimesInt(Var(self, kSkip), 6));
                Tmp step = Box(PlusInt(turn, 4));
                Add(reveal, step);
            } else {
                CountRow(self, row, width);
            }
        }
        AddInt(Var(self, kRow), 1);
    }
    {
        Tmp shown = Element(Var(self, kShown), 5u);
        Tmp target = Element(Var(self, kTargets), 5u);
        if (Equal(shown, target)) DrawTotal(self, width, height);
    }
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
