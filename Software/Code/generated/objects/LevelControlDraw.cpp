// The level control object's draw handler: the aim point from the active
// input, the target ring, the room-119 marker and the crosshair in room
// coordinates, then the screen overlay (layer surfaces, head-up display,
// off-screen pointer, mask menu or centred message, fades, noise, glow,
// vignette, camera position and black bars). It draws the fades but never
// moves them. Object 23's backdrop and impact flash are drawn here too.
#include "SliceDrawing.h"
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

constexpr int kFlashLoopBound = 100000;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

template <typename ObjectConstant>
bool Exists(ObjectConstant&& object) {
    Tmp value = Share(object);
    return vrt::Builtin_instance_exists(&value.handle());
}

bool LockedTargetLive() { return vrt::Builtin_instance_exists(&GlobalHandle(20)); }

double Player(int32_t variable) {
    Tmp value = Field(Object<44>(), variable);
    return value->ToReal();
}

double PadAxis(Self self, Self other, ValueScript axis) {
    Tmp pad = Int(0);
    Tmp value = CallScript(axis, self, other, pad);
    return value->ToReal();
}

// Joypad aim: free aim on the left shoulder, the aim direction of object
// 160, the facing of the player objects, or the player's own position.
void PadAim(Self self, Self other) {
    const bool shoulder = Truth(CallScript(scripts::IsControllerLeftShoulderHeld, self, other));
    if (shoulder && !Truth(Global(581))) {
        SetReal(Global(118), Player(vrt::kVarX) + PadAxis(self, other, scripts::ControllerRightThumbX) * 0.009);
        SetReal(Global(113), Player(vrt::kVarY) - PadAxis(self, other, scripts::ControllerRightThumbY) * 0.006);
        return;
    }
    if (Exists(Object<160>())) {
        Tmp facing = Field(Object<44>(), 43);
        Set(Var(self, 407), facing);
        const double sx = PadAxis(self, other, scripts::ControllerRightThumbX);
        const double sy = -PadAxis(self, other, scripts::ControllerRightThumbY);
        if (RealGt(vrt::Builtin_point_distance(0, 0, sx, sy), Global(679))) {
            SetReal(Var(self, 407), vrt::Builtin_point_direction(0, 0, sx, sy));
        } else {
            const double dx = Player(89), dy = Player(90);
            if (vrt::Builtin_abs(dx) + vrt::Builtin_abs(dy) > 0.2)
                SetReal(Var(self, 407), vrt::Builtin_point_direction(0, 0, dx, dy));
        }
        SetReal(Global(118), Player(vrt::kVarX) + Builtin_lengthdir_x(64, Var(self, 407).ToReal()));
        SetReal(Global(113), Player(vrt::kVarY) + Builtin_lengthdir_y(64, Var(self, 407).ToReal()));
        return;
    }
    Tmp kind = Field(Object<44>(), 5);
    if (Equal(kind, Object<0>()) || Equal(kind, Object<67>()) || Equal(kind, Object<589>()) ||
        Equal(kind, Object<656>())) {
        SetReal(Global(118), Player(vrt::kVarX) + Builtin_lengthdir_x(64, Player(43)));
        SetReal(Global(113), Player(vrt::kVarY) + Builtin_lengthdir_y(64, Player(43)));
        return;
    }
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Set(Global(118), px);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Set(Global(113), py);
}

