// The title menu object's step and draw handlers. The step turns the pad and
// the remapped movement keys into the menu scripts and renders the entries
// and the title into the menu surface; the draw lays the backdrop, the
// streaks, the menu surface, the fades and the screen overlay, and leaves for
// the chosen room once the fade-out is over.
#include "vgame/SliceDrawing.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
// Splits each frame in two. The step handler reads the pad and the bound keys, then renders
// entries and title into the surface in global 75; the draw handler advances the phase and the
// ramps and composes that surface with backdrop, streaks, fades and overlay. The two share
// instance variables: 43 is the phase behind the swings, 187 the title ramp, 102 the title colour,
// 66 the fade level and 67 the switch from fade-in to fade-out. Variables 46, 54 and 55 are
// scratch values that several helpers overwrite, so the order of the calls counts.
void Object20_Step(Self self, Self other);
void Object20_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using slice::SurfaceOf;
using slice::View0Real;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;

// The event type for a key going down; the key code is passed along as the event number.
constexpr int32_t kKeyPress = 9;
// Entry rows and halo copies are counts the data decides; a placeholder
// value that never ends the loop stops here instead, with a log line.
constexpr int kDrawLoopBound = 10000;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// Button n of pad 0 held: ControllerButtonDown(0, GetControllerButtonMask(n)),
// the arguments evaluated last to first.
bool ButtonHeld(Self self, Self other, ScriptValueInterface& number) {
    // The button number is turned into a mask by one script, and the mask is then tested by
    // another. Callers pass either a literal or a global slot that holds the player's choice.
    Tmp n = Box(number);
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, n);
    Tmp pad = Int(0);
    Tmp held = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(held);
}
bool ButtonHeld(Self self, Self other, int32_t number) {
    Tmp n = Int(number);
    return ButtonHeld(self, other, n);
}

// Reads one stick axis of pad 0; the caller picks the axis by passing its script.
Tmp Thumb(Self self, Self other, ValueScript axis) {
    Tmp pad = Int(0);
    return CallScript(axis, self, other, pad);
}

// Runs the action only when the input is held and the latch is 0.
void EdgeAction(Self self, Self other, bool held, int32_t latch, StatementScript action) {
    // Releasing the input re-arms the latch. An input held for 30 steps therefore runs its action
    // once, and has to be let go before it can run again.
    if (!held) {
        SetInt(Var(self, latch), 0);
        return;
    }
    if (EqInt(Var(self, latch), 0)) {
        RunScript(action, self, other);
        SetInt(Var(self, latch), 1);
    }
}

// Turns the pad's state into menu scripts. Each command has a second source that is read only if
// the first one is not held. Confirm, back, up and down go through latches and act once per press,
// while left and right run their volume scripts in each step the input is held.
void ReadPad(Self self, Self other) {
    bool confirm = ButtonHeld(self, other, 5);
    // Slot 600 holds a configurable button number, 11 by default, beside the fixed button 5. Back
    // does the same with slot 621 and button 6.
    if (!confirm) confirm = ButtonHeld(self, other, Global(600));
    EdgeAction(self, other, confirm, 153, scripts::MainMenuConfirm);

    bool back = ButtonHeld(self, other, 6);
    if (!back) back = ButtonHeld(self, other, Global(621));
    EdgeAction(self, other, back, 186, scripts::MainMenuBack);

    // The dead zone comes from slot 605, by default 22500. Both comparisons are strict, so a stick
    // at 22500 or -22500 does not count, while 22501 means right or up and -22501 left or down.
    Tmp deadZone = Box(Global(605));
    Tmp negativeZone = Box(Negate(deadZone));
    bool right = false;
    {
        Tmp x = Thumb(self, other, scripts::ControllerLeftThumbX);
        right = Greater(x, deadZone);
    }
    if (!right) right = ButtonHeld(self, other, 4);
    // No latch here, so that holding the input keeps changing the volume. Variable 295 is cleared
    // once the input is released; 294 is its counterpart for the other direction.
    if (right) RunScript(scripts::MainMenuVolumeUp, self, other);
    else SetInt(Var(self, 295), 0);

    bool left = false;
    {
        Tmp x = Thumb(self, other, scripts::ControllerLeftThumbX);
        left = Less(x, negativeZone);
    }
    if (!left) left = ButtonHeld(self, other, 3);
    if (left) RunScript(scripts::MainMenuVolumeDown, self, other);
    else SetInt(Var(self, 294), 0);

    bool up = false;
    {
        Tmp y = Thumb(self, other, scripts::ControllerLeftThumbY);
        up = Greater(y, deadZone);
    }
    if (!up) up = ButtonHeld(self, other, 1);
    // Variables 231 and 232 are separate latches, so going straight from up to down still triggers
    // the second direction.
    EdgeAction(self, other, up, 231, scripts::MainMenuSelectPrevious);

    bool down = false;
    {
        Tmp y = Thumb(self, other, scripts::ControllerLeftThumbY);
        down = Less(y, negativeZone);
    }
    if (!down) down = ButtonHeld(self, other, 2);
    EdgeAction(self, other, down, 232, scripts::MainMenuSelectNext);
}

