// Draw handler of the mask unlock screen (object 163): the countdown-driven
// backdrop, the light rays and bars, the mask picture brightening corner by
// corner, the text layer, flash and noise, the fades, and on leaving the
// flags, music, save files and the next room or the restart.
#include "vgame/AchievementServices.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
// Draws one whole frame of the screen per call and also runs its timing and its exit. The steps
// share instance variables: the phase in 43, the countdown in 211 and the vertical shift in 313,
// which CountdownBackdrop derives and the rays, bars and mask picture read, so it has to run
// first. Slots 54, 55, 408 and 440 are scratch that later steps overwrite. Reveal lowers the
// countdown between the rays and the mask picture. Fades paints over everything else and, once its
// own counter is spent, calls Leave.
void Object163_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double S(Self self, int32_t slot) { return Var(self, slot).ToReal(); }
double Vw() { return View0(B().view_wview); }
double Vh() { return View0(B().view_hview); }
// The cosine of d in degrees, times a. With the countdown as d it gives an eased ramp: -a at 180,
// 0 at 90, a at 0.
double Lx(double a, double d) { return Builtin_lengthdir_x(a, d); }
void Blend(int32_t mode) { vrt::Builtin_draw_set_blend_mode(mode); }
const ColorValue& C(ValueHandle& constant) { return Colour(constant); }

// Backdrop: scratch values from the countdown, colour B before A, the phase
// after them, the gradient between bars that follow the countdown.
void CountdownBackdrop(Self self) {
    const double countdown = S(self, 211);
    // At countdown 180 this is 0 and at 0 it is -0.2, which takes both colours further from black
    // as the countdown falls.
    SetReal(Var(self, 408), -(Lx(0.1, countdown) + 0.1));
    SetReal(Var(self, 440), -Lx(0.3, countdown));
    // Moves the picture up as the countdown falls: 0 at 180, 10 at 90, 20 at 0.
    SetReal(Var(self, 313), Lx(10, countdown) + 10);
    const double p = S(self, 43);
    Var(self, 55).AssignColor(Builtin_merge_color(
        Builtin_merge_color(C(B().c_black), C(B().c_purple), 0.2 + Lx(0.2, p * 0.623)), C(B().c_black),
        0.95 + S(self, 408) + Lx(0.05, p * 0.9)));
    Var(self, 54).AssignColor(Builtin_merge_color(
        Builtin_merge_color(C(B().c_fuchsia), C(B().c_red), 0.5 + S(self, 440) + Lx(0.2, p * 0.832)), C(B().c_black),
        0.9 + S(self, 408) + Lx(0.1, p * 1.32)));
    // p was read before this step, so the backdrop uses the old phase while the rays and the mask
    // picture see the new one.
    AddReal(Var(self, 43), 0.5);
    const double e = Lx(12, countdown);
    const double shift = S(self, 313);
    vrt::Builtin_draw_rectangle_color(0, 56 + e - shift, Vw(), Vh() - (56 + e) - shift, Colour(Var(self, 55)),
                                      Colour(Var(self, 55)), Colour(Var(self, 54)), Colour(Var(self, 54)), false);
}

// 32 additive rays from the centre (slots 408 and 440 in their second
// meaning), the vignette and the bars.
void RaysAndBars(Self self) {
    Blend(1);
    const double p = S(self, 43);
    // The swings keep each channel within 0 to 255: red 15 to 35, green 55 to 255, blue 20 to 30.
    Var(self, 55).AssignColor(vrt::Builtin_make_color_rgb(vrt::RealToInt32(25 + Lx(10, p * 4)),
                                                          vrt::RealToInt32(155 + Lx(100, p * 2.523)),
                                                          vrt::RealToInt32(25 + Lx(5, p * 5.545))));
    // The ray number is kept in variable 46 and read back as k, so it needs this reset and the
    // increment at the loop's end.
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 408), Lx(50, S(self, 211)));
    SetReal(Var(self, 440), Lx(2, S(self, 211)));
    const double shift = S(self, 313);
    const double cx = Vw() / 2, cy = Vh() / 2 - shift;
    for (int ray = 0; ray < 32; ++ray) {
        const double k = S(self, 46);
        SetReal(Var(self, 279), Vw() / 2.5 + Lx(32, p * 3 + k * 60) + S(self, 408));
        const double length = S(self, 279);
        // 32 rays at 11.25 degrees close the full circle, and the phase turns them all together.
        const double d = p + k * 11.25;
        vrt::Builtin_draw_line_width_color(cx, cy, cx + Lx(length * 1.25, d), cy + Builtin_lengthdir_y(length, d),
                                           5 + S(self, 440) + Lx(2, p * 10 + k * 56.25), Colour(Var(self, 55)),
                                           C(B().c_black));
        AddInt(Var(self, 46), 1);
    }
    Blend(2);
    vrt::Builtin_draw_circle_color(Vw() / 2, Vh() / 2 - shift, Vw() * 0.8, C(B().c_black), C(B().c_gray), false);
    Blend(0);
    // Same e and shift as in the backdrop, so the bars end where its gradient begins: at countdown
    // 180 the top bar is 56 - 12 - 0 = 44 high, at 0 it is 56 + 12 - 20 = 48.
    const double e = Lx(12, S(self, 211));
    vrt::Builtin_draw_set_color(C(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, Vw(), e + 56 - shift, false);
    vrt::Builtin_draw_rectangle(0, Vh(), Vw(), Vh() - (e + 56) - shift, false);
}

