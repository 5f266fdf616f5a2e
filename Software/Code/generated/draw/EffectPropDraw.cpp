// Draw handlers of the effects and props of objects 355-611: the plain and
// blended draws (398, 429, 460-462, 468, 496, 500, 501, 563, 590), the
// figures with sweeping, worn and turning parts (355, 365, 389), the flare
// (414), the figures with attached parts (481, 493), the explosion and the
// colour-cycling glow (486, 521), the proximity highlights (535-537), the
// shadowed sprites with extra layers (548, 549, 561, 562, 571) and the
// layered, colour-cycling and carried props (582, 588, 603, 608-611).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object460_Draw(Self self, Self other);
void Object461_Draw(Self self, Self other);
void Object462_Draw(Self self, Self other);
void Object500_Draw(Self self, Self other);
void Object429_Draw(Self self, Self other);
void Object563_Draw(Self self, Self other);
void Object501_Draw(Self self, Self other);
void Object468_Draw(Self self, Self other);
void Object398_Draw(Self self, Self other);
void Object496_Draw(Self self, Self other);
void Object590_Draw(Self self, Self other);
void Object355_Draw(Self self, Self other);
void Object365_Draw(Self self, Self other);
void Object389_Draw(Self self, Self other);
void Object414_Draw(Self self, Self other);
void Object481_Draw(Self self, Self other);
void Object493_Draw(Self self, Self other);
void Object486_Draw(Self self, Self other);
void Object521_Draw(Self self, Self other);
void Object535_Draw(Self self, Self other);
void Object536_Draw(Self self, Self other);
void Object537_Draw(Self self, Self other);
void Object548_Draw(Self self, Self other);
void Object549_Draw(Self self, Self other);
void Object561_Draw(Self self, Self other);
void Object562_Draw(Self self, Self other);
void Object571_Draw(Self self, Self other);
void Object582_Draw(Self self, Self other);
void Object588_Draw(Self self, Self other);
void Object603_Draw(Self self, Self other);
void Object608_Draw(Self self, Self other);
void Object609_Draw(Self self, Self other);
void Object610_Draw(Self self, Self other);
void Object611_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double XS(Self self) { return Var(self, vrt::kVarImageXScale).ToReal(); }
double YS(Self self) { return Var(self, vrt::kVarImageYScale).ToReal(); }
double Alpha(Self self) { return Var(self, vrt::kVarImageAlpha).ToReal(); }
const ColorValue& Blend(Self self) { return Colour(Var(self, vrt::kVarImageBlend)); }
ScriptValueInterface& OwnSprite(Self self) { return Var(self, vrt::kVarSpriteIndex); }
int32_t Frame(ScriptValueInterface& v) { return vrt::RealToInt32(v.ToReal()); }
using draw::OwnFrame;

// Body, Shadow and Pair take the frame and angle from the caller instead of reading them from the
// instance, so a handler can draw a foreign sprite or turn a part by something other than the
// image angle.
void Body(Self self, ScriptValueInterface& sprite, int32_t frame, double angle) {
    draw::LayerSprite(self, sprite, frame, angle);
}
void Shadow(Self self, ScriptValueInterface& sprite, int32_t frame, double angle) {
    draw::LayerShadow(self, sprite, frame, angle);
}
void Pair(Self self, ScriptValueInterface& sprite, int32_t frame, double angle) { draw::LayerPair(self, sprite, frame, angle); }
// The common case: the instance's own sprite, current frame and image angle.
void OwnPair(Self self) { Pair(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self)); }

// Draws an additive disc with a radius of 48 plus a random part of up to 6, picked anew on each
// call so that the glow flickers. The rim is black, which adds nothing in additive mode, so the
// grey centre fades out without an edge.
void GreyGlow(Self self) {
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = Random(6) + 48;
    vrt::Builtin_draw_circle_color(draw::PosX(self), draw::PosY(self), radius, vrt::Builtin_make_color_hsv(0, 0, 30),
                                   Colour(B().c_black), false);
    // Blend mode is global drawing state. Each helper and handler here that changes it puts mode 0
    // back, otherwise whatever is drawn next would inherit it.
    vrt::Builtin_draw_set_blend_mode(0);
}

// Runs the shared script with a flag of 1. Callers do this after their own sprites, so what the
// script draws lands on top of them.
void WearMask(Self self, Self other) {
    Tmp flag = Int(1);
    RunScript(scripts::DrawSpriteWithShadow, self, other, flag);
}

