// The main menu's step (object 171): the controller's confirm (on release),
// back, up and down through their latches and the re-bound "W" and "S" keys
// into the menu scripts, the store pump, the opening and closing slide, and
// the title's typewriter reveal and the four items drawn into the layer
// surface of global 75.
#include "MenuStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {
// Each step turns input into menu scripts, moves the opening fraction and redraws the menu into
// the surface of global 75. Input comes first; then PrepareLayer makes that surface the drawing
// target until the reset at the end of the step. The pieces share self's numbered variables: 79 is
// the phase (1 is opening), 48 the opening fraction behind both the title's reveal and the items'
// slide, 46 the running character or item index and 132 the running layer. The menu_step functions
// work only on what they are passed and on globals, so the mask screens' steps call them too.
void Object171_Step(Self self, Self other);
}  // namespace handlers

namespace {

using controls::ButtonDown;
using menu_step::BoundKeys;
using menu_step::OnPress;
using slice::Colour;
using slice::SurfaceOf;
using slice::View0Real;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

void ReadController(Self self, Self other) {
    // Confirm acts on release.
    if (menu_step::ConfirmDown(self, other)) {
        SetInt(Var(self, 153), 1);
    } else {
        // Variable 153 still holds 1 only on the first step after the button was let go, so it
        // must be tested before the next line clears it.
        if (EqInt(Var(self, 153), 1)) RunScript(scripts::ListMenuConfirm, self, other);
        SetInt(Var(self, 153), 0);
    }
    bool back = ButtonDown(self, other, 6);
    if (!back) back = ButtonDown(self, other, Global(621));
    OnPress(self, other, back, 186, scripts::ListMenuBack);

    OnPress(self, other, menu_step::UpHeld(self, other), 231, scripts::ListMenuSelectPrevious);
    OnPress(self, other, menu_step::DownHeld(self, other), 232, scripts::ListMenuSelectNext);
}


void OpenOrClose(Self self) {
    if (EqInt(Var(self, 79), 1)) {
        if (LtInt(Var(self, 392), 180)) AddInt(Var(self, 392), 10);
    } else {
        // Outside the opening phase the angle is parked at its next starting point: with variable
        // 257 at 0 the next opening runs from 0, with 257 at 1 it starts at 180, fully open.
        Set(Var(self, 392), TimesInt(Var(self, 257), 180));
    }
    if (EqInt(Var(self, 79), 1)) {
        // Half a cosine wave eases the fraction from 0 to 1: angle 0 gives 0, 90 gives 0.5 and 180
        // gives 1. At 10 degrees a step that takes 18 steps.
        SetReal(Var(self, 48), 0.5 - Builtin_lengthdir_x(0.5, Var(self, 392).ToReal()));
    } else if (GtInt(Var(self, 48), 0)) {
        // Closing is linear, about 20 steps from fully open; object 799 can only be created on a
        // later step, once the fraction is no longer above 0.
        SubReal(Var(self, 48), 0.05);
    } else if (EqInt(Var(self, 79), 2) && !Exists(Object<799>())) {
        CreateAt(X(self), Y(self), Object<799>());
    }
}

// The title, revealed character by character with the opening fraction;
// each character drawn in 1 to 9 layers by the wave of variable 441.
void DrawTitle(Self self) {
    const double vw = View0Real(B().view_wview), vh = View0Real(B().view_hview);
    vrt::Builtin_draw_set_font(Font<1>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString title = vrt::StringOf(Var(self, 83));
    // The start is centred on the full title's width, not on the part revealed, so characters
    // already shown stay in place as more appear.
    SetReal(Var(self, 127), vw / 2 - vrt::Builtin_string_width(title) * 0.5);
    // The limit may be fractional: 10 characters at fraction 0.25 give 2.5, so three are drawn.
    for (int i = 0; i < vrt::Builtin_string_length(vrt::StringOf(Var(self, 83))) * Var(self, 48).ToReal(); ++i) {
        // String positions count from 1 while variable 46 counts from 0.
        SetString(Var(self, 123), vrt::Builtin_string_copy(vrt::StringOf(Var(self, 83)), Var(self, 46).ToInt() + 1, 1));
        SetInt(Var(self, 132), 0);
        // Neighbouring characters are 60 degrees apart on the wave. With variable 441 at 0 the
        // first character gets 9 layers and the fourth, at 180 degrees, gets 1.
        for (int k = 0; k < 5 + Builtin_lengthdir_x(4, Var(self, 441).ToReal() + Var(self, 46).ToReal() * 60); ++k) {
            const double layer = Var(self, 132).ToReal();
            vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_teal), Colour(B().c_white), layer * 0.1));
            vrt::Builtin_draw_text_transformed(Var(self, 127).ToReal(), vh * 0.35 - layer * 0.5,
                                               vrt::StringOf(Var(self, 123)), 1 + layer * 0.01, 1 + layer * 0.01, 0);
            AddInt(Var(self, 132), 1);
        }
        AddReal(Var(self, 127), vrt::Builtin_string_width(vrt::StringOf(Var(self, 123))));
        AddInt(Var(self, 46), 1);
    }
}