// element `index` of the array in global `array` := 1. A negative or
// non-numeric index (undefined counts as 0) writes nothing; logged once.
bool FlagIndex(ScriptValueInterface& index) {
    const int32_t type = index.GetType();
    const bool numeric = type == vrt::kUndefined || type == vrt::kInteger || type == vrt::kReal;
    // The type is tested first, so text is never converted. There is no upper limit here.
    return numeric && index.ToReal() >= 0;
}

void SetFlag(int32_t array, ScriptValueInterface& index) {
    if (!FlagIndex(index)) {
        // One flag serves both arrays: after a warning for global 147, a bad index for global 197
        // is skipped silently.
        static bool warned = false;
        if (!warned) {
            vrt::RuntimeLog(vrt::kLogWarning, "Mask unlock screen: no flag written for a bad index of global %d\n",
                            array);
            warned = true;
        }
        return;
    }
    Tmp flag = Element(Global(array), index);
    SetInt(flag, 1);
}

// A bad index has no flag: it reads as 0, nothing is read or grown.
bool MaskUnlocked() {
    if (!FlagIndex(Global(146))) return false;
    Tmp flag = Element(Global(147), Global(146));
    return !EqInt(flag, 0);
}

// The countdown falls while the reveal runs; at 0 a mask not yet unlocked
// gets its notice, and its flag in any case.
void Reveal(Self self, Self other) {
    if (!EqInt(Var(self, 79), 1)) return;
    if (GtInt(Var(self, 211), 0)) {
        // From 180 the countdown takes 36 draws to reach 0; the notice and the flag follow on the
        // draw after that.
        SubInt(Var(self, 211), 5);
        return;
    }
    // Has to be asked before SetFlag below, which would make the answer true and suppress the
    // notice. For a valid index that same flag keeps later draws from posting it again.
    if (!MaskUnlocked()) {
        Tmp mask = Share(GlobalHandle(146));
        Tmp name = CallScript(scripts::GetMaskName, self, other, mask);
        Tmp notice = draw::TextOf(1864);
        const ScriptString text =
            vrt::Builtin_string_replace_all(vrt::StringOf(notice), U"%MASK_NAME%", vrt::StringOf(name));
        PostAchievementServiceText(text);
    }
    SetFlag(147, Global(146));
}

ColorValue Brightening(double amount) { return Builtin_merge_color(C(B().c_black), C(B().c_white), amount); }

void MaskPicture(Self self) {
    // The last argument swings between -3 and 3; TextFlashNoise sets the same area with 0, so the
    // text and noise do not swing.
    vrt::Builtin_SetViewAreaWide(0, 0, 399, 255, Lx(3, S(self, 43) * 12));
    // Every corner starts black on each draw and stays so until the countdown falls below its
    // threshold.
    for (int32_t slot : {55, 54, 200, 485}) Set(Var(self, slot), *B().c_black.value);
    const double countdown = S(self, 211);
    // Each factor brings its threshold to 180 degrees, where the amount is 0, and all four reach 1
    // at countdown 0. The tests are needed because the cosine repeats: at 90 the last corner would
    // get 360 degrees and be white too early.
    if (LtInt(Var(self, 211), 180)) Var(self, 55).AssignColor(Brightening(Lx(0.5, countdown) + 0.5));
    if (LtInt(Var(self, 211), 135))
        Var(self, 54).AssignColor(Brightening(Lx(0.5, countdown * 1.3333333333333333) + 0.5));
    if (LtInt(Var(self, 211), 90)) Var(self, 200).AssignColor(Brightening(Lx(0.5, countdown * 2) + 0.5));
    if (LtInt(Var(self, 211), 45)) Var(self, 485).AssignColor(Brightening(Lx(0.5, countdown * 4) + 0.5));
    // The scale grows from about 1.5 at countdown 180 to 2.5 at 0, and its ripple from 0.025 to
    // 0.075.
    SetReal(Var(self, 145), Lx(0.5, countdown) + 2 + Lx(Lx(0.025, countdown) + 0.05, S(self, 43) * 10));
    const double scale = S(self, 145), shift = S(self, 313);
    const vrt::SpriteHandle* masks = Sprite<268>().value().ToSpriteHandle();
    const int32_t frame = Global(146).ToInt();
    const ColorValue& black = C(B().c_black);
    // Offsets of 55 and 65 times the scale hold that point of the 120 by 120 part at the shifted
    // view centre while the scale changes. This first pass is the shadow, 2 to the right and
    // below.
    vrt::Builtin_draw_sprite_general(masks, frame, 0, 0, 120, 120, Vw() / 2 - 55 * scale + 2,
                                     Vh() / 2 - 65 * scale + 2 - shift, scale, scale, 0, black, black, black, black,
                                     0.5);
    vrt::Builtin_draw_sprite_general(masks, frame, 0, 0, 120, 120, Vw() / 2 - 55 * scale, Vh() / 2 - 65 * scale - shift,
                                     scale, scale, 0, Colour(Var(self, 55)), Colour(Var(self, 54)),
                                     Colour(Var(self, 200)), Colour(Var(self, 485)), 1);
}

