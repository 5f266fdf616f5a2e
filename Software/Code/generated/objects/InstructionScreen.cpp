// Object 198, the controls and instructions screen: the page texts rebuilt
// when the control scheme changes, the controller's close and page turns (one
// action per press), the player's own left and right keys routed to the page
// keys, the key names written into pages 0 and 16, and the current page
// drawn into the layer surface of global 75 (a pulsing extruded title over
// the main and second texts). Without a surface there only the drawing calls
// are skipped.

#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"

namespace vgame::handlers {

namespace {

// These numbers index the instance's variable table through Var. KeyCaptureScreen.cpp uses the
// same 62, 143 and 297 for the same object, so a number changed here alone would make this screen
// draw from a variable its key handlers don't write.
constexpr int32_t kPage = 62, kRebinding = 297, kTitles = 143, kMainTexts = 159, kSecondTexts = 222;
constexpr int32_t kPhase = 43, kLayers = 172, kLayer = 46;

// An empty handle after MakeText becomes an empty string, so callers can compare or draw the
// result without a check of their own.
ScriptString Text(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return text.handle().IsEmpty() ? ScriptString() : vrt::StringOf(*text.handle().value);
}
// The handle must already hold a colour value, because both pointers are dereferenced directly.
const vrt::ColorValue& Colour(ValueHandle& constant) { return *constant.value->GetColor(); }

// One press acts once: the input with its latch variable.
void Edge(Self self, bool input, int32_t latch, StatementScript action, Self other) {
    // Releasing the input rearms the latch. An input held for 30 steps therefore runs the action
    // on the first step and is ignored on the other 29, until one step sees it up.
    if (!input) {
        SetInt(Var(self, latch), 0);
        return;
    }
    if (!EqInt(Var(self, latch), 0)) return;
    SetInt(Var(self, latch), 1);
    RunScript(action, self, other);
}

// Adapts a script that returns a script value to the plain bool that Edge takes as its input.
bool ValueScriptTrue(ValueScript script, Self self, Self other) {
    Tmp r = CallScript(script, self, other);
    return Truth(r);
}

// Lets a rebound key turn pages by raising the key press event (type 9) of the fixed letter. With
// "J" in global 16, pressing J runs the handler for 'A', which is TurnPage backwards. When the
// global already holds "A", both the real key event and this one arrive, but the first sets
// variable 61 to 3 and the second is turned away by it.
void PageKey(Self self, Self other, int32_t global, int32_t key) {
    if (!vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(global))))) return;
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), caller.handle(), 9, key);
}

// The page's text at `array`[62].
ScriptString PageText(Self self, int32_t array) {
    // The page number selects the element, so the arrays must hold an entry for each page from 0
    // to 16.
    Tmp t = Element(Var(self, array), Var(self, kPage));
    return vrt::StringOf(t);
}

// Updates the title's layer counters first, then draws title, main text and second text in that
// order. It reads the phase in variable 43 but doesn't advance it.
void DrawPage(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    vrt::SurfaceHandle* surface = Global(75).GetSurface();
    // Without a surface only the drawing calls are skipped: the counters the
    // draw handler reads (266, the layer count 172, the layer 46) still move.
    const bool drawing = surface != nullptr && vrt::Builtin_surface_exists(surface);
    // All positions below are fractions of view 0, so the layout follows the view size.
    const double w = View0(g.view_wview)->ToReal(), h = View0(g.view_hview)->ToReal();
    if (drawing) {
        vrt::Builtin_surface_set_target(surface);
        // Clearing with alpha 0 leaves the surface transparent wherever no text is drawn.
        vrt::Builtin_draw_clear_alpha(Colour(g.c_black), 0);
    }
    AddReal(Var(self, 266), 0.5);
    if (drawing) {
        vrt::Builtin_draw_set_font(Font<3>().value().GetFont());
        vrt::Builtin_draw_set_halign(1);
        vrt::Builtin_draw_set_valign(1);
    }
    const double phase = Var(self, kPhase).ToReal();
    // lengthdir_x(15, a) is 15 times the cosine of a, so the count swings between -8 and 22 and
    // the two clamps below keep it within 1 to 22. Phase 0 gives 22 layers; phase 12 is 180
    // degrees, giving -8, which becomes 1.
    SetReal(Var(self, kLayers), 7 + vrt::Builtin_lengthdir_x(15, phase * 15));
    if (LtInt(Var(self, kLayers), 1)) SetInt(Var(self, kLayers), 1);
    if (GtInt(Var(self, kLayers), 22)) SetInt(Var(self, kLayers), 22);
    SetInt(Var(self, kLayer), 0);
    const ScriptString title = PageText(self, kTitles);
    // The count may be fractional: 7.5 layers means k runs from 0 to 7, eight passes.
    for (int32_t k = 0; IntLt(k, Var(self, kLayers)); ++k) {
        const double layer = Var(self, kLayer).ToReal();
        if (drawing) {
            const vrt::ColorValue tint = vrt::Builtin_merge_color(
                Colour(g.c_lime), Colour(g.c_yellow), 0.5 + vrt::Builtin_lengthdir_x(0.5, phase * 3.232));
            // Higher layers are whiter: layer 0 has the plain tint and layer 21 is 21/22 white.
            vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(tint, Colour(g.c_white), layer * (1.0 / 22)));
            // Each layer sits half a pixel higher and is 1% larger than the one before. Layer 21
            // is 10.5 pixels up at scale 1.21, and later layers cover earlier ones, which gives
            // the extruded look.
            vrt::Builtin_draw_text_transformed(w / 2, h * 0.28 - layer * 0.5, title, 1 + layer * 0.01, 1 + layer * 0.01,
                                               0);
        }
        AddInt(Var(self, kLayer), 1);
    }
    // No target was set in this case, so there is none to reset.
    if (!drawing) return;
    // Ranges from -0.5 to 0.5, which keeps the blend amounts 0.5 + pulse and 0.5 - pulse between 0
    // and 1.
    const double pulse = vrt::Builtin_lengthdir_x(0.5, phase * 16);
    const ScriptString main = PageText(self, kMainTexts);
    // Only the controller scheme uses the smaller font, and two texts are exempt. They are
    // compared by their localised content, not by page number.
    const bool smaller = EqInt(Global(19), 1) && main != Text(1698) && main != Text(1692);
    if (smaller) vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    const bool rebinding = EqInt(Var(self, kRebinding), 1);
    vrt::Builtin_draw_set_color(rebinding ? vrt::Builtin_merge_color(Colour(g.c_lime), Colour(g.c_white), 0.5 + pulse)
                                          : vrt::Builtin_merge_color(Colour(g.c_orange), Colour(g.c_white), 0.5 + pulse));
    vrt::Builtin_draw_text_transformed(w / 2 + 1, h * 0.67 + 1, main, 1, 1, 0);
    vrt::Builtin_draw_set_color(rebinding ? vrt::Builtin_merge_color(Colour(g.c_lime), Colour(g.c_white), 0.5 + pulse)
                                          : vrt::Builtin_merge_color(Colour(g.c_orange), Colour(g.c_white), 0.5 - pulse));
    vrt::Builtin_draw_text_transformed(w / 2, h * 0.67, main, 1, 1, 0);
    // The second text is drawn in font 3 whichever font the main text used.
    if (smaller) vrt::Builtin_draw_set_font(Font<3>().value().GetFont());
    const ScriptString second = PageText(self, kSecondTexts);
    // The copy one pixel right and down is drawn first, as a shadow. Its blend runs opposite to
    // the front copy's: at pulse 0.5 the shadow is white and the front is lime.
    vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(Colour(g.c_lime), Colour(g.c_white), 0.5 + pulse));
    vrt::Builtin_draw_text_transformed(w / 2 + 1, h * 0.75 + 1, second, 1, 1, 0);
    vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(Colour(g.c_lime), Colour(g.c_white), 0.5 - pulse));
    vrt::Builtin_draw_text_transformed(w / 2, h * 0.75, second, 1, 1, 0);
    // Pairs with the surface_set_target above; without it later drawing would still land in this
    // surface.
    vrt::Builtin_surface_reset_target();
}

}  // namespace

