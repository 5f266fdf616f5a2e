// Draw handler of the paged scene (object 198): the page-driven animation of
// its sprite, the backdrop and light streaks, the outlined layer, the whole
// room drawn again turned about the scene's centre, the sprite and its
// marker, the rocking view, the veils with the departure, bars and grain.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectTable.h"

namespace vgame {
namespace handlers {
// Draws one frame of a scene whose current page text decides how its sprite animates. The
// animation is settled first, because the frame and y scale it writes are the ones the sprite is
// drawn with later in the same call. Variable 43 is the phase behind the light colour, the tinted
// layer and the rocking view; variable 266 is the angle shared by the turned room, the sprite and
// its marker. Later calls paint over earlier ones, so their order is the layering. Variable 185
// decides where leaving leads.
void Object198_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::BuiltinGlobals;
using vrt::ColorValue;

// The colours are member pointers, so the table can be constexpr while the colour values stay in
// the runtime globals.
constexpr draw::BackdropRow kSceneBackdrop{&BuiltinGlobals::c_black,  &BuiltinGlobals::c_yellow,
                                           &BuiltinGlobals::c_red,    3.12, 0.5, 0.25, 1.13,
                                           &BuiltinGlobals::c_black,  &BuiltinGlobals::c_orange,
                                           &BuiltinGlobals::c_maroon, &BuiltinGlobals::c_olive,
                                           0.125, 0.125, 0.35, 0.25, true, {0, 44, 0, -43}, true};

double Vw() { return View0(B().view_wview); }
double Vh() { return View0(B().view_hview); }

// Whether the page shown (element 62 of the page texts, read afresh) is text n.
bool PageIs(Self self, int32_t n) {
    Tmp page = Element(Var(self, 143), Var(self, 62));
    Tmp text = draw::TextOf(n);
    return Equal(page, text);
}
bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
void Hold(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
}

void PageAnimation(Self self) {
    bool still = false;
    for (int32_t id : {1420, 1418, 1414, 1422, 1423, 1424, 1512, 1511, 1835, 1836})
        if (!still && PageIs(self, id)) still = true;
    // Holding writes frame 0 again on each draw, so nothing advances on these pages; the sprite
    // tests below run afterwards and can override it.
    if (still) Hold(self);
    else SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    if (PageIs(self, 1419) && Shows(self, Sprite<1>())) Hold(self);
    if (PageIs(self, 1417) && Shows(self, Sprite<1>())) Hold(self);
    if (PageIs(self, 1421) && Shows(self, Sprite<100>())) Hold(self);
    // Sprite 5 is stepped by hand: 0.2 a draw up to 8.4, then it is mirrored in y and restarts at
    // frame 1, so successive passes alternate sides. On a still page the hold above resets it
    // first, leaving it at 0.2 with no flip.
    if (Shows(self, Sprite<5>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (LtReal(Var(self, vrt::kVarImageIndex), 8.4)) {
            AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        } else {
            MulInt(Var(self, vrt::kVarImageYScale), -1);
            SetInt(Var(self, vrt::kVarImageIndex), 1);
        }
    }
    if (PageIs(self, 1412)) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (Shows(self, Sprite<439>())) {
            // Plays once and stays: from 0 it takes 12 draws of 0.25 to reach 3, where the test
            // stops it.
            if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.25);
        } else {
            SetInt(Var(self, vrt::kVarImageIndex), 0);
        }
    }
}

// Phase p is in degrees, and its different multipliers keep the blends out of step. At p = 0 the
// last weight is 0.5 + 0.5 = 1, so global 200 becomes the pale colour alone, white moved 0.8 of
// the way to blue.
void LightColour(double p) {
    const ColorValue green = Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_green), 0.5 + Builtin_lengthdir_x(0.5, p * 3.12)),
        Colour(B().c_lime), 0.125 + Builtin_lengthdir_y(0.125, p * 1.73));
    const ColorValue pale =
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_blue), 0.5 + Builtin_lengthdir_x(0.3, p));
    Global(200).AssignColor(Builtin_merge_color(green, pale, 0.5 + Builtin_lengthdir_x(0.5, p * 2.33)));
}

