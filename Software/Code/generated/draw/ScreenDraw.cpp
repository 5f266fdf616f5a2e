// Draw handlers of the whole-screen scenes: the staged sequence (object
// 374: halves, rays, a shaking centre piece, countdown and captions with their
// sound cues, then the next room), the logo screen (375, wipe fades, then the
// next room), the letterboxed scene (object
// 409, its eight-stage bars ending in room 109) and the title card (411),
// which share their fade and their noise and vignette; the level-results
// screen (545: the sunset backdrop, the rows of silhouettes, the outlined
// text surface, the flash, the sway, the fades and, once the closing fade has
// run out, the level flag, the next room, the music and the save) and the
// end credits (572), which share theirs; the credits screen (543: rows of
// shapes, the closing bars, the marker files, then room 1 or the game's end).
#include <unordered_set>

#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace handlers {
// Paints whole-screen scenes and also runs them: the draw calls advance counters, start sounds,
// fade the screen and ask for the next room. The state lives in numbered variables of the instance
// and a few globals, so the order of the helpers within a handler matters, as one often leaves
// colours, a stage or a view area for the next. A typical call mixes colours from a time variable,
// draws the backdrop and figures, runs the fade, then lays noise on top. Variables 54 and 55 carry
// first the backdrop's colours and later those of the fade. The same variable number can serve
// another purpose in another scene.
void Object374_Draw(Self self, Self other);
void Object375_Draw(Self self, Self other);
void Object409_Draw(Self self, Self other);
void Object411_Draw(Self self, Self other);
void Object543_Draw(Self self, Self other);
void Object545_Draw(Self self, Self other);
void Object572_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double VX() { return View0(B().view_xview); }
double VY() { return View0(B().view_yview); }
double VW() { return View0(B().view_wview); }
double VH() { return View0(B().view_hview); }

// Afterwards coordinates run from 0 to the view's size with no tilt. Handlers call it again after
// a tilted area, so that bars and fades stay square to the screen.
void ScreenArea() { vrt::Builtin_SetViewArea(0, 0, VW(), VH(), 0); }

// The backdrop's gradient over the view: `top` below its top edge to
// `bottom` above its lower one, the colour of variable `upper` along the top
// edge, that of `lower` along the bottom.
void Gradient(Self self, double top, double bottom, int32_t upper, int32_t lower) {
    vrt::Builtin_draw_rectangle_color(VX(), VY() + top, VX() + VW(), VY() + VH() - bottom, Colour(Var(self, upper)),
                                      Colour(Var(self, upper)), Colour(Var(self, lower)), Colour(Var(self, lower)),
                                      false);
}

void SetViewAngle(double angle) {
    // This only stores the angle in element 0 of the view angles. Drawing tilts when a later call
    // passes that value to a view area, as Object411_Draw and CreditsSway do.
    Tmp a = Element(*B().view_angle.value, 0u);
    SetReal(a, angle);
}

// A surface drawn with a one-pixel black outline at the four offsets given,
// then in white; a surface that does not exist draws nothing.
void OutlinedSurface(ScriptValueInterface& surface, const int32_t (&outline)[4][2]) {
    vrt::SurfaceHandle* layer = slice::SurfaceOf(surface);
    if (!vrt::Builtin_surface_exists(layer)) return;
    // The black tint turns each shifted copy into a silhouette, while white leaves the surface's
    // own colours unchanged. The last copy has to be the white one, or the black would cover it.
    for (const auto& offset : outline)
        vrt::Builtin_draw_surface_ext(layer, offset[0], offset[1], 1, 1, 0, Colour(B().c_black), 1);
    vrt::Builtin_draw_surface_ext(layer, 0, 0, 1, 1, 0, Colour(B().c_white), 1);
}

// The fades of the two screens: the opening while the phase variable is 0
// and variable 66 below 180 (+10 a frame), the closing while it is 1 (-5 a
// frame, the hooks before and after the step), the end action once 66 is at
// 0 or below. The tint covers the view 10 units beyond every side.
struct ScreenFades {
    // The number of the variable that holds the phase, not the phase itself: 67 for object 545 and
    // 380 for object 572.
    int32_t phase;
    // Either hook may be null. The first sees the fade value before 5 is taken off, the second
    // sees it afterwards.
    void (*beforeClosingStep)(Self self);
    void (*afterClosingStep)(Self self);
    // Called without a null check, so every set of rules has to supply it.
    void (*endAction)(Self self, Self other);
};

// The colours alternate as c1, c2, c2, c1 around the corners. The opening fade passes variables 55
// and 54, the closing one 54 and 55, which swaps the sides of the tint.
void Tint(ScriptValueInterface& c1, ScriptValueInterface& c2) {
    draw::FadeRectangle(VX() - 10, VY() - 10, VX() + VW() + 10, VY() + VH() + 10, c1, c2, c2, c1);
}

void RunScreenFades(Self self, Self other, const ScreenFades& rules) {
    // A reference to the variable itself, so the steps below change the stored value and
    // FadeColours receives the new one.
    ScriptValueInterface& fade = Var(self, 66);
    // The limit is tested before the step: starting at 0, eighteen calls draw the opening, the
    // last one taking 170 to 180. After that no tint is drawn until the phase becomes 1.
    if (EqInt(Var(self, rules.phase), 0) && LtInt(fade, 180)) {
        AddInt(fade, 10);
        draw::FadeColours(self, fade);
        Tint(Var(self, 55), Var(self, 54));
    }
    if (!EqInt(Var(self, rules.phase), 1)) return;
    // From 180 the closing takes 36 calls down to 0, and the end action runs on the 37th. Nothing
    // here changes the phase, so the end action runs again on every further call while the screen
    // is still being drawn. An action that must not repeat has to guard itself, as ResultsEnd does
    // for a screen without a next room.
    if (GtInt(fade, 0)) {
        if (rules.beforeClosingStep != nullptr) rules.beforeClosingStep(self);
        SubInt(fade, 5);
        if (rules.afterClosingStep != nullptr) rules.afterClosingStep(self);
        draw::FadeColours(self, fade);
        Tint(Var(self, 54), Var(self, 55));
    } else {
        rules.endAction(self, other);
    }
}

// The noise tiles (a new offset first) and the vignette over the screen.
void NoiseAndVignette(Self self) {
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenFirst, false);
    draw::Vignette();
}

// ------------------------------------------------------- objects 374, 375

// The subtractive disc over the screen: centre black, the edge a flickering
// mix of navy and aqua (its draw first, the last argument), then the radius.
void DiscAt(double cx, double cy, double radius, double radiusRandom) {
    // The mix, from 0.25 up to 0.5, takes its random number before the radius does; swapping the
    // two lines would swap the numbers they receive. No blend mode is set here: the disc uses the
    // one in force after DrawGrainTiles, and both callers restore mode 0 afterwards.
    const double amount = Random(0.25) + 0.25;
    const ColorValue edge = Builtin_merge_color(Colour(B().c_navy), Colour(B().c_aqua), amount);
    const double r = radius + Random(radiusRandom);
    vrt::Builtin_draw_circle_color(cx, cy, r, Colour(B().c_black), edge, false);
}

// Variable 161 is the opacity of the whole sequence here. In object 545 it is the strength of the
// flash, and in object 409 the strength of the flicker.
double SequenceAlpha(Self self) { return Var(self, 161).ToReal(); }