void AimPoint(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    SetReal(Var(self, 196), vrt::Builtin_window_get_width());
    SetReal(Var(self, 202), vrt::Builtin_window_get_height());
    SetInt(Var(self, 48), 1);
    if (EqInt(Global(19), 1)) {
        PadAim(self, other);
    } else {
        if (vrt::Builtin_keyboard_check_direct(16)) SetReal(Var(self, 48), 1.8);
        const double w = Var(self, 196).ToReal(), h = Var(self, 202).ToReal();
        const double reach = Var(self, 48).ToReal();
        SetReal(Global(118), Player(vrt::kVarX) + (vrt::Builtin_window_mouse_get_x() - w * 0.5) *
                                                      (View0Real(B().view_wview) / w) * reach);
        SetReal(Global(113), Player(vrt::kVarY) + (vrt::Builtin_window_mouse_get_y() - h * 0.5) *
                                                      (View0Real(B().view_hview) / h) * reach);
    }
    Set(Var(self, vrt::kVarX), Global(118));
    Set(Var(self, vrt::kVarY), Global(113));
    if (LockedTargetLive()) {
        Tmp tx = Field(Global(20), vrt::kVarX);
        Set(Global(118), tx);
        Tmp ty = Field(Global(20), vrt::kVarY);
        Set(Global(113), ty);
    } else {
        SetInt(Global(20), -1234);
    }
}

// A sprite with its black half-transparent copy one pixel down and right.
void DrawWithShadow(const vrt::SpriteHandle* sprite, int32_t frame, const ColorValue& colour) {
    const double ax = Global(118).ToReal(), ay = Global(113).ToReal();
    const double angle = -View0Real(B().view_angle);
    vrt::Builtin_draw_sprite_ext(sprite, frame, ax + 1, ay + 1, 1, 1, angle, Colour(B().c_black), 0.5);
    vrt::Builtin_draw_sprite_ext(sprite, frame, ax, ay, 1, 1, angle, colour, 1);
}

void TargetRing(Self self) {
    if (!GtInt(Var(self, 238), 0)) return;
    const double tick = Global(43).ToReal();
    const ColorValue ring = Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_fuchsia),
                                                Builtin_lengthdir_x(0.5, tick * 3.27) + 0.5);
    Var(self, vrt::kVarImageBlend)
        .AssignColor(Builtin_merge_color(ring, Colour(B().c_white), 0.5 + Builtin_lengthdir_y(0.5, tick * 1.97)));
    DrawWithShadow(Sprite<166>().value().ToSpriteHandle(), Var(self, 238).ToInt() - 1,
                   Colour(Var(self, vrt::kVarImageBlend)));
}

void Room119Marker(Self self) {
    if (!Equal(*B().room.value, Room<119>())) return;
    WithObject(Object<11>(), self, [](Self prompt, Self control) {
        if (Equal(Var(prompt, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(prompt, 87), 1);
            return;
        }
        if (!(EqInt(Var(prompt, vrt::kVarX), 480) && EqInt(Var(prompt, vrt::kVarY), 256))) return;
        // Arguments last to first; none of them draws or calls.
        Tmp variant = Undefined();
        Tmp alpha = Int(1);
        Tmp colour = Share(B().c_white);
        Tmp angle = Int(90);
        Tmp yscale = Int(1);
        Tmp xscale = Int(1);
        Tmp y = Box(PlusInt(Var(prompt, vrt::kVarY), 16));
        Tmp bob = Field(Object<23>(), 43);
        Tmp x = Real(Var(prompt, vrt::kVarX).ToReal() - 12 + Builtin_lengthdir_x(3, bob->ToReal() * 32));
        Tmp frame = Int(0);
        Tmp ignored;
        vrt::QueueShadowedSpriteDraw(ignored.handle(), prompt, control, &frame.handle(), &x.handle(), &y.handle(),
                                     &xscale.handle(), &yscale.handle(), &angle.handle(), &colour.handle(),
                                     &alpha.handle(), &variant.handle());
    });
}

void Crosshair(Self self) {
    const ColorValue& colour = LockedTargetLive() ? Colour(B().c_red) : Colour(B().c_white);
    DrawWithShadow(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(), colour);
}

void LayerSurfacesOf499(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    vrt::Builtin_draw_set_blend_mode(0);
    WithObject(Object<499>(), self, [&](Self holder, Self) {
        vrt::Builtin_SetViewArea(0, 0, w, h, 0);
        vrt::Builtin_draw_set_blend_mode(2);
        vrt::Builtin_draw_surface(SurfaceOf(Var(holder, 237)), 0, 0);
    });
    vrt::Builtin_draw_set_blend_mode(0);
}

void CentredMessage(Self self, Self other) {
    if (Exists(Object<137>())) {
        RunScript(scripts::DrawMaskSelectionOverlay, self, other);
        return;
    }
    Tmp empty = Text(U"");
    if (Equal(Var(self, 174), empty)) {
        SetInt(Var(self, 87), 1);
        return;
    }
    if (GtInt(Var(self, 269), 0)) SubInt(Var(self, 269), 1);
    else SetText(Var(self, 174), U"");
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    if (GtInt(Var(self, 269), 180))
        vrt::Builtin_draw_set_alpha((240 - Var(self, 269).ToReal()) * 0.016666666666666666);
    else if (LtInt(Var(self, 269), 60))
        vrt::Builtin_draw_set_alpha(Var(self, 269).ToReal() * 0.016666666666666666);
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const ScriptString text = vrt::StringOf(Var(self, 174));
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_text(w / 2 + 1, h * 0.7 + 1, text);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(w / 2, h * 0.7, text);
    vrt::Builtin_draw_set_alpha(1);
}

void FadeColours(Self self) {
    const double level = Var(self, 64).ToReal();
    Var(self, 55).AssignColor(Builtin_merge_color(
        Colour(B().c_black),
        Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_white), Builtin_lengthdir_x(0.5, level) + 0.5),
        0.5 + Builtin_lengthdir_x(0.5, level)));
    if (GtInt(Var(self, 64), 90)) {
        const double y = vrt::Builtin_abs(Builtin_lengthdir_y(1, level));
        Var(self, 54).AssignColor(Builtin_merge_color(
            Colour(B().c_black), Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), y), y));
    } else {
        Set(Var(self, 54), *B().c_white.value);
    }
}