void SubtractiveOverlay() {
    // The surface goes 16 pixels left of and above the corner of view 0, so it follows the view as
    // it scrolls. For a view at (200, 100) it is drawn at (184, 84).
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_surface(slice::SurfaceOf(Global(75)), draw::View0(B().view_xview) - 16,
                              draw::View0(B().view_yview) - 16);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::EmptyBuiltin04(0);
}

// The mask of global 58 (a frame of sprite 237) at a place and angle.
void Mask(double x, double y, double angle) {
    // Scale 1, white and full alpha are fixed here, so the instance's own scale, tint and fading
    // do not reach the mask.
    draw::DrawSprite(Sprite<237>(), Frame(Global(58)), x, y, 1, 1, angle, Colour(B().c_white), 1);
}

// Frame 0 of the sprite; while not done, frame 1 over it, lifted off its
// shadow with a pulsing overlay while object 44 is near (or global 58 is 1).
void ProximityHighlightDrawHandler(Self self, const ConstantRef& overlay) {
    // Without object 44 there is no distance to measure, so the lifted branch is skipped even when
    // global 58 is 1.
    const bool player = draw::Exists(Object<44>());
    Body(self, OwnSprite(self), 0, draw::ImageAngle(self));
    if (player) {
        Tmp px = Field(Object<44>(), vrt::kVarX);
        Tmp py = Field(Object<44>(), vrt::kVarY);
        const double d = vrt::Builtin_point_distance(draw::PosX(self), draw::PosY(self), px->ToReal(), py->ToReal());
        // Variable 225 must still be 0 for frame 1 to be drawn at all, here or in the fallback at
        // the end. The distance limit is strict: 23.9 counts as near, 24 does not.
        if ((d < 24 || EqInt(Global(58), 1)) && EqInt(Var(self, 225), 0)) {
            // Variable 43 is a phase in degrees. The lift is 1.5 times the absolute cosine: 1.5
            // pixels at phase 0, 0 at 90 and 1.5 again at 180, so the part bobs twice per turn and
            // never sinks below its resting place.
            const double lift = vrt::Builtin_abs(Builtin_lengthdir_x(1.5, Var(self, 43).ToReal()));
            // The half-transparent black copy stays at the unlifted position. The gap between it
            // and the raised copy is what makes the part seem to float.
            draw::DrawSprite(OwnSprite(self), 1, draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self),
                             Colour(B().c_black), 0.5);
            draw::DrawSprite(OwnSprite(self), 1, draw::PosX(self), draw::PosY(self) - lift, XS(self), YS(self), draw::ImageAngle(self), Blend(self),
                             Alpha(self));
            // The overlay's alpha swings between 0 and 0.2: 0.2 at phase 0, 0.1 at 90 and 0 at
            // 180. It is lifted by the same amount as the part so that the two stay aligned.
            draw::DrawSprite(overlay, 1, draw::PosX(self), draw::PosY(self) - lift, XS(self), YS(self), draw::ImageAngle(self), Blend(self),
                             Builtin_lengthdir_x(0.1, Var(self, 43).ToReal()) + 0.1);
            // At 4 degrees per draw a full turn takes 90 draws. The phase stands still while the
            // highlight is off and resumes where it stopped. The return below keeps the resting
            // copy of frame 1 from being drawn as well.
            AddInt(Var(self, 43), 4);
            return;
        }
    }
    if (EqInt(Var(self, 225), 0)) Body(self, OwnSprite(self), 1, draw::ImageAngle(self));
}

// An additive sprite in a hue that cycles, its second frame subtracted.
void HueCyclingSpriteDrawHandler(Self self) {
    AddInt(Var(self, 43), 4);
    // The hue moves by 0.25 per draw, so one trip round takes about 1020 draws. Subtracting 255
    // instead of setting 0 keeps the fraction: 255.25 becomes 0.25.
    AddReal(Var(self, 215), 0.25);
    if (GtInt(Var(self, 215), 255)) SubInt(Var(self, 215), 255);
    // Overwrites the instance's own blend colour on each draw, so a tint set elsewhere does not
    // last. Saturation stays at 150, while brightness swings between 150 and 210 with the phase in
    // variable 43.
    Var(self, vrt::kVarImageBlend)
        .AssignColor(vrt::Builtin_make_color_hsv(Frame(Var(self, 215)), 150,
                                                 vrt::RealToInt32(180 + Builtin_lengthdir_x(30, Var(self, 43).ToReal()))));
    vrt::Builtin_draw_set_blend_mode(1);
    Body(self, OwnSprite(self), 0, draw::ImageAngle(self));
    vrt::Builtin_draw_set_blend_mode(2);
    // Drawn in white, not in the cycling hue, so the effect of this second frame does not change
    // with the colour.
    draw::DrawSprite(OwnSprite(self), 1, draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self), Colour(B().c_white),
                     Alpha(self));
    vrt::Builtin_draw_set_blend_mode(0);
}

