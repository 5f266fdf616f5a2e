// The weapon unlock screen (object 778): the backdrop and bars lit by the
// reveal, the carousel of the sprite's frames easing the newest weapon to
// x = 200, the newest weapon fading in from a silhouette and flashing once
// per announced frame, the outlined text layer, the fade in and the fade out
// with the music, and leaving: the next level's music, the save files, the
// room the level table gives.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
// Draws one frame of the weapon unlock screen and moves its animation on in the same pass, with
// all progress kept in self's numbered variables. Variable 48, the reveal from 0 to 1, drives the
// colours, bar heights and sprite scales; variable 98 picks the frame treated as newest. The parts
// are painted back to front and the timing step follows them, so a flash it starts shows in the
// next draw. The fades come last, over the whole picture, and the fade out ends in the leave
// action.
void Object778_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

void BackdropAndBars(Self self) {
    const double pulse = draw::RealVar(self, 43), reveal = draw::RealVar(self, 48);
    // The share of red over black is 0.6 of the reveal, plus or minus 0.1 of it: none at reveal 0,
    // between 0.5 and 0.7 at reveal 1.
    Var(self, 55).AssignColor(Builtin_merge_color(
        Colour(B().c_black),
        Builtin_merge_color(Colour(B().c_red), Colour(B().c_maroon), 0.5 + Builtin_lengthdir_x(0.5, pulse * 2.21)),
        reveal * 0.6 + Builtin_lengthdir_x(reveal * 0.1, pulse)));
    // The reveal is the outer merge, so the navy share of 0.1 to 0.3 is gone at reveal 1.
    Var(self, 54).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_black), Colour(B().c_navy), Builtin_lengthdir_x(0.1, pulse) + 0.2),
        Colour(B().c_black), reveal));
    // Both colours used the old phase; the weapons drawn later in this frame sway by the new one.
    AddInt(Var(self, 43), 1);
    vrt::Builtin_draw_rectangle_color(0, 45, draw::ViewW(), draw::ViewH() - 45, Colour(Var(self, 55)),
                                      Colour(Var(self, 55)), Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    vrt::Builtin_draw_set_color(
        Builtin_merge_color(Colour(B().c_black), Colour(B().c_dkgray), draw::RealVar(self, 258)));
    // The bars grow from 45 to 85 high (65 at reveal 0.5) and cover the gradient's edges, so they
    // are drawn after it.
    vrt::Builtin_draw_rectangle(0, 0, draw::ViewW(), 45 + draw::RealVar(self, 48) * 40, false);
    vrt::Builtin_draw_rectangle(0, draw::ViewH() - 45 - draw::RealVar(self, 48) * 40, draw::ViewW(), draw::ViewH(),
                                false);
}

void Carousel(Self self) {
    // Weapon puts frame f at variable 127 + 100 f, so 127 heads for 200 - 100 times variable 98, a
    // twentieth of the way each draw. With 98 = 3 the goal is -100; from 200 the first step is
    // -15.
    if (EqInt(Var(self, 66), 180))
        SetReal(Var(self, 127),
                draw::RealVar(self, 127) + ((200 - draw::RealVar(self, 127)) - draw::RealVar(self, 98) * 100) * 0.05);
    if (EqInt(Var(self, 67), 1)) SubInt(Var(self, 127), 10);
}

// Frame 46 of the sprite at its carousel place, swaying around 25 degrees.
void Weapon(Self self, const vrt::SpriteHandle* sprite, double scale) {
    const double f = draw::RealVar(self, 46);
    // The lag of 70 degrees a frame keeps neighbours from swaying together; the angle stays
    // between 21 and 29.
    const double angle = Builtin_lengthdir_x(4, draw::RealVar(self, 43) * 3 - f * 70) + 25;
    vrt::Builtin_draw_sprite_ext(sprite, vrt::RealToInt32(draw::RealVar(self, 46)), draw::RealVar(self, 127) + f * 100,
                                 draw::ViewH() / 2, scale, scale, angle, Colour(Var(self, 102)), 1);
}

void OtherWeapons(Self self) {
    // Weapon reads its frame from variable 46, so the variable has to count along with the loop.
    SetInt(Var(self, 46), 0);
    for (int32_t turns = 0;; ++turns) {
        if (turns >= vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle())) break;
        if (!Equal(Var(self, 46), Var(self, 98))) {
            // Later frames are black silhouettes; earlier ones are white, dimmed by a fifth at
            // full reveal.
            if (Greater(Var(self, 46), Var(self, 98))) Set(Var(self, 102), *B().c_black.value);
            if (Less(Var(self, 46), Var(self, 98)))
                Var(self, 102).AssignColor(
                    Builtin_merge_color(Colour(B().c_white), Colour(B().c_black), draw::RealVar(self, 48) * 0.2));
            Weapon(self, Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), 2 - draw::RealVar(self, 48) * 0.5);
        }
        AddInt(Var(self, 46), 1);
    }
}