// Every instance with a sprite drawn again, turned about the scene's centre.
void TurnedRoom(Self self) {
    Set(Global(36), Var(self, vrt::kVarX));
    Set(Global(37), Var(self, vrt::kVarY));
    Set(Global(43), Var(self, 266));
    vrt::InstanceList copy;
    vrt::CopyInstanceList(copy, vrt::AllInstancesList());
    for (vrt::InstanceList::Node* n = copy.Begin(); n != copy.End(); n = n->next) {
        Self c = n->table;
        // Skips a sprite index of 0 as well as negative ones.
        if (!(Var(c, vrt::kVarSpriteIndex).ToInt() > 0)) continue;
        const double cx = Global(36).ToReal(), cy = Global(37).ToReal(), turn = Global(43).ToReal();
        const double x = Var(c, vrt::kVarX).ToReal(), y = Var(c, vrt::kVarY).ToReal();
        // Cleared before the draw below adds variable 30 to the angle, so object 7 turns only by
        // the scene's angle and its own.
        if (Equal(Var(c, vrt::kVarObjectIndex), Object<7>())) SetInt(Var(c, 30), 0);
        // The scene's own object is left out here because SpriteAndMarker draws it separately,
        // over the room.
        if (Equal(Var(c, vrt::kVarObjectIndex), Object<198>())) {
            SetInt(Var(c, 87), 1);
        } else {
            SetReal(Var(c, 410), vrt::Builtin_point_direction(cx, cy, x, y));
            // Adding the turn to the bearing while keeping the distance moves the instance along a
            // circle: 100 units right of the centre with a turn of 90 lands 100 units above it.
            const double a = turn + Var(c, 410).ToReal();
            const double d = vrt::Builtin_point_distance(x, y, cx, cy);
            draw::DrawSprite(Var(c, vrt::kVarSpriteIndex), Var(c, vrt::kVarImageIndex), cx + Builtin_lengthdir_x(d, a),
                             cy + Builtin_lengthdir_y(d, a), Var(c, vrt::kVarImageXScale).ToReal(),
                             Var(c, vrt::kVarImageYScale).ToReal(),
                             (turn + Var(c, vrt::kVarImageAngle).ToReal()) + Var(c, 30).ToReal(),
                             Colour(Var(c, vrt::kVarImageBlend)), Var(c, vrt::kVarImageAlpha).ToReal());
        }
        // The extra sprite stays upright, and its 16 units of lift are applied after the turn, so
        // it sits above on screen at any angle. The bob follows the turn: the offset is -12 at
        // turn 0 and -20 at 11.25.
        if (Equal(Var(c, vrt::kVarSpriteIndex), Sprite<180>())) {
            const double a = turn + Var(c, 410).ToReal();
            const double d = vrt::Builtin_point_distance(x, y, cx, cy);
            draw::DrawSprite(Sprite<184>(), 0, cx + Builtin_lengthdir_x(d, a),
                             (cy + Builtin_lengthdir_y(d, a)) - 16 + Builtin_lengthdir_x(4, turn * 16),
                             Var(c, vrt::kVarImageXScale).ToReal(), Var(c, vrt::kVarImageYScale).ToReal(), 0,
                             Colour(Var(c, vrt::kVarImageBlend)), Var(c, vrt::kVarImageAlpha).ToReal());
        }
    }
}

void SpriteAndMarker(Self self) {
    const double angle = Var(self, 266).ToReal();
    // Placed at half the view size rather than at self's x and y. The y scale is kept because the
    // flip in PageAnimation works through it; x scale, tint and alpha are fixed.
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), Vw() / 2, Vh() / 2, 1,
                     Var(self, vrt::kVarImageYScale).ToReal(), angle, Colour(B().c_white), 1);
    // Advances on pages without a marker too, so the marker can appear at any frame.
    AddReal(Var(self, 393), 0.3);
    const int32_t frame = Var(self, 393).ToInt();
    double mx = Vw() / 2, my = Vh() / 2;
    // Null doubles as "no marker on this page".
    const ValueHandle* tint = nullptr;
    if (PageIs(self, 1836)) {
        tint = &B().c_red;
    } else if (PageIs(self, 1835)) {
        // Puts the marker 40 units out along the sprite's angle; at 90 degrees that is straight
        // up.
        mx += Builtin_lengthdir_x(40, angle);
        my += Builtin_lengthdir_y(40, angle);
        tint = &B().c_white;
    }
    if (tint == nullptr) return;
    draw::DrawSprite(Sprite<165>(), frame, mx + 1, my + 1, 1, 1, 0, Colour(B().c_black), 0.5);
    draw::DrawSprite(Sprite<165>(), frame, mx, my, 1, 1, 0, Colour(*tint->value), 1);
    vrt::Builtin_draw_set_blend_mode(0);
}

bool MusicFollows(Self self) { return EqInt(Var(self, 185), 0); }

void LeaveScene(Self self, Self) {
    if (EqInt(Var(self, 185), 0)) {
        vrt::Builtin_StopMusic();
        // Full volume is restored before the new track starts, so it does not inherit the previous
        // level. The other branch leaves the music alone.
        vrt::Builtin_SetMusicVolume(1);
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track13.mp3"));
        vrt::Builtin_room_goto(Global(574).GetRoom());
    } else {
        vrt::Builtin_room_goto(Room<1>().value().GetRoom());
    }
}

}  // namespace

namespace handlers {

void Object198_Draw(Self self, Self other) {
    PageAnimation(self);
    draw::AnimatedBackdrop(self, kSceneBackdrop);
    // Read after the backdrop call, so any change that call makes to variable 43 is already
    // included.
    const double p = Var(self, 43).ToReal();
    LightColour(p);
    draw::LightBeams(self);
    vrt::Builtin_draw_set_blend_mode(0);
    draw::TurnedTintedLayer(p);
    TurnedRoom(self);
    SpriteAndMarker(self);
    {
        Tmp angle = Element(*B().view_angle.value, 0u);
        // Rocks the view between -3 and 3 degrees, one full swing for about every 108 units of
        // phase (360 / 3.33).
        SetReal(angle, Builtin_lengthdir_y(3, p * 3.33));
    }
    draw::MenuFade(self, other, MusicFollows, LeaveScene);
    draw::MenuBarsAndGrain(self);
}

}  // namespace handlers
}  // namespace vgame