// A counter moving towards its limit by `step` while below it.
void TowardsLimit(Self self, int32_t counter, int32_t limit, double step) {
    if (Less(Var(self, counter), Var(self, limit))) AddReal(Var(self, counter), step);
}
// Takes half a frame off the image index per draw until it is no longer above 0. Together with the
// sprite's own animation this sets how the frame moves, so the rate depends on both.
void WindFrameBack(Self self) {
    if (GtInt(Var(self, vrt::kVarImageIndex), 0)) SubReal(Var(self, vrt::kVarImageIndex), 0.5);
}

// The flare's layer `age` frames behind the newest, while its frame is in
// the flare's frames.
void FlareLayer(Self self, int32_t age, const ColorValue& colour) {
    const double position = Var(self, 65).ToReal();
    draw::DrawSprite(Sprite<744>(), vrt::RealToInt32(position - age), draw::PosX(self), draw::PosY(self), XS(self), YS(self),
                     draw::ImageAngle(self), colour, 1);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------- plain and blended

void Object460_Draw(Self self, Self) { Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self)); }
void Object461_Draw(Self self, Self) { Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self)); }
void Object462_Draw(Self self, Self) { Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self)); }
// Turned by variable 43, not by the image angle.
void Object500_Draw(Self self, Self) { Body(self, OwnSprite(self), OwnFrame(self), Var(self, 43).ToReal()); }
// Sprite and frame are fixed, so the instance's own sprite index and animation have no effect on
// the picture.
void Object429_Draw(Self self, Self) { Body(self, Sprite<764>(), 1, draw::ImageAngle(self)); }
void Object563_Draw(Self self, Self) { Body(self, Sprite<974>(), 1, draw::ImageAngle(self)); }

void Object501_Draw(Self self, Self) {
    // The place comes from variables 156 and 152, not from the instance's position, and the scale
    // is fixed at 1. Moving the instance does not move this sprite.
    draw::DrawSprite(Sprite<867>(), 0, Var(self, 156).ToReal(), Var(self, 152).ToReal(), 1, 1, draw::ImageAngle(self),
                     Blend(self), Alpha(self));
}

void Object468_Draw(Self self, Self) {
    vrt::Builtin_draw_set_blend_mode(2);
    const double r = Random(1);
    // Two merges keep the flicker faint: pale is a fifth of the way from white to light grey, and
    // the tint lies at a random point between white and pale. With r at 0.5 it is 10% of the way
    // to light grey.
    const ColorValue pale = Builtin_merge_color(Colour(B().c_white), Colour(B().c_ltgray), 0.2);
    const ColorValue tint = Builtin_merge_color(Colour(B().c_white), pale, r);
    draw::DrawSprite(OwnSprite(self), OwnFrame(self), draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self), tint,
                     Alpha(self));
    vrt::Builtin_draw_set_blend_mode(0);
}

// The shrinking glow: radius 20, 18 ... 0, then destroyed. A second view's
// call in the same frame finds it already waiting to be destroyed: the
// runtime's destroy skips it, so it is destroyed once.
void Object398_Draw(Self self, Self) {
    vrt::Builtin_draw_set_blend_mode(1);
    // The centre takes a new random mix of aqua and white on each call, while the black rim adds
    // nothing in additive mode.
    const ColorValue centre = Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_white), Random(1));
    vrt::Builtin_draw_circle_color(draw::PosX(self), draw::PosY(self), Var(self, 434).ToReal(), centre, Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    // The test follows the drawing, so the radius just drawn decides: above 0 it shrinks by 2 for
    // the next call, otherwise the instance is destroyed.
    if (GtInt(Var(self, 434), 0)) {
        SubInt(Var(self, 434), 2);
    } else {
        Tmp me = InstanceRef(self);
        vrt::Builtin_instance_destroy(me.handle());
    }
}

void Object496_Draw(Self, Self) { SubtractiveOverlay(); }
void Object590_Draw(Self, Self) { SubtractiveOverlay(); }

// ------------------------------------------ sweeping, worn, turning parts