void NewestWeapon(Self self) {
    // OtherWeapons left 46 at the frame count, so it is set again before Weapon reads it.
    Set(Var(self, 46), Var(self, 98));
    Var(self, 102).AssignColor(Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), draw::RealVar(self, 48)));
    Weapon(self, Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), 2 + draw::RealVar(self, 48));
    // Leaves before the blend mode changes, so there is nothing to restore.
    if (!GtInt(Var(self, 258), 0)) return;
    vrt::Builtin_draw_set_blend_mode(1);
    Var(self, 453).AssignColor(Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), draw::RealVar(self, 258)));
    const vrt::ColorValue& body = Colour(Var(self, 102));
    const vrt::ColorValue& flash = Colour(Var(self, 453));
    SetReal(Var(self, 537), vrt::Builtin_color_get_red(body) * vrt::Builtin_color_get_red(flash));
    SetReal(Var(self, 538), vrt::Builtin_color_get_green(body) * vrt::Builtin_color_get_green(flash));
    SetReal(Var(self, 539), vrt::Builtin_color_get_blue(body) * vrt::Builtin_color_get_blue(flash));
    Var(self, 540).AssignColor(vrt::Builtin_make_color_rgb(vrt::RealToInt32(draw::RealVar(self, 537)),
                                                           vrt::RealToInt32(draw::RealVar(self, 538)),
                                                           vrt::RealToInt32(draw::RealVar(self, 539))));
    {
        // The flash sprite in the newest weapon's place and colour 540.
        const double f = draw::RealVar(self, 46), scale = 2 + draw::RealVar(self, 48);
        // Must match the angle in Weapon, or the flash slips off the sprite beneath it.
        const double angle = Builtin_lengthdir_x(4, draw::RealVar(self, 43) * 3 - f * 70) + 25;
        vrt::Builtin_draw_sprite_ext(Sprite<1487>().value().ToSpriteHandle(), vrt::RealToInt32(draw::RealVar(self, 46)),
                                     draw::RealVar(self, 127) + f * 100, draw::ViewH() / 2, scale, scale, angle,
                                     Colour(Var(self, 540)), 1);
    }
    // Lowered after use, so the first flash draw has the full 1; about twenty draws end it.
    SubReal(Var(self, 258), 0.05);
    vrt::Builtin_draw_set_blend_mode(0);
}

void RevealTiming(Self self) {
    if (EqInt(Var(self, 79), 1)) {
        // Variable 499 remembers the last frame announced, so a changed 98 flashes again at full
        // reveal without a new opening.
        if (LtInt(Var(self, 48), 1)) {
            AddReal(Var(self, 48), 0.05);
        } else if (Equal(Var(self, 499), Var(self, 98))) {
            SetInt(Var(self, 87), 1);
        } else {
            Set(Var(self, 499), Var(self, 98));
            SetInt(Var(self, 258), 1);
            vrt::Builtin_sound_play(Sound<45>().value().GetSound());
        }
    } else if (GtReal(Var(self, 48), 0.1)) {
        // Closes twice as fast as it opens, and the last 0.1 or less becomes exactly 0: 0.25,
        // 0.15, 0.05, 0.
        SubReal(Var(self, 48), 0.1);
    } else {
        SetInt(Var(self, 48), 0);
    }
}

// The leave action. When the level table gives no room for global 574 the
// screen would save and restart the music at every draw: it goes on to the
// next room instead, said once.
void Leave(Self self, Self other) {
    // Stored before the script runs on self and read again by PlayMusic, so a track the script put
    // in 114 would replace it.
    SetString(Var(self, 114), slice::StoreName(U"\\Track17.mp3"));
    {
        Tmp played = Share(GlobalHandle(574));
        Tmp next = CallScript(scripts::SelectLevelMusic, self, other, played);
        Set(Var(self, 151), next);
    }
    RunScript(scripts::WriteSaveFiles, self, other);
    vrt::Builtin_StopMusic();
    // Set before the new track starts, so that it begins silent.
    vrt::Builtin_SetMusicVolume(0);
    vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
    RunScript(scripts::ResetGameStateFlags, self, other);
    vrt::RoomHandle* room = Var(self, 151).GetRoom();
    if (room == nullptr) {
        vrt::RuntimeLog(vrt::kLogWarning, "Weapon unlock screen: no room follows the level; going to the next room\n");
        vrt::Builtin_room_goto_next();
        return;
    }
    vrt::Builtin_room_goto(room);
}

// Right, down, up, left, in drawing order.
constexpr int32_t kOutline[4][2] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};

}  // namespace

namespace handlers {

void Object778_Draw(Self self, Self other) {
    RunScript(scripts::CheckNewFriendsAchievement, self, other);
    BackdropAndBars(self);
    Carousel(self);
    OtherWeapons(self);
    NewestWeapon(self);
    draw::OutlinedLayer(kOutline, Colour(B().c_white));
    RevealTiming(self);
    // Carousel tests 66 for exactly 180, so the step has to land on it: from 0, steps of 5 do,
    // steps of 7 would stop at 182.
    draw::ScreenFadeIn(self, 66, 5);
    // From 180 the phase reaches 0 in 36 draws; the next one runs Leave.
    draw::ScreenFadeOut(self, other, 66, 5, Leave, true);
}

}  // namespace handlers
}  // namespace vgame
