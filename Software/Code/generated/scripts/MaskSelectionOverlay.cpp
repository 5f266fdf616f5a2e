// The mask-selection screen over the level: letterbox bars, the side panel
// sliding in from the left, the list of masks (locked ones black), the
// selected mask enlarged and swaying, a subtractive vignette, and the
// selected mask's name and description; it runs the menu's opening and
// closing animation and destroys the menu once the closing has run out.
// Every menu instance (object 137) is drawn completely before the next.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// Slots of the menu instance.
constexpr int32_t kFrame = 43, kSelected = 62, kPhase = 79, kEntryColour = 102, kNames = 144, kCount = 147;
// These slots carry the animation from one draw to the next: kScroll is the y of the list's top,
// kFall its falling speed while closing, and kSlide moves the panel, the vignette and the name
// together.
constexpr int32_t kOffset = 152, kDescriptions = 191, kSlide = 221, kBars = 257, kScroll = 321, kFall = 459;
constexpr int32_t kSelectedOffset = 503;

const ColorValue& C(ValueHandle& constant) { return Colour(constant); }
double R(Self m, int32_t slot) { return Var(m, slot).ToReal(); }

void SpriteExt(Self m, double frame, double x, double y, double scale, double angle, const ColorValue& colour,
               double alpha) {
    const vrt::SpriteHandle* sprite = Var(m, vrt::kVarSpriteIndex).ToSpriteHandle();
    vrt::Builtin_draw_sprite_ext(sprite, static_cast<int32_t>(frame), x, y, scale, scale, angle, colour, alpha);
}

// Element i of the unlock flags (global 147).
Tmp Unlock(ScriptValueInterface& index) { return Element(Global(147), index); }

void Corners(double x1, double y1, double x2, double y2, const ColorValue& c1, const ColorValue& c2,
             const ColorValue& c3, const ColorValue& c4) {
    vrt::Builtin_draw_rectangle_color(x1, y1, x2, y2, c1, c2, c3, c4, false);
}

