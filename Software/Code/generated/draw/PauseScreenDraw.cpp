// Draw handlers of the pause screen (object 171: the paused picture as a
// tinted trembling double image, the layer outline, the quit fade with the
// music, the grain and the sliding bars; closing returns to the paused room)
// and of the layer subtraction (object 177).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object171_Draw(Self self, Self other);
void Object177_Draw(Self self, Self other);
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
bool InPauseRoom() { return draw::InRoom(Room<68>()); }

// The picture's fade amount (235) and the bars (257) move while open or
// closing; closed, the picture and its file go and the paused room returns.
// Gives false when the pause has finished.
bool PictureCounters(Self self) {
    if (GtInt(Var(self, 79), 0)) {
        if (LtInt(Var(self, 235), 1)) AddReal(Var(self, 235), 0.1);
        if (LtInt(Var(self, 257), 1)) AddReal(Var(self, 257), 0.05);
    } else if (EqInt(Var(self, 79), 0)) {
        if (GtInt(Var(self, 235), 0)) SubReal(Var(self, 235), 0.05);
        if (GtInt(Var(self, 257), 0)) {
            SubReal(Var(self, 257), 0.05);
        } else {
            vrt::SpriteHandle* picture = Global(50).ToSpriteHandle();
            if (vrt::Builtin_sprite_exists(picture)) vrt::Builtin_sprite_delete(picture);
            const ScriptString file = slice::StoreName(U"\\pause.bmp");
            if (vrt::Builtin_file_exists(file)) vrt::Builtin_file_delete(file);
            if (B().room.value != nullptr) Set(*B().room.value, Global(634));
            return false;
        }
    }
    return true;
}

void Picture(Self self) {
    const double phase = S(self, 43);
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_red), Colour(B().c_aqua), 0.5 + Builtin_lengthdir_x(0.5, phase)));
    Var(self, 54).AssignColor(
        vrt::Builtin_make_color_rgb(0, 0, vrt::RealToInt32(45 + Builtin_lengthdir_x(20, phase * 3))));
    SetReal(Global(31), Builtin_lengthdir_x(0.5 * S(self, 235), phase * 1.35));
    SetReal(Global(32), Builtin_lengthdir_y(0.5 * S(self, 235), phase * 1.35));
    AddInt(Var(self, 43), 2);
    const double p = S(self, 43);
    const ColorValue tint = Builtin_merge_color(Colour(B().c_white), Colour(Var(self, 55)), 0.5 * S(self, 235));
    const double w = Global(637).ToReal(), h = Global(638).ToReal();
    const double xs = View0(B().view_wview) / w, ys = View0(B().view_hview) / h;
    const vrt::SpriteHandle* picture = Global(50).ToSpriteHandle();
    const double ox = Global(31).ToReal(), oy = Global(32).ToReal();
    vrt::Builtin_draw_sprite_general(picture, 0, 0, 0, w, h, ox, oy, xs, ys, 0, tint, tint, tint, tint,
                                     0.8 + Builtin_lengthdir_x(0.2, p));
    vrt::Builtin_draw_sprite_general(picture, 0, 0, 0, w, h, -ox, -oy, xs, ys, 0, tint, tint, tint, tint,
                                     0.8 - Builtin_lengthdir_x(0.2, p));
}

// Quitting: the fade out with the music scaled by the picture's fade, then
// the restart; otherwise the music level follows the picture in room 68.
void QuitFadeOrMusic(Self self) {
    if (!EqInt(Var(self, 67), 1)) {
        if (InPauseRoom()) vrt::Builtin_SetMusicVolume(1 - S(self, 235) * 0.5);
        return;
    }
    if (GtInt(Var(self, 66), 0)) {
        SubInt(Var(self, 66), 5);
        if (InPauseRoom()) vrt::Builtin_SetMusicVolume(S(self, 66) * ((1 - S(self, 235) * 0.5) / 180));
        draw::FadeColours(self, Var(self, 66));
        const double vx = View0(B().view_xview), vy = View0(B().view_yview);
        draw::FadeRectangle(vx - 10, vy - 10, vx + View0(B().view_wview) + 10, vy + View0(B().view_hview) + 10,
                            Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
        return;
    }
    vrt::Builtin_StopMusic();
    vrt::Builtin_SetMusicVolume(0);
    { Tmp dropped = CallScript(scripts::GetSelf, self, self); }
    vrt::Builtin_SerializeSaveData();
    vrt::Builtin_game_restart();
}

}  // namespace

namespace handlers {

void Object171_Draw(Self self, Self) {
    if (vrt::Builtin_sprite_exists(Global(50).ToSpriteHandle())) {
        if (!PictureCounters(self)) return;
        Picture(self);
    }
    static const int32_t kOutline[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    draw::OutlinedLayer(kOutline, Colour(B().c_white));
    QuitFadeOrMusic(self);
    draw::DrawScreenGrain(self, draw::GrainOffset::TakenFirst, false);
    const double vw = View0(B().view_wview), vh = View0(B().view_hview);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, vw + 1, 44 * S(self, 257), false);
    vrt::Builtin_draw_rectangle(0, vh - 44 * S(self, 257), vw + 1, vh, false);
}

// The layer surface of global 75 subtracted from what is drawn.
void Object177_Draw(Self, Self) {
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_surface(slice::SurfaceOf(Global(75)), 0, 0);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::EmptyBuiltin04(0);
}

}  // namespace handlers
}  // namespace vgame