void Object355_Draw(Self self, Self) {
    // Variable 126 swings between about -30 and 30 degrees. Variable 79 holds the direction (0
    // down, 1 up) and variable 61 the pause left at an end. At 0.2 degrees per draw a full swing
    // takes about 300 draws, followed by 120 draws at rest.
    ScriptValueInterface& sweep = Var(self, 126);
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
    } else {
        if (EqInt(Var(self, 79), 0)) {
            if (GtInt(sweep, -30)) {
                SubReal(sweep, 0.2);
            } else {
                SetInt(Var(self, 61), 120);
                SetInt(Var(self, 79), 1);
            }
        }
        // A separate test, not an else: the call that switches to 1 at the low end also takes the
        // first step up before the pause begins. At the high end the switch to 0 comes after the
        // downward block, so that end has no such extra step.
        if (EqInt(Var(self, 79), 1)) {
            if (LtInt(sweep, 30)) {
                AddReal(sweep, 0.2);
            } else {
                SetInt(Var(self, 61), 120);
                SetInt(Var(self, 79), 0);
            }
        }
    }
    Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self));
    // The turning part is fixed 5 pixels along the image angle, so its pivot follows the body. The
    // sweep is added to its own angle and does not move the pivot.
    draw::DrawSprite(Sprite<607>(), OwnFrame(self), draw::PosX(self) + Builtin_lengthdir_x(5, draw::ImageAngle(self)),
                     draw::PosY(self) + Builtin_lengthdir_y(5, draw::ImageAngle(self)), XS(self), YS(self), draw::ImageAngle(self) + sweep.ToReal(),
                     Blend(self), Alpha(self));
}

void Object365_Draw(Self self, Self other) {
    OwnPair(self);
    WearMask(self, other);
}

void Object389_Draw(Self self, Self) {
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    // Below 2 in variable 63 the instance shows its own sprite. From 2 on, two sprites replace it:
    // 712 keeps the image angle while 708 follows the direction of movement.
    if (LtInt(Var(self, 63), 2)) {
        OwnPair(self);
    } else {
        Pair(self, Sprite<712>(), 0, draw::ImageAngle(self));
        Pair(self, Sprite<708>(), 0, direction);
    }
    // Drawn last in both cases, so it lies on top, and without a shadow of its own.
    Body(self, Sprite<731>(), 0, direction);
}

// ----------------------------------------------------------------- flare

void Object414_Draw(Self self, Self) {
    // Variable 79 is the stage. In stage 0 nothing is drawn and no counter moves, nor is global 70
    // raised.
    if (EqInt(Var(self, 79), 0)) return;
    ScriptValueInterface& strength = Var(self, 64);
    // Stage 1 raises the strength by 0.02 per draw, so 0 to 1 takes about 50 draws, and counts
    // variable 61 down alongside. The stage ends when that counter runs out, whatever strength has
    // been reached.
    if (EqInt(Var(self, 79), 1)) {
        if (LtInt(strength, 1)) {
            AddReal(strength, 0.02);
            if (GtInt(strength, 1)) SetInt(strength, 1);
        }
        if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
        else SetInt(Var(self, 79), 2);
    }
    // Reached in the same call that switches to stage 2, so the fade starts at once. At 0.001 per
    // draw it takes about 1000 draws from full strength, and the clamp stops it at 0.
    if (EqInt(Var(self, 79), 2) && GtInt(strength, 0)) {
        SubReal(strength, 0.001);
        if (LtInt(strength, 0)) SetInt(strength, 0);
    }
    vrt::Builtin_draw_set_blend_mode(2);
    {
        const double s = strength.ToReal(), a = Var(self, 43).ToReal();
        // The four layers share one phase but run at 1, 0.6, 1.2 and 0.8 times its speed from
        // different starts, so they drift apart. At phase 0 the weights between grey and white are
        // 1, 0.5, 0 and 0.5.
        const double phases[4] = {a, a * 0.6 + 90, a * 1.2 + 180, a * 0.8 + 270};
        // Strength scales both ends of the range up from black. At 0 both are black and the
        // shimmer vanishes; at 1 the layers move between full grey and full white.
        const ColorValue grey = Builtin_merge_color(Colour(B().c_black), Colour(B().c_gray), s);
        const ColorValue white = Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), s);
        for (int32_t k = 0; k < 4; ++k)
            draw::DrawSprite(Sprite<745>(), k, draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self),
                             Builtin_merge_color(grey, white, Builtin_lengthdir_x(0.5, phases[k]) + 0.5), 1);
    }
    vrt::Builtin_draw_set_blend_mode(0);
    AddInt(Var(self, 43), 2);
    ScriptValueInterface& flare = Var(self, 65);
    // Layers go from oldest to newest, so the brightest lies on top. Each has its own window,
    // which keeps its frame from 0 to 18: at position 18.5 the newest is no longer drawn while the
    // two older ones still are. Moving 0.33 per draw from 0, the flare is over after 61 draws.
    if (LtInt(flare, 20)) {
        const double s = strength.ToReal();
        if (GeInt(flare, 2) && LeInt(flare, 20))
            FlareLayer(self, 2, Builtin_merge_color(Colour(B().c_orange), Colour(B().c_maroon), s));
        if (GeInt(flare, 1) && LeInt(flare, 19))
            FlareLayer(self, 1, Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_orange), s));
        if (LeInt(flare, 18)) FlareLayer(self, 0, Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), s));
        AddReal(flare, 0.33);
    }
    // Falls from almost 40 to 0 as the flare runs: position 5 gives 30. Global 70 is raised but
    // not lowered here, so a larger value from another source stands. Once the flare has passed 20
    // the result is negative and cannot raise a value of 0 or more.
    const double shake = (20 - flare.ToReal()) * 2;
    if (LtReal(Global(70), shake)) SetReal(Global(70), shake);
}