void Object198_Step(Self self, Self other) {
    if (self == nullptr) return;
    // Counts down the key delay that TurnPage checks. A turn made by PageKey below sets it to 3,
    // so the next two steps refuse a turn and the third accepts one.
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    // The rebuild runs on each step in which variable 175 differs from global 19.
    if (Differ(Var(self, 175), Global(19))) RunScript(scripts::BuildControlInstructionTexts, self, other);
    if (EqInt(Global(19), 1)) {
        Tmp number = Box(Global(621));
        Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, number);
        Tmp pad = Int(0);
        Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
        // Each input has its own latch (186, 295, 294), so holding one doesn't block the others.
        Edge(self, Truth(down), 186, scripts::CloseInstructionPages, other);
        Edge(self, ValueScriptTrue(scripts::ControllerMenuRight, self, other), 295, scripts::ShowNextInstructionPage,
             other);
        Edge(self, ValueScriptTrue(scripts::ControllerMenuLeft, self, other), 294,
             scripts::ShowPreviousInstructionPage, other);
    }
    // These calls are made under the controller scheme too, but TurnPage returns at once when
    // global 19 is 1.
    PageKey(self, other, 16, vrt::Builtin_ord(U"A"));
    PageKey(self, other, 17, vrt::Builtin_ord(U"D"));
    // The display names are copied afresh each step, so the replacements below change only the
    // copies and the globals keep the characters that PageKey looks up.
    for (int32_t slot : {14, 15, 16, 17}) Set(Var(self, slot), Global(slot));
    for (int32_t slot : {14, 15, 16, 17}) {
        ScriptString name = vrt::StringOf(Var(self, slot));
        // Captured keys are stored as the character of their key code, so the arrows arrive as
        // symbols: 37 (left) is %, 38 (up) is &, 39 (right) is ' and 40 (down) is (. Each symbol
        // is swapped for a localised text.
        name = vrt::Builtin_string_replace_all(name, U"&", Text(1619));
        name = vrt::Builtin_string_replace_all(name, U"%", Text(1621));
        name = vrt::Builtin_string_replace_all(name, U"'", Text(1622));
        name = vrt::Builtin_string_replace_all(name, U"(", Text(1620));
        SetString(Var(self, slot), name);
    }
    if (EqInt(Global(19), 0)) {
        auto named = [&](int32_t slot) { return vrt::StringOf(Var(self, slot)); };
        Tmp first = Element(Var(self, kMainTexts), 0u);
        // The order 14, 16, 15, 17 is the order in which the key capture fills these globals.
        SetString(first, named(14) + U", " + named(16) + U", " + named(15) + U", " + named(17));
        Tmp last = Element(Var(self, kMainTexts), 16u);
        Set(last, Global(18));
    }
    // Drawn last, so a page turn or a new key name shows in the same step.
    DrawPage(self);
}

}  // namespace vgame::handlers
