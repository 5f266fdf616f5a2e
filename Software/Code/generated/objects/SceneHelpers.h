// Small pieces the step handlers of the late scenes (objects 658-772) share:
// a variable read as a real, an object's first instance read, an instance
// made into a holder's variable, a dialogue by speaker number, every
// instance of an object destroyed or counted, the turn towards an object.
// Each is a runtime call or two.
#pragma once

#include <cstdint>

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame::scene {

constexpr int32_t kCreated = 42;  // created_instance

inline double VarReal(Self s, int32_t n) { return Var(s, n).ToReal(); }
// Variable n of the object's first instance (0 without one).
inline double FieldOf(const ConstantRef& object, int32_t n) {
    Tmp v = Field(object, n);
    return v->ToReal();
}
// An instance of `object` made at (x, y) into the holder's variable n, or null.
inline Self Made(Self holder, double x, double y, const ConstantRef& object, int32_t n = kCreated) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(holder, n), made);
    return InstanceOf(Var(holder, n));
}
// ShowDialogueLocalized(speaker) with the speaker as an integer value.
inline void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}
inline void DestroyEvery(const ConstantRef& object, Self caller) {
    WithObject(object, caller, [](Self s, Self) { Destroy(s); });
}
inline int32_t Number(const ConstantRef& object) {
    return vrt::Builtin_instance_number(object.value().ToObjectTable());
}
// direction := TurnAngleTowards(direction, the direction to the object's
// first instance, rate), the arguments evaluated last to first.
inline void TurnTowards(Self self, Self other, const ConstantRef& object, int32_t rate) {
    Tmp r = Int(rate);
    Tmp towards = Real(vrt::Builtin_point_direction(X(self), Y(self), FieldOf(object, vrt::kVarX), FieldOf(object, vrt::kVarY)));
    Tmp direction = Box(Var(self, vrt::kVarDirection));
    Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, direction, towards, r);
    Set(Var(self, vrt::kVarDirection), turned);
}

}  // namespace vgame::scene