void SequenceSprite(Self self, const ConstantRef& sprite, int32_t frame, double x, double y) {
    draw::DrawSprite(sprite, frame, x, y, 1, 1, 0, Colour(Var(self, vrt::kVarImageBlend)), SequenceAlpha(self));
}

enum Side { Left, Right, Up, Down };
// Four black copies one unit off in the order given, then the sprite in `colour`.
void OutlinedSprite(Self self, const ConstantRef& sprite, int32_t frame, double x, double y, const Side (&order)[4],
                    const ColorValue& colour) {
    for (Side side : order) {
        // Each side moves the copy along one axis only. Y grows downwards, so Up is -1.
        const double dx = side == Left ? -1 : side == Right ? 1 : 0;
        const double dy = side == Up ? -1 : side == Down ? 1 : 0;
        draw::DrawSprite(sprite, frame, x + dx, y + dy, 1, 1, 0, Colour(B().c_black), SequenceAlpha(self));
    }
    draw::DrawSprite(sprite, frame, x, y, 1, 1, 0, colour, SequenceAlpha(self));
}

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

void SequenceBars() {
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(-1, -1, VW() + 1, 7.5, false);
    vrt::Builtin_draw_rectangle(-1, VH() + 1, VW() + 1, VH() - 7.5, false);
}

void SequenceBackground(Self self) {
    // Time advances by 0.25 a call. A factor of 3.12 therefore turns its wave by 0.78 degrees a
    // call, one cycle in about 460 calls, and the different factors keep the colours from
    // repeating together.
    AddReal(Var(self, 43), 0.25);
    Set(Var(self, 54), *B().c_black.value);
    const double t = Var(self, 43).ToReal();
    const ColorValue cycle =
        Builtin_merge_color(Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua),
                                                Builtin_lengthdir_x(0.5, t * 3.12) + 0.5),
                            Colour(B().c_red), Builtin_lengthdir_y(0.125, t * 1.73) + 0.125);
    // The sine moves the amount between 0.5 and 1, so variable 55 never holds less than half of
    // the cycling colour. It is used along the top edge, with black from variable 54 along the
    // bottom.
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_black), cycle, Builtin_lengthdir_y(0.25, t * 1.73) + 0.75));
    const ColorValue first =
        Builtin_merge_color(Builtin_merge_color(Colour(B().c_blue), Colour(B().c_red),
                                                Builtin_lengthdir_x(0.5, t * 3.12) + 0.5),
                            Colour(B().c_yellow), Builtin_lengthdir_y(0.125, t * 1.73) + 0.125);
    const ColorValue second =
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_fuchsia), Builtin_lengthdir_x(0.3, t) + 0.5);
    Global(200).AssignColor(Builtin_merge_color(first, second, 0.5 + Builtin_lengthdir_x(0.5, t * 2.33)));
    ScreenArea();
    vrt::Builtin_draw_rectangle_color(-20, -20, VW() + 20, VH() + 20, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    // The sway is stored only after the background is drawn, which therefore stays level under the
    // area set above. The background also reaches 20 units past every side.
    SetViewAngle(Builtin_lengthdir_y(3, t * 3.33));
    SequenceBars();
}

void SequenceHalves(Self self) {
    if (!EqInt(Var(self, 63), 0)) return;
    // The two halves close in by 16 units a call, frame 0 from the right and frame 1 from the
    // left. Starting with 40 in variable 156, they are drawn at gaps of 24 and 8, and the third
    // call plays the sound and sets stage 1. SequenceCentre runs later in that same call and takes
    // over, so no frame is left empty between them.
    if (GtInt(Var(self, 156), 16)) {
        SubInt(Var(self, 156), 16);
        const double gap = Var(self, 156).ToReal();
        SequenceSprite(self, Sprite<683>(), 0, gap + VW() / 2, VH() / 2);
        SequenceSprite(self, Sprite<683>(), 1, VW() / 2 - gap, VH() / 2);
    } else {
        PlaySound(Sound<45>());
        SetInt(Var(self, 63), 1);
    }
}

void SequenceCentre(Self self) {
    if (!GtInt(Var(self, 63), 0)) return;
    const double cx = VW() / 2, cy = VH() / 2;
    const ColorValue& blend = Colour(Var(self, vrt::kVarImageBlend));
    // The loop counter is variable 46 of the instance, stepped beside the local one, and it is
    // left at 4 afterwards.
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 4; ++pass) {
        // Variable 283 is the growth of the rays and scales everything but the base turn of 15
        // degrees. Fully grown at 1, the last pair (i = 3) stands 9 units out and 9 down, at scale
        // 1.3 and turned by 90 and -90 degrees. Each pair runs three frames ahead of the one
        // before.
        const double i = Var(self, 46).ToReal(), g = Var(self, 283).ToReal();
        const int32_t frame = vrt::RealToInt32(Var(self, 411).ToReal() + 3 * i);
        const double scale = (1 + 0.1 * i) * g;
        const double turn = 15 + 25 * i * g;
        draw::DrawSprite(Sprite<684>(), frame, cx - 3 * i * g, cy + 3 * i * g, scale, scale, turn, blend,
                         SequenceAlpha(self));
        draw::DrawSprite(Sprite<684>(), frame, cx + 3 * i * g, cy + 3 * i * g, scale, scale, -turn, blend,
                         SequenceAlpha(self));
        AddInt(Var(self, 46), 1);
    }
    // Variable 299 is a countdown that also picks the frame. From 12 upwards nothing is drawn,
    // from 11 to 1 sprite 687 shows that frame, and at 0 sprite 688 takes over and plays forward
    // until variable 443 reaches 19.
    if (LtInt(Var(self, 299), 12) && GtInt(Var(self, 299), 0))
        OutlinedSprite(self, Sprite<687>(), Var(self, 299).ToInt(), cx, cy, {Left, Right, Up, Down}, blend);
    if (EqInt(Var(self, 299), 0)) {
        if (LtInt(Var(self, 443), 19)) AddReal(Var(self, 443), 0.5);
        SequenceSprite(self, Sprite<688>(), Var(self, 443).ToInt(), cx, cy);
    }
    if (GtInt(Var(self, 276), 0)) {
        const double k = Var(self, 276).ToReal();
        // One image serves both sides: the negative horizontal scale mirrors the second copy, and
        // its offset and turn are negated to match. At a scale of 1 they stand 4 units off centre,
        // turned by 12 degrees.
        draw::DrawSprite(Sprite<689>(), 0, cx - 4 * k, cy + 10, k, k, 12 * k, blend, SequenceAlpha(self));
        draw::DrawSprite(Sprite<689>(), 0, cx + 4 * k, cy + 10, -k, k, -12 * k, blend, SequenceAlpha(self));
    }
    {
        const double impact = Var(self, 288).ToReal();
        // The shake lies within a quarter of the impact on either side: with variable 288 at 8,
        // each axis moves between -2 and 2. It shrinks with the impact and ends at 0. The
        // horizontal value takes its random number first.
        const double r74 = Random(0.5 * impact);
        SetReal(Var(self, 74), -0.25 * impact + r74);
        const double r91 = Random(0.5 * impact);
        SetReal(Var(self, 91), -0.25 * impact + r91);
    }
    OutlinedSprite(self, Sprite<685>(), Var(self, 288).ToInt(), cx + Var(self, 74).ToReal(),
                   cy + Var(self, 91).ToReal(), {Up, Down, Right, Left}, blend);
    // Variable 288 is both the strength of the shake and the frame of sprite 685, so the image
    // plays backwards as the shake dies down. Until it reaches 0 the growth, the sounds of stages
    // 3 and 4 and the later counters all wait.
    if (GtInt(Var(self, 288), 0)) {
        SubReal(Var(self, 288), 0.5);
    } else {
        // Testing the stage as well as the size lets the sound play once: the size stays above
        // 0.65 on later calls, but the stage has moved on to 3.
        if (EqInt(Var(self, 63), 2) && GtReal(Var(self, 276), 0.65)) {
            SetInt(Var(self, 63), 3);
            PlaySound(Sound<43>());
        }
        if (LtInt(Var(self, 276), 1)) {
            AddReal(Var(self, 276), 0.05);
        } else {
            // Reached only when variable 276 is at least 1. It plays the next sound once, and
            // stage 4 is what SequenceExit waits for before its own sound.
            if (EqInt(Var(self, 63), 3)) {
                PlaySound(Sound<44>());
                SetInt(Var(self, 63), 4);
            }
            if (GtInt(Var(self, 299), 0)) SubInt(Var(self, 299), 1);
            if (LtInt(Var(self, 412), 16)) AddReal(Var(self, 412), 0.25);
            // The counter stops once it is at 37.6 or above, and SequenceCaptions uses it both as
            // a frame and as the amount of red.
            if (LtReal(Var(self, 334), 37.6)) AddReal(Var(self, 334), 0.7);
        }
    }
    // Stage 1 lasts for a single pass. The change to 2 comes after the test for stage 2 above, so
    // the sounds of stages 2 and 3 cannot start in the same call.
    if (EqInt(Var(self, 63), 1)) {
        PlaySound(Sound<46>());
        SetInt(Var(self, 63), 2);
    }
    if (LtInt(Var(self, 283), 1)) AddReal(Var(self, 283), 0.03);
}

