// Small pieces the family's step scripts share: an instance and its caller as
// the handles the runtime's built-ins take, whether the target (object 44)
// has an instance, and the blockers switched around the place tests.
#pragma once

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsNative.h"

namespace vgame {
namespace family_common {

struct Pair {
    Tmp self;
    Tmp other;
};
inline Pair Handles(Self self, Self other) {
    return Pair{InstanceRef(self), other != nullptr ? InstanceRef(other) : Undefined()};
}

inline bool TargetExists() {
    ValueHandle target = Object<44>().handle();
    return vrt::Builtin_instance_exists(&target);
}

inline void Blockers(Self self, Self other, bool solid) {
    Pair h = Handles(self, other);
    if (solid) {
        vrt::SetBlockersSolid(&h.self.handle(), &h.other.handle());
    } else {
        vrt::SetBlockersNonSolid(&h.self.handle(), &h.other.handle());
    }
}

}  // namespace family_common
}  // namespace vgame