void ClearSurface(ScriptValueInterface& surface, const vrt::ColorValue& colour) {
    vrt::Builtin_surface_set_target(SurfaceOf(surface));
    // Alpha 0 leaves the surface transparent, so what lies behind it shows through.
    vrt::Builtin_draw_clear_alpha(colour, 0);
    vrt::Builtin_surface_reset_target();
}

void RemappedKeys(Self self, Self other) {
    struct Pair {
        int32_t slot;
        const char32_t* letter;
    };
    // The slots follow the create handler's order of W, S, A, D, which is why D goes with 17 and A
    // with 16. Each slot is tested on its own: two slots holding the same letter both fire.
    static const Pair kPairs[] = {{14, U"W"}, {15, U"S"}, {17, U"D"}, {16, U"A"}};
    for (const Pair& p : kPairs) {
        if (!vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(p.slot))))) continue;
        Tmp me = InstanceRef(self);
        // There may be no other instance, and Undefined then takes the place of a reference.
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(p.letter));
    }
}

void WarnBound(const char* what) {
    vrt::RuntimeLog(vrt::kLogWarning, "Title menu: the %s loop stopped after %d passes\n", what, kDrawLoopBound);
}

// Walks the page's list of ids in variable 140, using variable 46 as index and 356 as length. The
// id, not the index, picks both the text and the row: id 3 lands at y + 56 + 60. Variables 46 and
// 132 have to be 0 on entry, which RenderMenu sees to.
void DrawEntries(Self self) {
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    int passes = 0;
    while (Less(Var(self, 46), Var(self, 356))) {
        if (++passes > kDrawLoopBound) {
            WarnBound("entry");
            break;
        }
        Tmp id = Element(Var(self, 140), Var(self, 46));
        // Rows of a negative id (the page's gaps) are never drawn: their text
        // is not read (element -1 would ask the array for 2^32 elements).
        Tmp text = GeInt(id, 0) ? Element(Var(self, 249), id) : Undefined();
        const ScriptString line = vrt::StringOf(text);
        const double rowY = y + 56 + id->ToReal() * 20;
        if (Equal(id, Var(self, 62))) {
            // The swing of 5 around 6 makes the number of copies rise and fall between 1 and 11. A
            // value of 6.5 gives 7 passes, since k runs from 0 to 6.
            SetReal(Var(self, 204), Builtin_lengthdir_x(5, Var(self, 43).ToReal() * 10) + 6);
            // At least one pass when the count is above 0; the count lies in [1, 11].
            for (int k = 0; IntLt(k, Var(self, 204)); ++k) {
                // Variable 132 is both the shift to the right and the colour step. The first copy
                // is pure fuchsia at x, and an eleventh sits 10 pixels further right with 0.85 of
                // white mixed in.
                vrt::Builtin_draw_set_color(
                    Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), Var(self, 132).ToReal() * 0.085));
                vrt::Builtin_draw_text(x + Var(self, 132).ToReal(), rowY, line);
                AddInt(Var(self, 132), 1);
            }
        } else if (GeInt(id, 0)) {
            // The two amounts, 0.5 + swing and 0.5 - swing, add up to 1, so the copy behind and
            // the copy in front change in opposite directions. At a swing of 0.5 the back one is
            // fully aqua and the front one white.
            const double swing = Builtin_lengthdir_x(0.5, Var(self, 43).ToReal() * 10);
            SetReal(Var(self, 64), 0.5 + swing);
            vrt::Builtin_draw_set_color(
                Builtin_merge_color(Colour(B().c_white), Colour(B().c_aqua), Var(self, 64).ToReal()));
            vrt::Builtin_draw_text(x + 1, rowY + 1, line);
            SetReal(Var(self, 64), 0.5 - swing);
            vrt::Builtin_draw_set_color(
                Builtin_merge_color(Colour(B().c_white), Colour(B().c_aqua), Var(self, 64).ToReal()));
            vrt::Builtin_draw_text(x, rowY, line);
        }
        // Outside both branches on purpose: a gap draws nothing but still has to advance the
        // index, or the loop would stay on it until the bound.
        AddInt(Var(self, 46), 1);
    }
}