void SequenceCaptions(Self self) {
    // This runs after SequenceCentre, so the captions appear in the very call that brings variable
    // 276 up to 1.
    if (!GeInt(Var(self, 276), 1)) return;
    const double cx = VW() / 2, cy = VH() / 2;
    SequenceSprite(self, Sprite<691>(), Var(self, 412).ToInt(), cx, cy + 29);
    // The factor is 1/38: with variable 334 at 19 the tint is half white and half red.
    const ColorValue tint = Builtin_merge_color(Colour(B().c_white), Colour(B().c_red),
                                                Var(self, 334).ToReal() * 0.02631578947368421);
    OutlinedSprite(self, Sprite<692>(), Var(self, 334).ToInt(), cx, cy + 41, {Left, Right, Down, Up}, tint);
}

void SequenceExit(Self self) {
    // The exit passes through two countdowns. Variable 412 has to reach 16 first, then variable 61
    // runs down by 1 a call with nothing drawn here, and only then do the sound and the tiles
    // start. The tiles cover the screen while variable 328 runs down.
    if (!GeInt(Var(self, 412), 16)) return;
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    if (EqInt(Var(self, 63), 4)) {
        PlaySound(Sound<47>());
        SetInt(Var(self, 63), 5);
    }
    vrt::Builtin_draw_sprite_tiled(Sprite<563>().value().ToSpriteHandle(),
                                   vrt::RealToInt32(Var(self, 411).ToReal() * 2.5), 0, 0);
    // The tiles have just covered the bars drawn by SequenceBackground, so they are drawn again on
    // top.
    SequenceBars();
    if (GtInt(Var(self, 328), 0)) {
        SubInt(Var(self, 328), 1);
    } else {
        vrt::Builtin_sound_stop(Sound<47>().value().GetSound());
        vrt::Builtin_room_goto_next();
    }
}

// ------------------------------------------------------- objects 409, 411

// The fade of the two scenes: +10 while opening, -5 while closing, the room
// asked for on every call once the closing fade has run out.
void SceneFade(Self self, Self other, void (*roomRequest)(Self, Self)) {
    // The fade keeps only the address of this value, so it has to stay alive until DrawScreenFade
    // returns; a temporary inside the assignment would leave the pointer dangling.
    Tmp opening = Int(10);
    draw::ScreenFade fade;
    fade.fadeVariable = 66;
    fade.opening = &opening.value();
    fade.closing = 5;
    fade.x1 = VX() - 10;
    fade.y1 = VY() - 10;
    fade.x2 = VX() + VW() + 10;
    fade.y2 = VY() + VH() + 10;
    fade.endAction = roomRequest;
    draw::DrawScreenFade(self, other, fade);
}
void GoToRoom109(Self, Self) { vrt::Builtin_room_goto(Room<109>().value().GetRoom()); }
void GoToRoomOfGlobal94(Self, Self) { vrt::Builtin_room_goto(Global(94).GetRoom()); }


// Every instance of an object in a colour of its own or in one given.
void Figures(Self self, const ConstantRef& object, const ColorValue* colour) {
    // A null colour means that each instance uses its own blend. The pointer is captured as it is,
    // so the colour has to outlive this call, as the local in Object409_Draw does.
    WithObject(object, self, [colour](Self f, Self) {
        draw::DrawSprite(Var(f, vrt::kVarSpriteIndex), Var(f, vrt::kVarImageIndex), Var(f, vrt::kVarX).ToReal(),
                         Var(f, vrt::kVarY).ToReal(), Var(f, vrt::kVarImageXScale).ToReal(),
                         Var(f, vrt::kVarImageYScale).ToReal(), Var(f, vrt::kVarImageAngle).ToReal(),
                         colour != nullptr ? *colour : Colour(Var(f, vrt::kVarImageBlend)),
                         Var(f, vrt::kVarImageAlpha).ToReal());
    });
}

// The five bottom-row images, each drawn before it moves by `step`.
void BottomRow(Self self, int32_t step, const ColorValue& colour) {
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 5; ++pass) {
        // Arrays 183 and 239 hold the position and frame of each image. The values fetched stand
        // for the array elements themselves, so the moves below carry over to the next call.
        Tmp shapeX = Element(Var(self, 183), Var(self, 46));
        Tmp frame = Element(Var(self, 239), Var(self, 46));
        draw::DrawSprite(Sprite<161>(), frame, shapeX->ToReal(), VH() + 65, 1, 1, 0, colour, 1);
        AddInt(shapeX, step);
        // An image leaving on one side comes back 60 units outside the other. With a view 320 wide
        // and a step of 2, 379 becomes 381, which is past 380, and is set to -60. Only then does
        // it get a new frame, from 0 to 5.
        const bool wraps = step > 0 ? GeReal(shapeX, VW() + 60) : LeInt(shapeX, -60);
        if (wraps) {
            if (step > 0) SetInt(shapeX, -60);
            else SetReal(shapeX, VW() + 60);
            const double drawn = Random(6);
            SetInt(frame, vrt::Builtin_floor(drawn));
        }
        AddInt(Var(self, 46), 1);
    }
}

