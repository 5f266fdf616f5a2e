// Small pieces the step handlers of the watchers, shooters, emitters and
// drifting pieces share: the sighting test towards the target (the first
// instance of object 44) with its codes, sounds, the colour constants and a
// piece of debris created into `created_instance`.
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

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

}  // namespace vgame::steps