// Drawing and animation are interleaved, so the order counts: a slot changed halfway already
// affects what is drawn after it. Phase 1 opens the menu and phase 0 closes it.
void DrawMenu(Self m) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    const double w = slice::View0Real(b.view_wview), h = slice::View0Real(b.view_hview);
    // The clock of all the swaying and colour cycling; it advances once per draw, so their pace
    // follows the drawing rate.
    AddInt(Var(m, kFrame), 1);
    const double t = R(m, kFrame);
    vrt::Builtin_draw_set_color(C(b.c_black));
    vrt::Builtin_draw_rectangle(-1, -1, w + 1, 2 * R(m, kBars), false);
    vrt::Builtin_draw_rectangle(-1, h + 1, w + 1, h - 2 * R(m, kBars), false);
    // lengthdir_x(0.5, angle) + 0.5 swings between 0 and 1, a full blend. The red share uses 0.25
    // and so stays between 0 and 0.5.
    ColorValue a = Builtin_merge_color(
        Builtin_merge_color(C(b.c_orange), C(b.c_yellow), Builtin_lengthdir_x(0.5, t * 1.6436) + 0.5), C(b.c_red),
        Builtin_lengthdir_y(0.25, t * 2.3234) + 0.25);
    ColorValue bb = Builtin_merge_color(
        Builtin_merge_color(C(b.c_fuchsia), C(b.c_purple), Builtin_lengthdir_x(0.5, t * 2.55) + 0.5), C(b.c_maroon),
        Builtin_lengthdir_x(0.4, t * 1.567) + 0.4);
    {
        const double p = R(m, kSlide);
        // At slide 32 the panel spans x 48 to 112, centred on the list at x 80; at slide 0 it
        // spans -80 to -16, left of the view.
        Corners(4 * p - 80, -2, 4 * p - 16, h + 2, a, bb, bb, a);
        const vrt::SpriteHandle* edge = Sprite<183>().value().ToSpriteHandle();
        vrt::Builtin_draw_sprite(edge, 0, 4 * p - 80, 0);
        vrt::Builtin_draw_sprite(edge, 0, 4 * p - 16, 0);
    }
    if (EqInt(Var(m, kPhase), 1)) {
        // The panel comes in first, 8 per draw; the list starts to scroll once the slide has
        // reached 32.
        if (LtInt(Var(m, kSlide), 32)) {
            AddInt(Var(m, kSlide), 8);
        } else {
            // Entries above the selected one take 80 pixels each, so this brings the selection to
            // the middle. With h = 270 and entry 2 selected the target is 135 - 160 = -25.
            Tmp target = Real(h / 2 - R(m, kSelected) * 80);
            Tmp gap = Box(Minus(target, Var(m, kScroll)));
            // A tenth of the remaining gap per draw, so the scroll slows down as it nears the
            // target.
            Tmp ease = Box(TimesReal(gap, 0.1));
            Add(Var(m, kScroll), ease);
        }
    }
    // The list: one entry per mask while fewer than the count are handled.
    SetInt(Var(m, kOffset), 0);
    for (int32_t i = 0;; ++i) {
        if (!IntLt(i, Var(m, kCount))) break;
        const double o = R(m, kOffset), s = R(m, kScroll);
        const bool selected = EqInt(Var(m, kSelected), i);
        // The selected entry gets just its shadow inside the loop; its picture follows after the
        // loop and so lies over its neighbours.
        if (selected)
            SpriteExt(m, i, 81, s + o + 22, 1.5, Builtin_lengthdir_x(5, o * 1.765 + t * 2), C(b.c_black), 0.5);
        else
            SpriteExt(m, i, 81, s + o + 2, 1, 0, C(b.c_black), 0.5);
        Var(m, kEntryColour).AssignColor(C(b.c_ltgray));
        Tmp index = Int(i);
        {
            Tmp flag = Unlock(index);
            if (EqInt(flag, 0)) Var(m, kEntryColour).AssignColor(C(b.c_black));
        }
        if (selected) {
            // Kept because kOffset runs on to the end of the list before the enlarged picture is
            // drawn.
            Set(Var(m, kSelectedOffset), Var(m, kOffset));
        } else {
            SpriteExt(m, i, 80, s + o, 1, 0, Colour(Var(m, kEntryColour)), 1);
        }
        // The enlarged entry takes 120 pixels instead of 80. With five masks and entry 2 selected
        // the offsets are 0, 80, 160, 280 and 360, and kOffset ends at 440.
        if (selected) AddReal(Var(m, kOffset), 120.0);
        else AddInt(Var(m, kOffset), 80);
    }
    {
        // The flag is read again because kEntryColour now holds the colour of the last entry in
        // the list.
        Tmp flag = Unlock(Var(m, kSelected));
        Var(m, kEntryColour).AssignColor(EqInt(flag, 0) ? C(b.c_black) : C(b.c_white));
    }
    // The angle's phase is the list's whole height, not the selected entry's
    // offset that its shadow used.
    SpriteExt(m, R(m, kSelected), 80, R(m, kScroll) + R(m, kSelectedOffset) + 20, 1.5,
              Builtin_lengthdir_x(5, R(m, kOffset) * 1.765 + t * 2), Colour(Var(m, kEntryColour)), 1);
    // Closing runs in stages, one branch per draw: the list falls ever faster past the room's
    // height, the panel slides out, the bars shrink, and the draw after that destroys the menu.
    if (EqInt(Var(m, kPhase), 0)) {
        if (RealGt(slice::RoomHeight() + 40, Var(m, kScroll))) {
            Add(Var(m, kScroll), Var(m, kFall));
            // The limit drops as the view widens, so that the name also leaves on the right. For w
            // = 400 it is 0; for w = 480 it is -6.4, and steps of 2 stop at -8, where the name's x
            // is 510.
            AddReal(Var(m, kFall), 0.5);
        } else if (RealLt(32 - 32 * (w / 400), Var(m, kSlide))) {
            SubInt(Var(m, kSlide), 2);
        } else if (GtInt(Var(m, kBars), 0)) {
            SubInt(Var(m, kBars), 2);
        } else {
            Destroy(m);
        }
    }
    vrt::Builtin_draw_set_blend_mode(2);
    {
        const double p = R(m, kSlide);
        // A new random depth per draw makes the top and bottom bands flicker by up to 4 pixels,
        // each on its own.
        const double r1 = Random(4);
        Corners(-1, -1, w + 1, p + r1, C(b.c_white), C(b.c_white), C(b.c_black), C(b.c_black));
        const double r2 = Random(4);
        Corners(-1, h + 1, w + 1, h - p - r2, C(b.c_black), C(b.c_black), C(b.c_white), C(b.c_white));
        Corners(w - 7 * p, h + 1, w + 1, -2, C(b.c_black), C(b.c_white), C(b.c_white), C(b.c_black));
    }
    // The two text colours swap aqua and white in opposite phase; at 4 degrees per draw a cycle
    // takes 90 draws.
    const double amount = Builtin_lengthdir_x(0.5, t * 4) + 0.5;
    a = Builtin_merge_color(C(b.c_aqua), C(b.c_white), amount);
    bb = Builtin_merge_color(C(b.c_white), C(b.c_aqua), amount);
    // Back to mode 0 before the text, which would otherwise be blended like the vignette.
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_font(Font<49>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_color(C(b.c_black));
    Tmp name = Element(Var(m, kNames), Var(m, kSelected));
    const ScriptString& text = vrt::StringOf(name);
    // The name moves against the panel, 9 pixels per unit of slide: x is 438 at slide 0 and 150 at
    // slide 32.
    const double x = 438 - 9 * R(m, kSlide), y = h / 2 + 12;
    // The offsets of 2 to the right and below leave a black rim around the coloured copy that is
    // drawn at (1, 1).
    const double outline[][2] = {{x - 1, y}, {x + 1, y}, {x + 2, y}, {x, y - 1}, {x, y + 1}, {x, y + 2}};
    for (const auto& at : outline) vrt::Builtin_draw_text(at[0], at[1], text);
    vrt::Builtin_draw_set_color(a);
    vrt::Builtin_draw_text(x + 1, y + 1, text);
    vrt::Builtin_draw_set_color(bb);
    vrt::Builtin_draw_text(x, y, text);
    Tmp flag = Unlock(Var(m, kSelected));
    // A locked mask still shows its name but not its description. The flag must be exactly 1 here,
    // whereas the colours above just test for 0.
    if (!EqInt(flag, 1)) return;
    vrt::Builtin_draw_set_font(Font<22>().value().GetFont());
    vrt::Builtin_draw_set_color(C(b.c_black));
    Tmp description = Element(Var(m, kDescriptions), Var(m, kSelected));
    const ScriptString upper = vrt::Builtin_string_upper(vrt::StringOf(description));
    vrt::Builtin_draw_text(x + 2, h / 2 + 30, upper);
    vrt::Builtin_draw_set_color(C(b.c_white));
    vrt::Builtin_draw_text(x + 1, h / 2 + 29, upper);
}

}  // namespace

namespace scripts {

void DrawMaskSelectionOverlay(Self self, Self /*other*/, const Args& /*args*/) {
    // While global 691 is not 0 the animation stands still too, since DrawMenu is what advances
    // it.
    if (!EqInt(Global(691), 0)) return;
    WithObject(Object<137>(), self, [](Self menu, Self) { DrawMenu(menu); });
}

}  // namespace scripts
}  // namespace vgame