// The eight stages of the bars: while the height is beyond the stage's
// limit it moves by the stage's step; once not, the stage's end. A stage
// entered in a call runs in the same call.
void BarSequence(Self self) {
    ScriptValueInterface& bar = Var(self, 104);
    ScriptValueInterface& stage = Var(self, 63);
    struct Row {
        bool falling;
        double limit;
        double step;  // a whole step is added as an integer
    };
    // Falling rows thin the bars, rising rows widen them. Stage 0 takes a height of 110.25 to 110;
    // the next call finds it no longer above 110, moves to stage 1 and at once adds 1, giving 111.
    // The lowest limit, 60, equals the inset of the gradient in Object409_Draw.
    static constexpr Row kRows[8] = {{true, 110, 0.25}, {false, 140, 1},   {true, 60, 0.5},    {false, 140, 1},
                                     {true, 80, 0.25},  {false, 140, 0.5}, {true, 119, 0.25}, {false, 140, 0.5}};
    // Rows are tried in rising order without leaving the loop, which is what lets the next stage
    // start in the same call. Because the stage is a reference, each test sees the new number.
    for (int32_t s = 0; s < 8; ++s) {
        if (!EqInt(stage, s)) continue;
        const Row& row = kRows[s];
        if (row.falling ? GtReal(bar, row.limit) : LtReal(bar, row.limit)) {
            const bool whole = row.step == 1;
            if (row.falling) whole ? SubInt(bar, 1) : SubReal(bar, row.step);
            else whole ? AddInt(bar, 1) : AddReal(bar, row.step);
        } else if (s == 2 && GtInt(Var(self, 61), 0)) {
            // Stage 2 holds the bars at their thinnest while variable 61 counts down, and moves on
            // once it is at 0.
            SubInt(Var(self, 61), 1);
        } else if (s == 7) {
            // The last stage is never left, so the room is asked for on every call from here on.
            vrt::Builtin_room_goto(Room<109>().value().GetRoom());
        } else {
            SetInt(stage, s + 1);
        }
    }
}

void SceneFlicker(Self self) {
    // This black is not meant for the tiles, which carry their own tint. It remains the drawing
    // colour for the two bars that Object409_Draw draws right after this helper.
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    // A random walk: each call moves the strength by at most 0.05 either way, and the two tests
    // after it keep it between 0 and 1.
    const double walk = 0.05 - Random(0.1);
    AddReal(Var(self, 161), walk);
    if (GtInt(Var(self, 161), 1)) SetInt(Var(self, 161), 1);
    if (LtInt(Var(self, 161), 0)) SetInt(Var(self, 161), 0);
    vrt::Builtin_draw_set_blend_mode(1);
    // The hue is the first argument: its draw comes last.
    const int32_t v = vrt::RealToInt32(Random(255));
    const int32_t s = vrt::RealToInt32(Random(255));
    const int32_t h = vrt::RealToInt32(Random(255));
    const ColorValue tint =
        Builtin_merge_color(Colour(B().c_black), vrt::Builtin_make_color_hsv(h, s, v), Var(self, 161).ToReal());
    vrt::Builtin_draw_sprite_tiled_ext(Sprite<563>().value().ToSpriteHandle(), Var(self, 43).ToInt(),
                                       Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), 1, 1, tint, 1);
    vrt::Builtin_draw_set_blend_mode(0);
}

void HintText(Self self) {
    ScreenArea();
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    // Variable 246 is the index into the array of texts in variable 155.
    Tmp hint = Element(Var(self, 155), Var(self, 246));
    const ScriptString text = vrt::StringOf(hint);
    const double cx = VW() / 2, y = VH() - 58;
    // Four black copies one unit off form the outline and the grey text goes over them. The line
    // at VH() - 58 lies within the 65-unit lower bar of Object411_Draw, so the text has to be
    // drawn after that bar.
    vrt::Builtin_draw_text(cx, y - 1, text);
    vrt::Builtin_draw_text(cx, y + 1, text);
    vrt::Builtin_draw_text(cx - 1, y, text);
    vrt::Builtin_draw_text(cx + 1, y, text);
    vrt::Builtin_draw_set_color(Colour(B().c_dkgray));
    vrt::Builtin_draw_text(cx, y, text);
}

// ------------------------------------------------------------ object 543

void CreditsPageBackdrop(Self self) {
    const double t = Var(self, 43).ToReal();
    SetViewAngle(Builtin_lengthdir_x(2, t * 0.2));
    // Each corner takes its own random number, so the four flicker apart. The upper two lie 0.1 to
    // 0.2 of the way from black to dark grey, the lower two 0 to 0.1 of the way to maroon.
    const double ra = Random(0.1);
    const ColorValue a = Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), ra);
    const double rb = Random(0.1);
    const ColorValue b = Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), rb);
    const double rc = Random(0.1);
    const ColorValue c = Builtin_merge_color(Colour(B().c_black), Colour(B().c_dkgray), rc + 0.1);
    const double rd = Random(0.1);
    const ColorValue d = Builtin_merge_color(Colour(B().c_black), Colour(B().c_dkgray), 0.1 + rd);
    vrt::Builtin_draw_rectangle_color(-30, -30, VW() + 30, VH() + 30, d, c, b, a, false);
    vrt::Builtin_draw_set_blend_mode(1);
    // The glow's radius breathes between 176 and 208 around a point a third of the way down, where
    // the small disc of radius 8 is then drawn in normal mode.
    vrt::Builtin_draw_circle_color(VW() / 2, VH() / 3, Builtin_lengthdir_x(16, t * 0.1) + 192, Colour(B().c_maroon),
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), Builtin_lengthdir_x(0.2, t * 3) + 0.6));
    vrt::Builtin_draw_circle(VW() / 2, VH() / 3, 8, false);
    const double grey = Random(0.05);
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_black), Colour(B().c_dkgray), grey));
    const double t1 = Builtin_lengthdir_x(0.05, t * 0.3);
    const double t2 = Builtin_lengthdir_x(0.02, t * 0.14);
    const ColorValue g = Builtin_merge_color(Colour(B().c_black), Colour(B().c_orange), t2 + 0.05);
    const double t3 = Builtin_lengthdir_x(0.3, t * 0.1);
    const ColorValue h = Builtin_merge_color(Colour(B().c_purple), Colour(B().c_maroon), t3 + 0.7);
    // The amount stays between 0.8 and 0.9, so the ground colour is mostly the dark orange with a
    // trace of purple and maroon. The gradient below starts in black at the height of the disc's
    // centre.
    Var(self, 102).AssignColor(Builtin_merge_color(h, g, t1 + 0.85));
    vrt::Builtin_draw_rectangle_color(-30, VH() / 3, VW() + 30, VH() + 30, Colour(B().c_black), Colour(B().c_black),
                                      Colour(Var(self, 102)), Colour(Var(self, 102)), false);
}

