// The mask screens' steps: the selection menu (object 137) with the
// controller's confirm (on press and again on release), up and down through
// their latches, the keyboard repeat guard and the re-bound "W" and "S" keys;
// and the unlock screen (163) with its press, the store pump and its caption
// painted as layered copies into the layer surface of global 75.
#include "MenuStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/LevelFlow.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
void Object137_Step(Self self, Self other);
void Object163_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// The unlock screen's caption and its base colour: the opening text in
// maroon to purple (a random lift of every component), then the caption of
// the mask of global 146 in teal to navy.
void Caption(Self self) {
    const double pulse = Builtin_lengthdir_x(0.2, 3.33 * Var(self, 43).ToReal()) + 0.2;
    if (EqInt(Var(self, 79), 0)) {
        SetLocalText(Var(self, 83), 1603);
        const double lift = Random(0.1);
        ColorValue base = Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_purple), pulse);
        base.red += lift;
        base.green += lift;
        base.blue += lift;
        Var(self, 102).AssignColor(base);
        return;
    }
    {
        Tmp caption = Element(Var(self, 144), Global(146));
        Set(Var(self, 83), caption);
    }
    const double lift = Random(0.1);
    Var(self, 102).AssignColor(Builtin_merge_color(Colour(B().c_teal), Colour(B().c_navy), pulse + lift));
}

}  // namespace

namespace handlers {

void Object137_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        if (menu_step::ConfirmDown(self, other)) {
            // While global 72 is set a held confirm freezes the whole step.
            if (Truth(Global(72))) return;
            if (EqInt(Var(self, 153), 0)) {
                SetInt(Var(self, 153), 1);
                RunScript(scripts::ConfirmMaskSelection, self, other);
            }
        } else {
            // The confirm acts on press and once more on release.
            if (EqInt(Var(self, 153), 1)) RunScript(scripts::ConfirmMaskSelection, self, other);
            SetInt(Var(self, 153), 0);
        }
        menu_step::OnPress(self, other, menu_step::UpHeld(self, other), 231, scripts::MaskMenuSelectPrevious);
        menu_step::OnPress(self, other, menu_step::DownHeld(self, other), 232, scripts::MaskMenuSelectNext);
    }
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    menu_step::BoundKeys(self, other);
}

void Object163_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        if (menu_step::ConfirmDown(self, other)) {
            if (EqInt(Var(self, 153), 0)) {
                SetInt(Var(self, 153), 1);
                RunScript(scripts::AnnounceNextCollectedMask, self, other);
            }
        } else {
            SetInt(Var(self, 153), 0);
        }
    }
    RunScript(scripts::RunStoreCallbacks, self, other);
    menu_step::PrepareLayer();
    vrt::Builtin_draw_set_font(Font<1>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const double phase = Var(self, 43).ToReal();
    SetReal(Var(self, 391), Builtin_lengthdir_x(10, 8 * phase) + 16);
    if (LeInt(Var(self, 391), 2)) SetInt(Var(self, 391), 2);
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 93), Builtin_lengthdir_x(6, Var(self, 211).ToReal()) + 6);
    Caption(self);
    const double layers = Var(self, 391).ToReal();
    const double w = slice::View0Real(B().view_wview), h = slice::View0Real(B().view_hview);
    const ScriptString caption = vrt::StringOf(Var(self, 83));
    for (int32_t k = 0; k < layers; ++k) {
        const double n = Var(self, 46).ToReal();
        vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(Var(self, 102)), Colour(B().c_white), n * (1 / layers)));
        vrt::Builtin_draw_text_transformed(w / 2 - 0.5 * layers + n, 0.75 * h + Var(self, 93).ToReal() + 0.5 * n, caption,
                                           0.9 + 0.01 * n, 0.9 + 0.03 * n, Builtin_lengthdir_x(3, 6 * phase));
        AddInt(Var(self, 46), 1);
    }
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