// Draws the title once, tilted, while the ramp in variable 187 is at most 90, and after that as a
// growing trail of copies. It reuses variable 46 as its counter, so it can run only after
// DrawEntries is done with it.
void DrawTitle(Self self) {
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    const double a = Var(self, 43).ToReal() * 4;
    // The tilt swings between -5 and 5 degrees with the phase.
    const double r = Builtin_lengthdir_y(5, a);
    const vrt::SpriteHandle* title = Sprite<99>().value().ToSpriteHandle();
    if (LeInt(Var(self, 187), 90)) {
        vrt::Builtin_draw_sprite_ext(title, 0, x, y, 1, 1, r, Colour(Var(self, 102)), 1);
        return;
    }
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 188), Builtin_lengthdir_x(40, Var(self, 43).ToReal() * 12));
    // The swing above goes from -40 to 40. Raising it to at least 1 means copy 0 still gets its
    // second image, since 0 is less than 1.
    if (LtInt(Var(self, 188), 1)) SetInt(Var(self, 188), 1);
    // The trail grows with the ramp: at 100 the limit is 5 and five copies are drawn, at the final
    // 180 it is 37.
    for (int k = 0; k < 1 + (Var(self, 187).ToReal() - 90) * 0.4; ++k) {
        if (k >= kDrawLoopBound) {
            WarnBound("title halo");
            break;
        }
        const double n = Var(self, 46).ToReal();
        Var(self, 54).AssignColor(Builtin_merge_color(Colour(B().c_fuchsia), Colour(Var(self, 102)), n * 0.025));
        Var(self, 527).AssignColor(Builtin_merge_color(Colour(B().c_red), Colour(B().c_white), n * 0.025));
        // A quarter pixel per copy backwards and half a pixel forwards leave a net quarter pixel
        // along direction a. Copy 36 thus sits 9 pixels from the title's own position, and later
        // copies cover earlier ones.
        const double px = x + Builtin_lengthdir_x(n * 0.25, a + 180) + Builtin_lengthdir_x(n * 0.5, a);
        const double py = y + Builtin_lengthdir_y(n * 0.25, a + 180) + Builtin_lengthdir_y(n * 0.5, a);
        vrt::Builtin_draw_sprite_ext(title, 0, px, py, 1, 1, r, Colour(Var(self, 54)), 1);
        // Image 1 is laid over only the first copies; variable 188 says how many, so this
        // highlight lengthens and shrinks with the phase.
        if (RealLt(n, Var(self, 188))) vrt::Builtin_draw_sprite_ext(title, 1, px, py, 1, 1, r, Colour(Var(self, 527)), 1);
        AddInt(Var(self, 46), 1);
    }
}

// Redraws the whole menu picture for this step. Both counters are zeroed before DrawEntries, and
// the surface is the target only between the first call and the last, so the draw handler's output
// goes to the screen again.
void RenderMenu(Self self, Self other) {
    vrt::Builtin_surface_set_target(SurfaceOf(Global(75)));
    // Removes the previous step's picture; the moving text and title would otherwise pile up.
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    SetInt(Var(self, 46), 0);
    SetInt(Var(self, 132), 0);
    vrt::Builtin_draw_set_font(Font<3>().value().GetFont());
    DrawEntries(self);
    vrt::Builtin_draw_set_blend_mode(0);
    DrawTitle(self);
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
}

