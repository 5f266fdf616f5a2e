// Drawing blocks that several draw handlers share: a sprite pass with its
// drop shadow, the floor glow of the figures, the aim point and crosshair of
// the level control objects, the layered player figure and its held item,
// the shaking actor, and the screen fade, grain and vignette of the level and
// card objects. Each block is written once; the handlers pass their
// differences as parameters.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/Color.h"
#include "vrt/Simulation.h"

namespace vgame::draw {

using vrt::ColorValue;

inline vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
// A colour constant or a variable holding a colour.
inline const ColorValue& Colour(ValueHandle& constant) { return *constant.value->GetColor(); }
inline const ColorValue& Colour(ScriptValueInterface& value) { return *value.GetColor(); }
double View0(ValueHandle& array);
// Instance tests of an object constant or a value (an instance, an id, an object).
bool Exists(const ConstantRef& object);
bool Exists(const ValueHandle& value);
// Whether the current room is this room.
bool InRoom(const ConstantRef& room);
// The text of a localisation id, as a value.
Tmp TextOf(int32_t id);

// draw_sprite_ext with the frame converted to an integer (a real truncated).
void DrawSprite(ScriptValueInterface& sprite, ScriptValueInterface& frame, double x, double y, double xs, double ys,
                double angle, const ColorValue& colour, double alpha);
void DrawSprite(ScriptValueInterface& sprite, int32_t frame, double x, double y, double xs, double ys, double angle,
                const ColorValue& colour, double alpha);

// The shadowed pass of a sprite at self's position and scales: black at
// `shadowAlpha` offset by (dx, dy), then in self's blend and alpha.
struct ShadowOffset {
    double dx = 1, dy = 1;
    double alpha = 0.5;
};
void ShadowedPass(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, ShadowOffset shadow = {});
// The same with self's own sprite, frame and image_angle.
void ShadowedSelf(Self self, ShadowOffset shadow = {});

// The additive glow on the floor under a figure: a filled circle at self's
// position, radius extra + (random(6) + 48), centre rgb(0, 0, blue), edge
// black, blend mode back to normal after.
void FloorGlow(Self self, double extra, int32_t blue);

// A sprite hovering over its shadow: the shadow at (x, y), the sprite
// lifted to (x - 1 + h, y - 1 + h) with h = ldx(1, variable 43), both with
// self's frame, scales and image_angle; the highlight is another sprite at
// the lifted place whose alpha pulses with the phase, ldx(0.1, 43) + 0.1.
void HoveringSprite(Self self);
void HoverHighlight(Self self, const ConstantRef& sprite);

// ---------------------------------------------------------------- aiming

// The aim point of the level control objects: from the pad (free aim on the
// left shoulder, the facing of the player objects, or the player itself) or
// from the window pointer scaled by the view (Shift reaches 1.8 times as
// far); the instance moves to the raw point and a live locked target
// (global 20) takes the point, else global 20 := -1234. Nothing without an
// instance of object 44. `object160` adds the pad branch of object 160's
// aim direction (variable 407) before the player objects' facing.
// `cursor` is the aiming cursor's reading: the Shift reach (variable 48) is
// set only in pointer play, object 310 faces like the other player objects,
// and no locked target takes the point.
struct AimRules {
    bool object160 = false;
    bool cursor = false;
};
void AimPoint(Self self, Self other, AimRules rules);
bool LockedTargetLive();
// image_blend := the ring's pulsing colour from global 43.
void TargetRingColour(Self self);
// A sprite at the aim point (globals 118, 113), upright against view 0's
// angle, over its shadow at (+1, +1).
void DrawAtAimPoint(const vrt::SpriteHandle* sprite, int32_t frame, const ColorValue& colour);

// ------------------------------------------------------- player figures

// The body's sequence tables follow its sprite: variable 87 := 1 while the
// sprite is the one last filled (variable 226), else the tables are filled
// for it and 226 remembers it.
void RefreshSequenceTables(Self self, Self other);
// The glow of a player figure: radius and blue grow with the flash counter
// (variable 77).
void PlayerGlow(Self self);
// The layered figure's passes: both shadows (legs, then the body turned by
// variable 43 and stretched by variable 84), the legs, the body.
void FigureShadows(Self self, ScriptValueInterface& legs);
void FigureLegs(Self self, ScriptValueInterface& legs);
void FigureBody(Self self);
// The held item (sprite 163) beside the figure: `side` units to the side of
// the facing and the offset of variable 189 for the frame along it (or
// behind, for the figures whose offsets are negative); its shadow turns with
// the item or linearly with the body frame.
struct HeldItemRules {
    double side = 7;
    bool offsetBehind = false;
    bool shadowTurnsWithFrame = false;
};
void HeldItem(Self self, HeldItemRules rules);

// ---------------------------------------------------------------- actors

// The shaking actor of the grid-path family: shake (variable 70) and glow
// (variable 77) decay, the floor glow, sprite 277 under the body unless the
// body sprite has a follow-up (then variable 87 := 1), the body and its
// shadow jittered by the shake, the drawing colour white. The angle is
// `direction`, or variable 30 set to it first.
// `legs` is the sprite under the body (sprite 277 unless given).
enum class ActorAngle { Direction, Variable30 };
void DrawActor(Self self, Self other, ActorAngle angle);
void DrawActor(Self self, Self other, ActorAngle angle, ScriptValueInterface& legs);
bool HasFollowUpSprite(Self self, Self other);

// The masked figure on its floor glow: the shadow at (+1, +1), variable 43
// towards the pointer (when `facesPointer`), the sprite, then the mask
// (`DrawSpriteWithShadow` with 1) while its switch holds: variable 72 or
// global 72 equal to 1, or always. The drawing colour is left as it was.
enum class MaskSwitch { OwnFlag, GlobalFlag, Always };
void MaskedGlowFigure(Self self, Self other, bool facesPointer, MaskSwitch when);

// The marker above every instance of an object (the walk over a copy of its
// list) that `marked` accepts: sprite 184 at frame 0, 8 above the instance
// and bobbing by lx(4, twice its variable 43), at scale 1, angle 0, white.
void MarkEveryInstance(ScriptValueInterface& object, Self caller, bool (*marked)(Self instance) = nullptr);

// ------------------------------------------------------ fades and grain

// The fade colours of a fade value: variable 55 from black to clear as the
// value goes from 180 to 0, variable 54 white at 90 or below, else a
// fuchsia-tinted shade.
void FadeColours(Self self, ScriptValueInterface& fade);
// Subtractive filled rectangle with four corner colours, blend back to normal.
void FadeRectangle(double x1, double y1, double x2, double y2, ScriptValueInterface& c1, ScriptValueInterface& c2,
                   ScriptValueInterface& c3, ScriptValueInterface& c4);

// The opening and closing fade of a level or card (phase in variable 67):
// opening while 67 is 0 and the fade below 180 (the value grows by
// `opening`), closing while 67 is 1 (falls by `closing`, the closing hook
// runs, a rectangle); a closing fade at 0 or below runs the end action and
// draws nothing. `openingOver` runs when 67 is 0 and the fade is at 180.
struct ScreenFade {
    int32_t fadeVariable = 66;
    ScriptValueInterface* opening = nullptr;
    int32_t closing = 5;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void (*closingHook)(Self self, Self other) = nullptr;
    void (*endAction)(Self self, Self other) = nullptr;
    void (*openingOver)(Self self, Self other) = nullptr;
};
void DrawScreenFade(Self self, Self other, const ScreenFade& fade);
// A fade whose rectangle is view 0's screen, 10 units larger on every side.
ScreenFade ScreenSizedFade(int32_t fadeVariable, ScriptValueInterface& opening, int32_t closing);

// Grain tiles (sprite 74, subtractive) at variable 134 and a new offset
// random(32), taken before the tiles or after them; with `flicker` the mask
// flicker overlay replaces the tiles while global 58 is 26 and global 72
// true. Then the vignette.
enum class GrainOffset { TakenFirst, TakenAfter };
void DrawScreenGrain(Self self, GrainOffset order, bool flicker);
void DrawGrainTiles(Self self, GrainOffset order, bool flicker);
// The flickering vignette: subtractive circle over the screen's centre,
// radius a third of view 0's port width and a random thirtieth more, edge
// colour between navy and aqua (drawn first), blend back to normal.
void Vignette();

// ------------------------------------------------------- dialogue panel

// The panel's colours (variables 162, 163) from global 43, taken by the
// lights of object 153 that are on (into object 1's first instance) while
// object 152 exists; the slanted panel (variable 110 wide) with its corner
// sprite; the portrait (variable 50 at frame 65) swaying with global 43; the
// two lines of the text box's page, upper case, in their fading colours.
void PanelColours(Self self);
void Panel(Self self);
void Portrait(Self self);
void DialogueLines(Self self);

// ------------------------------------------------------- menu screens

// The animated backdrop of the menu screens: the phase (variable 43) grows by
// 0.25, colour A (variable 54) and colour B (55) are merged from waves of it,
// and one gradient rectangle over the view is filled with them. With P the
// new phase, X(a, r) = lx(a, P r), Y(a, r) = ly(a, P r), M the colour merge:
//   A = M(a0, M(a1, a2, 0.5 + X(0.5, aInnerRate)), aOffset + X(aAmp, aRate))
//       (a1 == a2: M(a0, a1, ...) without the inner merge)
//   B = M(b0, M(M(b1, b2, 0.5 + X(0.5, 3.12)), b3, bMidOffset + Y(bMidAmp, 1.73)),
//         bOffset + Y(bAmp, 1.73))
// The view area is set to the view's size at the origin first where
// `viewArea`; the rectangle spans (vx + m0, vy + m1) to (vx + vw + m2,
// vy + vh + m3), B at the top and A at the bottom, or the other way round.
struct BackdropRow {
    using C = ValueHandle vrt::BuiltinGlobals::*;
    C a0, a1, a2;
    double aInnerRate, aOffset, aAmp, aRate;
    C b0, b1, b2, b3;
    double bMidOffset, bMidAmp, bOffset, bAmp;
    bool viewArea;
    int32_t margins[4];
    bool bOnTop;
};
void AnimatedBackdrop(Self self, const BackdropRow& row);

// The menu fade: the fade in by 10 while variable 67 is 0 and 66 below 180,
// the fade out by 5 while 67 is 1 (the music level follows while `music`
// holds), the end actions once it is over; the rectangle 10 larger than the
// view on every side, at the view's position.
void MenuFade(Self self, Self other, bool (*music)(Self self), void (*endActions)(Self self, Self other));

// The layer surface of global 75 with a one-unit black outline drawn at the
// four offsets in order, then itself in `colour`; nothing without a surface.
void OutlinedLayer(const int32_t (&outline)[4][2], const ColorValue& colour);

// The two mirrored light beams (sprite 161) of every instance of object 61,
// sized by its variable 64, lit in global 200's colour, in additive blending.
void LightBeams(Self self);
// The layer of global 75 in the view's rotation, outlined, in the cycling
// tint of the phase.
void TurnedTintedLayer(double phase);
// Black bars 44 high at the top and bottom of the screen area, then the
// grain and vignette.
void MenuBarsAndGrain(Self self);

// The centred message of variable 174: fades in and out over its frames
// left (variable 269); variable 87 := 1 while there is none.
void CentredMessage(Self self);

// Queues a prompt marker for `marked` (QueueShadowedSpriteDraw: scale 1,
// white, opaque, the routine's default sprite) with `caller` as other.
void QueueMarker(Self marked, Self caller, Tmp frame, Tmp x, Tmp y, int32_t angle);

// Queues the marker (frame 0, scale 1) with its own angle, colour, alpha
// and underlay selector; the values are evaluated by the caller, last first.
void QueueMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle, Tmp colour, Tmp alpha, Tmp selector);
// The marker in white, opaque, without a selector, at an integer angle.
void QueueWhiteMarker(Self marked, Self caller, Tmp x, Tmp y, int32_t angle);

