// The layers of light: the darkness overlay (152), which skips or plays the
// night scene's dialogue and repaints its dark layer with the lights and the
// drifting fog; the lighting layer (177), which repaints the room-sized tint
// of the layer surface in global 75 and subtracts soft circles at the lights
// from it; and the pulsing light (178), whose colour two waves animate.
#include "DarknessSurface.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object152_Step(Self self, Self other);
void Object177_Step(Self self, Self other);
void Object178_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// One light: a filled circle of radius variable 314 x (2 + r2), its centre
// `colour` merged into black by 0.9 + r1, its edge black (r1, r2 drawn in
// that order).
void SizedLight(Self light, const ColorValue& colour) {
    const double r1 = Random(0.1);
    const double r2 = Random(0.1);
    const ColorValue centre = Builtin_merge_color(Colour(B().c_black), colour, 0.9 + r1);
    vrt::Builtin_draw_circle_color(X(light), Y(light), Var(light, 314).ToReal() * (2 + r2), centre,
                                   Colour(B().c_black), false);
}

// The dark tint both layers clear to: red 155, green 5 - random(5) and blue
// 250 + random(5) (the blue drawn first), each cut towards zero.
void ClearToTint() {
    const int32_t blue = static_cast<int32_t>(250 + Random(5));
    const int32_t green = static_cast<int32_t>(5 - Random(5));
    vrt::Builtin_draw_clear(vrt::Builtin_make_color_rgb(155, green, blue));
}

// A grey light of radius 32 + random(4) at every player character (object
// 44's family), shifted by (dx, dy), from `centre` to black.
void PlayerLights(Self self, double dx, double dy, const ColorValue& centre) {
    WithObject(Object<44>(), self, [&](Self player, Self) {
        const double radius = 32 + Random(4);
        vrt::Builtin_draw_circle_color(X(player) + dx, Y(player) + dy, radius, centre, Colour(B().c_black), false);
    });
}

// ---------------------------------------------------------- night scene

using slice::StoreName;

bool InSceneRoom() { return InRoom(Room<42>()) || InRoom(Room<43>()) || InRoom(Room<96>()); }

// Object 1's next room after the scene of rooms 42, 43 and 96.
void SetNextRoom() {
    Tmp target = Field(Object<1>(), 78);
    if (InRoom(Room<42>())) Set(target, Room<12>());
    if (InRoom(Room<43>())) Set(target, Room<37>());
    if (InRoom(Room<96>())) Set(target, Room<103>());
}

// Object 1 asked to leave with track 13.
void LeaveWithTrack13() {
    for (int32_t v : {151, 67, 168}) {
        Tmp flag = Field(Object<1>(), v);
        SetInt(flag, 1);
    }
    Tmp file = Field(Object<1>(), 114);
    SetString(file, StoreName(U"\\Track13.mp3"));
}

// True when the bound button was held on the 31st step in a row and the
// scene ended.
bool Skipped(Self self, Self other) {
    if (!EqInt(Global(19), 1)) return false;
    ScriptValueInterface& held = Var(self, 218);
    if (!controls::BoundButtonDown(self, other, 665)) {
        SetInt(held, 0);
        return false;
    }
    if (LtInt(held, 30)) {
        AddInt(held, 1);
        return false;
    }
    SetNextRoom();
    if (InRoom(Room<131>())) {
        Tmp target = Field(Object<1>(), 78);
        Set(target, Room<42>());
        for (int32_t v : {151, 67}) {
            Tmp flag = Field(Object<1>(), v);
            SetInt(flag, 1);
        }
    } else {
        LeaveWithTrack13();
    }
    SetInt(Var(self, 79), 0);
    return true;
}

