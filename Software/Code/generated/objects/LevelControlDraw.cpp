// The level control object's draw handler: the aim point from the active
// input, the target ring, the room-119 marker and the crosshair in room
// coordinates, then the screen overlay (layer surfaces, head-up display,
// off-screen pointer, mask menu or centred message, fades, noise, glow,
// vignette, camera position and black bars). It draws the fades but never
// moves them. Object 23's backdrop and impact flash are drawn here too.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
// Each draw of the level control starts with the aim marks in room coordinates and later switches
// to a view-sized area starting at 0, 0 for the overlay. The helpers share the control's
// variables: FadeColours is given the amount in 64 and runs before the rectangle that reads
// colours 54 and 55. The view position is written near the end, after the overlay has been drawn.
// Object 23 draws separately, using its own 54, 55 and 64 for a pulsing backdrop and for a flash
// that global 583 counts down.
void Object1_Draw(Self self, Self other);
void Object23_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using slice::SurfaceOf;
using slice::View0Real;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// The flash loop takes off 1 per pass from a quarter of global 583, so the counter must exceed
// about 400,000 to reach this bound.
constexpr int kFlashLoopBound = 100000;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

using draw::Exists;

void TargetRing(Self self) {
    if (!GtInt(Var(self, 238), 0)) return;
    draw::TargetRingColour(self);
    // Variable 238 counts from 1 while frames count from 0: a value of 1 draws frame 0, and 0
    // draws no ring.
    draw::DrawAtAimPoint(Sprite<166>().value().ToSpriteHandle(), Var(self, 238).ToInt() - 1,
                         Colour(Var(self, vrt::kVarImageBlend)));
}

void Room119Marker(Self self) {
    if (!Equal(*B().room.value, Room<119>())) return;
    WithObject(Object<11>(), self, [](Self prompt, Self control) {
        // A prompt showing sprite 575 gets its variable 87 set and no marker.
        if (Equal(Var(prompt, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(prompt, 87), 1);
            return;
        }
        if (!(EqInt(Var(prompt, vrt::kVarX), 480) && EqInt(Var(prompt, vrt::kVarY), 256))) return;
        // Arguments last to first; none of them draws or calls.
        Tmp y = Box(PlusInt(Var(prompt, vrt::kVarY), 16));
        Tmp bob = Field(Object<23>(), 43);
        // With the prompt at x 480 the marker swings between 465 and 471. Object 23 adds 0.25 to
        // its variable 43 per draw, which is 8 degrees here, so a full swing takes 45 of its
        // draws.
        Tmp x = Real(Var(prompt, vrt::kVarX).ToReal() - 12 + Builtin_lengthdir_x(3, bob->ToReal() * 32));
        draw::QueueMarker(prompt, control, Int(0), std::move(x), std::move(y), 90);
    });
}

void Crosshair(Self self) {
    const ColorValue& colour = draw::LockedTargetLive() ? Colour(B().c_red) : Colour(B().c_white);
    draw::DrawAtAimPoint(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(),
                         colour);
}

void LayerSurfacesOf499(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    vrt::Builtin_draw_set_blend_mode(0);
    WithObject(Object<499>(), self, [&](Self holder, Self) {
        // The area is switched only if an object 499 exists; otherwise room coordinates stay in
        // force until Object1_Draw switches them itself.
        vrt::Builtin_SetViewArea(0, 0, w, h, 0);
        vrt::Builtin_draw_set_blend_mode(2);
        vrt::Builtin_draw_surface(SurfaceOf(Var(holder, 237)), 0, 0);
    });
    // Put back once after the loop, so later drawing does not inherit the holders' blend mode.
    vrt::Builtin_draw_set_blend_mode(0);
}

void CentredMessage(Self self, Self other) {
    if (Exists(Object<137>())) {
        RunScript(scripts::DrawMaskSelectionOverlay, self, other);
        return;
    }
    draw::CentredMessage(self);
}

void Fades(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    // In state 0 the fade stops being drawn once 64 reaches 180, while state 1 has no such limit.
    // The two states pass the corner colours in opposite order, and any other state draws nothing.
    // The margin of 10 carries the rectangle past the view's edges.
    if (EqInt(Var(self, 67), 0) && LtInt(Var(self, 64), 180)) {
        draw::FadeColours(self, Var(self, 64));
        draw::FadeRectangle(-10, -10, w + 10, h + 10, Var(self, 55), Var(self, 54), Var(self, 54), Var(self, 55));
    }
    if (EqInt(Var(self, 67), 1)) {
        draw::FadeColours(self, Var(self, 64));
        draw::FadeRectangle(-10, -10, w + 10, h + 10, Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
    }
}

void NoiseGlowAndVignette(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const double port = View0Real(B().view_wport);
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenAfter, true);
    if (EqInt(Global(58), 14) && EqInt(Global(72), 1)) {
        vrt::Builtin_draw_set_blend_mode(2);
        // Read before it is raised below, so a glow starting at 0 is black on its first draw and
        // reaches full strength after about 20 draws.
        const double strength = Var(self, 390).ToReal();
        const ColorValue centre = Builtin_merge_color(
            Colour(B().c_black),
            Builtin_merge_color(Colour(B().c_white), Colour(B().c_aqua),
                                0.6 + Builtin_lengthdir_x(0.4, Global(43).ToReal() * 4)),
            strength);
        const ColorValue edge = Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), strength);
        // A new random part on each draw makes the edge flicker: a port 960 wide gives a radius
        // from 320 to 352.
        const double radius = port / 3 + Random(port / 30);
        vrt::Builtin_draw_circle_color(w / 2, h / 2, radius, centre, edge, false);
        vrt::Builtin_draw_set_blend_mode(0);
        if (LtInt(Var(self, 390), 1)) AddReal(Var(self, 390), 0.05);
    }
    draw::Vignette();
}