// --------------------------------------------------------- attached parts

void Object481_Draw(Self self, Self other) {
    // Length and angle describe a fixed point on the body that turns with it. At image angle 0 the
    // offset is about 40 pixels right and 22 down. The body is drawn at scale 1, which these fixed
    // lengths rely on.
    SetReal(Var(self, 532), Builtin_lengthdir_x(45.65, draw::ImageAngle(self) + 331.2));
    SetReal(Var(self, 533), Builtin_lengthdir_y(45.65, draw::ImageAngle(self) + 331.2));
    draw::DrawSprite(OwnSprite(self), OwnFrame(self), draw::PosX(self), draw::PosY(self), 1, 1, draw::ImageAngle(self), Blend(self), Alpha(self));
    if (Equal(OwnSprite(self), Sprite<839>()) || Equal(OwnSprite(self), Sprite<833>())) {
        draw::DrawSprite(Sprite<838>(), 0, draw::PosX(self) + Var(self, 532).ToReal(), draw::PosY(self) + Var(self, 533).ToReal(), 1, 1,
                         draw::ImageAngle(self) + Var(self, 446).ToReal(), Colour(B().c_white), 1);
        // The part swings open by 3 degrees per draw, from 0 to 90 in 30 draws, and then stays. It
        // moves only while one of the two sprites tested above is showing.
        if (LtInt(Var(self, 446), 90)) AddInt(Var(self, 446), 3);
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // Both limits are exclusive, so the second part shows only while the frame is above 20 and
    // below 48 of sprite 833.
    if (Equal(OwnSprite(self), Sprite<833>()) && GtInt(frame, 20) && LtInt(frame, 48)) {
        // The script takes the current angle, the angle towards object 44 and a step of 6, and its
        // result becomes the new angle. If object 44 is gone, variable 447 keeps its last value
        // and the part is still drawn.
        if (draw::Exists(Object<44>())) {
            Tmp step = Int(6);
            Tmp px = Field(Object<44>(), vrt::kVarX);
            Tmp py = Field(Object<44>(), vrt::kVarY);
            Tmp towards = Real(vrt::Builtin_point_direction(draw::PosX(self), draw::PosY(self), px->ToReal(), py->ToReal()));
            Tmp current = Box(Var(self, 447));
            Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, current, towards, step);
            Set(Var(self, 447), turned);
        }
        // The mounting point for this part: at image angle 0 it lies about 25 pixels right and 17
        // down. It is worked out again on each draw, so it follows a turning body.
        SetReal(Var(self, 300), Builtin_lengthdir_x(30.2, draw::ImageAngle(self) + 325.8));
        SetReal(Var(self, 301), Builtin_lengthdir_y(30.2, draw::ImageAngle(self) + 325.8));
        draw::DrawSprite(Sprite<834>(), 0, draw::PosX(self) + Var(self, 300).ToReal(), draw::PosY(self) + Var(self, 301).ToReal(), 1, 1,
                         Var(self, 447).ToReal() + draw::ImageAngle(self), Colour(B().c_white), 1);
    }
}