void FadeRectangle(ScriptValueInterface& c1, ScriptValueInterface& c2, ScriptValueInterface& c3,
                   ScriptValueInterface& c4) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    vrt::Builtin_draw_set_blend_mode(2);
    vrt::Builtin_draw_rectangle_color(-10, -10, w + 10, h + 10, Colour(c1), Colour(c2), Colour(c3), Colour(c4), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void Fades(Self self) {
    if (EqInt(Var(self, 67), 0) && LtInt(Var(self, 64), 180)) {
        FadeColours(self);
        FadeRectangle(Var(self, 55), Var(self, 54), Var(self, 54), Var(self, 55));
    }
    if (EqInt(Var(self, 67), 1)) {
        FadeColours(self);
        FadeRectangle(Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
    }
}

void NoiseGlowAndVignette(Self self) {
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const double port = View0Real(B().view_wport);
    if (EqInt(Global(58), 26) && Truth(Global(72))) {
        vrt::DrawFlickerOverlay(self);
    } else {
        vrt::Builtin_draw_set_blend_mode(2);
        vrt::Builtin_draw_sprite_tiled(Sprite<74>().value().ToSpriteHandle(), 0, 0, Var(self, 134).ToReal());
    }
    SetReal(Var(self, 134), Random(32));
    if (EqInt(Global(58), 14) && EqInt(Global(72), 1)) {
        vrt::Builtin_draw_set_blend_mode(2);
        const double strength = Var(self, 390).ToReal();
        const ColorValue centre = Builtin_merge_color(
            Colour(B().c_black),
            Builtin_merge_color(Colour(B().c_white), Colour(B().c_aqua),
                                0.6 + Builtin_lengthdir_x(0.4, Global(43).ToReal() * 4)),
            strength);
        const ColorValue edge = Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), strength);
        const double radius = port / 3 + Random(port / 30);
        vrt::Builtin_draw_circle_color(w / 2, h / 2, radius, centre, edge, false);
        vrt::Builtin_draw_set_blend_mode(0);
        if (LtInt(Var(self, 390), 1)) AddReal(Var(self, 390), 0.05);
    }
    vrt::Builtin_draw_set_blend_mode(2);
    // The edge colour is the later argument: its draw comes first.
    const double amount = Random(0.25) + 0.25;
    const ColorValue edge = Builtin_merge_color(Colour(B().c_navy), Colour(B().c_aqua), amount);
    const double radius = port / 3 + Random(port / 30);
    vrt::Builtin_draw_circle_color(w / 2, h / 2, radius, Colour(B().c_black), edge, false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void CameraAndBars(Self self) {
    if (Exists(Object<0>())) {
        Tmp vx = slice::View0(B().view_xview);
        Set(vx, Var(self, 286));
        Tmp vy = slice::View0(B().view_yview);
        Set(vy, Var(self, 287));
    }
    if (!GtInt(Var(self, 104), 0)) return;
    const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
    const double bar = Var(self, 104).ToReal();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, w, bar, false);
    vrt::Builtin_draw_rectangle(0, h, w, h - bar * 1.5, false);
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
    AimPoint(self, other);
    TargetRing(self);
    Room119Marker(self);
    Crosshair(self);
    // The screen overlay.
    LayerSurfacesOf499(self);
    if (!Exists(Object<137>()) && !Exists(Object<68>())) AddInt(Global(304), 1);
    RunScript(scripts::DrawLevelHud, self, other);
    {
        const double x0 = View0Real(B().view_xview), y0 = View0Real(B().view_yview);
        const double w = View0Real(B().view_wview), h = View0Real(B().view_hview);
        if (LtReal(Global(118), x0) || GtReal(Global(118), x0 + w) || LtReal(Global(113), y0) ||
            GtReal(Global(113), y0 + h)) {
            Tmp ay = Share(GlobalHandle(113));
            Tmp ax = Share(GlobalHandle(118));
            RunScript(scripts::DrawOffscreenTargetPointer, self, other, ax, ay);
        }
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
    Set(Var(self, 54), *B().c_black.value);
    const double p = Var(self, 43).ToReal();
    const double m = Builtin_lengthdir_y(0.25, p * 1.73) + 0.75;
    const double k = Builtin_lengthdir_y(0.125, p * 1.73) + 0.125;
    const double j = Builtin_lengthdir_x(0.5, p * 3.12) + 0.5;
    const bool redScheme = EqInt(Global(58), 26) && Truth(Global(72));
    const ColorValue first = redScheme ? Builtin_merge_color(Colour(B().c_red), Colour(B().c_black), j)
                                       : Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_aqua), j);
    Var(self, 55).AssignColor(
        Builtin_merge_color(Colour(B().c_black), Builtin_merge_color(first, Colour(B().c_red), k), m));
    const double x0 = View0Real(B().view_xview), y0 = View0Real(B().view_yview);
    const double x1 = x0 + View0Real(B().view_wview) + 60, y1 = y0 + View0Real(B().view_hview) + 60;
    vrt::Builtin_draw_rectangle_color(x0 - 60, y0 - 60, x1, y1, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                      Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    if (GtInt(Global(583), 0)) {
        if (LeInt(Var(self, 484), 0) && EqInt(Global(630), 1)) RunScript(scripts::CallFeatureHookR, self, other);
        SubInt(Global(583), 1);
        if (LeInt(Global(583), 0) && EqInt(Global(630), 1)) RunScript(scripts::CallFeatureHookP, self, other);
        vrt::Builtin_draw_set_blend_mode(1);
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
            Var(self, 54).AssignColor(Builtin_merge_color(black, black, f));
        } else {
            Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_yellow), black, f));
            Var(self, 54).AssignColor(Builtin_merge_color(Colour(B().c_orange), black, f));
        }
        vrt::Builtin_draw_rectangle_color(x0 - 60, y0 - 60, x1, y1, Colour(Var(self, 55)), Colour(Var(self, 55)),
                                          Colour(Var(self, 54)), Colour(Var(self, 54)), false);
        vrt::Builtin_draw_set_blend_mode(0);
    }
    Set(Var(self, 484), Global(583));
}

}  // namespace handlers
}  // namespace vgame
