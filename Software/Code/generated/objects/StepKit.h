// Small pieces the step handlers of the watchers, shooters, emitters and
// drifting pieces share: the sighting test towards the target (the first
// instance of object 44) with its codes, sounds, the colour constants and a
// piece of debris created into `created_instance`.
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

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

}  // namespace vgame::steps