// The fade colours of both fades, from the fade level in variable 66.
void FadeColours(Self self) {
    const double level = Var(self, 66).ToReal();
    // c falls from 1 at level 0 through 0.5 at level 90 to 0 at level 180. Variable 55 therefore
    // goes from white, tinted with aqua on the way, to black.
    const double c = Builtin_lengthdir_x(0.5, level) + 0.5;
    Var(self, 55).AssignColor(Builtin_merge_color(
        Colour(B().c_black), Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_white), c), c));
    if (GtInt(Var(self, 66), 90)) {
        // Above 90 the sine falls from 1 to 0, taking variable 54 from white through fuchsia tones
        // to black. Up to 90 it stays plain white, so the two branches meet without a jump and
        // this colour lags behind variable 55.
        const double a = vrt::Builtin_abs(Builtin_lengthdir_y(1, level));
        Var(self, 54).AssignColor(Builtin_merge_color(
            Colour(B().c_black), Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), a), a));
    } else {
        Set(Var(self, 54), *B().c_white.value);
    }
}

void FadeRectangle(ScriptValueInterface& c1, ScriptValueInterface& c2, ScriptValueInterface& c3,
                   ScriptValueInterface& c4) {
    // Covers the view's current position and 10 pixels beyond each edge. The four colours run
    // clockwise from the top left, and the blend mode is put back to 0 for whatever is drawn next.
    const double vx = View0Real(B().view_xview), vy = View0Real(B().view_yview);
    const double vw = View0Real(B().view_wview), vh = View0Real(B().view_hview);
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_rectangle_color(vx - 10, vy - 10, vx + vw + 10, vy + vh + 10, Colour(c1), Colour(c2), Colour(c3),
                                      Colour(c4), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

bool FirstEntryOfStartPage(Self self) {
    // True when the selected id in variable 62 is the page's first id and variable 94 is 0. The
    // draw handler uses it to decide whether the music fades out and changes on leaving.
    Tmp first = Element(Var(self, 140), 0u);
    return Equal(Var(self, 62), first) && EqInt(Var(self, 94), 0);
}

// Draws each streak instance twice, to the right and to the left of the view's centre. Its
// variable 64, the distance d, sets position and size together, so a streak grows as it moves
// outwards. The caller has to have set global 200 and the additive blend mode.
void DrawStreaks(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const vrt::SpriteHandle* streak = Sprite<161>().value().ToSpriteHandle();
    WithObject(Object<61>(), self, [&](Self u, Self) {
        const double d = Var(u, 64).ToReal();
        const int32_t frame = Var(u, 28).ToInt();
        const vrt::ColorValue& top = Colour(Global(200));
        const vrt::ColorValue& bottom = Colour(B().c_black);
        // With d at 240 the right copy starts at w / 2 + 240 and h * 0.7 - 320, at scale 1 across
        // and 2 down, so 82 by 512 pixels.
        const double sy = h * 0.7 - (d / 240) * 320;
        // The lower corners are black, which adds nothing in additive mode, so the streak fades
        // out towards its foot.
        vrt::Builtin_draw_sprite_general(streak, frame, 0, 0, 82, 256, w / 2 + d, sy, d / 240, d / 120, 0, top, top,
                                         bottom, bottom, 1);
        // The negative horizontal scale mirrors the image, which then extends to the left of the
        // given x.
        vrt::Builtin_draw_sprite_general(streak, frame, 0, 0, 82, 256, (w / 2 - d) - (d / 240) * 82, sy, (-d) / 240,
                                         d / 120, 0, top, top, bottom, bottom, 1);
    });
}

void DrawMenuSurface(Self self) {
    vrt::SurfaceHandle* menu = SurfaceOf(Global(75));
    if (vrt::Builtin_surface_exists(menu)) {
        const vrt::ColorValue& black = Colour(B().c_black);
        // Tinting with black turns the menu picture into a silhouette. Four of them, one pixel off
        // in each direction, form an outline, and a half-transparent one at 2, 2 forms the shadow.
        // The white copy comes last because white leaves its colours as they are.
        vrt::Builtin_draw_surface_ext(menu, -1, 0, 1, 1, 0, black, 1);
        vrt::Builtin_draw_surface_ext(menu, 0, 1, 1, 1, 0, black, 1);
        vrt::Builtin_draw_surface_ext(menu, 0, -1, 1, 1, 0, black, 1);
        vrt::Builtin_draw_surface_ext(menu, 1, 0, 1, 1, 0, black, 1);
        vrt::Builtin_draw_surface_ext(menu, 2, 2, 1, 1, 0, black, 0.5);
        vrt::Builtin_draw_surface_ext(menu, 0, 0, 1, 1, 0, Colour(B().c_white), 1);
        return;
    }
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    // Reached only when there is no surface: the title is then drawn as plain text with the same
    // one-pixel black outline, and the entries are left out.
    Tmp title;
    MakeText(title.handle(), 1611);
    const ScriptString text = vrt::StringOf(title);
    vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_text(x - 1, y, text);
    vrt::Builtin_draw_text(x + 1, y, text);
    vrt::Builtin_draw_text(x, y + 1, text);
    vrt::Builtin_draw_text(x, y - 1, text);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(x, y, text);
}

// Screen coordinates of view 0: black bars, jittering scanlines and a
// flickering vignette, each subtractive.
void ScreenOverlay(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const double port = View0Real(B().view_wport);
    // Drawing from here on uses an area from 0, 0 to w, h with angle 0, so the view's wobble does
    // not tilt the overlay. The area is not changed back here, so this belongs at the end of the
    // draw.
    vrt::Builtin_SetViewArea(0, 0, w, h, 0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(-1, -1, w + 1, 15, false);
    // The bottom bar covers the last 15 pixels, matching the one at the top.
    vrt::Builtin_draw_rectangle(-1, h + 1, w + 1, h - 15, false);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_blend_mode(2);
    // A new vertical offset below 32 in each draw makes the lines jitter.
    SetReal(Var(self, 134), Random(32));
    vrt::Builtin_draw_sprite_tiled(Sprite<74>().value().ToSpriteHandle(), 0, 0, Var(self, 134).ToReal());
    vrt::Builtin_draw_set_blend_mode(2);
    // Between 0.25 and 0.5 of aqua is mixed into the navy rim, anew in each draw; together with
    // the random radius this gives the flicker. A port 600 wide has a radius from 200 to 220.
    const double amount = Random(0.25) + 0.25;
    const vrt::ColorValue edge = Builtin_merge_color(Colour(B().c_navy), Colour(B().c_aqua), amount);
    const double jitter = Random(port / 30);
    vrt::Builtin_draw_circle_color(w / 2, h / 2, port / 3 + jitter, Colour(B().c_black), edge, false);
    vrt::Builtin_draw_set_blend_mode(0);
}

}  // namespace

namespace handlers {

void Object20_Step(Self self, Self other) {
    // Counts down to 0 and stays there.
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    if (EqInt(Global(19), 1)) ReadPad(self, other);
    // A surface can be lost while the program runs, so its existence is tested in each step and it
    // is made again if needed.
    if (!slice::SurfaceExists(Global(75)))
        Global(75).AssignSurface(
            vrt::Builtin_surface_create(View0Real(B().view_wview), View0Real(B().view_hview)));
    // Tested again, since creating the surface may fail; the draw handler then falls back to text.
    if (slice::SurfaceExists(Global(75))) ClearSurface(Global(75), Colour(B().c_black));
    // Input comes before rendering, so a changed selection shows in the same step.
    RemappedKeys(self, other);
    if (slice::SurfaceExists(Global(75))) RenderMenu(self, other);
}

void Object20_Draw(Self self, Self other) {
    // Title colour ramp and title colour.
    if (LtInt(Var(self, 187), 180)) {
        // The ramp gains 5 per draw up to 90 and 2 after that. From 85 it goes to 87 and then to
        // 90, and 180 is hit exactly, after 18 + 45 = 63 draws.
        AddInt(Var(self, 187), 2);
        if (LtInt(Var(self, 187), 90)) AddInt(Var(self, 187), 3);
    }
    {
        const double ramp = Var(self, 187).ToReal();
        // Up to 90 the title goes from black to fuchsia, and beyond it from fuchsia to aqua. Both
        // formulas give fuchsia at 90, so the colour does not jump.
        const double a = vrt::Builtin_abs(Builtin_lengthdir_y(1, ramp));
        if (LeInt(Var(self, 187), 90)) {
            Var(self, 102).AssignColor(Builtin_merge_color(
                Colour(B().c_black), Builtin_merge_color(Colour(B().c_white), Colour(B().c_fuchsia), a), a));
        } else {
            Var(self, 102).AssignColor(Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua),
                                                           vrt::Builtin_abs(Builtin_lengthdir_x(1, ramp))));
        }
    }
    // Backdrop colours.
    AddReal(Var(self, 43), 0.25);
    Set(Var(self, 54), *B().c_black.value);
    {
        // The multipliers 3.12, 1.73 and 2.33 give the mixes different periods, so the combined
        // colours take long to repeat. Each swing is shifted to stay within 0 to 1, as a mix
        // amount must: 0.5 around 0.5 gives 0 to 1, and 0.125 around 0.125 gives 0 to 0.25.
        const double p = Var(self, 43).ToReal();
        const vrt::ColorValue mix1 =
            Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua), Builtin_lengthdir_x(0.5, p * 3.12) + 0.5);
        const vrt::ColorValue mix2 =
            Builtin_merge_color(mix1, Colour(B().c_red), Builtin_lengthdir_y(0.125, p * 1.73) + 0.125);
        // The amount lies between 0.5 and 1, so the mixed colour keeps at least half its strength.
        Var(self, 55).AssignColor(
            Builtin_merge_color(Colour(B().c_black), mix2, Builtin_lengthdir_y(0.25, p * 1.73) + 0.75));
        const vrt::ColorValue s1 =
            Builtin_merge_color(Colour(B().c_blue), Colour(B().c_red), Builtin_lengthdir_x(0.5, p * 3.12) + 0.5);
        const vrt::ColorValue s2 =
            Builtin_merge_color(s1, Colour(B().c_yellow), Builtin_lengthdir_y(0.125, p * 1.73) + 0.125);
        const vrt::ColorValue s3 =
            Builtin_merge_color(Colour(B().c_white), Colour(B().c_fuchsia), Builtin_lengthdir_x(0.3, p) + 0.5);
        // The streaks' upper colour; it has to be ready before DrawStreaks below.
        Global(200).AssignColor(Builtin_merge_color(s2, s3, Builtin_lengthdir_x(0.5, p * 2.33) + 0.5));
    }
    // Backdrop.
    {
        const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
        // The mixed colour is at the top and black at the bottom. The extra 20 pixels on each side
        // reach beyond the view, which is tilted by the wobble.
        vrt::Builtin_draw_rectangle_color(-20, -20, w + 20, h + 20, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                          Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    }
    // Streaks.
    SetInt(Var(self, 46), 0);
    // Additive, so that overlapping streaks brighten; reset before the menu, which needs normal
    // blending for its black outline.
    vrt::Builtin_draw_set_blend_mode(1);
    DrawStreaks(self);
    vrt::Builtin_draw_set_blend_mode(0);
    DrawMenuSurface(self);
    // View wobble.
    {
        Tmp angle = slice::View0(B().view_angle);
        // Tilts the view by at most 3 degrees either way.
        SetReal(angle, Builtin_lengthdir_y(3, Var(self, 43).ToReal() * 3.33));
    }
    // Fade-in while the menu is active.
    if (EqInt(Var(self, 67), 0) && LtInt(Var(self, 66), 180)) {
        // From 0 the fade-in takes 18 draws. At 180 the condition fails and the rectangle is no
        // longer drawn.
        AddInt(Var(self, 66), 10);
        FadeColours(self);
        FadeRectangle(Var(self, 55), Var(self, 54), Var(self, 54), Var(self, 55));
    }
    // Fade-out once an entry was confirmed, then the exit.
    if (EqInt(Var(self, 67), 1)) {
        if (GtInt(Var(self, 66), 0)) {
            // Half the speed of the fade-in: 36 draws from 180. If the entry is confirmed during
            // the fade-in, it starts from the level reached, so 60 leaves 12 draws.
            SubInt(Var(self, 66), 5);
            // The volume follows the level, so 90 gives 0.5. Other entries leave the music alone.
            if (FirstEntryOfStartPage(self)) vrt::Builtin_SetMusicVolume(Var(self, 66).ToReal() * (1.0 / 180));
            FadeColours(self);
            // The colours are swapped from side to side compared with the fade-in, so the left
            // edge now reaches white first.
            FadeRectangle(Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
        } else {
            if (FirstEntryOfStartPage(self)) {
                vrt::Builtin_StopMusic();
                // Set before the next track starts, so that it begins silent.
                vrt::Builtin_SetMusicVolume(0);
                vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
                ValueHandle& room = B().room;
                // The room is assigned before the script below runs, so that script comes after
                // this choice.
                if (room.value != nullptr) Set(*room.value, Var(self, 254));
            }
            // This branch runs again in each draw for as long as variable 67 stays 1 and the level
            // stays 0.
            RunScript(scripts::ApplyMenuRoomChoice, self, other);
        }
    }
    // Comes last, to lie over the fades and because it replaces the view area.
    ScreenOverlay(self);
}

}  // namespace handlers
}  // namespace vgame
