// The steps of two menu screens drawn into the overlay surface of global 75:
// the weapon unlock screen (778: the controller's grant, the store
// callbacks, two glowing caption stacks) and the leaderboard menu (870: the
// controller relayed to its key-release handlers, the line band, the row
// reveal and the table). Each relay acts once per press (controls::LatchPress).
#include "vgame/ControllerActions.h"
#include "vgame/DrawBlocks.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {

void Object778_Step(Self self, Self other);
void Object870_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kKeyRelease = 10;
constexpr int32_t kLayer = 46, kLayers = 172, kPhase = 43;

using draw::B;
using draw::Colour;
using draw::ViewH;
using draw::ViewW;

// The overlay surface of global 75 as the target, cleared.
void ClearOverlay() {
    vrt::Builtin_surface_set_target(Global(75).GetSurface());
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
}

// ------------------------------------------------------------ unlock screen

// One stack of text layers, variable 172 of them (k from 0 while below it):
// each half a pixel further (`step`, up or down from `y0`), 1 % larger and
// closer to white.
void CaptionStack(Self self, ScriptValueInterface& text, double y0, double step, vrt::ValueHandle& dim,
                  vrt::ValueHandle& bright) {
    const ScriptString* shown = text.GetString();
    const ScriptString caption = shown != nullptr ? *shown : ScriptString();
    SetInt(Var(self, kLayer), 0);
    for (int32_t k = 0; IntLt(k, Var(self, kLayers)); ++k) {
        const double layer = Var(self, kLayer).ToReal();
        const double t = layer * 0.045454545454545456;
        const double pulse = 0.5 + vrt::Builtin_lengthdir_x(0.5, Var(self, kPhase).ToReal() * 3.232);
        const vrt::ColorValue tint = vrt::Builtin_merge_color(Colour(dim), Colour(bright), pulse);
        vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(tint, Colour(B().c_white), t));
        const double s = 1 + layer * 0.01;
        vrt::Builtin_draw_text_transformed(ViewW() / 2, y0 + layer * step, caption, s, s, 0);
        AddInt(Var(self, kLayer), 1);
    }
}

void UnlockCaptions(Self self) {
    ClearOverlay();
    SetInt(Var(self, kLayer), 0);
    vrt::Builtin_draw_set_font(Font<0>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    // The title breathes between 1 and 22 layers with the phase.
    SetReal(Var(self, kLayers), vrt::Builtin_lengthdir_x(15, Var(self, kPhase).ToReal() * 3) + 7);
    if (LtInt(Var(self, kLayers), 1)) SetInt(Var(self, kLayers), 1);
    if (GtInt(Var(self, kLayers), 22)) SetInt(Var(self, kLayers), 22);
    Tmp title;
    MakeText(title.handle(), 1644);
    CaptionStack(self, title, ViewH() * 0.15, -0.5, B().c_purple, B().c_fuchsia);
    // The name in the opposite phase, scaled by its visibility (variable 48):
    // a stack of 0.3 layers still draws one.
    const double breath = vrt::Builtin_lengthdir_x(15, Var(self, kPhase).ToReal() * 3 - 180) + 7;
    Tmp layers = Box(TimesReal(Var(self, 48), breath));
    Set(Var(self, kLayers), layers);
    if (LtInt(Var(self, kLayers), vrt::Builtin_ceil(Var(self, 48).ToReal()))) Set(Var(self, kLayers), Var(self, 48));
    if (GtInt(Var(self, kLayers), 22)) SetInt(Var(self, kLayers), 22);
    Tmp name = Element(Var(self, 194), Var(self, 98));
    CaptionStack(self, name, ViewH() - ViewH() * 0.15, 0.5, B().c_aqua, B().c_teal);
    vrt::Builtin_surface_reset_target();
}

// ------------------------------------------------------- leaderboard menu

void KeyRelease(Self self, Self other, int32_t key) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyRelease, key);
}

void Relay(Self self, Self other, bool active, int32_t latch, int32_t key) {
    if (controls::LatchPress(self, latch, active)) KeyRelease(self, other, key);
}

bool TriggerPast100(Self self, Self other, ValueScript trigger) {
    Tmp pad = Int(0);
    Tmp value = CallScript(trigger, self, other, pad);
    return GtInt(value, 100);
}

// The band of seven lines pulsing between black and half maroon.
void LineBand(Self self) {
    SetInt(Var(self, kLayer), 0);
    for (int i = 0; i < 7; ++i) {
        const double d = 35 * Var(self, kLayer).ToReal() + 4 * Var(self, 157).ToReal();
        const double y = 12 + 3 * Var(self, kLayer).ToReal();
        const double l = vrt::Builtin_lengthdir_x(0.25, d);
        const vrt::ColorValue start = vrt::Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), l + 0.25);
        const vrt::ColorValue end = vrt::Builtin_merge_color(Colour(B().c_black), Colour(B().c_maroon), l + 0.25 + 180);
        vrt::Builtin_draw_line_color(0, y, ViewW(), y, start, end);
        AddInt(Var(self, kLayer), 1);
    }
}

void LeaderboardPage(Self self, Self other) {
    if (!vrt::Builtin_surface_exists(Global(75).GetSurface())) {
        Global(75).AssignSurface(vrt::Builtin_surface_create(ViewW(), ViewH()));
        ClearOverlay();
        vrt::Builtin_surface_reset_target();
    }
    ClearOverlay();
    vrt::Builtin_draw_set_font(Font<17>().value().GetFont());
    LineBand(self);
    vrt::Builtin_SetViewArea(0, 0, ViewW(), ViewH(), 0);
    // One more row every sixth step, up to the rows received.
    if (LtInt(Var(self, 43), 5)) {
        AddInt(Var(self, 43), 1);
    } else {
        SetInt(Var(self, 43), 0);
        if (Less(Var(self, 98), Var(self, 465))) AddInt(Var(self, 98), 1);
    }
    RunScript(scripts::DrawLeaderboardTable, self, other);
    vrt::Builtin_surface_reset_target();
}

}  // namespace

namespace handlers {

void Object778_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) {
        const bool grant = controls::ButtonDown(self, other, 5) || controls::BoundButtonDown(self, other, 600);
        if (controls::LatchPress(self, 153, grant)) RunScript(scripts::AwardNextWeapon, self, other);
    }
    RunScript(scripts::RunStoreCallbacks, self, other);
    UnlockCaptions(self);
}

void Object870_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (Truth(Global(581))) {
        Relay(self, other, TriggerPast100(self, other, scripts::ControllerLeftTrigger), 171, 37);
        Relay(self, other, TriggerPast100(self, other, scripts::ControllerRightTrigger), 154, 39);
    } else {
        Relay(self, other, controls::ButtonDown(self, other, 9), 171, 37);
        Relay(self, other, controls::ButtonDown(self, other, 10), 154, 39);
    }
    Relay(self, other, controls::ButtonDown(self, other, 14), 455, 32);
    Relay(self, other, controls::BoundButtonDown(self, other, 600), 306, 13);
    Relay(self, other, controls::ButtonDown(self, other, 1), 231, 38);
    Relay(self, other, controls::ButtonDown(self, other, 2), 232, 40);
    Relay(self, other, controls::BoundButtonDown(self, other, 621), 186, 27);
    if (Truth(Var(self, 543))) {
        KeyRelease(self, other, 27);
        return;
    }
    LeaderboardPage(self, other);
}

}  // namespace handlers
}  // namespace vgame