// The items slide in from alternate sides while opening and out to the
// opposite sides while closing.
void SlideOffset(Self self) {
    // Half of an odd index leaves a fraction of 0.5, half of an even one leaves none.
    const bool odd = vrt::Builtin_frac(Var(self, 46).ToReal() * 0.5) > 0;
    const bool opening = EqInt(Var(self, 79), 1);
    const double distance = Var(self, 208).ToReal();
    const double side = (odd == opening) ? distance : -distance;
    // The offset shrinks to 0 at fraction 1. With a distance of 260 and the menu half open, item 1
    // stands 130 to the right while opening and 130 to the left while closing.
    SetReal(Var(self, 74), (1 - Var(self, 48).ToReal()) * side);
}

void DrawItems(Self self) {
    const double vw = View0Real(B().view_wview), vh = View0Real(B().view_hview);
    vrt::Builtin_draw_set_font(Font<3>().value().GetFont());
    SetInt(Var(self, 46), 0);
    // The title leaves its last layer count here. One reset serves the whole list because only the
    // selected row counts layers.
    SetInt(Var(self, 132), 0);
    for (int pass = 0; pass < 4; ++pass) {
        Tmp label = Element(Var(self, 368), Var(self, 46));
        const ScriptString text = vrt::StringOf(label);
        const double row = vh / 2 + Var(self, 46).ToReal() * 20;
        if (Equal(Var(self, 62), Var(self, 46))) {
            // The selected row swells between 1 and 11 layers, each a pixel further right and
            // closer to white.
            SetReal(Var(self, 204), Builtin_lengthdir_x(5, Var(self, 43).ToReal() * 2) + 6);
            SlideOffset(self);
            for (int k = 0; IntLt(k, Var(self, 204)); ++k) {
                const double layer = Var(self, 132).ToReal();
                vrt::Builtin_draw_set_color(
                    Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), layer * 0.085));
                vrt::Builtin_draw_text(vw / 2 - 56 + layer + Var(self, 74).ToReal(), row, text);
                AddInt(Var(self, 132), 1);
            }
        } else {
            SlideOffset(self);
            const bool unavailable = (EqInt(Var(self, 56), 1) && EqInt(Var(self, 46), 1)) ||
                                     (EqInt(Var(self, 46), 2) && Equal(Global(618), Room<1>()));
            const vrt::ColorValue& tint = unavailable ? Colour(B().c_dkgray) : Colour(B().c_aqua);
            // The pulse goes to the blend as it is, negative values included.
            for (int copy = 1; copy >= 0; --copy) {
                SetReal(Var(self, 64), Builtin_lengthdir_x(0.5, Var(self, 43).ToReal() * 2));
                vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_white), tint, Var(self, 64).ToReal()));
                vrt::Builtin_draw_text(vw / 2 - 56 + copy + Var(self, 74).ToReal(), row + copy, text);
            }
        }
        AddInt(Var(self, 46), 1);
    }
}

}  // namespace