// Each shape of object 544 as a mirrored row of six columns (column 0 twice
// at its x), scaled and reddened by its height; it sinks and wraps to -30.
void ShapeRows(Self self) {
    WithObject(Object<544>(), self, [](Self w, Self) {
        ScriptValueInterface& y = Var(w, vrt::kVarY);
        // Height stands for distance here. At y = 50 the width scale is 2 and the height scale
        // 0.5; at or above 0 the height scale is 0, which flattens the shape until it comes back
        // down.
        SetReal(Var(w, vrt::kVarImageXScale), 1 + y.ToReal() * 0.02);
        if (GtInt(y, 0)) SetReal(Var(w, vrt::kVarImageYScale), y.ToReal() * 0.01);
        else SetInt(Var(w, vrt::kVarImageYScale), 0);
        AddInt(Var(w, 43), 2);
        if (LtInt(y, 0)) {
            Set(Var(w, vrt::kVarImageBlend), *B().c_black.value);
        } else {
            // The amount is the share of VH() + 32 already covered, so a shape starts black and
            // nears full red towards the bottom.
            Var(w, vrt::kVarImageBlend)
                .AssignColor(Builtin_merge_color(Colour(B().c_black), Colour(B().c_red), y.ToReal() * (1 / (VH() + 32))));
        }
        SetInt(Var(w, 46), 0);
        for (int column = 0; column < 6; ++column) {
            ScriptValueInterface& sprite = Var(w, vrt::kVarSpriteIndex);
            const double xs = Var(w, vrt::kVarImageXScale).ToReal();
            // Columns stand half a scaled sprite width apart, so the row spreads as the shape
            // sinks. The drop grows faster than y itself: y = 50 lands 50 units below the middle,
            // y = 100 already 150.
            const double ox = Var(w, 46).ToReal() * (vrt::Builtin_sprite_get_width(sprite.ToSpriteHandle()) * 0.5) * xs;
            const double oy = VH() / 2 + y.ToReal() * 0.5 * xs;
            // Each column has its own frame position in array 65 of the shape, advanced by 0.1 a
            // call. The counter in variable 46 is the shape's own too, not the screen's.
            Tmp position = Element(Var(w, 65), Var(w, 46));
            const int32_t frame = position->ToInt();
            const double x = Var(w, vrt::kVarX).ToReal();
            const double ys = Var(w, vrt::kVarImageYScale).ToReal();
            const double angle = Var(w, vrt::kVarImageAngle).ToReal();
            const double alpha = Var(w, vrt::kVarImageAlpha).ToReal();
            draw::DrawSprite(sprite, frame, x + ox, oy, xs, ys, angle, Colour(Var(w, vrt::kVarImageBlend)), alpha);
            draw::DrawSprite(sprite, frame, x - ox, oy, xs, ys, angle, Colour(Var(w, vrt::kVarImageBlend)), alpha);
            AddReal(position, 0.1);
            AddInt(Var(w, 46), 1);
        }
        if (LtReal(y, VH() + 60)) AddReal(y, 0.5);
        else SetInt(y, -30);
    });
}

// The marker files: empty files whose presence is the setting.
void DeleteMarker(const char32_t* name) {
    const ScriptString file = slice::StoreName(name);
    if (vrt::Builtin_file_exists(file)) vrt::Builtin_file_delete(file);
}
void WriteMarker(Self self, const char32_t* name) {
    // Opening for writing and closing at once leaves an empty file. The handle passes through
    // variable 86, replacing whatever the instance held there.
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(slice::StoreName(name)));
    vrt::Builtin_file_text_close(Var(self, 86).GetFile());
}

void CreditsPageExit(Self self) {
    // The first marker is removed only when global 19 is 0, while the three in the loop go
    // whenever they exist.
    if (vrt::Builtin_file_exists(slice::StoreName(U"\\xbox")) && EqInt(Global(19), 0))
        vrt::Builtin_file_delete(slice::StoreName(U"\\xbox"));
    for (const char32_t* marker : {U"\\steamon", U"\\steamoff", U"\\alienware"}) DeleteMarker(marker);
    WriteMarker(self, U"\\skip");
    WriteMarker(self, U"\\open_options");
    // When global 627 is set the game ends here, with both new markers already written. Otherwise
    // the options marker is deleted and written again, so it exists on either path.
    if (Truth(Global(627))) {
        vrt::Builtin_game_end();
        return;
    }
    DeleteMarker(U"\\open_options");
    WriteMarker(self, U"\\open_options");
    // The room is changed by assigning the built-in room variable, not by a call, and only if that
    // variable is available.
    if (B().room.value != nullptr) Set(*B().room.value, Room<1>());
}

// ------------------------------------------------------------ object 545

void SunsetColours(Self self) {
    // SunsetBackdrop reads this time and the two colours, so this helper has to run before it.
    AddReal(Var(self, 157), 0.25);
    Var(self, 54).AssignColor(vrt::Builtin_make_color_hsv(0, 255, 15));
    const double t = Var(self, 157).ToReal();
    const double a = Builtin_lengthdir_y(0.5, t * 1.73);
    const double b = Builtin_lengthdir_y(0.125, t * 1.73);
    const double c = Builtin_lengthdir_x(0.5, t * 3.12);
    const ColorValue inner =
        Builtin_merge_color(Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_red), c + 0.5),
                            Colour(B().c_maroon), b + 0.125);
    // The amount swings over the full range from 0 to 1, so the colour passes from pure yellow to
    // the inner mix and back.
    Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_yellow), inner, a + 0.5));
}

void SunsetBackdrop(Self self) {
    const double t = Var(self, 157).ToReal();
    Gradient(self, 40, 40, 54, 55);
    Var(self, 200).AssignColor(
        Builtin_merge_color(Colour(B().c_orange), Colour(B().c_yellow), Builtin_lengthdir_x(0.5, t * 3) + 0.5));
    vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(Var(self, 55)), Colour(Var(self, 200)), 0.5));
    // A disc of radius 63 in one colour lies under the shaded one of radius 60, which leaves a rim
    // 3 units wide.
    vrt::Builtin_draw_circle(VW() / 2, VH() * 0.6, 63, false);
    const ColorValue edge =
        Builtin_merge_color(Colour(B().c_orange), Colour(B().c_yellow), Builtin_lengthdir_x(0.5, t * 3) + 0.5);
    const ColorValue centre =
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), Builtin_lengthdir_x(0.25, t * 2) + 0.25);
    vrt::Builtin_draw_circle_color(VW() / 2, VH() * 0.6, 60, centre, edge, false);
    // TintedShapes and SilhouetteRows take their colour from global 102, so the backdrop has to be
    // drawn before them.
    Global(102).AssignColor(Builtin_merge_color(Colour(Var(self, 200)), Colour(Var(self, 55)), 0.5));
    // This lower gradient begins at the height of the disc's centre and so hides its lower half.
    vrt::Builtin_draw_rectangle_color(VX(), VH() * 0.6, VX() + VW(), VY() + VH() - 40, Colour(Var(self, 55)),
                                      Colour(Var(self, 55)), Colour(Var(self, 54)), Colour(Var(self, 54)), false);
}

void TintedShapes(Self self) {
    WithObject(Object<544>(), self, [](Self w, Self) {
        // The phase is variable 43 of the shape, not of the screen, so each shape brightens
        // towards white in its own time.
        const ColorValue tint = Builtin_merge_color(Colour(Global(102)), Colour(B().c_white),
                                                    Builtin_lengthdir_x(0.5, Var(w, 43).ToReal()) + 0.5);
        draw::DrawSprite(Var(w, vrt::kVarSpriteIndex), Var(w, vrt::kVarImageIndex), Var(w, vrt::kVarX).ToReal(),
                         Var(w, vrt::kVarY).ToReal(), Var(w, vrt::kVarImageXScale).ToReal(),
                         Var(w, vrt::kVarImageYScale).ToReal(), Var(w, vrt::kVarImageAngle).ToReal(), tint,
                         Var(w, vrt::kVarImageAlpha).ToReal());
    });
}

