/*
 * Draws a title card's pulsing title and then its name, whose letters light up and streak as a
 * moving point passes them. Step runs Title first, so the title pulses on the previous step's
 * sweep, then advances the sweep and calls Letter once per character. Letter works as a cursor
 * over the card's own variables: it moves on the pen and letter index that Step has reset, so its
 * calls must run in order. The settle and reached arrays carry over from step to step.
 */
#include "TitleSweep.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame::title_sweep {
namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::ColorValue;

constexpr int32_t kSweep = 228, kLetter = 46, kPen = 127, kGlyph = 332, kWave = 384, kCopies = 129, kCopy = 132,
                  kStreakDirection = 136, kSettle = 64, kReached = 79;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

ColorValue Merge(const Blend& blend, double amount) {
    return vrt::Builtin_merge_color(Colour(B().*blend.from), Colour(B().*blend.to), amount);
}

const ScriptString& Name() { return vrt::StringOf(Global(100)); }

// The draw flag is tested only here, after callers have worked out their colours, so random
// numbers are used up alike either way.
void Text(bool draw, const ColorValue& colour, double x, double y, const ScriptString& text) {
    if (!draw) return;
    vrt::Builtin_draw_set_color(colour);
    vrt::Builtin_draw_text(x, y, text);
}

void Title(Self self, const Card& card, bool draw) {
    vrt::Builtin_draw_set_font(card.titleFont.value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const Blend pulse{&vrt::BuiltinGlobals::c_white, &vrt::BuiltinGlobals::c_black};
    const double sweep = Var(self, kSweep).ToReal();
    // Both amounts stay within 0 to 1, a quarter cycle apart: at sweep 45 the doubled angle is 90,
    // making this copy white and the next mid-grey.
    Text(draw, Merge(pulse, Builtin_lengthdir_y(0.5, sweep * 2) + 0.5), X(self) + 1, Y(self) - 35, vrt::StringOf(Global(577)));
    Text(draw, Merge(pulse, Builtin_lengthdir_x(0.5, sweep * 2) + 0.5), X(self), Y(self) - 36, vrt::StringOf(Global(577)));
}

void Letter(Self self, const Card& card, bool draw) {
    // String positions start at 1, the letter index at 0.
    Var(self, kGlyph).AssignString(vrt::Builtin_string_copy(Name(), Var(self, kLetter).ToInt() + 1, 1));
    const double m = Builtin_lengthdir_x(0.5, Var(self, kPen).ToReal() * 0.25 - Var(self, kSweep).ToReal() * 1.5);
    const ColorValue high = Merge(card.waveHigh, Random(1));
    const ColorValue low = Merge(card.waveLow, Random(1));
    Var(self, kWave).AssignColor(vrt::Builtin_merge_color(low, high, 0.5 - m));
    const double letterX = X(self) + Var(self, kPen).ToReal();
    const double sweep = Var(self, kSweep).ToReal();
    // The points share a y, so only horizontal distance counts: 40 pixels gives 11 copies, 150
    // gives 0, which is raised to 1 below.
    SetInt(Var(self, kCopies), vrt::Builtin_round(vrt::Builtin_point_distance(sweep, Y(self), letterX, Y(self)) * -0.1 + 15));
    Tmp settle = Element(Var(self, kSettle), Var(self, kLetter));
    Tmp reached = Element(Var(self, kReached), Var(self, kLetter));
    if (LtInt(Var(self, kCopies), 1)) {
        SetInt(Var(self, kCopies), 1);
        if (LtInt(settle, 1)) AddReal(settle, 0.025);
    } else {
        SetInt(settle, 0);
        // Nothing here clears this again, so a letter once reached stays visible.
        SetInt(reached, 1);
    }
    // Measured from 64 pixels under the sweep, so the streak leans away from it; a sweep right
    // below the letter gives 90, straight up.
    SetReal(Var(self, kStreakDirection), vrt::Builtin_point_direction(sweep, Y(self) + 64, letterX, Y(self)));
    if (EqInt(reached, 1)) {
        SetInt(Var(self, kCopy), 0);
        // Bounded by variable 129, read before each copy (15 at most).
        for (int32_t drawn = 0; IntLt(drawn, Var(self, kCopies)); ++drawn) {
            const double copy = Var(self, kCopy).ToReal();
            ColorValue colour;
            if (GtInt(Var(self, kCopies), 1)) {
                colour = Merge(card.streak, copy * (1.0 / 15));
            } else {
                const ColorValue flicker = Merge(card.flicker, Random(1));
                // Settle 0 shows pure flicker, settle 1 the wave colour alone.
                colour = vrt::Builtin_merge_color(flicker, Colour(Var(self, kWave)), settle->ToReal());
            }
            const double direction = Var(self, kStreakDirection).ToReal();
            Text(draw, colour, X(self) + Var(self, kPen).ToReal() + Builtin_lengthdir_x(copy, direction),
                 Y(self) + Builtin_lengthdir_y(copy, direction), vrt::StringOf(Var(self, kGlyph)));
            AddInt(Var(self, kCopy), 1);
        }
    }
    // Letters not yet reached move the pen too, so the later ones keep their places.
    AddReal(Var(self, kPen), vrt::Builtin_string_width(vrt::StringOf(Var(self, kGlyph))));
    AddInt(Var(self, kLetter), 1);
}

}  // namespace

void Step(Self self, const Card& card, bool draw) {
    Title(self, card, draw);
    // Set before the name is measured, as widths depend on the current font.
    vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
    SetInt(Var(self, kLetter), 0);
    AddInt(Var(self, kSweep), 3);
    SetReal(Var(self, kPen), vrt::Builtin_string_width(Name()) * -0.5);
    vrt::Builtin_draw_set_halign(0);
    // One pass per letter, the length read again after each pass.
    for (int32_t pass = 0; pass < vrt::Builtin_string_length(Name()); ++pass) Letter(self, card, draw);
}

}  // namespace vgame::title_sweep