namespace handlers {

void Object171_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    if (EqInt(Global(19), 1)) ReadController(self, other);
    BoundKeys(self, other);
    RunScript(scripts::RunStoreCallbacks, self, other);
    // SlideOffset reads this distance, so it is set before any drawing; a view 400 wide gives 260.
    SetReal(Var(self, 208), View0Real(B().view_wview) / 400 * 260);
    menu_step::PrepareLayer();
    SetLocalText(Var(self, 83), 1604);
    OpenOrClose(self);
    // DrawTitle uses variable 46 as its character index without resetting it, so it has to start
    // at 0 here.
    SetInt(Var(self, 46), 0);
    if (!Exists(Object<799>())) {
        // The title goes first: DrawItems sets only its own font and relies on the left alignment
        // chosen in DrawTitle.
        DrawTitle(self);
        DrawItems(self);
    }
    // Lowering the phase moves the crest of the title's wave to the right, one character every 15
    // steps, and a full cycle takes 90 steps.
    SubInt(Var(self, 441), 4);
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
namespace menu_step {

void OnPress(Self self, Self other, bool held, int32_t latch, StatementScript action) {
    if (!held) {
        SetInt(Var(self, latch), 0);
        return;
    }
    if (!EqInt(Var(self, latch), 0)) return;
    // The latch is set before the script runs, so a value the script writes there stays, and self
    // is not touched afterwards.
    SetInt(Var(self, latch), 1);
    RunScript(action, self, other);
}

bool ConfirmDown(Self self, Self other) {
    return ButtonDown(self, other, 5) || ButtonDown(self, other, Global(600));
}

bool UpHeld(Self self, Self other) {
    Tmp zone = Box(Global(605));
    bool up = false;
    {
        Tmp y = controls::LeftThumbY(self, other);
        up = Greater(y, zone);
    }
    return up || ButtonDown(self, other, 1);
}

// Mirrors UpHeld with the sign turned: with global 605 at 0.3 the stick must read below -0.3, and
// exactly -0.3 still counts as rest.
bool DownHeld(Self self, Self other) {
    Tmp zone = Box(Global(605));
    Tmp negative = Box(Negate(zone));
    bool down = false;
    {
        Tmp y = controls::LeftThumbY(self, other);
        down = Less(y, negative);
    }
    return down || ButtonDown(self, other, 2);
}

void PrepareLayer() {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    // A layer smaller than the view (the darkness overlay's, in a room the
    // pause is opened from) would clip what the menus write at the view's
    // places, so it gives way to one of the view's size.
    if (slice::SurfaceExists(Global(75)) && (vrt::Builtin_surface_get_width(SurfaceOf(Global(75))) < w ||
                                             vrt::Builtin_surface_get_height(SurfaceOf(Global(75))) < h))
        vrt::Builtin_surface_free(SurfaceOf(Global(75)));
    // Also true after the release above, so an undersized layer is replaced within the same step.
    if (!slice::SurfaceExists(Global(75))) {
        Global(75).AssignSurface(vrt::Builtin_surface_create(w, h));
        vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
        vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
        vrt::Builtin_surface_reset_target();
    }
    // The target stays set on return; the caller must reset it once its drawing is done, or later
    // drawing would land in this layer.
    vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
    // A surface kept from the previous step still holds that step's picture, which would show
    // through the new one.
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
}

void BoundKeys(Self self, Self other, bool sides) {
    constexpr int32_t kKeyPress = 9;
    struct Binding {
        int32_t slot;
        const char32_t* letter;
    };
    static const Binding kBindings[] = {{14, U"W"}, {15, U"S"}, {16, U"A"}, {17, U"D"}};
    for (const Binding& b : kBindings) {
        // This stops at the first slot past 15, so the "A" and "D" entries must stay behind "W"
        // and "S" in the table.
        if (!sides && b.slot > 15) break;
        if (!vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(b.slot))))) continue;
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(b.letter));
    }
}

}  // namespace menu_step
}  // namespace vgame
