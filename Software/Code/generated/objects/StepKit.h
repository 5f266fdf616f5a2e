// Small pieces the step handlers of the watchers, shooters, emitters and
// drifting pieces share: the sighting test towards the target (the first
// instance of object 44) with its codes, sounds, the colour constants and a
// piece of debris created into `created_instance`; the action key that
// performs the key-press event for R, instance counts and the player swap of
// the staged scenes.
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Events.h"

namespace vgame::steps {

// x or y of the target (undefined, so 0, without an instance of object 44).
inline double Target(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}

// Sighting codes: 0 clear line and 2 seen through a see-through body count as
// seen, 1 (blocked) and anything else as not seen.
inline bool Seen(ScriptValueInterface& code) { return EqInt(code, 0) || EqInt(code, 2); }

// variable `slot` := LineOfSightCheck(self, other, target x, target y, 4);
// whether the target is seen.
inline bool LookAtTarget(Self self, Self other, int32_t slot) {
    Tmp step = Int(4);
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    Tmp result;
    vrt::LineOfSightCheck(result.handle(), self, other, &tx.handle(), &ty.handle(), &step.handle());
    if (result.handle().value != nullptr) Set(Var(self, slot), result);
    else SetInt(Var(self, slot), 1);
    return Seen(Var(self, slot));
}

inline void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

inline const vrt::ColorValue& Colour(ValueHandle& constant) { return slice::Colour(constant); }
inline vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// The blockers made solid around a body of place tests, non-solid after.
template <typename Body>
void WithBlockersSolid(Self self, Self other, Body&& body) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::SetBlockersSolid(&me.handle(), &them.handle());
    body();
    vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
}

// v := -v for a motion component.
inline void Reverse(Self self, int32_t slot) {
    Tmp back = Box(Negate(Var(self, slot)));
    Set(Var(self, slot), back);
}

inline double R(Self s, int32_t slot) { return Var(s, slot).ToReal(); }
inline double ViewW() { return slice::View0Real(B().view_wview); }
inline double ViewH() { return slice::View0Real(B().view_hview); }
inline vrt::ColorValue Merge(ValueHandle& a, ValueHandle& b, double amount) {
    return vrt::Builtin_merge_color(Colour(a), Colour(b), amount);
}

// ControllerButtonDown(0, GetControllerButtonMask(number)) of joypad 0.
inline bool ControllerButton(Self self, Self other, Tmp number) {
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, number);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(down);
}
// Button 5 or the buttons numbered by globals 600 and 621, tested in this
// order up to the first one down.
inline bool SkipButtonDown(Self self, Self other) {
    return ControllerButton(self, other, Int(5)) || ControllerButton(self, other, Share(GlobalHandle(600))) ||
           ControllerButton(self, other, Share(GlobalHandle(621)));
}

// The surface of global `slot`, made at view 0's size and cleared when it
// does not exist.
inline void KeepViewSurface(int32_t slot) {
    if (slice::SurfaceExists(Global(slot))) return;
    Global(slot).AssignSurface(vrt::Builtin_surface_create(ViewW(), ViewH()));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(slot)));
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    vrt::Builtin_surface_reset_target();
}
// The surface of global `slot` kept, set as the target and cleared.
inline void OpenViewSurface(int32_t slot) {
    KeepViewSurface(slot);
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(slot)));
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
}

// TraceLineForTwoObjects from self to the target, 4 px a step, against
// objects 9 and 50.
inline bool LineToTargetBlocked(Self self, Self other) {
    Tmp b = Share(Object<50>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(4);
    Tmp y1 = Field(Object<44>(), vrt::kVarY);
    Tmp x1 = Field(Object<44>(), vrt::kVarX);
    Tmp y0 = Box(Var(self, vrt::kVarY));
    Tmp x0 = Box(Var(self, vrt::kVarX));
    Tmp blocked = CallScript(scripts::TraceLineForTwoObjects, self, other, x0, y0, x1, y1, step, a, b);
    return Truth(blocked);
}

// The live instances of an object (instance_number).
inline int32_t Number(const ConstantRef& object) {
    return vrt::Builtin_instance_number(object.value().ToObjectTable());
}

// The controller's bound button (while global 19 is 1), then the key named
// by global 18's first character: a press performs self's key-press event
// for R, with `other` as the other instance. An undefined global 18 reads as
// empty text, code 0.
inline void ActionKeyPressesR(Self self, Self other) {
    constexpr int32_t kKeyPress = 9;
    if (EqInt(Global(19), 1)) RunScript(scripts::PerformEventOnBoundButton, self, other);
    const ScriptString key = vrt::StringOf(Global(18));
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(key))) {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
    }
}

// What a player swap hands from the old instance P to the new one N.
struct Swap {
    bool calm;     // N.85 := 0
    bool sprite;   // P's sprite_index copied
    bool ownMask;  // N.58 := P.58, else global 58
};

// Every instance P of `replaced` (over a copy of its list) replaced by one N
// of `created` at P's place, into P's variable 42: N takes P's variables 43
// and 99 and its frame, direction and variable 121 90, variable 72 1 and the
// mask of `s`; `beforeDestroy(P)` runs last, then P is destroyed.
template <typename Last>
void SwapPlayer(Self self, const ConstantRef& replaced, const ConstantRef& created, const Swap& s,
                Last&& beforeDestroy) {
    WithObject(replaced, self, [&](Self p, Self) {
        Self n = MakeInto42(p, X(p), Y(p), created);
        if (n != nullptr) {
            if (s.calm) SetInt(Var(n, 85), 0);
            Set(Var(n, 43), Var(p, 43));
            Set(Var(n, 99), Var(p, 99));
            if (s.sprite) Set(Var(n, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            Set(Var(n, vrt::kVarImageIndex), Var(p, vrt::kVarImageIndex));
            SetInt(Var(n, vrt::kVarDirection), 90);
            SetInt(Var(n, 121), 90);
            SetInt(Var(n, 72), 1);
            Set(Var(n, 58), s.ownMask ? Var(p, 58) : Global(58));
        }
        beforeDestroy(p);
        Destroy(p);
    });
}
inline void SwapPlayer(Self self, const ConstantRef& replaced, const ConstantRef& created, const Swap& s) {
    SwapPlayer(self, replaced, created, s, [](Self) {});
}

}  // namespace vgame::steps