void DarkStrip() {
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_rectangle_color(VX(), VH() - 39, VX() + VW(), VY() + VH() - 50, Colour(B().c_black),
                                      Colour(B().c_black), Colour(B().c_white), Colour(B().c_white), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void SilhouetteRows(Self self) {
    ScriptValueInterface& scroll = Var(self, 270);
    // The jump of 144 is three images of 48 units, so the front row continues without a visible
    // break. The slower rows move by 47.952 and 95.904, each within a tenth of a unit of one and
    // two images.
    if (GtInt(scroll, -144)) SubReal(scroll, 0.05);
    else AddInt(scroll, 144);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 11; ++pass) {
        const double s = scroll.ToReal(), i = Var(self, 46).ToReal();
        const double y = VH() * 0.6;
        const ColorValue& tint = Colour(Global(102));
        ScriptValueInterface& rows = Sprite<950>();
        // The rows go from back to front, and each nearer one is closer to the colour in global
        // 102: a quarter, a half, then three quarters.
        draw::DrawSprite(rows, 1, s * 0.666 + i * 48, y - 2, 1, 1, 0,
                         Builtin_merge_color(Colour(B().c_black), tint, 0.25), 1);
        draw::DrawSprite(rows, 0, s * 0.333 + i * 48, y - 1, 1, 1, 0,
                         Builtin_merge_color(Colour(B().c_black), tint, 0.5), 1);
        draw::DrawSprite(rows, 0, s + i * 48, y, 1, 1, 0, Builtin_merge_color(Colour(B().c_black), tint, 0.75), 1);
        AddInt(Var(self, 46), 1);
    }
}

void Flash(Self self) {
    if (!GtInt(Var(self, 161), 0)) return;
    // The opacity is applied before it is lowered, so a flash starting at 1 shows at full strength
    // first. The drawing alpha outlives the call and has to go back to 1, or everything drawn
    // later would stay faint.
    vrt::Builtin_draw_set_alpha(Var(self, 161).ToReal());
    SubReal(Var(self, 161), 0.1);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_rectangle(0, 0, VW(), VH(), false);
    vrt::Builtin_draw_set_alpha(1);
}

// The score to reach: the number formed by the digits of variable 386.
double ScoreToReach(Self self) { return vrt::Builtin_real(vrt::Builtin_string_digits(vrt::StringOf(Var(self, 386)))); }

// Checked before a comparison, so that a variable of another type simply counts as a condition
// that does not hold.
bool IsNumber(ScriptValueInterface& v) { return v.GetType() == vrt::kInteger || v.GetType() == vrt::kReal; }

// The score reached it and the saved progress entry is 0 (read only after
// the score holds).
bool ScoreAndProgressHold(Self self) {
    const double reach = ScoreToReach(self);
    if (!(IsNumber(Global(105)) && GeReal(Global(105), reach))) return false;
    Tmp entry = Element(Global(147), Global(146));
    return EqInt(entry, 0);
}

void ResultsMusicFade(Self self) {
    // In these cases the music keeps its volume and variable 87 is set instead. ResultsEnd tests
    // the same globals and likewise leaves the music running when it picks room 67 or 159.
    if ((ScoreAndProgressHold(self)) || GtInt(Global(227), 0) || GtInt(Global(587), 0)) {
        SetInt(Var(self, 87), 1);
        return;
    }
    // The factor is 1/180, so 180 gives full volume and 90 gives half. This hook runs before the
    // step, so its last value is 5/180 and not 0; ResultsEnd sets the volume to 0 itself.
    vrt::Builtin_SetMusicVolume(Var(self, 66).ToReal() * 0.005555555555555556);
}

// Screens whose level rooms the next-room script did not know: their end
// ran once and asked for the next room in order.
std::unordered_set<int32_t>& EndedWithoutRoom() {
    // The set outlives the screens, so it is keyed by instance id and ResultsScreenMade has to
    // clear an id for a new screen.
    static std::unordered_set<int32_t> ids;
    return ids;
}

void ResultsEnd(Self self, Self other) {
    const int32_t id = Var(self, vrt::kVarId).ToInt();
    // Without this, each further call would set the flag, restart the music, write the save files
    // and ask for a room again.
    if (EndedWithoutRoom().count(id) != 0) return;
    {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        Tmp flag = Element(Global(197), level);
        // The level's flag is set before the save files are written further down.
        SetInt(flag, 1);
    }
    bool topRoom = false;
    // Reaching the score with an untouched progress entry is not enough for room 67: the grade
    // number also has to be 7 or more.
    if (ScoreAndProgressHold(self)) {
        Tmp grade = Box(Var(self, 367));
        Tmp rank = CallScript(scripts::GetGradeNumber, self, other, grade);
        topRoom = GeInt(rank, 7);
    }
    // The order gives the priority: room 67 wins over room 159 when globals 587 and 227 are both
    // above 0, and the script is asked only when neither applies.
    if (topRoom || GtInt(Global(587), 0)) {
        Set(Var(self, 151), Room<67>());
    } else if (GtInt(Global(227), 0)) {
        Set(Var(self, 151), Room<159>());
    } else {
        Tmp played = Undefined();  // a copy of the room value (a boxed room would be undefined)
        Set(played, Global(574));
        Tmp next = CallScript(scripts::SelectLevelMusic, self, other, played);
        Set(Var(self, 151), next);
    }
    // The type is checked first, since only a list can be handed to Init.
    if (Global(575).GetType() == vrt::kList) vrt::ValueList::Init(Global(575).GetList());
    if (Equal(Var(self, 151), Room<67>()) || Equal(Var(self, 151), Room<159>())) {
        SetInt(Var(self, 87), 1);
    } else {
        // The old music is stopped and the volume set to 0 before the new piece starts, so that it
        // begins in silence.
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
        RunScript(scripts::ResetGameStateFlags, self, other);
        RunScript(scripts::WriteSaveFiles, self, other);
    }
    // The script may give something other than a room. The id is recorded before leaving, so the
    // whole ending is skipped if this screen is drawn again.
    if (Var(self, 151).GetType() != vrt::kRoom) {
        // No room to go to: the next one in order, asked for once.
        EndedWithoutRoom().insert(id);
        vrt::RuntimeLog(vrt::kLogWarning, "Results screen: no next room for the level played; going to the next room\n");
        vrt::Builtin_room_goto_next();
        return;
    }
    vrt::Builtin_room_goto(Var(self, 151).GetRoom());
}

// ------------------------------------------------------------ object 572

void CreditsBackdrop(Self self) {
    // The credits use a fixed area of 400 by 256 units. This first call sets the tilt to 0, so the
    // backdrop does not sway.
    vrt::Builtin_SetViewAreaWide(0, 0, 400, 256, 0);
    const double t = Var(self, 43).ToReal();
    // Both lower corners follow the same wave, but each adds its own random number of up to 0.05,
    // so they flicker apart.
    const double ra = Random(0.05);
    const ColorValue a = Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_red),
                                             Builtin_lengthdir_x(0.3, t * 0.76) + 0.4 + ra);
    const double rb = Random(0.05);
    const ColorValue b = Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_red),
                                             0.4 + Builtin_lengthdir_x(0.3, t * 0.76) + rb);
    const ColorValue c = Builtin_merge_color(Colour(B().c_black), Colour(B().c_navy), Builtin_lengthdir_x(0.1, t * 2) + 0.1);
    const ColorValue d =
        Builtin_merge_color(Colour(B().c_black), Colour(B().c_navy), 0.1 + Builtin_lengthdir_x(0.1, t * 0.5));
    // The gradient stops 60 units short of the top and bottom, exactly where the bars of
    // CreditsBars lie.
    vrt::Builtin_draw_rectangle_color(0, 60, VW(), VH() - 60, d, c, b, a, false);
}

