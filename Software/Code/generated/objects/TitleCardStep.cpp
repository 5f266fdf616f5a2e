// The level title card's step (object 96): the level's title (global 577)
// pulsing between white and black, and its name (global 100) revealed letter
// by letter by a sweep moving 3 pixels a step, painted afresh each step into
// the layer surface of global 75.
#include "MenuStep.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
// Paints a title card afresh on each step: a pulsing title, then a name uncovered by a sweep
// travelling to the right. The step prepares the layer, draws the title, resets the letter index
// and pen, and runs one pass per character, each pass moving pen and index on for the next. Only
// the sweep position and the per-letter fade and reached entries carry meaning from one step to
// the next. The surface target is reset last, after all drawing.
void Object96_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// Instance variable numbers; kFadeIn and kReached are arrays indexed by the letter, the rest
// single values.
constexpr int32_t kSweep = 228, kLetter = 46, kPen = 127, kGlyph = 332, kSettled = 384, kStreak = 129,
                  kCopy = 132, kStreakDirection = 136, kFadeIn = 64, kReached = 79;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// The sweep angle is doubled, so 3 units a step turn the pulse by 6 degrees, 60 steps a cycle. The
// two copies use sine and cosine and so are never at the same extreme together.
void DrawTitle(Self self) {
    vrt::Builtin_draw_set_font(Font<49>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString title = vrt::StringOf(Global(577));
    const double sweep = Var(self, kSweep).ToReal();
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_black), 0.5 + Builtin_lengthdir_y(0.5, 2 * sweep)));
    vrt::Builtin_draw_text(X(self) + 1, Y(self) - 35, title);
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_black), 0.5 + Builtin_lengthdir_x(0.5, 2 * sweep)));
    vrt::Builtin_draw_text(X(self), Y(self) - 36, title);
}

// One letter of the name: its settled colour, its streak by the distance
// from the sweep, the fade-in and reveal, and its copies once revealed.
void DrawLetter(Self self, const ScriptString& name) {
    // The index counts from 0 while string_copy counts from 1, hence the + 1 below.
    const int32_t at = Var(self, kLetter).ToInt();
    Var(self, kGlyph).AssignString(vrt::Builtin_string_copy(name, at + 1, 1));
    const double r1 = Random(1);
    const double r2 = Random(1);
    const ColorValue a = Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), r1);
    const ColorValue b = Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), r2);
    const double s = Builtin_lengthdir_x(0.5, 0.25 * Var(self, kPen).ToReal() - 1.5 * Var(self, kSweep).ToReal());
    // The amount covers 0 to 1, so the colour travels the whole way between the dark and the
    // bright blend, shifting 0.25 degrees per pixel along the name and 4.5 degrees per step.
    Var(self, kSettled).AssignColor(Builtin_merge_color(b, a, 0.5 - s));
    const double left = X(self) + Var(self, kPen).ToReal();
    const double d = vrt::Builtin_abs(left - Var(self, kSweep).ToReal());
    SetInt(Var(self, kStreak), vrt::Builtin_round(d * -0.1 + 15));
    Tmp fade = Element(Var(self, kFadeIn), Var(self, kLetter));
    Tmp reached = Element(Var(self, kReached), Var(self, kLetter));
    // A sweep 100 pixels away gives 5 copies, 150 away gives 0. Zero or less is raised to a single
    // copy and the fade gains 0.025, full after about 40 steps; a nearer sweep clears the fade and
    // marks the letter reached.
    if (LtInt(Var(self, kStreak), 1)) {
        SetInt(Var(self, kStreak), 1);
        if (LtInt(fade, 1)) AddReal(fade, 0.025);
    } else {
        SetInt(fade, 0);
        SetInt(reached, 1);
    }
    SetReal(Var(self, kStreakDirection), vrt::Builtin_point_direction(Var(self, kSweep).ToReal(), Y(self) + 64, left, Y(self)));
    if (EqInt(reached, 1)) {
        SetInt(Var(self, kCopy), 0);
        const ScriptString glyph = vrt::StringOf(Var(self, kGlyph));
        // The copy count can be taken once, as the loop leaves the streak alone. Copy 0 sits on
        // the letter's place and each further one lies a pixel farther out and nearer to white.
        for (int32_t n = 0, copies = Var(self, kStreak).ToInt(); n < copies; ++n) {
            const double copy = Var(self, kCopy).ToReal();
            if (GtInt(Var(self, kStreak), 1)) {
                vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_white), copy * (1.0 / 15)));
            } else {
                const ColorValue flicker = Builtin_merge_color(Colour(B().c_orange), Colour(B().c_maroon), Random(1));
                // With the fade at 0 the flicker shows alone; as it nears 1 the settled colour
                // takes over.
                vrt::Builtin_draw_set_color(Builtin_merge_color(flicker, Colour(Var(self, kSettled)), fade->ToReal()));
            }
            const double direction = Var(self, kStreakDirection).ToReal();
            vrt::Builtin_draw_text(X(self) + Var(self, kPen).ToReal() + Builtin_lengthdir_x(copy, direction),
                                   Y(self) + Builtin_lengthdir_y(copy, direction), glyph);
            AddInt(Var(self, kCopy), 1);
        }
    }
    // Measured in the font set by the step, and added for letters not yet reached too, so the gaps
    // stay open for them.
    AddReal(Var(self, kPen), vrt::Builtin_string_width(vrt::StringOf(Var(self, kGlyph))));
    AddInt(Var(self, kLetter), 1);
}

}  // namespace

namespace handlers {

void Object96_Step(Self self, Self other) {
    menu_step::PrepareLayer();
    DrawTitle(self);
    vrt::Builtin_draw_set_font(Font<6>().value().GetFont());
    SetInt(Var(self, kLetter), 0);
    // Moved after the title and before the letters, so the title pulses with the previous
    // position.
    AddInt(Var(self, kSweep), 3);
    const ScriptString name = vrt::StringOf(Global(100));
    // Starts the pen half the name's width to the left, which centres the left-aligned letters on
    // the instance. An empty name gives no passes and leaves just the title.
    SetReal(Var(self, kPen), -0.5 * vrt::Builtin_string_width(name));
    vrt::Builtin_draw_set_halign(0);
    // One pass per character, the length read again after each pass.
    for (int32_t pass = 0; pass < vrt::Builtin_string_length(vrt::StringOf(Global(100))); ++pass) DrawLetter(self, name);
    vrt::Builtin_surface_reset_target();
    (void)other;
}

}  // namespace handlers
}  // namespace vgame
