// The steps of the proximity panel 345 (opening by half a frame a step up to
// 9 while the first player is within 80 pixels of the point 32 below it and
// the new frame does not touch it, closing while it is farther) and of the
// catching trap 401 (a player touching it 2 pixels up and strictly between 13
// and 19 pixels right of it: every player gone, object 402 in its place).
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object345_Step(Self self, Self other);
void Object401_Step(Self self, Self other);

}  // namespace handlers

namespace {


bool TouchesPlayer(Self self, Self other, double dy) {
    return PlaceMeeting(self, other, X(self), Y(self) + dy, Object<44>().handle());
}

}  // namespace

namespace handlers {

void Object345_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (vrt::Builtin_point_distance(X(self), Y(self) + 32, PlayerX(), PlayerY()) < 80) {
        if (TouchesPlayer(self, other, 0)) return;
        if (LtInt(frame, 9)) Set(frame, PlusReal(frame, 0.5));
        if (TouchesPlayer(self, other, 0)) Set(frame, MinusReal(frame, 0.5));
    } else if (GtInt(frame, 0)) {
        Set(frame, MinusReal(frame, 0.5));
    }
}

void Object401_Step(Self self, Self other) {
    if (!TouchesPlayer(self, other, -2)) return;
    const double px = PlayerX();
    if (!(px > X(self) + 13 && px < X(self) + 19)) return;
    WithObject(Object<44>(), self, [](Self player, Self) { Destroy(player); });
    Tmp caught = CreateAt(X(self), Y(self), Object<402>());  // not kept
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