void Object493_Draw(Self self, Self) {
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    ScriptValueInterface& sprite = OwnSprite(self);
    // Drawn before the pair, so sprite 939 lies beneath the body.
    if (Equal(sprite, Sprite<940>()))
        draw::DrawSprite(Sprite<939>(), OwnFrame(self), draw::PosX(self), draw::PosY(self), XS(self), YS(self), direction,
                         Colour(B().c_white), 1);
    Pair(self, sprite, OwnFrame(self), direction);
    if (Equal(sprite, Sprite<934>())) {
        // The mask sits 8, 7 or 6 pixels up, following the body's frame. Frame 1.6 rounds to 2 and
        // gives 6. A negative result matches no case and leaves variable 74 as it was.
        const int32_t r = vrt::Builtin_round(Var(self, vrt::kVarImageIndex).ToReal());
        if (r == 0) SetInt(Var(self, 74), 8);
        else if (r == 1) SetInt(Var(self, 74), 7);
        else if (r >= 2) SetInt(Var(self, 74), 6);
        Mask(draw::PosX(self), draw::PosY(self) - Var(self, 74).ToReal(), 90);
    }
    if (Equal(sprite, Sprite<935>())) {
        // The mask offsets in this handler are plain x and y distances: they do not turn with the
        // direction. From frame 9 on the mask moves one pixel right to follow the picture.
        if (LtInt(Var(self, vrt::kVarImageIndex), 9)) Mask(draw::PosX(self) + 16, draw::PosY(self) - 9, 90);
        else Mask(draw::PosX(self) + 17, draw::PosY(self) - 9, 90);
    }
    if (Equal(sprite, Sprite<851>())) {
        draw::DrawSprite(Sprite<937>(), Frame(Var(self, 65)), draw::PosX(self) + 18, draw::PosY(self) - 18, 1, 1, 325,
                         Colour(B().c_white), Alpha(self));
        // Same place as the sprite just drawn and 90 degrees less than its 325, so the two stay
        // joined. Change the place or angle of one and the other must follow.
        Mask(draw::PosX(self) + 18, draw::PosY(self) - 18, 235);
    }
}

// ------------------------------------------------- explosion, cycling glow

void Object486_Draw(Self self, Self) {
    ScriptValueInterface& clock = Var(self, vrt::kVarImageIndex);
    // The image index serves as the clock and stops once it reaches 8. Starting from 0, 26 calls
    // draw the blast; the 27th brings it to 8.1 and, as the test below comes after the addition,
    // already draws the afterglow.
    if (LtInt(clock, 8)) AddReal(clock, 0.3);
    const double x = draw::PosX(self), y = draw::PosY(self), xs = XS(self), ys = YS(self), angle = draw::ImageAngle(self);
    if (LtInt(clock, 8)) {
        const double i = clock.ToReal();
        const double jitter = Random(0.2);
        // The flash yellows as it ages. At 7.8 the merge amount lies between 0.62 and 0.78,
        // depending on the jitter.
        draw::DrawSprite(Sprite<844>(), vrt::RealToInt32(i), x, y, xs, ys, angle,
                         Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), i * 0.1 * (0.8 + jitter)), 1);
        // Two trailing copies, two frames and one frame behind, are held back until their frame
        // number is at least 0. They go down first, so the white current frame covers them.
        if (GeInt(clock, 2))
            draw::DrawSprite(Sprite<845>(), vrt::RealToInt32(i - 2), x, y, xs, ys, angle, Colour(B().c_orange), 1);
        if (GeInt(clock, 1))
            draw::DrawSprite(Sprite<845>(), vrt::RealToInt32(i - 1), x, y, xs, ys, angle, Colour(B().c_yellow), 1);
        draw::DrawSprite(Sprite<845>(), vrt::RealToInt32(i), x, y, xs, ys, angle, Colour(B().c_white), 1);
        return;
    }
    {
        const double dim = Random(0.5);
        // Widest of the three layers of sprite 844, by 0.15 in scale, so it shows as a dark rim
        // round the two brighter ones drawn over it.
        draw::DrawSprite(Sprite<844>(), 8, x, y, xs + 0.15, ys + 0.15, angle,
                         Builtin_merge_color(Colour(B().c_dkgray), Colour(B().c_black), 0.5 + dim), 1);
    }
    {
        // The arguments last to first: alpha, colour, y scale, x scale.
        const double alpha = 0.5 + Random(0.5);
        const ColorValue colour = Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), Random(1));
        const double ry = Random(0.05);
        const double rx = Random(0.05);
        draw::DrawSprite(Sprite<844>(), 8, x, y, xs + 0.05 + rx, ys + 0.05 + ry, angle, colour, alpha);
    }
    {
        const double alpha = 1 - Random(0.2);
        const ColorValue colour = Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_orange), Random(0.35));
        draw::DrawSprite(Sprite<844>(), 8, x, y, xs, ys, angle, colour, alpha);
    }
    // This second clock runs only in the afterglow, since the blast returns earlier.
    AddReal(Var(self, 65), 0.25);
    const double f = Var(self, 65).ToReal();
    const ColorValue& white = Colour(B().c_white);
    // Three copies of one animation at different frames and angles, with alpha between 0.2 and 1
    // and pulses 90 degrees apart from one to the next. The pulse moves 2.5 degrees per draw, so
    // it repeats after 144 draws.
    draw::DrawSprite(Sprite<846>(), vrt::RealToInt32(f - 1), x, y, xs, ys, angle - 5, white,
                     0.6 + Builtin_lengthdir_x(0.4, f * 10));
    draw::DrawSprite(Sprite<846>(), vrt::RealToInt32(f - 3), x, y, xs, ys, angle + 5, white,
                     0.6 + Builtin_lengthdir_x(0.4, f * 10 + 90));
    draw::DrawSprite(Sprite<846>(), vrt::RealToInt32(f), x, y, xs, ys, angle, white,
                     0.6 + Builtin_lengthdir_x(0.4, f * 10 + 180));
}

