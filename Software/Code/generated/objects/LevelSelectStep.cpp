// The level select's step (object 176): the controller's six latched
// actions, the repeat countdown and the re-bound movement keys, then the
// turning model of the selected entry, the information panel and the two
// titles drawn into the layer surface of global 75.
#include "MenuStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
void Object176_Step(Self self, Self other);
}  // namespace handlers

namespace {

using menu_step::OnPress;
using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// Variable numbers of this object. kLayer is a counter shared by the model and both titles, so it
// has to be zeroed before each drawing loop; kEntry selects the name, title, best score and best
// grade alike.
constexpr int32_t kClock = 43, kLayer = 46, kEntry = 62, kStage = 63, kPanel = 74, kNames = 100, kColour = 102,
                  kNearness = 129, kTitleLayers = 172, kWanted = 204, kTitles = 219, kAngle = 266, kChoice = 273,
                  kShownLayers = 339;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
double Clock(Self self) { return Var(self, kClock).ToReal(); }

ScriptString Local(int32_t id) {
    Tmp text = Undefined();
    SetLocalText(text, id);
    return vrt::StringOf(text);
}

void ReadController(Self self, Self other) {
    // The six tests are made in this order on every step and do not exclude each other, so several
    // actions can run in one step. Each has a latch number of its own.
    OnPress(self, other, menu_step::ConfirmDown(self, other), 153, scripts::PerformGlobalLeftPress);
    OnPress(self, other, controls::BoundButtonDown(self, other, 621), 186, scripts::LevelSelectBack);
    OnPress(self, other, controls::Holds(scripts::ControllerMenuRight, self, other), 295, scripts::LevelSelectMoveRight);
    OnPress(self, other, controls::Holds(scripts::ControllerMenuLeft, self, other), 294, scripts::LevelSelectMoveLeft);
    OnPress(self, other, menu_step::UpHeld(self, other), 231, scripts::AdvancePageFrameTarget);
    OnPress(self, other, menu_step::DownHeld(self, other), 232, scripts::LowerVar204By8);
}

void Animate(Self self) {
    SetInt(Var(self, kLayer), 0);
    ScriptValueInterface& shown = Var(self, kShownLayers);
    // The layer count moves a quarter per step, so growing by 8 layers takes 32 steps. If the
    // addition overshoots, the second test takes it back in the same step: 7.9 towards 8 becomes
    // 8.15, then 7.9 again.
    if (Less(shown, Var(self, kWanted))) AddReal(shown, 0.25);
    if (Greater(shown, Var(self, kWanted))) SubReal(shown, 0.25);
    // A missing mouse value counts as 0, so the distance can still be worked out.
    Tmp mx = B().mouse_x.value != nullptr ? Share(B().mouse_x) : Int(0);
    Tmp my = B().mouse_y.value != nullptr ? Share(B().mouse_y) : Int(0);
    // Despite its name the value grows with distance: 50 pixels give 0.5, and from 100 pixels on
    // it is held at 1.
    SetReal(Var(self, kNearness), vrt::Builtin_point_distance(X(self), Y(self), mx->ToReal(), my->ToReal()) * 0.01);
    if (GtInt(Var(self, kNearness), 1)) SetInt(Var(self, kNearness), 1);
    ScriptValueInterface& panel = Var(self, kPanel);
    // The panel variable runs from 0 (closed) to -96 (open), 8 per step, so either way takes 12
    // steps. It also shifts the model and the panel's text, which keeps them moving together.
    if (EqInt(Var(self, kStage), 1)) {
        if (GtInt(panel, -96)) SubInt(panel, 8);
    } else if (LtInt(panel, 0)) {
        AddInt(panel, 8);
    }
}

// The model: the sprite's frames stacked 0.6 pixels apart, 1 % larger each,
// dark grey to black when locked, else the aqua and fuchsia pulse to white.
void DrawModel(Self self) {
    const vrt::SpriteHandle* sprite = Var(self, vrt::kVarSpriteIndex).ToSpriteHandle();
    // Starts from the 0 that Animate left in kLayer. The layer count can be fractional: 2.25 draws
    // layers 0, 1 and 2, so a new layer appears as soon as a whole number is passed.
    for (; Less(Var(self, kLayer), Var(self, kShownLayers)); AddInt(Var(self, kLayer), 1)) {
        bool locked = false;
        {
            Tmp name = Element(Var(self, kNames), Var(self, kEntry));
            // No locked flag is read: an entry is locked when its name equals text 1314. The names
            // must therefore be filled from that same text, in the same language.
            Tmp lockedName = Undefined();
            SetLocalText(lockedName, 1314);
            locked = Equal(name, lockedName);
        }
        const double n = Var(self, kLayer).ToReal();
        const double t = n * (1.0 / vrt::Builtin_sprite_get_number(sprite));
        if (locked) {
            Var(self, kColour).AssignColor(Builtin_merge_color(Colour(B().c_dkgray), Colour(B().c_black), t));
        } else {
            // lengthdir_x(0.5, angle) is half the cosine, so the blend factor swings between 0 and
            // 1, from one colour fully to the other.
            const ColorValue pulse = Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_fuchsia),
                                                         0.5 + Builtin_lengthdir_x(0.5, Clock(self) * 3.12));
            Var(self, kColour).AssignColor(Builtin_merge_color(pulse, Colour(B().c_white), t));
        }
        // An open panel (-96) moves the model 72 pixels to the left. Higher layers are drawn later
        // and further up, so they cover the lower ones.
        vrt::Builtin_draw_sprite_ext(sprite, Var(self, kLayer).ToInt(), X(self) + Var(self, kPanel).ToReal() * 0.75,
                                     Y(self) - n * 0.6, 1 + n * 0.01, 1 + n * 0.01, Var(self, kAngle).ToReal(),
                                     Colour(Var(self, kColour)), 1);
    }
}