void CreditsSway(Self self) {
    // While variable 414 is 0 the picture sways by up to 2 degrees. Afterwards the last angle is
    // kept until variable 376 is a number no greater than 0.05, and then the picture is levelled.
    if (EqInt(Var(self, 414), 0)) {
        SetViewAngle(Builtin_lengthdir_x(2, Var(self, 43).ToReal() * 0.2));
    } else if (IsNumber(Var(self, 376)) && LeReal(Var(self, 376), 0.05)) {
        SetViewAngle(0);
    }
    // The tilted area applies to the glow and the outlined text that follow, until CreditsBars
    // sets a level one again.
    vrt::Builtin_SetViewAreaWide(0, 0, 400, 256, View0(B().view_angle));
}

void CreditsScroll(Self self) {
    if (!EqInt(Var(self, 414), 1)) return;
    // The height of a text depends on the font in force, so the font has to be set before it is
    // measured.
    vrt::Builtin_draw_set_font(Font<21>().value().GetFont());
    const double height = vrt::Builtin_string_height(vrt::StringOf(Var(self, 415)));
    // The scroll stops once it has passed the text's height by 128: for a height of 1000 it grows
    // by 0.2 a call until it is at 1128 or above.
    if (LtReal(Var(self, 302), height + 128)) AddReal(Var(self, 302), 0.2);
}

void CreditsGlow(Self self) {
    vrt::Builtin_draw_set_blend_mode(1);
    const double t43 = Var(self, 43).ToReal();
    const double t = Builtin_lengthdir_x(0.5, t43 * 0.1);
    const ColorValue e =
        Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_lime), Builtin_lengthdir_x(0.5, t43) + 0.5);
    const ColorValue f =
        Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua), Builtin_lengthdir_x(0.5, t43 * 0.4) + 0.5);
    vrt::SurfaceHandle* glow = slice::SurfaceOf(Global(128));
    // The surface is drawn only if it exists, and the blend mode is restored on either path.
    if (vrt::Builtin_surface_exists(glow))
        vrt::Builtin_draw_surface_ext(glow, 0, 0, 1, 1, 0, Builtin_merge_color(f, e, t + 0.5), 0.4);
    vrt::Builtin_draw_set_blend_mode(0);
}

void CreditsBars() {
    // With the tilt removed, the bars stay level and also cover the parts of the swaying picture
    // that reach into them.
    vrt::Builtin_SetViewAreaWide(0, 0, 400, 256, 0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(-1, -1, VW() + 1, 60, false);
    vrt::Builtin_draw_rectangle(-1, VH() - 60, VW() + 1, VH() + 1, false);
}

// This runs after the step, so the first closing call from 180 already gives 175/180 and the last
// one reaches silence at 0.
void CreditsMusicFade(Self self) { vrt::Builtin_SetMusicVolume(Var(self, 66).ToReal() * 0.005555555555555556); }

void CreditsEnd(Self, Self) {
    vrt::Builtin_StopMusic();
    {
        Tmp first = draw::TextOf(1637);
        Tmp slot = Element(Global(601), 0u);
        // Both texts and global 254 are stored before the room is asked for. A repeated call would
        // store the same values again.
        Set(slot, first);
    }
    {
        Tmp second = draw::TextOf(1638);
        Tmp slot = Element(Global(601), 1u);
        Set(slot, second);
    }
    Set(Global(254), Room<151>());
    vrt::Builtin_room_goto(Room<44>().value().GetRoom());
}

}  // namespace

namespace draw {
// To be called when a results screen is created. If its id were still in the set from an earlier
// screen, its ending would return at once and the game would stay on it.
void ResultsScreenMade(int32_t id) { EndedWithoutRoom().erase(id); }
}  // namespace draw

namespace handlers {

void Object374_Draw(Self self, Self) {
    SequenceBackground(self);
    SequenceHalves(self);
    // The frame counter advances on every call, also while the halves are closing, so the rays
    // start from whatever frame it has reached by then.
    AddReal(Var(self, 411), 0.2);
    SequenceCentre(self);
    SequenceCaptions(self);
    SequenceExit(self);
    // Doubling the area draws everything at half size, which puts the point (VW(), VH()) at the
    // middle of the screen. With a port 960 wide the disc's radius lies between 320 and 352.
    vrt::Builtin_SetViewArea(0, 0, 2 * VW(), 2 * VH(), 0);
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenFirst, false);
    DiscAt(VW(), VH(), View0(B().view_wport) / 3, View0(B().view_wport) / 30);
    vrt::Builtin_draw_set_blend_mode(0);
}

void Object375_Draw(Self self, Self) {
    vrt::EmptyBuiltin04(1);
    vrt::Builtin_draw_set_color(vrt::Builtin_make_color_rgb(234, 234, 222));
    vrt::Builtin_draw_rectangle(0, 0, VW(), VH(), false);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    // The logo's scale follows the height of the view: at 393 units it is drawn at half size.
    draw::DrawSprite(Sprite<693>(), 0, VW() / 2, VH() / 2, VH() / 786, VH() / 786, 0, Colour(B().c_white), 1);
    vrt::EmptyBuiltin04(0);
    // Despite its name this reference holds the fade value; variable 67 is the phase. The opening
    // adds 5 a call and takes 36 calls from 0, the closing subtracts 10 and takes 18.
    ScriptValueInterface& phase = Var(self, 64);
    const double x2 = VW() + 10, y2 = VH() + 10;
    if (EqInt(Var(self, 67), 0) && LtInt(phase, 180)) {
        AddInt(phase, 5);
        draw::FadeColours(self, phase);
        draw::FadeRectangle(-10, -10, x2, y2, Var(self, 55), Var(self, 54), Var(self, 54), Var(self, 55));
    }
    if (EqInt(Var(self, 67), 1)) {
        if (GtInt(phase, 0)) SubInt(phase, 10);
        else vrt::Builtin_room_goto_next();
        // The tint is drawn even in the call that asks for the next room, so the logo does not
        // show through again.
        draw::FadeColours(self, phase);
        draw::FadeRectangle(-10, -10, x2, y2, Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
    }
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenFirst, false);
    DiscAt(VW() / 2, VH() / 2, 268, 24);
    vrt::Builtin_draw_set_blend_mode(0);
    // These bars come after the noise and the disc and so stay plain black.
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(-10, -10, VW() + 10, 15, false);
    vrt::Builtin_draw_rectangle(-10, VH() - 15, VW() + 10, VH() + 10, false);
}

