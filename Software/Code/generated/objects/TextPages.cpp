// Step handler of the animated text pages (object 572): a controller press
// turned into the skip request once per press, the page picture drawn into
// global 75 (title in two copies, the subtitle in twelve fanned copies, the
// scrolling text), and the glowing trail kept between frames in globals 128
// and 111 (the previous trail faded, enlarged and shifted, the sprites of
// object 573 drawn over a light clear). Lost surfaces are made again at view
// 0's size.
#include "StepKit.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Draws one frame of the text pages on each step. It first makes sure that the three surfaces
// exist, then works out two pulsing colours from a running phase, moves the fades on and draws the
// current page and the scrolling text into global 75. The glow trail comes last and uses only
// globals 128 and 111, each serving in turn as source and target. The fade values decide both how
// visible the texts are and when the next page begins.
void Object572_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Colour;
using steps::Merge;
using steps::R;
using steps::ViewH;
using steps::ViewW;
using vrt::Builtin_lengthdir_x;
using vrt::ColorValue;

// These are the numbers of the instance's variables, not values; the surfaces are globals and are
// addressed by their own numbers, 75, 128 and 111.
constexpr int32_t kPhase = 43, kCopy = 46, kFront = 54, kBack = 55, kFading = 67, kSpread = 74, kPage = 98;
constexpr int32_t kLatch = 153, kTitles = 240, kSubtitles = 262, kScroll = 302, kSubAlpha = 352, kTitleAlpha = 376;
constexpr int32_t kTitleOut = 395, kScrolling = 414, kLong = 415;

vrt::SurfaceHandle* SurfaceIn(int32_t slot) { return slice::SurfaceOf(Global(slot)); }

void ControllerSkip(Self self, Self other) {
    const bool down = steps::SkipButtonDown(self, other);
    // The latch makes a held button count once: it is set on the first step down and cleared only
    // when the button is up again.
    if (down && EqInt(Var(self, kLatch), 0)) {
        SetInt(Var(self, kLatch), 1);
        RunScript(scripts::SetFlag380, self, other);
    } else if (!down) {
        SetInt(Var(self, kLatch), 0);
    }
}

void Fades(Self self) {
    if (EqInt(Var(self, kFading), 0)) {
        // At 0.01 a step, a full fade from 0 to 1 takes about 100 steps.
        if (LtInt(Var(self, kSubAlpha), 1)) AddReal(Var(self, kSubAlpha), 0.01);
        if (LtInt(Var(self, kTitleAlpha), 1)) AddReal(Var(self, kTitleAlpha), 0.01);
    }
    if (!EqInt(Var(self, kFading), 1)) return;
    // The title fades out only when kTitleOut is 1; otherwise it stays visible while the subtitle
    // alone leaves, and carries over into the next page.
    if (GtInt(Var(self, kTitleAlpha), 0) && EqInt(Var(self, kTitleOut), 1)) SubReal(Var(self, kTitleAlpha), 0.01);
    if (GtInt(Var(self, kSubAlpha), 0)) {
        // The subtitle's alpha paces the page turn: only when it is no longer above 0 does the
        // page advance and the fade-in start, from the next step. On page 14 nothing advances, so
        // the fading state remains.
        SubReal(Var(self, kSubAlpha), 0.01);
    } else if (LtInt(Var(self, kPage), 14)) {
        AddInt(Var(self, kPage), 1);
        SetInt(Var(self, kFading), 0);
        SetInt(Var(self, kTitleOut), 0);
    }
}

ScriptString PageText(Self self, int32_t slot) {
    Tmp text = Element(Var(self, slot), Var(self, kPage));
    return vrt::StringOf(text);
}