// The text slides the opposite way to what the panel value suggests at first: closed gives 550,
// fully open 233.2, so it comes in from the right.
double PanelX(Self self) { return 550 + Var(self, kPanel).ToReal() * 3.3; }

void DrawPanel(Self self, Self other) {
    // Nothing is drawn while the panel is fully closed. Text appears from the first step of
    // opening to the last step of closing.
    if (!LtInt(Var(self, kPanel), 0)) return;
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_color(Colour(B().c_yellow));
    Tmp score = Element(Global(272), Var(self, kEntry));
    // A best score of 0 means no result yet, and then both the score and the grade show a dash.
    const bool stored = GtInt(score, 0);
    const ScriptString scoreLabel = Local(1605), gradeLabel = Local(1606);
    vrt::Builtin_draw_text(PanelX(self), 92, scoreLabel);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(PanelX(self) + vrt::Builtin_string_width(scoreLabel) + vrt::Builtin_string_width(U" "), 92,
                           stored ? vrt::Builtin_string(&score.handle()) : ScriptString(U"-"));
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_color(Colour(B().c_lime));
    // Measured while font 2 is still set, because string_width uses the current font. After the
    // change to font 27 the label's width would come out differently and the grade would be
    // misplaced.
    const double w = vrt::Builtin_string_width(gradeLabel + U" ");
    vrt::Builtin_draw_text(PanelX(self), 106, gradeLabel);
    vrt::Builtin_draw_set_font(Font<27>().value().GetFont());
    vrt::Builtin_draw_set_color(Colour(B().c_red));
    ScriptString grade = U"-";
    if (stored) {
        Tmp index = Element(Global(182), Var(self, kEntry));
        Tmp text = CallScript(scripts::GetGradeText, self, other, index);
        grade = vrt::StringOf(text);
    }
    vrt::Builtin_draw_text(PanelX(self) + w, 93, grade);
    // Entry 12 and entries from 20 on have no two-way choice, so the panel ends here for them.
    if (EqInt(Var(self, kEntry), 12) || !LtInt(Var(self, kEntry), 20)) return;
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_color(Colour(B().c_yellow));
    vrt::Builtin_draw_text(PanelX(self), 140, Local(1607));
    const ScriptString first = Local(1568);
    // Choice 1 lights the first text and choice 0 the second; the slash between them stays grey.
    vrt::Builtin_draw_set_color(EqInt(Var(self, kChoice), 1) ? Colour(B().c_white) : Colour(B().c_gray));
    vrt::Builtin_draw_text(PanelX(self), 150, first);
    vrt::Builtin_draw_set_color(Colour(B().c_gray));
    vrt::Builtin_draw_text(PanelX(self) + vrt::Builtin_string_width(first), 150, U"/");
    vrt::Builtin_draw_set_color(EqInt(Var(self, kChoice), 0) ? Colour(B().c_white) : Colour(B().c_gray));
    vrt::Builtin_draw_text(PanelX(self) + vrt::Builtin_string_width(first + U"/"), 150, Local(1569));
}