// The inset pair: the shadow at the instance's position, the sprite at
// (x - 1, y - 1), both with its frame, scales and image_angle.
void InsetPair(Self self);

// The black bars at the top (variable 104 high) and bottom (1.5 times it).
void Bars(Self self);

// ------------------------------------- characters, screens and overlays

// View 0's size, and a variable of self as a real.
inline double ViewW() { return View0(B().view_wview); }
inline double ViewH() { return View0(B().view_hview); }
inline double RealVar(Self self, int32_t slot) { return Var(self, slot).ToReal(); }

// The flicker glow in grey: additive, a filled circle at self's position,
// centre the grey hsv(0, 0, 30 + 2 brighter) (truncated), edge black, radius
// (48 + random(6)) + boost, the random taken after the colour; blend mode
// back to normal after.
void GreyGlow(Self self, double boost, double brighter);

// The screen rules of the interludes, unlock, splash, menu and choice
// screens. The fade colours are FadeColours; the rectangle spans view 0's
// screen and 10 more on every side.
// The backdrop colour of phase p: merge(A, merge(merge(B, C, lx(0.5, 3.12p)
// + 0.5), D, ly(0.125, 1.73p) + 0.125), ly(0.5, 1.73p) + 0.5).
ColorValue CyclingBackdropColor(double p, ValueHandle& a, ValueHandle& b, ValueHandle& c, ValueHandle& d);
// While variable 67 is 0 and the phase below 180: the phase grows by `step`,
// its colours, the subtractive rectangle (55 left, 54 right).
// `atOrigin`: the rectangle from (-10, -10) whatever the view's position.
void ScreenFadeIn(Self self, int32_t phase, int32_t step, bool atOrigin = false);
// While variable 67 is 1: above 0 the phase falls by `step` (`music`: the
// music level follows it, phase / 180), its colours and the mirrored
// rectangle; at 0 or below the leave action runs instead.
void ScreenFadeOut(Self self, Self other, int32_t phase, int32_t step, void (*leave)(Self self, Self other),
                   bool music = false, bool atOrigin = false);