void PageTexts(Self self) {
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_font(Font<19>().value().GetFont());
    vrt::Builtin_draw_set_alpha(R(self, kTitleAlpha));
    const ScriptString title = PageText(self, kTitles);
    vrt::Builtin_draw_set_color(slice::Colour(Var(self, kBack)));
    // The copy in the back colour, 2 pixels right and down, is drawn first so that the front copy
    // covers it and leaves a shadow.
    vrt::Builtin_draw_text(ViewW() / 2 + 2, ViewH() * 0.3 + 2 + 12, title);
    vrt::Builtin_draw_set_color(slice::Colour(Var(self, kFront)));
    vrt::Builtin_draw_text(ViewW() / 2, ViewH() * 0.3 + 12, title);
    vrt::Builtin_draw_set_font(Font<20>().value().GetFont());
    vrt::Builtin_draw_set_alpha(R(self, kSubAlpha));
    SetInt(Var(self, kCopy), 0);
    const ScriptString subtitle = PageText(self, kSubtitles);
    for (int pass = 0; pass < 12; ++pass) {
        const double i = R(self, kCopy), phase = R(self, kPhase);
        // lengthdir_x(0.5, angle) runs from -0.5 to 0.5, so adding 0.5 gives a mix from 0 to 1.
        // The phase grows by 2 degrees a step: the plain wave repeats every 180 steps, the one at
        // 1.72 about every 105.
        const ColorValue a = Merge(B().c_fuchsia, B().c_white, 0.5 + Builtin_lengthdir_x(0.5, phase * 1.72));
        const ColorValue b = Merge(B().c_teal, B().c_aqua, 0.5 + Builtin_lengthdir_x(0.5, phase));
        // The factor is i / 12, so copy 0 has colour b alone and copy 11 is eleven twelfths of the
        // way to a.
        vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(b, a, i * 0.08333333333333333));
        // The copies close in as the subtitle appears. At alpha 0, copy 0 is 60 pixels to the left
        // and copy 11 is 104 to the right; at alpha 1 the spread is 0. Odd copies take the right
        // side and even ones the left.
        const double spread = (1 - R(self, kSubAlpha)) * (60 + i * 4);
        SetReal(Var(self, kSpread), vrt::Builtin_frac(i * 0.5) > 0 ? spread : -spread);
        // Without spread, each copy sits one pixel further up and left than the one before, from
        // +6 to -5, with the last on top.
        vrt::Builtin_draw_text(ViewW() / 2 + 6 - i + R(self, kSpread), ViewH() * 0.4 + 6 - i + 12, subtitle);
        AddInt(Var(self, kCopy), 1);
    }
    // ScrollingText sets no alpha of its own, so without this it would fade along with the
    // subtitle.
    vrt::Builtin_draw_set_alpha(1);
}

void ScrollingText(Self self) {
    vrt::Builtin_SetViewAreaWide(0, 0, 399, 255, 0);
    const ScriptString text = vrt::StringOf(Var(self, kLong));
    vrt::Builtin_draw_set_color(slice::Colour(Var(self, kBack)));
    vrt::Builtin_draw_set_font(Font<21>().value().GetFont());
    // A scroll value of 0 puts the text at the view's lower edge, and larger values move it up.
    vrt::Builtin_draw_text(ViewW() / 2 + 1, ViewH() - R(self, kScroll) + 1, text);
    vrt::Builtin_draw_set_color(slice::Colour(Var(self, kFront)));
    vrt::Builtin_draw_text(ViewW() / 2, ViewH() - R(self, kScroll), text);
}

void Trail() {
    vrt::Builtin_surface_set_target(SurfaceIn(111));
    // The last trail is copied to 111 before 128 is cleared, since a surface cannot be read while
    // it is the target. The alpha just under 1 lets a little of the older picture through.
    vrt::Builtin_draw_surface_ext(SurfaceIn(128), 0, 0, 1, 1, 0, Colour(B().c_white), 0.994);
    vrt::Builtin_surface_reset_target();
    vrt::Builtin_surface_set_target(SurfaceIn(128));
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0.1);
    vrt::EmptyBuiltin04(1);
    WithObject(Object<573>(), nullptr, [](Self c, Self) {
        const ColorValue tint = Merge(B().c_white, B().c_yellow, Random(1));
        draw::DrawSprite(Var(c, vrt::kVarSpriteIndex), Var(c, vrt::kVarImageIndex), X(c), Y(c),
                         R(c, vrt::kVarImageXScale), R(c, vrt::kVarImageYScale), R(c, vrt::kVarImageAngle), tint,
                         R(c, vrt::kVarImageAlpha));
    });
    vrt::Builtin_draw_set_blend_mode(1);
    // Scaling by 1.02 with this shift leaves the point (200, 128) in place, as 200 * 1.02 - 4 =
    // 200 and 128 * 1.02 - 2.56 = 128, so the trail grows outwards from there. Additive blending
    // brightens what lies beneath, and mode 0 afterwards restores normal drawing.
    vrt::Builtin_draw_surface_ext(SurfaceIn(111), -4, -2.56, 1.02, 1.02, 0, Colour(B().c_white), 1);
    vrt::EmptyBuiltin04(0);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
}

}  // namespace

namespace handlers {

void Object572_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) ControllerSkip(self, other);
    // Has to come before the first surface is made the target, because all drawing below relies on
    // the three handles.
    for (int32_t slot : {75, 128, 111}) steps::KeepViewSurface(slot);
    vrt::Builtin_surface_set_target(SurfaceIn(75));
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    // Both colours use the phase before it advances, while the subtitle copies read it afterwards,
    // 2 degrees further on. They are stored in the instance because both text routines read them
    // there.
    Var(self, kBack).AssignColor(Merge(B().c_yellow, B().c_orange, 0.5 + Builtin_lengthdir_x(0.5, R(self, kPhase))));
    Var(self, kFront).AssignColor(Merge(B().c_lime, B().c_aqua, 0.5 + Builtin_lengthdir_x(0.5, R(self, kPhase) * 1.24)));
    AddInt(Var(self, kPhase), 2);
    Fades(self);
    if (LeInt(Var(self, kPage), 14)) PageTexts(self);
    if (EqInt(Var(self, kScrolling), 1)) ScrollingText(self);
    vrt::Builtin_surface_reset_target();
    Trail();
}

}  // namespace handlers
}  // namespace vgame