void Object409_Draw(Self self, Self other) {
    AddReal(Var(self, 43), 0.25);
    {
        const double t = Var(self, 43).ToReal();
        Var(self, 54).AssignColor(
            Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), Builtin_lengthdir_x(0.25, t) + 0.7));
        const ColorValue inner = Builtin_merge_color(
            Builtin_merge_color(Colour(B().c_white), Colour(B().c_fuchsia), Builtin_lengthdir_x(0.2, t * 3.12) + 0.25),
            Colour(B().c_white), Builtin_lengthdir_y(0.225, t * 1.73) + 0.625);
        Var(self, 55).AssignColor(
            Builtin_merge_color(Colour(B().c_yellow), inner, Builtin_lengthdir_y(0.5, t * 1.73) + 0.5));
    }
    ScreenArea();
    Gradient(self, 60, 60, 54, 55);
    vrt::Builtin_draw_set_blend_mode(0);
    // Black in global 102 turns the figures and the bottom row into silhouettes.
    Set(Global(102), *B().c_black.value);
    // Variable 43 grows by 0.25 and is multiplied by 4, so the sway turns by one degree a call. It
    // tilts only the figures and the row, as the level area is set again before the fade.
    vrt::Builtin_SetViewArea(0, 0, VW(), VH(), Builtin_lengthdir_x(3.5, Var(self, 43).ToReal() * 4));
    {
        const ColorValue figures = Colour(Global(102));
        Figures(self, Object<139>(), &figures);
        Figures(self, Object<97>(), &figures);
    }
    BottomRow(self, 2, Colour(Global(102)));
    ScreenArea();
    SceneFade(self, other, GoToRoom109);
    // The bars move before they are drawn below, so a new height shows in the same call.
    BarSequence(self);
    SceneFlicker(self);
    {
        const double bar = Var(self, 104).ToReal();
        vrt::Builtin_draw_rectangle(0, 0, VW(), bar, false);
        vrt::Builtin_draw_rectangle(0, VH(), VW(), VH() - bar, false);
    }
    NoiseAndVignette(self);
}

void Object411_Draw(Self self, Self other) {
    AddReal(Var(self, 43), 0.25);
    {
        const double t = Var(self, 43).ToReal();
        Var(self, 54).AssignColor(
            Builtin_merge_color(Colour(B().c_yellow), Colour(B().c_white), Builtin_lengthdir_x(0.3, t * 3) + 0.7));
        const ColorValue inner = Builtin_merge_color(
            Builtin_merge_color(Colour(B().c_red), Colour(B().c_orange), Builtin_lengthdir_x(0.5, t * 3.12) + 0.5),
            Colour(B().c_maroon), Builtin_lengthdir_y(0.125, t * 1.73) + 0.125);
        // The factor of 24 makes this wave turn by 6 degrees a call, a pulse of 60 calls, far
        // quicker than the other colours.
        Var(self, 55).AssignColor(
            Builtin_merge_color(Colour(B().c_yellow), inner, Builtin_lengthdir_y(0.4, t * 24) + 0.4));
    }
    ScreenArea();
    // The insets of 54 and 64 are each one unit less than the bars of 55 and 65 drawn below, so no
    // gap opens between gradient and bars.
    Gradient(self, 54, 64, 55, 54);
    Figures(self, Object<97>(), nullptr);
    BottomRow(self, -12, Colour(B().c_black));
    // The angle used here is the stored one, as the new one is set only after the surface is
    // drawn. The text therefore follows the sway one call late.
    vrt::Builtin_SetViewArea(0, 0, VW(), VH(), View0(B().view_angle));
    OutlinedSurface(Global(75), {{0, -1}, {-1, 0}, {0, 1}, {1, 0}});
    SetViewAngle(Builtin_lengthdir_y(3, Var(self, 43).ToReal() * 3.33));
    ScreenArea();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, VW(), 55, false);
    vrt::Builtin_draw_rectangle(0, VH(), VW(), VH() - 65, false);
    HintText(self);
    SceneFade(self, other, GoToRoomOfGlobal94);
    NoiseAndVignette(self);
}

void Object543_Draw(Self self, Self) {
    CreditsPageBackdrop(self);
    ShapeRows(self);
    OutlinedSurface(Global(75), {{0, -1}, {0, 1}, {-1, 0}, {1, 0}});
    ScreenArea();
    ScriptValueInterface& fade = Var(self, 66);
    if (EqInt(Var(self, 67), 0) && LtInt(fade, 180)) {
        AddInt(fade, 10);
        draw::FadeColours(self, fade);
        Tint(Var(self, 55), Var(self, 54));
    }
    if (EqInt(Var(self, 67), 1)) {
        // The exit returns at once, so in that call neither the bars nor the noise are drawn.
        if (!GtInt(fade, 0)) {
            CreditsPageExit(self);
            return;
        }
        SubInt(fade, 5);
        // The music fades only when global 627 is set, the same condition under which
        // CreditsPageExit ends the game.
        if (Truth(Global(627))) vrt::Builtin_SetMusicVolume(fade.ToReal() * 0.005555555555555556);
        draw::FadeColours(self, fade);
        Tint(Var(self, 54), Var(self, 55));
    }
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    if (GtInt(Var(self, 98), 9)) {
        ScriptValueInterface& bar = Var(self, 104);
        // The step is a twentieth of the height above 29, so the bars speed up as they close: 1
        // unit at 49, 5 units at 129. The height has to be above 29 to grow at all. Once it is at
        // 150 or more the phase becomes 1, and the closing fade starts with the next call.
        if (LtInt(bar, 150)) AddReal(bar, (bar.ToReal() - 29) * 0.05);
        else SetInt(Var(self, 67), 1);
    }
    const double bar = Var(self, 104).ToReal();
    vrt::Builtin_draw_rectangle(0, 0, VW(), bar, false);
    vrt::Builtin_draw_rectangle(0, VH() - bar, VW(), VH(), false);
    NoiseAndVignette(self);
}

void Object545_Draw(Self self, Self other) {
    SunsetColours(self);
    ScreenArea();
    SunsetBackdrop(self);
    TintedShapes(self);
    DarkStrip();
    SilhouetteRows(self);
    OutlinedSurface(Global(75), {{-1, 0}, {1, 0}, {0, -1}, {0, 1}});
    Flash(self);
    ScreenArea();
    SetViewAngle(Builtin_lengthdir_y(2, Var(self, 43).ToReal() * 2.33));
    // The fades run after all of the picture is drawn, so the tint covers it, and only the noise
    // and vignette go over the tint.
    RunScreenFades(self, other, {67, ResultsMusicFade, nullptr, ResultsEnd});
    ScreenArea();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    NoiseAndVignette(self);
}

void Object572_Draw(Self self, Self other) {
    CreditsBackdrop(self);
    CreditsSway(self);
    CreditsScroll(self);
    CreditsGlow(self);
    OutlinedSurface(Global(75), {{0, 1}, {0, -1}, {1, 0}, {-1, 0}});
    CreditsBars();
    // The bars are already drawn, so the fade tints them too. The phase is variable 380 here, and
    // the music hook takes the place after the step.
    RunScreenFades(self, other, {380, nullptr, CreditsMusicFade, CreditsEnd});
    ScreenArea();
    NoiseAndVignette(self);
}

}  // namespace handlers
}  // namespace vgame