void CameraAndBars(Self self) {
    // Without an object 0 the view stays where it is.
    if (Exists(Object<0>())) {
        Tmp vx = slice::View0(B().view_xview);
        Set(vx, Var(self, 286));
        Tmp vy = slice::View0(B().view_yview);
        Set(vy, Var(self, 287));
    }
    if (!GtInt(Var(self, 104), 0)) return;
    draw::Bars(self);
    // Taken off after drawing, so a value of 30 shows bars for 10 draws. A value that is no
    // multiple of 3 ends below 0, which the test above also treats as finished.
    SubInt(Var(self, 104), 3);
}

}  // namespace

namespace handlers {

void Object1_Draw(Self self, Self other) {
    if (EqInt(Var(self, 436), 1)) {
        vrt::Builtin_draw_set_alpha(0.25);
        vrt::EmptyBuiltin16(&GlobalHandle(585), nullptr);
        vrt::Builtin_draw_set_alpha(1);
    }
    // Must come first, since the ring and the crosshair are drawn at the aim point it prepares.
    draw::AimPoint(self, other, draw::AimRules{.object160 = true});
    TargetRing(self);
    Room119Marker(self);
    Crosshair(self);
    // The screen overlay.
    LayerSurfacesOf499(self);
    // This count pauses while an object 137 or 68 exists.
    if (!Exists(Object<137>()) && !Exists(Object<68>())) AddInt(Global(304), 1);
    RunScript(scripts::DrawLevelHud, self, other);
    {
        const double x0 = View0Real(B().view_xview), y0 = View0Real(B().view_yview);
        const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
        // A point exactly on the border counts as inside. With the view from 100 to 740, x 740
        // gives no pointer and 741 does.
        if (LtReal(Global(118), x0) || GtReal(Global(118), x0 + w) || LtReal(Global(113), y0) ||
            GtReal(Global(113), y0 + h)) {
            Tmp ay = Share(GlobalHandle(113));
            Tmp ax = Share(GlobalHandle(118));
            RunScript(scripts::DrawOffscreenTargetPointer, self, other, ax, ay);
        }
        // Needed even after LayerSurfacesOf499, which switches the area only when it finds a
        // holder. The message, fades and glow below rely on coordinates starting at 0, 0.
        vrt::Builtin_SetViewArea(0, 0, w, h, 0);
    }
    CentredMessage(self, other);
    Fades(self);
    AddInt(Var(self, 187), 1);
    RunScript(scripts::DrawLevelOverlay, self, other);
    NoiseGlowAndVignette(self);
    CameraAndBars(self);
}

void Object23_Draw(Self self, Self other) {
    AddReal(Var(self, 43), 0.25);
    // Set back to black on every draw, because a flash on the previous one may have left another
    // colour here.
    Set(Var(self, 54), *B().c_black.value);
    const double p = Var(self, 43).ToReal();
    // Brightness m runs from 0.5 to 1, red share k from 0 to 0.25 and hue mix j from 0 to 1. As m
    // and k share an angle, the backdrop is reddest when it is brightest, and its upper colour is
    // never dimmed by more than half.
    const double m = Builtin_lengthdir_y(0.25, p * 1.73) + 0.75;
    const double k = Builtin_lengthdir_y(0.125, p * 1.73) + 0.125;
    const double j = Builtin_lengthdir_x(0.5, p * 3.12) + 0.5;
    const bool redScheme = EqInt(Global(58), 26) && Truth(Global(72));
    const ColorValue first = redScheme ? Builtin_merge_color(Colour(B().c_red), Colour(B().c_black), j)
                                       : Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua), j);
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_black), Builtin_merge_color(first, Colour(B().c_red), k), m));
    const double x0 = View0Real(B().view_xview), y0 = View0Real(B().view_yview);
    // With the 60 taken off at the other corner, the rectangle reaches 60 units past the view on
    // all four sides.
    const double x1 = x0 + View0Real(B().view_wview) + 60, y1 = y0 + View0Real(B().view_hview) + 60;
    // The first two colours belong to the top corners and the last two to the bottom ones, so the
    // backdrop runs from 55 down to black.
    vrt::Builtin_draw_rectangle_color(x0 - 60, y0 - 60, x1, y1, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    if (GtInt(Global(583), 0)) {
        // Variable 484 still holds the counter from the end of the previous draw, so hook R runs
        // only on the draw where a flash begins. Hook P runs on the draw where the counter reaches
        // 0.
        if (LeInt(Var(self, 484), 0) && EqInt(Global(630), 1)) RunScript(scripts::CallFeatureHookR, self, other);
        SubInt(Global(583), 1);
        if (LeInt(Global(583), 0) && EqInt(Global(630), 1)) RunScript(scripts::CallFeatureHookP, self, other);
        vrt::Builtin_draw_set_blend_mode(1);
        // The loop leaves a remainder that serves as the share of black. Counts of 8, 7, 6 and 5
        // give 1, 0.75, 0.5 and 0.25, so the flash brightens over four draws and then drops back
        // to black. A count of 0 gives 0, so the last draw has full colour.
        Tmp quarter = Box(TimesReal(Global(583), 0.25));
        Set(Var(self, 64), quarter);
        // Whole units off, one at a time; a counter raised beyond reason stops
        // the loop at its bound, with a log line.
        int passes = 0;
        while (GtInt(Var(self, 64), 1)) {
            if (++passes > kFlashLoopBound) {
                vrt::RuntimeLog(vrt::kLogWarning, "Backdrop: the flash amount loop stopped after %d passes\n",
                                kFlashLoopBound);
                break;
            }
            SubInt(Var(self, 64), 1);
        }
        const double f = Var(self, 64).ToReal();
        const bool noCombo = EqInt(Global(663), 0);
        const ColorValue& black = Colour(B().c_black);
        if (noCombo) {
            Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_red), black, f));
            Var(self, 54).AssignColor(
                Builtin_merge_color(redScheme ? Colour(B().c_red) : Colour(B().c_maroon), black, f));
        } else if (redScheme) {
            Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_red), black, f));
            // Black merged with black stays black, so in this scheme only the upper corners flash.
            Var(self, 54).AssignColor(Builtin_merge_color(black, black, f));
        } else {
            Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_yellow), black, f));
            Var(self, 54).AssignColor(Builtin_merge_color(Colour(B().c_orange), black, f));
        }
        vrt::Builtin_draw_rectangle_color(x0 - 60, y0 - 60, x1, y1, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                          Colour(Var(self, 54)), Colour(Var(self, 54)), false);
        vrt::Builtin_draw_set_blend_mode(0);
    }
    // Must follow the hook test above, which needs the old value. It also runs without a flash, so
    // 484 is back at 0 or below before the next one begins.
    Set(Var(self, 484), Global(583));
}

}  // namespace handlers
}  // namespace vgame
