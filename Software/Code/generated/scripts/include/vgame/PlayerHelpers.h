// Small helpers of the player's handlers and scripts: each wraps one runtime
// call on plain numbers or constants (creating at a point, place tests,
// destroying, the current room, view 0's elements, choose over n equal
// choices drawn from the game's random source).
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace vgame {

inline double X(Self s) { return Var(s, vrt::kVarX).ToReal(); }
inline double Y(Self s) { return Var(s, vrt::kVarY).ToReal(); }

// Variable n of the player (object 44's first instance) as a real; 0 when
// there is none.
inline double PlayerValue(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
inline double PlayerX() { return PlayerValue(vrt::kVarX); }
inline double PlayerY() { return PlayerValue(vrt::kVarY); }

// CreateInstanceAt: the new instance's value (its create event has run).
inline Tmp CreateAt(double x, double y, const ConstantRef& object) {
    Tmp created;
    vrt::CreateInstanceAt(created.handle(), x, y, object.value().ToObjectTable());
    if (created.handle().IsEmpty()) vrt::MakeEmptyValue(created.handle(), vrt::kUndefined);
    return created;
}
// The instance a value designates, or null.
inline Self InstanceOf(ScriptValueInterface& value) { return value.ToInstance(); }
// An instance of `object` made at (x, y) into the holder's variable 42
// (`created_instance`), or null.
inline Self MakeInto42(Self holder, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(holder, 42), made);
    return InstanceOf(Var(holder, 42));
}

inline bool PlaceMeeting(Self self, Self other, double x, double y, const ValueHandle& target) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    ValueHandle t = target;
    return vrt::Builtin_place_meeting(&me.handle(), &them.handle(), x, y, &t);
}
inline bool PlaceFree(Self self, Self other, double x, double y) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    return vrt::Builtin_place_free(&me.handle(), &them.handle(), x, y);
}
inline void MoveContactSolid(Self self, Self other, double direction, double maxdist) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_move_contact_solid(&me.handle(), &them.handle(), direction, maxdist);
}
inline void MoveOutsideSolid(Self self, Self other, double direction, double maxdist) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_move_outside_solid(&me.handle(), &them.handle(), direction, maxdist);
}
inline void Destroy(Self self) {
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
}
inline bool Exists(const ValueHandle& value) {
    ValueHandle v = value;
    return vrt::Builtin_instance_exists(&v);
}
inline bool Exists(const ConstantRef& object) { return Exists(object.handle()); }

// The current room's value (undefined before any room).
inline ScriptValueInterface& CurrentRoom(Tmp& fallback) {
    ValueHandle& room = vrt::Builtins().room;
    if (room.value != nullptr) return *room.value;
    fallback = Undefined();
    return fallback;
}
// The current room value itself, to hand on (a boxed copy would lose the
// room kind); undefined before any room.
inline Tmp CurrentRoomShared() {
    ValueHandle& room = vrt::Builtins().room;
    return room.value != nullptr ? Share(room) : Undefined();
}
inline bool InRoom(const ConstantRef& room) {
    Tmp none;
    return Equal(CurrentRoom(none), room);
}

// Element 0 of a view array (view 0), worked on in place.
inline Tmp View0(ValueHandle& array) { return Element(*array.value, 0u); }

// choose over n equally likely arguments: one draw of the game's source.
inline int32_t Choose(int32_t n) {
    int32_t i = static_cast<int32_t>(Random(n));
    return i >= n ? n - 1 : i;
}

}  // namespace vgame