void Object521_Draw(Self self, Self) {
    // Half a hue step per draw takes about 510 draws to go round, and the subtraction keeps the
    // fraction past 255.
    AddReal(Var(self, 215), 0.5);
    if (GtInt(Var(self, 215), 255)) SubInt(Var(self, 215), 255);
    // The colour is kept in variable 102 and the instance's blend colour is left alone. Frame 1
    // and the additive sprite both read it, so they share one hue within a draw.
    Var(self, 102).AssignColor(vrt::Builtin_make_color_hsv(Frame(Var(self, 215)), 255, 255));
    Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self));
    draw::DrawSprite(OwnSprite(self), 1, draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self), Colour(Var(self, 102)),
                     Alpha(self));
    vrt::Builtin_draw_set_blend_mode(1);
    draw::DrawSprite(Sprite<905>(), 0, draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self), Colour(Var(self, 102)),
                     Alpha(self));
    vrt::Builtin_draw_set_blend_mode(0);
}

// ------------------------------------------------------ proximity highlight

void Object535_Draw(Self self, Self) { ProximityHighlightDrawHandler(self, Sprite<1501>()); }
void Object536_Draw(Self self, Self) { ProximityHighlightDrawHandler(self, Sprite<1502>()); }
void Object537_Draw(Self self, Self) { ProximityHighlightDrawHandler(self, Sprite<1503>()); }

// ----------------------------------------------------------- extra layers

void Object548_Draw(Self self, Self other) {
    // The signal is sent again on each draw while object 68 is absent and variable 107 is 1. The
    // loop over object 427 sits inside the one over object 67, so with no instance of 67 the 427
    // instances are not marked either.
    if (!draw::Exists(Object<68>()) && EqInt(Var(self, 107), 1)) {
        WithObject(Object<67>(), self, [](Self player, Self caller) {
            SetInt(Var(player, 85), 1);
            WithObject(Object<427>(), caller, [](Self item, Self) { SetInt(Var(item, 79), 1); });
        });
    }
    // The shadow stays at the true position and the sprite is shifted one pixel up and left, the
    // reverse of moving the shadow.
    draw::DrawSprite(OwnSprite(self), OwnFrame(self), draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self),
                     Colour(B().c_black), 0.5);
    draw::DrawSprite(OwnSprite(self), OwnFrame(self), draw::PosX(self) - 1, draw::PosY(self) - 1, XS(self), YS(self), draw::ImageAngle(self),
                     Blend(self), Alpha(self));
    if (!EqInt(Var(self, 107), 0)) return;
    // The marker's distance swings between 13 and 19 pixels along the image angle. At phase 0 and
    // angle 0 it sits 13 pixels to the right, turned to -90. At 8 degrees per draw the swing
    // repeats after 45 draws.
    const double r = 16 - Builtin_lengthdir_x(3, Var(self, 43).ToReal());
    Tmp turn = Real(draw::ImageAngle(self) - 90);
    Tmp y = Real(draw::PosY(self) + Builtin_lengthdir_y(r, draw::ImageAngle(self)));
    Tmp x = Real(draw::PosX(self) + Builtin_lengthdir_x(r, draw::ImageAngle(self)));
    draw::QueueOwnTintMarker(self, other, std::move(x), std::move(y), std::move(turn));
    AddInt(Var(self, 43), 8);
}

void Object549_Draw(Self self, Self) {
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    // Sprite 978 appears only while the instance moves forwards, beneath the body, with its frame
    // taken from variable 99 and not from the image index.
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) Body(self, Sprite<978>(), Frame(Var(self, 99)), direction);
    Pair(self, OwnSprite(self), OwnFrame(self), direction);
}

void Object561_Draw(Self self, Self other) {
    Pair(self, Var(self, 241), Frame(Var(self, 101)), draw::ImageAngle(self));
    OwnPair(self);
    // The counters change after the drawing, so this call shows the frame that the previous one
    // left in variable 101.
    TowardsLimit(self, 101, 95, 0.25);
    WindFrameBack(self);
    if (EqInt(Global(72), 1)) WearMask(self, other);
}