void TextFlashNoise(Self self) {
    vrt::Builtin_SetViewAreaWide(0, 0, 399, 255, 0);
    static const int32_t kOutline[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    draw::OutlinedLayer(kOutline, C(B().c_white));
    // Variable 258 is both the flash's alpha and its timer, losing 0.1 per draw. The alpha goes
    // back to 1 afterwards because it would otherwise apply to later drawing.
    if (GtInt(Var(self, 258), 0)) {
        vrt::Builtin_draw_set_alpha(S(self, 258));
        vrt::Builtin_draw_set_color(C(B().c_white));
        vrt::Builtin_draw_rectangle(0, 0, Vw(), Vh(), false);
        SubReal(Var(self, 258), 0.1);
        vrt::Builtin_draw_set_alpha(1);
    }
    Blend(2);
    // A new random vertical offset on each draw makes the noise flicker.
    SetReal(Var(self, 134), Random(32));
    vrt::Builtin_draw_sprite_tiled(Sprite<74>().value().ToSpriteHandle(), 0, 0, S(self, 134));
    Blend(0);
}

// Leaving once the fade-out is over: the flags, the music and save files,
// then the next room; or, after room 139 or 140, the restart.
void Leave(Self self, Self other) {
    // Reveal sets this flag only once the countdown is over; setting it here too covers leaving
    // earlier, though without a notice.
    SetFlag(147, Global(146));
    {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        SetFlag(197, level);
    }
    SetInt(Global(587), 0);
    SetString(Var(self, 114), slice::StoreName(U"\\Track17.mp3"));
    // With global 227 above 0 only the room is chosen: the music plays on and no save files are
    // written here.
    if (GtInt(Global(227), 0)) {
        Set(Var(self, 151), Room<159>());
    } else {
        RunScript(scripts::ResetGameStateFlags, self, other);
        if (Equal(Global(574), Room<139>()) || Equal(Global(574), Room<140>())) {
            vrt::EmptyBuiltin16(nullptr, nullptr);
            RunScript(scripts::WriteSaveFiles, self, other);
            vrt::Builtin_game_restart();
            vrt::Builtin_draw_clear(C(B().c_black));
            // Skips the music change and the room_goto below, which must not compete with the
            // restart.
            return;
        }
        {
            Tmp played = Share(GlobalHandle(574));
            Tmp next = CallScript(scripts::SelectLevelMusic, self, other, played);
            Set(Var(self, 151), next);
        }
        vrt::Builtin_StopMusic();
        // Set before playback starts, so the new track begins silent.
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
        RunScript(scripts::WriteSaveFiles, self, other);
    }
    vrt::Builtin_room_goto(Var(self, 151).GetRoom());
}

void Fades(Self self, Self other) {
    const double vw = Vw(), vh = Vh();
    // The fade-in adds 5 per draw, 36 draws from 0 to 180, after which no rectangle is drawn.
    if (EqInt(Var(self, 67), 0) && LtInt(Var(self, 64), 180)) {
        AddInt(Var(self, 64), 5);
        draw::FadeColours(self, Var(self, 64));
        draw::FadeRectangle(-10, -10, vw + 10, vh + 10, Var(self, 55), Var(self, 54), Var(self, 54), Var(self, 55));
    }
    if (!EqInt(Var(self, 67), 1)) return;
    if (GtInt(Var(self, 64), 0)) {
        // Twice as fast as the fade-in: 18 draws from 180 to 0, and Leave runs on the next draw.
        SubInt(Var(self, 64), 10);
        // The factor is 1/180, so 180 gives full volume and 90 gives half. The volume is left
        // alone when global 227 is above 0, the case in which Leave keeps the music.
        if (EqInt(Global(227), 0)) vrt::Builtin_SetMusicVolume(S(self, 64) * 0.005555555555555556);
        draw::FadeColours(self, Var(self, 64));
        draw::FadeRectangle(-10, -10, vw + 10, vh + 10, Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
        return;
    }
    Leave(self, other);
}

}  // namespace

namespace handlers {

void Object163_Draw(Self self, Self other) {
    CountdownBackdrop(self);
    RaysAndBars(self);
    Reveal(self, other);
    MaskPicture(self);
    TextFlashNoise(self);
    Fades(self, other);
}

}  // namespace handlers
}  // namespace vgame