// The grain tile at a new offset random(32) in variable 134, then the
// vignette, both subtractive.
void GrainAndVignette(Self self);


// ------------------------------------------------------ player forms

// Whether the first instance of `object` shows `sprite`.
bool Shows(const ConstantRef& object, const ConstantRef& sprite);
// The return to the first form: once object 44 shows sprite 439, every
// instance of object 67 (a copy of the list) gets variable 85 := 1 and
// sprite 1, an instance of object 0 at its place (its created_instance)
// takes the mask switch (variable 72 and global 72 := 1), its variable 58
// and its sprite, and it is destroyed; self's image_index := 0 either way.
void ReturnPlayerForms(Self self);
// The takeover by the second form: every instance of object 0 (a copy of the
// list) is replaced by an instance of object 67 (the mask switch, its
// variable 58 and sprite, variable 85 := 0), the instances of object 1 (and
// its descendants, object 69 among them) are destroyed, an instance of object
// 69 stands at its place (variables 104, 161 := 0, 64 := 180), and it is
// destroyed. Each new instance is kept in the replaced one's
// created_instance in turn.
void TakeOverPlayerForms(Self self);
// The takeover's delay: while variable 61 is above 0 it falls by 1; once it
// is over and self's `done` flag is 0, alarms 0 and 1 are set, the flag
// becomes 1 and the takeover runs.
void TakeOverAfterDelay(Self self, int32_t done, int32_t alarm0, int32_t alarm1);
}  // namespace vgame::draw

