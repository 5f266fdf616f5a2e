// Shared handler bodies. Each handler that is an instance of one is still its
// own function (its own table entry and name); it calls the body here.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// Does nothing, yet counts as a handler: it hides an inherited entry, and in
// the draw table it draws nothing instead of the default sprite drawing.
inline void EmptyEventHandler(Self, Self) {}

// Destroys the running instance (deferred: the handler's caller goes on).
inline void DestroySelfHandler(Self self, Self) {
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
}

}  // namespace vgame