// One layered title: 1 to 22 layers by the pulse at `shift` degrees, each
// whiter, 1 % larger and half a pixel further by `drift`.
void DrawLayeredTitle(Self self, double shift, const ColorValue& from, const ColorValue& to, int32_t texts, double y,
                      double drift) {
    // The cosine gives -8 to 22, and the limits below turn anything under 1 into one layer, so the
    // title never vanishes. At -180 degrees of shift the second title is at its thinnest when the
    // first is at its fullest.
    SetReal(Var(self, kTitleLayers), 7 + Builtin_lengthdir_x(15, Clock(self) * 15 + shift));
    if (LtInt(Var(self, kTitleLayers), 1)) SetInt(Var(self, kTitleLayers), 1);
    if (GtInt(Var(self, kTitleLayers), 22)) SetInt(Var(self, kTitleLayers), 22);
    SetInt(Var(self, kLayer), 0);
    Tmp text = Element(Var(self, texts), Var(self, kEntry));
    const ScriptString line = vrt::StringOf(text);
    const double w = slice::View0Real(B().view_wview);
    for (; Less(Var(self, kLayer), Var(self, kTitleLayers)); AddInt(Var(self, kLayer), 1)) {
        const double n = Var(self, kLayer).ToReal();
        const ColorValue pulse = Builtin_merge_color(from, to, 0.5 + Builtin_lengthdir_x(0.5, Clock(self) * 3.232));
        // Layer 0 has the plain pulse colour and layer 11 is halfway to white. The last possible
        // layer, 21, stays just short of white.
        vrt::Builtin_draw_set_color(Builtin_merge_color(pulse, Colour(B().c_white), n * (1.0 / 22)));
        vrt::Builtin_draw_text_transformed(w / 2, y + n * drift, line, 1 + n * 0.01, 1 + n * 0.01, 0);
    }
}

}  // namespace

namespace handlers {

void Object176_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) ReadController(self, other);
    // The repeat countdown stops at 0 and is lowered before the movement keys are handled, so they
    // see this step's value.
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    menu_step::BoundKeys(self, other, true);
    // Everything drawn from here to the reset at the end goes into the layer surface. Animate has
    // to run before DrawModel, which relies on its zeroed counter and new layer count.
    menu_step::PrepareLayer();
    Animate(self);
    DrawModel(self);
    // Half a degree per step makes a full turn in 720 steps.
    AddReal(Var(self, kAngle), 0.5);
    DrawPanel(self, other);
    // Set again here because DrawPanel changes the font and alignment, and only on some paths.
    // Both titles are placed by their centre.
    vrt::Builtin_draw_set_font(Font<49>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const double h = slice::View0Real(B().view_hview);
    // The titles mirror each other: at a view height of 240 they sit at 67.2 and 172.8, and the
    // opposite drifts stack the upper one upwards and the lower one downwards.
    DrawLayeredTitle(self, 0, Colour(B().c_lime), Colour(B().c_yellow), kTitles, h * 0.28, -0.5);
    DrawLayeredTitle(self, -180, Colour(B().c_aqua), Colour(B().c_fuchsia), kNames, h - h * 0.28, 0.5);
    RunScript(scripts::DoNothing, self, other);
    // Must stay the last drawing step; without it later drawing would still go into the layer
    // surface.
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