void DarknessLayer(Self self) {
    // Back from the pause, whose menu made the layer anew at the view's size:
    // the overlay's own size again, so the room looks as it was left.
    if (DarknessSurfaceResized()) MakeDarknessSurface();
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    Var(self, 348).AssignColor(Colour(B().c_gray));
    if (Truth(Global(581))) Var(self, 348).AssignColor(vrt::Builtin_make_color_rgb(204, 204, 204));
    ClearToTint();
    vrt::Builtin_draw_set_blend_mode(2);
    Tmp vx = slice::View0(B().view_xview), vy = slice::View0(B().view_yview);
    const double dx = 16 - vx->ToReal(), dy = 16 - vy->ToReal();
    WithObject(Object<153>(), self, [&](Self light, Self) {
        const double flicker = Random(0.1);
        const ColorValue centre =
            Builtin_merge_color(Colour(B().c_black), Colour(Var(light, 102)), Var(light, 314).ToReal() * (0.9 + flicker));
        const double radius = Var(light, 252).ToReal() * (1 + Random(0.1));
        vrt::Builtin_draw_circle_color(X(light) + dx, Y(light) + dy, radius, centre, Colour(B().c_black), false);
    });
    PlayerLights(self, dx, dy, Colour(Var(self, 348)));
    vrt::Builtin_draw_set_blend_mode(1);
    SetInt(Var(self, 46), 0);
    for (int k = 0; k < 29; ++k) {
        const uint32_t i = static_cast<uint32_t>(Var(self, 46).ToInt());
        Tmp fx = Element(Global(31), i), fy = Element(Global(32), i);
        Tmp speed = Element(Var(self, 103), i), turn = Element(Var(self, 126), i);
        Tmp heading = Element(Var(self, 150), i), size = Element(Var(self, 256), i);
        const double radius = size->ToReal() + Random(0.5);
        vrt::Builtin_draw_circle_color(fx->ToReal(), fy->ToReal(), radius, Colour(B().c_white), Colour(B().c_black), false);
        AddReal(fx, vrt::Builtin_lengthdir_x(speed->ToReal(), heading->ToReal()));
        AddReal(fy, vrt::Builtin_lengthdir_y(speed->ToReal(), heading->ToReal()));
        Add(heading, turn);
        if (vrt::Builtin_round(Random(30)) == 2) SetReal(turn, Random(8) - 4);
        if (LtInt(fx, -16)) AddInt(fx, 432);
        if (LtInt(fy, -16)) AddInt(fy, 288);
        if (GtInt(fy, 272)) SubInt(fy, 288);
        if (GtInt(fx, 416)) SubInt(fx, 432);
        AddInt(Var(self, 46), 1);
    }
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
}

void SceneDialogue(Self self, Self other) {
    if (!Truth(Var(self, 79)) || !InSceneRoom()) return;
    {
        Tmp py = Field(Object<44>(), vrt::kVarY);
        if (!LtInt(py, 148)) return;
    }
    {
        Tmp still = Field(Object<44>(), 85);
        SetInt(still, 0);
    }
    if (Exists(Object<68>())) return;
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
        return;
    }
    SetInt(Var(self, 13), 20);
    if (Less(Var(self, 298), Var(self, 394))) {
        Tmp line = Box(Var(self, 298));
        RunScript(scripts::ShowDialogueLocalized, self, other, line);
        for (int32_t v : {vrt::kVarImageXScale, vrt::kVarImageYScale}) {
            Tmp scale = Field(Object<1>(), v);
            SetReal(scale, 1.5);
        }
        AddInt(Var(self, 298), 1);
        return;
    }
    // The scene's end, asked again every 21 steps while the conditions hold.
    SetNextRoom();
    LeaveWithTrack13();
}

}  // namespace

namespace handlers {

void Object152_Step(Self self, Self other) {
    if (Skipped(self, other)) return;
    DarknessLayer(self);
    SceneDialogue(self, other);
}

void Object177_Step(Self self, Self other) {
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    ClearToTint();
    vrt::Builtin_draw_set_blend_mode(2);
    WithObject(Object<178>(), self, [](Self light, Self) { SizedLight(light, Colour(Var(light, 102))); });
    WithObject(Object<147>(), self, [](Self light, Self) { SizedLight(light, Colour(B().c_white)); });
    PlayerLights(self, 0, 0, Colour(B().c_gray));
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
    (void)other;
}

void Object178_Step(Self self, Self other) {
    const double phase = Var(self, 43).ToReal();
    const double slow = vrt::Builtin_lengthdir_x(0.25, phase);
    const double fast = vrt::Builtin_lengthdir_x(0.5, phase * 2.474);
    const ColorValue pulse = Builtin_merge_color(Colour(Var(self, 55)), Colour(Var(self, 54)), 0.5 + fast);
    Var(self, 102).AssignColor(Builtin_merge_color(pulse, Colour(Var(self, 200)), 0.25 + slow));
    AddInt(Var(self, 43), 4);
    (void)other;
}

}  // namespace handlers
}  // namespace vgame
