// The blocker objects made solid around a walker's movement tests and
// non-solid again after them (SetBlockersSolid, SetBlockersNonSolid).
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsNative.h"

namespace vgame {

inline void SetBlockers(Self self, Self other, bool solid) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    if (solid) vrt::SetBlockersSolid(&me.handle(), &them.handle());
    else vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
}

}  // namespace vgame
