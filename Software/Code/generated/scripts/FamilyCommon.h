// Small pieces the family's step scripts share: an instance and its caller as
// the handles the runtime's built-ins take, whether the target (object 44)
// has an instance, and the blockers switched around the place tests.
#pragma once

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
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

// A step script called with the target's x, the target's y, the integer 10
// and the line step 4, the arguments made last to first; `three` leaves out
// the 10.
inline void AtTarget(StatementScript script, Self self, Self other, bool three) {
    Tmp step = Int(4);
    Tmp ten = Int(10);
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    if (three) {
        RunScript(script, self, other, tx, ty, step);
    } else {
        RunScript(script, self, other, tx, ty, ten, step);
    }
}

}  // namespace family_common

namespace family {

// The gunner's shot: aim at the nearest object-6 instance within 120 pixels
// on a clear line and fire on its cooldown (FamilyGunner.cpp).
void ShootAtNearestMember(Self self, Self other);

// The wall-following patrol by the patrol flag (190): 0, the wall-following
// turn `turn` (a standing member first starts moving on a heading rounded
// to 10 degrees, the flag set, the corner flag cleared); set, straight on at
// speed 1 on that rounded heading, turned onto an axis by the wall side, the
// flag cleared where 8 steps of motion ahead are not free
// (FamilyStepRows.cpp).
void WallFollowingPatrol(Self self, Self other, StatementScript turn);

}  // namespace family
}  // namespace vgame