void Object562_Draw(Self self, Self other) {
    // The glow goes down first so that the shadow and the body lie over it.
    GreyGlow(self);
    Shadow(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self));
    // Variable 43 receives the angle to the mouse, while the shadow and the body are both drawn at
    // the image angle.
    SetReal(Var(self, 43), vrt::Builtin_point_direction(draw::PosX(self), draw::PosY(self), B().mouse_x.value->ToReal(),
                                                        B().mouse_y.value->ToReal()));
    Body(self, OwnSprite(self), OwnFrame(self), draw::ImageAngle(self));
    // Reads variable 72 of this instance, whereas objects 561 and 611 test global 72.
    if (EqInt(Var(self, 72), 1)) WearMask(self, other);
}

void Object571_Draw(Self self, Self) {
    draw::DrawSprite(OwnSprite(self), OwnFrame(self), draw::PosX(self), draw::PosY(self) + Var(self, 493).ToReal(), 1, 1, draw::ImageAngle(self),
                     Blend(self), Alpha(self));
    Tmp leaving = Field(Object<1>(), 67);
    // Until variable 67 of object 1 is 1, the offset in variable 493 stays put. After that it
    // drops by 1 per draw, which moves the sprite up one pixel each time, starting with the next
    // draw.
    if (!EqInt(leaving, 1)) return;
    SubInt(Var(self, 493), 1);
    Tmp rise = Field(Object<1>(), 64);
    AddInt(rise, 8);
}

// ------------------------------------------------------------------ props

void Object582_Draw(Self self, Self) {
    // Image speed doubles as the state: below 0.15 the prop is still carried. Setting it to 0.15
    // below closes this branch, so the sounds play once and the position is no longer tied to the
    // carrier.
    if (LtReal(Var(self, vrt::kVarImageSpeed), 0.15)) {
        bool riding = false;
        // With no carrier left, riding stays false, so a lost carrier counts the same as one that
        // has stopped.
        if (draw::Exists(VarHandle(self, 201))) {
            Tmp carrierX = Field(Var(self, 201), vrt::kVarX);
            Tmp carrierY = Field(Var(self, 201), vrt::kVarY);
            // Keeps the prop 2 pixels from its carrier along the image angle. This comes before
            // the drawing, so the prop does not trail behind, and it also applies in the call that
            // finds the carrier at rest.
            SetReal(Var(self, vrt::kVarX), carrierX->ToReal() + Builtin_lengthdir_x(2, draw::ImageAngle(self)));
            SetReal(Var(self, vrt::kVarY), carrierY->ToReal() + Builtin_lengthdir_y(2, draw::ImageAngle(self)));
            Tmp speed = Field(Var(self, 201), vrt::kVarSpeed);
            riding = NeInt(speed, 0);
        }
        if (!riding) {
            for (const ConstantRef& sound : {Sound<19>(), Sound<18>(), Sound<6>()})
                vrt::Builtin_sound_play(sound.value().GetSound());
            SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
        }
    }
    OwnPair(self);
}

void Object588_Draw(Self self, Self) { HueCyclingSpriteDrawHandler(self); }
void Object603_Draw(Self self, Self) { HueCyclingSpriteDrawHandler(self); }

void Object608_Draw(Self self, Self) {
    OwnPair(self);
    // A faint second layer at a fixed alpha of 0.3: it keeps the instance's tint but does not fade
    // along with it.
    draw::DrawSprite(Sprite<1069>(), OwnFrame(self), draw::PosX(self), draw::PosY(self), XS(self), YS(self), draw::ImageAngle(self), Blend(self),
                     0.3);
}

void Object609_Draw(Self self, Self) {
    // Sprite 1070 shares the frame number of the own sprite and goes down first, so the own pair
    // covers it.
    Pair(self, Sprite<1070>(), OwnFrame(self), draw::ImageAngle(self));
    OwnPair(self);
}

void Object610_Draw(Self self, Self) {
    // The same layers and counters as object 561, but without the script that follows them there.
    Pair(self, Var(self, 241), Frame(Var(self, 101)), draw::ImageAngle(self));
    OwnPair(self);
    TowardsLimit(self, 101, 95, 0.25);
    WindFrameBack(self);
}

void Object611_Draw(Self self, Self other) {
    // Unlike in objects 561 and 610, the counter moves before the drawing and no layer here shows
    // it. The image index is left alone.
    TowardsLimit(self, 101, 95, 0.2);
    OwnPair(self);
    if (Truth(Global(72))) WearMask(self, other);
}

}  // namespace handlers
}  // namespace vgame
