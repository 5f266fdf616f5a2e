// Shared handler bodies. Each handler that is an instance of one is still its
// own function (its own table entry and name); it calls the body here.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// Does nothing, yet counts as a handler: it hides an inherited entry, and in
// the draw table it draws nothing instead of the default sprite drawing.
inline void EmptyEventHandler(Self, Self) {}

// One integer constant into one variable of self (an integer assignment;
// built-in variables keep their own kind).
inline void AssignConstantHandler(Self self, Self, int32_t variable, int32_t value) {
    if (self == nullptr) return;
    SetInt(Var(self, variable), value);
}

// Performs another event of self's object on self, with the same other; the
// lookup includes inherited entries and nothing runs when there is none. No
// "any key" event follows.
inline void EventAliasHandler(Self self, Self other, int32_t kind, int32_t number) {
    Tmp me = InstanceRef(self);
    Tmp them = InstanceRef(other);
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kind, number);
}

// Destroys the running instance (deferred: the handler's caller goes on).
inline void DestroySelfHandler(Self self, Self) {
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
}

}  // namespace vgame