// ------------------------------------ markers, fades of objects 347-634

namespace vgame::draw {

// Queues a marker for `marked` (QueueShadowedSpriteDraw: frame 0, scale 1,
// the routine's default sprite) with its own angle, colour and alpha, and
// `caller` as other.
void QueueTintedMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle, Tmp colour, Tmp alpha);
// The same tinted by the instance's own image_blend and image_alpha.
void QueueOwnTintMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle);

// A sprite at self's position moved by (dx, dy), with self's scales: in
// black at 0.5 one unit lower right (the drop shadow), or in self's blend
// and alpha; the pair draws both, the shadow first.
void LayerShadow(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx = 0, double dy = 0);
void LayerSprite(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx = 0, double dy = 0);
void LayerPair(Self self, ScriptValueInterface& sprite, int32_t frame, double angle);
// Self's own sprite and frame (truncated) in the same ways.
void OwnShadowAt(Self self, double dx, double dy, double angle);
void OwnSpriteAt(Self self, double dx, double dy, double angle);
// Self's position and image_angle.
double PosX(Self self);
double PosY(Self self);
double ImageAngle(Self self);
// Self's image_index truncated toward zero, and twice it.
int32_t OwnFrame(Self self);
int32_t DoubleFrame(Self self);

// A results screen made anew (object 545, by its instance id): the end it
// runs once when no room follows the level played is its own, not that of an
// earlier screen of the same id.
void ResultsScreenMade(int32_t id);

}  // namespace vgame::draw
