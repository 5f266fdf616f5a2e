// What the figures of objects 240-451 read of the player (object 44's first
// instance; 0, 0 without one): its distance and direction from self, the
// runtime's line-of-sight check towards it, and the turn of `direction`
// towards a target by at most a step.
#pragma once

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame::senses {

inline double PlayerDistance(Self self) {
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    return vrt::Builtin_point_distance(X(self), Y(self), px->ToReal(), py->ToReal());
}
inline double PlayerDirection(Self self) {
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    return vrt::Builtin_point_direction(X(self), Y(self), px->ToReal(), py->ToReal());
}

// LineOfSightCheck(x of object 44, y of object 44, 4): 0 clear, 1 blocked, 2
// only see-through pieces (it also writes self's variable 108).
inline Tmp SightOfPlayer(Self self, Self other) {
    Tmp step = Int(4);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp seen;
    vrt::LineOfSightCheck(seen.handle(), self, other, &px.handle(), &py.handle(), &step.handle());
    if (seen.handle().IsEmpty()) vrt::MakeEmptyValue(seen.handle(), vrt::kUndefined);
    return seen;
}

// direction := TurnAngleTowards(direction, target, step), the arguments made
// last to first.
inline void TurnTowards(Self self, Self other, double target, int32_t step) {
    Tmp by = Int(step);
    Tmp toward = Real(target);
    Tmp current = Share(VarHandle(self, vrt::kVarDirection));
    Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, current, toward, by);
    Set(Var(self, vrt::kVarDirection), turned);
}

}  // namespace vgame::senses
